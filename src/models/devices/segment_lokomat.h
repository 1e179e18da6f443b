// CSegment_LOKOMAT: a leg link of a Lokomat gait robot (the hip and knee links of each side),
// posed from the potentiometer angle of each frame (degrees, about the segment's x axis) at the
// landmark of its proximal joint. Its settings are named STRING properties; the first three
// letters of its name are its link code (RL1, RL2, LL1, LL2).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "models/hybrid/hybrid_segment.h"

inline constexpr int32_t kLokomatKindCode = 5;

class CSegment_LOKOMAT : public CSegment_Hybrid_Base {
 public:
  KW_DECLARE_DYNCREATE(CSegment_LOKOMAT);

  CSegment_LOKOMAT();
  // "Lokomat_Segments" makes this segment the right knee link and appends the other three links.
  CSegment_LOKOMAT(LinkModel_Hybrid* model, const std::string& name, float subjectMass, const float* axes);

  // --- Hybrid segment ---
  float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) override;
  float ComputeLivePose(const std::vector<AnalogDataV2>& analogs, const std::vector<TargetDataV2>& targets,
                        float rotation[9], float origin[3]) override;
  bool PosedFromAnalogs() const override { return true; }
  bool Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) override;
  void SetMassFromBodyMass(float subjectMass) override;
  void SetDefaultGeometryType() override { SetGeometryFromName(); }
  std::string GetSegmentTypeText() const override { return "LOKOMAT"; }
  std::unique_ptr<CSegment_Hybrid_Base> CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                      float subjectMass, const float* axes) const override;
  bool AcceptsSegmentName(const std::string& segmentName) const override { return IsValidName(segmentName); }
  void AddSegmentNameChoices(std::vector<std::string>& names) const override { names.emplace_back("Lokomat_Segments"); }
  int32_t KindCode() const override { return kLokomatKindCode; }
  void SerializeRecord(RecordIo& io) override;

  // --- The kind's operations ---
  std::string Code() const { return name.substr(0, 3); }
  static bool IsValidName(const std::string& segmentName);
  void SetGeometryFromName();
  void AssignAngleSignal(LinkModel_Hybrid* owner);
  void AssignProximalJoint(LinkModel_Hybrid* owner);
  bool BuildLinkParameters(LinkModel_Hybrid& owner, CProcessingLog& log);

  // The parameters (STRING properties; empty when absent).
  std::string Parameter(const std::string& entry) const;
  void SetParameter(const std::string& entry, const std::string& value) { SetProperty(entry, "STRING", value); }
  std::string GetProximalJoint() const { return Parameter("Proximal_Joint"); }
  std::string GetDistalJoint() const { return Parameter("Distal_Joint"); }
  std::string GetProximalSegment() const { return Parameter("Proximal_Segment"); }
  std::string GetAdjacentSegment() const { return Parameter("Adjacent_Segment"); }
  std::string GetAngleSignal() const { return Parameter("Angle"); }
  std::string GetProximalAngleSignal() const { return Parameter("Proximal_Angle"); }
  void SetProximalJoint(const std::string& value) { SetParameter("Proximal_Joint", value); }
  void SetDistalJoint(const std::string& value) { SetParameter("Distal_Joint", value); }
  void SetProximalSegment(const std::string& value) { SetParameter("Proximal_Segment", value); }
  void SetAdjacentSegment(const std::string& value) { SetParameter("Adjacent_Segment", value); }
  void SetAngleSignal(const std::string& value) { SetParameter("Angle", value); }
  void SetProximalAngleSignal(const std::string& value) { SetParameter("Proximal_Angle", value); }

 private:
  void ApplyBaseSettings(LinkModel_Hybrid* owner);
};

namespace kw::models {
// The rotation of a Lokomat link by an angle in degrees about its x axis.
void LokomatLinkRotation(float degrees, float rotation[9]);
}  // namespace kw::models
