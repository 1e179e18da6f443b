/*
 * Keeps the state of a body model and answers questions about it: lookups of segments, landmarks
 * and muscles, the laboratory axes, and the subject's mass and height. Both constructors run the
 * same defaults; initializeModel empties the body and subject data and takes the laboratory axes
 * afresh, and CreateLabSegment then supplies the LAB segment. Mass changes pass through
 * subjectMass and assumedSubjectMass together, and the order in which these are written decides
 * whether a mass counts as given. Force and kinetics calls are handed on to ModelKinetics with the
 * model as argument. Pointers returned by the lookups belong to the model's lists and last until
 * the element is removed.
 */
#include "models/core/link_model_base.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "force/laboratory_axes.h"
#include "models/core/classic_segment.h"
#include "models/core/model_drawing.h"
#include "models/core/model_kinetics.h"
#include "workspace/document/display_settings.h"
#include "models/core/name_compare.h"

KW_IMPLEMENT_DYNCREATE(LinkModelBase, KWObject)

namespace {

std::string RightTrimmedBlanks(std::string text) {
  // For text that is all blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the
  // whole string is erased.
  text.erase(text.find_last_not_of(" \t\n\r\f\v") + 1);
  return text;
}


// The last component index whose magnitude is exactly 1; -1 when none.
int UnitComponent(const float v[3]) {
  int index = -1;
  for (int i = 0; i < 3; ++i) {
    // The comparison is exact on purpose of the callers' rule: an oblique axis such as (0.6, 0.8,
    // 0) gives -1, and the callers then keep the index they had.
    if (std::fabs(v[i]) == 1.0f) index = i;
  }
  return index;
}

}  // namespace

float& GaitMeasurements::Value(int which) {
  // The order must follow the Calculable enum, not the order of the fields: apDistance is number 1
  // although it is declared much later. A number out of range yields asisDistance, so a write
  // through such a reference changes that measurement.
  float* values[kCalculableCount] = {&asisDistance,   &apDistance,      &leftLegLength,  &rightLegLength,
                                     &leftKneeWidth,  &rightKneeWidth,  &leftAnkleWidth, &rightAnkleWidth,
                                     &leftFootWidth,  &rightFootWidth};
  return *values[which >= 0 && which < kCalculableCount ? which : 0];
}

const char* GaitMeasurements::Name(int which) {
  static const char* const kNames[kCalculableCount] = {"AsisDistance",    "APDistance",     "LeftLegLength",
                                                       "RightLegLength",  "LeftKneeWidth",  "RightKneeWidth",
                                                       "LeftAnkleWidth",  "RightAnkleWidth", "LeftFootWidth",
                                                       "RightFootWidth"};
  return which >= 0 && which < kCalculableCount ? kNames[which] : "";
}

// Reads from one default-constructed object, so the member initialisers in the struct are the
// single source of the defaults. DefaultValue(2) gives 0.655, the left leg length.
float GaitMeasurements::DefaultValue(int which) {
  static const GaitMeasurements kDefaults;
  return kDefaults.Value(which);
}

// Valid numbers are 0 to 7; any other one refers to leftShankLengthAdjust.
float& GaitMeasurements::Extra(int which) {
  float* values[8] = {&leftShankLengthAdjust, &rightShankLengthAdjust, &leftThighRotation, &rightThighRotation,
                      &leftShankRotation,     &rightShankRotation,     &leftFootRotation,  &rightFootRotation};
  return *values[which >= 0 && which < 8 ? which : 0];
}

// Six significant digits: 0.3141593 is written as 0.314159, so a value stored as text can come
// back slightly different.
const char* GetNumberFormat() { return "%.6g"; }

std::string FormatModelNumber(double value) {
  std::string text;
  return FormatDouble(text, value, GetNumberFormat());
}

// Numbers start at 1, so the returned number is also the new count: a count of -3 or 0 returns 1,
// a count of 4 returns 5.
int32_t CIKLink::NextDegreeOfFreedom() {
  if (dofCount < 0) dofCount = 0;
  return ++dofCount;
}

// ------------------------------------------------------------------------------------------------
// Construction

LinkModelBase::LinkModelBase() { SetConstructionDefaults(); }

// The table is kept as a plain pointer and not freed by the destructor, so it has to outlive the
// model's use of it.
LinkModelBase::LinkModelBase(CDataTable* table) {
  SetConstructionDefaults();
  dataTable = table;
  numSegments = 0;
}

LinkModelBase::~LinkModelBase() = default;

// A null file is accepted and falls through to the global table.
CDataTable* LinkModelBase::SignalTableFor(const ZIdCapDataFile* file) const {
  if (dataTable != nullptr) return dataTable;
  if (file != nullptr && file->m_pDataTable != nullptr) return file->m_pDataTable;
  return g_pDataTable;
}

void LinkModelBase::SetConstructionDefaults() {
  isIndexed = false;
  gravity = 9.81f;
  // Read once at construction and put in place of the field's initial 20; a later change of the
  // display setting does not reach this model by itself.
  segmentToCopDistance = GetDisplaySettings().segmentDistance;
  poseMethod = 0;
  reuseStoredIKResults = false;
  ikUseAllFrames = 1;
  ikRelaxedTargets = false;
  fitCalibrationFile = true;
  exportOpenSimMotion = false;
  poseFromIMU = false;
  selectedIKLink = -1;
  ikModelState = 0;
  startWithSimulatedAnnealing = false;
  ikOptimizer = 0;
  fTolerance = xTolerance = gTolerance = 1e-12f;
  useBayesianPose = false;
  modelLog = std::make_unique<CProcessingLog>(kw::models::NewModelLog());
}

// Muscles, inverse-kinematics links and gait measurements are left as they are. Mass and height
// are written directly rather than through their setters, so no rescaling and no
// SubjectValuesChanged runs on a model that is being emptied.
void LinkModelBase::initializeModel() {
  segments.clear();
  kineticChains.clear();
  joints.clear();
  calibrationAttempted = false;
  subjectMass = 0.0f;
  assumedSubjectMass = 0.0f;
  subjectHeight = 0.0f;
  TakeLaboratoryAxes();
  landmarks.clear();
}

void LinkModelBase::TakeLaboratoryAxes() {
  const float ml[3] = {1, 0, 0}, ap[3] = {0, 1, 0}, axial[3] = {0, 0, 1};
  // The indices start from the standard layout because the setters below change an index only for
  // an axis with a component of exactly 1 or -1. With oblique laboratory axes the values 0, 1 and
  // 2 therefore remain.
  labMLAxisIndex = 0;
  labAPAxisIndex = 1;
  labAxialAxisIndex = 2;
  SetLabMLAxis(ml);
  SetLabAPAxis(ap);
  SetLabAxialAxis(axial);
  const kw::models::LaboratoryAxesValues axes = kw::models::CurrentLaboratoryAxes();
  SetLabAPAxis(axes.anteriorPosterior.data());
  SetLabAxialAxis(axes.vertical.data());
  SetLabMLAxis(axes.mediolateral.data());
  labOrientation = axes.orientation;
}

// Appends without looking at the list, so it has to run while the list is empty for LAB to become
// element 0, which RescaleSegmentMasses skips. The zero origin and identity rotation make its
// local coordinates equal to laboratory coordinates.
void LinkModelBase::CreateLabSegment() {
  auto lab = std::make_unique<CSegment>("LAB", 0.0f);
  lab->SetSegmentLength(1.0f);
  lab->SetProximalRadius(1.0f);
  lab->SetDistalRadius(1.0f);
  lab->segmentDepth = 1.0f;
  lab->graphicsFile = "floor.ksg";
  lab->ReloadGraphicsModel();
  lab->currentOrigin = {0, 0, 0};
  lab->currentRotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  segments.push_back(std::move(lab));
}

// ------------------------------------------------------------------------------------------------
// Lookups

CSegment_Base* LinkModelBase::FindSegment(std::string name) const {
  TrimBlanks(name);
  for (const auto& segment : segments) {
    if (segment && EqualNoCase(segment->GetName(), name)) return segment.get();
  }
  return nullptr;
}

// Trims only the right end of the name: "Pelvis " finds "Pelvis", while blanks at the front still
// count. Empty slots are skipped, and the first match wins.
int32_t LinkModelBase::FindSegmentIndex(const std::string& name) const {
  const std::string wanted = RightTrimmedBlanks(name);
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i] && EqualNoCase(segments[i]->GetName(), wanted)) return static_cast<int32_t>(i);
  }
  return -1;
}

int LinkModelBase::FindSegmentIndexSz(const char* name) const { return FindSegmentIndex(name ? name : ""); }

// An index out of range and an empty slot both give -1, which callers can tell from a real length
// by its sign.
float LinkModelBase::SegmentLength(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= segments.size() || !segments[static_cast<size_t>(index)])
    return -1.0f;
  return segments[static_cast<size_t>(index)]->segmentLength;
}

int LinkModelBase::IndexOfSegment(const CSegment_Base* segment) const {
  for (size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].get() == segment) return static_cast<int>(i);
  }
  return -1;
}

CLandmarkItem* LinkModelBase::FindLandmark(const std::string& name) const {
  for (const auto& landmark : landmarks) {
    if (EqualNoCase(landmark->name, name)) return landmark.get();
  }
  return nullptr;
}

int LinkModelBase::FindLandmarkIndex(const std::string& name) const {
  for (size_t i = 0; i < landmarks.size(); ++i) {
    if (EqualNoCase(landmarks[i]->name, name)) return static_cast<int>(i);
  }
  // A miss is -999999 here, not the -1 of the segment and muscle lookups, so a caller should test
  // for a negative result rather than for -1.
  return -999999;
}

CMuscle* LinkModelBase::FindMuscle(const std::string& name) const {
  for (const auto& muscle : muscles) {
    if (muscle != nullptr && EqualNoCase(muscle->name, name)) return muscle.get();
  }
  return nullptr;
}

int LinkModelBase::FindMuscleIndex(const std::string& name) const {
  std::string key = name;
  key.erase(key.find_last_not_of(" \t\n\r\f\v") + 1);
  for (size_t i = 0; i < muscles.size(); ++i) {
    if (muscles[i] != nullptr && EqualNoCase(muscles[i]->name, key)) return static_cast<int>(i);
  }
  return -1;
}

// An existing muscle keeps its path unchanged; the two names given are then ignored. For a new one
// the order of the calls fixes the order of the path.
void LinkModelBase::AddMuscle(const std::string& name, const std::string& first, const std::string& second) {
  if (FindMuscle(name) != nullptr) return;
  auto muscle = std::make_unique<CMuscle>(name, 0);
  muscle->AddPathLandmark(first);
  muscle->AddPathLandmark(second);
  muscles.push_back(std::move(muscle));
}

CLandmarkItem* LinkModelBase::AddLandmark(const std::string& name, const std::string& segmentName,
                                          const std::array<std::string, 3>& offsetExpressions, bool usePercentage) {
  CLandmarkItem* landmark = FindLandmark(name);
  if (landmark != nullptr) {
    // A landmark that is redefined is updated in place, so pointers to it stay valid and it keeps
    // its position and the spelling of its name. Clearing the targets and flags stops an earlier
    // target-based definition from mixing with the new offsets.
    landmark->useTargets = false;
    landmark->calibrationOnly = false;
    landmark->targetNames.clear();
    landmark->targetTypes.clear();
  } else {
    landmarks.push_back(std::make_unique<CLandmarkItem>());
    landmark = landmarks.back().get();
    landmark->name = name;
  }
  landmark->segmentName = segmentName;
  for (size_t k = 0; k < 3; ++k) landmark->offsetExpressions[k] = TrimmedBlanks(offsetExpressions[k]);
  landmark->usePercentage = usePercentage;
  return landmark;
}

std::vector<std::string> LinkModelBase::AllLandmarkNames() const {
  std::vector<std::string> names;
  for (const auto& landmark : landmarks) names.push_back(landmark->name);
  return names;
}

// Compares the list size before and after, since several entries may share the name and all of
// them go. Pointers obtained earlier for these landmarks are invalid afterwards.
bool LinkModelBase::RemoveLandmark(const std::string& name) {
  const size_t before = landmarks.size();
  std::erase_if(landmarks, [&](const std::unique_ptr<CLandmarkItem>& landmark) {
    return landmark && EqualNoCase(landmark->name, name);
  });
  return landmarks.size() != before;
}

std::string LinkModelBase::GetSegmentName(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= segments.size() || !segments[static_cast<size_t>(index)]) return {};
  return segments[static_cast<size_t>(index)]->GetName();
}

bool LinkModelBase::IsSegmentKinematicOnly(int32_t index) const {
  // False also stands for a bad index or an empty slot, so it does not prove that the segment
  // exists.
  if (index < 0 || static_cast<size_t>(index) >= segments.size() || !segments[static_cast<size_t>(index)])
    return false;
  return segments[static_cast<size_t>(index)]->kinematicOnly != 0;
}

std::vector<std::string> LinkModelBase::SegmentTrackingTargets(const std::string& /*segment*/) const { return {}; }

bool LinkModelBase::SegmentTrackingTargetLocations(const std::string& segment, std::vector<std::string>& names,
                                                   std::vector<std::array<float, 3>>& locations) const {
  // Cleared before the lookup so that a failed call leaves no results of an earlier one behind.
  names.clear();
  locations.clear();
  const CSegment_Base* found = FindSegment(segment);
  if (found == nullptr) return false;
  for (int t = 0; t < found->GetTrackingTargetCount(); ++t) {
    std::array<float, 3> local{};
    // A target without a local position is left out of both lists, which keeps them parallel. With
    // four targets of which the second has none, three entries result and entry 1 is target 2, so
    // positions in the lists are not target numbers.
    if (!found->GetTrackingTargetLocal(t, local)) continue;
    names.push_back(found->GetTrackingTargetName(t));
    locations.push_back(local);
  }
  return true;
}

bool LinkModelBase::GetLandmarkStaticLocation(const std::string& name, std::array<float, 3>& location) const {
  const CLandmarkItem* landmark = FindLandmark(name);
  // On failure the caller's location is left untouched.
  if (landmark == nullptr || !landmark->HasLocation()) return false;
  location = landmark->location;
  return true;
}

// ------------------------------------------------------------------------------------------------
// Laboratory axes and subject data

void LinkModelBase::SetLabMLAxis(const float axis[3]) {
  std::copy(axis, axis + 3, labMLAxis.begin());
  // The index ignores the sign: (0, -1, 0) gives 1. An axis without a unit component leaves the
  // previous index standing.
  if (const int index = UnitComponent(axis); index >= 0) labMLAxisIndex = index;
  // Fills column 0 of the row-major matrix, elements 0, 3 and 6; the AP and axial setters fill
  // columns 1 and 2. After changing one axis the others must be set to match for the matrix to
  // stay a rotation.
  for (int r = 0; r < 3; ++r) labOrientation[static_cast<size_t>(3 * r)] = axis[r];
}

void LinkModelBase::SetLabAPAxis(const float axis[3]) {
  std::copy(axis, axis + 3, labAPAxis.begin());
  if (const int index = UnitComponent(axis); index >= 0) labAPAxisIndex = index;
  for (int r = 0; r < 3; ++r) labOrientation[static_cast<size_t>(3 * r + 1)] = axis[r];
}

void LinkModelBase::SetLabAxialAxis(const float axis[3]) {
  std::copy(axis, axis + 3, labAxialAxis.begin());
  if (const int index = UnitComponent(axis); index >= 0) labAxialAxisIndex = index;
  for (int r = 0; r < 3; ++r) labOrientation[static_cast<size_t>(3 * r + 2)] = axis[r];
}

// Each component is given to at most one axis. With axial (0, 0, 1), ML (1, 0, 0) and AP (0, -1,
// 0), component 0 goes to ML with sign 1, component 1 to AP with sign -1, and component 2 to axial
// with sign 1.
void LinkModelBase::GetLabAxisOrder(int& axialIndex, int& axialSign, int& mlIndex, int& mlSign, int& apIndex,
                                    int& apSign) const {
  bool axialSet = false, mlSet = false, apSet = false;
  for (int c = 0; c < 3; ++c) {
    const float axial = labAxialAxis[static_cast<size_t>(c)];
    const float ml = labMLAxis[static_cast<size_t>(c)];
    const float ap = labAPAxis[static_cast<size_t>(c)];
    if (!axialSet && axial != 0.0f) {
      axialIndex = c;
      axialSign = axial > 0.0f ? 1 : -1;
      axialSet = true;
    } else if (!mlSet && ml != 0.0f) {
      mlIndex = c;
      mlSign = ml > 0.0f ? 1 : -1;
      mlSet = true;
    } else if (!apSet && ap != 0.0f) {
      apIndex = c;
      apSign = ap > 0.0f ? 1 : -1;
      apSet = true;
    }
  }
}

void LinkModelBase::SetSubjectMass(double mass) {
  // Compared as float, the stored type; a double such as 70.1 would otherwise differ from its own
  // stored copy and trigger a recomputation each time.
  const bool changed = subjectMass != static_cast<float>(mass);
  // Has to come before the two assignments, because the rescaling reads assumedSubjectMass to
  // learn whether the old mass was a default.
  RescaleSegmentMasses(subjectMass, static_cast<float>(mass));
  subjectMass = static_cast<float>(mass);
  assumedSubjectMass = 0.0f;
  // Comes last so that whatever is recomputed sees the new mass.
  if (changed) SubjectValuesChanged();
}

void LinkModelBase::SetSubjectHeight(double height) {
  const bool changed = subjectHeight != static_cast<float>(height);
  subjectHeight = static_cast<float>(height);
  if (changed) SubjectValuesChanged();
}

bool LinkModelBase::HasSubjectMass() const {
  const double mass = GetSubjectMass();
  // Written as a negation so that a NaN mass is refused along with zero and negative ones.
  if (!(mass > 0.0)) return false;
  // After AssumeSubjectMass(70) both fields hold 70 and the answer is false; a later
  // SetSubjectMass(70) clears the assumed value, and the same 70 then counts as given.
  return !(assumedSubjectMass > 0.0f && static_cast<float>(mass) == assumedSubjectMass);
}

void LinkModelBase::AssumeSubjectMass(double mass) {
  SetSubjectMass(mass);
  // Must follow SetSubjectMass, which resets this field to 0.
  assumedSubjectMass = static_cast<float>(mass);
}

void LinkModelBase::RestoreSubjectMass(double stored) {
  if (stored > 0.0) {
    subjectMass = static_cast<float>(stored);
    assumedSubjectMass = 0.0f;
  } else {
    // With a default of 70 and a stored 0 the model works with 70, yet HasSubjectMass stays false
    // and GivenSubjectMass gives 0 again, so saving does not turn the default into a given mass.
    subjectMass = assumedSubjectMass;
  }
}

void LinkModelBase::RescaleSegmentMasses(float oldMass, float newMass) {
  // Bounded by both counts, as numSegments is kept apart from the list and need not equal its
  // size; the loop starts at 1 to pass over LAB.
  const auto limit = std::min<size_t>(numSegments, segments.size());
  const bool fromDefault = assumedSubjectMass > 0.0f && oldMass == assumedSubjectMass;
  for (size_t i = 1; i < limit; ++i) {
    CSegment_Base* segment = segments[i].get();
    if (segment == nullptr) continue;
    // With no old mass there is no ratio to scale by, and dividing by 0 is avoided.
    if (oldMass == 0.0f) {
      segment->SetDefaultMass(newMass);
      continue;
    }
    // A segment whose mass is not its default share was set separately and keeps its value when
    // the real subject mass replaces the default.
    if (fromDefault && !segment->HasDefaultMass(oldMass)) continue;
    // From 70 to 77 the ratio is 1.1, so a segment of 7 becomes 7.7. The moments of inertia take
    // the same factor, since they are proportional to mass while the segment's shape is unchanged.
    const float ratio = newMass / oldMass;
    // The marker -999999 counts as 0; scaled, it would turn into an ordinary-looking number that
    // no longer compares equal to kModelMissing.
    const auto scaled = [ratio](float value) { return ratio * (value == kModelMissing ? 0.0f : value); };
    segment->SetMass(scaled(segment->mass));
    segment->inertiaXX = scaled(segment->inertiaXX);
    segment->inertiaYY = scaled(segment->inertiaYY);
    segment->inertiaZZ = scaled(segment->inertiaZZ);
  }
}

// ------------------------------------------------------------------------------------------------
// Kinetics seam

void LinkModelBase::AssignForcePlates(ZIdCapDataFile& file) { kw::models::ModelKinetics().AssignForcePlates(*this, file); }

void LinkModelBase::ComputeAssignedForces(ZIdCapDataFile& file) {
  kw::models::ModelKinetics().ComputeAssignedForces(*this, file);
}

void LinkModelBase::ComputeKinetics(ZIdCapDataFile& file) { kw::models::ModelKinetics().ComputeKinetics(*this, file); }

// Plates are assigned to segments first, then the forces are computed from that assignment.
// ComputeKinetics is not part of this call.
void LinkModelBase::AssignForcesToFile(ZIdCapDataFile& file) {
  AssignForcePlates(file);
  ComputeAssignedForces(file);
}

// ------------------------------------------------------------------------------------------------

namespace kw::models {

// Returns copies, so a model keeps the axes it took until TakeLaboratoryAxes runs again.
LaboratoryAxesValues CurrentLaboratoryAxes() {
  const CLaboratoryAxes& laboratory = kw::force::LaboratoryAxes();
  LaboratoryAxesValues axes;
  for (size_t r = 0; r < 3; ++r) {
    // + 0: no -0 (a negated or crossed 0) reaches the model's axes and the texts written of them.
    axes.anteriorPosterior[r] = laboratory.anteriorPosterior[r] + 0.0f;
    axes.vertical[r] = laboratory.vertical[r] + 0.0f;
    axes.mediolateral[r] = laboratory.mediolateral[r] + 0.0f;
    axes.orientation[3 * r] = axes.mediolateral[r];
    axes.orientation[3 * r + 1] = axes.anteriorPosterior[r];
    axes.orientation[3 * r + 2] = axes.vertical[r];
  }
  return axes;
}

// Only builds the text; the caller decides whether the mass is absent and where the warning goes.
std::string NoSubjectMassText(const IWorkspaceLinkModel& model) {
  return "\tWarning! The model " + model.GetName() +
         " has no subject mass (Mass): its signals per kilogram are missing until the mass is given.";
}

CProcessingLog NewModelLog() {
  CProcessingLog log;
  log.minimumSeverity = 1;
  log.secondFlag = 1;
  return log;
}

}  // namespace kw::models

// The base version returns 0 and writes neither output, so the caller's origin and rotation keep
// what they held.
float LinkModelBase::CalibrateSegment(CSegment_Base* /*segment*/, const std::vector<TargetDataV2>& /*targets*/,
                                      float* /*originOut*/, float* /*rotationOut*/) {
  return 0.0f;
}

IDrawableLinkModel& LinkModelBase::Drawing() {
  // Bound to this model by reference and kept for its lifetime; initializeModel does not reset it,
  // so the returned reference stays valid when the model is emptied.
  if (drawing_ == nullptr) drawing_ = std::make_unique<kw::models::LinkModelDrawing>(*this);
  return *drawing_;
}
