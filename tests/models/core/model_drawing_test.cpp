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
#include "models/core/muscle.h"
#include "support/pick_range_view.h"
#include "support/recording_draw_sink.h"

namespace {

using kw::data::kMissing;

using drawtest::PickView;

// Gives the drawing tests a model with the lab segment and three located landmarks, a five-frame
// file that shares the model's table, and a sink that records draw calls as text. The table is
// declared before the model because the model takes its address on construction; members are
// destroyed in reverse, so the table also outlives the model.
class ModelDrawing : public ::testing::Test {
 protected:
  ModelDrawing() : model(&table) {
    model.initializeModel();
    model.CreateLabSegment();
    for (const char* name : {" R_HIP ", "L_HIP", "SACRUM_L"}) {
      auto landmark = std::make_unique<CLandmarkItem>();
      landmark->name = name;
      // size() is read before the push, so x is 0.1, 0.2 and 0.3 in order, and the x of a drawn
      // sphere tells which landmark it belongs to.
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
  // Name 40 counts as taken, so the three landmarks get 41 to 43. The closing 0 in the recorded
  // names resets the sink, so shapes drawn later do not carry the last landmark's name.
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
  // Outside selection mode the range comes back empty, written as last = first - 1 (41 to 40), and
  // no name reaches the sink.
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
  // Numbering goes on from 40, the end of range 3. There are no joints, so range 4 is the empty 41
  // to 40; the landmarks fill 41 to 43; without muscles, range 6 is the empty 44 to 43. An empty
  // range still fixes where the next one starts, which is its last plus one.
  EXPECT_EQ(view.ranges[4], (std::array<int32_t, 2>{41, 40}));
  EXPECT_EQ(view.ranges[5], (std::array<int32_t, 2>{41, 43}));
  EXPECT_EQ(view.ranges[6], (std::array<int32_t, 2>{44, 43}));
  EXPECT_EQ(sink.Count("sphere"), 2);
}

TEST_F(ModelDrawing, AFilesLandmarksDrawAtTheFrameWithTrailsBrokenAtGaps) {
  auto row = std::make_unique<CRow>(file.m_FileName, "R_HIP", "", SignalTypes::LANDMARK, 0);
  row->componentsStored = row->componentsUsed = 3;
  // Three numbers a frame. Frame 2 is the gap, marked by a missing x alone, and x is 0.2, 0.3 and
  // 0.4 at frames 3 to 5, so the x of the sphere shows which frame was read.
  row->samples = {0, 0, 1, kMissing, 0, 0, 0.2f, 0, 1, 0.3f, 0, 1, 0.4f, 0, 1};
  // The table takes over the row once AddSignal succeeds, so the unique_ptr lets go only after
  // this check. If the check fails, the test returns here and the unique_ptr still frees the row.
  ASSERT_TRUE(table.AddSignal(row.get()));
  row.release();
  IDrawableLinkModel& drawing = model.Drawing();
  const TrailOptions trail{true, true, 0, 0};
  drawing.DrawLandmarksForFile(sink, view, file, 4, trail, true, 0.03f);
  // Frames 1, then 3 to 5: two strips; the sphere at frame 4 with the name in yellow.
  EXPECT_EQ(sink.Count("begin 1"), 2);
  // One vertex comes from frame 1 and three from frames 3 to 5. Frame 5 is among them although the
  // current frame is 4, so with these options the trail does not stop at the current frame.
  EXPECT_EQ(sink.Count("vertex"), 4);
  ASSERT_EQ(sink.spheres.size(), 1u);
  EXPECT_FLOAT_EQ(sink.spheres[0].centre[0], 0.3f);
  EXPECT_EQ(sink.Count("text [R_HIP]"), 1);

  // Frames count from 1, so 0 and 6 lie just outside the file's five on either side.
  for (const int32_t frame : {0, 6}) {
    sink.Reset();
    drawing.DrawLandmarksForFile(sink, view, file, frame, trail, false, 0.03f);
    EXPECT_EQ(sink.Count("sphere"), 0) << frame;
  }
  // A model that a workspace file made has no table of its own: the file's holds the landmarks.
  model.dataTable = nullptr;
  sink.Reset();
  drawing.DrawLandmarksForFile(sink, view, file, 4, trail, false, 0.03f);
  ASSERT_EQ(sink.spheres.size(), 1u);
  EXPECT_FLOAT_EQ(sink.spheres[0].centre[0], 0.3f);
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
  // Read back below as kinetics being false; RSK leaves the flag alone and reports true.
  custom->kinematicOnly = 1;
  model.segments.push_back(std::move(custom));
  IDrawableLinkModel& drawing = model.Drawing();
  // The lab segment from the fixture holds index 0, which puts RSK at 1 and RFT at 2.
  ASSERT_EQ(drawing.SegmentCount(), 3);
  DrawnSegment s;
  ASSERT_TRUE(drawing.GetSegment(1, s));
  EXPECT_EQ(s.name, "RSK");
  EXPECT_EQ(s.shapeKind, 1) << "an unset shape draws as a frustum";
  EXPECT_TRUE(s.kinetics);
  EXPECT_FLOAT_EQ(s.length, 0.4f);
  // The view's staticOrigin is filled from the segment's currentOrigin here, in a model that
  // reports no static calibration.
  EXPECT_FLOAT_EQ(s.staticOrigin[2], 0.3f);
  ASSERT_TRUE(drawing.GetSegment(2, s));
  EXPECT_EQ(s.shapeKind, 0) << "a custom shape is its geometry file's";
  EXPECT_FALSE(s.kinetics);
  // Valid indices are 0 to 2. One past the end and a negative index both return false.
  EXPECT_FALSE(drawing.GetSegment(3, s));
  EXPECT_FALSE(drawing.GetSegment(-1, s));
  EXPECT_EQ(drawing.FindSegment("RSK"), 1);
  float at[3];
  EXPECT_TRUE(drawing.CurrentSegmentPosition(1, at));
  EXPECT_FALSE(drawing.HasStaticCalibration());
  // The comparison is by address: DrawingOf must return the same object as Drawing(), and a null
  // model gives a null result.
  EXPECT_EQ(kw::models::DrawingOf(&model), &drawing);
  EXPECT_EQ(kw::models::DrawingOf(nullptr), nullptr);
}

// A muscle R_HIP -> KNEE -> L_HIP -> ANKLE over a file where R_HIP is a landmark, KNEE and ANKLE
// targets and L_HIP has no sample at the frame.
class MuscleDrawing : public ModelDrawing {
 protected:
  MuscleDrawing() {
    AddRow("R_HIP", SignalTypes::LANDMARK, 3, {0.1f, 0.2f, 0.9f});
    AddRow("KNEE", SignalTypes::TARGET, 5, {0.1f, 0.2f, 0.5f, 0, 0});
    AddRow("L_HIP", SignalTypes::LANDMARK, 3, {kMissing, 0, 0});
    AddRow("ANKLE", SignalTypes::TARGET, 5, {0.1f, 0.3f, 0.1f, 0, 0});
    model.muscles.push_back(std::make_unique<CMuscle>("Vastus", 1));
    model.muscles[0]->path = {"R_HIP", "KNEE", "L_HIP", "ANKLE"};
    model.muscles.push_back(std::make_unique<CMuscle>("Short", 1));
    model.muscles[1]->path = {"KNEE"};
  }
  // ASSERT_TRUE needs a function that returns void, so it cannot stand in the constructor itself.
  // A failure leaves only this helper, with the row still owned by the unique_ptr. The sample
  // covers a single frame, so frame 1 is the only one with positions although the file counts
  // five.
  void AddRow(const char* name, SignalType type, int components, std::vector<float> sample) {
    auto row = std::make_unique<CRow>(file.m_FileName, name, "", type, 0);
    row->componentsStored = row->componentsUsed = components;
    row->samples = sample;
    ASSERT_TRUE(table.AddSignal(row.get()));
    row.release();
  }
  // The diffuse colour of the last muscle drawn.
  std::array<float, 3> Diffuse() const {
    return {sink.lastMaterial.diffuse[0], sink.lastMaterial.diffuse[1], sink.lastMaterial.diffuse[2]};
  }
};

TEST_F(MuscleDrawing, APathPointWithoutPositionDropsBothSegmentsBesideIt) {
  IDrawableLinkModel& drawing = model.Drawing();
  // Muscle 0 at frame 1. The three zeros are the low end, the high end and the value for the
  // colour table; this muscle has no colours set, so the plain material is expected below.
  drawing.DrawMuscle(sink, view, file, 0, 1, 0, 0, 0, true);
  // Only R_HIP -> KNEE: the segments next to L_HIP are not drawn.
  EXPECT_EQ(sink.Count("begin 0"), 1);
  // The path has three possible segments. KNEE -> L_HIP and L_HIP -> ANKLE both need the lost
  // point, and KNEE is not joined straight to ANKLE across the gap.
  ASSERT_EQ(sink.vertices.size(), 2u);
  EXPECT_FLOAT_EQ(sink.vertices[0][2], 0.9f);
  EXPECT_FLOAT_EQ(sink.vertices[1][2], 0.5f);
  EXPECT_TRUE(sink.Has("width 2"));
  EXPECT_EQ(Diffuse(), (std::array<float, 3>{0, 0.6f, 0.6f}));
  // As cylinders: one of radius 0.005 with 6 slices and 1 stack.
  sink.Reset();
  drawing.DrawMuscle(sink, view, file, 0, 1, 0, 0, 0, false);
  // The length 0.4 is the distance from z 0.9 to z 0.5, since R_HIP and KNEE share x and y.
  EXPECT_EQ(sink.Count("cylinder 0.005 0.005 0.4 6 1"), 1);
  // One point, a frame outside the file, or a muscle the model lacks: nothing.
  for (const auto& [muscle, frame] : {std::pair{1, 1}, std::pair{0, 2}, std::pair{5, 1}}) {
    sink.Reset();
    // Muscle 1 has the single point KNEE, the rows hold nothing for frame 2, and index 5 is past
    // the model's two muscles.
    drawing.DrawMuscle(sink, view, file, muscle, frame, 0, 0, 0, true);
    EXPECT_EQ(sink.Count("begin"), 0) << muscle << " " << frame;
  }
}

TEST_F(MuscleDrawing, ColourComesFromTheTableByValue) {
  CMuscle& muscle = *model.muscles[0];
  muscle.colourMapped = true;
  // Red sits in the low byte of an entry, so entry i gives red 17i/255 with green and blue 0.
  for (uint32_t i = 0; i < 16; ++i) muscle.colourTable.push_back(i * 17u);  // red 0, 17, ..., 255
  IDrawableLinkModel& drawing = model.Drawing();
  const struct {
    float value;
    float red;
  } cases[] = {{10.0f, 1.0f}, {20.0f, 1.0f}, {-5.0f, 0.0f}, {kMissing, 0.0f}, {5.0f, 7 * 17 / 255.0f}};
  for (const auto& c : cases) {
    sink.Reset();
    // The range 0 to 10 is spread over the 15 steps between 16 entries. Value 5 lands at 7.5 and
    // is cut to entry 7, red 119/255. Values 20 and -5 are held to the last and first entries, and
    // a missing value gives red 0.
    drawing.DrawMuscle(sink, view, file, 0, 1, 0.0f, 10.0f, c.value, true);
    EXPECT_FLOAT_EQ(Diffuse()[0], c.red) << c.value;
  }
  sink.Reset();
  drawing.DrawMuscle(sink, view, file, 0, 1, 3.0f, 3.0f, 3.0f, true);
  // A range of 3 to 3 has no width to place a value in, so a fixed colour is used. Its green of
  // 0.3 could not come from this table, which has red only.
  EXPECT_EQ(Diffuse(), (std::array<float, 3>{0.4f, 0.3f, 0}));
  // An empty table keeps the plain material.
  muscle.colourTable.clear();
  sink.Reset();
  drawing.DrawMuscle(sink, view, file, 0, 1, 0.0f, 10.0f, 5.0f, true);
  EXPECT_EQ(Diffuse(), (std::array<float, 3>{0, 0.6f, 0.6f}));
  // The colour map travels through the view's record both ways.
  ColourMappingRecord record;
  ASSERT_TRUE(drawing.GetMuscleColourMapping(0, record));
  record.signalName = "EMG";
  record.colours = {255};
  drawing.SetMuscleColourMapping(0, record);
  // The muscle reference still points into the model, so this shows that the setter wrote to the
  // model's own muscle.
  EXPECT_EQ(muscle.mapSignalName, "EMG");
  EXPECT_EQ(muscle.colourTable, std::vector<uint32_t>{255});
  EXPECT_FALSE(drawing.GetMuscleColourMapping(2, record));
  // The lookup ignores case and trailing blanks.
  EXPECT_EQ(drawing.FindMuscle("vastus  "), 0);
  EXPECT_EQ(drawing.MuscleName(1), "Short");
}

TEST_F(MuscleDrawing, TheModelDrawsItsMusclesThroughItsLandmarksUnderPickRangeSix) {
  // Through the located landmarks only: KNEE is none of the model's.
  model.muscles[0]->path = {"L_HIP", "SACRUM_L", "KNEE", "L_HIP"};
  // The lower-case l_hip must still find the landmark L_HIP.
  model.muscles[1]->path = {"SACRUM_L", "l_hip"};
  view.ranges[3] = {38, 40};
  sink.selection = true;
  ModelDrawRequest request;
  request.mode = RenderMode::Selection;
  request.muscles = true;
  request.landmarks = false;
  model.Drawing().Draw(sink, view, request);
  // A muscle takes one name however many points it has. The landmarks are switched off and use up
  // no names, so the muscles start right after 40.
  EXPECT_EQ(view.ranges[6], (std::array<int32_t, 2>{41, 42}));
  EXPECT_EQ(sink.names, (std::vector<uint32_t>{41, 42, 0}));
  EXPECT_EQ(sink.Count("begin 0"), 2);  // L_HIP-SACRUM_L and SACRUM_L-L_HIP
  EXPECT_EQ(sink.Count("sphere 0.005 10 10"), 3);
  EXPECT_TRUE(sink.Has("width 2"));
  EXPECT_EQ(sink.depth(), 0);
}

TEST(MusclePath, LengthSumsTheLandmarkDistancesAtTheFrame) {
  CDataTable table;
  ZIdCapDataFile file;
  file.m_FileName = "/trials/walk.c3d";
  file.m_FrameCount = 2;
  file.m_pDataTable = &table;
  table.AddFileEntry(file.m_FileName);
  const auto add = [&](const char* name, std::vector<float> samples) {
    auto row = std::make_unique<CRow>(file.m_FileName, name, "", SignalTypes::LANDMARK, 0);
    row->componentsStored = row->componentsUsed = 3;
    row->samples = std::move(samples);
    ASSERT_TRUE(table.AddSignal(row.get()));
    row.release();
  };
  add("A", {0, 0, 0, 0, 0, 0});
  add("B", {3, 4, 0, kMissing, 0, 0});
  add("C", {3, 4, 2, 1, 1, 1});
  CMuscle muscle("M", 1);
  muscle.path = {"A", "B", "C"};
  // A to B is 5 (a 3-4-5 triangle) and B to C is 2, which makes 7.
  EXPECT_FLOAT_EQ(kw::models::MusclePathLength(muscle, file, 1), 7.0f);
  // One missing point voids the whole length; the path is not shortened to A -> C, although both
  // have samples at frame 2.
  EXPECT_EQ(kw::models::MusclePathLength(muscle, file, 2), kMissing) << "B has no sample";
  EXPECT_EQ(kw::models::MusclePathLength(muscle, file, 3), kMissing);
  muscle.path = {"A", "NONE"};
  EXPECT_EQ(kw::models::MusclePathLength(muscle, file, 1), kMissing);
  muscle.path = {"A"};
  // A single point has no length, and the answer is missing rather than 0.
  EXPECT_EQ(kw::models::MusclePathLength(muscle, file, 1), kMissing);
}

}  // namespace
