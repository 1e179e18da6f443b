// A classic model in the building view: the laboratory triad (the conventional gait model's), a
// triad on every built
// segment at its standing pose (at its centre of mass when the view says so), the joints as
// spheres at their distal segments' proximal ends (pickable), then the landmarks and muscles as
// every link model draws them. The segment geometry is drawn by the view's segment pass.
#include "models/classic/classic_drawing.h"

#include <algorithm>

#include "models/core/link_model_base.h"

namespace kw::models::classic {

namespace {

DrawMaterial ClassicJointMaterial() {
  DrawMaterial material;
  SetRgba(material.ambient, 0.4f, 0.4f, 0.0f, 1.0f);
  SetRgba(material.diffuse, 0.7f, 0.7f, 0.0f, 1.0f);
  SetRgba(material.specular, 0.3f, 0.3f, 0.3f, 1.0f);
  material.shininess = 100.0f;
  return material;
}

// The segment's standing pose as a column-major matrix (its axis rows the first three columns).
void ClassicPoseMatrix(const CSegment_Base& segment, float m[16]) {
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) m[4 * c + r] = segment.currentRotation[static_cast<size_t>(3 * c + r)];
    m[4 * c + 3] = 0.0f;
  }
  for (int r = 0; r < 3; ++r) m[12 + r] = segment.currentOrigin[static_cast<size_t>(r)];
  m[15] = 1.0f;
}

}  // namespace

ClassicModelDrawing::ClassicModelDrawing(LinkModelBase& model, bool laboratoryTriad)
    : LinkModelDrawing(model), model_(model), laboratoryTriad_(laboratoryTriad) {}

void ClassicModelDrawing::Draw(IDrawSink& sink, IView3dState& view, const ModelDrawRequest& request) {
  const LinkModelBase& model = model_;
  const bool selection = request.mode == RenderMode::Selection;
  sink.SetLineWidth(1.0f);
  if (laboratoryTriad_) DrawAxisTriad(sink, 0.1f, 1.0f);
  for (size_t i = 1; i < model.segments.size(); ++i) {
    const CSegment_Base* segment = model.segments[i].get();
    sink.PushMatrix();
    if (segment != nullptr && segment->isBuilt) {
      if (selection) sink.LoadName(0);
      float m[16];
      ClassicPoseMatrix(*segment, m);
      sink.MultMatrix(m);
      if (request.axesAtCentreOfMass) sink.Translate(segment->pointA[0], segment->pointA[1], segment->pointA[2]);
      DrawAxisTriad(sink, 0.15f, 1.0f);
    }
    sink.PopMatrix();
  }
  // Picking ranges 4 to 6 (joints, landmarks, muscles) follow the last range drawn before.
  int32_t base = 0;
  for (int32_t range = 1; range <= 3; ++range) {
    int32_t first = 0, last = -1;
    view.GetPickRange(range, first, last);
    base = std::max(base, last);
  }
  const int32_t jointCount = static_cast<int32_t>(model.joints.size());
  const int32_t firstJoint = base + 1;
  int32_t last = selection ? base + jointCount : base;
  view.SetPickRange(4, firstJoint, last);
  if (request.joints) {
    sink.SetMaterial(ClassicJointMaterial());
    for (int32_t j = 0; j < jointCount; ++j) {
      const CSegment_Base* distal = model.FindSegment(model.joints[static_cast<size_t>(j)].secondSegment);
      if (selection) sink.LoadName(static_cast<uint32_t>(firstJoint + j));
      if (distal == nullptr) continue;
      sink.PushMatrix();
      sink.Translate(distal->proximalEndPosition[0], distal->proximalEndPosition[1], distal->proximalEndPosition[2]);
      sink.Sphere(request.jointSize, 10, 10);
      sink.PopMatrix();
    }
    if (selection) sink.LoadName(0);
  }
  sink.PushMatrix();
  int32_t landmarksEnd = last;
  if (request.landmarks) {
    int32_t first = last + 1;
    DrawModelLandmarks(sink, view, model, request.mode, last, first, landmarksEnd, request.labels, request.targetSize);
  }
  view.SetPickRange(5, last + 1, landmarksEnd);
  const int32_t muscles = request.muscles ? static_cast<int32_t>(model.muscles.size()) : 0;
  view.SetPickRange(6, landmarksEnd + 1, selection ? landmarksEnd + muscles : landmarksEnd);
  if (request.muscles) DrawModelMuscles(sink, view, model, request.musclesAsLines, request.mode, landmarksEnd + 1);
  sink.PopMatrix();
}

}  // namespace kw::models::classic
