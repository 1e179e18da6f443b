// Segment geometry: the colour that applies, picking names, trails broken at gaps, missing poses.
#include <cstdint>

#include "view3d/scene/scene_fixture.h"

namespace scene_test {
namespace {

class SegmentDrawingTest : public SceneTest {
 protected:
  SegmentDrawingTest() {
    workspace.model = &model;
    PoseTheShank();
  }
  void Draw(RenderMode mode = RenderMode::Normal, bool main = true, uint32_t colour = 0xFFFFFF) {
    sink.Reset();
    sink.selection = mode == RenderMode::Selection;
    scene->DrawSegmentGeometry(sink, &model, mode, false, false, 10, 10, main, colour);
  }
  // The material the mesh was drawn with.
  const DrawMaterial& MeshMaterial() const { return sink.meshMaterials.back(); }
};

TEST_F(SegmentDrawingTest, ColourFollowsSelectionThenSynchronisedFileThenColourMapThenOwnMaterials) {
  Draw();
  EXPECT_FLOAT_EQ(MeshMaterial().diffuse[0], 0.9f);  // its own material, compiled into a list
  EXPECT_TRUE(sink.Has("beginlist 1"));
  Draw();
  EXPECT_TRUE(sink.Has("calllist 1"));

  // A colour map over a signal that runs 0 .. 10: frame 1 holds 5, the middle of the table.
  model.geometry->colorBySignal = true;
  model.geometry->valueColors = {kw::view3d::PackColour(255, 0, 0), kw::view3d::PackColour(0, 255, 0),
                                 kw::view3d::PackColour(0, 0, 255)};
  model.geometry->colorSignalName = "KNEE";
  model.geometry->colorSignalType = SignalTypes::ANALOG;
  AddRow("KNEE", SignalTypes::ANALOG, "", 1, {5, 0, 10});
  Draw();
  EXPECT_FLOAT_EQ(MeshMaterial().diffuse[1], 1.0f);
  EXPECT_FLOAT_EQ(MeshMaterial().diffuse[0], 0.0f);
  // A missing signal: minimum 0, maximum 1, value 0.5.
  model.geometry->colorSignalName = "NONE";
  Draw();
  EXPECT_FLOAT_EQ(MeshMaterial().diffuse[1], 1.0f);

  scene->selectedSegments.insert(1);
  Draw();
  EXPECT_NEAR(MeshMaterial().diffuse[0], 102 / 255.0, 1e-6);
  EXPECT_NEAR(MeshMaterial().diffuse[1], 77 / 255.0, 1e-6);
}

TEST_F(SegmentDrawingTest, PickingNamesFollowTheTargetsRangeWhenSegmentsAreShown) {
  scene->SetPickRange(2, 3, 5);
  Draw(RenderMode::Selection);
  int32_t first = 0, last = 0;
  scene->GetPickRange(3, first, last);
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(6, 7));
  EXPECT_TRUE(sink.Has("name 6"));
  EXPECT_EQ(sink.calls.back(), "name 0");
  options->Set(VIEW_OPTION_SEGMENTS, false);
  Draw(RenderMode::Selection);
  scene->GetPickRange(3, first, last);
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(6, 5));
  EXPECT_EQ(sink.Count("name 6"), 0);
  // Without a model only the empty range is set.
  scene->DrawSegmentGeometry(sink, nullptr, RenderMode::Selection, false, false, 0, 0, true, 0);
  scene->GetPickRange(3, first, last);
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(6, 5));
}

TEST_F(SegmentDrawingTest, AMissingPoseDrawsNoGeometryButTheTrailSkipsOnlyTheGap) {
  PoseTheShank(2);
  for (int32_t f = 1; f <= 3; ++f) {
    CRow* slot = nullptr;
    const float p[3] = {0.1f * static_cast<float>(f), 0.5f, f == 2 ? kMissing : 0.4f};
    const float q[3] = {f == 2 ? kMissing : p[0], p[1], p[2]};
    file.SetSegmentSignalVector("PROXENDPOS", "Shank", f, &slot, q);
  }
  scene->currentFrame = 2;
  sink.Reset();
  scene->DrawSegmentGeometry(sink, &model, RenderMode::Normal, true, true, 10, 10, true, 0xFFFFFF);
  EXPECT_EQ(sink.Count("mesh"), 0);
  EXPECT_EQ(sink.Count("begin 1"), 2);  // two line strips around the gap
  // A trail as long as an int holds, either way, stops at the trial's ends.
  sink.Reset();
  scene->DrawSegmentGeometry(sink, &model, RenderMode::Normal, true, false, INT32_MAX, INT32_MAX, true, 0xFFFFFF);
  EXPECT_EQ(sink.Count("begin 1"), 2);
  options->Set(VIEW_OPTION_SCS_AXES, true);
  scene->currentFrame = 1;
  Draw();
  EXPECT_EQ(sink.Count("mesh"), 1);
  EXPECT_TRUE(sink.Has("vertex 0.15 0 0"));  // the axis triad
}

TEST_F(SegmentDrawingTest, ShapesAndLinesCheckTheirOptions) {
  sink.Reset();
  scene->DrawSegmentShapes(sink, &model);
  scene->DrawSegmentLines(sink, &model);
  EXPECT_TRUE(sink.calls.empty());
  options->Set(VIEW_OPTION_SEGMENT_GEOMETRY, true);
  options->Set(VIEW_OPTION_SEGMENT_LINES, true);
  scene->DrawSegmentShapes(sink, &model);
  EXPECT_EQ(sink.Count("cylinder 0.05 0.04 0.4 30 1"), 2);  // front faces, then back faces culled
  scene->DrawSegmentLines(sink, &model);
  EXPECT_TRUE(sink.Has("vertex 0 0 -0.4"));
  EXPECT_EQ(sink.Count("depthwrite on"), 2);
}

}  // namespace
}  // namespace scene_test
