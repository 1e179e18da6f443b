// The base of every segment kind of the hybrid link model: a rigid segment posed in each frame by a
// least-squares fit to named markers, whose inertial definition (mass, centre of mass, principal
// moments) is held as expression texts over the model's named metrics and whose other settings
// are named properties (a name with a kind and a value).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "models/core/segment_base.h"
#include "numerics/missing_value.h"

struct TargetRecordKey;

class CNamedMetricList;
class CProcessingLog;
class LinkModel_Hybrid;
class ModelTextStream;
class RecordIo;

// A named property of a hybrid segment. Kinds: "TARGET", "VIRTUAL TARGET" or "LANDMARK" (the value
// names a marker or landmark), "METRIC" (a model metric), "FLOAT" (a number written as text).
struct SegmentProperty {
  std::string name;
  std::string kind;
  std::string value;
  bool internal = false;
  bool operator==(const SegmentProperty&) const = default;
};

// The most tracking markers a segment has.
inline constexpr size_t kMaxTrackingTargets = 64;

// The kind codes of the hybrid model's workspace record.
enum HybridSegmentKindCode : int32_t {
  kKindHelenHayes = 1,
  kKindGeneric = 2,
  kKindCoda = 3,
  kKindKinarm = 4,
  kKindLokomat = 5,
  kKindCalibrationRod = 6,
  kKindJig = 7,
};

// The one rule for a segment's metric names: the segment name followed by the suffix, legacy copy
// numbers rewritten ("Foot (L)" becomes "Foot_L"), every blank removed.
std::string SegmentMetricName(const std::string& segmentName, const std::string& suffix);

// The standard code of a segment name (its first three characters, unchanged), or null.
const StandardSegmentCode* HybridStandardCode(const std::string& name);

// The property list of a hybrid segment's workspace record, written or read (a virtual target
// read back as a landmark; legacy parameter names in values converted when asked); false when the
// record failed, with a list longer than the bytes left or than 4096 entries refused.
bool SerializeHybridPropertyList(RecordIo& io, int32_t version, std::vector<SegmentProperty>& properties,
                                 bool convertValues);

// Where a kind's workspace record differs from the generic one.
struct HybridRecordLayout {
  bool massExpression = true;      // the mass expression before the mass
  bool inertiaExpressions = true;  // the three inertia expressions after the moments
  int32_t radiusValuesTag = 0;     // the two radius values after the centre of mass (0: none)
  bool convertPropertyValues = true;
  bool radiiGroup = true;          // the two radius values at the end
  bool centreFromGeometry = true;  // the centre of mass follows the geometry after the read
  bool ikGroup = true;             // the inverse-kinematics settings after the axes
  // Each tracking marker's local position followed by its standing position (rather than every
  // local position, then every standing one).
  bool interleavedTracking = false;
};

class CSegment_Hybrid_Base : public CSegment_Base {
 public:
  CSegment_Hybrid_Base();
  CSegment_Hybrid_Base(LinkModel_Hybrid* model, const std::string& name, float subjectMass, const float* axes);
  ~CSegment_Hybrid_Base() override;

  // --- CSegment_Base ---
  void SetDefaults(const float* axes) override;
  bool HasDefaultInertialValues(float totalMass) override { return UsesStandardMassAndGeometry(totalMass); }
  float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) override;
  void SetDefaultMass(float totalMass) override { SetMassFromBodyMass(totalMass); }
  bool HasDefaultMass(float totalMass) const override;
  void SetMass(float value) override;
  int GetTrackingTargetCount() const override { return static_cast<int>(trackingTargetNames.size()); }
  // Hybrid segments keep their tracking targets by name.
  int GetTrackingTargetNumber(int /*index*/) const override { return -999999; }
  std::string GetTrackingTargetName(int index) const override;
  std::string GetTrackingTargetKind(int index) const override {
    return index >= 0 && static_cast<size_t>(index) < trackingTargetKinds.size() ? trackingTargetKinds[static_cast<size_t>(index)]
                                                                               : std::string();
  }
  bool GetTrackingTargetLocal(int index, std::array<float, 3>& local) const override;
  bool GetTrackingTargetStanding(int index, std::array<float, 3>& position) const override;
  void SetTrackingTargetLocal(int index, const std::array<float, 3>& local) override;

  // --- Hybrid segment operations ---
  // Whether the mass, geometry, centre of mass and inertia are the standard ones of the segment's
  // code for the subject mass (then a model text need not write them).
  virtual bool UsesStandardMassAndGeometry(float subjectMass) const;
  virtual void SetMassFromBodyMass(float subjectMass);
  virtual void SetCGAxialExpression(std::string text);
  virtual void SetCGAPExpression(std::string text);
  virtual void SetCGMLExpression(std::string text);
  std::string GetCGAxialExpression() const { return cgAxialExpression; }
  std::string GetCGAPExpression() const { return cgAPExpression; }
  std::string GetCGMLExpression() const { return cgMLExpression; }
  // The centre-of-mass expressions and the end points and centre of mass in the segment frame
  // from the geometry.
  virtual void UpdateCGFromGeometry(const CNamedMetricList* metrics, const std::string& contextName);
  // The centre-of-mass distances of a custom geometry whose expressions give no number (as their
  // parameter names, PROX_TO_CG_AXIAL, PROX_TO_CG_ML, PROX_TO_CG_AP, with "(empty)" after an empty
  // one); none for any other geometry.
  std::vector<std::string> CentreOfMassGaps(const CNamedMetricList* metrics,
                                            const std::string& contextName) const;
  virtual void SetDefaultGeometryType();
  virtual void SetSegmentLengthMetric(float length, LinkModel_Hybrid* owner);
  // The pose from one frame's analog and target records, for the kinds driven by a device's
  // channels: 0 with the rotation (rows = axes in the laboratory) and origin written, or -999999
  // with nothing written (every marker-tracked kind).
  virtual float ComputeLivePose(const std::vector<AnalogDataV2>& /*analogs*/,
                                const std::vector<TargetDataV2>& /*targets*/, float /*rotation*/[9],
                                float /*origin*/[3]) {
    return kSegmentMissing;
  }
  // True for the kinds the model poses through ComputeLivePose with the frame's analog records.
  virtual bool PosedFromAnalogs() const { return false; }
  // Calibration from the standing trial; the kinds calibrate themselves.
  virtual bool Calibrate(LinkModel_Hybrid& /*owner*/, CProcessingLog& /*log*/) { return true; }
  virtual std::string GetSegmentTypeText() const { return {}; }
  // A new segment of the same kind (null for a kind that cannot be made).
  virtual std::unique_ptr<CSegment_Hybrid_Base> CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                              float subjectMass, const float* axes) const {
    (void)owner, (void)segmentName, (void)subjectMass, (void)axes;
    return nullptr;
  }
  virtual bool AcceptsSegmentName(const std::string& /*segmentName*/) const { return false; }
  // Appends the names the kind offers for a new segment.
  virtual void AddSegmentNameChoices(std::vector<std::string>& /*names*/) const {}
  // The kind's code in the hybrid model's workspace record.
  virtual int32_t KindCode() const = 0;
  // The segment's own record (both workspace flavours).
  virtual void SerializeRecord(RecordIo& io) = 0;
  // Appends the segment's items to a begun statement and ends it.
  virtual bool WriteModelText(ModelTextStream& text);

  // --- Properties ---
  // Replaces every property of the name (letter case ignored) by one at the end.
  void SetProperty(const std::string& name, const std::string& kind, const std::string& value, bool internal = false);
  // The first property of the name; true only when its kind and value are both set.
  bool GetProperty(const std::string& name, std::string& kind, std::string& value) const;
  void SetProximalRadiusProperty(const std::string& value, const std::string& kind) {
    SetProperty("Proximal Radius", kind, value);
  }
  void SetDistalRadiusProperty(const std::string& value, const std::string& kind) {
    SetProperty("Distal Radius", kind, value);
  }
  bool GetProximalRadiusProperty(std::string& value, std::string& kind) const {
    return GetProperty("Proximal Radius", kind, value);
  }
  bool GetDistalRadiusProperty(std::string& value, std::string& kind) const {
    return GetProperty("Distal Radius", kind, value);
  }
  // The radius as the segment's metric (computed: not editable on the subject page).
  void SetProximalRadiusMetric(LinkModel_Hybrid* owner, float value, bool computed);
  void SetDistalRadiusMetric(LinkModel_Hybrid* owner, float value, bool computed);
  void SetProximalRadiusExpression(LinkModel_Hybrid* owner, const std::string& expression, bool computed);
  void SetDistalRadiusExpression(LinkModel_Hybrid* owner, const std::string& expression, bool computed);
  // The radius value (the property's static value) and its text (the metric's expression, or the
  // number of a FLOAT property); false when the property is not set.
  bool GetProximalRadiusValue(float& value, std::string& text, LinkModel_Hybrid* owner);
  bool GetDistalRadiusValue(float& value, std::string& text, LinkModel_Hybrid* owner);

  // The first candidate that names a target, else a virtual target, else a landmark of the model
  // (in the model's list order) becomes the property.
  void SetTrackingPropertyFromCandidates(LinkModel_Hybrid* owner, const std::vector<std::string>& candidates,
                                         const std::string& propertyName);

  // Binds the segment to the model and evaluates its mass expression (-999999 when it gives none).
  void AttachToModel(LinkModel_Hybrid* owner);
  // The principal moments from the geometry (expressions of a custom segment evaluated).
  void ComputeInertiaFromGeometry(LinkModel_Hybrid* owner);
  // The same moments without changing the segment, for the mass given; false when the geometry
  // gives none.
  bool InertiaFromGeometry(const LinkModel_Hybrid* owner, float massValue, std::array<float, 3>& moments) const;
  // The mass its expression gives (-999999 when it gives none), without changing the segment.
  float EvaluatedMass(const LinkModel_Hybrid* owner) const;
  // The segment is let go of its model (which is being destroyed).
  void DetachFromModel() { model = nullptr; }
  LinkModel_Hybrid* Model() const { return model; }

  // The pose from the tracking markers found in the frame: the fit residual, or -999999 with the
  // outputs untouched when fewer than minimum markers are present. hints, when given, holds per
  // tracking marker where in the records it was found last (FindTargetRecordFrom), and is kept.
  float FitTrackingMarkers(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3],
                           size_t minimum, int32_t* hints = nullptr) const;
  // The tracking markers found in the frame, as FitTrackingMarkers fits them: their measured and
  // local positions (room for kMaxTrackingTargets each), and their count.
  // keys, when given, holds MakeTargetRecordKey of each tracking name.
  size_t GatherTrackingMarkers(const std::vector<TargetDataV2>& targets, float* measured, float* local,
                               int32_t* hints = nullptr, const TargetRecordKey* keys = nullptr) const;
  // The same with the record of tracking name i found by recordOf(i) (null: none).
  template <class RecordOf>
  size_t GatherTrackingRecords(RecordOf&& recordOf, float* measured, float* local) const;

  // Sets the tracking lists (names and kinds of equal length, at most kMaxTrackingTargets).
  void SetTrackingTargets(std::vector<std::string> names, std::vector<std::string> kinds);

  // --- Fields ---
  bool useCalibrationTargetsForTracking = true;
  bool useOptimalTracking = true;
  std::string massExpression;
  std::string ixxExpression, iyyExpression, izzExpression;
  std::string cgAxialExpression, cgAPExpression, cgMLExpression;
  std::vector<SegmentProperty> properties;
  std::vector<std::string> trackingTargetNames;
  std::vector<std::string> trackingTargetKinds;
  // Per tracking target: its position in the segment frame and in the standing trial.
  std::vector<std::array<float, 3>> trackingLocalPositions;
  std::vector<std::array<float, 3>> trackingStandingPositions;
  // Kept with the segment by the model builder.
  bool builderFlag = true;

 protected:
  // The record of the layout (both flavours).
  void SerializeHybridRecord(RecordIo& io, const HybridRecordLayout& layout);
  // The inverse-kinematics settings of the record; false when reading failed.
  bool SerializeIKSettings(RecordIo& io, int32_t version);
  LinkModel_Hybrid* model = nullptr;
};

template <class RecordOf>
size_t CSegment_Hybrid_Base::GatherTrackingRecords(RecordOf&& recordOf, float* measured, float* local) const {
  size_t count = 0;
  const size_t n = std::min(trackingTargetNames.size(), trackingLocalPositions.size());
  for (size_t i = 0; i < n && count < kMaxTrackingTargets; ++i) {
    const auto* record = recordOf(i);
    if (record == nullptr || !record->valid || record->x == kw::numerics::kMissing) continue;
    measured[3 * count] = record->x;
    measured[3 * count + 1] = record->y;
    measured[3 * count + 2] = record->z;
    std::copy(trackingLocalPositions[i].begin(), trackingLocalPositions[i].end(), local + 3 * count);
    ++count;
  }
  return count;
}
