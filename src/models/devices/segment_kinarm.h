// CSegment_KINARM: a rigid part of a KINARM upper-limb exoskeleton (device links 1-5, the two
// troughs) or an arm segment it carries. It is posed from joint-angle channels rather than from
// markers: a rotation about the vertical axis by the angle, at a stored shoulder position or at a
// joint landmark of another segment. The first three characters of its name are its code.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "models/hybrid/hybrid_segment.h"

class C3DFile;
class ZIdCapDataFile;

// The kind's code in the hybrid model's records.
inline constexpr int32_t kKinarmKindCode = 4;

class CSegment_KINARM : public CSegment_Hybrid_Base {
 public:
  KW_DECLARE_DYNCREATE(CSegment_KINARM);

  CSegment_KINARM();
  // The default builder: a linkage name ("Right Kinarm Linkage", "Left Kinarm Linkage") makes the
  // side's link 5 and appends the side's other segments to the model.
  CSegment_KINARM(LinkModel_Hybrid* model, const std::string& name, float subjectMass, const float* axes);

  // --- Hybrid segment ---
  float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9],
                           float origin[3]) override;
  float ComputeLivePose(const std::vector<AnalogDataV2>& analogs, const std::vector<TargetDataV2>& targets,
                        float rotation[9], float origin[3]) override;
  bool ComputesOwnKinematics() const override { return true; }
  bool Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) override {
    return CalibrateKinarm(owner, log);
  }
  void SetMassFromBodyMass(float subjectMass) override;
  void SetDefaultGeometryType() override { SetGeometryFromName(); }
  std::string GetSegmentTypeText() const override { return "KINARM"; }
  std::unique_ptr<CSegment_Hybrid_Base> CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                      float subjectMass, const float* axes) const override;
  bool AcceptsSegmentName(const std::string& segmentName) const override { return IsValidName(segmentName); }
  void AddSegmentNameChoices(std::vector<std::string>& names) const override;
  int32_t KindCode() const override { return kKinarmKindCode; }
  void SerializeRecord(RecordIo& io) override;

  // --- The kind's operations ---
  // The code: the first three characters of the name.
  std::string Code() const { return name.substr(0, 3); }
  static bool IsValidName(const std::string& segmentName);
  void SetGeometryFromName();
  // The three channels from the model's calibration trial's analog labels by the code's candidate
  // lists (nothing while the model has no calibration trial).
  void AssignChannelsFromTrial(LinkModel_Hybrid* owner);
  bool CalibrateKinarm(LinkModel_Hybrid& owner, CProcessingLog& log);
  bool BuildLinkParameters(LinkModel_Hybrid& owner, CProcessingLog& log);

  // --- Fields ---
  bool jointLandmarks = false;
  float frictionU = 0.0f;
  float frictionB = 0.0f;
  std::array<float, 3> rightShoulderPosition{};
  std::array<float, 3> leftShoulderPosition{};
  std::string proximalJointName;
  std::string distalJointName;
  std::string angleChannel;
  std::string angularVelocityChannel;
  std::string angularAccelerationChannel;
  float rightL2L5Angle = 0.0f;
  float leftL2L5Angle = 0.0f;
  float defaultProximalRadius = 0.0f;
  float defaultDistalRadius = 0.0f;
  // False after reading a record that lacks the linkage angles (the model rebuilds them).
  bool anglesStored = true;

 private:
  // How the live pose of the segment's code is formed, worked out once per name.
  struct LiveForm {
    int origin = -1;  // 0 right shoulder, 1 left shoulder, 2 proximal joint, 3 laboratory; -1 no pose
    int axes = 0;     // 0 right link, 1 left link, 2 forearm, 3 identity
    int offset = 0;   // the linkage angle taken from (-1) or added to (+1) the joint angle
  };
  const LiveForm& LiveFormOfName();
  std::string liveFormName_;
  LiveForm liveForm_;
  bool liveFormKnown_ = false;

  void MakeArmSegments(LinkModel_Hybrid& owner, char side);
  void SetRadiusDefaults(LinkModel_Hybrid* owner);
};

namespace kw::models {
// The model's calibration trial as a C3D file: the KINARM model's own, else the workspace's
// calibration file of the model's name; null when there is none.
C3DFile* KinarmCalibrationTrial(const LinkModel_Hybrid& model);
// The link builder of the segment's code (letter case ignored); true for a code with no builder.
bool BuildKinarmLink(CSegment_KINARM& segment, LinkModel_Hybrid& model, CProcessingLog& log);
}  // namespace kw::models
