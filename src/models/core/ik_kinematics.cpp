// The forward kinematics of IK links: a member's rotation about its IK axes, the OpenSim knee
// coupling, the poses of a whole link from a value vector, and their write-back into a motion
// file's pose buffers.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/motionfile/motion_file.h"
#include "models/core/frame_targets.h"
#include "models/core/ik_link_plan.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"
#include "numerics/interpolation.h"

namespace kw::models {

namespace {

// One pointer for the whole process, not owned: the model must stay alive for as long as
// ComputeIKLinkPoses may read it.
LinkModelBase* g_ikModelInProgress = nullptr;
constexpr double kIKMissing = -999999.0;
// Degrees per radian: multiply to get degrees, divide to get radians.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// Column-form rotation about a unit axis.
IKMatrix AxisRotation(const double* u, double angle) {
  // The axis must have length 1, or the result is not a rotation. About (0, 0, 1) by 90 degrees
  // the rows are (0, -1, 0), (1, 0, 0), (0, 0, 1), which takes the x axis to the y axis.
  const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
  const double x = u[0], y = u[1], z = u[2];
  return {c + k * x * x,     k * x * y - s * z, k * x * z + s * y,  //
          k * x * y + s * z, c + k * y * y,     k * y * z - s * x,  //
          k * x * z - s * y, k * y * z + s * x, c + k * z * z};
}

IKMatrix Multiply(const IKMatrix& a, const IKMatrix& b) {
  IKMatrix out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      out[static_cast<size_t>(3 * r + c)] = a[static_cast<size_t>(3 * r)] * b[static_cast<size_t>(c)] +
                                            a[static_cast<size_t>(3 * r + 1)] * b[static_cast<size_t>(3 + c)] +
                                            a[static_cast<size_t>(3 * r + 2)] * b[static_cast<size_t>(6 + c)];
  }
  return out;
}

// A fixed axis (index -1), a vector that is too short and a null vector all read as 0, so Pose may
// be called with fewer values than the members refer to.
double ValueAt(const double* values, int32_t count, int32_t index) {
  return index >= 0 && index < count && values != nullptr ? values[index] : 0.0;
}

// Cubic least-squares coefficients of the knee coupling tables (unscaled).
struct KneeFits {
  // Four coefficients of a cubic, the constant term first, which is the order in which
  // KneeCoupling evaluates them.
  float x[4] = {};
  float y[4] = {};
  KneeFits() {
    const float angleX[8] = {0, -10, -20, -40, -60, -80, -100, -120};
    const float valueX[8] = {-0.00525f, -0.0031f, -0.001f, 0.00212f, 0.0041f, 0.00411f, 0.00179f, -0.0032f};
    const float angleY[6] = {0, -10, -20, -30, -70, -120};
    const float valueY[6] = {-0.396f, -0.3966f, -0.3976f, -0.399f, -0.4082f, -0.4226f};
    // The counts 8 and 6 must match the table lengths above. Being least-squares fits, the cubics
    // pass near the table values and not exactly through them.
    FitPolynomial(3, 8, angleX, valueX, x);
    FitPolynomial(3, 6, angleY, valueY, y);
  }
};

}  // namespace

LinkModelBase* IKModelInProgress() { return g_ikModelInProgress; }
void SetIKModelInProgress(LinkModelBase* model) { g_ikModelInProgress = model; }

// The angles are in radians and the result is the column form of first turn times second times
// third, so a local point meets the third turn first. With identity axes the product is written
// out in closed form, which spares the matrix products on a path that Pose takes for each member
// it moves.
IKMatrix IKJointRotation(const IKMemberPlan& member, const double angles[3]) {
  if (member.identityAxes) {
    const double ca = std::cos(angles[0]), sa = std::sin(angles[0]);
    const double cb = std::cos(angles[1]), sb = std::sin(angles[1]);
    const double cc = std::cos(angles[2]), sc = std::sin(angles[2]);
    return {cb * cc,                 -cb * sc,                sb,        //
            sa * sb * cc + ca * sc,  -sa * sb * sc + ca * cc, -sa * cb,  //
            -ca * sb * cc + sa * sc, ca * sb * sc + sa * cc,  ca * cb};
  }
  IKMatrix q = AxisRotation(member.axes.data(), angles[0]);
  q = Multiply(q, AxisRotation(member.axes.data() + 3, angles[1]));
  return Multiply(q, AxisRotation(member.axes.data() + 6, angles[2]));
}

std::array<double, 3> KneeCoupling(double kneeAngleDegrees, double length) {
  // Fitted once, at the first call, and shared by later ones.
  static const KneeFits fits;
  // The tables belong to a length of -0.396, their y value at angle 0. A length of -0.44 scales
  // both curves by 1.111, a length of 0 flattens them to zero, and the sign of the length has no
  // effect.
  const double scale = std::fabs(length / -0.396);
  const double d = kneeAngleDegrees;
  // The angle is not limited to the tables' range of 0 to -120 degrees; beyond it the cubic simply
  // continues.
  const auto cubic = [d](const float* c) { return c[0] + d * (c[1] + d * (c[2] + d * c[3])); };
  // The table called x supplies the second component and the one called y the third; the first
  // component is always 0.
  return {0.0, scale * cubic(fits.x), scale * cubic(fits.y)};
}

std::array<float, 3> KneeTranslationFromAngle(float kneeAngleDegrees, float length) {
  const std::array<double, 3> t = KneeCoupling(kneeAngleDegrees, length);
  return {0.0f, static_cast<float>(t[1]), static_cast<float>(t[2])};
}

void IKRotationFromAxes(const std::array<float, 9>& axes, const float anglesDegrees[3], float rotation[9]) {
  IKMemberPlan member;
  // Forces the general path, so the axes passed in are used as they are. IKJointRotation reads
  // nothing else from the member, and the rest can stay at its defaults.
  member.identityAxes = false;
  for (size_t i = 0; i < 9; ++i) member.axes[i] = axes[i];
  const double angles[3] = {anglesDegrees[0] / kDegrees, anglesDegrees[1] / kDegrees, anglesDegrees[2] / kDegrees};
  const IKMatrix q = IKJointRotation(member, angles);
  // Pose form: the transpose.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rotation[3 * r + c] = static_cast<float>(q[static_cast<size_t>(3 * c + r)]);
}

// ------------------------------------------------------------------------------------------------
// IKLinkPlan

bool IKLinkPlan::Build(const LinkModelBase& model, int32_t link) {
  // Cleared before the range check, so a failed Build leaves no members and a later Pose does
  // nothing.
  members_.clear();
  order_.clear();
  link_ = link;
  valueCount_ = 0;
  dofCount_ = 0;
  if (link < 0 || static_cast<size_t>(link) >= model.ikLinks.size()) return false;
  const CIKLink& ik = *model.ikLinks[static_cast<size_t>(link)];
  valueCount_ = std::max(ik.dofCount, 0);
  // dofCount_ stays at the link's own count, while valueCount_ grows to the highest number a
  // member uses: a link of 6 with a member on number 9 ends with 6 and 9.
  dofCount_ = valueCount_;
  const std::vector<std::string>& names = ik.segmentNames;
  members_.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    IKMemberPlan& member = members_[i];
    member.segment = model.FindSegment(names[i]);
    // An unknown name keeps its slot with a null segment, so a member's index remains the index of
    // its name in the link.
    if (member.segment == nullptr) continue;
    const CSegment_Base& s = *member.segment;
    member.segmentIndex = model.FindSegmentIndex(names[i]);
    member.parentIsLab = s.ikParentName == "LAB";
    // Only a parent within the same link is found, and a segment cannot become its own parent.
    for (size_t j = 0; j < names.size(); ++j) {
      if (j != i && names[j] == s.ikParentName && model.FindSegment(names[j]) != nullptr) {
        member.parent = static_cast<int32_t>(j);
        break;
      }
    }
    for (size_t k = 0; k < 6; ++k) {
      const int32_t number = s.ikDegreesOfFreedom[k];
      // From numbers that count from 1 to indices that count from 0, with -1 for a fixed axis.
      member.dof[k] = number >= 1 ? number - 1 : -1;
      valueCount_ = std::max(valueCount_, number);
    }
    for (size_t c = 0; c < 3; ++c) member.fixedTranslation[c] = s.ikJointLocation[c];
    // Only the diagonal is tested. For unit axes, 0.9999 admits a tilt of up to about 0.8 degrees,
    // which is then treated as none.
    member.identityAxes = s.ikRotationAxes[0] > 0.9999f && s.ikRotationAxes[4] > 0.9999f && s.ikRotationAxes[8] > 0.9999f;
    for (size_t c = 0; c < 9; ++c) member.axes[c] = s.ikRotationAxes[c];
    const std::string name = s.GetName();
    // For such a member Pose takes the translation from KneeCoupling and ignores its first three
    // degrees of freedom and its fixed location.
    member.knee = model.poseMethod == 2 && (name == "RSK" || name == "LSK");
    member.kneeLength = s.ikJointLocation[2];
    member.weight = s.ikWeightFactor;
  }
  // Parents before children; a chain that comes back to a member it passed ends there.
  std::vector<uint8_t> state(members_.size(), 0);  // 0 new, 1 on the walk, 2 placed
  // Each walk climbs from a member towards its root and is then placed in reverse. With shank,
  // thigh and pelvis listed in that order, the first walk is 0, 1, 2 and order_ becomes 2, 1, 0;
  // the later starts find their members placed and add nothing.
  for (size_t start = 0; start < members_.size(); ++start) {
    std::vector<int32_t> walk;
    int32_t i = static_cast<int32_t>(start);
    while (i >= 0 && state[static_cast<size_t>(i)] == 0) {
      state[static_cast<size_t>(i)] = 1;
      walk.push_back(i);
      const int32_t parent = members_[static_cast<size_t>(i)].parent;
      if (parent >= 0 && state[static_cast<size_t>(parent)] == 1) {
        // Cutting the link here makes this member a root. If A names B as parent and B names A,
        // the walk from A stops at B, B loses its parent, and the order is B, A.
        members_[static_cast<size_t>(i)].parent = -1;
        break;
      }
      i = parent;
    }
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
      state[static_cast<size_t>(*it)] = 2;
      if (members_[static_cast<size_t>(*it)].segment != nullptr) order_.push_back(*it);
    }
  }
  rotations_.assign(members_.size(), IKMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1});
  origins_.assign(members_.size(), {0.0, 0.0, 0.0});
  posedValues_.assign(members_.size(), {});
  // Zero marks a pose as not yet computed, so the first Pose after a Build works out all members
  // in order_ whatever values it is given.
  posed_.assign(members_.size(), 0);
  moved_.assign(members_.size(), 0);
  LoadLocalMarkers();
  return true;
}

void IKLinkPlan::LoadLocalMarkers() {
  markerNames_.clear();
  local_.clear();
  for (IKMemberPlan& member : members_) {
    // The markers of all members share flat arrays, and each member owns a run of them. After a
    // member with 3 markers the next one starts at 3, and its marker 2 is at index 5.
    member.firstMarker = static_cast<int32_t>(local_.size());
    member.markerCount = 0;
    if (member.segment == nullptr) continue;
    const CSegment_Base& s = *member.segment;
    const int count = s.GetTrackingTargetCount();
    // The segment's list is used only when it has exactly one entry per target; a list of another
    // length could pair positions with the wrong markers.
    const bool fromLists = s.ikMarkerLocalPositions.size() == static_cast<size_t>(count);
    for (int t = 0; t < count; ++t) {
      std::array<float, 3> position{0.0f, 0.0f, 0.0f};
      if (fromLists) {
        position = s.ikMarkerLocalPositions[static_cast<size_t>(t)];
      } else {
        s.GetTrackingTargetLocal(t, position);
      }
      markerNames_.push_back(s.GetTrackingTargetName(t));
      local_.push_back({position[0], position[1], position[2]});
    }
    member.markerCount = count;
  }
  // Measurements are dropped with the old marker layout, so no marker counts as visible until
  // LoadMeasuredMarkers or MeasureMarkers has run.
  measured_.assign(local_.size(), {kIKMissing, kIKMissing, kIKMissing});
  visible_.assign(local_.size(), 0);
}

void IKLinkPlan::LoadMeasuredMarkers() {
  for (const IKMemberPlan& member : members_) {
    if (member.segment == nullptr) continue;
    const auto& lists = member.segment->ikMarkerMeasuredPositions;
    for (int32_t t = 0; t < member.markerCount; ++t) {
      const size_t k = static_cast<size_t>(member.firstMarker + t);
      // A list shorter than the marker count leaves the remaining markers missing.
      const bool has = static_cast<size_t>(t) < lists.size();
      const std::array<float, 3> m = has ? lists[static_cast<size_t>(t)]
                                         : std::array<float, 3>{-999999.0f, -999999.0f, -999999.0f};
      measured_[k] = {m[0], m[1], m[2]};
      visible_[k] = m[0] != -999999.0f && m[1] != -999999.0f && m[2] != -999999.0f ? 1 : 0;
    }
  }
}

void IKLinkPlan::MeasureMarkers(const std::vector<TargetDataV2>& targets) {
  for (const IKMemberPlan& member : members_) {
    if (member.segment == nullptr) continue;
    auto& lists = member.segment->ikMarkerMeasuredPositions;
    // Kept at the plan's marker count, so the measurements stored in the segment can be loaded
    // again later by LoadMeasuredMarkers with the same indices.
    lists.resize(static_cast<size_t>(member.markerCount));
    for (int32_t t = 0; t < member.markerCount; ++t) {
      const size_t k = static_cast<size_t>(member.firstMarker + t);
      float p[3] = {-999999.0f, -999999.0f, -999999.0f};
      // The result needs no test: a record that is not valid, or not found, leaves the missing
      // value in p.
      FindTargetPosition(targets, markerNames_[k], p);
      for (float& v : p) {
        // One component that is not finite discards the whole point. The loop then goes on over
        // the replaced values, which are finite.
        if (!std::isfinite(v)) p[0] = p[1] = p[2] = -999999.0f;
      }
      lists[static_cast<size_t>(t)] = {p[0], p[1], p[2]};
      measured_[k] = {p[0], p[1], p[2]};
      visible_[k] = p[0] != -999999.0f && p[1] != -999999.0f && p[2] != -999999.0f ? 1 : 0;
    }
  }
}

void IKLinkPlan::Pose(const double* values, int32_t count) {
  for (const int32_t i : order_) {
    const IKMemberPlan& member = members_[static_cast<size_t>(i)];
    // A member whose values and parent's pose are those of the last call keeps its pose (the same
    // numbers): a solver's probe of one value poses only the member it moves and those below it.
    std::array<double, 6> own;
    // The comparison below covers these six values and the parent only. The rest of the member
    // comes from Build, which also clears posed_, so a kept pose cannot outlive the data it was
    // made from.
    for (size_t c = 0; c < 6; ++c) own[c] = ValueAt(values, count, member.dof[c]);
    const size_t at = static_cast<size_t>(i);
    // order_ puts parents first, so this flag already belongs to the current call.
    const bool parentMoved = member.parent >= 0 && moved_[static_cast<size_t>(member.parent)] != 0;
    if (posed_[at] != 0 && !parentMoved && own == posedValues_[at]) {
      // Must be cleared even though nothing was computed, or the children would see the flag of an
      // earlier call and be posed again.
      moved_[at] = 0;
      continue;
    }
    posedValues_[at] = own;
    posed_[at] = moved_[at] = 1;
    const double angles[3] = {own[3], own[4], own[5]};
    const IKMatrix q = IKJointRotation(member, angles);
    std::array<double, 3> t;
    if (member.knee) {
      // The coupling works in degrees, the value vector in radians. The first joint angle alone
      // drives the knee's translation.
      t = KneeCoupling(angles[0] * kDegrees, member.kneeLength);
    } else {
      // Chosen axis by axis, so a joint may slide along one axis and stay at its fixed location on
      // the other two.
      for (size_t c = 0; c < 3; ++c) t[c] = member.dof[c] >= 0 ? own[c] : member.fixedTranslation[c];
    }
    IKMatrix& r = rotations_[static_cast<size_t>(i)];
    std::array<double, 3>& o = origins_[static_cast<size_t>(i)];
    if (member.parent < 0) {
      // Without a parent in the link the joint's rotation and translation are themselves the
      // laboratory pose.
      r = q;
      o = t;
    } else {
      const IKMatrix& rp = rotations_[static_cast<size_t>(member.parent)];
      const std::array<double, 3>& op = origins_[static_cast<size_t>(member.parent)];
      // The joint acts within the parent's frame. With a parent at (0, 0, 1) turned 90 degrees
      // about z, a translation of (0.1, 0, 0) puts the origin at (0, 0.1, 1).
      r = Multiply(rp, q);
      for (size_t c = 0; c < 3; ++c) o[c] = op[c] + rp[3 * c] * t[0] + rp[3 * c + 1] * t[1] + rp[3 * c + 2] * t[2];
    }
  }
}

int32_t IKLinkPlan::Residuals(double* out, bool modelOrder) const {
  // Counts doubles, not markers. The caller's buffer needs three per marker in model order,
  // otherwise three per visible marker.
  int32_t written = 0;
  for (size_t i = 0; i < members_.size(); ++i) {
    const IKMemberPlan& member = members_[i];
    if (member.segment == nullptr) continue;
    const IKMatrix& r = rotations_[i];
    const std::array<double, 3>& o = origins_[i];
    const double scale = 1000.0 * member.weight;
    for (int32_t t = 0; t < member.markerCount; ++t) {
      const size_t k = static_cast<size_t>(member.firstMarker + t);
      if (!visible_[k]) {
        // Zeros hold the place of a marker that is not visible, so each marker keeps its position
        // in the output. With the second of three markers missing, model order writes 9 values
        // with zeros at 3 to 5; the other form writes 6.
        if (modelOrder) {
          out[written] = out[written + 1] = out[written + 2] = 0.0;
          written += 3;
        }
        continue;
      }
      const std::array<double, 3>& l = local_[k];
      const std::array<double, 3>& m = measured_[k];
      for (size_t c = 0; c < 3; ++c)
        out[written + static_cast<int32_t>(c)] =
            scale * (r[3 * c] * l[0] + r[3 * c + 1] * l[1] + r[3 * c + 2] * l[2] + o[c] - m[c]);
      written += 3;
    }
  }
  return written;
}

// A mean of means, so a member with many markers weighs no more than one with few. A member
// without visible markers still counts in the divisor and adds 0: distances of 2 and 6 on one
// member and nothing visible on a second give 4 / 2 = 2.
double IKLinkPlan::MeanMemberDistance() const {
  double sum = 0.0;
  int32_t members = 0;
  for (size_t i = 0; i < members_.size(); ++i) {
    const IKMemberPlan& member = members_[i];
    if (member.segment == nullptr) continue;
    ++members;
    const IKMatrix& r = rotations_[i];
    const std::array<double, 3>& o = origins_[i];
    double memberSum = 0.0;
    int32_t visible = 0;
    for (int32_t t = 0; t < member.markerCount; ++t) {
      const size_t k = static_cast<size_t>(member.firstMarker + t);
      if (!visible_[k]) continue;
      const std::array<double, 3>& l = local_[k];
      const std::array<double, 3>& m = measured_[k];
      double d2 = 0.0;
      for (size_t c = 0; c < 3; ++c) {
        const double d = 1000.0 * member.weight * (r[3 * c] * l[0] + r[3 * c + 1] * l[1] + r[3 * c + 2] * l[2] + o[c] - m[c]);
        d2 += d * d;
      }
      memberSum += std::sqrt(d2);
      ++visible;
    }
    if (visible > 0) sum += memberSum / visible;
  }
  return members > 0 ? sum / members : 0.0;
}

// Averages over the visible markers directly, whichever member they belong to: the same distances
// of 2 and 6 give 4 here. With nothing visible the result is the missing value, where
// MeanMemberDistance gives 0.
double IKLinkPlan::MeanMarkerDistance() const {
  double sum = 0.0;
  int32_t visible = 0;
  for (size_t i = 0; i < members_.size(); ++i) {
    const IKMemberPlan& member = members_[i];
    if (member.segment == nullptr) continue;
    const IKMatrix& r = rotations_[i];
    const std::array<double, 3>& o = origins_[i];
    for (int32_t t = 0; t < member.markerCount; ++t) {
      const size_t k = static_cast<size_t>(member.firstMarker + t);
      if (!visible_[k]) continue;
      double d2 = 0.0;
      for (size_t c = 0; c < 3; ++c) {
        const double d = 1000.0 * member.weight *
                         (r[3 * c] * local_[k][0] + r[3 * c + 1] * local_[k][1] + r[3 * c + 2] * local_[k][2] + o[c] -
                          measured_[k][c]);
        d2 += d * d;
      }
      sum += std::sqrt(d2);
      ++visible;
    }
  }
  return visible > 0 ? sum / visible : kIKMissing;
}

int32_t IKLinkPlan::VisibleMarkers() const {
  return static_cast<int32_t>(std::count(visible_.begin(), visible_.end(), static_cast<uint8_t>(1)));
}

// ------------------------------------------------------------------------------------------------
// Poses of a model's link

bool ComputeIKSegmentPose(const LinkModelBase& model, int32_t link, int32_t member, const double* values,
                          int32_t count, float rotation[9], float origin[3]) {
  IKLinkPlan plan;
  // Checked before anything is written, so rotation and origin keep their contents when the result
  // is false.
  if (!plan.Build(model, link) || member < 0 || static_cast<size_t>(member) >= plan.Members().size() ||
      plan.Members()[static_cast<size_t>(member)].segment == nullptr)
    return false;
  // The whole link is posed although one member is wanted, because that member's pose builds on
  // its parents'.
  plan.Pose(values, count);
  const IKMatrix& r = plan.Rotation(static_cast<size_t>(member));
  for (int i = 0; i < 3; ++i) {
    origin[i] = static_cast<float>(plan.Origin(static_cast<size_t>(member))[static_cast<size_t>(i)]);
    for (int c = 0; c < 3; ++c) rotation[3 * i + c] = static_cast<float>(r[static_cast<size_t>(3 * c + i)]);
  }
  return true;
}

// Stores the plan's poses (after Pose) at the frame, residual 0.
void WritePlanPoses(const IKLinkPlan& plan, int32_t frame, ZIdCapDataFile& file) {
  for (size_t i = 0; i < plan.Members().size(); ++i) {
    const IKMemberPlan& member = plan.Members()[i];
    if (member.segment == nullptr || member.segmentIndex < 0) continue;
    float* rotation = file.GetSegmentRotation(frame, member.segmentIndex);
    float* origin = file.GetSegmentPosition(frame, member.segmentIndex);
    // Without buffers for the frame the segment is passed over, and its residual is left alone
    // too.
    if (rotation == nullptr || origin == nullptr) continue;
    const IKMatrix& r = plan.Rotation(i);
    for (int row = 0; row < 3; ++row) {
      origin[row] = static_cast<float>(plan.Origin(i)[static_cast<size_t>(row)]);
      for (int c = 0; c < 3; ++c) rotation[3 * row + c] = static_cast<float>(r[static_cast<size_t>(3 * c + row)]);
    }
    // Set beside the pose so that a residual of -999999 left by MarkPlanPosesMissing does not
    // remain on a frame that now has a solution.
    file.SetSegmentResidual(frame, member.segmentIndex, 0.0f);
  }
}

void MarkPlanPosesMissing(const IKLinkPlan& plan, int32_t frame, ZIdCapDataFile& file) {
  // Only the residual changes; the rotation and origin in the file keep their old numbers, so
  // readers must look at the residual first.
  for (const IKMemberPlan& member : plan.Members())
    if (member.segmentIndex >= 0) file.SetSegmentResidual(frame, member.segmentIndex, -999999.0f);
}

bool ComputeIKLinkPoses(int32_t link, int32_t frame, ZIdCapDataFile& file, const double* values, int32_t count) {
  // Takes the model from the process-wide pointer, so SetIKModelInProgress has to come first.
  // Nothing is written to the file when no model is set or the link index is out of range.
  LinkModelBase* model = IKModelInProgress();
  if (model == nullptr) return false;
  IKLinkPlan plan;
  if (!plan.Build(*model, link)) return false;
  plan.Pose(values, count);
  WritePlanPoses(plan, frame, file);
  return true;
}

}  // namespace kw::models
