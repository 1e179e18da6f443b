#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/paths.h"
#include "dialogs/export_c3d_choices.h"

namespace {

using Texts = std::vector<std::string>;

ExportSourceFile FileWithEvents(float rate, std::vector<ExportEventSignal> events) {
  ExportSourceFile file;
  file.listedName = "walk.c3d";
  file.fullPath = "/data/walk.c3d";
  file.pointRate = rate;
  file.events = std::move(events);
  return file;
}

TEST(ExportEventEntries, NameFrameAndTimeForEverySample) {
  const ExportSourceFile file =
      FileWithEvents(100.0f, {{"RHS", {1.0f, 0.0f}}, {"LTO", {0.254f}}, {"EARLY", {-0.016f}}});
  EXPECT_EQ(ExportEventEntries(file),
            (Texts{"RHS\t101\t1.000000", "RHS\t1\t0.000000", "LTO\t26\t0.254000", "EARLY\t-1\t-0.016000"}));
}

TEST(ExportEventEntries, TimesWithoutAFrameAreLeftOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(ExportEventEntries(FileWithEvents(100.0f, {{"E", {nan, inf, 2.0f}}})), Texts{"E\t201\t2.000000"});
  EXPECT_TRUE(ExportEventEntries(FileWithEvents(1.0e5f, {{"E", {1.0e9f}}})).empty());  // frame beyond int
  EXPECT_TRUE(ExportEventEntries(FileWithEvents(100.0f, {})).empty());
}

TEST(ExportEventEntries, AllAreSelectedOnlyForOneToEighteenEntries) {
  const std::pair<std::size_t, bool> cases[] = {{0, false}, {1, true}, {3, true}, {18, true}, {19, false}, {20, false}};
  for (const auto& [count, selected] : cases) EXPECT_EQ(SelectAllEventEntries(count), selected) << count;
}

TEST(EndianChoices, ProcessorTypesAndEntries) {
  EXPECT_EQ(EndianChoices(), (Texts{"PC", "VAX", "SGI"}));
  const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {0, -1}, {4, -1}, {-1, -1}};
  for (const auto& [type, index] : cases) EXPECT_EQ(EndianIndexOfProcessor(type), index) << type;
}

ExportDialogInputs ChosenFile() {
  ExportDialogInputs in;
  in.fileIndex = 0;
  in.fileText = "walk.c3d";
  in.fileFullPath = "/data/walk.c3d";
  in.newFileName = "/out/new.c3d";
  in.endianIndex = 2;
  in.selectedEvents = {"RHS\t101\t1.000000"};
  in.startFrame = "10";
  in.endFrame = "EOF";
  return in;
}

TEST(FillExportOptions, NoChosenFileLeavesTheOptions) {
  C3DExportOptions options = InitialExportDialogOptions();
  ExportDialogInputs in = ChosenFile();
  in.fileIndex = -1;
  EXPECT_FALSE(FillExportOptions(in, options));
  EXPECT_EQ(options.sourceFileName, "");
  EXPECT_EQ(options.startFrame, "1");
  EXPECT_TRUE(options.keepProcessorType);
}

TEST(FillExportOptions, EveryFieldFromTheControls) {
  C3DExportOptions options = InitialExportDialogOptions();
  options.eventLabels = {"stale"};
  ExportDialogInputs in = ChosenFile();
  in.useOriginalStartFrame = in.exportDigitizingLandmarks = in.truncatePointLabels = true;
  ASSERT_TRUE(FillExportOptions(in, options));
  EXPECT_TRUE(options.useOriginalStartFrame);
  EXPECT_TRUE(options.exportDigitizingLandmarks);
  EXPECT_TRUE(options.truncatePointLabels);
  EXPECT_FALSE(options.exportAllLandmarks || options.exportFunctionalLandmarks || options.exportJunkTargets ||
               options.exportProcessedData || options.truncateParameterSection || options.exportOldEventLabels);
  EXPECT_FALSE(options.keepProcessorType);
  EXPECT_EQ(options.processorType, 3);
  EXPECT_EQ(options.sourceFileName, "/data/walk.c3d");
  EXPECT_EQ(options.newFileName, "/out/new.c3d");
  EXPECT_EQ(options.startFrame, "10");
  EXPECT_EQ(options.endFrame, "EOF");
  // Old event labels cleared: no events, even with entries selected.
  EXPECT_TRUE(options.eventLabels.empty());

  in.exportOldEventLabels = true;
  in.fileFullPath.clear();
  ASSERT_TRUE(FillExportOptions(in, options));
  EXPECT_EQ(options.eventLabels, Texts{"RHS\t101\t1.000000"});
  EXPECT_EQ(options.sourceFileName, "walk.c3d");  // a file that could not be resolved: its listed text
}

TEST(ExportBrowse, RequestAndQtFilter) {
  const SaveFileRequest request = ExportBrowseRequest();
  EXPECT_EQ(request.defaultExtension, "c3d");
  EXPECT_EQ(request.initialName, "");
  EXPECT_TRUE(request.overwritePrompt);
  EXPECT_EQ(DialogFilterList(request.filter), "C3D File (*.c3d);;SMT File (*.smt);;All Files (*.*)");
  EXPECT_EQ(DialogFilterList("Tables|*.txt;*.csv||"), "Tables (*.txt *.csv)");
  EXPECT_EQ(DialogFilterList(""), "");
}

}  // namespace
