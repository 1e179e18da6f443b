/*
 * Turns a jig's four markers and the static targets identified for them into the jig's pose in the
 * laboratory. Calibrate checks the mass and then has CalibrateJigPose scale the markers to metres,
 * look up each target's static position and fit one set to the other. Tracking targets must
 * therefore be set before the build, or it fails. Serialization sets the tracking lists aside
 * while storing, so a record never carries them.
 */
#include "calibration/jig_segment.h"

#include <algorithm>

#include "calibration/rod_segment.h"
#include "core/processing_log.h"
#include "core/record_io.h"
#include "geometry/device_models.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/rigid_body_fit.h"

KW_IMPLEMENT_DYNCREATE(CSegment_Tarvel, CObject)

namespace {
constexpr float kJigMissing = -999999.0f;
}  // namespace

CSegment_Tarvel::CSegment_Tarvel() = default;

CSegment_Tarvel::CSegment_Tarvel(LinkModel_Hybrid* owner, const std::string& segmentName, float subjectMass,
                                 const float* axes)
    : CSegment_Hybrid_Base(owner, segmentName, subjectMass, axes) {}

std::unique_ptr<CSegment_Hybrid_Base> CSegment_Tarvel::CreateSegment(LinkModel_Hybrid* owner,
                                                                     const std::string& segmentName,
                                                                     float subjectMass, const float* axes) const {
  return std::make_unique<CSegment_Tarvel>(owner, segmentName, subjectMass, axes);
}

float CSegment_Tarvel::ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9],
                                          float origin[3]) {
  return FitTrackingMarkers(targets, rotation, origin, 3);
}

bool CSegment_Tarvel::CalibrateJigPose(LinkModel_Hybrid& owner) {
  // A jig that cannot be fitted keeps the pose it has: a jig read back from a workspace has its
  // located frame but no markers until its trial's markers are identified again.
  if (markerLocations.size() < 4 || trackingTargetNames.size() < 4) return false;
  std::vector<std::string> names(trackingTargetNames.begin(), trackingTargetNames.begin() + 4);
  std::vector<std::string> kinds(4, "TARGET");
  for (size_t i = 0; i < 4 && i < trackingTargetKinds.size(); ++i) kinds[i] = trackingTargetKinds[i];
  // The loop below writes entries 0 to 3 of both position lists without resizing them, so it
  // relies on this call having sized them.
  SetTrackingTargets(names, kinds);
  float local[12], measured[12];
  for (size_t i = 0; i < 4; ++i) {
    // Millimetres to metres, the unit of the static positions: 250 becomes 0.25.
    for (size_t c = 0; c < 3; ++c) trackingLocalPositions[i][c] = markerLocations[i][c] * 0.001f;
    std::string found;
    std::array<float, 3> location{};
    // One missing target ends the attempt. Tracking positions already written for earlier markers
    // stay changed, but the pose is still untouched.
    if (!owner.GetStaticItemLocation(names[i], found, kinds[i], location) || location[0] == kJigMissing) return false;
    trackingStandingPositions[i] = location;
    std::copy(trackingLocalPositions[i].begin(), trackingLocalPositions[i].end(), local + 3 * i);
    std::copy(location.begin(), location.end(), measured + 3 * i);
  }
  float rotation[9], translation[3];
  // The fit goes into local arrays, and a negative residual means failure, so the current pose is
  // overwritten only by a complete result.
  if (FitRigidBody(4, measured, local, rotation, translation) < 0.0f) return false;
  std::copy(rotation, rotation + 9, currentRotation.begin());
  std::copy(translation, translation + 3, currentOrigin.begin());
  return true;
}

bool CSegment_Tarvel::Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) {
  // Cleared first so that either failure below leaves the segment marked as not built, even if an
  // earlier build had succeeded.
  isBuilt = 0;
  if (!kw::calibration::DeviceSegmentHasMass(*this, log) || !CalibrateJigPose(owner)) return false;
  // The cast gives null for an absent or different graphics model, and the build then goes on
  // without drawing points.
  if (auto* jigGraphics = dynamic_cast<GrModelTarvel*>(graphicsModel.get())) {
    jigGraphics->markerPoints.assign(trackingLocalPositions.begin(), trackingLocalPositions.begin() + 4);
  }
  isBuilt = 1;
  return true;
}

void CSegment_Tarvel::SerializeRecord(RecordIo& io) {
  const HybridRecordLayout layout = kw::calibration::DeviceRecordLayout();
  if (!io.IsStoring()) {
    SerializeHybridRecord(io, layout);
    // Points drawn for a previous fit do not belong to the record just read; the next successful
    // Calibrate fills them again.
    if (auto* jigGraphics = dynamic_cast<GrModelTarvel*>(graphicsModel.get())) jigGraphics->markerPoints.clear();
    return;
  }
  // The stored record holds no tracking markers; the live segment keeps its own.
  std::vector<std::string> names = trackingTargetNames, kinds = trackingTargetKinds;
  // All four lists must be copied before SetTrackingTargets empties them, as the positions could
  // not be rebuilt from the names alone.
  std::vector<std::array<float, 3>> local = trackingLocalPositions, standing = trackingStandingPositions;
  SetTrackingTargets({}, {});
  SerializeHybridRecord(io, layout);
  // Assigned directly rather than through SetTrackingTargets, so names, kinds and both position
  // lists return exactly as they were before storing.
  trackingTargetNames = std::move(names);
  trackingTargetKinds = std::move(kinds);
  trackingLocalPositions = std::move(local);
  trackingStandingPositions = std::move(standing);
}
