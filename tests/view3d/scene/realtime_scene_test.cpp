// The live scene of real-time mode: without a live source the prompt to select a plug-in; with
// one, the live targets (the model's landmarks apart), the live platforms' forces, the model's
// live segments, the overlays the real-time forms drew and the stream's time; and how often a
// frame is drawn.
#include "view3d/scene/scene_fixture.h"

namespace scene_test {
namespace {

class LandmarkModel : public FakeModel {
 public:
  bool IsLandmarkName(const std::string& name) const override { return name == "RASI"; }
  bool LiveSegmentPose(int32_t index, float rotation[9], float position[3]) const override {
    if (index != 1) return false;
    for (int k = 0; k < 9; ++k) rotation[k] = k % 4 == 0 ? 1.0f : 0.0f;
    position[0] = 1.0f, position[1] = 2.0f, position[2] = 3.0f;
    return true;
  }
};

bool HasSphereAt(const RecordingDrawSink& sink, std::array<float, 3> at) {
  for (const auto& s : sink.spheres)
    if (std::abs(s.centre[0] - at[0]) < 1e-6f && std::abs(s.centre[1] - at[1]) < 1e-6f &&
        std::abs(s.centre[2] - at[2]) < 1e-6f)
      return true;
  return false;
}

TEST_F(SceneTest, WithoutALiveSourceTheSceneAsksForAStreamingPlugin) {
  scene->DrawRealTimeScene(sink, RenderMode::Normal, nullptr);  // no engine at all
  EXPECT_EQ(sink.Count("text [Select Streaming Plugin]"), 1);
  LiveSource engine;
  engine.hasSource = false;  // after Disconnect
  engine.targets.records = {LiveTarget("RHEE", 0.1f, 0.2f, 0.3f)};
  sink.Reset();
  scene->DrawRealTimeScene(sink, RenderMode::Normal, nullptr);
  EXPECT_EQ(sink.Count("text [Select Streaming Plugin]"), 1);
  EXPECT_TRUE(sink.spheres.empty());
  EXPECT_EQ(engine.overlaysDrawn, 0);
  sink.Reset();
  scene->DrawRealTimeScene(sink, RenderMode::Selection, nullptr);
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(SceneTest, TheLiveFrameDrawsItsTargetsForcesSegmentsAndOverlays) {
  LiveSource engine;
  engine.targets.records = {LiveTarget("RHEE", 0.1f, 0.2f, 0.3f), LiveTarget("LHEE", 0.5f, 0.2f, 0.3f, 0),
                            LiveTarget("RTOE", kMissing, kMissing, kMissing), LiveTarget("RASI", 0.7f, 0.1f, 0.9f)};
  engine.live.platforms = file.m_ForceItems;
  engine.live.force = {{0, 0, 700}};
  engine.live.cop = {{0.3f, 0.2f, 0}};
  LandmarkModel landmarks;
  options->Set(VIEW_OPTION_TARGETS, true);
  options->Set(VIEW_OPTION_GRF, true);
  options->Set(VIEW_OPTION_SEGMENT_LINES, true);
  options->Set(VIEW_OPTION_LANDMARKS, false);
  scene->DrawRealTimeScene(sink, RenderMode::Normal, &landmarks);
  EXPECT_TRUE(HasSphereAt(sink, {0.1f, 0.2f, 0.3f}));
  EXPECT_FALSE(HasSphereAt(sink, {0.5f, 0.2f, 0.3f}));  // invalid
  EXPECT_FALSE(HasSphereAt(sink, {0.7f, 0.1f, 0.9f}));  // a landmark, and landmarks are off
  EXPECT_EQ(sink.Count("text [Select Streaming Plugin]"), 0);
  EXPECT_GE(sink.Count("cylinder"), 1);  // the ground reaction force
  EXPECT_EQ(engine.overlaysDrawn, 1);
  EXPECT_EQ(sink.Count("text [overlay]"), 1);
  EXPECT_EQ(sink.Count("text [0.50s - 100.00 FPS]"), 1);
  // The live segment's axes start at its live origin.
  bool atOrigin = false;
  for (const auto& v : sink.vertices) atOrigin = atOrigin || (v[0] == 1.0f && v[1] == 2.0f && v[2] == 3.0f);
  EXPECT_TRUE(atOrigin);

  // The next picture starts from the camera again (the stream time left its translation).
  const auto nextPicture = [this] {
    sink.Reset();
    sink.stack = {RecordingDrawSink::Identity()};
  };
  options->Set(VIEW_OPTION_LANDMARKS, true);
  nextPicture();
  scene->DrawRealTimeScene(sink, RenderMode::Normal, &landmarks);
  EXPECT_TRUE(HasSphereAt(sink, {0.7f, 0.1f, 0.9f}));
  // A force without a centre of pressure draws no vector.
  engine.live.cop = {{kMissing, kMissing, kMissing}};
  options->Set(VIEW_OPTION_FORCE_PLATFORMS, false);
  nextPicture();
  scene->DrawRealTimeScene(sink, RenderMode::Normal, nullptr);
  EXPECT_EQ(sink.Count("cylinder"), 0);
  // A force handed in for the frame is drawn at its own centre of pressure; one without is not.
  engine.live.arrows = {{{0, 0, 90}, {0.4f, 0.2f, 0}, "BLUE"}};
  nextPicture();
  scene->DrawRealTimeScene(sink, RenderMode::Normal, nullptr);
  const int oneArrow = sink.Count("cylinder");
  EXPECT_GE(oneArrow, 1);
  engine.live.arrows.push_back({{0, 0, 90}, {kMissing, kMissing, kMissing}, "BLUE"});
  nextPicture();
  scene->DrawRealTimeScene(sink, RenderMode::Normal, nullptr);
  EXPECT_EQ(sink.Count("cylinder"), oneArrow);
}

// Frames are drawn at most every 0.04 s of stream time; a stream that starts again is drawn at once.
TEST_F(SceneTest, LiveFramesAreDrawnAtMostTwentyFiveTimesASecond) {
  const struct {
    double time;
    bool drawn;
  } steps[] = {{0.0, true}, {0.02, false}, {0.04, false}, {0.05, true}, {0.08, false}, {0.1, true}, {0.01, true}};
  for (const auto& step : steps) EXPECT_EQ(scene->TakeRealTimeFrame(step.time), step.drawn) << step.time;
}

}  // namespace
}  // namespace scene_test
