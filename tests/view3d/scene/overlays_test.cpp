// Centre-of-pressure markers, muscles, golf paths, and the calibration targets of a static model.
#include <cmath>

#include "core/ini_file.h"
#include "view3d/scene/colour_maps.h"
#include "view3d/scene/scene_fixture.h"

namespace scene_test {
namespace {

TEST_F(SceneTest, CopCirclesNeedAForceAndHaveTheMarkerRadius) {
  for (int32_t frame : {1, 2}) {
    sink.Reset();
    scene->DrawCopMarkers(sink, frame);
    const bool drawn = frame == 1;  // frame 2 has a centre of pressure but no force
    EXPECT_EQ(sink.Count("begin 1"), drawn ? 1 : 0) << frame;
    if (!drawn) continue;
    ASSERT_EQ(sink.vertices.size(), 13u);
    const auto& top = sink.vertices[0];  // (r sin 0, r cos 0): 0.02 along y from the centre
    EXPECT_NEAR(top[0], 0.3f, 1e-6);
    EXPECT_NEAR(top[1], 0.22f, 1e-6);
  }
}

TEST_F(SceneTest, MusclesAreDrawnByTheModelAsItsOptionsSay) {
  workspace.model = &model;
  model.muscles = 2;
  scene->DrawMuscles(sink, &model);
  EXPECT_TRUE(model.drawnMuscles.empty());  // the option is off
  options->Set(VIEW_OPTION_MUSCLES, true);
  options->Set(VIEW_OPTION_MUSCLES_AS_LINES, false);
  scene->DrawMuscles(sink, &model);
  EXPECT_EQ(model.drawnMuscles, (std::vector<int32_t>{0, 10}));
}

// A muscle mapped to a signal is drawn with the signal's range over the file and its value at the
// frame; in selection mode the muscles take the names after the other ranges (range 6).
TEST_F(SceneTest, MusclesTakeTheirSignalsRangeAndTheLastPickRange) {
  workspace.model = &model;
  model.muscles = 2;
  AddRow("GAS_ACT", SignalTypes::LINK_MODEL_BASED, "", 3, {1, 0, 0, 5, 0, 0, 3, 0, 0});
  ColourMappingRecord mapping;
  mapping.mappingOn = true;
  mapping.signalName = "GAS_ACT";
  mapping.signalType = SignalTypes::LINK_MODEL_BASED;
  mapping.colours = {kw::view3d::PackColour(0, 0, 255), kw::view3d::PackColour(255, 0, 0)};
  model.SetMuscleColourMapping(1, mapping);
  options->Set(VIEW_OPTION_MUSCLES, true);
  options->Set(VIEW_OPTION_SEGMENT_COLORIZATION, true);
  scene->SetSceneMode(kw::view3d::kSceneAnimation);
  scene->currentFrame = 2;
  scene->SetPickRange(5, 20, 30);
  sink.selection = true;
  scene->DrawMuscles(sink, &model);
  ASSERT_EQ(model.muscleValues.size(), 2u);
  EXPECT_EQ(model.muscleValues[0], (std::array<float, 3>{0, 0, 0})) << "no mapping: plain";
  EXPECT_EQ(model.muscleValues[1], (std::array<float, 3>{1, 5, 5}));
  EXPECT_EQ(sink.names, (std::vector<uint32_t>{31, 32, 0}));
  int32_t first = 0, last = 0;
  scene->GetPickRange(6, first, last);
  EXPECT_EQ(first, 31);
  EXPECT_EQ(last, 32);

  // The colour-assignment file keeps the mapping under the muscle's name.
  const std::string text = kw::view3d::ColourAssignmentText(model);
  EXPECT_NE(text.find("[Muscle Muscle1]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n[Muscle Names]\nNumber_Of_Names=1\nMUSCLE_0=Muscle1\n"), std::string::npos) << text;
  FakeModel other;
  other.muscles = 2;
  CIniFile file(false);
  std::vector<std::string> messages;
  file.ParseText(text, messages);
  kw::view3d::ApplyColourAssignments(file, other);
  ColourMappingRecord read;
  ASSERT_TRUE(other.GetMuscleColourMapping(1, read));
  EXPECT_TRUE(read.mappingOn);
  EXPECT_EQ(read.signalName, "GAS_ACT");
  EXPECT_EQ(read.colours, mapping.colours);
  ASSERT_TRUE(other.GetMuscleColourMapping(0, read));
  EXPECT_FALSE(read.mappingOn);
}

TEST_F(SceneTest, GolfPathsTakeTheSwingColoursAndBreakAtGaps) {
  workspace.model = &model;
  model.shank.name = "Club_Head";
  model.shank.golfClub = true;
  file.m_FrameCount = 6;
  AddRow("GolfClubBase", SignalTypes::LANDMARK, "", 5,
         {0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 2, 0, 0, 1, 0, kMissing, 0, 0, 1, 0, 4, 0, 0, 1, 0, 5, 0, 0, 1, 0});
  AddRow("MaxBackswing", SignalTypes::EVENT_LABEL, "", 1, {0.025f});  // frame 4 at 100 Hz (3.5 rounds up)
  struct ClubModel : FakeModel {
    int32_t FindSegment(const std::string& name) const override { return name == "Club_Head" ? 1 : -1; }
  } club;
  club.shank = model.shank;
  sink.Reset();
  scene->DrawGolfClub(sink, &club);
  // Without StartBackswing events everything before MaxBackswing is backswing (red, width 5).
  EXPECT_EQ(sink.Count("begin 1"), 2);
  const int first = sink.IndexOf("vertex 0 0 0");
  ASSERT_GE(first, 2);
  EXPECT_EQ(sink.calls[static_cast<size_t>(first) - 1], "color 1 0 0");
  EXPECT_EQ(sink.calls[static_cast<size_t>(first) - 2], "width 5");
  const int after = sink.IndexOf("vertex 4 0 0");
  EXPECT_EQ(sink.calls[static_cast<size_t>(after) - 1], "color 0.4 0.4 0.4");
}

class CalibrationTest : public SceneTest {
 protected:
  CalibrationTest() {
    staticFile.m_FileName = kStaticPath;
    staticFile.m_PointsUsed = 3;
    staticFile.m_PointLabels = {"ORIGIN", " RASI ", "LASI", "SACR"};
    workspace.files.push_back(&staticFile);
    model.calibrated = {{0.1f, 0, 0, 0.5f}, {0.2f, 0, 0, -1.0f}, {0.3f, 0, 0, 0.5f}};
    // Virtual target 0 hangs on target 1; 1 on virtual 0; 2 on itself (a loop).
    model.virtuals = {{"V0", 1, {0, 1, 0}}, {"V1", 3 + 1 + 0, {0, 0, 1}}, {"V2", 3 + 1 + 2, {1, 1, 1}}};
  }
  ZIdCapDataFile staticFile;
};

TEST_F(CalibrationTest, TargetsAndVirtualTargetsGetTheirNamesPositionsAndOverlays) {
  scene->selectedTargets.insert(1);
  scene->segmentBarTargets.insert(3);
  scene->DrawCalibrationTargets(sink, &model, RenderMode::Selection, false, true, 0.01f);
  // Target 2 (negative deviation) is neither drawn nor named, but its number stays reserved.
  EXPECT_TRUE(sink.Has("name 1"));
  EXPECT_FALSE(sink.Has("name 2"));
  EXPECT_TRUE(sink.Has("name 3"));
  EXPECT_TRUE(sink.Has("sphere 0.015 10 10"));  // the selected target's 1.5 r
  EXPECT_TRUE(sink.Has("sphere 0.013 10 10"));  // the highlighted target's 1.3 r
  EXPECT_TRUE(sink.Has("text [ RASI : 0.100000 , 0.000000 , 0.000000] 0.0002 facing"));
  EXPECT_TRUE(sink.Has("text [SACR] 0.0001 facing"));
  int32_t first = 0, last = 0;
  scene->GetPickRange(1, first, last);
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(1, 3));
  scene->GetPickRange(2, first, last);
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(4, 6));
  // V0 at target 1 + (0, 1, 0); V1 adds (0, 0, 1) on top; the looping V2 is not drawn.
  std::vector<std::array<float, 3>> virtualCentres;
  for (const auto& s : sink.spheres)
    if (s.radius == 0.01f && s.centre[1] != 0.0f) virtualCentres.push_back(s.centre);
  ASSERT_EQ(virtualCentres.size(), 2u);
  EXPECT_NEAR(virtualCentres[1][2], 1.0f, 1e-6);
  EXPECT_TRUE(sink.Has("name 4"));
  EXPECT_TRUE(sink.Has("name 5"));
  EXPECT_FALSE(sink.Has("name 6"));
  EXPECT_EQ(sink.Count("depthwrite on"), 1);
}

TEST_F(CalibrationTest, NoVirtualTargetsGiveAnEmptyRange) {
  model.virtuals.clear();
  scene->DrawCalibrationTargets(sink, &model, RenderMode::Selection, false, false, 0.01f);
  int32_t first = 0, last = 0;
  scene->GetPickRange(2, first, last);
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(4, 3));
  EXPECT_EQ(sink.Count("text"), 0);
}

}  // namespace
}  // namespace scene_test
