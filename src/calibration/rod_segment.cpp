/*
 * Keeps a rod's mass, length, plate thickness and five marker places, and turns them into the
 * tracking lists the hybrid segment base works with. Marker data is held by role in markerNames
 * and markerPositions, while the tracking lists follow kRodTrackingOrder, so each transfer between
 * them goes through that order. Calibrate and the record code rebuild the lists from the roles,
 * and a loaded record fills the roles from the lists. Rod file path and plate thickness exist both
 * as members and as properties; the properties are what loading reads them back from.
 */
#include "calibration/rod_segment.h"

#include <algorithm>
#include <cstdlib>

#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/record_io.h"
#include "core/strings.h"
#include "geometry/device_models.h"
#include "models/hybrid/hybrid_model.h"

using kw::calibration::kRodRoleCount;
using kw::calibration::RodDefinition;

KW_IMPLEMENT_DYNCREATE(CSegment_Quorvin, CObject)

namespace {
constexpr int32_t kDeviceMassMessage = 23014;
constexpr int32_t kRodRolesWarning = 24125;
}  // namespace

namespace kw::calibration {

// Storing and loading both use this layout, so a changed setting here also changes how records
// already written are read.
HybridRecordLayout DeviceRecordLayout() {
  HybridRecordLayout layout;
  layout.massExpression = false;
  layout.inertiaExpressions = false;
  layout.radiusValuesTag = 20040406;
  layout.convertPropertyValues = false;
  layout.radiiGroup = false;
  layout.centreFromGeometry = false;
  layout.ikGroup = false;
  layout.interleavedTracking = true;
  return layout;
}

// A mass of 0 or the missing value is refused, except for a kinematic-only segment, which passes
// with any mass.
bool DeviceSegmentHasMass(const CSegment_Hybrid_Base& segment, CProcessingLog& log) {
  if ((segment.mass == 0.0f || segment.mass == kSegmentMissing) && segment.kinematicOnly == 0) {
    // Logged as an error so that the set-up's log shows why the segment has no pose.
    log.AddMessageArg(kDeviceMassMessage, segment.name);
    return false;
  }
  return true;
}

}  // namespace kw::calibration

CSegment_Quorvin::CSegment_Quorvin() = default;

CSegment_Quorvin::CSegment_Quorvin(LinkModel_Hybrid* owner, const std::string& segmentName, float subjectMass,
                                   const float* axes)
    : CSegment_Hybrid_Base(owner, segmentName, subjectMass, axes) {}

std::unique_ptr<CSegment_Hybrid_Base> CSegment_Quorvin::CreateSegment(LinkModel_Hybrid* owner,
                                                                      const std::string& segmentName,
                                                                      float subjectMass, const float* axes) const {
  return std::make_unique<CSegment_Quorvin>(owner, segmentName, subjectMass, axes);
}

bool CSegment_Quorvin::IsReferenceName(const std::string& candidate) { return CompareNoCase(candidate, "CAL") == 0; }

float CSegment_Quorvin::ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9],
                                           float origin[3]) {
  return FitTrackingMarkers(targets, rotation, origin, 3);
}

// There is no break after a match: every property whose name matches without regard to case is
// overwritten and takes the spelling given here. Nothing is appended unless no property matched.
void CSegment_Quorvin::ReplaceOrAppendProperty(const std::string& propertyName, const std::string& kind,
                                               const std::string& value) {
  bool found = false;
  for (SegmentProperty& property : properties) {
    if (CompareNoCase(property.name, propertyName) != 0) continue;
    property.name = propertyName;
    property.kind = kind;
    property.value = value;
    property.internal = false;
    found = true;
  }
  if (!found) properties.push_back({propertyName, kind, value, false});
}

void CSegment_Quorvin::SetIniFile(const std::string& path) {
  rodFile = path;
  ReplaceOrAppendProperty("QuorvinIniFile", "STRING", path);
}

// Member and property are set together, because SerializeRecord takes the thickness from the
// property after loading.
void CSegment_Quorvin::SetPlateThickness(float thickness) {
  plateThickness = thickness;
  ReplaceOrAppendProperty("Plate_Thickness", "FLOAT", FormatStdString("%f", static_cast<double>(thickness)));
}

// Leaves the properties and the marker names alone, so a caller that wants the new thickness kept
// in the record has to write the property itself.
void CSegment_Quorvin::ApplyRodDefinition(const RodDefinition& rod) {
  SetMass(rod.mass);
  rodLength = rod.length;
  plateThickness = rod.plateThickness;
  markerPositions = rod.positions;
}

RodDefinition CSegment_Quorvin::RodDefinitionOfSegment() const {
  RodDefinition rod;
  rod.mass = GetMass();
  rod.length = rodLength;
  rod.plateThickness = plateThickness;
  rod.positions = markerPositions;
  return rod;
}

// An incomplete file is still applied, with a warning, and counts as success; only a refused value
// gives false. That test comes before the first change to the segment.
bool CSegment_Quorvin::ReadRodDefinition() {
  const std::string path = kw::calibration::CurrentRodFilePath();
  bool complete = true;
  std::string refused;
  const RodDefinition rod = kw::calibration::ReadRodDefinitionFile(path, complete, &refused);
  // A rod file with a value that is no number leaves the rod as it was.
  if (!refused.empty()) {
    ShowMessageBox("Error! The rod file " + path + ": " + refused + "; the rod was left as it was.", nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return false;
  }
  SetIniFile(path);
  // Without a path the other properties are kept and only the thickness is updated; with a path
  // the list is emptied and rebuilt with two entries.
  if (path.empty()) {
    ApplyRodDefinition(rod);
    SetPlateThickness(rod.plateThickness);
    return true;
  }
  ApplyRodDefinition(rod);
  properties.clear();
  properties.push_back({"QuorvinIniFile", "STRING", path, false});
  properties.push_back(
      {"Plate_Thickness", "FLOAT", FormatStdString("%f", static_cast<double>(plateThickness)), false});
  if (!complete) ShowInfoMessage(kRodRolesWarning);
  UpdateGraphicsPoints();
  return true;
}

// Does nothing when the segment has no graphics model or one of another type. The points are
// copies, so this has to be called again after markerPositions change.
void CSegment_Quorvin::UpdateGraphicsPoints() {
  auto* rodGraphics = dynamic_cast<GrModelQuorvin*>(graphicsModel.get());
  if (rodGraphics == nullptr) return;
  rodGraphics->markerPoints.clear();
  for (int role : kw::calibration::kRodDrawingOrder) rodGraphics->markerPoints.push_back(markerPositions[static_cast<size_t>(role)]);
}

// Starts from the identity pose at the origin and passes on all five roles, blank names included,
// so that place k always belongs to role kRodTrackingOrder[k].
bool CSegment_Quorvin::SetUpRodTracking() {
  useFixedPose = false;
  currentOrigin = {0.0f, 0.0f, 0.0f};
  currentRotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<std::string> names, kinds;
  for (int role : kw::calibration::kRodTrackingOrder) {
    names.push_back(markerNames[static_cast<size_t>(role)]);
    kinds.push_back("TARGET");
  }
  SetTrackingTargets(std::move(names), std::move(kinds));
  // The positions are written by index, so this must follow SetTrackingTargets and needs a local
  // position entry for each of the five roles.
  for (size_t k = 0; k < kRodRoleCount; ++k)
    trackingLocalPositions[k] = markerPositions[static_cast<size_t>(kw::calibration::kRodTrackingOrder[k])];
  return true;
}

// Unlike SetUpRodTracking this leaves out roles without a name, so place k in the lists no longer
// tells the role by itself. Names and positions are collected side by side to keep them matched.
void CSegment_Quorvin::RebuildTrackingFromNames() {
  std::vector<std::string> names, kinds;
  std::vector<kw::calibration::RodPoint> local;
  for (int role : kw::calibration::kRodTrackingOrder) {
    if (markerNames[static_cast<size_t>(role)].empty()) continue;
    names.push_back(markerNames[static_cast<size_t>(role)]);
    kinds.push_back("TARGET");
    local.push_back(markerPositions[static_cast<size_t>(role)]);
  }
  SetTrackingTargets(std::move(names), std::move(kinds));
  for (size_t k = 0; k < local.size(); ++k) trackingLocalPositions[k] = local[k];
}

// isBuilt is cleared first, so a segment refused for its mass does not keep the mark of an earlier
// calibration. The mass is tested before the tracking lists are touched.
bool CSegment_Quorvin::Calibrate(LinkModel_Hybrid& /*owner*/, CProcessingLog& log) {
  isBuilt = 0;
  if (!kw::calibration::DeviceSegmentHasMass(*this, log) || !SetUpRodTracking()) return false;
  UpdateGraphicsPoints();
  isBuilt = 1;
  return true;
}

// Storing brings the tracking lists in line with the roles and then writes them; loading reads the
// lists and derives members and roles from them. Storing does not change the roles.
void CSegment_Quorvin::SerializeRecord(RecordIo& io) {
  if (io.IsStoring()) {
    RebuildTrackingFromNames();
    // The record keeps roles by their place in the tracking order: a blank role before a named
    // one is written as an empty entry (from a copy; the live lists keep only named markers).
    size_t places = 0;
    // places ends one past the last named role. Names A, blank, B, C, blank give 4 places but 3
    // live entries, so a copy with A, blank, B, C is written. With A, B, C, D, blank both are 4
    // and the live lists can be written directly.
    for (size_t k = 0; k < kw::calibration::kRodTrackingOrder.size(); ++k)
      if (!markerNames[static_cast<size_t>(kw::calibration::kRodTrackingOrder[k])].empty()) places = k + 1;
    if (places > trackingTargetNames.size()) {
      std::vector<std::string> names, kinds;
      std::vector<std::array<float, 3>> local, standing;
      size_t live = 0;
      for (size_t k = 0; k < places; ++k) {
        const auto role = static_cast<size_t>(kw::calibration::kRodTrackingOrder[k]);
        // live walks the packed lists and moves on only at a named role, so each standing position
        // returns to the place of its own marker. A blank place gets zeros.
        const bool named = !markerNames[role].empty() && live < trackingTargetNames.size();
        names.push_back(markerNames[role]);
        kinds.push_back("TARGET");
        local.push_back(markerPositions[role]);
        standing.push_back(named && live < trackingStandingPositions.size() ? trackingStandingPositions[live]
                                                                             : std::array<float, 3>{});
        if (named) ++live;
      }
      // The same swap runs before and after the write: first it puts the padded copies into the
      // members, then it brings the live lists back. All four lists have to be swapped together to
      // stay matched.
      const auto swapLists = [&] {
        std::swap(names, trackingTargetNames);
        std::swap(kinds, trackingTargetKinds);
        std::swap(local, trackingLocalPositions);
        std::swap(standing, trackingStandingPositions);
      };
      swapLists();
      SerializeHybridRecord(io, kw::calibration::DeviceRecordLayout());
      swapLists();
      return;
    }
  }
  SerializeHybridRecord(io, kw::calibration::DeviceRecordLayout());
  // After a failed read the roles, the thickness and the file path keep their earlier values.
  if (io.IsStoring() || io.Failed()) return;
  for (const SegmentProperty& property : properties) {
    if (CompareNoCase(property.name, "Plate_Thickness") == 0) {
      // Written with "%f"; a value that is no number a float holds ("nan", "1.5abc") is a thickness of 0.
      double thickness = 0.0;
      plateThickness = kw::core::ReadNumberIn(property.value, kw::core::NumberPrecision::kSingle, thickness) ==
                               kw::core::NumberReading::kFits
                           ? static_cast<float>(thickness)
                           : 0.0f;
    } else if (CompareNoCase(property.name, "QuorvinIniFile") == 0)
      rodFile = property.value;
  }
  // Names from before the load are cleared, so a role past the end of the record comes out blank.
  // Its position is not touched.
  markerNames = {};
  const size_t count = std::min<size_t>(kRodRoleCount, trackingTargetNames.size());
  for (size_t k = 0; k < count; ++k) {
    const auto role = static_cast<size_t>(kw::calibration::kRodTrackingOrder[k]);
    markerNames[role] = trackingTargetNames[k];
    // Blank places carry a position too, so a role without a marker gets its geometry back.
    if (k < trackingLocalPositions.size()) markerPositions[role] = trackingLocalPositions[k];
  }
  // Empty entries only held places: the live lists keep the named markers.
  if (std::find(trackingTargetNames.begin(), trackingTargetNames.end(), std::string{}) != trackingTargetNames.end()) {
    // The standing positions of the named markers are collected before the lists are rebuilt and
    // put back by index afterwards. Both passes skip blank names in the same order, so the indices
    // agree.
    std::vector<std::array<float, 3>> standing;
    for (size_t k = 0; k < trackingTargetNames.size(); ++k)
      if (!trackingTargetNames[k].empty() && k < trackingStandingPositions.size())
        standing.push_back(trackingStandingPositions[k]);
    RebuildTrackingFromNames();
    for (size_t k = 0; k < standing.size() && k < trackingStandingPositions.size(); ++k)
      trackingStandingPositions[k] = standing[k];
  }
  // Comes last because the drawing copies the positions that were just read.
  UpdateGraphicsPoints();
}
