// The six-degree-of-freedom model's build from its standing trial: every segment's end points
// resolved (virtual targets followed to their real target), its static pose fitted from three or
// four end points, its tracking targets placed in its frame; then the landmarks, the joints found
// where a built segment's proximal end meets another's distal end, and the segment chains.
#include <algorithm>
#include <cmath>
#include <deque>

#include "core/message_boxes.h"
#include "geometry/model_folder.h"
#include "models/classic/ksx_model.h"
#include "models/classic/vcm_model.h"
#include "models/core/gait_geometry.h"
#include "models/core/model_results.h"
#include "numerics/rigid_body_fit.h"

namespace kw::models::ksx {

// kBuilt and codes without a text give an empty reason.
std::string BuildResultReason(int result) {
  switch (result) {
    case LinkModel_KSX::kCylinderWithoutDepth: return "Segment is a cylinder and Depth=0";
    case LinkModel_KSX::kDistalMissing: return "There is a either a distal marker or distal radius missing";
    case LinkModel_KSX::kProximalMissing: return "There is a either a proximal marker or proximal radius missing";
    case LinkModel_KSX::kTooFewTrackingTargets: return "There are not enough tracking markers identified";
    case LinkModel_KSX::kNoMass: return "Segment Mass = 0";
    default: return {};
  }
}

}  // namespace kw::models::ksx

namespace {

namespace gait = kw::models::gait;
using KsxVector = gait::Point;

void KsxBox(const std::string& text, int32_t severity) {
  kw::models::ShowModelNotice(text, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, severity);
}

// asin of a value rounding has pushed past +-1.
float KsxAsin(float s) { return std::asin(std::clamp(s, -1.0f, 1.0f)); }

}  // namespace

// Segments are built in list order from index 1, as the laboratory at index 0 needs no build. A
// segment that fails is reported and the loop goes on, so one failure does not stop the others.
void LinkModel_KSX::BuildModel(CProcessingLog& log) {
  const kw::geometry::ModelFileLookupScope lookups;
  // The default mass is set before any segment is built, so the whole build uses the same value.
  if (subjectMass == 0.0f) {
    KsxBox(kw::models::ksx::kTextNoMass, LOG_WARNING);
    log.AddString("\tWarning! No total body mass has been entered - default of 1.0 kg is used", LOG_WARNING);
    AssumeSubjectMass(kw::models::ksx::kDefaultSubjectMass);
  }
  // Landmark messages go to a log of their own that is not shown.
  CProcessingLog landmarkLog = kw::models::NewModelLog();
  // The first coordinate alone marks a landmark as missing. Resetting them all keeps a location
  // from an earlier build from passing as a new one.
  for (auto& landmark : landmarks) {
    if (landmark) landmark->location[0] = kLandmarkMissing;
  }
  CalibrateLandmarks("", &landmarkLog, false);
  for (size_t i = 1; i < segments.size(); ++i) {
    auto* segment = dynamic_cast<CSegment*>(segments[i].get());
    if (segment == nullptr) continue;
    const std::string name = segment->GetName();
    if (segment->useFixedPose) {
      // A segment with a fixed pose counts as built without any check of its targets, radii or
      // mass.
      segment->isBuilt = 1;
    } else {
      const int result = BuildSegment(*segment);
      if (result != kBuilt) {
        const std::string reason = kw::models::ksx::BuildResultReason(result);
        // The planar model's box names the segment's code alone.
        KsxBox(IsPlanar() ? "Error Building Segment " + name.substr(0, 3) : "Error Building Segment " + name + "\n" + reason,
               LOG_ERROR);
        log.AddString("\tError! Segment " + name + " was not built: " + reason, LOG_ERROR);
      } else if (!segment->isBuilt) {
        // BuildSegment returns kBuilt once its own checks pass, even if the calibration then gave
        // up. That case shows only in isBuilt, and its box has already been shown, so it is just
        // logged here.
        log.AddString("\tError! Segment " + name + " was not built from the standing trial", LOG_ERROR);
      }
    }
    // Landmarks are calibrated after each segment rather than once at the end, so those that a
    // segment makes possible are set before the next one is built. A failed segment gets these
    // calls too.
    CalibrateLandmarks(name, &landmarkLog, false);
    CalibrateLandmarks("", &landmarkLog, false);
  }
  // Joints need the end positions and isBuilt of all segments, and the chains need the joints, so
  // this order is fixed.
  FindJoints();
  BuildSegmentChains();
  segmentFlags.clear();
  kw::models::ModelResults().Append(log);
}

// Turns each end's definition into a real target index and an offset. With 20 static targets,
// definition 5 gives target 5 with no offset, while 23 is a virtual target followed to its root.
// Zero means not given and leaves the stored index and offset as they are.
int LinkModel_KSX::ResolveSegmentEnds(CSegment& segment) {
  const auto resolve = [this, &segment](size_t end) {
    const int32_t definition = segment.endTargetDefinitions[end];
    if (definition > staticTargetCount) {
      float offset[3] = {0, 0, 0};
      int root = 0;
      if (ResolveVirtualTarget(definition, offset, root)) {
        segment.endTargetIndices[end] = root;
        segment.endTargetOffsets[end] = {offset[0], offset[1], offset[2]};
      } else {
        // A virtual target that leads nowhere (or round in a circle) defines no point.
        segment.endTargetIndices[end] = CSegment::kEndUndefined;
      }
    } else if (definition != 0) {
      segment.endTargetIndices[end] = definition;
      segment.endTargetOffsets[end] = {0.0f, 0.0f, 0.0f};
    }
  };
  resolve(CSegment::kLateralDistal);
  resolve(CSegment::kMedialDistal);
  // One given target per end is enough here. The test reads the definitions, so a virtual target
  // that led nowhere still counts as given; the calibration's count of valid points catches it.
  // Returning here leaves the proximal ends unresolved.
  if (segment.endTargetDefinitions[CSegment::kLateralDistal] == 0 &&
      segment.endTargetDefinitions[CSegment::kMedialDistal] == 0)
    return kDistalMissing;
  resolve(CSegment::kLateralProximal);
  resolve(CSegment::kMedialProximal);
  if (segment.endTargetDefinitions[CSegment::kLateralProximal] == 0 &&
      segment.endTargetDefinitions[CSegment::kMedialProximal] == 0)
    return kProximalMissing;
  return kBuilt;
}

// The checks run in a fixed order and the first that fails gives the reason reported.
int LinkModel_KSX::BuildSegment(CSegment& segment) {
  // Written as a negated comparison, so a depth that is not a number is refused along with zero
  // and negative ones.
  if (segment.inertiaShape == kShapeCylinder && !(segment.segmentDepth > 0.0f)) return kCylinderWithoutDepth;
  if (const int ends = ResolveSegmentEnds(segment); ends != kBuilt) return ends;
  // Three points are the fewest that fix a position and orientation in space.
  if (segment.GetTrackingTargetCount() < 3) return kTooFewTrackingTargets;
  // A missing mass is treated as zero, which is refused unless the segment is kinematic only.
  const float mass = segment.mass == kSegmentMissing ? 0.0f : segment.mass;
  if (!segment.kinematicOnly && mass == 0.0f) {
    KsxBox(kw::models::ksx::kTextNeedsMass, LOG_ERROR);
    return kNoMass;
  }
  // The calibration returns nothing; whether it worked is read from isBuilt.
  CalibrateClassicSegment(segment);
  if (segment.graphicsNeedsReload) segment.ReloadGraphicsModel();
  return kBuilt;
}

// Describes the same end points twice, as measured in the laboratory and as they should lie in the
// segment's frame, and fits one set to the other. In that frame the proximal centre is the origin
// and the distal centre lies one segment length down the axis.
void LinkModel_KSX::CalibrateClassicSegment(CSegment& segment) {
  // Cleared first and set again only at the very end, so each early return leaves the segment
  // unbuilt.
  segment.isBuilt = 0;
  const std::string name = segment.GetName();
  const std::string code = name.substr(0, 3);
  // Defined means the end has a target; valid also requires that the target was seen standing. The
  // two can differ, and the cases below depend on it.
  const auto defined = [&segment](size_t end) { return segment.endTargetIndices[end] != CSegment::kEndUndefined; };
  // A local point (index 0) takes no part in the calibration.
  const auto valid = [this, &segment](size_t end) {
    const int32_t index = segment.endTargetIndices[end];
    return index > 0 && IsStaticTargetValid(index);
  };
  // Only for a defined end, as the index goes straight into the position array. The offset is
  // added along the laboratory axes.
  const auto point = [this, &segment](size_t end) {
    const auto& p = staticTargetPositions[static_cast<size_t>(segment.endTargetIndices[end])];
    return gait::Add({p[0], p[1], p[2]}, segment.endTargetOffsets[end]);
  };
  constexpr size_t LD = CSegment::kLateralDistal, MD = CSegment::kMedialDistal, LP = CSegment::kLateralProximal,
                   MP = CSegment::kMedialProximal;
  int validCount = 0;
  for (size_t end = 0; end < 4; ++end) validCount += valid(end) ? 1 : 0;
  // Three points are needed for the fit; with fewer, the frame could turn about the line through
  // them.
  if (validCount < 3) {
    KsxBox(" At least three valid targets are required to calibrate " + code + " ", LOG_ERROR);
    return;
  }
  if (validCount == 3 && defined(LD) && defined(MD) && defined(LP) && defined(MP)) {
    // All four ends are defined but one was never seen standing: the three-point construction
    // does not apply.
    for (size_t end = 0; end < 4; ++end) {
      if (!valid(end))
        KsxBox("Error Building Segment " + name + "\nTarget " + std::to_string(segment.endTargetIndices[end]) +
                   " of its ends was not seen in the standing trial",
               LOG_ERROR);
    }
    return;
  }
  // The radii from the end points where both of an end are given.
  const float distal = defined(LD) && defined(MD) ? 0.5f * gait::Length(gait::Subtract(point(LD), point(MD)))
                                                  : segment.modelFileDistalRadius;
  // Two proximal points 0.12 apart give a radius of 0.06; with one of them undefined the model
  // file's radius is used.
  const float proximal = defined(LP) && defined(MP) ? 0.5f * gait::Length(gait::Subtract(point(LP), point(MP)))
                                                    : segment.modelFileProximalRadius;
  segment.SetDistalRadius(distal);
  segment.SetProximalRadius(proximal);
  // Codes starting with L mirror the sideways axis, so a lateral point lies on the opposite side
  // of mlDirection from that of other segments.
  const float s = !code.empty() && code[0] == 'L' ? -1.0f : 1.0f;
  const KsxVector z = segment.axialDirection, m = segment.mlDirection;
  // Builds a segment-frame point from a height along the axis and a distance sideways.
  const auto local = [&z, &m](float a, float b) { return gait::Add(gait::Scale(z, a), gait::Scale(m, b)); };
  std::vector<KsxVector> laboratory, model;
  if (validCount == 4) {
    const KsxVector lp = point(LP), mp = point(MP), ld = point(LD), md = point(MD);
    const KsxVector pc = gait::Scale(gait::Add(lp, mp), 0.5f), dc = gait::Scale(gait::Add(ld, md), 0.5f);
    // The axis points from the distal centre to the proximal one, so distal heights are negative
    // in the model points.
    const KsxVector a = gait::Unit(gait::Subtract(pc, dc));
    const float length = gait::Length(gait::Subtract(pc, dc));
    segment.SetSegmentLength(length);
    // The angle between the axis and the line to the lateral point keeps a tilted pair tilted in
    // the model. At 90 degrees the lateral point lies straight out at the radius; at 80 degrees
    // with a radius of 0.05 it lies 0.0087 up and 0.0492 out.
    const float thetaP = gait::ClampedAcos(gait::Dot(a, gait::Unit(gait::Subtract(lp, pc))));
    const float thetaD = gait::ClampedAcos(gait::Dot(a, gait::Unit(gait::Subtract(ld, dc))));
    const float rp = segment.proximalRadius, rd = segment.distalRadius;
    // The fit pairs points by position, so both lists must keep the same order.
    laboratory = {lp, mp, ld, md};
    model = {local(rp * std::cos(thetaP), s * rp * std::sin(thetaP)),
             local(-rp * std::cos(thetaP), -s * rp * std::sin(thetaP)),
             local(rd * std::cos(thetaD) - length, s * rd * std::sin(thetaD)),
             local(-length - rd * std::cos(thetaD), -s * rd * std::sin(thetaD))};
  } else {
    // Three end points: A alone at its end, B beside it at the other end, Q the remaining one.
    const bool proximalAlone = !(valid(LP) && valid(MP));
    // With LP, LD and MD seen, A is LP, B is LD on the same side, and Q is MD. Having B on A's
    // side is what lets the angles below be added.
    size_t a = 0, b = 0, q = 0;
    if (proximalAlone) {
      a = valid(LP) ? LP : MP;
      b = a == LP ? LD : MD;
      q = b == LD ? MD : LD;
    } else {
      a = valid(LD) ? LD : MD;
      b = a == LD ? LP : MP;
      q = b == LP ? MP : LP;
    }
    const bool lateral = a == LP || a == LD;
    // The lone end has only one defined point, so this radius comes from the model file.
    const float r = proximalAlone ? segment.proximalRadius : segment.distalRadius;
    const float sigma = lateral ? s : -s;
    const KsxVector pa = point(a), pb = point(b), pq = point(q);
    // The midpoint of the pair is the centre of its end; u runs from there to the lone point and v
    // to B.
    const KsxVector mid = gait::Scale(gait::Add(pb, pq), 0.5f);
    const KsxVector u = gait::Subtract(pa, mid), v = gait::Subtract(pb, mid);
    const float d = gait::Length(u), w = gait::Length(v);
    // The lone point must be farther from the pair's centre than its radius, or the root below has
    // no positive length; a zero w would divide by zero. The negated form also refuses values that
    // are not numbers.
    if (!(d > r) || !(w > 0.0f)) {
      KsxBox("Error Building Segment " + name + "\nIts three end points do not fix a segment frame", LOG_ERROR);
      return;
    }
    // The lone point lies r off the axis, so d is the hypotenuse of a right triangle: d = 0.41 and
    // r = 0.09 give a length of 0.4.
    const float length = std::sqrt(d * d - r * r);
    segment.SetSegmentLength(length);
    const float alpha = gait::ClampedAcos(gait::Dot(v, u) / (w * d));
    // Alpha is measured from the line to the lone point, which itself leans from the axis by
    // asin(r / d), so the sum is the angle from the axis. For r / d = 0.09 / 0.41 the lean is
    // about 12.7 degrees, and an alpha of 77.3 puts the pair square to the axis.
    const float gamma = alpha + KsxAsin(r / d);
    // hA is the height of the lone end and hM that of the pair's centre. Delta turns the axial
    // part round when the lone end is distal, because the direction towards it is then down the
    // axis.
    const float hA = proximalAlone ? 0.0f : -length, hM = proximalAlone ? -length : 0.0f;
    const float delta = proximalAlone ? 1.0f : -1.0f;
    laboratory = {pa, pb, pq};
    model = {local(hA, sigma * r), local(hM + delta * w * std::cos(gamma), sigma * w * std::sin(gamma)),
             local(hM - delta * w * std::cos(gamma), -sigma * w * std::sin(gamma))};
  }
  float rotation[9], origin[3];
  const float fit = FitRigidBody(static_cast<int>(laboratory.size()), laboratory.front().data(), model.front().data(),
                                 rotation, origin);
  // A failed fit returns before anything is placed, so the segment keeps its earlier pose.
  if (fit == kModelMissing) {
    KsxBox("Error Building Segment " + name + "\nIts end points do not fix a segment frame", LOG_ERROR);
    return;
  }
  PlaceFittedSegment(segment, rotation, origin);
  // The inertias are tested only after PlaceFittedSegment, which computes them. If one is missing
  // or not positive the pose stays placed but the segment is not marked built.
  const auto positive = [](float value) { return value != kSegmentMissing && value > 0.0f; };
  if (positive(segment.inertiaXX) && positive(segment.inertiaYY) && positive(segment.inertiaZZ)) {
    segment.isBuilt = 1;
  } else {
    KsxBox("Error buiding segment " + name + "\nCUSTOM geometry requires the inertia values to be greater than zero",
           LOG_ERROR);
  }
}

// The pose is stored first because the local geometry, the tracking targets and the end positions
// are all worked out after it; the inertia comes last.
void LinkModel_KSX::PlaceFittedSegment(CSegment& segment, const float rotation[9], const float origin[3]) {
  std::copy(rotation, rotation + 9, segment.currentRotation.begin());
  std::copy(origin, origin + 3, segment.currentOrigin.begin());
  segment.ComputeLocalGeometry(true, "");
  const gait::Pose pose{segment.currentRotation, segment.currentOrigin};
  for (size_t k = 0; k < segment.trackingTargetNumbers.size(); ++k) {
    const int number = segment.trackingTargetNumbers[k];
    // Both start as missing, so a target not seen standing overwrites any values left from an
    // earlier build.
    KsxVector standing{kModelMissing, kModelMissing, kModelMissing}, placed = standing;
    // A target not seen standing has no place in the segment (the pose passes over it).
    if (IsStaticTargetValid(number)) {
      const auto& p = staticTargetPositions[static_cast<size_t>(number)];
      standing = {p[0], p[1], p[2]};
      placed = gait::ToLocal(pose, standing);
    }
    segment.TrackingStandingPosition(k) = standing;
    segment.TrackingLocalPosition(k) = placed;
  }
  // FindJoints compares these laboratory positions, so they must be refreshed whenever the pose
  // changes.
  segment.proximalEndPosition = gait::ToLaboratory(pose, segment.pointC);
  segment.distalEndPosition = gait::ToLaboratory(pose, segment.pointB);
  segment.ComputeInertia();
}

// Tests each ordered pair of segments, so a child that meets two parents gets a joint with each.
void LinkModel_KSX::FindJoints() {
  joints.clear();
  const size_t n = segments.size();
  // Unbuilt segments have no current end positions to compare, and kinematic-only ones take no
  // part in joints.
  const auto joinable = [](const CSegment_Base* segment) {
    return segment != nullptr && !segment->kinematicOnly && segment->isBuilt;
  };
  for (size_t j = 1; j < n; ++j) {
    const CSegment_Base* child = segments[j].get();
    if (!joinable(child)) continue;
    for (size_t i = 1; i < n; ++i) {
      const CSegment_Base* parent = segments[i].get();
      if (i == j || !joinable(parent)) continue;
      const float d1 = gait::Length(gait::Subtract(child->proximalEndPosition, parent->distalEndPosition));
      const float d2 = gait::Length(gait::Subtract(child->proximalEndPosition, parent->proximalEndPosition));
      // The reach grows with the thicker of the two ends: a tolerance of 0.01 with radii of 0.05
      // and 0.06 allows a gap of 0.076.
      const float reach = jointTolerance + 1.1f * std::max(child->proximalRadius, parent->distalRadius);
      // The child must start nearer the parent's distal end than its proximal one, which keeps two
      // segments that start at the same place from being joined.
      if (d2 > d1 && d1 <= reach)
        joints.push_back({ClassicJointName(child->GetName().substr(0, 3)), parent->GetName(), child->GetName()});
    }
  }
}

// Makes one chain per segment, so kineticChains has the same indices as segments and each chain
// begins with its own segment. The search is breadth first: joints 1 to 2, 1 to 4 and 2 to 3,
// found in that order, give the chain 1, 2, 4, 3.
void LinkModel_KSX::BuildSegmentChains() {
  kineticChains.clear();
  for (size_t start = 0; start < segments.size(); ++start) {
    std::vector<int32_t> chain{static_cast<int32_t>(start)};
    std::vector<bool> seen(segments.size(), false);
    seen[start] = true;
    std::deque<size_t> queue{start};
    while (!queue.empty()) {
      const size_t at = queue.front();
      queue.pop_front();
      const std::string name = segments[at] ? segments[at]->GetName() : std::string();
      for (const LinkModelJoint& joint : joints) {
        // Joints are followed from parent to child only, so a chain never climbs back towards the
        // parent.
        if (joint.firstSegment != name) continue;
        const int32_t next = FindSegmentIndex(joint.secondSegment);
        // A name that no segment bears is skipped, and the seen list keeps a segment from entering
        // twice, which also ends the search when joints form a circle.
        if (next < 0 || seen[static_cast<size_t>(next)]) continue;
        seen[static_cast<size_t>(next)] = true;
        chain.push_back(next);
        queue.push_back(static_cast<size_t>(next));
      }
    }
    kineticChains.push_back(std::move(chain));
  }
}
