// The small fixed-structure models posed from angle signals of the motion file, never built from a
// standing trial nor stored in a workspace: the planar balance chain (foot, shank, thigh, trunk
// from FOOT, SHANK, THIGH and TORSO), the same chain as the jumping model, and the arm (upper arm,
// forearm, hand from SHOANG and ELBANG). Angles are ANALOG signals in radians, one a frame.
#pragma once

#include <array>

#include "models/core/link_model_base.h"

class CRow;

class LinkModel_2dBalance : public LinkModelBase {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_2dBalance);

  LinkModel_2dBalance();
  explicit LinkModel_2dBalance(CDataTable* table);
  LinkModelKind Kind() const override { return LinkModelKind::Balance; }

  // LAB, then RFT, RSK, RTH and RTK with their fixed lengths, built, their masses those of 75 kg,
  // which stand in for the subject's mass until it is given.
  void initializeModel() override;
  // Each segment turned about laboratory x by its angle and placed at the end of the one below.
  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& log) override;
  // Every loaded motion file assigned to the model (name compared exactly).
  void RecomputeAssignedFiles(CProcessingLog& log) override;
  void Serialize(CArchive& /*ar*/) override {}
  bool SerializeRaw(CRawStream& /*stream*/) override { return false; }
  void ShowHideModelBuilderDialogs(bool show) override;

  std::array<float, 9> modelAxes{1, 0, 0, 0, 1, 0, 0, 0, 1};

 protected:
  // The value of an ANALOG signal of the file at frame f (1-based), -999999 past its end or when
  // the signal is missing; found says whether the file has it (processed first, then original).
  struct AngleSignal {
    const CRow* row = nullptr;
    float At(int32_t frame) const;
  };
  AngleSignal FindAngle(const ZIdCapDataFile& file, const char* name) const;
};

class LinkModel_Jump : public LinkModel_2dBalance {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_Jump);

  LinkModel_Jump();
  explicit LinkModel_Jump(CDataTable* table);
  LinkModelKind Kind() const override { return LinkModelKind::Jump; }
};

class LinkModel_Arm : public LinkModel_2dBalance {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_Arm);

  LinkModel_Arm();
  explicit LinkModel_Arm(CDataTable* table);
  LinkModelKind Kind() const override { return LinkModelKind::Arm; }

  // LAB, then RAR, RFA and RHA with their fixed lengths, built, in the pose of the stored angles.
  void initializeModel() override;
  // The upper arm turned by SHOANG, forearm and hand by SHOANG + ELBANG, about the arm's base axes.
  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& log) override;
  // The static pose of RAR, RFA and RHA from the shoulder and elbow angles.
  void SetPoseFromJointAngles();

  float shoulderAngle = 0.0f;
  float elbowAngle = 0.0f;
};
