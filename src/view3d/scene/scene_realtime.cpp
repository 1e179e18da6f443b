// The 3D view in real-time mode: the live frame of the real-time engine drawn after the picture
// was cleared, or, in the full-screen display, the biofeedback graphs alone.
#include <cmath>

#include "core/strings.h"
#include "data/motionfile/target_drawing.h"
#include "view3d/scene/force_primitives.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/view_options.h"
#include "workspace/model_drawing.h"
#include "workspace/real_time_signals.h"

namespace kw::view3d {

namespace {

// Compared exactly, so a coordinate counts as missing only when it holds this very value.
constexpr float kLiveMissing = -999999.0f;
constexpr double kRealTimeDrawInterval = 0.04;

// With both matrices at identity, coordinates run from -1 to 1 across the view whatever the camera
// does. The previous matrices are not put back, so anything placed by the camera has to be drawn
// before this call.
void LoadIdentityProjection(IDrawSink& sink) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  sink.SetProjection(identity);
  sink.LoadIdentity();
}

// One bad component rejects the whole vector. The finite checks are needed as well, because a NaN
// compares unequal to the missing marker and would pass the first three tests.
bool Drawable(const std::array<float, 3>& v) {
  return v[0] != kLiveMissing && v[1] != kLiveMissing && v[2] != kLiveMissing && std::isfinite(v[0]) &&
         std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

// Tests the same two conditions by which DrawRealTimeScene chooses the panels, so both must change
// together.
bool Scene::RealTimePanelsShown() const {
  const IRealTimeSignals* live = kw::workspace::RealTimeSignals();
  return live != nullptr && live->HasLiveSource() && live->TwoDimensionalLayout();
}

bool Scene::TakeRealTimeFrame(double frameTime) {
  // With 2.00 drawn last, 2.03 is refused, 2.05 is drawn, and 1.50 is drawn as a restart. A
  // refused time is not stored, so the gap keeps growing from the last drawn frame. The very low
  // initial value lets the first frame through.
  if (frameTime >= lastRealTimeDrawn_ && frameTime - lastRealTimeDrawn_ <= kRealTimeDrawInterval) return false;
  lastRealTimeDrawn_ = frameTime;
  return true;
}

// Camera-placed content comes first and the flat text last, since the text replaces the
// projection. The pick pass runs the same 3D drawing but leaves out target names and screen text.
void Scene::DrawRealTimeScene(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model) {
  IRealTimeSignals* live = kw::workspace::RealTimeSignals();
  const CViewOptions& options = Options();
  if (live == nullptr || !live->HasLiveSource()) {
    if (mode != RenderMode::Normal) return;
    LoadIdentityProjection(sink);
    sink.SetColor(0, 1, 1);
    sink.Translate(-1.1f, 0, 0);
    sink.DrawString("Select Streaming Plugin", 0.0015f, false, false);
    return;
  }
  // The full-screen display: the graphs alone, as panels of the whole view.
  if (live->TwoDimensionalLayout()) {
    if (mode != RenderMode::Normal) return;
    LoadIdentityProjection(sink);
    const double time = live->FrameTime();
    live->DrawBiofeedbackPanels(sink, time < 0.0 ? 0.0 : time);
    DrawSourceState(sink, *live);
    return;
  }
  // The targets (landmarks of the model are drawn as landmarks).
  DrawLabeledAxes(sink, 0.5f);
  const TargetFrameV2& targets = live->CurrentTargets();
  const float size = sizes.Get(DrawingSizes::kTarget);
  // Either of the two label flags turns the names on.
  const bool labels = state_.targetLabels[0] || state_.targetLabels[1];
  sink.SetLighting(true);
  sink.SetBackFaceCulling(true);
  sink.SetBlending(true);
  if (options.Get(VIEW_OPTION_TARGETS)) {
    for (const TargetDataV2& record : targets.records) {
      if (record.valid == 0 || record.x == kLiveMissing) continue;
      // Without a model no record can be recognised as a landmark, so all valid ones are drawn
      // here as plain targets.
      if (model != nullptr && model->IsLandmarkName(record.name)) continue;
      sink.SetMaterial(MaterialOf({0.3f, 0.3f, 0.3f, 1}, {0.6f, 0.6f, 0.6f, 1}, {1, 1, 1, 1}, 100));
      sink.PushMatrix();
      sink.Translate(record.x, record.y, record.z);
      sink.Sphere(size, 10, 10);
      if (labels && mode == RenderMode::Normal) {
        // Offset and text scale follow the sphere: a size of 0.02 moves the name 0.02 along each
        // axis and gives a scale of 0.0002. The pushed matrix keeps the shift from reaching the
        // next target.
        sink.Translate(size, size, size);
        sink.DrawString(record.name, 0.01f * size, true, true);
        sink.SetColor(1, 1, 1);
        // Lighting is switched on again after the label so that the next sphere is lit.
        sink.SetLighting(true);
      }
      sink.PopMatrix();
    }
  }
  // The live platforms with their forces at their centres of pressure.
  if (kw::workspace::RealTimeForcePlatforms* platforms = live->ForcePlatforms()) {
    ForcePrimitives forces(sink);
    const int dark = options.IsDarkBackground() ? 1 : 0;
    const float scale = ForceVectorScale();
    const float width = sizes.Get(DrawingSizes::kForceCylinderWidth);
    const float cone = sizes.Get(DrawingSizes::kForceConeFraction);
    // The used count is capped by the stored items, so 3 used with 2 items draws 2.
    const size_t count = std::min<size_t>(platforms->platforms.used, platforms->platforms.items.size());
    for (size_t p = 0; p < count; ++p) {
      if (options.Get(VIEW_OPTION_FORCE_PLATFORMS))
        forces.DrawForcePlatform(platforms->platforms.items[p], dark, FormatStdString("FP%d", static_cast<int>(p) + 1));
      // Force and centre-of-pressure lists may be shorter than the platform list, so both lengths
      // are checked before indexing.
      if (options.Get(VIEW_OPTION_GRF) && p < platforms->force.size() && p < platforms->cop.size() &&
          Drawable(platforms->force[p]) && Drawable(platforms->cop[p]))
        forces.DrawForceVector(platforms->force[p].data(), platforms->cop[p].data(), scale, width, cone, "RED");
    }
    // These arrows do not depend on the ground reaction force option.
    for (const kw::workspace::RealTimeForcePlatforms::Arrow& arrow : platforms->arrows)
      if (Drawable(arrow.force) && Drawable(arrow.cop))
        forces.DrawForceVector(arrow.force.data(), arrow.cop.data(), scale, width, cone, arrow.colour);
    if (options.Get(VIEW_OPTION_FORCE_STRUCTURE_VECTOR))
      for (const CForceStructureItem& structure : platforms->structures.items)
        forces.DrawForceStructureSurface(structure, dark);
  }
  if (model != nullptr) {
    DrawLiveSegments(sink, *model);
    if (options.Get(VIEW_OPTION_LANDMARKS)) {
      // The drawing state is set again so that landmarks do not rely on what DrawLiveSegments
      // leaves behind.
      sink.SetLighting(true);
      sink.SetBackFaceCulling(true);
      sink.SetBlending(true);
      sink.SetMaterial(MaterialOf({0, 0.3f, 0.3f, 1}, {0, 0.6f, 0.6f, 1}, {0, 0.8f, 0.8f, 1}, 100));
      for (const TargetDataV2& record : targets.records) {
        // Complements the filter of the target loop: with the landmark option off, a landmark
        // disappears instead of turning into a target.
        if (record.valid == 0 || record.x == kLiveMissing || !model->IsLandmarkName(record.name)) continue;
        sink.PushMatrix();
        sink.Translate(record.x, record.y, record.z);
        sink.Sphere(sizes.Get(DrawingSizes::kLandmark), 10, 10);
        sink.PopMatrix();
      }
    }
  }
  sink.SetBlending(false);
  // What the real-time forms of the processing pipeline drew for this frame.
  live->DrawOverlays(sink);
  if (mode == RenderMode::Normal) {
    // The stream time and the rate.
    LoadIdentityProjection(sink);
    sink.SetColor(1, 1, 1);
    sink.Translate(-0.95f, 0.9f, 0);
    const double time = live->FrameTime();
    // A time of 12.5 at a rate of 60 reads "12.50s - 60.00 FPS"; a negative time is shown as zero.
    sink.DrawString(FormatStdString("%3.2fs - %3.2f FPS", time < 0.0 ? 0.0 : time,
                                    static_cast<double>(live->MeasuredFrameRate())),
                    0.0008f, false, false);
    DrawSourceState(sink, *live);
  }
}

void Scene::DrawSourceState(IDrawSink& sink, const IRealTimeSignals& live) {
  const std::string state = live.SourceStateText();
  if (state.empty()) return;
  // Below the time and rate, in the colour of a warning.
  LoadIdentityProjection(sink);
  sink.SetLighting(false);
  sink.SetColor(1, 0.6f, 0);
  // Measured from the view centre, because the identity load dropped the caller's translation;
  // this puts the text 0.08 below the time line at 0.9.
  sink.Translate(-0.95f, 0.82f, 0);
  sink.DrawString(state, 0.0008f, false, false);
}

}  // namespace kw::view3d
