// Set_View_Options: only "TRUE" turns an option on; stored options reach "GUI_Properties".
#include <gtest/gtest.h>

#include <algorithm>

#include "app/view_options_command.h"
#include "graphical_state_fixture.h"

namespace {

// Keeps each value in order of arrival, so a test can tell "switched off" (one false) from "not
// told anything" (an empty list).
struct FrameLine : IView2dFrameLine {
  void SetAnimationFrameLine(bool on) override { calls.push_back(on); }
  std::vector<bool> calls;
};

// Points the program's globals at its own options and frameLine, so a command run by a test acts
// on objects the test can inspect.
class ViewOptionsTest : public GraphicalStateTest {
 protected:
  ViewOptionsTest() {
    previousFrameLine = SetView2dFrameLine(&frameLine);
    g_pViewOptions = &options;
  }
  ~ViewOptionsTest() override {
    // Both globals point into this object. The destructor body runs before the members are
    // destroyed, so neither global is left pointing at a dead member.
    SetView2dFrameLine(previousFrameLine);
    g_pViewOptions = nullptr;
  }
  // Makes a new command each time, so parameters of an earlier run do not carry over. The log is
  // emptied after the values are set, so the final check covers Execute alone. A failed ASSERT
  // leaves only this helper; the calling test continues.
  void Run(const std::vector<std::pair<std::string, std::string>>& values) {
    CCommandSetViewOptions command;
    for (const auto& [name, value] : values) ASSERT_TRUE(command.SetValue(name, value)) << name;
    log.entries.clear();
    EXPECT_TRUE(command.Execute(log, true));
    EXPECT_TRUE(log.entries.empty());
  }
  // Reads the profile rather than options. A key that was not written reads as empty text, which
  // tells an untouched setting from a stored "0".
  static std::string Stored(const char* key) { return GetProfileStdString("GUI_Properties", key); }

  CViewOptions options;
  FrameLine frameLine;
  IView2dFrameLine* previousFrameLine = nullptr;
};

TEST_F(ViewOptionsTest, IsHiddenWithTwentyNineOptionalParameters) {
  const CCommandBase* prototype = catalogue.FindPrototype("Set_View_Options");
  // The cast gives null both for a missing prototype and for one of another class, so the lines
  // below can use the pointer.
  ASSERT_NE(dynamic_cast<const CCommandSetViewOptions*>(prototype), nullptr);
  EXPECT_TRUE(prototype->IsHidden);
  EXPECT_EQ(prototype->Description, "Set the Options for the 3D Viewer.");
  // Asserted before indexing, since the last parameter is read as element 28.
  ASSERT_EQ(prototype->Parameters.size(), 29u);
  EXPECT_EQ(prototype->Parameters[0].CanonicalName(), "VIEW_GRAPH_ANIMATION_FRAME_LINE");
  EXPECT_EQ(prototype->Parameters[2].CanonicalName(), "VIEW_GRF_BUTTERFLY");
  EXPECT_EQ(prototype->Parameters[28].CanonicalName(), "VIEW_WHITE_BACKGROUND");
}

TEST_F(ViewOptionsTest, OnlyTrueMeansOn) {
  // Letter case does not matter, but any word other than "true" means off. Such words are not
  // errors: Run requires SetValue to accept them and Execute to log nothing.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"true", true}, {"TRUE", true}, {"YES", false}, {"1", false}, {"on", false}, {"True", true}};
  for (const auto& [word, on] : cases) {
    Run({{"VIEW_TARGETS", word}});
    EXPECT_EQ(options.Get(VIEW_OPTION_TARGETS), on) << word;
    EXPECT_EQ(Stored("ViewTargets"), on ? "1" : "0") << word;
  }
}

TEST_F(ViewOptionsTest, EmptyParametersChangeNothing) {
  // A copy taken before the run, because the command changes options in place.
  const CViewOptions before = options;
  Run({});
  for (int i = 0; i < VIEW_OPTION_COUNT; ++i)
    EXPECT_EQ(options.Get(static_cast<ViewOption>(i)), before.Get(static_cast<ViewOption>(i))) << i;
  EXPECT_EQ(Stored("ViewTargets"), "");
  EXPECT_EQ(Stored("BackgroundRed"), "");
  EXPECT_TRUE(frameLine.calls.empty());
}

TEST_F(ViewOptionsTest, RunOnlyOptionsAreNotStoredAndComeBackAtTheNextStart) {
  Run({{"VIEW_LAB_AXES", "FALSE"}, {"VIEW_FORCE_PLATFORMS", "FALSE"}, {"VIEW_GRF", "FALSE"},
       {"VIEW_CUSTOM_FORCES", "FALSE"}, {"VIEW_LAB", "FALSE"}});
  EXPECT_FALSE(options.Get(VIEW_OPTION_LAB_AXES));
  EXPECT_FALSE(options.Get(VIEW_OPTION_FORCE_PLATFORMS));
  EXPECT_FALSE(options.Get(VIEW_OPTION_GRF));
  EXPECT_FALSE(options.Get(VIEW_OPTION_CUSTOM_FORCES));
  // A new object reads the profile as a program start would: options without a key return to their
  // start value, while VIEW_LAB, which has one, stays off.
  const CViewOptions restarted;
  EXPECT_EQ(restarted.Get(VIEW_OPTION_LAB_AXES), CViewOptions::StartValue(VIEW_OPTION_LAB_AXES));
  EXPECT_EQ(restarted.Get(VIEW_OPTION_FORCE_PLATFORMS), CViewOptions::StartValue(VIEW_OPTION_FORCE_PLATFORMS));
  EXPECT_FALSE(restarted.Get(VIEW_OPTION_LAB));  // stored under "ViewLab"
  EXPECT_EQ(Stored("ViewLab"), "0");
}

TEST_F(ViewOptionsTest, EveryStoredOptionWritesItsKey) {
  // The keys are spelled out because they do not follow from the parameter names: VIEW_GRF_COFP is
  // stored as ViewGRFCOP and VIEW_MODEL_COM as ViewCenterOfMass.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"VIEW_GRF_BUTTERFLY", "ViewGRFButterfly"},   {"VIEW_FORCE_STRUCTURE_VECTOR", "ViewForceStructureVector"},
      {"VIEW_GRF_COFP", "ViewGRFCOP"},              {"VIEW_JOINTS", "ViewJoints"},
      {"VIEW_LAB", "ViewLab"},                      {"VIEW_LANDMARKS", "ViewLandmarks"},
      {"VIEW_MODEL_COM", "ViewCenterOfMass"},       {"VIEW_MUSCLES", "ViewMuscles"},
      {"VIEW_MUSCLES_AS_LINES", "DrawMusclesAsLines"}, {"VIEW_SCS_AXES", "ViewSCSAxes"},
      {"VIEW_SCS_AXES_COM", "AxesAtCenterOfMass"},  {"VIEW_SEGMENTS", "ViewSegments"},
      {"VIEW_KINEMATIC_ONLY_SEGMENTS", "ViewKinematicOnlySegments"},
      {"VIEW_SEGMENT_COLORIZATION", "ViewSegmentColorizations"},
      {"VIEW_SEGMENT_GEOMETRY", "ViewSegmentGeometry"}, {"VIEW_SEGMENT_LINES", "ViewSegmentLines"},
      {"VIEW_TARGETS", "ViewTargets"}, {"VIEW_TARGETS_WITH_RESIDUAL_COLORMAP", "ViewTargetResidualColormap"},
      {"VIEW_COM_TRAIL", "ViewCOMTrail"},           {"VIEW_LANDMARK_TRAIL", "ViewLandmarkTrail"},
      {"VIEW_SEGMENT_TRAIL", "ViewSegmentTrail"},   {"VIEW_TARGET_TRAIL", "ViewTargetTrail"}};
  // The second round overwrites the first, so every key in the table has to go from "1" to "0"; a
  // key that merely kept its value would fail.
  for (const char* word : {"TRUE", "FALSE"}) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [parameter, key] : table) values.push_back({parameter, word});
    Run(values);
    const std::string expected = std::string(word) == "TRUE" ? "1" : "0";
    for (const auto& [parameter, key] : table) EXPECT_EQ(Stored(key.c_str()), expected) << parameter;
    const CViewOptions restarted;
    // Every option the command stored comes back at the next start.
    for (int i = 0; i < VIEW_OPTION_COUNT; ++i) {
      const auto option = static_cast<ViewOption>(i);
      const char* key = ViewOptionKey(option);
      // The null check comes first: an option without a key returns null, and comparing a
      // std::string with a null pointer is undefined.
      const bool written = key != nullptr && std::any_of(table.begin(), table.end(), [key](const auto& row) {
                             return row.second == key;
                           });
      if (written) EXPECT_EQ(restarted.Get(option), expected == "1") << i;
    }
  }
}

TEST_F(ViewOptionsTest, CylindersDecideWhenBothMuscleShapesAreGiven) {
  // Both parameters set the one option for lines, cylinders in the inverse sense. Here lines ask
  // for on and cylinders for off, and off is what remains.
  Run({{"VIEW_MUSCLES_AS_LINES", "TRUE"}, {"VIEW_MUSCLES_AS_CYLINDERS", "TRUE"}});
  EXPECT_FALSE(options.Get(VIEW_OPTION_MUSCLES_AS_LINES));
  EXPECT_EQ(Stored("DrawMusclesAsLines"), "0");
  // Given alone, cylinders FALSE turns the lines on again.
  Run({{"VIEW_MUSCLES_AS_CYLINDERS", "FALSE"}});
  EXPECT_TRUE(options.Get(VIEW_OPTION_MUSCLES_AS_LINES));
}

TEST_F(ViewOptionsTest, BackgroundIsWhiteOrBlack) {
  Run({{"VIEW_WHITE_BACKGROUND", "TRUE"}});
  EXPECT_EQ(options.BackgroundColor(), (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
  for (const char* key : {"BackgroundRed", "BackgroundGreen", "BackgroundBlue"}) EXPECT_EQ(Stored(key), "1");
  // A new object takes its color from the profile, so this checks the way back from the stored
  // text as well.
  EXPECT_EQ(CViewOptions().BackgroundColor()[1], 1.0f);
  Run({{"VIEW_WHITE_BACKGROUND", "FALSE"}});
  EXPECT_EQ(options.BackgroundColor(), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  for (const char* key : {"BackgroundRed", "BackgroundGreen", "BackgroundBlue"}) EXPECT_EQ(Stored(key), "0");
}

TEST_F(ViewOptionsTest, FrameLineReachesTheGraphViewWithoutASetting) {
  Run({{"VIEW_GRAPH_ANIMATION_FRAME_LINE", "TRUE"}});
  Run({{"VIEW_GRAPH_ANIMATION_FRAME_LINE", "yes"}});
  // One call for each run: "yes" is not "true", so it is passed on as false, whereas a parameter
  // left empty makes no call.
  EXPECT_EQ(frameLine.calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(Stored("ViewFrameLine"), "");
}

TEST_F(ViewOptionsTest, WithoutViewsTheCommandStillSucceeds) {
  // Run still requires Execute to succeed. Without an options object nothing is written to the
  // profile either, as the last check shows.
  g_pViewOptions = nullptr;
  SetView2dFrameLine(nullptr);
  Run({{"VIEW_TARGETS", "TRUE"}, {"VIEW_GRAPH_ANIMATION_FRAME_LINE", "TRUE"}});
  EXPECT_EQ(Stored("ViewTargets"), "");
}

TEST_F(ViewOptionsTest, StoredBackgroundOutsideZeroToOneIsClamped) {
  WriteProfileStdString("GUI_Properties", "BackgroundRed", "7");
  // NaN compares false with both bounds, so a plain range check would let it through; it has to
  // come out as 0.
  WriteProfileStdString("GUI_Properties", "BackgroundGreen", "nan");
  WriteProfileStdString("GUI_Properties", "BackgroundBlue", "0.25");
  // 7 is cut to 1, nan becomes 0, and 0.25 lies within the range and stays as it is.
  EXPECT_EQ(CViewOptions().BackgroundColor(), (std::array<float, 3>{1.0f, 0.0f, 0.25f}));
}

}  // namespace
