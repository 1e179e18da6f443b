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
#include "models/core/gait_geometry.h"
#include "models/core/model_results.h"
#include "models/core/segment_kinematics.h"
#include "numerics/rigid_body_fit.h"

// Fixes a planar segment's frame from three points and pairs segments into joints by the gap
// between their ends. BuildSegment runs the refusal checks, then hands over to
// CalibratePlanarSegment, which turns standing target positions into radii, a length and a fitted
// frame stored on the segment. FindJoints compares the end positions and radii held by the
// segments, so these must be set before it runs.
KW_IMPLEMENT_DYNCREATE(LinkModel_K2D, LinkModelWithStaticBase)

namespace {

namespace gait = kw::models::gait;
using K2dVector = gait::Point;

void K2dBox(const std::string& text, int32_t severity) {
  kw::models::ShowModelNotice(text, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, severity);
}

}  // namespace

LinkModel_K2D::LinkModel_K2D() : LinkModel_KSX() {}

LinkModel_K2D::LinkModel_K2D(CDataTable* table) : LinkModel_KSX(table) {}

int LinkModel_K2D::BuildSegment(CSegment& segment) {
  // The negated comparison refuses a NaN depth as well as zero and negative ones.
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
    // The sign test matters because the index is later cast to size_t for staticTargetPositions,
    // where a negative one would become huge.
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
    return gait::Add({p[0], p[1], p[2]}, segment.endTargetOffsets[end]);
  };
  // With both ends seen the radius is half their distance, so targets 0.10 apart give 0.05. The
  // lateral end has already passed the check above, so here the medial one decides.
  segment.SetDistalRadius(seen(LD) && seen(MD) ? 0.5f * gait::Distance(point(LD), point(MD))
                                               : segment.modelFileDistalRadius);
  segment.SetProximalRadius(seen(LP) && seen(MP) ? 0.5f * gait::Distance(point(LP), point(MP))
                                                 : segment.modelFileProximalRadius);
  const K2dVector pl = point(LP), dl = point(LD);
  const float rp = segment.proximalRadius, rd = segment.distalRadius;
  const float s = !code.empty() && code[0] == 'L' ? -1.0f : 1.0f;
  // The joint centres lie one radius along the laboratory's medio-lateral axis from the lateral ends.
  const K2dVector pj = gait::Subtract(pl, gait::Scale(labMLAxis, rp)), dj = gait::Subtract(dl, gait::Scale(labMLAxis, rd));
  const float length = gait::Distance(pj, dj);
  segment.SetSegmentLength(length);
  const K2dVector& ml = segment.mlDirection;
  const K2dVector& ax = segment.axialDirection;
  // The proximal joint centre is the model origin, hence the zero third point. For a code not
  // starting with L, rp 0.05, rd 0.04 and length 0.4 put the lateral ends at 0.05 ml and at 0.04
  // ml - 0.4 axial. The order must match the laboratory array, since points are paired by index.
  const K2dVector model[3] = {gait::Scale(ml, s * rp), gait::Subtract(gait::Scale(ml, s * rd), gait::Scale(ax, length)), {0, 0, 0}};
  const K2dVector laboratory[3] = {pl, dl, pj};
  float rotation[9], origin[3];
  // The third point fixes the turn about the line through the lateral ends; with rp at zero it
  // falls on the first point and that turn is left open.
  if (FitRigidBody(3, laboratory[0].data(), model[0].data(), rotation, origin) == kModelMissing) {
    K2dBox("Error Building Segment " + code + "\nIts end points do not fix a segment frame", LOG_ERROR);
    return false;
  }
  PlaceFittedSegment(segment, rotation, origin);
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
      const float d = gait::Distance(child->proximalEndPosition, parent->distalEndPosition);
      // Ends meet when their gap is at most this reach: radii 0.05 and 0.04 with a tolerance of
      // 0.01 give 0.065. A child within reach of several parents gets a joint with each.
      const float reach = 1.1f * std::max(child->proximalRadius, parent->distalRadius) + jointTolerance;
      if (reach >= d)
        joints.push_back({ClassicJointName(child->GetName().substr(0, 3)), parent->GetName(), child->GetName()});
    }
  }
}
