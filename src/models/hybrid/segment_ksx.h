// CSegment_KSX: the generic segment of the hybrid model, defined by named locations of the
// standing trial (lateral and medial locations or a joint at each end, or one location and a
// radius), with an additional object and plane that orient its axes. The laboratory segment of
// every hybrid model is one too.
#pragma once

#include <memory>
#include <string>

#include "models/hybrid/hybrid_segment.h"

class CSegment_KSX : public CSegment_Hybrid_Base {
 public:
  KW_DECLARE_DYNCREATE(CSegment_KSX);

  CSegment_KSX();
  CSegment_KSX(LinkModel_Hybrid* model, const std::string& name, float subjectMass, const float* axes);
  // Removes the segment's radius and length metrics from its model.
  ~CSegment_KSX() override;

  float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) override;
  // The same, with the hints of FitTrackingMarkers (kMaxTrackingTargets of them).
  float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3], int32_t* hints);
  bool Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) override;
  std::string GetSegmentTypeText() const override { return "Kestrova"; }
  std::unique_ptr<CSegment_Hybrid_Base> CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                      float subjectMass, const float* axes) const override;
  bool AcceptsSegmentName(const std::string& segmentName) const override;
  int32_t KindCode() const override { return kKindGeneric; }
  void SerializeRecord(RecordIo& io) override;

  // The definition properties.
  void SetLateralProximal(const std::string& kind, const std::string& value) { SetProperty("Lateral Proximal", kind, value); }
  void SetMedialProximal(const std::string& kind, const std::string& value) { SetProperty("Medial Proximal", kind, value); }
  void SetProximalJoint(const std::string& kind, const std::string& value) { SetProperty("Proximal Joint", kind, value); }
  void SetLateralDistal(const std::string& kind, const std::string& value) { SetProperty("Lateral Distal", kind, value); }
  void SetMedialDistal(const std::string& kind, const std::string& value) { SetProperty("Medial Distal", kind, value); }
  void SetDistalJoint(const std::string& kind, const std::string& value) { SetProperty("Distal Joint", kind, value); }
  void SetAdditionalObject(const std::string& kind, const std::string& value) {
    SetProperty("Additional Object", kind, value);
  }
  void SetAdditionalPlane(const std::string& kind, const std::string& value) { SetProperty("Additional Plane", kind, value); }

  // The calibration steps (Calibrate runs them with its checks and report).
  bool ComputeCalibration(CProcessingLog& log, LinkModel_Hybrid& owner);
  void ComputeRadiiFromMarkers(LinkModel_Hybrid* owner);
  void ComputeSegmentLength(LinkModel_Hybrid* owner);
  void LogSegmentDefinition(CProcessingLog& log) const;
};
