// One IK link made ready for evaluation: its members with their parents, degrees of freedom,
// fixed offsets, axes and markers, so that an objective evaluation poses the whole link once
// (parents before children) without lookups or allocation. The objectives, the solver and the
// pose write-back of the inverse kinematics share it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/motionfile/frame_records.h"

class CSegment_Base;
class LinkModelBase;
class ZIdCapDataFile;

namespace kw::models {

// A rotation as nine doubles, row by row, in column form: a local point l lies at R l + origin.
using IKMatrix = std::array<double, 9>;

struct IKMemberPlan {
  CSegment_Base* segment = nullptr;  // null: the name is no segment of the model (skipped)
  int32_t segmentIndex = -1;
  int32_t parent = -1;               // member index; -1 relative to the laboratory
  bool parentIsLab = false;          // the IK parent is exactly "LAB"
  std::array<int32_t, 6> dof{-1, -1, -1, -1, -1, -1};  // value index of X, Y, Z, Rot1, Rot2, Rot3
  std::array<double, 3> fixedTranslation{};
  bool identityAxes = true;
  std::array<double, 9> axes{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row r: the axis of rotation r + 1
  bool knee = false;                                       // the OpenSim knee coupling (RSK, LSK)
  double kneeLength = 0.0;
  double weight = 1.0;
  int32_t firstMarker = 0;
  int32_t markerCount = 0;
};

class IKLinkPlan {
 public:
  // The link's members as the model has them now; false without such a link.
  bool Build(const LinkModelBase& model, int32_t link);
  // The markers' local positions (the segments' IK lists, else their calibrated positions) and the
  // names of the tracking markers, per member in order.
  void LoadLocalMarkers();
  // The measured positions from the segments' IK lists (-999999 components: not visible).
  void LoadMeasuredMarkers();
  // Measured positions of a frame's targets, also written into the segments' IK lists.
  void MeasureMarkers(const std::vector<TargetDataV2>& targets);

  // Every member's rotation and origin for the values (values past count read 0).
  void Pose(const double* values, int32_t count);
  // The residuals 1000 w (R l + origin - m) of the visible markers after Pose; with modelOrder a
  // marker that is not visible writes zeros instead of nothing. Returns the number written.
  int32_t Residuals(double* out, bool modelOrder) const;
  // The mean over the members of each member's mean residual length, after Pose.
  double MeanMemberDistance() const;
  // The mean residual length over the visible markers after Pose; -999999 without one.
  double MeanMarkerDistance() const;

  int32_t VisibleMarkers() const;
  int32_t MarkerCount() const { return static_cast<int32_t>(local_.size()); }
  int32_t ValueCount() const { return valueCount_; }
  // The link's dofCount: the length of the minimisers' value vectors.
  int32_t DofCount() const { return dofCount_; }
  const std::vector<IKMemberPlan>& Members() const { return members_; }
  const IKMatrix& Rotation(size_t member) const { return rotations_[member]; }
  const std::array<double, 3>& Origin(size_t member) const { return origins_[member]; }
  const std::vector<std::string>& MarkerNames() const { return markerNames_; }
  int32_t LinkIndex() const { return link_; }

 private:
  std::vector<IKMemberPlan> members_;
  std::vector<int32_t> order_;  // parents before children
  std::vector<IKMatrix> rotations_;
  std::vector<std::array<double, 3>> origins_;
  std::vector<std::array<double, 6>> posedValues_;  // per member: the values its pose was made from
  std::vector<uint8_t> posed_;                      // per member: it has a pose from posedValues_
  std::vector<uint8_t> moved_;                      // per member: the last Pose changed it
  std::vector<std::string> markerNames_;
  std::vector<std::array<double, 3>> local_;
  std::vector<std::array<double, 3>> measured_;
  std::vector<uint8_t> visible_;
  int32_t valueCount_ = 0;
  int32_t dofCount_ = 0;
  int32_t link_ = -1;
};

// The plan the objectives evaluate while a solve runs (they build one from the model otherwise).
IKLinkPlan* ActiveIKLinkPlan();
class ScopedActiveIKLinkPlan {
 public:
  explicit ScopedActiveIKLinkPlan(IKLinkPlan* plan);
  ~ScopedActiveIKLinkPlan();
  ScopedActiveIKLinkPlan(const ScopedActiveIKLinkPlan&) = delete;
  ScopedActiveIKLinkPlan& operator=(const ScopedActiveIKLinkPlan&) = delete;

 private:
  IKLinkPlan* previous_;
};

// Stores every member's pose (after Pose) at the frame in the file's pose buffers, residual 0.
void WritePlanPoses(const IKLinkPlan& plan, int32_t frame, ZIdCapDataFile& file);
// Marks every member's pose at the frame missing (residual -999999).
void MarkPlanPosesMissing(const IKLinkPlan& plan, int32_t frame, ZIdCapDataFile& file);

// The relative rotation Q of a member for its three angles (radians).
IKMatrix IKJointRotation(const IKMemberPlan& member, const double angles[3]);
// The knee coupling translation (0, tx, ty) for a knee angle in degrees, scaled by |length / -0.396|.
std::array<double, 3> KneeCoupling(double kneeAngleDegrees, double length);

}  // namespace kw::models
