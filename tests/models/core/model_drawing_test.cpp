// What the 3D view draws of a link model: landmark pick names, a motion file's landmarks with
// their trails, and the segments as the view reads them.
#include "models/core/model_drawing.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "models/core/classic_segment.h"
#include "models/core/link_model_base.h"
#include "support/recording_draw_sink.h"

namespace {

using kw::data::kMissing;

class PickView : public IView3dState {
 public:
  bool IsTargetHighlighted(int32_t) const override { return false; }
  void SetPointNameRange(uint32_t, uint32_t, uint32_t) override {}
  float BackgroundRed() const override { return 0; }
  void SetPickRange(int32_t range, int32_t first, int32_t last) override { ranges[range] = {first, last}; }
  void GetPickRange(int32_t range, int32_t& first, int32_t& last) const override {
    first = ranges[range][0];
    last = ranges[range][1];
  }
  std::array<std::array<int32_t, 2>, 7> ranges{{{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}}};
};

class ModelDrawing : public ::testing::Test {
 protected:
  ModelDrawing() : model(&table) {
    model.initializeModel();
    model.CreateLabSegment();
    for (const char* name : {" R_HIP ", "L_HIP", "SACRUM_L"}) {
      auto landmark = std::make_unique<CLandmarkItem>();
      landmark->name = name;
      landmark->location = {0.1f * static_cast<float>(model.landmarks.size() + 1), 0.2f, 0.9f};
      model.landmarks.push_back(std::move(landmark));
    }
    file.m_FileName = "/trials/walk.c3d";
    file.m_FrameCount = 5;
    file.m_pDataTable = &table;
    table.AddFileEntry(file.m_FileName);
  }
  CDataTable table;
  LinkModelBase model;
  ZIdCapDataFile file;
  PickView view;
  RecordingDrawSink sink;
};

TEST_F(ModelDrawing, LandmarksTakeTheNamesAfterTheLastOneOnlyInSelectionMode) {
  int32_t first = 0, last = 0;
  sink.selection = true;
  kw::models::DrawModelLandmarks(sink, view, model, RenderMode::Selection, 40, first, last, false, 0.02f);
  EXPECT_EQ(first, 41);
  EXPECT_EQ(last, 43);
  EXPECT_EQ(sink.names, (std::vector<uint32_t>{41, 42, 43, 0}));
  EXPECT_EQ(sink.Count("sphere 0.01 10 10"), 3);
  ASSERT_EQ(sink.spheres.size(), 3u);
  EXPECT_FLOAT_EQ(sink.spheres[1].centre[0], 0.2f);
  EXPECT_EQ(sink.depth(), 0);

  sink.Reset();
  sink.selection = false;
  kw::models::DrawModelLandmarks(sink, view, model, RenderMode::Normal, 40, first, last, true, 2.0f);
  EXPECT_EQ(first, 41);
  EXPECT_EQ(last, 40);
  EXPECT_TRUE(sink.names.empty());
  EXPECT_TRUE(sink.Has("text [R_HIP] 0.02 facing")) << "names trimmed, at 0.01 x the name size";

  // Draw puts the joints, landmarks and muscles after the segments' range.
  view.ranges[3] = {38, 40};
  model.landmarks[2]->location[0] = kMissing;  // no location: not drawn, but its name is counted
  sink.Reset();
  sink.selection = true;
  ModelDrawRequest request;
  request.mode = RenderMode::Selection;
  model.Drawing().Draw(sink, view, request);
  EXPECT_EQ(view.ranges[4], (std::array<int32_t, 2>{41, 40}));
  EXPECT_EQ(view.ranges[5], (std::array<int32_t, 2>{41, 43}));
  EXPECT_EQ(view.ranges[6], (std::array<int32_t, 2>{44, 43}));
  EXPECT_EQ(sink.Count("sphere"), 2);
}

TEST_F(ModelDrawing, AFilesLandmarksDrawAtTheFrameWithTrailsBrokenAtGaps) {
  auto row = std::make_unique<CRow>(file.m_FileName, "R_HIP", "", SignalTypes::LANDMARK, 0);
  row->componentsStored = row->componentsUsed = 3;
  row->samples = {0, 0, 1, kMissing, 0, 0, 0.2f, 0, 1, 0.3f, 0, 1, 0.4f, 0, 1};
  ASSERT_TRUE(table.AddSignal(row.get()));
  row.release();
  IDrawableLinkModel& drawing = model.Drawing();
  const TrailOptions trail{true, true, 0, 0};
  drawing.DrawLandmarksForFile(sink, view, file, 4, trail, true, 0.03f);
  // Frames 1, then 3 to 5: two strips; the sphere at frame 4 with the name in yellow.
  EXPECT_EQ(sink.Count("begin 1"), 2);
  EXPECT_EQ(sink.Count("vertex"), 4);
  ASSERT_EQ(sink.spheres.size(), 1u);
  EXPECT_FLOAT_EQ(sink.spheres[0].centre[0], 0.3f);
  EXPECT_EQ(sink.Count("text [R_HIP]"), 1);

  for (const int32_t frame : {0, 6}) {
    sink.Reset();
    drawing.DrawLandmarksForFile(sink, view, file, frame, trail, false, 0.03f);
    EXPECT_EQ(sink.Count("sphere"), 0) << frame;
  }
  // The model's calibration file shows the model's own landmarks instead.
  model.calibrationFilePath = file.m_FileName;
  sink.Reset();
  drawing.DrawLandmarksForFile(sink, view, file, 4, trail, false, 0.03f);
  EXPECT_EQ(sink.Count("sphere"), 0);
}

TEST_F(ModelDrawing, SegmentsAreReadWithTheirShapeAxisAndPose) {
  auto shank = std::make_unique<CSegment>("RSK", 70.0f);
  shank->inertiaShape = kShapeUnset;
  shank->segmentLength = 0.4f;
  shank->proximalRadius = 0.05f;
  shank->currentOrigin = {0.1f, 0.2f, 0.3f};
  model.segments.push_back(std::move(shank));
  auto custom = std::make_unique<CSegment>("RFT", 70.0f);
  custom->inertiaShape = kShapeCustom;
  custom->kinematicOnly = 1;
  model.segments.push_back(std::move(custom));
  IDrawableLinkModel& drawing = model.Drawing();
  ASSERT_EQ(drawing.SegmentCount(), 3);
  DrawnSegment s;
  ASSERT_TRUE(drawing.GetSegment(1, s));
  EXPECT_EQ(s.name, "RSK");
  EXPECT_EQ(s.shapeKind, 1) << "an unset shape draws as a frustum";
  EXPECT_TRUE(s.kinetics);
  EXPECT_FLOAT_EQ(s.length, 0.4f);
  EXPECT_FLOAT_EQ(s.staticOrigin[2], 0.3f);
  ASSERT_TRUE(drawing.GetSegment(2, s));
  EXPECT_EQ(s.shapeKind, 0) << "a custom shape is its geometry file's";
  EXPECT_FALSE(s.kinetics);
  EXPECT_FALSE(drawing.GetSegment(3, s));
  EXPECT_FALSE(drawing.GetSegment(-1, s));
  EXPECT_EQ(drawing.FindSegment("RSK"), 1);
  float at[3];
  EXPECT_TRUE(drawing.CurrentSegmentPosition(1, at));
  EXPECT_FALSE(drawing.HasStaticCalibration());
  EXPECT_EQ(kw::models::DrawingOf(&model), &drawing);
  EXPECT_EQ(kw::models::DrawingOf(nullptr), nullptr);
}

}  // namespace
