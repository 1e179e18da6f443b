/*
 * Keeps a device model with one rod segment: the segment is found or created, filled from its rod
 * definition, and given a landmark at each tip. initializeModel and CalibrateFromStaticTrial both
 * set the rod pointer, which does not own the segment; the segment list does. Trials are evaluated
 * through a process-wide function pointer, so SetTesterEvaluation has to run before
 * RecomputeAssignedFiles can do more than the hybrid recompute.
 */
#include "calibration/tester_model.h"

#include <memory>

#include "calibration/device_template.h"
#include "calibration/rod_segment.h"
#include "core/processing_log.h"
#include "data/motionfile/motion_file.h"
#include "models/core/landmark_item.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

KW_IMPLEMENT_DYNCREATE(LinkModel_Quorvin, CObject)

namespace kw::calibration {

namespace {
TesterEvaluation g_testerEvaluation = nullptr;
}  // namespace

void SetTesterEvaluation(TesterEvaluation evaluation) { g_testerEvaluation = evaluation; }
TesterEvaluation GetTesterEvaluation() { return g_testerEvaluation; }

void ResetDeviceSegmentPoses(LinkModel_Hybrid& model) {
  // Both tests are needed: a model may hold fewer than two segments, and an entry may be null.
  for (size_t i = 0; i < 2 && i < model.segments.size(); ++i) {
    CSegment_Base* segment = model.segments[i].get();
    if (segment == nullptr) continue;
    segment->currentOrigin = {0.0f, 0.0f, 0.0f};
    segment->currentRotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  }
}

}  // namespace kw::calibration

// Leaves both landmark names empty and sets no mass; the constructor that takes a table supplies
// them.
LinkModel_Quorvin::LinkModel_Quorvin() = default;

LinkModel_Quorvin::LinkModel_Quorvin(CDataTable* table)
    : LinkModel_Hybrid(table), topLandmarkName("CALTOP"), bottomLandmarkName("CALBOTTOM") {
  LinkModel_Hybrid::SetSubjectMass(1.0);
}

bool LinkModel_Quorvin::LoadModelFile(const std::string& path, bool /*merge*/, int32_t /*mode*/) {
  return kw::calibration::LoadDeviceModelFile(*this, path);
}

CSegment_Quorvin* LinkModel_Quorvin::RodSegment() const {
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    if (auto* found = dynamic_cast<CSegment_Quorvin*>(it->get())) return found;
  }
  return nullptr;
}

void LinkModel_Quorvin::initializeModel() {
  rodOrientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The lab segment goes in first, so a new rod is appended behind it.
  if (segments.empty()) CreateLabSegment();
  // A trial opened again keeps its model's rod segment: it is set up afresh rather than doubled.
  rod = nullptr;
  for (const auto& segment : segments) {
    auto* existing = dynamic_cast<CSegment_Quorvin*>(segment.get());
    // There is no break, so with several matching segments the last one becomes the rod.
    if (existing != nullptr && CSegment_Quorvin::IsReferenceName(existing->GetName())) rod = existing;
  }
  if (rod != nullptr) {
    rod->SetMassFromBodyMass(static_cast<float>(GetSubjectMass()));
  } else {
    auto segment = std::make_unique<CSegment_Quorvin>(this, "CAL", static_cast<float>(GetSubjectMass()),
                                                      rodOrientation.data());
    // The raw pointer is taken before the move, which empties the unique_ptr; from then on the
    // list owns the segment.
    rod = segment.get();
    segments.push_back(std::move(segment));
  }
  rod->SetSegmentLengthMetric(static_cast<float>(GetSubjectHeight()), this);
  rod->inertiaXX = rod->inertiaYY = rod->inertiaZZ = 1.0f;
  rod->SetProximalRadius(0.01f);
  rod->SetDistalRadius(0.01f);
  rod->SetCGAPExpression("0.0");
  rod->SetCGAxialExpression("0.5");
  rod->SetCGMLExpression("0.0");
  rod->graphicsFile = "*.qrm";
  rod->materialFile.clear();
  rod->graphicsType = kGraphicsQuorvin;
  rod->SetGraphicsFile(rodOrientation.data());
  rod->kinematicOnly = 0;
  rod->isBuilt = 0;
  rod->ReadRodDefinition();
  // This must follow ReadRodDefinition, so that the rod's own length replaces the one set above
  // from the subject height.
  rod->SetSegmentLengthMetric(rod->rodLength, this);
  rod->AttachToModel(this);
  kw::calibration::ResetDeviceSegmentPoses(*this);
  numSegments = static_cast<uint32_t>(segments.size());
}

bool LinkModel_Quorvin::DefineTipLandmarks() {
  const auto define = [this](const std::string& landmarkName, const char* axialOffset, bool setPercentage) {
    CLandmarkItem* landmark = FindLandmark(landmarkName);
    if (landmark == nullptr) {
      landmarks.push_back(std::make_unique<CLandmarkItem>());
      landmark = landmarks.back().get();
    }
    landmark->userGenerated = true;
    landmark->name = landmarkName;
    landmark->segmentName = "CAL";
    // Only the third offset, along the rod, differs: 0.0 is the bottom tip and 1.0, taken as a
    // share of the length, the top one.
    landmark->offsetExpressions = {"0.0", "0.0", axialOffset};
    landmark->useReferenceLocation = false;
    if (setPercentage) landmark->usePercentage = true;
  };
  define(bottomLandmarkName, "0.0", false);
  define(topLandmarkName, "1.0", true);
  return true;
}

void LinkModel_Quorvin::CalibrateFromStaticTrial(ZIdCapDataFile* file, int /*allowWarning*/) {
  calibrationFirstFrame = 1;
  // A null file, or one with a single frame, gives the range 1 to 1.
  calibrationLastFrame = file != nullptr && file->PointFrames() > 1 ? 2 : 1;
  rod = RodSegment();
}

void LinkModel_Quorvin::RecomputeAssignedFiles(CProcessingLog& log) {
  // Runs even when no evaluation is installed. It has to come first, because the evaluation below
  // works on the model it has just recomputed.
  LinkModel_Hybrid::RecomputeAssignedFiles(log);
  const kw::calibration::TesterEvaluation evaluate = kw::calibration::GetTesterEvaluation();
  if (evaluate == nullptr || g_pWorkspaceFileList == nullptr) return;
  CObjList& list = g_pWorkspaceFileList->objectList;
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    auto* file = dynamic_cast<ZIdCapDataFile*>(list.GetAt(i));
    if (file == nullptr || file->m_FromWorkspaceLibrary || IsCalibrationFile(file)) continue;
    evaluate(*this, *file);
  }
}
