// The calibrated targets and virtual targets of a model's static trial: translucent spheres with
// the overlays of the highlight and selection lists, their labels, and their picking names.
#include <cstdio>

#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "workspace/model_drawing.h"

namespace kw::view3d {

namespace {

const DrawMaterial kFileTarget = MaterialOf({0.2f, 0.2f, 0.2f, 0.5f}, {0.8f, 0.8f, 0.8f, 0.5f}, {1, 1, 1, 0.5f}, 64);
const DrawMaterial kVirtualTarget = MaterialOf({0.1f, 0.1f, 0.3f, 0.5f}, {0.15f, 0.35f, 1, 0.5f}, {0.5f, 0.8f, 1, 0.5f}, 64);
const DrawMaterial kHighlighted = MaterialOf({0.3f, 0.3f, 0, 0.1f}, {1, 1, 0, 0.5f}, {1, 1, 0, 0.5f}, 128);
const DrawMaterial kMarked = MaterialOf({0.1f, 0.2f, 0.3f, 0.5f}, {0.2f, 0.8f, 1, 0.5f}, {0.2f, 0.8f, 1, 0.5f}, 128);

DrawMaterial Selected(float shininess) {
  return MaterialOf({0.3f, 0.1f, 0.1f, 0.5f}, {1, 0.2f, 0.2f, 0.5f}, {1, 0.2f, 0.2f, 0.5f}, shininess);
}

std::string Trimmed(std::string text) {
  TrimLeftWhitespace(text);
  TrimRightWhitespace(text);
  return text;
}

}  // namespace

// Draws in two passes that share one numbering: file targets are 1 to points, and virtual target k
// is points + 1 + k. Display flags, highlight lists and picking names all use these numbers, so a
// change to one needs the same change in the others. An early return leaves the pick ranges
// untouched.
void Scene::DrawCalibrationTargets(IDrawSink& sink, IDrawableLinkModel* model, RenderMode mode, bool labelA,
                                   bool labelB, float r) {
  if (model == nullptr || !model->HasStaticCalibration()) return;
  ZIdCapDataFile* file = workspace_.FindFileByPath(model->CalibrationFilePath());
  if (file == nullptr || !workspace_.StaticTrialShown()) return;
  const bool selection = mode == RenderMode::Selection;
  sink.SetLighting(true);
  sink.SetBlending(true);
  sink.SetBackFaceCulling(true);
  sink.SetCulledFace(CulledFace::Back);
  sink.SetNormalize(true);
  // The spheres are translucent, so they must not write depth, or a near one would hide targets
  // drawn after it. The end of the method turns depth writing on and blending off again; lighting,
  // culling and normalizing stay as set here.
  sink.SetDepthWrite(false);
  sink.SetMaterial(kFileTarget);
  const int32_t points = file->m_PointsUsed;
  const int32_t calibrated = model->CalibratedTargetCount();
  auto label = [&](const std::string& text, float scale) {
    sink.DrawString(text, scale, true, false);
    // Lighting is set again after each string, because a sphere may follow the label.
    sink.SetLighting(true);
  };
  for (int32_t g = 1; g <= points; ++g) {
    float p[4];
    // The order matters: the count is checked before the model is asked, and p is read only once
    // CalibratedTarget has filled it. A negative fourth value means the target is not drawn.
    if (g > calibrated || !model->CalibratedTarget(g, p) || p[3] < 0.0f || model->TargetDisplayFlag(g) == 0) continue;
    sink.PushMatrix();
    // The name is the target's number, not a running count, so a skipped target leaves a gap and
    // the later names stay right.
    if (selection) sink.LoadName(static_cast<uint32_t>(g));
    sink.Translate(p[0], p[1], p[2]);
    sink.Sphere(r, 10, 10);
    bool overlay = false;
    // The overlays have growing radii (1.3, 1.4 and 1.5 times r), so a target in several lists
    // shows each shell around the one before.
    if (IsSegmentHighlighted(g)) {
      sink.SetMaterial(kHighlighted);
      sink.Sphere(1.3f * r, 10, 10);
      overlay = true;
    }
    if (IsTargetMarked(g)) {
      sink.SetMaterial(kMarked);
      sink.Sphere(1.4f * r, 10, 10);
      overlay = true;
    }
    const std::string name = Trimmed(file->GetTargetName(g));
    // A highlighted target shows its coordinates even when both label switches are off.
    if (IsTargetHighlighted(g)) {
      sink.SetMaterial(Selected(64.0f));
      label(FormatStdString(" %s : %f , %f , %f", name.c_str(), static_cast<double>(p[0]), static_cast<double>(p[1]),
                            static_cast<double>(p[2])),
            labelScale * 0.01f);
      sink.Sphere(1.5f * r, 10, 10);
      overlay = true;
    } else if (labelA || labelB) {
      label(name, r * 0.01f);
    }
    sink.PopMatrix();
    if (overlay) sink.SetMaterial(kFileTarget);
  }
  // Virtual names follow the last file name: with 12 points they start at 13, and with none at 1.
  const int32_t lastFileName = points >= 1 ? points : 0;
  if (selection) {
    SetPickRange(1, points >= 1 ? 1 : 0, lastFileName);
    sink.LoadName(0);
  }

  sink.SetMaterial(kVirtualTarget);
  const std::vector<DrawnVirtualTarget> virtuals = model->VirtualTargets();
  const int32_t count = static_cast<int32_t>(virtuals.size());
  for (int32_t k = 0; k < count; ++k) {
    // Display flag entry: point count + 1 + k, the numbering the view's edits use.
    if (model->TargetDisplayFlag(points + 1 + k) == 0) continue;
    // Sums the offsets up the parent chain. With 10 points, a virtual target whose parent is 11
    // adds its own offset, then that of virtual target 0, and if that one's parent is 3, the
    // position of file target 3.
    float position[3] = {0, 0, 0};
    int32_t at = k;
    bool found = false;
    // The parent chain ends at a file target; a chain longer than the virtual targets is a loop.
    for (int32_t steps = 0; steps <= count; ++steps) {
      const DrawnVirtualTarget& v = virtuals[static_cast<size_t>(at)];
      for (int c = 0; c < 3; ++c) position[c] += v.offset[c];
      // A file target ends the chain even when it has no calibrated position; found then stays
      // false and the virtual target is not drawn.
      if (v.parent >= 1 && v.parent <= points) {
        float p[4];
        if (v.parent <= calibrated && model->CalibratedTarget(v.parent, p)) {
          for (int c = 0; c < 3; ++c) position[c] += p[c];
          found = true;
        }
        break;
      }
      // Turns a parent number into an index of virtuals: with 10 points, 12 gives 1. A parent of 0
      // gives a negative index and ends the search.
      const int32_t next = v.parent - points - 1;
      if (next < 0 || next >= count) break;
      at = next;
    }
    if (!found) continue;
    sink.PushMatrix();
    if (selection) sink.LoadName(static_cast<uint32_t>(lastFileName + 1 + k));
    sink.Translate(position[0], position[1], position[2]);
    sink.Sphere(r, 10, 10);
    bool overlay = false;
    if (IsSegmentHighlighted(points + 1 + k)) {
      sink.SetMaterial(kHighlighted);
      sink.Sphere(1.2f * r, 10, 10);
      overlay = true;
    }
    const std::string& name = virtuals[static_cast<size_t>(k)].name;
    if (IsTargetHighlighted(points + 1 + k)) {
      sink.SetMaterial(Selected(64.0f));
      sink.Sphere(1.5f * r, 10, 10);
      label(FormatStdString(" %s : %f , %f , %f", name.c_str(), static_cast<double>(position[0]),
                            static_cast<double>(position[1]), static_cast<double>(position[2])),
            labelScale * 0.01f);
      overlay = true;
    } else if (labelA || labelB) {
      label(name, r * 0.01f);
    }
    if (overlay) sink.SetMaterial(kVirtualTarget);
    sink.PopMatrix();
  }
  if (selection) {
    // Without virtual targets the range is empty, its end one below its start (11 to 10 for 10
    // points).
    SetPickRange(2, lastFileName + 1, lastFileName + count);
    // Name 0 belongs to no target, so whatever is drawn next is not picked as the last one.
    sink.LoadName(0);
  }
  sink.SetDepthWrite(true);
  sink.SetBlending(false);
}

}  // namespace kw::view3d
