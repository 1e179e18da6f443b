/*
 * Turns a classic model into a hybrid one, duplicates a hybrid model, and takes a segment out of a
 * model together with what refers to it. Conversion goes through an abstract source: virtual
 * targets become landmarks first, then segments are made whose masses, radii and centres of
 * gravity are written as expression text. Copying sends the model through its own serialized
 * record in memory and afterwards assigns the state that record lacks. Removal first looks for
 * uses of the segment's landmarks, then strips joints, links, landmarks, metrics and the segment,
 * and rebuilds last. Names in the removal checks are matched without regard to letter case.
 */
#include "models/hybrid/model_operations.h"

#include <algorithm>
#include <cstdio>

#include "core/message_boxes.h"
#include "core/raw_stream.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "expression/named_metrics.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_ksx.h"
#include "workspace/open_close.h"

namespace kw::models {
namespace {

// Gives the text stored as an expression, with at most six significant digits and no trailing
// zeros: 75.0 becomes "75" and 0.1234567 becomes "0.123457". A value read back from the expression
// can therefore differ slightly from the float it came from.
std::string Formatted(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  return text;
}

// Both 0 and -999999 mark an unset marker number, so both have to be caught before the number is
// compared with the count of labels.
bool IsNone(int32_t number) { return number == 0 || number == -999999; }

// The label of a 1-based target number; empty past the labels.
std::string LabelOf(const std::vector<std::string>& labels, int32_t number) {
  // The lower bound is tested before the cast, since a negative number cast to size_t would turn
  // into a huge index. Number 3 reads labels[2].
  if (number < 1 || static_cast<size_t>(number) > labels.size()) return {};
  return TrimmedBlanks(labels[static_cast<size_t>(number - 1)]);
}

}  // namespace

// The order matters: the subject mass is set before the segments, whose constructor takes it, and
// the segment name before the expressions and metric names built from it.
bool ConvertClassicToHybrid(LinkModel_Hybrid& model, const IClassicModelSource& classic,
                            const std::vector<std::string>& labels, ZIdCapDataFile* calibration) {
  model.modelName = classic.ClassicModelName();
  model.calibrationFilePath = classic.ClassicModelName();
  if (calibration != nullptr) model.CalibrateFromStaticTrial(calibration, 1);
  model.SetSubjectMass(classic.ClassicSubjectMass());
  model.SetSubjectHeight(classic.ClassicSubjectHeight());
  const std::array<float, 3> ml = classic.ClassicLabMLAxis(), ap = classic.ClassicLabAPAxis(),
                             axial = classic.ClassicLabAxialAxis();
  model.SetLabMLAxis(ml.data());
  model.SetLabAPAxis(ap.data());
  model.SetLabAxialAxis(axial.data());
  model.jointTolerance = classic.ClassicJointTolerance();
  model.staticTargetCount = classic.ClassicStaticTargetCount();
  model.virtualTargetPrefix = classic.ClassicVirtualTargetPrefix();

  const int32_t points = static_cast<int32_t>(labels.size());
  const std::vector<ClassicVirtualTarget> virtuals = classic.ClassicVirtualTargets();
  // Virtual targets are numbered on from the file's points: with 40 labels, number 41 gives index
  // 0 and number 42 index 1. A number outside the list gives an empty name.
  auto virtualName = [&](int32_t number) -> std::string {
    const int32_t index = number - points - 1;
    if (index < 0 || static_cast<size_t>(index) >= virtuals.size()) return {};
    return TrimmedBlanks(virtuals[static_cast<size_t>(index)].name);
  };
  // A virtual target is carried over as a calibration-only landmark on "LAB", placed by its parent
  // target and three offsets.
  for (const ClassicVirtualTarget& target : virtuals) {
    auto landmark = std::make_unique<CLandmarkItem>();
    landmark->userGenerated = true;
    landmark->name = TrimmedBlanks(target.name);
    landmark->calibrationOnly = true;
    landmark->segmentName = "LAB";
    landmark->useTargets = false;
    landmark->usePercentage = false;
    for (size_t k = 0; k < 3; ++k) landmark->offsetExpressions[k] = Formatted(target.offset[k]);
    // The parent is either a point of the file or another virtual target, and the type must say
    // which, because only the name is stored. With 40 labels, parent 40 is a TARGET and parent 41
    // a LANDMARK.
    if (target.parentTarget <= points) {
      landmark->targetNames = {LabelOf(labels, target.parentTarget)};
      landmark->targetTypes = {"TARGET"};
    } else {
      landmark->targetNames = {virtualName(target.parentTarget)};
      landmark->targetTypes = {"LANDMARK"};
    }
    model.landmarks.push_back(std::move(landmark));
  }
  model.targetInUse = classic.ClassicTargetUseFlags();

  static const char* const kMarkerItems[4] = {"Lateral Proximal", "Medial Proximal", "Lateral Distal", "Medial Distal"};
  for (const ClassicSegmentData& s : classic.ClassicSegments()) {
    auto segment = std::make_unique<CSegment_KSX>(&model, s.name, static_cast<float>(model.GetSubjectMass()),
                                                  s.axisMatrix.data());
    CSegment_KSX& t = *segment;
    t.axisMatrix = s.axisMatrix;
    t.name = s.name;
    t.kinematicOnly = s.kinematicOnly;
    t.useFixedPose = s.useFixedPose;
    t.inertiaShape = s.inertiaShape;
    t.segmentDepth = s.segmentDepth;
    t.segmentTypeCode = s.segmentTypeCode;
    t.isBuilt = 0;
    // The mass and moments below are kept twice, as number and as expression text. A missing value
    // becomes 0 in both, so that -999999 never enters as a quantity.
    t.SetSegmentLengthMetric(s.length, &model);
    // The classic mass is a value, not a fraction of the subject's: it becomes the expression.
    t.mass = s.mass == kLandmarkMissing ? 0.0f : s.mass;
    t.massExpression = Formatted(t.mass);
    const float moments[3] = {s.moments[0] == kLandmarkMissing ? 0.0f : s.moments[0],
                              s.moments[1] == kLandmarkMissing ? 0.0f : s.moments[1],
                              s.moments[2] == kLandmarkMissing ? 0.0f : s.moments[2]};
    t.inertiaXX = moments[0];
    t.inertiaYY = moments[1];
    t.inertiaZZ = moments[2];
    t.ixxExpression = Formatted(moments[0]);
    t.iyyExpression = Formatted(moments[1]);
    t.izzExpression = Formatted(moments[2]);
    for (int k = 0; k < 3; ++k) {
      // The source gives a fraction of the segment length, so the expression multiplies it by the
      // length metric: "0.433" on segment Thigh becomes "0.433*Thigh_Seg_Length" before the name
      // conversion. The index follows the source's order: axial, medio-lateral,
      // anterior-posterior.
      std::string expression = s.centreOfGravity[static_cast<size_t>(k)] + "*" + t.name + "_Seg_Length";
      ConvertSegmentParameterNames(expression);
      if (k == 0) t.SetCGAxialExpression(expression);
      if (k == 1) t.SetCGMLExpression(expression);
      if (k == 2) t.SetCGAPExpression(expression);
    }
    t.axialDirection = s.axialDirection;
    t.mlDirection = s.mlDirection;
    t.apDirection = s.apDirection;
    t.axisMatrix = s.axisMatrix;
    // Unnamed segments and "LAB" get no radius metrics, as the metric names are made from the
    // segment's name.
    if (!t.name.empty() && t.name != "LAB") {
      const std::pair<const char*, float> radii[2] = {{"_Proximal_Radius", s.proximalRadius},
                                                      {"_Distal_Radius", s.distalRadius}};
      for (const auto& [suffix, value] : radii) {
        std::string metric = t.name + suffix;
        // Blanks are taken out of the whole metric name, so "Right Thigh" gives
        // "RightThigh_Proximal_Radius" before the legacy-name conversion.
        metric.erase(std::remove(metric.begin(), metric.end(), ' '), metric.end());
        ConvertLegacyParameterNames(metric);
        // The comparison is between pointers, not texts. It holds because suffix is the very
        // pointer stored in radii[0]; a suffix built elsewhere would need a text comparison.
        t.SetProperty(suffix == radii[0].first ? "Proximal Radius" : "Distal Radius", "METRIC", metric);
        // The property holds just the metric's name, while the radius itself lives in the model's
        // metrics. RemoveSegmentMetrics later finds the metric through that METRIC property.
        model.modelMetrics.SetItemExpression("", model.modelName, metric, Formatted(value), true, true);
      }
    }
    t.pointB = s.pointB;
    t.pointC = s.pointC;
    t.pointA = s.pointA;
    t.graphicsFile = s.graphicsFile;
    t.materialFile = s.materialFile;
    // The position in markers selects the property name, so kMarkerItems must keep the same order
    // as ClassicSegmentData::markers.
    for (size_t m = 0; m < 4; ++m) {
      const int32_t number = s.markers[m];
      if (IsNone(number)) continue;
      if (number > points) {
        t.SetProperty(kMarkerItems[m], "LANDMARK", virtualName(number));
      } else {
        t.SetProperty(kMarkerItems[m], "TARGET", LabelOf(labels, number));
      }
    }
    std::vector<std::string> names, kinds;
    // Names and kinds are filled in step, because an entry's kind is looked up at the index of its
    // name.
    for (int32_t number : s.trackingTargets) {
      names.push_back(LabelOf(labels, number));
      kinds.push_back("TARGET");
    }
    t.SetTrackingTargets(names, kinds);
    model.segments.push_back(std::move(segment));
  }
  for (const CLandmarkItem& landmark : classic.ClassicLandmarks())
    model.landmarks.push_back(std::make_unique<CLandmarkItem>(landmark));
  model.calibrationAttempted = true;
  return true;
}

// Returns null when the record cannot be read back. The source is const to callers, yet writing
// needs a non-const object, hence the cast.
std::unique_ptr<LinkModel_Hybrid> CopyHybridModel(const LinkModel_Hybrid& source) {
  // The model's own record carries its definition (segments, landmarks, links, metrics); reading
  // it into a new model gives a copy that shares nothing.
  auto& writable = const_cast<LinkModel_Hybrid&>(source);
  // The offset is put back after writing, so that serializing into the temporary stream leaves no
  // trace in the source's workspace position.
  const int32_t offset = writable.workspaceOffset;
  CRawStream out;
  out.OpenMemoryForWriting();
  writable.SerializeRaw(out);
  writable.workspaceOffset = offset;
  auto copy = std::make_unique<LinkModel_Hybrid>(source.dataTable);
  // Set ahead of the read, so that SerializeRaw on the copy runs with the version the source was
  // written with.
  copy->m_FileVersion = source.m_FileVersion;
  CRawStream in;
  in.OpenMemory(out.WrittenBytes());
  if (!copy->SerializeRaw(in) || in.Failed()) return nullptr;
  // Runs before the assignments below, so the source's values replace whatever this step leaves in
  // those fields.
  copy->UpdateSegmentsAfterRead();

  // What the record does not carry: the standing-trial tables and the computation state.
  copy->calibrationAttempted = source.calibrationAttempted;
  copy->isCalibrated = source.isCalibrated;
  copy->staticFileNames = source.staticFileNames;
  copy->staticTargetNames = source.staticTargetNames;
  copy->staticTargetCount = source.staticTargetCount;
  copy->maxStaticStdDev = source.maxStaticStdDev;
  copy->stdDevWarningThreshold = source.stdDevWarningThreshold;
  copy->virtualTargets = source.virtualTargets;
  copy->targetInUse = source.targetInUse;
  copy->staticTargetPositions = source.staticTargetPositions;
  copy->staticTargetLabels = source.staticTargetLabels;
  copy->calibrationFirstFrame = source.calibrationFirstFrame;
  copy->calibrationLastFrame = source.calibrationLastFrame;
  copy->calibrationFiles = source.calibrationFiles;
  copy->joints = source.joints;
  copy->segmentFlags = source.segmentFlags;
  copy->kineticChains = source.kineticChains;
  copy->rightFootAngle = source.rightFootAngle;
  copy->leftFootAngle = source.leftFootAngle;
  copy->openSimPelvisOffset = source.openSimPelvisOffset;
  copy->pendingLandmarkTargets = source.pendingLandmarkTargets;
  copy->hasPendingLandmarks = source.hasPendingLandmarks;
  copy->firstPendingLandmark = source.firstPendingLandmark;
  for (size_t i = 0; i < source.landmarks.size() && i < copy->landmarks.size(); ++i)
    *copy->landmarks[i] = *source.landmarks[i];
  // Segments are paired by position, and the fields are assigned one by one: assigning through
  // CSegment_Base would copy the base part alone and miss the hybrid members handled at the end.
  for (size_t i = 0; i < source.segments.size() && i < copy->segments.size(); ++i) {
    const CSegment_Base& from = *source.segments[i];
    CSegment_Base& to = *copy->segments[i];
    to.isBuilt = from.isBuilt;
    to.currentOrigin = from.currentOrigin;
    to.currentRotation = from.currentRotation;
    to.proximalEndPosition = from.proximalEndPosition;
    to.distalEndPosition = from.distalEndPosition;
    to.pointA = from.pointA;
    to.pointB = from.pointB;
    to.pointC = from.pointC;
    to.segmentLength = from.segmentLength;
    to.proximalRadius = from.proximalRadius;
    to.distalRadius = from.distalRadius;
    to.mass = from.mass;
    to.inertiaXX = from.inertiaXX;
    to.inertiaYY = from.inertiaYY;
    to.inertiaZZ = from.inertiaZZ;
    to.cgFromProxAxial = from.cgFromProxAxial;
    to.cgFromProxML = from.cgFromProxML;
    to.cgFromProxAP = from.cgFromProxAP;
    to.ikMarkerLocalPositions = from.ikMarkerLocalPositions;
    to.ikJointLocation = from.ikJointLocation;
    const auto* hybridFrom = dynamic_cast<const CSegment_Hybrid_Base*>(&from);
    auto* hybridTo = dynamic_cast<CSegment_Hybrid_Base*>(&to);
    if (hybridFrom != nullptr && hybridTo != nullptr) {
      hybridTo->trackingLocalPositions = hybridFrom->trackingLocalPositions;
      hybridTo->trackingStandingPositions = hybridFrom->trackingStandingPositions;
    }
  }
  return copy;
}

}  // namespace kw::models

std::unique_ptr<IWorkspaceLinkModel> LinkModel_Hybrid::CopyToNewHybridModel() const {
  return kw::models::CopyHybridModel(*this);
}

void LinkModel_Hybrid::ShowHideModelBuilderDialogs(bool show) { kw::workspace::Views().ShowModelBuilderDialogs(show); }

namespace kw::models {
namespace {
// The removal helpers share this test, so the in-use check and the deletions agree on which
// landmarks belong to a segment: "Thigh" and "THIGH" are one name.
bool SameName(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }
}  // namespace

// ------------------------------------------------------------------------------------------------
// Segment removal

bool SegmentLandmarksInUse(const LinkModel_Hybrid& model, const CSegment_Base& segment) {
  for (const auto& landmark : model.landmarks) {
    if (!SameName(landmark->segmentName, segment.name)) continue;
    bool used = false;
    // The segment about to go is searched as well, so a landmark that it tracks itself counts as
    // used.
    for (const auto& item : model.segments) {
      const auto* hybrid = dynamic_cast<const CSegment_Hybrid_Base*>(item.get());
      if (hybrid == nullptr) continue;
      for (size_t t = 0; t < hybrid->trackingTargetNames.size() && !used; ++t) {
        // The kind list may be shorter than the name list, so the index is checked before the kind
        // is read. A name without a kind is not a use.
        used = t < hybrid->trackingTargetKinds.size() && hybrid->trackingTargetKinds[t] == "LANDMARK" &&
               SameName(hybrid->trackingTargetNames[t], landmark->name);
      }
      for (const SegmentProperty& property : hybrid->properties) {
        if (used) break;
        used = property.kind == "LANDMARK" && SameName(property.value, landmark->name);
      }
      if (used) break;
    }
    // Landmarks defined from this one (outside the segment itself) depend on it as well.
    for (const auto& other : model.landmarks) {
      if (used) break;
      // Landmarks on the same segment are passed over, since they are deleted along with it. If A
      // and B lie on Thigh and B is made from A, that is no obstacle; a landmark on Shank made
      // from A is.
      if (other.get() == landmark.get() || SameName(other->segmentName, segment.name)) continue;
      for (const std::string& name : other->targetNames) used = used || SameName(name, landmark->name);
      used = used || (other->useReferenceLocation && SameName(other->referenceLocationName, landmark->name));
    }
    if (used) {
      // The first landmark found in use ends the search, so the user sees one message box however
      // many are in use.
      ShowMessageBox(kSegmentLandmarksInUse, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
      return true;
    }
  }
  return false;
}

void RemoveSegmentMetrics(LinkModel_Hybrid& model, const CSegment_Base& segment) {
  if (const auto* hybrid = dynamic_cast<const CSegment_Hybrid_Base*>(&segment)) {
    for (const SegmentProperty& property : hybrid->properties) {
      // The removal in the loop below repeats until the name is no longer found, which also clears
      // duplicate entries.
      if (property.kind != "METRIC") continue;
      while (model.modelMetrics.FindItem(property.value) >= 0) model.modelMetrics.RemoveItem(property.value);
    }
  }
  // The metric's name is rebuilt from the segment's name, so the segment must still exist and
  // carry its name here.
  std::string length = segment.name + "_Seg_Length";
  ConvertLegacyParameterNames(length);
  model.modelMetrics.RemoveItem(length);
}

// This sees the list but not the model, so it leaves landmarkRowCache alone, although landmarks
// after a deleted one move to lower indexes.
int RemoveLandmarksByName(std::vector<std::unique_ptr<CLandmarkItem>>& landmarks, const std::string& name) {
  const size_t before = landmarks.size();
  std::erase_if(landmarks, [&](const std::unique_ptr<CLandmarkItem>& item) { return SameName(item->name, name); });
  return static_cast<int>(before - landmarks.size());
}

int RemoveSegmentLandmarks(LinkModel_Hybrid& model, const CSegment_Base& segment) {
  const size_t before = model.landmarks.size();
  std::erase_if(model.landmarks,
                [&](const std::unique_ptr<CLandmarkItem>& item) { return SameName(item->segmentName, segment.name); });
  // With nothing removed, the landmark indexes have not moved and the cached rows stay valid.
  const int removed = static_cast<int>(before - model.landmarks.size());
  // Rows kept for the current file are indexed by landmark.
  if (removed > 0) model.landmarkRowCache.clear();
  return removed;
}

bool RemoveSegment(LinkModel_Hybrid& model, const std::string& name, CProcessingLog& log) {
  const int index = model.FindSegmentIndex(name);
  // Index 0 is the laboratory and body segments start at 1, so one test turns away both the
  // laboratory and an unknown name.
  if (index <= 0) return false;
  CSegment_Base& segment = *model.segments[static_cast<size_t>(index)];
  // The last refusal: nothing has been changed up to this point, so a false result leaves the
  // model as it was.
  if (SegmentLandmarksInUse(model, segment)) return false;
  const std::string segmentName = segment.name;
  std::erase_if(model.joints, [&](const LinkModelJoint& joint) {
    return SameName(joint.firstSegment, segmentName) || SameName(joint.secondSegment, segmentName);
  });
  // These three steps read the segment, so they run while it is still in the list.
  model.RemoveSegmentFromIK(segment);
  RemoveSegmentLandmarks(model, segment);
  RemoveSegmentMetrics(model, segment);
  // The segment is moved into a local pointer, so that erasing its slot does not destroy it; it
  // lives until the function returns, past the rebuild.
  std::unique_ptr<CSegment_Base> removed = std::move(model.segments[static_cast<size_t>(index)]);
  model.segments.erase(model.segments.begin() + index);
  model.numSegments = static_cast<uint32_t>(model.segments.size());
  // The flags run parallel to the segments but may be fewer. Removing segment 3 must also shift
  // flag 4 to place 3, or later segments would take their neighbour's flag.
  if (static_cast<size_t>(index) < model.segmentFlags.size()) model.segmentFlags.erase(model.segmentFlags.begin() + index);
  // The rebuild waits until segments, count and flags agree, and the assigned files are recomputed
  // from the rebuilt model.
  model.BuildModel(log);
  model.RecomputeAssignedFiles(log);
  return true;
}

}  // namespace kw::models
