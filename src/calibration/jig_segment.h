// CSegment_Tarvel: a jig of the platform locator, one body segment per jig of a locator model.
// It holds the jig's four markers in its platform's frame (millimetres) and, once the trial's
// markers are identified, fits them to their static positions: its static pose is the located
// platform's frame in the laboratory.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "calibration/jig_definition.h"
#include "models/hybrid/hybrid_segment.h"

class CSegment_Tarvel : public CSegment_Hybrid_Base {
 public:
  KW_DECLARE_DYNCREATE(CSegment_Tarvel);

  CSegment_Tarvel();
  CSegment_Tarvel(LinkModel_Hybrid* model, const std::string& name, float subjectMass, const float* axes);

  float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) override;
  // The build: the static pose from the identified markers (a jig needs no mass while it is
  // kinematic only).
  bool Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) override;
  std::string GetSegmentTypeText() const override { return "TARVEL"; }
  std::unique_ptr<CSegment_Hybrid_Base> CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                      float subjectMass, const float* axes) const override;
  int32_t KindCode() const override { return kKindJig; }
  // The rod's record; the identified markers are not stored (they are found again when the trial
  // is opened), and the live segment keeps them.
  void SerializeRecord(RecordIo& io) override;

  // The static pose: the markers (in metres) fitted onto their tracking targets' static
  // positions. False, the pose left as it is, when the jig has fewer than four markers or
  // tracking targets, or a target has no static position.
  bool CalibrateJigPose(LinkModel_Hybrid& owner);

  std::string assignedPlatform;
  std::vector<kw::calibration::JigPoint> markerLocations;  // millimetres, V1 to V4
};
