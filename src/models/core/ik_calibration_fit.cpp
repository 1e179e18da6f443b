// The calibration fit for inverse kinematics: the standing trial solved link by link with the IK
// links' joints, the segments' calibrated poses replaced by the solved ones and their tracking
// markers' local positions refitted to them; and the OpenSim export's form of it.
#include <cmath>

#include "models/core/ik_link_plan.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"
#include "numerics/rotation.h"

namespace {

constexpr double kCalibrationPi = 3.141592653589793;

// The pose-form product a b.
std::array<float, 9> CalibrationProduct(const std::array<float, 9>& a, const std::array<float, 9>& b) {
  std::array<float, 9> out{};
  for (size_t r = 0; r < 3; ++r)
    for (size_t c = 0; c < 3; ++c) out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
  return out;
}

// The start values of a link from the segments' calibrated poses.
void CalibrationStartValues(const LinkModelBase& model, const CIKLink& link, std::vector<double>& values) {
  const int32_t count = static_cast<int32_t>(values.size());
  // Degree-of-freedom numbers count from 1. A number of 0 or less, or one past the link's count,
  // is dropped here, so a fixed axis never writes into the vector.
  const auto set = [&](int32_t number, double value) {
    if (number >= 1 && number <= count) values[static_cast<size_t>(number - 1)] = value;
  };
  for (const std::string& name : link.segmentNames) {
    const CSegment_Base* segment = model.FindSegment(name);
    if (segment == nullptr) continue;
    // A segment hung on the laboratory starts from its own origin; the others start from the joint
    // location, which is expressed in the parent's frame.
    const bool lab = segment->ikParentName == "LAB";
    for (size_t c = 0; c < 3; ++c)
      set(segment->ikDegreesOfFreedom[c], lab ? segment->currentOrigin[c] : segment->ikJointLocation[c]);
    std::array<float, 9> relative = segment->currentRotation;
    const int32_t parent = model.FindSegmentIndex(segment->ikParentName);
    // In pose form a child's rotation is the joint rotation times the parent's, so multiplying by
    // the parent's transpose leaves the joint alone. Without such a parent the segment's own
    // rotation is used.
    if (parent > 0 && model.segments[static_cast<size_t>(parent)]) {
      // The segment's pose times the parent's transposed: the relative rotation the angles read.
      const std::array<float, 9>& p = model.segments[static_cast<size_t>(parent)]->currentRotation;
      const std::array<float, 9> transposed{p[0], p[3], p[6], p[1], p[4], p[7], p[2], p[5], p[8]};
      relative = CalibrationProduct(segment->currentRotation, transposed);
    }
    float a = 0.0f, b = 0.0f, c = 0.0f;
    MatrixToXYZAngles(relative.data(), a, b, c);
    set(segment->ikDegreesOfFreedom[3], a * kCalibrationPi / 180.0);
    set(segment->ikDegreesOfFreedom[4], b * kCalibrationPi / 180.0);
    set(segment->ikDegreesOfFreedom[5], c * kCalibrationPi / 180.0);
  }
}

}  // namespace

void LinkModelBase::FitCalibrationForInverseKinematics(bool forExport) {
  kw::models::SetIKModelInProgress(this);
  // Each link gets an empty entry first. A link that is skipped or not solved keeps it, so an
  // empty vector means that there is no fitted value.
  ikCalibrationValues.assign(ikLinks.size(), {});
  for (size_t i = 0; i < ikLinks.size(); ++i) {
    const CIKLink& link = *ikLinks[i];
    if (link.segmentNames.empty() || link.dofCount < 1) continue;
    selectedIKLink = static_cast<int32_t>(i);
    for (const std::string& name : link.segmentNames) {
      CSegment_Base* segment = FindSegment(name);
      if (segment == nullptr) continue;
      const int count = segment->GetTrackingTargetCount();
      // Starts as the identity, so the marker loop below serves both modes and leaves the local
      // positions unchanged outside the export.
      std::array<float, 9> turn{1, 0, 0, 0, 1, 0, 0, 0, 1};
      if (forExport) {
        const std::string own = segment->GetName();
        const float degrees = own == "RFT" ? rightFootAngle : own == "LFT" ? leftFootAngle : 0.0f;
        const float a = static_cast<float>(degrees * kCalibrationPi / 180.0);
        // A turn about x: at 90 degrees the loop below takes a local (0, 1, 0) to (0, 0, 1).
        // Segments other than the two feet have 0 degrees and get the identity.
        turn = {1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)};
        if (own == "RPV") {
          for (int t = 0; t < count; ++t) {
            std::array<float, 3> local{};
            if (!segment->GetTrackingTargetLocal(t, local)) continue;
            // The shift is stored in the segment before the marker loop reads the local positions
            // again, so the lists filled there already contain it.
            for (size_t c = 0; c < 3; ++c) local[c] -= openSimPelvisOffset[c];
            segment->SetTrackingTargetLocal(t, local);
          }
        }
        segment->currentRotation = CalibrationProduct(segment->currentRotation, turn);
      }
      // Both lists get one entry per tracking target, whatever the getters return, so index t
      // names the same marker in each. The equal count is also what makes LoadLocalMarkers take
      // these lists in place of the stored positions.
      segment->ikMarkerMeasuredPositions.clear();
      segment->ikMarkerLocalPositions.clear();
      for (int t = 0; t < count; ++t) {
        std::array<float, 3> standing{-999999.0f, -999999.0f, -999999.0f};
        std::array<float, 3> local{};
        segment->GetTrackingTargetStanding(t, standing);
        segment->GetTrackingTargetLocal(t, local);
        std::array<float, 3> turned{};
        for (size_t r = 0; r < 3; ++r) turned[r] = turn[3 * r] * local[0] + turn[3 * r + 1] * local[1] + turn[3 * r + 2] * local[2];
        segment->ikMarkerMeasuredPositions.push_back(standing);
        segment->ikMarkerLocalPositions.push_back(turned);
      }
    }
    std::vector<double> values(static_cast<size_t>(link.dofCount), 0.0);
    CalibrationStartValues(*this, link, values);
    kw::models::IKLinkPlan plan;
    // Build copies the local lists and resets the measured markers, so it has to follow the loop
    // above and precede LoadMeasuredMarkers.
    if (!plan.Build(*this, static_cast<int32_t>(i))) continue;
    plan.LoadMeasuredMarkers();
    // Neither solver call is handed the plan, so this scope must stay open around both of them.
    kw::models::ScopedActiveIKLinkPlan active(&plan);
    if (forExport) {
      kw::models::MinimiseIKQuasiNewton(kw::models::IKMarkerObjective, link.dofCount, values.data(), 0.618034);
    } else if (kw::models::SolveLeastSquaresPose(link.dofCount, values.data()) == -999999.0) {
      continue;  // no marker of the link stood in the trial: the calibration stays
    }
    ikCalibrationValues[i] = values;
    // The plan still holds whatever the solver posed last, so it is posed once more with the final
    // values before its rotations and origins are read.
    plan.Pose(values.data(), link.dofCount);
    for (size_t m = 0; m < plan.Members().size(); ++m) {
      CSegment_Base* segment = plan.Members()[m].segment;
      if (segment == nullptr) continue;
      const kw::models::IKMatrix& r = plan.Rotation(m);
      for (size_t row = 0; row < 3; ++row) {
        segment->currentOrigin[row] = static_cast<float>(plan.Origin(m)[row]);
        // The swapped indices transpose the plan's column form into the pose form, whose rows are
        // the segment's axes.
        for (size_t c = 0; c < 3; ++c) segment->currentRotation[3 * row + c] = static_cast<float>(r[3 * c + row]);
      }
      // The markers' local positions in the solved pose.
      for (int t = 0; t < segment->GetTrackingTargetCount(); ++t) {
        std::array<float, 3> standing{};
        // A marker that was not seen standing keeps the local position it had.
        if (!segment->GetTrackingTargetStanding(t, standing) || standing[0] == -999999.0f) continue;
        std::array<float, 3> local{};
        for (size_t row = 0; row < 3; ++row) {
          double sum = 0.0;
          // This is R (P - t) with the solved pose. For rows (0, 1, 0), (-1, 0, 0), (0, 0, 1) and
          // a marker 0.5 along laboratory x from the origin, the local position is (0, -0.5, 0).
          // Refitted this way, a marker lies on its standing position when the solved pose is
          // applied, apart from rounding.
          for (size_t c = 0; c < 3; ++c) sum += segment->currentRotation[3 * row + c] * (standing[c] - segment->currentOrigin[c]);
          local[row] = static_cast<float>(sum);
        }
        segment->SetTrackingTargetLocal(t, local);
        // The solves that follow place the markers as the fitted standing pose does.
        if (static_cast<size_t>(t) < segment->ikMarkerLocalPositions.size())
          segment->ikMarkerLocalPositions[static_cast<size_t>(t)] = local;
      }
    }
  }
}
