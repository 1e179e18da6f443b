// LinkModel_KinArm: the robot-arm model of an upper-limb exoskeleton. Its structure is fixed
// (the laboratory, the trunk RTK, the arm RAR, RFA, RHA and the robot links LK3, LK4, LK5); every
// frame's pose follows from the shoulder and elbow angles the motion file carries as analog
// signals, and after a pose the model derives the hand, joint, torque and power signals
// (kinarm_arm_signals.cpp).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "models/core/classic_segment.h"
#include "models/core/static_model.h"

class CArchive;
class CRawStream;
class CRow;
class RecordIo;

namespace kw::models::classic {
struct ParsedModelFile;
}

namespace kw::models::kinarm_arm {

// One segment's pose.
struct ArmSegmentPose {
  bool present = false;
  std::array<float, 3> origin{};
  std::array<float, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major, laboratory to segment
};
// The codes of the seven arm segments, in list order.
inline constexpr const char* kArmCodes[7] = {"RTK", "RAR", "RFA", "RHA", "LK3", "LK4", "LK5"};
enum ArmSegment : int { kTrunk, kUpperArm, kForearm, kHand, kLink3, kLink4, kLink5 };
// The poses of the seven segments for shoulder angle t1 and elbow angle t2 (radians) with the
// given segment lengths (only present segments are posed; a missing length leaves its segment and
// those placed from it unposed).
std::array<ArmSegmentPose, 7> PoseArm(double t1, double t2, double linkageOffset,
                                      const std::array<bool, 7>& present, const std::array<float, 7>& lengths);

// A motor of the robot: its name, signal and damping terms.
struct ArmMotor {
  std::string name;
  std::string signal;
  float dampingD = 0.0f, dampingG = 0.0f, dampingH = 1.42f, inertia = 0.0f;
  bool operator==(const ArmMotor&) const = default;
};

// The first sample of a frame (1-based) of a signal of the file; -999999 outside the signal.
float FirstSampleOfFrame(const CRow& row, const ZIdCapDataFile& file, int32_t frame);

// The robot's dynamic terms from the segments.
struct RobotDynamics {
  double L1 = 0, L2 = 0, L3 = 0, L4 = 0, L5 = 0;
  double m[5]{}, c[5]{}, I[5]{};
  double M = 0, IA = 0, IB = 0, P2 = 0, P4 = 0;
};
// The shoulder and elbow torques of one frame.
void JointTorques(const RobotDynamics& d, float linkageOffset, double t2, double w1, double w2, double a1, double a2,
                  double tau1, double tau2, double& T1, double& T2);

}  // namespace kw::models::kinarm_arm

class LinkModel_KinArm : public LinkModelWithStaticBase {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_KinArm);

  // The bare model of the class factory (no segments).
  LinkModel_KinArm();
  // A new model over the signal table, set up by initializeModel.
  explicit LinkModel_KinArm(CDataTable* table);
  ~LinkModel_KinArm() override;

  // ===================== The model =====================
  // The fixed segments with the robot's link masses; 4 kg in place of the subject's mass, which is
  // not taken for the subject's (nothing per kilogram is computed from it).
  void initializeModel() override;
  LinkModelKind Kind() const override { return LinkModelKind::KinArm; }
  // The subject's mass; the segments are the robot's links, whose masses it does not scale.
  void SetSubjectMass(double mass) override;
  // The fixed segments' standing pose, at the reference joint angles.
  void SetReferencePose();
  // Recalibrates the landmarks; the segments are fixed.
  void BuildModel(CProcessingLog& log) override;
  // No static trial: nothing to calibrate.
  void CalibrateFromStaticTrial(ZIdCapDataFile* /*file*/, int /*option*/) override {}
  void AssignForcePlates(ZIdCapDataFile& /*file*/) override {}
  void RecomputeAssignedFiles(CProcessingLog& log) override;
  // After a workspace read: the assigned motion files posed again.
  void UpdateSegmentsAfterRead() override;
  void ShowHideModelBuilderDialogs(bool show) override;

  // ===================== Pose and signals =====================
  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& log) override;
  void ComputeRobotArmSignals(CProcessingLog& log, ZIdCapDataFile& file);
  void ComputeRobotDynamicParameters();
  void ComputeJointTorquesAndPowers(ZIdCapDataFile& file);

  // ===================== Files =====================
  // An unopenable file, a text the check refuses (classic::CheckModelFileText) or a SEGMENT
  // statement with axes not at right angles leaves the model as it was and gives false.
  bool LoadModelFile(const std::string& path, bool append, int32_t mode) override;
  bool ReadModelFileText(const std::string& text, const std::string& name = "text");
  // The model file's statements as ReadModelFileText takes them, parsed without changing any model.
  static kw::models::classic::ParsedModelFile ParseModelFileText(const std::string& text);
  // ReadModelFileText of a text parsed by ParseModelFileText.
  bool ReadParsedModelFile(const kw::models::classic::ParsedModelFile& parsed, const std::string& name);
  // False, nothing written, when a value cannot be written or the write fails (an "Error!" line).
  bool SaveModelFile(const std::string& path, CProcessingLog& log) override;
  bool ModelFileText(std::string& text, std::string& reason) const;
  void Serialize(CArchive& ar) override;
  bool SerializeRaw(CRawStream& stream) override;
  void SerializeModel(RecordIo& io);

  // ===================== Fields =====================
  std::vector<kw::models::kinarm_arm::ArmMotor> motors;
  std::array<float, 9> defaultSegmentAxes{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::array<float, 3> referenceAngles{0, 0, 0};
  float linkageOffset = 2.7052603f;
  bool useKad = false;
  // The SCALE statements of the last model file read.
  std::vector<std::string> unknownStatements;
  kw::models::kinarm_arm::RobotDynamics dynamics;

 private:
  std::array<bool, 7> PresentSegments(std::array<int, 7>& indices, std::array<float, 7>& lengths) const;
};
