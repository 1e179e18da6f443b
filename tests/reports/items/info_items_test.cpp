// The laboratory and subject information items: their texts, placement and drawing on the
// recording surface, and their records in both flavours.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "reports/items/info_items.h"
#include "reports/recording_surface.h"
#include "reports/report_fixture.h"
#include "workspace/document/display_settings.h"
#include "workspace/document/report_section.h"
#include "workspace/record_test_support.h"

using kw::reports::RecordingSurface;
using kw::reports::SurfaceOp;

namespace {

// Checks the laboratory and subject items through their texts, their drawing and their records.
// The laboratory item takes its text from the "RegInfo" settings at every call, so the tests write
// those settings first; the subject item formats its own fields. Drawing goes to a
// RecordingSurface, whose stored operations are then compared with positions worked out from the
// item's rectangle. The record test writes and reads both items with the same SerializeRecords
// call in each flavour, and also covers cloning and the list row.
class InfoItemTest : public ReportTest {};

TEST_F(InfoItemTest, LaboratoryTextBlock) {
  // The collector's name from "RegUser" opens the text and is not counted as a line. Every other
  // filled key adds a line break, its text and one to the count, so the last case has four lines
  // of text but a count of 3, and a lone fax number starts with a line break.
  struct Case {
    std::vector<std::pair<const char*, const char*>> keys;
    const char* text;
    int32_t lines;
  } cases[] = {
      {{}, "", 0},
      {{{"LabPhone2", "555-0100"}}, "\nFAX: 555-0100", 1},
      {{{"LabMisc1", "one"}, {"LabMisc3", "three"}}, "\none\nthree", 2},
      {{{"RegUser", "Dr. K"}, {"LabName1", "Gait Lab"}, {"LabAddress2", "Main St."}, {"LabPhone1", "1"}},
       "Dr. K\nGait Lab\nMain St.\n1", 3},
  };
  const char* const all[] = {"RegUser", "LabName1", "LabName2", "LabAddress1", "LabAddress2", "LabAddress3",
                             "LabPhone1", "LabPhone2", "LabMisc1", "LabMisc2", "LabMisc3"};
  for (const Case& c : cases) {
    // Settings outlive a case, so all the keys are blanked first; otherwise a value from the case
    // before would turn up in this text.
    for (const char* key : all) WriteProfileStdString("RegInfo", key, "");
    for (const auto& [key, value] : c.keys) WriteProfileStdString("RegInfo", key, value);
    CLaboratoryInfoItem item;
    // Starting at -1 shows that BuildText sets the count even when it is 0.
    int32_t lines = -1;
    EXPECT_EQ(item.BuildText(lines), c.text);
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST_F(InfoItemTest, LaboratoryDrawingReadsTheSettingsEachTime) {
  WriteProfileStdString("RegInfo", "RegUser", "Collector");
  WriteProfileStdString("RegInfo", "LabName1", "Gait Lab");
  WriteProfileStdString("RegInfo", "LogoPath", "NULL");
  CLaboratoryInfoItem& item = Add<CLaboratoryInfoItem>(1, 0, 0);
  // Page coordinates fall downwards, so the bottom is negative. The height of 2400 divided by 20
  // lines gives the font height of 120 expected below.
  item.rect = {0, 0, 6000, -2400};
  RecordingSurface surface;
  item.Draw(surface, false, 100);
  const std::vector<SurfaceOp> texts = surface.Ops(SurfaceOp::Kind::kDrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Collector\nGait Lab");
  EXPECT_EQ(texts[0].font.height, 120);
  EXPECT_EQ(texts[0].font.weight, 700);
  // 20 lines fit; one is added after the collector line: the block is centred.
  EXPECT_EQ(texts[0].rect.top, 0 - (20 - 1 - 1) * 120 / 2);
  EXPECT_EQ(texts[0].rect.right, 4500);
  EXPECT_TRUE(surface.Ops(SurfaceOp::Kind::kImage).empty());  // "NULL": no logo

  // The same item is drawn again after the setting changed; a text kept from the first drawing
  // would fail here.
  WriteProfileStdString("RegInfo", "LabName1", "Motion Lab");
  RecordingSurface again;
  item.Draw(again, false, 100);
  EXPECT_EQ(again.Ops(SurfaceOp::Kind::kDrawText)[0].text, "Collector\nMotion Lab");

  item.rect = {0, 0, 280, -200};  // no line fits: no text block
  RecordingSurface small;
  item.Draw(small, false, 100);
  EXPECT_TRUE(small.Ops(SurfaceOp::Kind::kDrawText).empty());
}

TEST_F(InfoItemTest, SubjectFormTexts) {
  CSubjectInfoItem blank;
  // A field without a value is shown as a line of underscores to be filled in by hand.
  EXPECT_EQ(blank.FormTexts(),
            (std::vector<std::string>{"Name : ___________, ___________ ___", "Subject ID : ______________",
                                      "Height : _______ m", "Weight : _______ Kg", "Sex : _______",
                                      "Date of Birth (mm/dd/yyyy) : ____/____/________",
                                      "Test Date (mm/dd/yyyy) : ____/____/________"}));
  // One known part is enough to replace a whole blank. The last name alone gives "Smith,  " with
  // the separators of the missing parts, and the birth year alone gives 0/0/1990. With both sexes
  // set, male wins.
  CSubjectInfoItem s;
  s.lastName = "Smith";
  s.subjectId = "S01";
  s.heightMetres = 1.8f;
  s.weightKilograms = 72.5f;
  s.male = s.female = true;
  s.birthYear = 1990;
  s.testMonth = 3;
  s.testDay = 14;
  s.testYear = 1975;
  std::vector<std::string> texts = s.FormTexts();
  EXPECT_EQ(texts[0], "Name : Smith,  ");
  EXPECT_EQ(texts[1], "Subject ID : S01");
  EXPECT_EQ(texts[2], "Height : 1.800m");
  EXPECT_EQ(texts[3], "Weight : 72.500Kg");
  EXPECT_EQ(texts[4], "Sex : Male");
  EXPECT_EQ(texts[5], "Date of Birth (mm/dd/yyyy) : 0/0/1990");
  EXPECT_EQ(texts[6], "Test Date (mm/dd/yyyy) : 3/14/1975");
  // The date setting is shared by the whole program, so it is put back at the end. EXPECT does not
  // leave the test on a mismatch, so the restoring line is still reached.
  const bool saved = GetDisplaySettings().useEuropeanDates;
  GetDisplaySettings().useEuropeanDates = true;
  EXPECT_EQ(s.FormTexts()[6], "Test Date (dd/mm/yyyy) : 14/3/1975");
  GetDisplaySettings().useEuropeanDates = saved;
}

TEST_F(InfoItemTest, SubjectDrawing) {
  CSubjectInfoItem& item = Add<CSubjectInfoItem>(1, 0, 0);
  item.rect = {0, 0, 5600, -5600};
  item.title = "Subject";
  item.diagnosis = "CP, left";
  RecordingSurface surface;
  item.Draw(surface, false, 100);
  const kw::reports::SurfaceOp* title = surface.FindText("Subject");
  // FindText gives null for a text that was not drawn; the ASSERT stops the test before the
  // pointer is used.
  ASSERT_NE(title, nullptr);
  const int32_t h = 192;  // 5600 / 28, down to a multiple of 12
  EXPECT_EQ(title->font.height, 268);
  // The line step is one and a half times the text height of 192. The first line therefore lies at
  // -4 * 192 - 288 = -1056.
  const int32_t step = 288;
  const kw::reports::SurfaceOp* name = surface.FindText("Name : ___________, ___________ ___");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->points[0], (kw::reports::PagePoint{0, -4 * h - step}));
  EXPECT_EQ(name->font.height, h);
  const kw::reports::SurfaceOp* sex = surface.FindText("Sex : _______");
  ASSERT_NE(sex, nullptr);
  EXPECT_EQ(sex->points[0].x, 5600);
  const kw::reports::SurfaceOp* diagnosis = surface.FindText("CP, left");
  ASSERT_NE(diagnosis, nullptr);
  // The diagnosis box is inset by one step on both sides and is two steps high: from -2208 down to
  // -2784, and from 288 to 5312 across.
  EXPECT_EQ(diagnosis->rect, (CRect{step, -4 * h - 5 * step, 5600 - step, -4 * h - 7 * step}));
  EXPECT_EQ(diagnosis->font.height, static_cast<int32_t>(0.85 * h));
}

using Param = Flavour;
// Joins the fixture with a flavour parameter, so each test of this class runs once per flavour.
class InfoRecordTest : public InfoItemTest, public ::testing::WithParamInterface<Param> {};

TEST_P(InfoRecordTest, RecordsOfBothItems) {
  CSubjectInfoItem s;
  s.rect = {10, -20, 3000, -2000};
  s.page = 1;
  s.column = 2;
  s.rowSpan = 1;
  s.title = "T";
  s.firstName = "Ann";
  s.middleInitial = "B";
  s.lastName = "Cole";
  s.subjectId = "7";
  s.birthMonth = 5;
  s.birthDay = 6;
  s.birthYear = 1980;
  s.testYear = 2026;
  s.female = true;
  s.heightMetres = 1.65f;
  s.weightKilograms = 60.25f;
  s.diagnosis = "a\r\nb";
  s.testConditions = "barefoot";
  const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { s.SerializeRecords(io); });
  // The offset is added to the page while reading, so page 1 comes back as 5. It is a global and
  // has to return to 0 before the laboratory item is read, whose page 2 is expected unchanged.
  g_reportPageOffset = 4;
  CSubjectInfoItem r;
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { r.SerializeRecords(io); }));
  g_reportPageOffset = 0;
  EXPECT_EQ(r.page, 5);
  EXPECT_EQ(r.rect, s.rect);
  EXPECT_EQ(r.rowSpan, 1);
  // Comparing the form texts covers the names, the ID, both dates, the sex and the measures at
  // once, to three decimals.
  EXPECT_EQ(r.FormTexts(), s.FormTexts());
  EXPECT_EQ(r.title, "T");
  EXPECT_EQ(r.diagnosis, "a\r\nb");
  EXPECT_EQ(r.testConditions, "barefoot");

  CLaboratoryInfoItem lab;
  lab.rect = {0, 0, 4000, -1000};
  lab.page = 2;
  lab.row = 1;
  lab.columnSpan = 2;
  const std::string labBytes = WriteBlock(GetParam(), [&](RecordIo& io) { lab.SerializeRecords(io); });
  CLaboratoryInfoItem back;
  ASSERT_TRUE(ReadBlock(GetParam(), labBytes, [&](RecordIo& io) { back.SerializeRecords(io); }));
  EXPECT_EQ(back.rect, lab.rect);
  EXPECT_EQ(back.page, 2);
  EXPECT_EQ(back.row, 1);
  EXPECT_EQ(back.columnSpan, 2);

  std::unique_ptr<CInteractiveGraphViewItem> copy;
  s.CloneToPage(copy, 3);
  // The clone arrives through a base pointer; the cast proves that the concrete type was kept.
  auto* subject = dynamic_cast<CSubjectInfoItem*>(copy.get());
  ASSERT_NE(subject, nullptr);
  EXPECT_EQ(subject->page, 3);
  EXPECT_EQ(subject->FormTexts(), s.FormTexts());
  std::vector<ListRow> rows;
  s.AppendListRows(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].texts[5], "SUBJECT_INFORMATION");
  EXPECT_EQ(rows[0].texts[7], "Ann B Cole");
}

INSTANTIATE_TEST_SUITE_P(Flavours, InfoRecordTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

}  // namespace
