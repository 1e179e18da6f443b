// The six-degree-of-freedom model's construction, the recomputation of its motion files, its
// builder bars, the target-use count and what the conversion to a hybrid model reads of it.
#include "models/classic/ksx_model.h"

#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "models/classic/classic_drawing.h"
#include "models/classic/classic_records.h"
#include "models/core/model_results.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"

// Builds the model and hands out its contents as plain values. Both the table constructor and
// initializeModel add the laboratory segment after the base set-up, while the default constructor
// leaves it out. CalibrationFile looks the standing trial up anew on each call, and both the
// recomputation and the tracking label query work from its result. The Classic... methods copy
// segments, virtual targets and landmarks into lists, so a caller can read the model without
// holding its objects.
KW_IMPLEMENT_DYNCREATE(LinkModel_KSX, LinkModelWithStaticBase)

LinkModel_KSX::LinkModel_KSX() : LinkModelWithStaticBase() {
  StartWithDefaultSubjectMass(kw::models::ksx::kDefaultSubjectMass);
  drawing_ = std::make_unique<kw::models::classic::ClassicModelDrawing>(*this, false);
}

LinkModel_KSX::LinkModel_KSX(CDataTable* table) : LinkModelWithStaticBase(table) {
  LinkModelWithStaticBase::initializeModel();
  CreateLabSegment();
  jointTolerance = 1e-7f;
  drawing_ = std::make_unique<kw::models::classic::ClassicModelDrawing>(*this, false);
}

LinkModel_KSX::~LinkModel_KSX() = default;

// A model file read calls this once its checks have passed and before any statement is applied, so
// the laboratory segment is there for landmarks that name no segment and fall to "LAB".
void LinkModel_KSX::initializeModel() {
  LinkModelWithStaticBase::initializeModel();
  CreateLabSegment();
  jointTolerance = 1e-7f;
}

ZIdCapDataFile* LinkModel_KSX::CalibrationFile() const {
  if (g_pWorkspaceFileList == nullptr) return nullptr;
  // Without a stored calibration path the model's own name serves as the path to look up.
  return g_pWorkspaceFileList->FindCalibrationFileByPath(calibrationFilePath.empty() ? modelName : calibrationFilePath);
}

int LinkModel_KSX::CountSegmentsUsingTarget(int targetNumber) const {
  // The smaller of the two counts bounds the loop, so a numSegments larger than the list cannot
  // index past its end.
  const size_t n = std::min<size_t>(numSegments, segments.size());
  int count = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto* segment = dynamic_cast<const CSegment*>(segments[i].get());
    if (segment == nullptr) continue;
    for (int32_t definition : segment->endTargetDefinitions) {
      if (definition == targetNumber) {
        ++count;
        // A segment counts once even if several of its ends name the target: 7 at both distal ends
        // adds 1, not 2.
        break;
      }
    }
  }
  return count;
}

void LinkModel_KSX::RecomputeAssignedFiles(CProcessingLog& log) {
  if (!isCalibrated) return;
  kw::models::classic::RecomputeAssignedMotionFiles(*this, CalibrationFile(), log);
}

std::vector<std::string> LinkModel_KSX::SegmentTrackingTargets(const std::string& segmentName) const {
  return kw::models::classic::TrackingTargetLabels(FindSegment(segmentName), CalibrationFile());
}

void LinkModel_KSX::ShowHideModelBuilderDialogs(bool show) { kw::workspace::Views().ShowModelBuilderDialogs(show); }

std::vector<ClassicVirtualTarget> LinkModel_KSX::ClassicVirtualTargets() const {
  std::vector<ClassicVirtualTarget> targets;
  // Order matters here: a virtual target's number is staticTargetCount + 1 + its index, so with 20
  // static targets the one at index 2 is number 23.
  for (const VirtualTarget& target : virtualTargets) targets.push_back({target.name, target.parentTarget, target.offset});
  return targets;
}

std::vector<ClassicSegmentData> LinkModel_KSX::ClassicSegments() const {
  std::vector<ClassicSegmentData> list;
  for (size_t i = 1; i < segments.size(); ++i) {
    const auto* segment = dynamic_cast<const CSegment*>(segments[i].get());
    // Skipped entries leave no gap, so a position in the result need not match the segment's index
    // in the model.
    if (segment == nullptr) continue;
    ClassicSegmentData s;
    s.name = segment->GetName();
    s.axisMatrix = segment->axisMatrix;
    s.kinematicOnly = segment->kinematicOnly;
    s.useFixedPose = segment->useFixedPose;
    s.inertiaShape = segment->inertiaShape;
    s.segmentDepth = segment->segmentDepth;
    s.segmentTypeCode = segment->segmentTypeCode;
    s.length = segment->segmentLength;
    s.mass = segment->mass;
    s.moments = {segment->inertiaXX, segment->inertiaYY, segment->inertiaZZ};
    s.centreOfGravity = {segment->GetProxCGAxialText(), segment->GetProxCGMLText(), segment->GetProxCGAPText()};
    s.axialDirection = segment->axialDirection;
    s.mlDirection = segment->mlDirection;
    s.apDirection = segment->apDirection;
    s.proximalRadius = segment->proximalRadius;
    s.distalRadius = segment->distalRadius;
    s.pointA = segment->pointA;
    s.pointB = segment->pointB;
    s.pointC = segment->pointC;
    s.graphicsFile = segment->graphicsFile;
    s.materialFile = segment->materialFile;
    // The definitions are copied rather than the resolved indices, so an end on a virtual target
    // keeps that target's own number instead of its parent's. The order is fixed: lateral then
    // medial, proximal before distal.
    s.markers = {segment->endTargetDefinitions[CSegment::kLateralProximal],
                 segment->endTargetDefinitions[CSegment::kMedialProximal],
                 segment->endTargetDefinitions[CSegment::kLateralDistal],
                 segment->endTargetDefinitions[CSegment::kMedialDistal]};
    for (int number : segment->trackingTargetNumbers) s.trackingTargets.push_back(number);
    list.push_back(std::move(s));
  }
  return list;
}

std::vector<CLandmarkItem> LinkModel_KSX::ClassicLandmarks() const {
  std::vector<CLandmarkItem> list;
  for (const auto& landmark : landmarks) {
    // Empty slots are dropped and each landmark is copied, so later changes to the model do not
    // reach the list.
    if (landmark) list.push_back(*landmark);
  }
  return list;
}
