// LinkModel_Quorvin: the calibration tester's device model, one per tester trial: a hybrid model
// whose one body segment is the rod "CAL", with the landmarks "CALBOTTOM" at the rod's bottom tip
// and "CALTOP" at its top tip.
#pragma once

#include <array>
#include <string>

#include "models/hybrid/hybrid_model.h"

class CSegment_Quorvin;

class LinkModel_Quorvin : public LinkModel_Hybrid {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_Quorvin);

  LinkModel_Quorvin();
  explicit LinkModel_Quorvin(CDataTable* table);

  // Appends the rod segment "CAL" (read from the current rod file) to the model, which is not
  // emptied first, and makes it the rod.
  void initializeModel() override;
  // Defines (or updates in place) the two tip landmarks on "CAL". Always true.
  bool DefineTipLandmarks();
  // The standing range becomes frame 1 to 1 (1 to 2 for a longer trial) and the last rod segment
  // of the list becomes the rod; nothing is averaged.
  void CalibrateFromStaticTrial(ZIdCapDataFile* file, int allowWarning) override;
  // The hybrid recompute, then the tester's evaluation of every motion file of the workspace
  // that is neither a calibration file nor indexed from a library.
  void RecomputeAssignedFiles(CProcessingLog& log) override;
  // The device models' template loader (calibration/device_template.h): the template is added to
  // the model as it stands; merge and mode are not used.
  bool LoadModelFile(const std::string& path, bool merge, int32_t mode) override;

  // The rod segment: the last CSegment_Quorvin of the segment list (null when none).
  CSegment_Quorvin* RodSegment() const;

  std::array<float, 9> rodOrientation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  CSegment_Quorvin* rod = nullptr;
  std::string topLandmarkName;
  std::string bottomLandmarkName;
};

namespace kw::calibration {
// Segments 0 and 1 of the model get the standing pose (0, 0, 0) with the identity rotation.
void ResetDeviceSegmentPoses(LinkModel_Hybrid& model);

// The evaluation of one trial with the model; installed by the tester's evaluation chain.
using TesterEvaluation = void (*)(LinkModel_Quorvin& model, ZIdCapDataFile& trial);
void SetTesterEvaluation(TesterEvaluation evaluation);
TesterEvaluation GetTesterEvaluation();
}  // namespace kw::calibration
