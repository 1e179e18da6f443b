/*
 * Checks how a report reads its section of the records: page counts and titles, texts, footer
 * fields and the page shape for each mode. With g_reportPageOffset at 0 the section replaces the
 * pages and removes the report's items from the global object list; with a positive offset it
 * appends its pages and leaves the items. The parameterised test covers both ways with bytes
 * written by a view. The tests after it build records by hand and set m_FileVersion, which decides
 * how many of the records are read.
 */
#include <gtest/gtest.h>

#include "reports/balloon_item.h"
#include "reports/page_view.h"
#include "reports/report_classes.h"
#include "report_fixture.h"
#include "workspace/record_test_support.h"

using kw::reports::CInteractiveGraphView;

namespace {

// A page item of any kind that is not an item of the object records (as a graph is).
class PlainItem : public CInteractiveGraphViewItem {
 public:
  void Draw(kw::reports::ReportSurface&, bool, int32_t) override {}
};

class ReportSectionTest : public ReportTest, public ::testing::WithParamInterface<Flavour> {
 protected:
  ReportSectionTest() { kw::reports::LinkReportItemClasses(); }
  // The rule is process-wide and outside what ReportGlobals restores, so it is cleared here for
  // later tests. This body runs before the base destructor deletes the objects.
  ~ReportSectionTest() override { SetReportPageItemRule(nullptr); }

  // Needs a report whose per-mode lists are already filled, as a CInteractiveGraphView's are,
  // because it writes to entries 3 and 5 directly. A bare CReport starts with empty lists. Entry 0
  // of the counts and titles is the placeholder page, so this report has two real pages.
  static void Fill(CReport& report) {
    report.pageItemCounts = {0, 4, 2};
    report.pageTitles = {"", "Kinematics", "Kinetics"};
    report.reportTexts[0] = "one";
    report.reportTexts[3] = "four";
    report.pageTagLine2 = "Lab B";
    report.pageTagLine3 = "Room 2";
    report.pageTagLine4 = "Dr. A";
    report.omitFooterOnFirstPage = false;
    report.showPageNumbers = false;
    report.pageNumberPosition = 0;
    report.pageNumberAlignment = 2;
    report.pageNumberFormat = 6;
    report.modePageRects[3] = {0, 0, 12240, -15840};
    report.modeLandscape[3] = false;
    report.modeLandscape[5] = true;
  }
};

TEST_P(ReportSectionTest, RoundTripsIntoAWorkspaceAndAppendsAsATemplate) {
  std::string bytes;
  {
    // The inner block ends this view's life before the reading view is made, so the two never
    // exist together and only the bytes connect them.
    CInteractiveGraphView written;
    Fill(written);
    bytes = WriteBlock(GetParam(), [&](RecordIo& io) { written.SerializeRecords(io); });
  }
  // Opened: the report kind's items go, panes of other modes and other objects stay.
  CInteractiveGraphView read;
  Add<CBalloonReportItem>(1, 0, 0);
  Add<PlainItem>(2, 0, 0);
  // The one item of another kind, and so the only one of the three that the read below must leave
  // in the list.
  Add<PlainItem>(1, 0, 0).kind = 1;
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { read.SerializeRecords(io); }));
  ASSERT_EQ(objects.GetSize(), 1);
  EXPECT_EQ(static_cast<CInteractiveGraphViewItem*>(objects.GetAt(0))->kind, 1);
  EXPECT_EQ(read.pageItemCounts, (std::vector<int32_t>{0, 4, 2}));
  EXPECT_EQ(read.pageTitles, (std::vector<std::string>{"", "Kinematics", "Kinetics"}));
  EXPECT_EQ(read.reportTexts[0], "one");
  EXPECT_EQ(read.reportTexts[3], "four");
  EXPECT_EQ(read.pageTagLine2, "Lab B");
  EXPECT_EQ(read.pageTagLine4, "Dr. A");
  EXPECT_FALSE(read.omitFooterOnFirstPage);
  EXPECT_FALSE(read.showPageNumbers);
  EXPECT_EQ(read.pageNumberPosition, 0);
  EXPECT_EQ(read.pageNumberAlignment, 2);
  EXPECT_EQ(read.pageNumberFormat, 6);
  ASSERT_EQ(read.modePageRects.size(), 11u);
  EXPECT_EQ(read.modePageRects[3], (ReportPageRect{0, 0, 12240, -15840}));
  // Fill set only the landscape flags, yet portrait has to come back as the opposite for every
  // mode.
  for (size_t mode = 0; mode < read.modeLandscape.size(); ++mode) {
    EXPECT_NE(read.modeLandscape[mode], read.modePortrait[mode]) << mode;
  }
  EXPECT_FALSE(read.modeLandscape[3]);
  EXPECT_TRUE(read.modeLandscape[5]);

  // Appended after page 4: the template's placeholder page 0 leaves page 4 alone and its pages
  // follow; the existing items stay.
  read.pageItemCounts = {0, 1, 1, 1, 3};
  read.pageTitles = {"", "a", "b", "c", "Last"};
  Add<CBalloonReportItem>(4, 0, 0);
  g_reportPageOffset = 4;
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { read.SerializeRecords(io); }));
  EXPECT_EQ(objects.GetSize(), 2);
  // Template entry 0 falls on index 4, where the count of 3 stays, and entries 1 and 2 go to 5 and
  // 6. That makes 5 + 2 = 7 entries.
  EXPECT_EQ(read.pageItemCounts, (std::vector<int32_t>{0, 1, 1, 1, 3, 4, 2}));
  EXPECT_EQ(read.pageTitles, (std::vector<std::string>{"", "a", "b", "c", "Last", "Kinematics", "Kinetics"}));
}

INSTANTIATE_TEST_SUITE_P(Flavours, ReportSectionTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

// Hand-built archive records of older or odd sections.
class OlderSectionTest : public ReportTest {
 protected:
  static RecordBytes& LongRecord(RecordBytes& r, int32_t tag, int32_t value) {
    r.Int32(tag);
    r.Int16(3);
    r.Int32(value);
    return r;
  }
  // Writes the number of pages, then a count and a title for each under different tags. Two pages
  // give 5, "p0", 6, "p1".
  static void Pages(RecordBytes& r, int32_t count) {
    r.IntRecord(20000712, count);
    for (int32_t i = 0; i < count; ++i) r.IntRecord(20000712, 5 + i).StringRecord(20000731, "p" + std::to_string(i));
  }
  static void Texts(RecordBytes& r) {
    for (const char* text : {"t1", "t2", "t3", "t4"}) r.StringRecord(20010322, text);
  }
  // Three text lines and five numbers, in the order the reader takes them. The first number clears
  // omitFooterOnFirstPage, and the last two become alignment 1 and format 3.
  static void Footer(RecordBytes& r) {
    r.StringRecord(20011206, "L2").StringRecord(20011206, "L3").StringRecord(20011206, "L4");
    r.IntRecord(20011206, 0).IntRecord(20011206, 0);
    r.IntRecord(20011206, 0).IntRecord(20011206, 1).IntRecord(20011206, 3);
  }
  // The version has to be set before the read, since it tells the report which records to expect.
  // The same bytes can therefore give different results.
  bool Read(CReport& report, const RecordBytes& r, int32_t version) {
    report.m_FileVersion = version;
    return ReadBlock(Flavour::archive, r.bytes, [&](RecordIo& io) { report.SerializeRecords(io); });
  }
};

TEST_F(OlderSectionTest, OlderFilesKeepTheFieldsTheyPredate) {
  RecordBytes r;
  Pages(r, 2);
  Texts(r);
  Footer(r);
  CInteractiveGraphView view;
  // Copies of what the view's constructor set up, to show later that reading an older file leaves
  // the per-mode lists alone.
  const std::vector<ReportPageRect> rects = view.modePageRects;
  const std::vector<bool> landscape = view.modeLandscape;
  const int32_t format = view.pageNumberFormat;
  // Before the footer records: pages and texts only.
  ASSERT_TRUE(Read(view, r, 20011201));
  EXPECT_EQ(view.pageItemCounts, (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(view.pageTitles, (std::vector<std::string>{"p0", "p1"}));
  EXPECT_EQ(view.reportTexts[1], "t2");
  EXPECT_EQ(view.pageTagLine2, "");
  EXPECT_TRUE(view.omitFooterOnFirstPage);
  EXPECT_EQ(view.pageNumberFormat, format);
  // Before the per-mode records: footer read, every mode's page as it was.
  ASSERT_TRUE(Read(view, r, 20050101));
  EXPECT_EQ(view.pageTagLine3, "L3");
  EXPECT_FALSE(view.omitFooterOnFirstPage);
  EXPECT_EQ(view.pageNumberAlignment, 1);
  EXPECT_EQ(view.pageNumberFormat, 3);
  EXPECT_EQ(view.modePageRects, rects);
  EXPECT_EQ(view.modeLandscape, landscape);
}

// A page count of zero means the section brings no pages, so the present pages, items and texts
// stay. The four texts are still in the bytes and must be read past, or the footer that follows
// would not be found.
TEST_F(OlderSectionTest, NoPagesKeepsPagesItemsAndTexts) {
  CInteractiveGraphView view;
  view.pageItemCounts = {0, 2};
  view.pageTitles = {"", "Mine"};
  view.reportTexts[0] = "own";
  Add<CBalloonReportItem>(1, 0, 0);
  RecordBytes r;
  r.IntRecord(20000712, 0);
  Texts(r);
  Footer(r);
  ASSERT_TRUE(Read(view, r, 20050101));
  EXPECT_EQ(objects.GetSize(), 1);
  EXPECT_EQ(view.pageTitles, (std::vector<std::string>{"", "Mine"}));
  EXPECT_EQ(view.reportTexts[0], "own");
  EXPECT_EQ(view.pageTagLine2, "L2");
}

TEST_F(OlderSectionTest, ShortPerModeListsGrowAndKeepLaterEntries) {
  CReport report;  // stand-alone: empty per-mode lists
  report.modeLandscape = {false, false, false};
  report.modePortrait = {true, true, true};
  RecordBytes r;
  r.IntRecord(20000712, 0);
  Texts(r);
  Footer(r);
  r.IntRecord(20080729, 2);
  // Each rectangle is stored with its bottom first and its right last: -100, 0, 0, 200 becomes {0,
  // 0, 200, -100}.
  for (int32_t v : {-100, 0, 0, 200, -300, 0, 0, 400}) LongRecord(r, 20080729, v);
  // Two flags for lists of three. Modes 0 and 1 take 1 and 0, with portrait set to the opposite,
  // and mode 2 keeps what it had.
  r.IntRecord(20080729, 2).IntRecord(20080729, 1).IntRecord(20080729, 0);
  ASSERT_TRUE(Read(report, r, 20090101));
  EXPECT_EQ(report.modePageRects, (std::vector<ReportPageRect>{{0, 0, 200, -100}, {0, 0, 400, -300}}));
  EXPECT_EQ(report.modeLandscape, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(report.modePortrait, (std::vector<bool>{false, true, true}));
}

TEST_F(OlderSectionTest, CountsBeyondTheBytesLeftFailTheRead) {
  CInteractiveGraphView view;
  view.pageTitles = {"", "Mine"};
  Add<CBalloonReportItem>(1, 0, 0);
  RecordBytes pages;
  // Claims a million pages with no bytes behind them. The count has to be refused before anything
  // is cleared, because the item and the titles must survive the failed read.
  pages.IntRecord(20000712, 1000000);
  EXPECT_FALSE(Read(view, pages, 20050101));
  EXPECT_EQ(objects.GetSize(), 1);
  EXPECT_EQ(view.pageTitles, (std::vector<std::string>{"", "Mine"}));
  for (int32_t badCount : {100000, -1}) {
    RecordBytes modes;
    modes.IntRecord(20000712, 0);
    Texts(modes);
    Footer(modes);
    // The first number counts the rectangles and the second the flags. 100000 cannot fit in the
    // bytes left and fails the read, while -1 lets it carry on. The view keeps its 11 rectangles
    // in both cases.
    modes.IntRecord(20080729, badCount).IntRecord(20080729, 0);
    const bool ok = Read(view, modes, 20090101);
    EXPECT_EQ(ok, badCount < 0) << badCount;  // a negative count reads as none
    EXPECT_EQ(view.modePageRects.size(), 11u);
  }
}

}  // namespace
