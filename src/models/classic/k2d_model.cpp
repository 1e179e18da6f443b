// The planar model's build from its standing trial and its per-frame poses.
#include "models/classic/k2d_model.h"

#include <algorithm>
#include <cmath>

#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "models/classic/classic_drawing.h"
#include "models/classic/vcm_model.h"
#include "models/core/frame_targets.h"
#include "models/core/model_results.h"
#include "models/core/segment_kinematics.h"
#include "numerics/rigid_body_fit.h"

KW_IMPLEMENT_DYNCREATE(LinkModel_K2D, LinkModelWithStaticBase)

namespace {

using K2dVector = std::array<float, 3>;

void K2dBox(const std::string& text, int32_t severity) {
  kw::models::ShowModelNotice(text, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, severity);
}

K2dVector K2dAdd(const K2dVector& a, const K2dVector& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
K2dVector K2dSub(const K2dVector& a, const K2dVector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
K2dVector K2dScale(const K2dVector& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float K2dDistance(const K2dVector& a, const K2dVector& b) {
  const K2dVector d = K2dSub(a, b);
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}
K2dVector K2dToLaboratory(const std::array<float, 9>& r, const std::array<float, 3>& o, const K2dVector& l) {
  return {o[0] + r[0] * l[0] + r[3] * l[1] + r[6] * l[2], o[1] + r[1] * l[0] + r[4] * l[1] + r[7] * l[2],
          o[2] + r[2] * l[0] + r[5] * l[1] + r[8] * l[2]};
}
K2dVector K2dToLocal(const std::array<float, 9>& r, const std::array<float, 3>& o, const K2dVector& p) {
  const K2dVector d = K2dSub(p, o);
  return {r[0] * d[0] + r[1] * d[1] + r[2] * d[2], r[3] * d[0] + r[4] * d[1] + r[5] * d[2],
          r[6] * d[0] + r[7] * d[1] + r[8] * d[2]};
}

}  // namespace

LinkModel_K2D::LinkModel_K2D() : LinkModel_KSX() {}

LinkModel_K2D::LinkModel_K2D(CDataTable* table) : LinkModel_KSX(table) {}

int LinkModel_K2D::BuildSegment(CSegment& segment) {
  if (segment.inertiaShape == kShapeCylinder && !(segment.segmentDepth > 0.0f)) return kCylinderWithoutDepth;
  if (const int ends = ResolveSegmentEnds(segment); ends != kBuilt) return ends;
  if (segment.GetTrackingTargetCount() < 2) return kTooFewTrackingTargets;
  if (segment.mass == kSegmentMissing || segment.mass == 0.0f) {
    K2dBox(kw::models::ksx::kTextNeedsMass, LOG_ERROR);
    return kNoMass;
  }
  CalibratePlanarSegment(segment);
  if (!segment.isBuilt && segment.graphicsNeedsReload) segment.ReloadGraphicsModel();
  return kBuilt;
}

bool LinkModel_K2D::CalibratePlanarSegment(CSegment& segment) {
  const std::string code = segment.GetName().substr(0, 3);
  // An end counts only when its target was seen standing.
  const auto seen = [this, &segment](size_t end) {
    const int32_t index = segment.endTargetIndices[end];
    return index != CSegment::kEndUndefined && index > 0 && IsStaticTargetValid(index);
  };
  constexpr size_t LD = CSegment::kLateralDistal, MD = CSegment::kMedialDistal, LP = CSegment::kLateralProximal,
                   MP = CSegment::kMedialProximal;
  if (!seen(LD) || !seen(LP)) {
    K2dBox(" At least two lateral targets are required to calibrate " + code + " ", LOG_ERROR);
    return false;
  }
  if (segment.GetTrackingTargetCount() < 2) {
    K2dBox(" At least two tracking targets are required for segment " + code + " ", LOG_ERROR);
    return false;
  }
  const auto point = [this, &segment](size_t end) {
    const auto& p = staticTargetPositions[static_cast<size_t>(segment.endTargetIndices[end])];
    return K2dAdd({p[0], p[1], p[2]}, segment.endTargetOffsets[end]);
  };
  segment.SetDistalRadius(seen(LD) && seen(MD) ? 0.5f * K2dDistance(point(LD), point(MD))
                                               : segment.modelFileDistalRadius);
  segment.SetProximalRadius(seen(LP) && seen(MP) ? 0.5f * K2dDistance(point(LP), point(MP))
                                                 : segment.modelFileProximalRadius);
  const K2dVector pl = point(LP), dl = point(LD);
  const float rp = segment.proximalRadius, rd = segment.distalRadius;
  const float s = !code.empty() && code[0] == 'L' ? -1.0f : 1.0f;
  // The joint centres lie one radius along the laboratory's medio-lateral axis from the lateral ends.
  const K2dVector pj = K2dSub(pl, K2dScale(labMLAxis, rp)), dj = K2dSub(dl, K2dScale(labMLAxis, rd));
  const float length = K2dDistance(pj, dj);
  segment.SetSegmentLength(length);
  const K2dVector& ml = segment.mlDirection;
  const K2dVector& ax = segment.axialDirection;
  const K2dVector model[3] = {K2dScale(ml, s * rp), K2dSub(K2dScale(ml, s * rd), K2dScale(ax, length)), {0, 0, 0}};
  const K2dVector laboratory[3] = {pl, dl, pj};
  float rotation[9], origin[3];
  if (FitRigidBody(3, laboratory[0].data(), model[0].data(), rotation, origin) == kModelMissing) {
    K2dBox("Error Building Segment " + code + "\nIts end points do not fix a segment frame", LOG_ERROR);
    return false;
  }
  std::copy(rotation, rotation + 9, segment.currentRotation.begin());
  std::copy(origin, origin + 3, segment.currentOrigin.begin());
  segment.ComputeLocalGeometry(true, "");
  for (size_t k = 0; k < segment.trackingTargetNumbers.size(); ++k) {
    const int number = segment.trackingTargetNumbers[k];
    K2dVector standing{kModelMissing, kModelMissing, kModelMissing}, placed = standing;
    if (IsStaticTargetValid(number)) {
      const auto& p = staticTargetPositions[static_cast<size_t>(number)];
      standing = {p[0], p[1], p[2]};
      placed = K2dToLocal(segment.currentRotation, segment.currentOrigin, standing);
    }
    segment.TrackingStandingPosition(k) = standing;
    segment.TrackingLocalPosition(k) = placed;
  }
  segment.proximalEndPosition = K2dToLaboratory(segment.currentRotation, segment.currentOrigin, segment.pointC);
  segment.distalEndPosition = K2dToLaboratory(segment.currentRotation, segment.currentOrigin, segment.pointB);
  segment.ComputeInertia();
  segment.isBuilt = 1;
  return true;
}

void LinkModel_K2D::FindJoints() {
  joints.clear();
  const size_t n = segments.size();
  for (size_t j = 1; j < n; ++j) {
    const CSegment_Base* child = segments[j].get();
    if (child == nullptr || child->kinematicOnly) continue;
    for (size_t i = 1; i < n; ++i) {
      const CSegment_Base* parent = segments[i].get();
      if (i == j || parent == nullptr || parent->kinematicOnly) continue;
      const float d = K2dDistance(child->proximalEndPosition, parent->distalEndPosition);
      const float reach = 1.1f * std::max(child->proximalRadius, parent->distalRadius) + jointTolerance;
      if (reach >= d)
        joints.push_back({ClassicJointName(child->GetName().substr(0, 3)), parent->GetName(), child->GetName()});
    }
  }
}
