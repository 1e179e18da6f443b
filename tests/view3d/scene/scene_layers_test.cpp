// The layers a frame draws, per scene mode, and the guards that keep a frame empty.
#include <new>

#include "force/laboratory_axes.h"
#include "force/laboratory_orientation.h"
#include "view3d/scene/scene_fixture.h"

namespace scene_test {
namespace {

using kw::view3d::kSceneAnimation;

TEST_F(SceneTest, TheAnimationDrawsFloorSegmentsPlatformsVectorsAndTargetsInOrder) {
  workspace.model = &model;
  PoseTheShank();
  Render();
  const int floor = sink.IndexOf("color 0 0.4 0.3");
  const int segment = sink.IndexOf("mesh 1");
  const int platform = sink.IndexOf("color 0.2 0 0.3");  // a dark background fills the plate
  const int vector = sink.IndexOf("cylinder 0 0.01");
  const int marker = sink.IndexOf("sphere 0.02 10 10");
  ASSERT_GE(floor, 0);
  ASSERT_GT(segment, floor);
  ASSERT_GT(platform, segment);
  ASSERT_GT(vector, platform);
  ASSERT_GT(marker, vector);
  EXPECT_EQ(sink.Count("sphere 0.02 10 10"), 2);
  EXPECT_EQ(sink.depth(), 0);
  EXPECT_EQ(model.drawn, (std::vector<int32_t>{1}));
  // The 700 N force at 0.0025 m per newton.
  const int shaft = sink.IndexOf("cylinder 0.01 0.01");
  ASSERT_GE(shaft, 0);
  EXPECT_EQ(sink.calls[static_cast<size_t>(shaft)], "cylinder 0.01 0.01 1.225 8 8");
}

TEST_F(SceneTest, OtherModesAndGuardsDrawTheirOwnPictures) {
  workspace.model = &model;
  // Labelled axes of 0.3 only.
  scene->SetSceneMode(kw::view3d::kSceneAxes);
  Render();
  EXPECT_EQ(sink.Count("sphere 0.02"), 0);
  EXPECT_TRUE(sink.Has("vertex 0.3 0 0"));
  // Nothing drawn while the document rebuilds, and without the drawing-allowed flag: the
  // empty-workspace picture (axes 0.8 and three spheres).
  scene->SetSceneMode(kSceneAnimation);
  for (int round = 0; round < 2; ++round) {
    workspace.rebuilding = round == 0;
    workspace.ready = round != 0 ? false : true;
    Render();
    EXPECT_EQ(sink.Count("sphere 0.1 25 25"), 3) << round;
    EXPECT_TRUE(sink.Has("vertex 0.8 0 0")) << round;
    EXPECT_EQ(sink.Count("sphere 0.02"), 0) << round;
    EXPECT_EQ(sink.Count("mesh"), 0) << round;
  }
  // Without an active file, the same picture in the animation mode.
  workspace.rebuilding = false;
  workspace.ready = true;
  workspace.active = nullptr;
  Render();
  EXPECT_EQ(sink.Count("sphere 0.1 25 25"), 3);
  // The first frame after a model appears in the building views only clears.
  workspace.active = &file;
  workspace.ready = false;
  scene->SetSceneMode(kw::view3d::kSceneBuilding);
  Render();
  EXPECT_TRUE(workspace.ready);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"clear 0 0 0"}));
  Render();
  EXPECT_GT(sink.calls.size(), 1u);
}

TEST_F(SceneTest, SynchronisedFilesDrawTheirSegmentsInTheirColour) {
  workspace.model = &model;
  PoseTheShank();
  file.SetModelName("model");
  scene->synchronizedFiles.push_back({kPath, {1, 0, 0}, 1, kw::view3d::PackColour(0, 0, 255)});
  Render();
  // The workspace's own scene first (own material), then the file again in blue, one metre on.
  ASSERT_EQ(sink.Count("mesh 1"), 2);
  EXPECT_FLOAT_EQ(sink.meshMaterials.back().diffuse[2], 1.0f);
  EXPECT_FLOAT_EQ(sink.meshMaterials.back().diffuse[0], 0.0f);
  EXPECT_TRUE(sink.Has("translate 1 0 0"));
  EXPECT_EQ(workspace.active, &file);
}

TEST_F(SceneTest, TheLaboratoryFloorFollowsItsOptionAndTheTesterModeDrawsVectorsOfFrameZero) {
  options->Set(VIEW_OPTION_LAB, false);
  Render();
  EXPECT_EQ(sink.IndexOf("color 0 0.4 0.3"), -1);
  workspace.mode = 8;
  Render();
  EXPECT_EQ(sink.Count("cylinder 0 0.01"), 0);  // frame 0: plates without vectors
  EXPECT_GE(sink.IndexOf("color 0.2 0 0.3"), 0);
}

TEST_F(SceneTest, SelectionPassesLoadNamesButDrawNoBannerOrFloor) {
  workspace.model = &model;
  PoseTheShank();
  std::vector<uint8_t> banner(16 * 4 * 4, 255);
  scene->SetBannerImage(16, 4, banner);
  Render();
  EXPECT_TRUE(sink.Has("texture 16 4"));
  Render(RenderMode::Selection);
  EXPECT_EQ(sink.Count("bind 7"), 0);
  EXPECT_EQ(sink.IndexOf("color 0 0.4 0.3"), -1);
  EXPECT_EQ(sink.Count("calllist"), 0);  // the geometry is drawn immediately
  EXPECT_EQ(sink.Count("mesh 1"), 1);
  // Markers are names 1 and 2; the segment range follows them.
  int32_t first = 0, last = 0;
  scene->GetPickRange(1, first, last);
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(1, 2));
  EXPECT_TRUE(sink.Has("name 1"));
  EXPECT_TRUE(sink.Has("name 2"));
}

}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

// The laboratory command and the orientation dialog change the view state's orientation; the next
// frame turns the scene with it, while the model's own axes still apply where a model is drawn.
TEST_F(SceneTest, ANewLaboratoryOrientationOfTheViewStateTurnsTheScene) {
  workspace.model = nullptr;
  Render();
  const auto before = kw::view3d::Transform(scene->camera.Orientation(), 1, 0, 0, 1);
  EXPECT_FLOAT_EQ(before[0], 1.0f) << "the default laboratory: anterior-posterior +Y, up +Z";
  std::string error;
  const auto orientation = kw::force::OrientationFromAxes({1, 0, 0}, {0, 0, 1}, false, error);
  ASSERT_TRUE(orientation) << error;
  state.laboratoryOrientation = orientation->matrix;
  Render();
  const auto forward = kw::view3d::Transform(scene->camera.Orientation(), 1, 0, 0, 1);
  EXPECT_FLOAT_EQ(forward[1], 1.0f) << "anterior (+X) now runs along scene y";
  const auto up = kw::view3d::Transform(scene->camera.Orientation(), 0, 0, 1, 1);
  EXPECT_FLOAT_EQ(up[2], 1.0f);
  // An unchanged state leaves a model's axes in place.
  const float modelAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  scene->camera.SetOrientation(modelAxes);
  Render();
  EXPECT_FLOAT_EQ(kw::view3d::Transform(scene->camera.Orientation(), 1, 0, 0, 1)[0], 1.0f);
}

// A scene made while the laboratory is turned (the command, the dialog or a model's axes) starts in
// those axes, and its view state holds them: the default orientation given afterwards turns it back.
TEST_F(SceneTest, ASceneStartsInTheLaboratoryAxesAndTheDefaultTurnsItBack) {
  struct Restore {
    ~Restore() { kw::force::ReloadLaboratoryAxes(); }
  } restore;
  CLaboratoryAxes& axes = kw::force::LaboratoryAxes();
  axes.SetAnteriorPosterior({1, 0, 0}, false);
  axes.SetMediolateral({0, -1, 0});
  workspace.model = nullptr;
  scene = std::make_unique<kw::view3d::Scene>(state, workspace);
  Render();
  EXPECT_FLOAT_EQ(kw::view3d::Transform(scene->camera.Orientation(), 1, 0, 0, 1)[1], 1.0f)
      << "anterior (+X) runs along scene y";
  std::string error;
  EXPECT_EQ(state.laboratoryOrientation, kw::force::OrientationFromAxes({1, 0, 0}, {0, 0, 1}, false, error)->matrix);
  state.laboratoryOrientation = kw::force::OrientationFromAxes({0, 1, 0}, {0, 0, 1}, false, error)->matrix;
  Render();
  EXPECT_FLOAT_EQ(kw::view3d::Transform(scene->camera.Orientation(), 1, 0, 0, 1)[0], 1.0f) << "back to the default";
}

}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

// A sink with no memory left for a mesh's buffers.
class StarvedSink : public RecordingDrawSink {
 public:
  void DrawMesh(const DrawMeshPart&) override { throw std::bad_alloc(); }
};

// A frame whose drawing stops midway (the window's guard says it) leaves the scene drawing the
// next frame: the view is not left empty for the rest of the session.
TEST_F(SceneTest, AFrameThatStopsMidwayLeavesTheNextFrameDrawn) {
  workspace.model = &model;
  PoseTheShank();
  Render();
  ASSERT_GE(sink.IndexOf("mesh 1"), 0);
  StarvedSink starved;
  EXPECT_THROW(scene->Render(starved, RenderMode::Normal, 400, 300), std::bad_alloc);
  Render();
  EXPECT_EQ(sink.IndexOf("clear"), 0);
  EXPECT_TRUE(sink.IndexOf("mesh 1") >= 0 || sink.IndexOf("calllist 1") >= 0);  // the segment, its mesh or list
  EXPECT_EQ(sink.Count("sphere 0.02 10 10"), 2);
}

}  // namespace
}  // namespace scene_test
