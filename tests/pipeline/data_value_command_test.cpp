/*
 * Runs Set_Pipeline_Parameter_To_Data_Value from script text and checks the text it stores in the
 * pipeline parameter V. The fixture provides two active files, a global metric and a target signal
 * of 100 frames; Run wraps the given signal lists in the command and returns V. Values come from
 * the data table or, for the type PARAMETERS, from a reader callback that a test installs.
 */
#include <gtest/gtest.h>

#include "data/row.h"
#include "pipeline/data_value_command.h"
#include "pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

class DataValueTest : public PipelineTest {
 protected:
  DataValueTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    workspace.Add("/data/a.c3d");
    workspace.Add("/data/b.c3d");
    workspace.files->SetSelection("ALL_FILES", false);
    auto* speed = new CRow("GLOBAL", "MEAN_SPEED", "", SignalTypes::METRIC, 1);
    // Has one digit more than the result keeps, so the test sees it rounded to 1.23457.
    speed->SetValue(1, 0, 1.234567f);
    g_pDataTable->AddSignal(speed);
    auto* target = new CRow("/data/a.c3d", "LHEE", "", SignalTypes::TARGET, 0);
    for (int frame = 1; frame <= 100; ++frame) {
      // Each value encodes its place: 21 is frame 2, component 1. Five components are stored, but
      // without a component list only the first three are returned.
      for (int c = 0; c < 5; ++c) target->SetValue(frame, c, static_cast<float>(frame * 10 + c));
    }
    g_pDataTable->AddSignal(target);
  }
  // The installed reader would outlive the fixture, so it is removed here, even when a test ends
  // early.
  ~DataValueTest() override { kw::pipeline::SetC3DParameterReader({}); }

  std::string Run(const std::string& lists) {
    RunText("Set_Pipeline_Parameter_To_Data_Value\n/PARAMETER_NAME=V\n" + lists + ";\n");
    return pipeline.Parameters.GetValue("V");
  }
  WorkspaceFixture workspace;
};

}  // namespace

TEST_F(DataValueTest, SignalSamplesFrameByFrame) {
  EXPECT_EQ(Run("/SIGNAL_TYPES=METRIC\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=GLOBAL::MEAN_SPEED\n"), "1.23457");
  EXPECT_TRUE(Logged("\tWarning! There are 2 active files, but only one active file is allowed. Using First File in list. "));

  const std::string all = Run("/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE\n");
  EXPECT_EQ(all.substr(0, 24), "10+11+12+20+21+22+30+31+");
  // 100 frames of three components are 300 values, joined by 299 plus signs.
  EXPECT_EQ(std::count(all.begin(), all.end(), '+'), 299);

  log.entries.clear();
  const std::string y = Run("/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE\n/SIGNAL_COMPONENTS=Y+R\n");
  EXPECT_EQ(y.substr(0, 8), "11+21+31");
  // One value per frame: Y is used and R adds nothing, as the logged component list confirms.
  EXPECT_EQ(std::count(y.begin(), y.end(), '+'), 99);
  EXPECT_TRUE(Logged("\tComponents :\tY"));
}

TEST_F(DataValueTest, MissingSourcesGiveAnEmptyValue) {
  EXPECT_EQ(Run("/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=NOPE\n"), "");
  EXPECT_TRUE(Logged("\tSignal not found :\t\tTARGET::ORIGINAL::NOPE"));
  EXPECT_TRUE(Logged("\t::V \twas assigned an empty string"));
  EXPECT_NE(pipeline.Parameters.Find("V"), nullptr);

  EXPECT_EQ(Run("/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=MODEL::Height\n"), "");  // no link model

  workspace.files->SetSelection("nothing", false);
  log.entries.clear();
  Run("/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE\n");
  EXPECT_TRUE(Logged("\tWarning!  - Command is ignored because there is no Active File."));
  // V is absent here although earlier runs in this test set it; a signal that is not found leaves
  // V present but empty.
  EXPECT_EQ(pipeline.Parameters.Find("V"), nullptr);
}

TEST_F(DataValueTest, C3DParametersThroughTheReader) {
  kw::pipeline::SetC3DParameterReader([](const std::string& file, const std::string& group, const std::string& name,
                                         std::vector<float>& numbers, std::vector<std::string>& texts) {
    if (file != "/data/a.c3d" || group != "POINT") return false;
    if (name == "RATE") numbers = {120.0f};
    else if (name == "LABELS") texts = {"LHEE", "RHEE", "LTOE"};
    else if (name == "SCALE") numbers = {-0.0125f, 1.5f};
    else return false;
    return true;
  });
  EXPECT_EQ(Run("/SIGNAL_TYPES=PARAMETERS\n/SIGNAL_FOLDER=POINT\n/SIGNAL_NAMES=RATE\n"), "120");
  EXPECT_EQ(Run("/SIGNAL_TYPES=PARAMETERS\n/SIGNAL_FOLDER=POINT\n/SIGNAL_NAMES=LABELS\n"), "LHEE+RHEE+LTOE");
  // Components count the texts from 0: 2 picks LTOE, and 7 lies beyond the three labels and adds
  // nothing.
  EXPECT_EQ(Run("/SIGNAL_TYPES=PARAMETERS\n/SIGNAL_FOLDER=POINT\n/SIGNAL_NAMES=LABELS\n/SIGNAL_COMPONENTS=2+7\n"), "LTOE");
  EXPECT_EQ(Run("/SIGNAL_TYPES=PARAMETERS\n/SIGNAL_FOLDER=POINT\n/SIGNAL_NAMES=SCALE\n"), "-0.0125+1.5");
  EXPECT_EQ(Run("/SIGNAL_TYPES=PARAMETERS\n/SIGNAL_FOLDER=POINT\n/SIGNAL_NAMES=NONE\n"), "");
  EXPECT_EQ(kw::pipeline::ShortNumberText(2.0f), "2");
}
