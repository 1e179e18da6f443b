// LinkModel_HybridKinarm: the hybrid model of a trial recorded with a KINARM exoskeleton. Its
// device links and arm segments are posed from the robot's joint-angle channels, its arm
// kinematics are planar and its kinetics are the closed-form inverse dynamics of the two-motor
// linkage carrying the arm, with the motor torque commands and the motor friction.
#pragma once

#include <array>
#include <string>

#include "models/hybrid/hybrid_model.h"

class C3DFile;
class CRow;
class CSegment_KINARM;

class LinkModel_HybridKinarm : public LinkModel_Hybrid {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_HybridKinarm);

  LinkModel_HybridKinarm();
  explicit LinkModel_HybridKinarm(CDataTable* table);

  LinkModelKind Kind() const override { return LinkModelKind::HybridKinarm; }
  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& log) override;
  void ComputeKinematics(ZIdCapDataFile& file) override;
  void ComputeKinetics(ZIdCapDataFile& file) override;
  void ComputeCenterOfMass(ZIdCapDataFile* file) override;
  std::array<float, 3> GetSegmentPointA(ZIdCapDataFile& file, int frame, int segment) override;
  std::array<float, 3> GetSegmentOrigin(ZIdCapDataFile& file, int frame, int segment) override;
  std::array<float, 3> GetSegmentPointB(ZIdCapDataFile& file, int frame, int segment) override;
  using LinkModel_Hybrid::CalibrateFromStaticTrial;
  // The trial becomes the calibration trial over its first frame (first two when it has more),
  // and the segments take their channels from its analog labels.
  void CalibrateFromStaticTrial(ZIdCapDataFile* file, int allowWarning) override;
  // Segments read without their linkage angles are rebuilt from the calibration trial.
  void UpdateSegmentsAfterRead() override;

  // The kinetics' log lines of the last file computed (the right arm's, then the left's).
  CProcessingLog& KineticsLog() { return kineticsLog; }

  // Not stored: the trial the model was calibrated from, and whether the kinematics, kinetics and
  // every landmark are computed (cleared while a new model is first assigned to its trial).
  ZIdCapDataFile* calibrationTrial = nullptr;
  bool fullComputation = true;

 private:
  CProcessingLog kineticsLog;
};

namespace kw::models {
// The value of an ANALOG signal of the file at the point frame (its first sample of the frame),
// looked up first as the table's processed-data setting says, then in the original data;
// -999999 when the signal or the sample is missing.
float KinarmAnalogAtFrame(ZIdCapDataFile& file, CRow* row, int32_t frame);
CRow* FindKinarmAnalog(ZIdCapDataFile& file, const std::string& name);

// Opening a trial a KINARM recorded: finds or creates the model named after the trial's first two
// letters and its EXPERIMENT:SESSION, makes the trial its calibration file and adds both arm
// linkages, assigns the model when automatic KINARM segments are on, and tags the trial.
void CreateKinarmModelFromTrial(C3DFile& trial);
}  // namespace kw::models
