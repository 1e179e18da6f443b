// A small workspace for the scene tests: a motion file with two markers and a force platform in
// a signal table, a one-segment link model (the laboratory segment and a box-shaped "Shank"),
// scratch settings, and a scene over them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "geometry/graphics_model.h"
#include "platform/scripted_user_interface.h"
#include "support/live_signals.h"
#include "support/recording_draw_sink.h"
#include "view3d/scene/colour_maps.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "workspace/model_drawing.h"

namespace scene_test {

// Marks a value as missing. The fixture stores it as a signal sample and as a segment residual.
constexpr float kMissing = -999999.0f;
inline const char* const kPath = "/trials/walk.c3d";
inline const char* const kStaticPath = "/trials/static.c3d";

// The geometry is one triangle, and the public fields are both the model's input and its record. A
// test fills calibrated, landmarks, virtuals or muscles, lets the scene draw, then reads drawn and
// drawnMuscles. Nothing here clears those records, so they add up over several frames.
class FakeModel : public IDrawableLinkModel {
 public:
  // The shank borrows a raw pointer to the mesh that the geometry member owns, so a test that
  // replaces geometry must also reset shank.geometry. ValidateMesh runs once the counts, arrays
  // and materials are filled in.
  FakeModel() {
    geometry = std::make_unique<GraphicsModel>();
    geometry->partCount = 1;
    geometry->vertexCount = geometry->normalCount = 3;
    geometry->vertices = {0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0};
    geometry->normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    geometry->faces = {{GeometryFace{3, {0, 1, 2, 0}}}};
    geometry->faceNormals = {{FaceNormals{0, 1, 2}}};
    geometry->ambient = {0.1f, 0.1f, 0.1f, 1};
    geometry->diffuse = {0.9f, 0.8f, 0.7f, 1};
    geometry->specular = {0, 0, 0, 1};
    geometry->emission = {0, 0, 0, 1};
    geometry->shininess = {10};
    geometry->ValidateMesh();
    shank.name = "Shank";
    shank.geometry = geometry.get();
    shank.length = 0.4f;
    shank.shapeKind = 1;
    shank.proximalRadius = 0.05f;
    shank.distalRadius = 0.04f;
  }
  int32_t SegmentCount() const override { return 2; }
  // Index 0 is a default segment with only its name set. Index 1 is a copy of shank, so a test's
  // change to shank shows at the next call. Other indices return false and leave the output
  // untouched.
  bool GetSegment(int32_t index, DrawnSegment& segment) const override {
    if (index == 0) {
      segment = DrawnSegment{};
      segment.name = "LAB";
      return true;
    }
    if (index != 1) return false;
    segment = shank;
    return true;
  }
  // The comparison is with the literal, so renaming shank does not change the lookup. The
  // laboratory segment gives -1 here although GetSegment serves it at index 0.
  int32_t FindSegment(const std::string& name) const override { return name == "Shank" ? 1 : -1; }
  void MarkSegmentDrawn(int32_t index) override { drawn.push_back(index); }
  bool HasStaticCalibration() const override { return !calibrated.empty(); }
  std::string CalibrationFilePath() const override { return kStaticPath; }
  int32_t CalibratedTargetCount() const override { return static_cast<int32_t>(calibrated.size()); }
  // Target numbers start at 1: number 1 reads calibrated[0]. Zero or a number past the count
  // returns false and leaves xyzd as it was.
  bool CalibratedTarget(int32_t number, float xyzd[4]) const override {
    if (number < 1 || number > CalibratedTargetCount()) return false;
    for (int i = 0; i < 4; ++i) xyzd[i] = calibrated[static_cast<size_t>(number - 1)][static_cast<size_t>(i)];
    return true;
  }
  std::vector<DrawnVirtualTarget> VirtualTargets() const override { return virtuals; }
  // Landmark indices start at 0, unlike calibrated target numbers. An index out of range gives an
  // empty name.
  std::string LandmarkName(int32_t index) const override {
    return index >= 0 && static_cast<size_t>(index) < landmarks.size() ? landmarks[static_cast<size_t>(index)].name : "";
  }
  bool LandmarkLocation(int32_t index, float xyz[3]) const override {
    if (index < 0 || static_cast<size_t>(index) >= landmarks.size()) return false;
    std::copy_n(landmarks[static_cast<size_t>(index)].location.begin(), 3, xyz);
    return true;
  }
  // Gives the standing location, not the landmark's own one. A match without a static location is
  // passed over, so a later landmark of the same name can still answer.
  bool StaticLandmarkLocation(const std::string& name, float xyz[3]) const override {
    for (const Landmark& l : landmarks)
      if (l.name == name && l.hasStatic) return std::copy_n(l.standing.begin(), 3, xyz), true;
    return false;
  }
  int32_t MuscleCount() const override { return muscles; }
  std::string MuscleName(int32_t muscle) const override { return "Muscle" + std::to_string(muscle); }
  // Names are generated rather than stored. With muscles at 2, "Muscle1" gives 1 and "Muscle2"
  // gives -1.
  int32_t FindMuscle(const std::string& name) const override {
    for (int32_t m = 0; m < muscles; ++m)
      if (MuscleName(m) == name) return m;
    return -1;
  }
  // A valid muscle without a stored mapping still returns true, with a default record. False means
  // only that the index is out of range.
  bool GetMuscleColourMapping(int32_t muscle, ColourMappingRecord& mapping) const override {
    if (muscle < 0 || muscle >= muscles) return false;
    const auto found = muscleMaps.find(muscle);
    mapping = found != muscleMaps.end() ? found->second : ColourMappingRecord{};
    return true;
  }
  void SetMuscleColourMapping(int32_t muscle, const ColourMappingRecord& mapping) override { muscleMaps[muscle] = mapping; }
  void DrawMuscle(IDrawSink&, IView3dState&, ZIdCapDataFile&, int32_t muscle, int32_t, float minimum, float maximum,
                  float value, bool lines) override {
    // Packs the muscle and its drawing style into one number: muscle 3 gives 31 as lines and 30
    // otherwise. The entry at the same position in muscleValues belongs to the same call.
    drawnMuscles.push_back(muscle * 10 + (lines ? 1 : 0));
    muscleValues.push_back({minimum, maximum, value});
  }

  std::unique_ptr<GraphicsModel> geometry;
  DrawnSegment shank;
  std::vector<int32_t> drawn;
  std::vector<std::array<float, 4>> calibrated;
  std::vector<DrawnVirtualTarget> virtuals;
  struct Landmark {
    std::string name;
    std::array<float, 3> location, standing;  // its own and its standing-trial location
    bool hasStatic = true;
  };
  std::vector<Landmark> landmarks;
  int32_t muscles = 0;
  std::map<int32_t, ColourMappingRecord> muscleMaps;
  std::vector<int32_t> drawnMuscles;
  std::vector<std::array<float, 3>> muscleValues;  // minimum, maximum, value handed to each drawing
};

// The pointers are borrowed. The fixture sets active and files, while model stays null until a
// test assigns it.
class FakeWorkspace : public kw::view3d::ISceneWorkspace {
 public:
  ZIdCapDataFile* ActiveFile() override { return active; }
  void SetActiveFile(ZIdCapDataFile* file) override { active = file; }
  ZIdCapDataFile* FindFileByPath(const std::string& path) override {
    for (ZIdCapDataFile* f : files)
      if (f->m_FileName == path) return f;
    return nullptr;
  }
  ZIdCapDataFile* FindFileByName(const std::string& name) override { return FindFileByPath(name); }
  IDrawableLinkModel* ActiveModel() override { return model; }
  // Any name that is not empty finds the one model, so a test can give a file whatever model name
  // it likes.
  IDrawableLinkModel* ModelNamed(const std::string& name) override { return name.empty() ? nullptr : model; }
  bool SceneReady() const override { return ready; }
  void SetSceneReady() override { ready = true; }
  bool Rebuilding() const override { return rebuilding; }
  int32_t ApplicationMode() const override { return mode; }
  SimulationFrames* ActiveSimulation() override { return simulation; }

  ZIdCapDataFile* active = nullptr;
  std::vector<ZIdCapDataFile*> files;
  IDrawableLinkModel* model = nullptr;
  bool ready = true;
  bool rebuilding = false;
  int32_t mode = 7;
  SimulationFrames* simulation = nullptr;
};

// A real-time engine as the scene reads it.
class LiveSource : public ScopedLiveSignals {
 public:
  const TargetFrameV2& CurrentTargets() const override { return targets; }
  // The counter shows how often overlays were asked for, and the string shows where they fall
  // among the recorded sink calls.
  void DrawOverlays(IDrawSink& sink) override {
    ++overlaysDrawn;
    sink.DrawString("overlay", 1.0f, false, false);
  }
  bool HasLiveSource() const override { return hasSource; }
  double FrameTime() const override { return 0.5; }
  float MeasuredFrameRate() const override { return 100.0f; }

  TargetFrameV2 targets;
  bool hasSource = true;
  int overlaysDrawn = 0;
};

inline TargetDataV2 LiveTarget(const std::string& name, float x, float y, float z, uint8_t valid = 1) {
  TargetDataV2 record;
  record.SetName(name);
  record.x = x;
  record.y = y;
  record.z = z;
  record.valid = valid;
  return record;
}

// Each test gets its own file, table, options and scene. The file has three frames, and the model
// is connected only by tests that set workspace.model.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest() {
    // The settings path points into the scratch folder before the view options are built, so
    // settings they read or write there stay out of the user's own file.
    kw::core::SetSettingsFilePath(settings.File("settings.ini"));
    kw::core::SetSettingsApplicationPresent(true);
    CreateTextCatalogue();
    options = std::make_unique<CViewOptions>();
    // The global only borrows the options that this fixture owns. The destructor body clears it
    // before the members are destroyed, so it does not outlive them.
    g_pViewOptions = options.get();
    table.AddFileEntry(kPath);
    file.m_pDataTable = &table;
    file.m_FileName = kPath;
    file.m_FrameCount = 3;
    file.m_PointRate = 100;
    file.m_AnalogSamplesPerFrame = 1;
    file.m_PointsUsed = 2;
    // Label 0 is the origin, so the two markers sit at indices 1 and 2 and m_PointsUsed is 2, not
    // 3.
    file.m_PointLabels = {"ORIGIN", "RHEE", "LHEE"};
    // Five values per frame over three frames make 15 samples. The marker stands still, so tests
    // expect the same place at any frame.
    AddRow("RHEE", SignalTypes::TARGET, "", 5, {0.1f, 0.2f, 0.3f, 1, 0, 0.1f, 0.2f, 0.3f, 1, 0, 0.1f, 0.2f, 0.3f, 1, 0});
    AddRow("LHEE", SignalTypes::TARGET, "", 5, {0.5f, 0.2f, 0.3f, 1, 0, 0.5f, 0.2f, 0.3f, 1, 0, 0.5f, 0.2f, 0.3f, 1, 0});
    file.m_ForceItems.used = 1;
    // The platform count is set first, then the items are made, and only then is platform 1
    // fetched. Platform numbers start at 1.
    file.m_ForceItems.EnsureItems();
    file.m_ForcePlatformDrawn = {true};
    CForceItem& plate = *file.m_ForceItems.GetPlatform(1);
    plate.type = 2;
    // Corners 1 to 4 run clockwise seen from above, as platforms store them.
    const float corners[4][3] = {{0.6f, 0.4f, 0}, {0.6f, 0, 0}, {0, 0, 0}, {0, 0.4f, 0}};
    std::copy(&corners[0][0], &corners[0][0] + 12, &plate.corners[0][0]);
    // Frame 2 lacks its vertical force, while frames 1 and 3 hold 700. The centre of pressure in
    // the next row is the middle of the plate: half of 0.6 and half of 0.4.
    AddRow("FP1", SignalTypes::FORCE, "", 3, {0, 0, 700, 0, 0, kMissing, 0, 0, 700});
    AddRow("FP1", SignalTypes::COFP, "", 3, {0.3f, 0.2f, 0, 0.3f, 0.2f, 0, 0.3f, 0.2f, 0});
    workspace.active = &file;
    workspace.files = {&file};
    // The scene keeps working on this state and workspace, so a test's later changes to either
    // show in the next Render.
    scene = std::make_unique<kw::view3d::Scene>(state, workspace);
    scene->currentFrame = 1;
  }
  ~SceneTest() override {
    g_pViewOptions = nullptr;
    kw::core::SetSettingsFilePath("");
  }

  // Samples run frame by frame, with all components of one frame together. Five stored components
  // count as three used; other widths are used in full. The table takes over the row, and the
  // returned pointer is only for looking at or changing it.
  CRow* AddRow(const std::string& name, SignalType type, const std::string& folder, int32_t components,
               std::vector<float> samples, bool processed = false, const std::string& path = kPath) {
    auto row = std::make_unique<CRow>(path, name, folder, type, processed ? 1 : 0);
    row->componentsStored = components;
    row->componentsUsed = components == 5 ? 3 : components;
    row->samples = std::move(samples);
    CRow* raw = row.get();
    EXPECT_TRUE(table.AddSignal(raw));
    row.release();
    return raw;
  }
  // Gives the file a pose of the model's segment 1 at every frame (missing at frame `gap`).
  void PoseTheShank(int32_t gap = 0) {
    // Two segments, the laboratory and the shank. The buffers must exist before the loop writes
    // through the pointers into them.
    file.AllocateSegmentPoseBuffers(2);
    // Runs from frame 0 to the frame count inclusive. With the default gap of 0, frame 0 is
    // missing and frames 1 to 3 are posed, with x at 0.1, 0.2 and 0.3.
    for (int32_t f = 0; f <= file.m_FrameCount; ++f) {
      float* r = file.GetSegmentRotation(f, 1);
      const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      std::copy(identity, identity + 9, r);
      float* p = file.GetSegmentPosition(f, 1);
      p[0] = 0.1f * static_cast<float>(f), p[1] = 0.5f, p[2] = 0.4f;
      // Only the residual marks the gap; rotation and position keep ordinary values there. Code
      // that ignores the residual would draw the segment at the gap.
      file.SetSegmentResidual(f, 1, f == gap ? kMissing : 0.0f);
    }
  }
  // The sink is emptied first, so counts and indices cover this frame alone. Its selection flag
  // has to agree with the mode passed to the scene.
  void Render(RenderMode mode = RenderMode::Normal) {
    sink.Reset();
    sink.selection = mode == RenderMode::Selection;
    scene->Render(sink, mode, 400, 300);
  }

  // Members are destroyed in reverse order, so the scene goes before the state, workspace, file
  // and table it works on. Keep it declared after them.
  ScratchFolder settings;
  kw::platform::ScriptedUserInterface ui;
  std::unique_ptr<CViewOptions> options;
  CDataTable table;
  ZIdCapDataFile file;
  FakeModel model;
  FakeWorkspace workspace;
  CView3dState state;
  std::unique_ptr<kw::view3d::Scene> scene;
  RecordingDrawSink sink;
};

}  // namespace scene_test
