// Global_Normalized_Signal_Mean over two files with two instances each, and its dialog exchange.
#include "commands/data_management/global_mean.h"

#include <cmath>
#include <vector>

#include "commands/data_management/data_management_fixture.h"
#include "pipeline/scripted_interaction.h"

namespace {

// Each file holds two strides, from HS at 0.0 s to TO at 1.0 s and from 1.1 s to 2.1 s, which at
// 10 Hz are frames 1 to 11 and 12 to 22. With 11 points each point falls on one frame, so the
// expected means can be worked out by hand.
class GlobalMeanTest : public DataManagementTest {
 protected:
  GlobalMeanTest() {
    // Two strides of 11 frames at 10 Hz per file; file B's values are file A's plus 2, and frame 3
    // of A's first stride is missing for longer than a gap fill bridges in the middle of nothing.
    for (C3DFile* file : {a, b}) {
      file->m_FrameCount = 22;
      file->m_PointRate = 10.0f;
      const float offset = file == a ? 0.0f : 2.0f;
      std::vector<std::vector<float>> frames;
      // X restarts at every stride, running 0 to 10 in file A and 2 to 12 in file B. Y is 5
      // throughout, so a wrong column shows at once.
      for (int f = 0; f < 22; ++f) frames.push_back({static_cast<float>(f % 11) + offset, 5.0f, 0.0f});
      AddRow(file->GetFileName(), "KNEE", SignalTypes::DERIVED, frames, 0, true);
      AddEvents(file->GetFileName(), "HS", {0.0f, 1.1f});
      AddEvents(file->GetFileName(), "TO", {1.0f, 2.1f});
    }
  }
  void Mean(const std::string& extra) {
    log.entries.clear();
    // The default of 11 points is added only when the caller gives none, so a refusal case can
    // pass its own NORMALIZE_POINTS without the parameter appearing twice.
    const std::string points = extra.find("NORMALIZE_POINTS") == std::string::npos ? "/NORMALIZE_POINTS=11\n" : "";
    RunText("Global_Normalized_Signal_Mean\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=KNEE\n/SIGNAL_FOLDER=PROCESSED\n"
            "/RESULT_NAME=KM\n" + points + extra + ";\n");
  }
  // The overall mean is stored under the entry GLOBAL and a file's own mean under its path, both
  // as P2D rows named KM. The result is null when no mean was made.
  static const CRow* Result(const std::string& entry) {
    return g_pDataTable->FindSignal(entry, "KM", SignalTypes::P2D, false, "");
  }
};

TEST_F(GlobalMeanTest, MeansPerFileAndOverAllInstances) {
  Mean("/COMPONENT_SEQUENCE=X\n/EVENT_SEQUENCE=HS+TO\n/CREATE_STANDARD_DEVIATION=TRUE\n/CALCULATE_PER_FILE=TRUE\n");
  EXPECT_EQ(ErrorCount(), 0);
  const CRow* global = Result("GLOBAL");
  ASSERT_NE(global, nullptr);
  // The columns are the point number, the mean and the standard deviation. GetValue counts frames
  // from 1 and components from 0.
  ASSERT_EQ(global->componentsUsed, 3);
  ASSERT_EQ(global->GetFrameCount(), 11);
  // Point k: the mean of k - 1 (twice) and k + 1 (twice); deviation over all four instances.
  EXPECT_EQ(global->GetValue(1, 0), 1.0f);
  EXPECT_NEAR(global->GetValue(1, 1), 1.0f, 1e-4);
  EXPECT_NEAR(global->GetValue(11, 1), 11.0f, 1e-4);
  // At point 6 the four instances are 5, 5, 7 and 7. Their mean is 6 and the squared differences
  // add up to 4, divided by 3 because the deviation uses one less than the number of instances.
  EXPECT_NEAR(global->GetValue(6, 2), std::sqrt(4.0f / 3.0f), 1e-3);
  EXPECT_NEAR(Result(kA)->GetValue(6, 1), 5.0f, 1e-4);
  EXPECT_NEAR(Result(kB)->GetValue(6, 1), 7.0f, 1e-4);
  EXPECT_EQ(global->history.size(), 1u);
  // Again: cleared, not appended.
  Mean("/COMPONENT_SEQUENCE=X\n/EVENT_SEQUENCE=HS+TO\n/CREATE_STANDARD_DEVIATION=TRUE\n");
  EXPECT_EQ(Result("GLOBAL")->GetFrameCount(), 11);
  EXPECT_EQ(Result("GLOBAL")->history.size(), 1u);
}

// A day of strides about a large offset: the mean and deviation over 20000 instances are those
// of the values summed in double, not of a float sum that loses the offset's last digits.
TEST_F(GlobalMeanTest, ManyInstancesAboutAnOffsetKeepTheMeanOfTheirValues) {
  constexpr int kStrides = 20000;
  // Only the first file is selected, so the 20000 instances all come from it.
  workspace.files->SetSelection(kA, false);
  a->m_FrameCount = 11 * kStrides;
  std::vector<std::vector<float>> frames;
  std::vector<float> on, off;
  double sum = 0.0;
  std::vector<float> levels;
  for (int k = 0; k < kStrides; ++k) {
    // The remainder passes through all of 0 to 100 in every 101 strides, so the levels spread from
    // 1000 to about 1000.366. They are rounded to float before they are summed, so the expected
    // mean is that of the values stored in the row.
    const float level = static_cast<float>(1000.0 + 0.37 * ((k * 7919) % 101) / 101.0);
    levels.push_back(level);
    sum += level;
    // All 11 frames of a stride have the same level, so every normalized point must give the same
    // mean and deviation.
    for (int f = 0; f < 11; ++f) frames.push_back({level});
    // A stride starts every 1.1 s and ends 1.0 s later. The last start is near 21999 s, where
    // neighbouring floats lie about 0.002 s apart, still far below the frame interval of 0.1 s.
    on.push_back(1.1f * static_cast<float>(k));
    off.push_back(1.1f * static_cast<float>(k) + 1.0f);
  }
  AddRow(kA, "LONG", SignalTypes::DERIVED, frames, 0, true);
  AddEvents(kA, "ON", on);
  AddEvents(kA, "OFF", off);
  const double mean = sum / kStrides;
  double squares = 0.0;
  for (const float level : levels) squares += (level - mean) * (level - mean);
  const double deviation = std::sqrt(squares / (kStrides - 1));
  log.entries.clear();
  RunText("Global_Normalized_Signal_Mean\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=LONG\n/SIGNAL_FOLDER=PROCESSED\n"
          "/RESULT_NAME=KM\n/NORMALIZE_POINTS=11\n/COMPONENT_SEQUENCE=X\n/EVENT_SEQUENCE=ON+OFF\n"
          "/CREATE_STANDARD_DEVIATION=TRUE\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  const CRow* global = Result("GLOBAL");
  ASSERT_NE(global, nullptr);
  ASSERT_EQ(global->GetFrameCount(), 11);
  for (int32_t point : {1, 6, 11}) {
    // A float sum of these levels would reach about 20 million, where neighbouring floats are 2
    // apart and the fractions are lost. Near 1000 they are about 0.00006 apart, so this tolerance
    // leaves room only for rounding of the stored result.
    EXPECT_NEAR(global->GetValue(point, 1), mean, 2e-4) << point;
    EXPECT_NEAR(global->GetValue(point, 2), deviation, 1e-5) << point;
  }
}

TEST_F(GlobalMeanTest, LegacyLabelsComponentsAndRefusals) {
  Mean("/SIGNAL_COMPONENTS=Y\n/START_LABEL=HS\n/END_LABEL=TO\n");
  EXPECT_TRUE(Logged("WARNING!! START_LABEL and END_LABEL are legacy parameters and will be converted to EVENT_SEQUENCE"));
  ASSERT_NE(Result("GLOBAL"), nullptr);
  // The Y column gives 5 at each point. The X column would give 4 here, from 3, 3, 5 and 5.
  EXPECT_NEAR(Result("GLOBAL")->GetValue(4, 1), 5.0f, 1e-4) << "the Y column";

  struct Case {
    const char* extra;
    const char* error;
  } refusals[] = {
      // ALL components would mix columns.
      {"/EVENT_SEQUENCE=HS+TO\n", "\tError! Each signal needs exactly one component (COMPONENT_SEQUENCE or SIGNAL_COMPONENTS)!"},
      {"/COMPONENT_SEQUENCE=X+Y\n/EVENT_SEQUENCE=HS+TO\n",
       "\tError! Each signal needs exactly one component (COMPONENT_SEQUENCE or SIGNAL_COMPONENTS)!"},
      {"/COMPONENT_SEQUENCE=X\n/EVENT_SEQUENCE=HS+TO\n/NORMALIZE_POINTS=1\n", 
       "\tError! NORMALIZE_POINTS holds \"1\", which is below 2; the command was not run."},
      {"/COMPONENT_SEQUENCE=X\n", "\tError! You must specify an Event Sequence"},
  };
  for (const Case& c : refusals) {
    Mean(c.extra);
    EXPECT_TRUE(Logged(c.error)) << c.extra;
  }
}

// Neither sequence yields a usable instance: HS alone has no end, and no event is labelled
// MISSING. The run then warns and must not leave an empty GLOBAL row.
TEST_F(GlobalMeanTest, OneLabelSequencesAreSkippedAndNothingLeftBehind) {
  // A one-label sequence gives instances without length: skipped, not divided by.
  Mean("/COMPONENT_SEQUENCE=X\n/EVENT_SEQUENCE=HS\n");
  EXPECT_EQ(Result("GLOBAL"), nullptr);
  EXPECT_TRUE(Logged("Warning! - Resulting GLOBAL mean not generated!"));
  Mean("/COMPONENT_SEQUENCE=X\n/EVENT_SEQUENCE=MISSING+TO\n");
  EXPECT_TRUE(Logged("Warning! - Resulting GLOBAL mean not generated!"));
  EXPECT_EQ(Result("GLOBAL"), nullptr);
}

TEST_F(GlobalMeanTest, DialogTakesTheRunsLegacyRuleAndWritesBackOnOk) {
  kw::pipeline::ScriptedCommandDialog<GlobalMeanDialogValues> dialog;
  CCommandGlobalNormalizedSignalMean command;
  std::string text =
      "Global_Normalized_Signal_Mean\n/SIGNAL_TYPES=DERIVED+DERIVED\n/SIGNAL_NAMES=KNEE+KNEE\n"
      "/SIGNAL_FOLDER=PROCESSED\n/START_LABEL=HS+TO\n/END_LABEL=TO\n/RESULT_NAME=KM\n;\n";
  ParseCommandText(text, command);
  // Rebuilding the text first puts it into the command's own form, so the comparison after Cancel
  // is not upset by how the script was typed.
  command.RefreshScriptText();
  const std::string before = command.GetScriptText();
  dialog.Cancel([](GlobalMeanDialogValues& v) { v.resultName = "Lost"; });
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetScriptText(), before);
  ASSERT_EQ(dialog.shown.size(), 1u);
  ASSERT_EQ(dialog.shown[0].selections.size(), 2u);
  // START i followed by END i whenever END has an i-th entry, as a run reads them.
  EXPECT_EQ(dialog.shown[0].selections[0].eventSequence, (std::vector<std::string>{"HS", "TO"}));
  EXPECT_EQ(dialog.shown[0].selections[1].eventSequence, (std::vector<std::string>{"TO"}));

  dialog.Accept([](GlobalMeanDialogValues& v) {
    v.points = 51;
    v.standardDeviation = true;
  });
  EXPECT_TRUE(command.EditParameters());
  EXPECT_EQ(command.GetValue("NORMALIZE_POINTS"), "51");
  // OK replaces the legacy labels by EVENT_SEQUENCE, so the old parameter must be empty or the
  // script would hold both forms. In the new text a plus joins the labels of one signal and a
  // comma separates the signals.
  EXPECT_EQ(command.GetValue("START_LABEL"), "");
  EXPECT_EQ(command.GetValue("CREATE_STANDARD_DEVIATION"), "TRUE");
  EXPECT_NE(command.GetScriptText().find("/EVENT_SEQUENCE=HS+TO, TO"), std::string::npos) << command.GetScriptText();
}

}  // namespace
