/*
 * Checks the motion file object by itself and together with its signal table: defaults, creation
 * by class name, label and tag searches, unit factors, derived rates, and who removes rows from
 * the table. Tests that need no signals build a bare file with no table. The others use a fixture
 * that owns the table and holds the file by pointer, so a test can destroy the file first and then
 * inspect the table.
 */
#include "data/motionfile/motion_file.h"

#include <gtest/gtest.h>

#include "data/motionfile/motion_file_services.h"
#include "motion_file_fixture.h"

TEST(MotionFile, FreshFileDefaults) {
  kw::motionfile::SetDefaultMinimumForce(35.0f);
  ZIdCapDataFile file;
  // The threshold is taken when the file is constructed, so changing the default here leaves this
  // file at 35, and later tests do not see 35 even if an assertion below fails.
  kw::motionfile::SetDefaultMinimumForce(20.0f);
  ASSERT_EQ(file.m_PointLabels.size(), 1u);
  EXPECT_EQ(file.GetTargetName(0), "ORIGIN");
  EXPECT_EQ(file.GetTargetName(1), "");
  EXPECT_EQ(file.GetTargetName(-1), "");
  EXPECT_EQ(file.GetAnalogLabel(0), "");
  EXPECT_EQ(file.GetPointRate(), 1.0f);
  EXPECT_EQ(file.m_ForceItems.threshold, 35.0f);
  EXPECT_TRUE(file.m_DataLoaded);
  EXPECT_TRUE(file.m_RawDataLoaded);
  EXPECT_EQ(file.m_pDataTable, nullptr);
  EXPECT_STREQ(file.GetRuntimeClass()->m_lpszClassName, "ZIdCapDataFile");
  EXPECT_EQ(file.GetRuntimeClass()->m_wSchema, 0xFFFFu);
}

TEST(MotionFile, CreatedByClassName) {
  // The class is looked up by its name at run time, and the caller owns the new object.
  std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("ZIdCapDataFile"));
  ASSERT_NE(object, nullptr);
  auto* file = dynamic_cast<ZIdCapDataFile*>(object.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetTargetName(0), "ORIGIN");
}

TEST(MotionFile, AnalogRate) {
  ZIdCapDataFile file;
  file.m_AnalogRate = 960.0f;
  EXPECT_EQ(file.GetAnalogRate(), 960.0f);  // no point rate
  file.m_PointRate = 100.0f;
  file.m_AnalogSamplesPerFrame = 10;
  // Once a point rate is set, the rate is 100 * 10 and the stored 960 is ignored.
  EXPECT_EQ(file.GetAnalogRate(), 1000.0f);
}

TEST(MotionFile, ShortFileNameSplitsAtEitherSlash) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {{"C:\\data\\subject\\walk01.c3d", "walk01.c3d"},
               {"walk01.c3d", "walk01.c3d"},
               {"C:\\data\\", ""},
               {"/home/lab/trials/run.c3d", "run.c3d"},
               {"C:\\data/mixed\\late/x.c3d", "x.c3d"}};
  for (const auto& c : cases) {
    ZIdCapDataFile file;
    file.m_FileName = c.path;
    EXPECT_EQ(file.GetShortFileName(), c.expected) << c.path;
  }
}

TEST(MotionFile, TagsIgnoreCase) {
  ZIdCapDataFile file;
  EXPECT_FALSE(file.AddTag(""));
  EXPECT_TRUE(file.AddTag("Left"));
  EXPECT_FALSE(file.AddTag("LEFT"));
  ASSERT_EQ(file.m_Tags.size(), 1u);
  EXPECT_EQ(file.GetTag(0), "Left");
  EXPECT_EQ(file.GetTag(1), "");
  EXPECT_FALSE(file.RemoveTag("right"));
  EXPECT_TRUE(file.RemoveTag("lEfT"));
  EXPECT_TRUE(file.m_Tags.empty());
  EXPECT_FALSE(file.RemoveTag("Left"));
}

TEST(MotionFile, FileSets) {
  ZIdCapDataFile ordinary;
  ordinary.AddTag("GLOBAL");
  ordinary.AddTag("Pre");
  EXPECT_TRUE(ordinary.IsInFileSet(""));
  EXPECT_TRUE(ordinary.IsInFileSet("ALL_FILES"));
  EXPECT_FALSE(ordinary.IsInFileSet("EACH_KWO_WORKSPACE"));
  // This file carries the tag GLOBAL and is still refused: a tag does not count for this set name.
  EXPECT_FALSE(ordinary.IsInFileSet("GLOBAL"));
  EXPECT_TRUE(ordinary.IsInFileSet("PRE"));
  EXPECT_FALSE(ordinary.IsInFileSet("Post"));

  ZIdCapDataFile library;
  library.m_FromWorkspaceLibrary = true;
  EXPECT_FALSE(library.IsInFileSet(""));
  EXPECT_FALSE(library.IsInFileSet("ALL_FILES"));
  EXPECT_TRUE(library.IsInFileSet("EACH_KWO_WORKSPACE"));
  // The reserved names match only in their exact case; written otherwise, they are looked up as
  // ordinary tags.
  EXPECT_FALSE(library.IsInFileSet("all_files"));
  library.AddTag("all_files");
  EXPECT_TRUE(library.IsInFileSet("ALL_FILES")) << "only through a tag, compared ignoring case";
  EXPECT_FALSE(ordinary.IsInFileSet("each_kwo_workspace"));
}

TEST(MotionFile, FindTargetsByTrimmedLabel) {
  ZIdCapDataFile file;
  file.m_PointLabels = {"ORIGIN", " LHEE ", "RHEE", "EXTRA"};
  file.m_PointsUsed = 2;
  // FindTargetNumber looks at labels 1 to m_PointsUsed and so passes over ORIGIN, while
  // FindTargetIndex searches the whole list from 0. They also differ in the result for no match:
  // -999999 against -1.
  EXPECT_EQ(file.FindTargetNumber("lhee"), 1);
  EXPECT_EQ(file.FindTargetNumber("  rhee\t"), 2);
  EXPECT_EQ(file.FindTargetNumber("EXTRA"), -999999) << "beyond the points used";
  EXPECT_EQ(file.FindTargetNumber("ORIGIN"), -999999);
  EXPECT_EQ(file.FindTargetIndex("origin"), 0);
  EXPECT_EQ(file.FindTargetIndex("LHEE"), 1);
  EXPECT_EQ(file.FindTargetIndex("EXTRA"), 3);
  EXPECT_EQ(file.FindTargetIndex("NONE"), -1);

  // The search must stop at the last label when the count is larger than the list.
  file.m_PointsUsed = 40;  // more than there are labels
  EXPECT_EQ(file.FindTargetNumber("EXTRA"), 3);
  EXPECT_EQ(file.FindTargetNumber("NONE"), -999999);
}

// Only spaces go, so a trailing tab stays; the target search above ignores it.
TEST(MotionFile, TrimTrailingBlanksOnlySpaces) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"LHEE   ", "LHEE"}, {"LHEE\t", "LHEE\t"}, {"   ", ""}, {"", ""}, {" A B ", " A B"}};
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(TrimTrailingBlanks(text), c.out);
  }
}

TEST(MotionFile, SetFileNameRenamesTheEntry) {
  MotionFileFixture f("C:\\a\\old.c3d");
  f.AddRow("LHEE", SignalTypes::TARGET, false, {1, 2, 3, 0, 0});
  // The table finds rows by path, so renaming must change both the table entry and the path stored
  // in the row; otherwise the file's signals could no longer be found.
  f.file->SetFileName("C:\\a\\new.c3d");
  EXPECT_EQ(f.file->GetFileName(), "C:\\a\\new.c3d");
  int32_t index = 0;
  EXPECT_FALSE(f.table.FindFileEntry("C:\\a\\old.c3d", index));
  CRow* row = f.table.FindSignal("C:\\a\\new.c3d", "LHEE", SignalTypes::TARGET, false, "");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->fileName, "C:\\a\\new.c3d");
}

TEST(MotionFile, DestructorRemovesOnlyItsOwnRows) {
  MotionFileFixture f("C:\\shared.c3d");
  f.AddRow("FRAMES", SignalTypes::FRAME_NUMBERS, false, {1, 2, 3});
  f.AddRow("LHEE", SignalTypes::TARGET, false, {1, 2, 3, 0, 0});
  CRow* libraryRow = f.AddRow("RHEE", SignalTypes::TARGET, false, {1, 2, 3, 0, 0});
  // Marks RHEE as belonging to the library file, which shares the path. The ordinary file's
  // destructor leaves this row and the frame numbers in place, and the entry goes only with the
  // library file.
  libraryRow->deferred = true;

  auto library = std::make_unique<ZIdCapDataFile>();
  library->m_pDataTable = &f.table;
  library->m_FileName = "C:\\shared.c3d";
  library->m_FromWorkspaceLibrary = true;

  f.file.reset();  // the ordinary file goes first
  int32_t index = 0;
  ASSERT_TRUE(f.table.FindFileEntry("C:\\shared.c3d", index));
  EXPECT_EQ(f.table.FindSignal("C:\\shared.c3d", "LHEE", SignalTypes::TARGET, false, ""), nullptr);
  EXPECT_NE(f.table.FindSignal("C:\\shared.c3d", "RHEE", SignalTypes::TARGET, false, ""), nullptr);
  EXPECT_NE(f.table.FindSignal("C:\\shared.c3d", "FRAMES", SignalTypes::FRAME_NUMBERS, false, ""), nullptr);

  library.reset();
  EXPECT_FALSE(f.table.FindFileEntry("C:\\shared.c3d", index));
}

TEST(MotionFile, LabelUnitsFactor) {
  ZIdCapDataFile file;
  file.m_PointUnitFactor = 0.001f;
  file.m_AngleUnitFactor = 57.29578f;
  file.m_ForceUnitFactor = 2.0f;
  file.m_MomentUnitFactor = 0.01f;
  file.m_PowerUnitFactor = 1000.0f;
  file.m_AngleLabels = {"LKneeAngles"};
  file.m_GrfLabels = {"LGRF"};
  file.m_CopLabels = {"LCOP"};
  file.m_FreeMomentLabels = {"LFM"};
  // LFM is in two lists; free moments are checked before powers, so it gets 0.01 and not 1000.
  file.m_PowerLabels = {"LKneePower", "LFM"};
  file.m_UnconvertedPointNames = {"RAW"};
  EXPECT_FLOAT_EQ(file.GetLabelUnitsFactor("lkneeangles  "), 57.29578f);
  EXPECT_FLOAT_EQ(file.GetLabelUnitsFactor("LGRF"), 2.0f);
  EXPECT_FLOAT_EQ(file.GetLabelUnitsFactor("LCOP"), 0.001f);
  EXPECT_FLOAT_EQ(file.GetLabelUnitsFactor("LFM"), 0.01f) << "the first list decides";
  EXPECT_FLOAT_EQ(file.GetLabelUnitsFactor("LKNEEPOWER"), 1000.0f);
  EXPECT_FLOAT_EQ(file.GetLabelUnitsFactor("RAW"), 1.0f);
  EXPECT_FLOAT_EQ(file.GetLabelUnitsFactor("raw"), 0.001f) << "unconverted names compare exactly";
  // A label in none of the lists is treated as a point and gets the point factor.
  EXPECT_FLOAT_EQ(file.GetLabelUnitsFactor("LHEE"), 0.001f);
}

TEST(MotionFile, EmgRate) {
  ZIdCapDataFile file;
  file.m_EmgRate = 2000.0f;
  file.m_EmgRatio = 10;
  EXPECT_EQ(file.GetEmgRate(), 2000.0f);
  file.m_PointRate = 100.0f;
  // The rate becomes 100 * 10, in place of the stored 2000.
  EXPECT_EQ(file.GetEmgRate(), 1000.0f);
}

TEST(MotionFile, CopiesDoNotRemoveTheRows) {
  MotionFileFixture f("C:\\copy.c3d");
  f.AddTarget("LHEE", {{1, 2, 3, 0}});
  {
    // A copy reads rows through the same table pointer but does not own them. Both copies end with
    // this block and must leave the rows; destroying the original afterwards removes them.
    ZIdCapDataFile copy(*f.file);
    EXPECT_EQ(copy.GetTargetSample(1, 1, 2, false), 3.0f);
    ZIdCapDataFile assigned;
    assigned = *f.file;
  }
  EXPECT_NE(f.table.FindSignal("C:\\copy.c3d", "LHEE", SignalTypes::TARGET, false, ""), nullptr);
  f.file.reset();
  int32_t index = 0;
  EXPECT_FALSE(f.table.FindFileEntry("C:\\copy.c3d", index));
}
