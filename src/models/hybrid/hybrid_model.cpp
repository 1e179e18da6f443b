/*
 * Holds the hybrid model's life cycle, subject values, calibration hooks, drawing and lookups. The
 * segment list starts with the LAB segment at index 0, and the loops over body segments begin at 1
 * to pass over it. Mass, height, gravity and the segment to force distance live as metrics with a
 * float copy in the model; the setters write both, and ApplySubjectMetrics brings the mass and
 * height copies back in line when metrics were edited directly. A change of mass or height leads
 * through SubjectValuesChanged to new segment inertias. After a workspace is read, the standing
 * trial is calibrated again, because poses are not stored.
 */
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/muscle_databases.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "models/hybrid/segment_ksx.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/document/display_settings.h"
#include "models/core/name_compare.h"

KW_IMPLEMENT_DYNCREATE(LinkModel_Hybrid, LinkModelWithStaticBase)

namespace {


// Three lines from the origin along the rows of the rotation, red, green and blue.
void DrawAxisTriad(IDrawSink& sink, const float origin[3], const float rotation[9], float length, float width) {
  // Lighting is turned off so that the lines show their plain colours, and is on when the function
  // returns whatever it was before. The line width is not put back.
  sink.SetLineWidth(width);
  sink.SetLighting(false);
  static const float kColours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    sink.SetColor(kColours[axis][0], kColours[axis][1], kColours[axis][2]);
    sink.Begin(DrawPrimitive::Lines);
    sink.Vertex(origin[0], origin[1], origin[2]);
    // Row number axis of the rotation is the direction of that segment axis in the lab, so the end
    // point is the origin plus length times the row.
    sink.Vertex(origin[0] + length * rotation[3 * axis], origin[1] + length * rotation[3 * axis + 1],
                origin[2] + length * rotation[3 * axis + 2]);
    sink.End();
  }
  sink.SetLighting(true);
}

}  // namespace

// The result is a string literal that the caller must not free; a value outside the listed shapes
// gives "unknown" and not null.
const char* ShapeKeyword(int32_t shape) {
  switch (shape) {
    case kShapeCone: return "cone";
    case kShapeCylinder: return "cylinder";
    case kShapeSphere: return "sphere";
    case kShapeEllipsoid: return "ellipsoid";
    case kShapeCustom: return "custom";
    default: return "unknown";
  }
}

// ------------------------------------------------------------------------------------------------
// Construction

LinkModel_Hybrid::LinkModel_Hybrid() : LinkModelWithStaticBase() {
  // Both constructors register the databases, so a model has them whichever way it is made.
  kw::models::RegisterMuscleDatabases();
  SetConstructionState();
}

LinkModel_Hybrid::LinkModel_Hybrid(CDataTable* table) : LinkModelWithStaticBase(table) {
  kw::models::RegisterMuscleDatabases();
  // The class is named because a virtual call in a constructor would not reach a derived class
  // anyway. Only this constructor runs the full reset, which also creates the LAB segment; the
  // default one sets just the construction state.
  LinkModel_Hybrid::initializeModel();
  SetConstructionState();
}

LinkModel_Hybrid::~LinkModel_Hybrid() {
  // The segments go first, while the metric list they would tidy up still exists; they are let
  // go of the model so that the list is not touched while the model is destroyed.
  for (auto& segment : segments) {
    if (auto* hybrid = dynamic_cast<CSegment_Hybrid_Base*>(segment.get())) hybrid->DetachFromModel();
  }
  // Clearing destroys the segments while the metric list is still there; after that the list
  // itself can be emptied.
  segments.clear();
  modelMetrics.items.clear();
}

void LinkModel_Hybrid::SetConstructionState() {
  hasPendingLandmarks = false;
  firstPendingLandmark = 0;
  ikUseAllFrames = 1;
  ikRelaxedTargets = false;
  // Both constructors give the Helen Hayes measurements their defaults (a workspace reader then
  // reads what the file holds).
  gaitMeasurements = GaitMeasurements();
}

// Resets the model to an empty one with default subject values. The order matters: lists and
// metrics are emptied first, the setters then create the metrics anew, and the LAB segment is
// added last.
void LinkModel_Hybrid::initializeModel() {
  digitizingWand = CDigitizingWandConfig();
  digitizingPoints.clear();
  functionalJoints.clear();
  poseMethod = 0;
  ikLinks.clear();
  LinkModelWithStaticBase::initializeModel();
  segments.clear();
  landmarks.clear();
  modelMetrics.items.clear();
  numSegments = 0;
  // Zeroed ahead of the setter, so that SetSubjectMass sees no change of mass and does not
  // announce one while the model is being reset.
  subjectMass = 0.0f;
  SetSubjectMass(0.0);
  SetSubjectHeight(0.0);
  SetGravity(9.81f);
  // The starting value comes from the display settings, unlike the other metrics here, which start
  // from fixed numbers.
  SetSegmentToCopDistance(GetDisplaySettings().segmentDistance);
  showAssignStatus = false;
  gaitMeasurements = GaitMeasurements();
  CreateLabSegment();
  jointTolerance = 1.0e-7f;
}

// Must be called on an empty segment list, since LAB has to land at index 0. It has no mass, sits
// at the lab origin and has the identity rotation.
void LinkModel_Hybrid::CreateLabSegment() {
  auto lab = std::make_unique<CSegment_KSX>(this, "LAB", 0.0f, nullptr);
  lab->segmentDepth = 1.0f;
  lab->SetProximalRadius(1.0f);
  lab->SetDistalRadius(1.0f);
  lab->currentOrigin = {0.0f, 0.0f, 0.0f};
  lab->currentRotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  segments.push_back(std::move(lab));
}

// The search starts at 1, so the LAB segment is not found by its name. Case is ignored, and the
// pointer returned remains owned by the model.
CSegment_Base* LinkModel_Hybrid::FindBodySegment(const std::string& name) const {
  for (size_t i = 1; i < segments.size(); ++i) {
    if (segments[i] && EqualNoCase(segments[i]->GetName(), name)) return segments[i].get();
  }
  return nullptr;
}

CSegment_Hybrid_Base* LinkModel_Hybrid::FindHybridSegment(const std::string& name) const {
  // Null both when there is no such segment and when the segment found is of another kind, as a
  // dynamic_cast of null is null.
  return dynamic_cast<CSegment_Hybrid_Base*>(FindBodySegment(name));
}

// Takes the position in the segment list, where 0 is LAB. An index past the end gives null, so
// callers can pass numbers they have not checked.
CSegment_Hybrid_Base* LinkModel_Hybrid::HybridSegmentAt(size_t index) const {
  return index < segments.size() ? dynamic_cast<CSegment_Hybrid_Base*>(segments[index].get()) : nullptr;
}

// Only trailing blanks of the name asked for are dropped, not those of the stored names. The
// pointer goes into the vector, so adding or removing digitizing points makes it invalid.
CDigitizingPoint* LinkModel_Hybrid::FindDigitizingPoint(const std::string& name) {
  std::string key = name;
  TrimRightWhitespace(key);
  for (CDigitizingPoint& point : digitizingPoints) {
    if (EqualNoCase(point.name, key)) return &point;
  }
  return nullptr;
}

CFunctionalJoint* LinkModel_Hybrid::FindFunctionalJoint(const std::string& name) {
  std::string key = name;
  TrimRightWhitespace(key);
  for (CFunctionalJoint& joint : functionalJoints) {
    if (EqualNoCase(joint.name, key)) return &joint;
  }
  return nullptr;
}

// Explains why a landmark cannot have a location yet. An empty result means there is no such
// excuse, so the landmark ought to have been found.
std::string LinkModel_Hybrid::PendingLandmarkReason(const CLandmarkItem& landmark) const {
  std::string key = landmark.name;
  TrimRightWhitespace(key);
  for (const CFunctionalJoint& joint : functionalJoints) {
    if (EqualNoCase(joint.name, key)) return "its functional joint is computed by Associate_Functional_Joints_With_Files";
  }
  // The wand's tips need the wand's markers, which pointer trials carry and a standing trial
  // seldom does.
  if (!EqualNoCase(key, "Tip") && !EqualNoCase(key, "Tip_Offset2")) return {};
  // The first marker that the standing trial lacks is the one named; if all the markers are there,
  // the tip gets no reason.
  for (const std::string& marker : digitizingWand.orientationMarkers) {
    if (marker.empty()) continue;
    std::string kind;
    std::array<float, 3> at{};
    if (!GetStaticItemLocation(marker, kind, "TARGET", at))
      return "the wand's marker " + marker + " is not in the standing trial: the tip is computed in the pointer trials";
  }
  return {};
}

std::vector<std::string> LinkModel_Hybrid::DigitizingLandmarkNames() const {
  std::vector<std::string> names;
  for (const CDigitizingPoint& point : digitizingPoints) names.push_back(point.name);
  return names;
}

std::vector<std::string> LinkModel_Hybrid::FunctionalLandmarkNames() const {
  std::vector<std::string> names;
  for (const CFunctionalJoint& joint : functionalJoints) names.push_back(joint.name);
  return names;
}

// ------------------------------------------------------------------------------------------------
// Subject values

void LinkModel_Hybrid::SetSubjectMetric(const char* name, double value) {
  modelMetrics.SetItemExpression("", modelName, name, FormatModelNumber(value), true, true);
}

double LinkModel_Hybrid::GetSubjectMass() const { return modelMetrics.GetItemValue("Mass"); }

void LinkModel_Hybrid::SetSubjectMass(double mass) {
  // Compared before the field is overwritten below, and as float, the precision it is stored in;
  // comparing the double would report a change for a value that merely rounds.
  const bool changed = subjectMass != static_cast<float>(mass);
  SetSubjectMetric("Mass", mass);
  // Needs the old mass as well as the new one, so it must run before subjectMass is updated.
  RescaleSegmentMasses(subjectMass, static_cast<float>(mass));
  subjectMass = static_cast<float>(mass);
  assumedSubjectMass = 0.0f;
  if (changed) SubjectValuesChanged();
}

double LinkModel_Hybrid::GetSubjectHeight() const { return modelMetrics.GetItemValue("Height"); }

void LinkModel_Hybrid::SetSubjectHeight(double height) {
  const bool changed = subjectHeight != static_cast<float>(height);
  SetSubjectMetric("Height", height);
  subjectHeight = static_cast<float>(height);
  if (changed) SubjectValuesChanged();
}

// Attaching comes before the inertia is computed and is repeated for each segment, so this can
// also be used right after a workspace read. LAB is left out.
void LinkModel_Hybrid::EvaluateSegmentMasses() {
  for (size_t i = 1; i < segments.size(); ++i) {
    auto* segment = HybridSegmentAt(i);
    if (segment == nullptr) continue;
    segment->AttachToModel(this);
    segment->ComputeInertiaFromGeometry(this);
  }
}

// The inertias are renewed before the base class is told, so whatever it does in response works
// with the new values.
void LinkModel_Hybrid::SubjectValuesChanged() {
  EvaluateSegmentMasses();
  LinkModelBase::SubjectValuesChanged();
}

void LinkModel_Hybrid::ApplySubjectMetrics() {
  // The metrics as they evaluate now; an empty or unreadable one (left to be entered) changes nothing.
  const double mass = GetSubjectMass();
  // Compared as float with the model's copy, so calling this again without an edit does nothing. A
  // mass of zero is ignored here, whereas a height of zero is accepted below.
  const bool massChanged = mass > 0.0 && mass != kModelMissing && static_cast<float>(mass) != subjectMass;
  if (massChanged) {
    RescaleSegmentMasses(subjectMass, static_cast<float>(mass));
    subjectMass = static_cast<float>(mass);
    assumedSubjectMass = 0.0f;
  }
  const double height = GetSubjectHeight();
  const bool heightChanged = height >= 0.0 && height != kModelMissing && static_cast<float>(height) != subjectHeight;
  if (heightChanged) subjectHeight = static_cast<float>(height);
  // One notice covers both values, so the inertias are computed once even when mass and height
  // changed together.
  if (massChanged || heightChanged) SubjectValuesChanged();
}

float LinkModel_Hybrid::GetGravity() const { return static_cast<float>(modelMetrics.GetItemValue("Gravity")); }

void LinkModel_Hybrid::SetGravity(float value) {
  SetSubjectMetric("Gravity", value);
  gravity = value;
}

float LinkModel_Hybrid::GetSegmentToCopDistance() const {
  return static_cast<float>(modelMetrics.GetItemValue("Segment_to_COFP_Distance"));
}

void LinkModel_Hybrid::SetSegmentToCopDistance(float value) {
  SetSubjectMetric("Segment_to_COFP_Distance", value);
  segmentToCopDistance = value;
}

// ------------------------------------------------------------------------------------------------
// Hooks of the pipeline and the calibration

void LinkModel_Hybrid::Initialize(ZIdCapDataFile& file, CProcessingLog& log) {
  LinkModelBase::Initialize(file, log);
  // The file's landmark rows were just deleted.
  landmarkRowCache.clear();
  landmarkRowCacheFile.clear();
  // The count includes the LAB segment at index 0.
  file.AllocateSegmentPoseBuffers(static_cast<int32_t>(segments.size()));
}

float LinkModel_Hybrid::CalibrateSegment(CSegment_Base* segment, const std::vector<TargetDataV2>& targets,
                                         float originOut[3], float rotationOut[9]) {
  if (segment == nullptr) return kModelMissing;
  // The pose has to be computed first, because the landmarks carried by this segment are placed
  // from the origin and rotation it writes.
  const float residual = segment->ComputeSegmentPose(targets, rotationOut, originOut);
  // A copy, as the landmark step takes a pointer it may write through and the caller's targets are
  // const.
  std::vector<TargetDataV2> frame = targets;
  ComputeLandmarkSignals(nullptr, -1, segment->GetName(), 1, &frame, originOut, rotationOut);
  return residual;
}

int LinkModel_Hybrid::CalibrateLandmarks(const std::string& segmentName, CProcessingLog* log, bool reportFailures) {
  // Landmarks may arrive with target numbers in place of names, and the numbers can be turned into
  // names only once the static labels exist. With firstPendingLandmark 4 and numbers {2, 7},
  // landmark 4 gets the label of target 2 and landmark 5 that of target 7.
  if (hasPendingLandmarks) {
    for (size_t i = static_cast<size_t>(std::max(firstPendingLandmark, 0)); i < landmarks.size(); ++i) {
      const size_t pending = i - static_cast<size_t>(firstPendingLandmark);
      if (pending >= pendingLandmarkTargets.size()) break;
      const int32_t number = pendingLandmarkTargets[pending];
      // A target number outside the calibration's targets names nothing that can be found.
      landmarks[i]->targetNames.push_back(number >= 1 && static_cast<size_t>(number) < staticTargetLabels.size()
                                              ? staticTargetLabels[static_cast<size_t>(number)]
                                              : "#" + std::to_string(number));
    }
    // Cleared once the names are in place; otherwise the next call would append the same targets
    // again.
    hasPendingLandmarks = false;
    firstPendingLandmark = 0;
    pendingLandmarkTargets.clear();
  }
  return LinkModelWithStaticBase::CalibrateLandmarks(segmentName, log, reportFailures);
}

int LinkModel_Hybrid::CountVirtualTargetUses(int targetNumber) {
  // Virtual targets are numbered straight after the static ones. With 20 static targets, number 21
  // is virtual target 0 and 23 is virtual target 2; a static target's number gives a negative
  // index and so no uses.
  const int index = targetNumber - (staticTargetCount + 1);
  if (index < 0 || static_cast<size_t>(index) >= virtualTargets.size()) return 0;
  const std::string& name = virtualTargets[static_cast<size_t>(index)].name;
  int uses = 0;
  for (size_t i = 1; i < segments.size(); ++i) {
    const auto* segment = dynamic_cast<const CSegment_Hybrid_Base*>(segments[i].get());
    if (segment == nullptr) continue;
    for (const SegmentProperty& property : segment->properties) {
      // Counts references, not segments: a segment that names the target in two properties and
      // tracks by it adds three.
      if (property.kind == "VIRTUAL TARGET" && EqualNoCase(property.value, name)) ++uses;
    }
    // A segment tracked by the virtual target uses it too.
    for (size_t k = 0; k < segment->trackingTargetNames.size() && k < segment->trackingTargetKinds.size(); ++k) {
      if (segment->trackingTargetKinds[k] == "VIRTUAL TARGET" && EqualNoCase(segment->trackingTargetNames[k], name)) ++uses;
    }
  }
  return uses;
}

uint32_t LinkModel_Hybrid::Draw(IDrawSink& sink, RenderMode mode, bool drawJoints, bool /*drawLandmarks*/,
                                bool /*drawMuscles*/, uint32_t currentName, uint32_t& nextName, float jointRadius,
                                const ModelDrawOptions& options) {
  const bool picking = mode == RenderMode::Selection;
  sink.SetLineWidth(1.0f);
  for (size_t i = 1; i < segments.size(); ++i) {
    const CSegment_Base* segment = segments[i].get();
    if (segment == nullptr) continue;
    sink.PushMatrix();
    if (segment->isBuilt) {
      // Segment axes are drawn under name 0, so in selection mode only the joints have names of
      // their own.
      if (picking) sink.LoadName(0);
      float origin[3];
      std::copy(segment->currentOrigin.begin(), segment->currentOrigin.end(), origin);
      if (options.axesAtCentreOfMass) {
        for (int c = 0; c < 3; ++c) {
          // Turns the centre of mass from segment to lab coordinates. As the rows of the rotation
          // are the segment's axes, each lab coordinate takes one column: elements c, 3 + c and 6
          // + c.
          origin[c] += segment->currentRotation[static_cast<size_t>(c)] * segment->pointA[0] +
                       segment->currentRotation[static_cast<size_t>(3 + c)] * segment->pointA[1] +
                       segment->currentRotation[static_cast<size_t>(6 + c)] * segment->pointA[2];
        }
      }
      const bool highlighted = std::find(options.highlightedSegments.begin(), options.highlightedSegments.end(),
                                         static_cast<int>(i)) != options.highlightedSegments.end();
      DrawAxisTriad(sink, origin, segment->currentRotation.data(), (highlighted ? 12.0f : 10.0f) * options.targetSize,
                    highlighted ? 5.0f : 1.0f);
    }
    sink.PopMatrix();
  }
  nextName = currentName + 1;
  // In selection mode the names are reserved for all joints, drawn or not. With currentName 40 and
  // 3 joints, nextName becomes 41 and the joints have 41 to 43, with 43 returned; in other modes
  // currentName comes back unchanged.
  const uint32_t lastName = picking ? currentName + static_cast<uint32_t>(joints.size()) : currentName;
  if (drawJoints) {
    DrawMaterial material;
    const float ambient[4] = {0.4f, 0.4f, 0.0f, 1.0f}, diffuse[4] = {0.7f, 0.7f, 0.0f, 1.0f},
                specular[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    std::copy(ambient, ambient + 4, material.ambient);
    std::copy(diffuse, diffuse + 4, material.diffuse);
    std::copy(specular, specular + 4, material.specular);
    material.shininess = 100.0f;
    sink.SetMaterial(material);
    for (size_t j = 0; j < joints.size(); ++j) {
      const CSegment_Base* distal = FindBodySegment(joints[j].secondSegment);
      // A joint without its distal segment is passed over but keeps its number, so a picked name
      // minus nextName is still the index into joints.
      if (distal == nullptr) continue;
      if (picking) sink.LoadName(nextName + static_cast<uint32_t>(j));
      float at[3];
      for (int c = 0; c < 3; ++c) {
        // The sphere sits at the distal segment's centre of mass carried into lab coordinates, by
        // the same sum as for the axes above.
        at[c] = distal->currentOrigin[static_cast<size_t>(c)] +
                distal->currentRotation[static_cast<size_t>(c)] * distal->pointA[0] +
                distal->currentRotation[static_cast<size_t>(3 + c)] * distal->pointA[1] +
                distal->currentRotation[static_cast<size_t>(6 + c)] * distal->pointA[2];
      }
      sink.PushMatrix();
      sink.Translate(at[0], at[1], at[2]);
      sink.Sphere(jointRadius, 10, 10);
      sink.PopMatrix();
    }
    if (picking) sink.LoadName(0);
  }
  return lastName;
}

// ------------------------------------------------------------------------------------------------
// Queries

std::vector<std::string> LinkModel_Hybrid::SegmentTrackingTargets(const std::string& segment) const {
  // Returns a copy, which is empty both for an unknown segment and for one without tracking
  // targets.
  const auto* found = dynamic_cast<const CSegment_Hybrid_Base*>(FindSegment(segment));
  return found != nullptr ? found->trackingTargetNames : std::vector<std::string>();
}

float LinkModel_Hybrid::ComputeSegmentPoseFromTargets(int32_t segment, const std::vector<std::string>& names,
                                                     const std::vector<std::array<float, 3>>& positions,
                                                     std::array<float, 9>& rotation,
                                                     std::array<float, 3>& origin) const {
  constexpr float kNoPose = -999999.0f;
  // Index 0 is LAB, which has no pose to compute, and a negative number must not reach the cast to
  // size_t below.
  if (segment <= 0) return kNoPose;
  CSegment_Hybrid_Base* found = HybridSegmentAt(static_cast<size_t>(segment));
  if (found == nullptr || !found->isBuilt) return kNoPose;
  // If the two lists differ in length, the extra entries of the longer one are ignored.
  std::vector<TargetDataV2> records(std::min(names.size(), positions.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].SetName(names[i]);
    records[i].x = positions[i][0];
    records[i].y = positions[i][1];
    records[i].z = positions[i][2];
    // Only x is tested, so a caller marks a missing target by putting the no-pose value there.
    records[i].valid = positions[i][0] != kNoPose ? 1 : 0;
  }
  float r[9];
  float o[3];
  const float residual = found->ComputeSegmentPose(records, r, o);
  // The pose is worked out in local arrays and copied only after this test, so on failure rotation
  // and origin keep what the caller had in them.
  if (residual == kNoPose || residual < 0.0f) return kNoPose;
  std::copy(r, r + 9, rotation.begin());
  std::copy(o, o + 3, origin.begin());
  return residual;
}

void LinkModel_Hybrid::UpdateSegmentsAfterRead() {
  // Done even when the model is calibrated already, since the inertias are wanted in either case.
  EvaluateSegmentMasses();
  if (isCalibrated || g_pWorkspaceFileList == nullptr) return;
  // Poses and standing-trial positions are not stored. The standing trial read with the workspace
  // is a motion file of the model's path: the model is calibrated from it again (its built
  // segments are in the record) and its files are recomputed.
  ZIdCapDataFile* calibration = g_pWorkspaceFileList->FindCalibrationFileByPath(calibrationFilePath);
  if (calibration == nullptr) {
    for (ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles()) {
      if (CompareNoCase(file->GetFileName(), calibrationFilePath) == 0) calibration = file;
    }
    if (calibration == nullptr) return;
    SetCalibrationFileFlag(calibration, true);
    // A calibration trial is no motion file of the registry: it is neither listed nor selected.
    g_pWorkspaceFileList->UnregisterFile(calibration);
  }
  const std::vector<int32_t> inUse = targetInUse;  // as read with the segments
  CalibrateFromStaticTrial(calibration, 0);
  // Calibration marks each target it finds as in use and would lose the choice read from the
  // workspace. That choice is put back only if the number of targets is still the same, as its
  // entries go by target number.
  if (inUse.size() == targetInUse.size()) targetInUse = inUse;
  CProcessingLog log = kw::models::NewModelLog();
  // Comes last, because the files' results depend on the standing-trial positions just restored.
  RecomputeAssignedFiles(log);
}

bool LinkModel_Hybrid::GetStaticLandmarkLocation(const std::string& name, Vector3d& location) {
  const CLandmarkItem* landmark = FindLandmark(name);
  // A landmark that exists but has not been located counts as not found, and location is then left
  // unchanged.
  if (landmark == nullptr || !landmark->HasLocation()) return false;
  location = Vector3d(landmark->location[0], landmark->location[1], landmark->location[2]);
  return true;
}

bool LinkModel_Hybrid::GetStaticItemLocationAnyKind(const std::string& name, Vector3d& location) {
  std::string kind;
  std::array<float, 3> found;
  // The array is filled only on success, so it must not be read before this test. The kind that
  // was found is dropped.
  if (!GetStaticItemLocation(name, kind, "TARGET", found)) return false;
  location = Vector3d(found[0], found[1], found[2]);
  return true;
}

bool LinkModel_Hybrid::FindBodySegment(const std::string& name, ExpressionSegmentProperties& properties) {
  const CSegment_Base* segment = FindBodySegment(name);
  if (segment == nullptr) return false;
  properties.length = segment->segmentLength;
  properties.depth = segment->segmentDepth;
  properties.centreOfMass = Vector3d(segment->pointA[0], segment->pointA[1], segment->pointA[2]);
  properties.ixx = segment->GetIxx();
  properties.iyy = segment->GetIyy();
  properties.izz = segment->GetIzz();
  // A missing mass is handed over as 0, so that the missing-value marker does not enter an
  // expression as if it were a number.
  properties.mass = segment->mass == kModelMissing ? 0.0 : segment->mass;
  properties.proximalRadius = segment->proximalRadius;
  properties.distalRadius = segment->distalRadius;
  properties.origin = Vector3d(segment->currentOrigin[0], segment->currentOrigin[1], segment->currentOrigin[2]);
  return true;
}
