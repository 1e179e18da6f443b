// CSegment_Quorvin: the calibration rod, the one body segment "CAL" of a calibration tester's
// device model. It holds the rod's definition (marker positions in the rod frame, length, plate
// thickness, the file it came from) and the names of the trial's markers identified in each role,
// and tracks the rod by a rigid fit of those markers.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "calibration/rod_definition.h"
#include "models/hybrid/hybrid_segment.h"

namespace kw::calibration {
// The record layout of the device segments (rod and jig): no mass or inertia expressions, the
// radius values after the centre of mass, no inverse-kinematics group, each tracking marker's
// positions together.
HybridRecordLayout DeviceRecordLayout();
// The build's mass check of a device segment: a segment without mass that takes part in
// kinetics is an error (23014, naming it) in the log.
bool DeviceSegmentHasMass(const CSegment_Hybrid_Base& segment, CProcessingLog& log);
}  // namespace kw::calibration

class CSegment_Quorvin : public CSegment_Hybrid_Base {
 public:
  KW_DECLARE_DYNCREATE(CSegment_Quorvin);

  CSegment_Quorvin();
  CSegment_Quorvin(LinkModel_Hybrid* model, const std::string& name, float subjectMass, const float* axes);

  // --- The hybrid kind ---
  // The fit of the tracking markers found in the frame (three or more), built or not.
  float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) override;
  // The build: a rod without mass that takes part in kinetics is an error (23014); then the
  // tracking set-up.
  bool Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) override;
  std::string GetSegmentTypeText() const override { return "QUORVIN"; }
  std::unique_ptr<CSegment_Hybrid_Base> CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                      float subjectMass, const float* axes) const override;
  bool AcceptsSegmentName(const std::string& segmentName) const override { return IsReferenceName(segmentName); }
  void AddSegmentNameChoices(std::vector<std::string>& names) const override { names.push_back("CAL"); }
  int32_t KindCode() const override { return kKindCalibrationRod; }
  void SerializeRecord(RecordIo& io) override;

  // True for "CAL" in any letter case.
  static bool IsReferenceName(const std::string& name);
  // The mass; 0 when it is the missing value.
  float GetMass() const { return mass == kSegmentMissing ? 0.0f : mass; }

  // --- The rod ---
  // The current rod file (the setting) into the segment; a file that lacks a required role
  // shows warning 24125. Always true.
  bool ReadRodDefinition();
  // The definition into the fields (names and properties untouched).
  void ApplyRodDefinition(const kw::calibration::RodDefinition& rod);
  // The segment's definition as a rod file would give it.
  kw::calibration::RodDefinition RodDefinitionOfSegment() const;
  void SetIniFile(const std::string& path);
  void SetPlateThickness(float thickness);
  // The static pose is reset, the five positions become the tracking markers' local positions
  // and the five names (the empty ones too) the tracking markers. Always true.
  bool SetUpRodTracking();
  // The tracking lists from the set names only (the record writes these).
  void RebuildTrackingFromNames();
  // The rod graphics' points: the five positions in drawing order (nothing without graphics).
  void UpdateGraphicsPoints();

  // Fit order: Left_Top, Right_Top, Left_Bottom, Right_Bottom, Left_Middle.
  std::array<std::string, kw::calibration::kRodRoleCount> markerNames;
  std::array<kw::calibration::RodPoint, kw::calibration::kRodRoleCount> markerPositions{};
  float rodLength = 0.0f;
  float plateThickness = 0.0f;
  std::string rodFile;

 private:
  // Replaces the name, kind and value of every property of the name, or appends one.
  void ReplaceOrAppendProperty(const std::string& name, const std::string& kind, const std::string& value);
};
