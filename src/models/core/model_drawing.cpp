/*
 * Answers the 3D view's questions about one link model and draws that model's landmarks and
 * muscles into a draw sink. The getters copy values out of the model and report false, null or
 * empty when an index, name or location is not available. Draw lays out the pick ranges first and
 * then hands over to DrawModelLandmarks and DrawModelMuscles, so the names loaded while drawing
 * must match those ranges. DrawMuscle and DrawLandmarksForFile instead read positions from a
 * motion file's signals at a frame counted from 1. A missing position is recognised by kMissing in
 * its x component.
 */
#include "models/core/model_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/broken_line_strip.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/target_drawing.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "geometry/draw_primitives.h"
#include "models/core/link_model_base.h"
#include "models/core/static_model.h"
#include "workspace/file_list.h"

namespace kw::models {

namespace {

using kw::data::kMissing;

// For a model without a static base; DrawModelLandmarks takes kStaticLandmark for one with it. The
// alpha of 0.55 has an effect only while blending is on.
const DrawMaterial kBaseLandmark =
    MaterialOf({0.2f, 0, 0.4f, 0.55f}, {0.5f, 0, 0.7f, 0.55f}, {0.6f, 0, 0.9f, 0.55f}, 100);
const DrawMaterial kStaticLandmark =
    MaterialOf({0.2f, 0, 0.4f, 0.55f}, {0.5f, 0, 0.7f, 0.55f}, {0.6f, 0, 0.9f, 0.55f}, 64);
const DrawMaterial kFirstListLandmark = MaterialOf({0.3f, 0.3f, 0, 0.1f}, {1, 1, 0, 0.5f}, {1, 1, 0, 0.5f}, 128);
const DrawMaterial kSecondListLandmark = MaterialOf({0, 0.2f, 0.3f, 0.5f}, {0, 0.8f, 1, 0.5f}, {0, 0.8f, 1, 0.5f}, 128);
// Shared by the landmarks of a motion file and the plain muscles of DrawMuscle, so a change here
// recolours both.
const DrawMaterial kFileLandmark = MaterialOf({0, 0.3f, 0.3f, 1}, {0, 0.6f, 0.6f, 1}, {0, 0.8f, 0.8f, 1}, 100);

const DrawMaterial kModelMuscle = MaterialOf({0, 0.4f, 0.4f, 1}, {0, 0.7f, 0.7f, 1}, {0, 0.9f, 0.9f, 1}, 100);
const DrawMaterial kModelMuscleHighlighted =
    MaterialOf({0.7f, 0.3f, 0, 1}, {0.6f, 0.2f, 0, 1}, {0.7f, 0.3f, 0, 1}, 100);
const DrawMaterial kFileMuscleHighlighted = MaterialOf({0.9f, 0.3f, 0, 1}, {0.6f, 0, 0, 1}, {0.9f, 0.3f, 0, 1}, 100);
constexpr float kMuscleRadius = 0.005f;

// A muscle point of a motion file at a frame: its LANDMARK signal, else its TARGET signal
// (processed first when the table takes processed targets); false when none gives a position.
bool FileMusclePoint(ZIdCapDataFile& file, const std::string& name, int32_t frame, float p[3]) {
  // The LANDMARK search comes first, so a landmark wins over a target of the same name. The frame
  // is checked against the found row, as rows are read by frames 1 to GetFrameCount. p can already
  // be overwritten when the result is false, because x is tested after the copy.
  CDataTable* table = file.m_pDataTable;
  if (table == nullptr) return false;
  const CRow* row = table->FindSignal(file.GetFileName(), name, SignalTypes::LANDMARK, false, "");
  if (row == nullptr && table->UseProcessedTargets != 0)
    row = table->FindSignal(file.GetFileName(), name, SignalTypes::TARGET, true, "");
  if (row == nullptr) row = table->FindSignal(file.GetFileName(), name, SignalTypes::TARGET, false, "");
  if (row == nullptr || frame < 1 || frame > row->GetFrameCount()) return false;
  for (int c = 0; c < 3; ++c) p[c] = row->GetValue(frame, c);
  return p[0] != kMissing;
}

// Lines take the width the caller has set on the sink; cylinders ignore it and use kMuscleRadius.
void DrawMuscleSegment(IDrawSink& sink, const float a[3], const float b[3], bool lines) {
  if (lines) {
    sink.Begin(DrawPrimitive::Lines);
    sink.Vertex(a[0], a[1], a[2]);
    sink.Vertex(b[0], b[1], b[2]);
    sink.End();
  } else {
    kw::geometry::DrawCylinderBetween(sink, a, b, kMuscleRadius, 6);
  }
}

DrawMaterial SelectedLandmark() {
  DrawMaterial m = MaterialOf({0.2f, 0, 0.4f, 0.5f}, {1, 0, 1, 0.5f}, {1, 0, 1, 0.5f}, 64);
  return m;
}

// Null marks a model without a static base, and the callers use that as their test for static
// targets, virtual targets and target flags.
const LinkModelWithStaticBase* StaticBase(const LinkModelBase& model) {
  return dynamic_cast<const LinkModelWithStaticBase*>(&model);
}

// The segment's shape as the view draws it: a frustum when unset, none for a custom geometry.
int32_t ShapeKind(int32_t shape) {
  if (shape == kShapeUnset) return kShapeCone;
  if (shape == kShapeCustom) return 0;
  return shape;
}

// Lighting is on again when this returns, which callers rely on: the selected landmark, for one,
// draws a lit sphere right after its text. The text colour or material has to be set before the
// call.
void DrawName(IDrawSink& sink, const std::string& text, float scale) {
  sink.DrawString(text, scale, true, false);
  sink.SetLighting(true);
}

}  // namespace

int32_t LinkModelDrawing::SegmentCount() const { return model_.SegmentCount(); }

bool LinkModelDrawing::GetSegment(int32_t index, DrawnSegment& segment) const {
  if (index < 0 || index >= model_.SegmentCount()) return false;
  const CSegment_Base* s = model_.segments[static_cast<size_t>(index)].get();
  if (s == nullptr) return false;
  // Filled from here on without a test for a missing pose: staticOrigin can hold kMissing.
  // CurrentSegmentPosition is the call that reports such a segment as having no position.
  segment.name = s->GetName();
  segment.kinetics = s->kinematicOnly == 0;
  segment.length = s->segmentLength;
  segment.proximalRadius = s->proximalRadius;
  segment.distalRadius = s->distalRadius;
  segment.otherRadius = s->proximalRadius;
  segment.apDepth = s->segmentDepth;
  segment.geometry = s->graphicsModel.get();
  segment.shapeKind = ShapeKind(s->inertiaShape);
  std::array<float, 3> axial = s->axialDirection, ml = s->mlDirection, ap = s->apDirection;
  int axialIndex = 2, axialSign = 1, mlIndex = 0, mlSign = 1, apIndex = 1, apSign = 1;
  // Turns the three direction vectors into axis indices and signs, so that distances along the
  // segment's own directions land in the right x, y or z slot. With the axial direction found as
  // axis 2, sign -1, and cgFromProxAxial 0.2, centreOfMass[2] becomes -0.2. When no axis order is
  // found, the axis and centre of mass fields keep the values the caller passed in.
  if (AxisOrderOf(axial, ml, ap, axialIndex, axialSign, mlIndex, mlSign, apIndex, apSign)) {
    segment.longitudinalAxis = std::clamp(axialIndex, 0, 2);
    segment.longitudinalSign = axialSign < 0 ? -1.0f : 1.0f;
    segment.centreOfMass[segment.longitudinalAxis] = segment.longitudinalSign * s->cgFromProxAxial;
    if (mlIndex >= 0 && mlIndex < 3) segment.centreOfMass[mlIndex] = (mlSign < 0 ? -1.0f : 1.0f) * s->cgFromProxML;
    if (apIndex >= 0 && apIndex < 3) segment.centreOfMass[apIndex] = (apSign < 0 ? -1.0f : 1.0f) * s->cgFromProxAP;
  }
  for (int c = 0; c < 3; ++c) segment.staticOrigin[c] = s->currentOrigin[static_cast<size_t>(c)];
  for (int c = 0; c < 9; ++c) segment.staticRotation[c] = s->currentRotation[static_cast<size_t>(c)];
  std::copy(std::begin(segment.staticOrigin), std::end(segment.staticOrigin), segment.shapeCentre);
  return true;
}

int32_t LinkModelDrawing::FindSegment(const std::string& name) const { return model_.FindSegmentIndex(name); }

bool LinkModelDrawing::CurrentSegmentPosition(int32_t index, float position[3]) const {
  if (index < 0 || index >= model_.SegmentCount() || model_.segments[static_cast<size_t>(index)] == nullptr)
    return false;
  const auto& origin = model_.segments[static_cast<size_t>(index)]->currentOrigin;
  // The output is written only after this test, so on false the caller's position is unchanged.
  if (origin[0] == kMissing) return false;
  for (int c = 0; c < 3; ++c) position[c] = origin[static_cast<size_t>(c)];
  return true;
}

bool LinkModelDrawing::LiveSegmentPose(int32_t index, float rotation[9], float position[3]) const {
  // Index 0 is refused here, unlike in GetSegment and CurrentSegmentPosition, which accept it.
  if (index < 1 || index >= static_cast<int32_t>(model_.segments.size()) ||
      model_.segments[static_cast<size_t>(index)] == nullptr)
    return false;
  const CSegment_Base& segment = *model_.segments[static_cast<size_t>(index)];
  // The pose comes from entry 4 of the recent arrays. A negative residual or a missing x there
  // means no pose, and then neither output is touched.
  if (segment.recentResiduals[4] < 0.0f || segment.recentOrigins[4][0] == kMissing) return false;
  for (int k = 0; k < 9; ++k) rotation[k] = segment.recentRotations[4][static_cast<size_t>(k)];
  for (int c = 0; c < 3; ++c) position[c] = segment.recentOrigins[4][static_cast<size_t>(c)];
  return true;
}

bool LinkModelDrawing::IsLandmarkName(const std::string& name) const { return model_.FindLandmarkIndex(name) >= 0; }

void LinkModelDrawing::LaboratoryRotation(float rotation[9]) const {
  for (int i = 0; i < 9; ++i) rotation[i] = model_.labOrientation[static_cast<size_t>(i)];
}

bool LinkModelDrawing::HasStaticCalibration() const { return StaticBase(model_) != nullptr; }

std::string LinkModelDrawing::CalibrationFilePath() const { return model_.calibrationFilePath; }

std::string LinkModelDrawing::LandmarkName(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= model_.landmarks.size() || !model_.landmarks[static_cast<size_t>(index)])
    return {};
  return TrimmedBlanks(model_.landmarks[static_cast<size_t>(index)]->name);
}

bool LinkModelDrawing::LandmarkLocation(int32_t index, float xyz[3]) const {
  if (index < 0 || static_cast<size_t>(index) >= model_.landmarks.size()) return false;
  const CLandmarkItem* landmark = model_.landmarks[static_cast<size_t>(index)].get();
  if (landmark == nullptr || !landmark->HasLocation()) return false;
  for (size_t c = 0; c < 3; ++c) xyz[c] = landmark->location[c];
  return true;
}

bool LinkModelDrawing::StaticLandmarkLocation(const std::string& name, float xyz[3]) const {
  const LinkModelWithStaticBase* base = StaticBase(model_);
  std::string kind;
  std::array<float, 3> location{};
  // Only an item of the kind LANDMARK is asked for, and a model without a static base has none.
  if (base == nullptr || !base->GetStaticItemLocation(name, kind, "LANDMARK", location)) return false;
  for (size_t c = 0; c < 3; ++c) xyz[c] = location[c];
  return true;
}

int32_t LinkModelDrawing::CalibratedTargetCount() const {
  const LinkModelWithStaticBase* base = StaticBase(model_);
  // A negative count is reported as 0, so callers can loop up to it directly.
  return base != nullptr ? std::max(base->staticTargetCount, 0) : 0;
}

bool LinkModelDrawing::CalibratedTarget(int32_t number, float xyzd[4]) const {
  const LinkModelWithStaticBase* base = StaticBase(model_);
  // Target numbers count from 1 and index the vector directly, so slot 0 is never handed out: with
  // 21 entries the valid numbers are 1 to 20.
  if (base == nullptr || number < 1 || static_cast<size_t>(number) >= base->staticTargetPositions.size()) return false;
  const auto& p = base->staticTargetPositions[static_cast<size_t>(number)];
  for (int c = 0; c < 4; ++c) xyzd[c] = p[static_cast<size_t>(c)];
  return true;
}

int32_t LinkModelDrawing::TargetDisplayFlag(int32_t number) const {
  // The static trial's target-use flags; numbers past them are shown.
  const LinkModelWithStaticBase* base = StaticBase(model_);
  // A model without a static base also gets 1, so its targets are shown. Number 0 is accepted here
  // although CalibratedTarget refuses it.
  if (base == nullptr || number < 0 || static_cast<size_t>(number) >= base->targetInUse.size()) return 1;
  return base->targetInUse[static_cast<size_t>(number)];
}

std::vector<DrawnVirtualTarget> LinkModelDrawing::VirtualTargets() const {
  // The result is a copy, empty without a static base, so later changes to the model do not reach
  // a list already returned.
  std::vector<DrawnVirtualTarget> targets;
  if (const LinkModelWithStaticBase* base = StaticBase(model_)) {
    for (const VirtualTarget& v : base->virtualTargets) {
      DrawnVirtualTarget t;
      t.name = v.name;
      t.parent = v.parentTarget;
      for (int c = 0; c < 3; ++c) t.offset[c] = v.offset[static_cast<size_t>(c)];
      targets.push_back(std::move(t));
    }
  }
  return targets;
}

void LinkModelDrawing::Draw(IDrawSink& sink, IView3dState& view, const ModelDrawRequest& request) {
  // Picking ranges 4 to 6 (joints, landmarks, muscles) follow the last range drawn before.
  int32_t base = 0;
  // Finds the highest pick name in use. Starting from 0 keeps the names given out below at 1 or
  // more, since 0 is loaded to mean no item.
  for (int32_t range = 1; range <= 3; ++range) {
    int32_t first = 0, last = -1;
    view.GetPickRange(range, first, last);
    base = std::max(base, last);
  }
  // Range 4 is made empty by ending one before it starts. With base 12, 10 landmarks and 3 muscles
  // in selection mode, range 4 is 13 to 12, range 5 is 13 to 22 and range 6 is 23 to 25.
  view.SetPickRange(4, base + 1, base);
  int32_t last = base;
  if (request.landmarks) {
    int32_t first = base + 1;
    DrawModelLandmarks(sink, view, model_, request.mode, base, first, last, request.labels, request.targetSize);
  }
  // last must be final before this line, as both range 5 and the first muscle name follow from it.
  // Outside selection mode, or without landmarks requested, it still equals base and the range is
  // empty.
  view.SetPickRange(5, base + 1, last);
  const bool selection = request.mode == RenderMode::Selection;
  const int32_t muscles = request.muscles ? static_cast<int32_t>(model_.muscles.size()) : 0;
  view.SetPickRange(6, last + 1, selection ? last + muscles : last);
  if (request.muscles) {
    sink.PushMatrix();
    // The first name, last + 1, is the start of range 6, so a picked name minus that start gives
    // the muscle's index.
    DrawModelMuscles(sink, view, model_, request.musclesAsLines, request.mode, last + 1);
    sink.PopMatrix();
  }
}

int32_t LinkModelDrawing::MuscleCount() const { return static_cast<int32_t>(model_.muscles.size()); }

std::string LinkModelDrawing::MuscleName(int32_t muscle) const {
  if (muscle < 0 || muscle >= MuscleCount()) return {};
  return model_.muscles[static_cast<size_t>(muscle)]->GetName();
}

int32_t LinkModelDrawing::FindMuscle(const std::string& name) const { return model_.FindMuscleIndex(name); }

bool LinkModelDrawing::GetMuscleColourMapping(int32_t muscle, ColourMappingRecord& mapping) const {
  // On a bad index mapping keeps its former contents; the setter below ignores such an index
  // silently.
  if (muscle < 0 || muscle >= MuscleCount()) return false;
  mapping = model_.muscles[static_cast<size_t>(muscle)]->ColourMapping();
  return true;
}

void LinkModelDrawing::SetMuscleColourMapping(int32_t muscle, const ColourMappingRecord& mapping) {
  if (muscle < 0 || muscle >= MuscleCount()) return;
  model_.muscles[static_cast<size_t>(muscle)]->SetColourMapping(mapping);
}

void LinkModelDrawing::DrawMuscle(IDrawSink& sink, IView3dState& view, ZIdCapDataFile& file, int32_t index,
                                  int32_t frame, float minimum, float maximum, float value, bool lines) {
  if (index < 0 || index >= MuscleCount()) return;
  const CMuscle& muscle = *model_.muscles[static_cast<size_t>(index)];
  DrawMaterial material = view.IsMuscleHighlighted(model_.FindMuscleIndex(muscle.GetName())) ? kFileMuscleHighlighted
                                                                                              : kFileLandmark;
  // An empty colour table keeps the plain material.
  if (muscle.colourMapped && !muscle.colourTable.empty()) {
    // Equal limits would make the scaling divide by zero, so a fixed colour stands in for the
    // table.
    if (maximum == minimum) {
      SetRgba(material.ambient, 0.4f, 0.3f, 0, 1);
      SetRgba(material.diffuse, 0.4f, 0.3f, 0, 1);
    } else {
      const int32_t c = static_cast<int32_t>(muscle.colourTable.size());
      int32_t i = 0;
      // A missing or NaN value takes the first colour; a NaN must not reach the integer
      // conversion, whose result would be undefined.
      if (value != kMissing && !std::isnan(value)) {
        // Maps the limits onto the first and last table entries, then truncates and clamps. With 5
        // colours and limits 0 to 10, value 6 gives 2.4 and entry 2, value 12 gives 4.8 and is
        // held to entry 4, and a negative value gives entry 0. Limits given in reverse order run
        // through the table backwards.
        const double scaled = static_cast<double>(value - minimum) * (c - 1) / static_cast<double>(maximum - minimum);
        i = scaled > 0.0 ? static_cast<int32_t>(std::min<double>(scaled, c - 1)) : 0;
      }
      const uint32_t colour = muscle.colourTable[static_cast<size_t>(i)];
      // Red is in the lowest byte: 0x204080 gives r 128, g 64 and b 32. Diffuse red is then
      // 128/255, about 0.50, and ambient a quarter of it, about 0.125.
      const float r = static_cast<float>(colour & 0xFF), g = static_cast<float>((colour >> 8) & 0xFF),
                  b = static_cast<float>((colour >> 16) & 0xFF);
      SetRgba(material.ambient, r / 1020.0f, g / 1020.0f, b / 1020.0f, 1);
      SetRgba(material.diffuse, r / 255.0f, g / 255.0f, b / 255.0f, 1);
    }
  }
  sink.SetMaterial(material);
  sink.SetLighting(true);
  // A segment needs two points. The material and lighting are already set by now, so they change
  // on the sink even when nothing is drawn.
  if (muscle.path.size() < 2) return;
  float previous[3];
  bool havePrevious = FileMusclePoint(file, muscle.path[0], frame, previous);
  for (size_t k = 1; k < muscle.path.size(); ++k) {
    float point[3];
    const bool have = FileMusclePoint(file, muscle.path[k], frame, point);
    // A point without a position breaks the muscle instead of being bridged: for A, B, C, D with B
    // missing, only C to D is drawn.
    if (have && havePrevious) {
      if (lines) sink.SetLineWidth(2);
      DrawMuscleSegment(sink, previous, point, lines);
      if (lines) sink.SetLineWidth(1);
    }
    std::copy(point, point + 3, previous);
    havePrevious = have;
  }
}

void LinkModelDrawing::DrawLandmarksForFile(IDrawSink& sink, IView3dState& /*view*/, ZIdCapDataFile& file,
                                            int32_t frame, const TrailOptions& trail, bool names, float size) {
  CDataTable* table = model_.SignalTableFor(&file);
  if (frame < 1 || frame > file.m_FrameCount || table == nullptr) return;
  // A calibration file's landmarks are the model's, drawn with the model.
  if (!model_.calibrationFilePath.empty() && file.GetFileName() == model_.calibrationFilePath) return;
  sink.SetMaterial(kFileLandmark);
  sink.SetLighting(true);
  for (const auto& landmark : model_.landmarks) {
    // Landmarks marked calibrationOnly are left out even if the file has a signal of that name.
    if (landmark == nullptr || landmark->calibrationOnly) continue;
    const CRow* row = table->FindSignal(file.GetFileName(), landmark->name, SignalTypes::LANDMARK, false, "");
    if (row == nullptr) continue;
    const int32_t frames = row->GetFrameCount();
    if (trail.show) {
      // The trail window is clipped to the row's frames. At frame 50 with 60 frames before, 10
      // after and 55 frames in the row, it runs from 1 to 55.
      const int32_t from = trail.wholeTrial ? 1 : std::max(1, frame - trail.framesBefore);
      const int32_t to = trail.wholeTrial ? frames : std::min(frame + trail.framesAfter, frames);
      kw::motionfile::BrokenLineStrip strip(sink, true);
      sink.SetLineWidth(2);
      sink.SetColor(0.1f, 0.4f, 0.4f);
      for (int32_t f = from; f <= to; ++f) {
        const float x = row->GetValue(f, 0);
        // A missing frame interrupts the line, so the frames on either side of it are not joined
        // by a false straight stretch.
        if (x == kMissing) {
          strip.Gap();
          continue;
        }
        if (strip.Continue()) sink.SetColor(0.1f, 0.4f, 0.4f);
        sink.Vertex(x, row->GetValue(f, 1), row->GetValue(f, 2));
      }
      strip.Finish();
    }
    const float x = row->GetValue(frame, 0);
    // Comes after the trail on purpose of order: a landmark missing at this frame still shows its
    // trail, but no sphere or name.
    if (x == kMissing) continue;
    sink.PushMatrix();
    sink.Translate(x, row->GetValue(frame, 1), row->GetValue(frame, 2));
    sink.Sphere(size, 10, 10);
    if (names) {
      sink.SetColor(1, 1, 0);
      DrawName(sink, TrimmedBlanks(row->signalName), size * 0.01f);
    }
    sink.PopMatrix();
  }
}

void DrawAxisTriad(IDrawSink& sink, float length, float lineWidth) {
  // Leaves lighting on and the line width at 1, whatever they were before the call.
  sink.SetLighting(false);
  sink.SetLineWidth(lineWidth);
  sink.PushMatrix();
  DrawAxisLines(sink, length);
  sink.PopMatrix();
  sink.SetLineWidth(1);
  sink.SetLighting(true);
}

void DrawModelLandmarks(IDrawSink& sink, IView3dState& view, const LinkModelBase& model, RenderMode mode,
                        int32_t lastName, int32_t& firstName, int32_t& lastNameOut, bool showNames, float nameSize) {
  firstName = lastName + 1;
  const bool selection = mode == RenderMode::Selection;
  // Counts every landmark slot, including those skipped below for want of a location. Pick names
  // therefore stay in step with landmark indices, with unused names in between.
  lastNameOut = selection ? lastName + static_cast<int32_t>(model.landmarks.size()) : lastName;
  const LinkModelWithStaticBase* base = StaticBase(model);
  // Target numbers: the static targets (with the placeholder), the virtual targets, then the landmarks.
  const int32_t numberBase =
      base != nullptr ? static_cast<int32_t>(base->staticTargetNames.size() + base->virtualTargets.size()) : 0;
  const float size = base != nullptr ? view.LandmarkSize() : 0.01f;
  const DrawMaterial& plain = base != nullptr ? kStaticLandmark : kBaseLandmark;
  sink.SetMaterial(plain);
  sink.SetLighting(true);
  sink.SetBlending(true);
  // With depth writing on, a translucent sphere would hide whatever is drawn later behind it. Both
  // this and blending must be reset at the end, or later opaque drawing would suffer.
  sink.SetDepthWrite(false);
  for (size_t i = 0; i < model.landmarks.size(); ++i) {
    const CLandmarkItem* landmark = model.landmarks[i].get();
    if (landmark == nullptr || !landmark->HasLocation()) continue;
    const int32_t index = static_cast<int32_t>(i);
    sink.PushMatrix();
    // The 1 keeps landmark 0 clear of lastName, which belongs to an earlier item: with lastName
    // 12, landmark 0 is 13.
    if (selection) sink.LoadName(static_cast<uint32_t>(lastName + 1 + index));
    sink.Translate(landmark->location[0], landmark->location[1], landmark->location[2]);
    // Needed on each pass, because the highlight or mark of the previous landmark may have left
    // another material set.
    if (base != nullptr) sink.SetMaterial(plain);
    sink.Sphere(size, 10, 10);
    const std::string name = TrimmedBlanks(landmark->name);
    if (base != nullptr) {
      // The view numbers targets and landmarks in one series. With 21 static names, slot 0
      // included, and 2 virtual targets, landmark 0 has number 23. IsLandmarkSelected below takes
      // the plain landmark index instead.
      const int32_t number = numberBase + index;
      if (view.IsSegmentHighlighted(number)) {
        sink.SetMaterial(kFirstListLandmark);
        sink.Sphere(1.3f * size, 10, 10);
      }
      // Highlighted and marked can both hold. The shells grow from 1.3 to 1.4 and 1.5 times the
      // size, so each later one encloses the earlier ones.
      if (view.IsTargetMarked(number)) {
        sink.SetMaterial(kSecondListLandmark);
        sink.Sphere(1.4f * size, 10, 10);
      }
      // A selected landmark gets a label with its coordinates in place of the optional name. The
      // early continue means this branch has to pop the matrix itself.
      if (view.IsLandmarkSelected(index)) {
        sink.SetMaterial(SelectedLandmark());
        DrawName(sink,
                 FormatStdString(" %s : %f , %f , %f", name.c_str(), static_cast<double>(landmark->location[0]),
                                 static_cast<double>(landmark->location[1]), static_cast<double>(landmark->location[2])),
                 size * 0.01f);
        sink.Sphere(1.5f * size, 10, 10);
        sink.SetMaterial(plain);
        sink.PopMatrix();
        continue;
      }
    }
    if (showNames) {
      sink.SetColor(0, 1, 1);
      DrawName(sink, name, nameSize * 0.01f);
    }
    sink.PopMatrix();
  }
  // Clears the last landmark's name, so that what is drawn next is not picked as that landmark.
  if (selection) sink.LoadName(0);
  sink.SetDepthWrite(true);
  sink.SetBlending(false);
}

void DrawModelMuscles(IDrawSink& sink, IView3dState& view, const LinkModelBase& model, bool lines, RenderMode mode,
                      int32_t firstName) {
  const bool selection = mode == RenderMode::Selection;
  sink.SetLighting(true);
  sink.SetMaterial(kModelMuscle);
  // These small spheres come before any muscle name is loaded, so a hit on one does not count as a
  // hit on a muscle.
  for (const auto& landmark : model.landmarks) {
    if (landmark == nullptr || landmark->location[0] == kMissing) continue;
    sink.PushMatrix();
    sink.Translate(landmark->location[0], landmark->location[1], landmark->location[2]);
    sink.Sphere(kMuscleRadius, 10, 10);
    sink.PopMatrix();
  }
  // A point that is no landmark is, in a model with a static base, a target of its calibration file.
  const LinkModelWithStaticBase* base = StaticBase(model);
  // Looked up once for all muscles. It can be non-null only when base is, which is why locate
  // reads base without testing it.
  ZIdCapDataFile* calibration = base != nullptr && g_pWorkspaceFileList != nullptr
                                    ? g_pWorkspaceFileList->FindCalibrationFileByPath(model.calibrationFilePath)
                                    : nullptr;
  // A landmark of the name settles the matter: if its location is missing, the result is false and
  // no target is tried. Otherwise the calibration file turns the name into a target number, which
  // indexes the static positions from 1.
  const auto locate = [&](const std::string& name, float p[3]) {
    if (const CLandmarkItem* landmark = model.FindLandmark(name)) {
      for (int c = 0; c < 3; ++c) p[c] = landmark->location[static_cast<size_t>(c)];
      return p[0] != kMissing;
    }
    if (calibration == nullptr) return false;
    const int32_t number = calibration->FindTargetNumber(name);
    if (number < 1 || static_cast<size_t>(number) >= base->staticTargetPositions.size()) return false;
    for (int c = 0; c < 3; ++c) p[c] = base->staticTargetPositions[static_cast<size_t>(number)][static_cast<size_t>(c)];
    return p[0] != kMissing;
  };
  for (size_t m = 0; m < model.muscles.size(); ++m) {
    const CMuscle& muscle = *model.muscles[m];
    // The highlight goes by the muscle's index in the model, the same index that is added to
    // firstName for picking.
    const bool highlighted = view.IsMuscleHighlighted(static_cast<int32_t>(m));
    sink.SetMaterial(highlighted ? kModelMuscleHighlighted : kModelMuscle);
    sink.SetLineWidth(highlighted ? 4.0f : 2.0f);
    if (selection) sink.LoadName(static_cast<uint32_t>(firstName + static_cast<int32_t>(m)));
    float previous[3] = {0, 0, 0};
    bool havePrevious = !muscle.path.empty() && locate(muscle.path[0], previous);
    for (size_t k = 1; k < muscle.path.size(); ++k) {
      float point[3] = {0, 0, 0};
      const bool have = locate(muscle.path[k], point);
      // Both ends must be located, so a gap in the path leaves out the two segments that touch it.
      if (have && havePrevious) DrawMuscleSegment(sink, previous, point, lines);
      std::copy(point, point + 3, previous);
      havePrevious = have;
    }
    sink.SetLineWidth(1);
  }
  // Without muscles no name was loaded here, so there is none to clear.
  if (selection && !model.muscles.empty()) sink.LoadName(0);
}

IDrawableLinkModel* DrawingOf(IWorkspaceLinkModel* model) {
  // The cast also gives null for a null model, so callers need to test only the result.
  auto* link = dynamic_cast<LinkModelBase*>(model);
  return link != nullptr ? &link->Drawing() : nullptr;
}

}  // namespace kw::models
