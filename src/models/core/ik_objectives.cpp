// The start values of an IK link's frame (from the six-degree-of-freedom poses, the IMU joint
// series or tables of three angles) and the objectives its minimisers use: the marker misfit and
// the Bayesian prior objective.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "models/core/ik_link_plan.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"
#include "models/core/name_compare.h"
#include "numerics/rotation.h"

namespace kw::models {

namespace {

// The one piece of state the objectives share with the solver: minimisers call them through plain
// function pointers that carry no plan. It is null outside a ScopedActiveIKLinkPlan. The pointer
// is not owned, and it is one for the whole process, so a second solve must not run beside the
// first.
IKLinkPlan* g_activePlan = nullptr;
constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;

// The index test comes first, so a negative index from a failed lookup does not reach the file's
// buffers.
bool PoseExists(ZIdCapDataFile& file, int32_t frame, int32_t segment) {
  return segment >= 0 && file.GetSegmentResidual(frame, segment) != -999999.0f &&
         file.GetSegmentRotation(frame, segment) != nullptr;
}

// XYZ angles (degrees) of the segment's pose relative to its parent's (pose forms multiplied as
// P_s P_p^T), or of its own pose for a parent that is the laboratory segment.
bool RelativeAngles(ZIdCapDataFile& file, int32_t frame, int32_t segment, int32_t parent, float angles[3]) {
  // The angles are cleared before the first return because SetIKStartFromPose ignores the result
  // and uses them either way.
  angles[0] = angles[1] = angles[2] = 0.0f;
  if (!PoseExists(file, frame, segment)) return false;
  const float* ps = file.GetSegmentRotation(frame, segment);
  float relative[9];
  // RootFromPose passes 0 outright to get a segment's own angles by this path.
  if (parent == 0) {
    std::copy(ps, ps + 9, relative);
  } else {
    if (!PoseExists(file, frame, parent)) return false;
    const float* pp = file.GetSegmentRotation(frame, parent);
    // Entry (r, c) is the dot product of the segment's axis r with the parent's axis c. Two equal
    // poses therefore give the identity, and so three angles of 0.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        relative[3 * r + c] = ps[3 * r] * pp[3 * c] + ps[3 * r + 1] * pp[3 * c + 1] + ps[3 * r + 2] * pp[3 * c + 2];
  }
  MatrixToXYZAngles(relative, angles[0], angles[1], angles[2]);
  return true;
}

// Degrees of freedom are numbered from 1, so number 4 writes values[3]. A number below 1 stands
// for a degree the segment lacks, and one past count has no place in the vector; both write
// nothing.
void SetValue(double* values, int32_t count, int32_t number, double value) {
  if (number >= 1 && number <= count) values[number - 1] = value;
}

// The root's three translations from its six-degree-of-freedom origin and its three rotations from
// its pose (radians); nothing where the pose is missing.
void RootFromPose(ZIdCapDataFile& file, int32_t frame, const CSegment_Base& segment, int32_t index, double* values,
                  int32_t count) {
  // The values then stay as they were. The IMU solve calls this for each frame with the same
  // vector, so the root keeps the pose of the frame before.
  if (!PoseExists(file, frame, index)) return;
  const float* origin = file.GetSegmentPosition(frame, index);
  float angles[3];
  RelativeAngles(file, frame, index, 0, angles);
  // Degrees 0 to 2 are lengths and go in unchanged; degrees 3 to 5 come as degrees and are stored
  // as radians, 90 becoming about 1.5708.
  for (int k = 0; k < 3; ++k) {
    SetValue(values, count, segment.ikDegreesOfFreedom[static_cast<size_t>(k)], origin[k]);
    SetValue(values, count, segment.ikDegreesOfFreedom[static_cast<size_t>(3 + k)], angles[k] * kRadiansPerDegree);
  }
}

const CIKLink* LinkOf(const LinkModelBase& model, int32_t link) {
  return link >= 0 && static_cast<size_t>(link) < model.ikLinks.size() ? model.ikLinks[static_cast<size_t>(link)].get()
                                                                       : nullptr;
}

// The plan the objectives evaluate: the solver's, else one made from the model's lists.
IKLinkPlan* ObjectivePlan(IKLinkPlan& scratch) {
  // The scratch plan belongs to the caller, so the returned pointer is good for as long as the
  // caller's object lives. Without a solver's plan there is no frame of targets at hand, which is
  // why the measured positions come from the segments' lists.
  LinkModelBase* model = IKModelInProgress();
  if (model == nullptr) return nullptr;
  if (g_activePlan != nullptr) return g_activePlan;
  if (!scratch.Build(*model, model->selectedIKLink)) return nullptr;
  scratch.LoadMeasuredMarkers();
  return &scratch;
}

}  // namespace

IKLinkPlan* ActiveIKLinkPlan() { return g_activePlan; }
// The earlier plan is kept, so scopes can nest as long as they end in the reverse order of their
// creation.
ScopedActiveIKLinkPlan::ScopedActiveIKLinkPlan(IKLinkPlan* plan) : previous_(g_activePlan) { g_activePlan = plan; }
// This also runs when an exception leaves the solve, so the global does not keep pointing at a
// plan whose solve has ended.
ScopedActiveIKLinkPlan::~ScopedActiveIKLinkPlan() { g_activePlan = previous_; }

// Besides the values, this refills the segments' lists of local marker positions, so a plan in use
// has to call LoadLocalMarkers afterwards, as SolveFrame does.
void SetIKStartFromPose(ZIdCapDataFile& file, int32_t link, int32_t frame, double* values, int32_t count) {
  LinkModelBase* model = IKModelInProgress();
  const CIKLink* ik = model != nullptr ? LinkOf(*model, link) : nullptr;
  if (ik == nullptr) return;
  for (const std::string& name : ik->segmentNames) {
    CSegment_Base* segment = model->FindSegment(name);
    if (segment == nullptr) continue;
    const int32_t index = model->FindSegmentIndex(name);
    // The lists are emptied first, else a second solve would append to them. One entry is pushed
    // per tracking target, so entry t belongs to target t. In the two excluded cases the lists
    // already held by the segments stay in use.
    if (model->poseMethod != 2 && !model->fitCalibrationFile) {
      segment->ikMarkerLocalPositions.clear();
      for (int t = 0; t < segment->GetTrackingTargetCount(); ++t) {
        std::array<float, 3> local{0.0f, 0.0f, 0.0f};
        segment->GetTrackingTargetLocal(t, local);
        segment->ikMarkerLocalPositions.push_back(local);
      }
    }
    const bool parentIsLab = segment->ikParentName == "LAB";
    const float* origin = PoseExists(file, frame, index) ? file.GetSegmentPosition(frame, index) : nullptr;
    for (int k = 0; k < 3; ++k) {
      // A segment hung on the laboratory starts at its measured origin, or at 0 without a pose.
      // Any other starts at its fixed joint location in the parent.
      const double value = parentIsLab ? (origin != nullptr ? origin[k] : 0.0) : segment->ikJointLocation[static_cast<size_t>(k)];
      SetValue(values, count, segment->ikDegreesOfFreedom[static_cast<size_t>(k)], value);
    }
    float angles[3] = {0.0f, 0.0f, 0.0f};
    const int32_t parent = model->FindSegmentIndex(segment->ikParentName);
    // A parent the model lacks leaves the relative pose unknown: angles 0.
    if (parent >= 0) RelativeAngles(file, frame, index, parent, angles);
    for (int k = 0; k < 3; ++k)
      SetValue(values, count, segment->ikDegreesOfFreedom[static_cast<size_t>(3 + k)], angles[k] * kRadiansPerDegree);
  }
}

// For IMU data this is the whole solution of a frame, not just a start: SolveFrame stores these
// values without running a minimiser.
void SetIKStartFromJointTables(int32_t link, int32_t frame, ZIdCapDataFile& file, double* values, int32_t count) {
  LinkModelBase* model = IKModelInProgress();
  const CIKLink* ik = model != nullptr ? LinkOf(*model, link) : nullptr;
  if (ik == nullptr) return;
  for (const std::string& name : ik->segmentNames) {
    CSegment_Base* segment = model->FindSegment(name);
    if (segment == nullptr) continue;
    if (segment->ikParentName == "LAB") {
      RootFromPose(file, frame, *segment, model->FindSegmentIndex(name), values, count);
      continue;
    }
    const int series = ImuSeriesOfSegment(segment->GetName());
    if (series < 0) continue;
    const std::vector<float>& angles = file.m_ImuRotations.series[static_cast<size_t>(series)];
    // Frames past the end of a series leave the value of the frame before in place.
    if (frame < 0 || static_cast<size_t>(frame) >= angles.size()) continue;
    // One angle per joint is taken, into Rot1, and without the degree conversion the root's angles
    // get.
    SetValue(values, count, segment->ikDegreesOfFreedom[3], angles[static_cast<size_t>(frame)]);
  }
}

void SetIKStartFromUpperBodyTables(const UpperBodyAngleTables& tables, int32_t link, double* values, int32_t count,
                                   int32_t frame) {
  LinkModelBase* model = IKModelInProgress();
  const CIKLink* ik = model != nullptr ? LinkOf(*model, link) : nullptr;
  // A negative frame is turned away here because it is cast to size_t below.
  if (ik == nullptr || frame < 0) return;
  // The order is that of tables.joints: joints[1] holds the angles of RAR.
  static const char* const kJoints[4] = {"RTA", "RAR", "RFA", "RHA"};
  for (const std::string& name : ik->segmentNames) {
    const CSegment_Base* segment = model->FindSegment(name);
    if (segment == nullptr) continue;
    const size_t f = static_cast<size_t>(frame);
    if (segment->ikParentName == "LAB") {
      if (f >= tables.root.size()) continue;
      for (size_t k = 0; k < 6; ++k) SetValue(values, count, segment->ikDegreesOfFreedom[k], tables.root[f][k]);
      continue;
    }
    for (size_t j = 0; j < 4; ++j) {
      if (!EqualNoCase(segment->GetName(), kJoints[j]) || f >= tables.joints[j].size()) continue;
      for (size_t k = 0; k < 3; ++k) SetValue(values, count, segment->ikDegreesOfFreedom[3 + k], tables.joints[j][f][k]);
    }
  }
}

// With a residual array it fills the array and returns 0; without one it returns the scalar
// misfit. That scalar averages per member first, so a segment with three markers weighs as much as
// one with six.
double IKMarkerObjective(int count, const double* values, double* residuals) {
  IKLinkPlan scratch;
  IKLinkPlan* plan = ObjectivePlan(scratch);
  if (plan == nullptr) return -999999.0;
  // The minimisers pass 0: the vector then holds the link's dofCount values.
  plan->Pose(values, count > 0 ? count : plan->DofCount());
  if (residuals != nullptr) {
    plan->Residuals(residuals, false);
    return 0.0;
  }
  return plan->MeanMemberDistance();
}

// Example: for frames 11 to 211, frame 60 gives 49 * 100 / 200 = 24.5, cut to 24. Frames outside
// the range are clamped to 0 or 100, so the result can index the 101 matrices of a prior.
int32_t BayesianPercent(int32_t j, int32_t s, int32_t e) {
  if (e == s) return 0;
  const double c = static_cast<double>(j - s) * 100.0 / static_cast<double>(e - s);
  return static_cast<int32_t>(std::clamp(std::trunc(c), 0.0, 100.0));
}

// The values leave out the root's three translations, which are held at bayesianRootPosition, so
// values[0] is degree of freedom 4. The result is the sum of two quadratic forms, one over marker
// residuals and one over deviations from the expected values.
double IKPriorObjective(int count, const double* values, double* /*unused*/) {
  IKLinkPlan scratch;
  IKLinkPlan* plan = ObjectivePlan(scratch);
  LinkModelBase* model = IKModelInProgress();
  if (plan == nullptr || model == nullptr || !model->bayesianPrior) return -999999.0;
  const CBayesianIKPrior& prior = *model->bayesianPrior;
  if (count <= 0) count = std::max(plan->DofCount() - 3, 0);
  const int32_t c = BayesianPercent(prior.currentFrame, prior.firstFrame, prior.lastFrame);
  // Kept between evaluations: no allocation once grown.
  static std::vector<double> full, r;
  // With count 9 the full vector has 12 entries: three root translations, then values[0] at index
  // 3.
  full.assign(static_cast<size_t>(count) + 3, 0.0);
  for (size_t k = 0; k < 3; ++k) full[k] = model->bayesianRootPosition[k];
  std::copy(values, values + count, full.begin() + 3);
  plan->Pose(full.data(), count + 3);
  r.resize(static_cast<size_t>(plan->MarkerCount()) * 3);
  // Model order writes zeros for a marker that is not visible. Leaving it out would shift each
  // later coordinate by three and pair residuals with the wrong weights.
  const int32_t written = plan->Residuals(r.data(), true);
  const int32_t k = std::min(written, prior.residualCoordinateCount);
  double measurement = 0.0;
  // Both branches compute the same sum of r[a] * W[a][b] * r[b]. The list holds just the non-zero
  // entries; the full matrix is read when there is no list for the percent.
  if (static_cast<size_t>(c) < prior.targetWeights.size()) {
    for (const CBayesianIKPrior::Weight& weight : prior.targetWeights[static_cast<size_t>(c)])
      if (weight.row < k && weight.column < k)
        measurement += r[static_cast<size_t>(weight.row)] * weight.value * r[static_cast<size_t>(weight.column)];
  } else if (static_cast<size_t>(c) < prior.targetInverseCovariance.size()) {
    const std::vector<double>& w = prior.targetInverseCovariance[static_cast<size_t>(c)];
    // The stride is the stored matrix's width, not k, so rows are found correctly even when fewer
    // residuals were written.
    const size_t stride = static_cast<size_t>(prior.residualCoordinateCount);
    for (int32_t a = 0; a < k; ++a) {
      double row = 0.0;
      for (int32_t b = 0; b < k; ++b) row += w[static_cast<size_t>(a) * stride + static_cast<size_t>(b)] * r[static_cast<size_t>(b)];
      measurement += r[static_cast<size_t>(a)] * row;
    }
  }
  double priorTerm = 0.0;
  const int32_t n = prior.variableCount;
  if (static_cast<size_t>(c) < prior.ikInverseCovariance.size() && static_cast<size_t>(c) < prior.expectedValues.size()) {
    const std::vector<double>& p = prior.ikInverseCovariance[static_cast<size_t>(c)];
    const std::vector<float>& mu = prior.expectedValues[static_cast<size_t>(c)];
    // Example: an angle of 0.5 with scale 57.3 and expected value 20 deviates by 28.65 - 20 =
    // 8.65. A variable tied to no parameter gives 0 and drops out of the sum.
    const auto deviation = [&](int32_t u) {
      const int32_t index = prior.ikVariableParameterIndex[static_cast<size_t>(u)];
      if (index < 0 || index >= count) return 0.0;
      return static_cast<double>(prior.ikVariableScale[static_cast<size_t>(u)]) * values[index] - mu[static_cast<size_t>(u)];
    };
    for (int32_t u = 0; u < n; ++u) {
      // MapBayesianPrior gives translations the scale 1000, rotations 57.3 and unmapped variables
      // 0, so this test keeps the translations. Rotations still enter as rows of those columns.
      if (prior.ikVariableScale[static_cast<size_t>(u)] < 99.0f) continue;  // only translations weigh as columns
      const double du = deviation(u);
      if (du == 0.0) continue;
      for (int32_t row = 0; row < n; ++row)
        priorTerm += deviation(row) * p[static_cast<size_t>(row) * static_cast<size_t>(n) + static_cast<size_t>(u)] * du;
    }
  }
  return priorTerm + measurement;
}

}  // namespace kw::models
