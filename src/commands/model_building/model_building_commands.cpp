/*
 * Implements the core commands that build a hybrid model: segments, landmarks, metrics, the pose
 * algorithm and the build itself. On the way in, Execute finds the target model, checks the input,
 * turns the parameter texts into a definition and hands that to a model function. On the way out,
 * CommandTemplateWriter goes in reverse: it fills a new command from a definition and returns its
 * script text. The parameter names are therefore shared by constructors, readers and writers, and
 * have to change together. AddModelBuildingCommandFactories installs the writer and registers
 * these commands along with those of the related groups.
 */
#include "commands/model_building/model_building_commands.h"

#include <vector>

#include "commands/model_building/digitizing_commands.h"
#include "commands/model_building/ik_commands.h"
#include "commands/model_building/ik_constraints_command.h"
#include "commands/model_building/landmark_commands.h"
#include "commands/model_building/model_command_support.h"
#include "commands/model_building/muscle_commands.h"
#include "commands/model_building/subject_commands.h"
#include "core/ini_file.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "expression/named_metrics.h"
#include "pipeline/result_signals.h"
#include "data/motionfile/motion_file.h"
#include "models/core/model_results.h"
#include "models/core/landmark_item.h"
#include "models/core/link_model_base.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_template.h"
#include "pipeline/command_catalogue.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::models {
namespace {


const char* BoolText(bool value) { return value ? "TRUE" : "FALSE"; }
std::string Number(double value) { return FormatModelNumber(value); }

// Items joined with '+', as written (the list texts of signal selections are upper-cased; these
// are names and expressions).
std::string Joined(const std::vector<std::string>& items) {
  // An empty vector gives an empty text, and a single item is returned without a separator:
  // {"RTH1", "RTH2"} becomes "RTH1+RTH2".
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) text += (i > 0 ? "+" : "") + items[i];
  return text;
}

std::vector<std::string> List(const CCommandBase& command, const char* name) {
  std::vector<std::string> items;
  command.GetListValue(name, items);
  return items;
}

// The hybrid model of HYBRID_SEGMENT and Set_Model_Metric: the active one for an empty value,
// else the model the value names. Null after logging why.
LinkModel_Hybrid* NamedCalibrationModel(const std::string& value, CProcessingLog& log, int missingFileMessage,
                                        int noModelMessage) {
  // Only the empty value falls back to the active model; a name that finds nothing is reported
  // below instead of being replaced by another model.
  IWorkspaceLinkModel* model = value.empty() ? ActiveModelForCommand() : NamedModel(value);
  if (!value.empty() && model == nullptr) {
    // The size is taken before the message is added, so EnsureErrorLogged is given the position
    // where this lookup's own entries begin.
    const size_t mark = log.entries.size();
    // A missingFileMessage of 0 means the caller has no message that takes the name.
    // HYBRID_SEGMENT passes 25056 and gets an information line with the name filled in;
    // Set_Model_Metric passes 0 and gets its no-model message as an error.
    if (missingFileMessage != 0) log.AddString(FormatMessageText1(missingFileMessage, value), LOG_INFORMATION);
    else log.AddString(GetMessageText(noModelMessage), LOG_ERROR);
    EnsureErrorLogged(log, mark, "The model " + value + " was not found.");
    return nullptr;
  }
  // An empty value with no active model was not caught above, so model can still be null here. A
  // null result is logged as an error with the caller's no-model message, which callers rely on
  // when they return without logging anything more.
  LinkModel_Hybrid* hybrid = AsHybrid(model);
  if (hybrid == nullptr) log.AddString(GetMessageText(noModelMessage), LOG_ERROR);
  return hybrid;
}

}  // namespace

// ===================== HYBRID_SEGMENT =====================

namespace {

// The numbers of a segment statement: its inertial values and its graphics placement.
std::vector<SegmentNumberParameter> HybridSegmentNumbers() {
  // One table serves both the constructor, which describes the parameters from it, and Execute,
  // which checks the values against it. A number added here must also exist as a parameter of the
  // command under the same name.
  std::vector<SegmentNumberParameter> numbers = {
      {"MASS", "mass", true, true},           {"DEPTH", "depth", false, true},
      {"PROX_TO_CG_AXIAL", "centre of mass distance", true, false},
      {"PROX_TO_CG_ML", "centre of mass distance", true, false},
      {"PROX_TO_CG_AP", "centre of mass distance", true, false},
      {"IXX", "moment of inertia", true, false}, {"IYY", "moment of inertia", true, false},
      {"IZZ", "moment of inertia", true, false}};
  numbers.insert(numbers.end(), std::begin(kSegmentGraphicsNumbers), std::end(kSegmentGraphicsNumbers));
  return numbers;
}

}  // namespace

CCommandModelHybridSegment::CCommandModelHybridSegment() {
  SetNames({"HYBRID_SEGMENT"});
  Description = "Create or modify a segment for a hybrid model.";
  IsHidden = true;
  // 35 is the number of parameters added below, counting one for each pass of the three graphics
  // loops. Raise it when adding a parameter, or the list has to grow again during construction.
  Parameters.reserve(35);  // templates make one of these per segment: room for all at once
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter("TYPE", PARAM_TEXT, "", false);
  AddParameter("NAME", PARAM_TEXT, "", false);
  AddParameter("REFERENCE_OBJECT", PARAM_TEXT, "", false);
  AddParameter("REFERENCE_OBJECT_NAMES", PARAM_TEXT, "", false);
  AddParameter("REFERENCE_OBJECT_TYPES", PARAM_TEXT, "", false);
  AddParameter("USE_CAL_TARGETS_FOR_TRACKING", PARAM_SWITCH, "TRUE", true);
  AddParameter("TRACKING_TYPES", PARAM_TEXT, "", false);
  AddParameter("TRACKING_NAMES", PARAM_TEXT, "", false);
  AddParameter("USE_OPTIMAL_TRACKING", PARAM_SWITCH, "TRUE", true);
  AddParameter("KINEMATIC_ONLY", PARAM_TEXT, "FALSE", true);
  AddParameter("STATIC_MODEL", PARAM_TEXT, "FALSE", true);
  for (const char* name : {"GRAPHICS_ROT_X", "GRAPHICS_ROT_Y", "GRAPHICS_ROT_Z"}) AddParameter(name, PARAM_REAL, "0.000000", true);
  for (const char* name : {"GRAPHICS_SCALE_X", "GRAPHICS_SCALE_Y", "GRAPHICS_SCALE_Z"})
    AddParameter(name, PARAM_REAL, "1.000000", true);
  for (const char* name : {"GRAPHICS_TRANSLATE_X", "GRAPHICS_TRANSLATE_Y", "GRAPHICS_TRANSLATE_Z"})
    AddParameter(name, PARAM_REAL, "0.000000", true);
  AddParameter("GRAPHICS_UNIT_SCALE", PARAM_REAL, "1.000000", true);
  AddParameter("MASS", PARAM_REAL, "", true);
  AddParameter("GEOMETRY", PARAM_TEXT, "", true);
  // Scripts may use either name for this distance; the reading and writing code below uses the
  // first.
  AddAliasedParameter({"PROX_TO_CG_AXIAL", "PROX_TO_CG"}, "", PARAM_REAL, true);
  AddParameter("PROX_TO_CG_ML", PARAM_REAL, "", true);
  AddParameter("PROX_TO_CG_AP", PARAM_REAL, "", true);
  AddParameter("IXX", PARAM_TEXT, "", true);
  AddParameter("IYY", PARAM_TEXT, "", true);
  AddParameter("IZZ", PARAM_TEXT, "", true);
  AddParameter("AP_DIRECTION", PARAM_TEXT, "", true);
  AddParameter("AXIAL_DIRECTION", PARAM_TEXT, "", true);
  AddParameter("OBJFILE", PARAM_TEXT, "", true);
  AddParameter("COLFILE", PARAM_TEXT, "", true);
  AddParameter("DEPTH", PARAM_TEXT, "", true);
  // Runs last, once the parameters named in the table have been added.
  DescribeSegmentNumbers(*this, HybridSegmentNumbers());
}

std::unique_ptr<CCommandBase> CCommandModelHybridSegment::CreateInstance() const {
  return std::make_unique<CCommandModelHybridSegment>();
}

bool CCommandModelHybridSegment::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  std::vector<std::string> objects, names, types;
  properties.GetTrimmedListValue("REFERENCE_OBJECT", objects);
  properties.GetTrimmedListValue("REFERENCE_OBJECT_NAMES", names);
  properties.GetTrimmedListValue("REFERENCE_OBJECT_TYPES", types);
  // The three lists describe the same objects position by position, so a difference in length
  // would pair an object with the wrong name or type. Three objects with three names and two types
  // are refused; three empty lists pass, giving a segment without reference objects.
  if (objects.size() != names.size() || objects.size() != types.size()) {
    log.AddString("\tError! You must have the same number of reference objects, names and types!", LOG_INFORMATION);
    return false;
  }
  return true;
}

// Turns the parameter texts into a definition without judging them; Execute runs its checks before
// calling this.
HybridSegmentDefinition CCommandModelHybridSegment::ReadDefinition() const {
  HybridSegmentDefinition d;
  d.type = GetValue("TYPE");
  d.name = GetValue("NAME");
  const std::vector<std::string> objects = List(*this, "REFERENCE_OBJECT");
  const std::vector<std::string> names = List(*this, "REFERENCE_OBJECT_NAMES");
  const std::vector<std::string> types = List(*this, "REFERENCE_OBJECT_TYPES");
  // Walks the lists in step and stops at the shortest, so no index runs past an end even if the
  // lengths were not checked first. Note the order in the braces: object, type, then name. The
  // last field marks the property as not internal, since it came from the script.
  for (size_t i = 0; i < objects.size() && i < names.size() && i < types.size(); ++i)
    d.referenceObjects.push_back({objects[i], types[i], names[i], false});
  d.useCalibrationTargetsForTracking = GetBoolValue("USE_CAL_TARGETS_FOR_TRACKING");
  d.trackingNames = List(*this, "TRACKING_NAMES");
  d.trackingTypes = List(*this, "TRACKING_TYPES");
  d.useOptimalTracking = GetBoolValue("USE_OPTIMAL_TRACKING");
  d.kinematicOnly = GetBoolValue("KINEMATIC_ONLY");
  d.staticModel = GetBoolValue("STATIC_MODEL");
  d.graphicsRotation = {GetDoubleValue("GRAPHICS_ROT_X"), GetDoubleValue("GRAPHICS_ROT_Y"), GetDoubleValue("GRAPHICS_ROT_Z")};
  d.graphicsScale = {GetDoubleValue("GRAPHICS_SCALE_X"), GetDoubleValue("GRAPHICS_SCALE_Y"),
                     GetDoubleValue("GRAPHICS_SCALE_Z")};
  d.graphicsTranslation = {GetDoubleValue("GRAPHICS_TRANSLATE_X"), GetDoubleValue("GRAPHICS_TRANSLATE_Y"),
                           GetDoubleValue("GRAPHICS_TRANSLATE_Z")};
  d.graphicsUnitScale = GetDoubleValue("GRAPHICS_UNIT_SCALE");
  // The mass, centre of mass and inertia values stay as text, unlike the graphics numbers and the
  // depth. An empty value thus remains distinct from a zero when the definition reaches the model.
  d.mass = GetValue("MASS");
  d.geometry = GetValue("GEOMETRY");
  d.cgAxial = GetValue("PROX_TO_CG_AXIAL");
  d.cgML = GetValue("PROX_TO_CG_ML");
  d.cgAP = GetValue("PROX_TO_CG_AP");
  d.ixx = GetValue("IXX");
  d.iyy = GetValue("IYY");
  d.izz = GetValue("IZZ");
  d.apDirection = GetValue("AP_DIRECTION");
  d.axialDirection = GetValue("AXIAL_DIRECTION");
  d.objFile = GetValue("OBJFILE");
  d.colFile = GetValue("COLFILE");
  d.depth = GetDoubleValue("DEPTH");
  return d;
}

// The reverse of ReadDefinition, used by the template writer. The model name is not set, so on a
// new command it stays empty and the statement applies to the active model when run.
void CCommandModelHybridSegment::SetParametersFromDefinition(const HybridSegmentDefinition& d) {
  SetValue("TYPE", d.type);
  SetValue("NAME", d.name);
  std::vector<std::string> objects, names, types;
  for (const SegmentProperty& property : d.referenceObjects) {
    // Internal properties are left out of the text. ReadDefinition marks what it reads as not
    // internal, so writing them would turn them into ordinary reference objects on the next load.
    if (property.internal) continue;
    objects.push_back(property.name);
    names.push_back(property.value);
    types.push_back(property.kind);
  }
  SetValue("REFERENCE_OBJECT", Joined(objects));
  SetValue("REFERENCE_OBJECT_NAMES", Joined(names));
  SetValue("REFERENCE_OBJECT_TYPES", Joined(types));
  SetValue("USE_CAL_TARGETS_FOR_TRACKING", BoolText(d.useCalibrationTargetsForTracking));
  SetValue("TRACKING_TYPES", Joined(d.trackingTypes));
  SetValue("TRACKING_NAMES", Joined(d.trackingNames));
  // Without an inertial definition these parameters keep their present values, which on a newly
  // made command are the empty defaults.
  if (d.hasInertialDefinition) {
    SetValue("MASS", d.mass);
    SetValue("GEOMETRY", d.geometry);
    SetValue("PROX_TO_CG_AXIAL", d.cgAxial);
    SetValue("PROX_TO_CG_AP", d.cgAP);
    SetValue("PROX_TO_CG_ML", d.cgML);
    SetValue("IXX", d.ixx);
    SetValue("IYY", d.iyy);
    SetValue("IZZ", d.izz);
  }
  SetValue("USE_OPTIMAL_TRACKING", BoolText(d.useOptimalTracking));
  // The same rule as for the inertial values: both directions are written together or left as they
  // were.
  if (d.hasAxes) {
    SetValue("AP_DIRECTION", d.apDirection);
    SetValue("AXIAL_DIRECTION", d.axialDirection);
  }
  SetValue("OBJFILE", d.objFile);
  SetValue("COLFILE", d.colFile);
  SetValue("KINEMATIC_ONLY", BoolText(d.kinematicOnly));
  // The graphics placement is written whether or not the segment's graphics model is loaded yet,
  // so that the text does not depend on it.
  {
    // The three name tables run in parallel in the order x, y, z, matching the index into the
    // definition's graphics arrays.
    const char* rot[] = {"GRAPHICS_ROT_X", "GRAPHICS_ROT_Y", "GRAPHICS_ROT_Z"};
    const char* scale[] = {"GRAPHICS_SCALE_X", "GRAPHICS_SCALE_Y", "GRAPHICS_SCALE_Z"};
    const char* move[] = {"GRAPHICS_TRANSLATE_X", "GRAPHICS_TRANSLATE_Y", "GRAPHICS_TRANSLATE_Z"};
    for (size_t i = 0; i < 3; ++i) {
      SetValue(rot[i], Number(d.graphicsRotation[i]));
      SetValue(scale[i], Number(d.graphicsScale[i]));
      SetValue(move[i], Number(d.graphicsTranslation[i]));
    }
  }
  // Depth, the static-model flag and the unit scale always travel with the segment.
  SetValue("DEPTH", Number(d.depth));
  SetValue("STATIC_MODEL", BoolText(d.staticModel));
  SetValue("GRAPHICS_UNIT_SCALE", Number(d.graphicsUnitScale));
}

bool CCommandModelHybridSegment::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // The model's notices (a geometry file that does not load) become lines of the command's log.
  kw::models::NoticeLogScope notices(log);
  // Refused parameters end the command with true, so the refusal does not count as a failure of
  // the command; a missing model below returns false.
  if (!ParametersAccepted(*this, log)) return true;
  LinkModel_Hybrid* model = NamedCalibrationModel(GetValue("LINK_MODEL_NAME"), log, 25056, 24104);
  if (model == nullptr) return false;
  const std::string segment = GetValue("NAME");
  // The numbers are checked against the model and segment they are meant for, which is why the
  // model is looked up first. The check comes before DefineHybridSegment so that a bad number
  // leaves the model as it was; the problem is logged as an error, but the command still returns
  // true.
  if (const std::string problem = SegmentNumbersProblem(*this, *model, segment, HybridSegmentNumbers());
      !problem.empty()) {
    log.AddString("\tError! HYBRID_SEGMENT: " + problem + "; segment " + segment + " was not defined.", LOG_ERROR);
    return true;
  }
  DefineHybridSegment(*model, ReadDefinition(), log);
  return true;
}

// ===================== Add_Landmark =====================

CCommandAddLandmark::CCommandAddLandmark() {
  SetNames({"Add_Landmark", "Landmark"});
  Description = "Add Landmark";
  // 16 is the number of parameters added below.
  Parameters.reserve(16);
  AddAliasedParameter({"LANDMARK_NAME", "lan_name"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
  AddParameter("USER_GENERATED", PARAM_SWITCH, "TRUE", true);
  AddParameter("USE_PERCENTAGE", PARAM_SWITCH, "FALSE", true);
  AddParameter("CALIBRATION_ONLY", PARAM_SWITCH, "FALSE", true);
  AddParameter("USE_TARGETS", PARAM_SWITCH, "FALSE", true);
  AddParameter("SEGMENT_NAME", PARAM_TEXT, "", true);
  AddParameter("TARGET_TYPES", PARAM_TEXT, "", true);
  AddParameter("TARGET_NAMES", PARAM_TEXT, "", true);
  // These three give the offset one axis at a time and default to 0.0. ReadDefinition uses them
  // only when LANDMARK_LOCATION is empty.
  AddAliasedParameter({"MCS_ML", "MCSX"}, "0.0", PARAM_TEXT, true);
  AddAliasedParameter({"MCS_AP", "MCSY"}, "0.0", PARAM_TEXT, true);
  AddAliasedParameter({"MCS_AXIAL", "MCSZ"}, "0.0", PARAM_TEXT, true);
  AddParameter("LANDMARK_LOCATION", PARAM_TEXT, "", true);
  AddParameter("REFERENCE_LOCATION_NAME", PARAM_TEXT, "", true);
  AddParameter("REFERENCE_LOCATION_TYPE", PARAM_TEXT, "", true);
  AddParameter("USE_REFERENCE_LOCATION", PARAM_SWITCH, "FALSE", true);
  DescribeLandmarkOffsets(*this);
}

std::unique_ptr<CCommandBase> CCommandAddLandmark::CreateInstance() const {
  return std::make_unique<CCommandAddLandmark>();
}

// Accepts everything here; refusals come from Execute, through LandmarkOffsetsTaken and
// DefineLandmark, once the model is known.
bool CCommandAddLandmark::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) { return true; }

CLandmarkItem CCommandAddLandmark::ReadDefinition() const {
  CLandmarkItem landmark;
  landmark.name = GetValue("LANDMARK_NAME");
  landmark.segmentName = GetValue("SEGMENT_NAME");
  // Rewrites the segment name in place, so this must follow the line that reads it.
  ConvertLegacyParameterNames(landmark.segmentName);
  std::vector<std::string> location;
  GetTrimmedListValue("LANDMARK_LOCATION", location);
  // Cleared first so that a short location list leaves the remaining axes empty. A list with the
  // two items 0.1 and 0.2 gives {"0.1", "0.2", ""}; items after the third are ignored.
  landmark.offsetExpressions = {"", "", ""};
  for (size_t i = 0; i < location.size() && i < 3; ++i) landmark.offsetExpressions[i] = location[i];
  landmark.userGenerated = GetBoolValue("USER_GENERATED");
  landmark.usePercentage = GetBoolValue("USE_PERCENTAGE");
  landmark.calibrationOnly = GetBoolValue("CALIBRATION_ONLY");
  landmark.useTargets = GetBoolValue("USE_TARGETS");
  landmark.targetTypes = List(*this, "TARGET_TYPES");
  landmark.targetNames = List(*this, "TARGET_NAMES");
  // The separate coordinates replace the list as a whole and do not fill gaps in it. With no list
  // and only MCS_AP set to 0.05, the offsets become {"0.0", "0.05", "0.0"}.
  if (location.empty()) {
    landmark.offsetExpressions = {TrimmedBlanks(GetValue("MCS_ML")), TrimmedBlanks(GetValue("MCS_AP")),
                                  TrimmedBlanks(GetValue("MCS_AXIAL"))};
  }
  landmark.useReferenceLocation = GetBoolValue("USE_REFERENCE_LOCATION");
  landmark.referenceLocationName = GetValue("REFERENCE_LOCATION_NAME");
  landmark.referenceLocationType = GetValue("REFERENCE_LOCATION_TYPE");
  return landmark;
}

void CCommandAddLandmark::SetParametersFromLandmark(const CLandmarkItem& landmark) {
  // The names here are aliases and lower-case spellings of the declared parameters, so this method
  // depends on SetValue resolving both. An alias removed from the constructor would break the
  // landmark statements of written templates.
  SetValue("lan_name", landmark.name);
  SetValue("user_generated", BoolText(landmark.userGenerated));
  SetValue("use_targets", BoolText(landmark.useTargets));
  SetValue("target_types", Joined(landmark.targetTypes));
  SetValue("target_names", Joined(landmark.targetNames));
  SetValue("use_percentage", BoolText(landmark.usePercentage));
  SetValue("calibration_only", BoolText(landmark.calibrationOnly));
  SetValue("segment_name", landmark.segmentName);
  // The offsets go to the three separate coordinates. LANDMARK_LOCATION is left alone and stays
  // empty on a new command, as it must, because ReadDefinition would otherwise prefer it and
  // ignore these values.
  SetValue("mcsx", landmark.offsetExpressions[0]);
  SetValue("mcsy", landmark.offsetExpressions[1]);
  SetValue("mcsz", landmark.offsetExpressions[2]);
  SetValue("Use_Reference_Location", BoolText(landmark.useReferenceLocation));
  SetValue("Reference_Location_Name", landmark.referenceLocationName);
  SetValue("Reference_Location_Type", landmark.referenceLocationType);
}

bool CCommandAddLandmark::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string name = GetValue("LINK_MODEL_NAME");
  // An empty name means the active model. An unknown name is not replaced by the active model, and
  // a model that is not hybrid ends in the same message and failure.
  LinkModel_Hybrid* model = AsHybrid(name.empty() ? ActiveModelForCommand() : NamedModel(name));
  if (model == nullptr) {
    log.AddMessage(25076);
    return false;
  }
  // The offsets are checked against the model before the landmark is defined. If they are not
  // taken, nothing is defined, yet the command returns true; a refusal by DefineLandmark makes it
  // return false.
  if (!LandmarkOffsetsTaken(*this, *model, GetValue("LANDMARK_NAME"), log)) return true;
  // A definition refused (no name, a name a model file cannot hold) made nothing: the command failed.
  return DefineLandmark(*model, ReadDefinition(), log);
}

// ===================== Set_Model_Metric =====================

CCommandModelSetMetric::CCommandModelSetMetric() {
  SetNames({"Set_Model_Metric"});
  Description = "Create or set a model metric value.\nIf no LINK_MODEL is specified, the current model is used.\n";
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter("METRIC_NAME", PARAM_TEXT, "", false);
  AddParameter("METRIC_VALUE", PARAM_TEXT, "", true);
  // A number or an expression over the model's other metrics; empty leaves it to be entered.
  DescribeNumber("METRIC_VALUE", kw::pipeline::RealNumber().EvaluatedByCommand().EmptyAllowed());
}

std::unique_ptr<CCommandBase> CCommandModelSetMetric::CreateInstance() const {
  return std::make_unique<CCommandModelSetMetric>();
}

bool CCommandModelSetMetric::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandModelSetMetric::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // The 0 says there is no message carrying the model's name, so an unknown name and a missing
  // active model both report 25003.
  LinkModel_Hybrid* model = NamedCalibrationModel(GetValue("LINK_MODEL_NAME"), log, 0, 25003);
  if (model == nullptr) return false;
  // A metric refused (no name, a value that is no number) was not set: the command failed.
  return SetModelMetric(*model, GetValue("METRIC_NAME"), GetValue("METRIC_VALUE"), log);
}

// ===================== Set_Model_Pose_Algorithm =====================

CCommandSetModelPoseAlgorithm::CCommandSetModelPoseAlgorithm() {
  SetNames({"Set_Model_Pose_Algorithm"});
  Description = "Select the algorithm for computing the model pose.";
  // The lines after the first list the algorithm choices offered for ALGORITHM.
  Description += "\n6DOF\nInverse Kinematics\nBayesian";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
  AddParameter("ALGORITHM", PARAM_TEXT, "6DOF", true);
  AddParameter("OPTIMIZER", PARAM_TEXT, "", true);
  AddParameter("FIT_CALIBRATION_FILE", PARAM_SWITCH, "FALSE", true);
  AddParameter("START_WITH_SIMULATED_ANNEALING", PARAM_SWITCH, "FALSE", true);
  AddParameter("F_TOLERANCE", PARAM_REAL, "1e-12", true);
  AddParameter("X_TOLERANCE", PARAM_REAL, "1e-12", true);
  AddParameter("G_TOLERANCE", PARAM_REAL, "1e-12", true);
  AddParameter("PRIOR_FILE", PARAM_TEXT, "", true);
  // Zero is allowed for the tolerances; negative values are not.
  for (const char* tolerance : {"F_TOLERANCE", "X_TOLERANCE", "G_TOLERANCE"})
    DescribeNumber(tolerance, kw::pipeline::RealNumber().AtLeast(0));
  DescribeParameter("PRIOR_FILE",
                    "The Bayesian pose's prior (the file Covariance_Matrix writes); empty keeps the model's. A "
                    "Bayesian solve with a prior file asks for none.");
}

std::unique_ptr<CCommandBase> CCommandSetModelPoseAlgorithm::CreateInstance() const {
  return std::make_unique<CCommandSetModelPoseAlgorithm>();
}

bool CCommandSetModelPoseAlgorithm::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

// Writes the same eight settings that Execute reads, so a setting added to the definition needs a
// line in both places. The model name is left unset, which makes the statement apply to the model
// found when the script runs.
void CCommandSetModelPoseAlgorithm::SetParametersFromDefinition(const PoseAlgorithmDefinition& d) {
  SetValue("ALGORITHM", d.algorithm);
  SetValue("OPTIMIZER", d.optimizer);
  SetValue("FIT_CALIBRATION_FILE", BoolText(d.fitCalibrationFile));
  SetValue("START_WITH_SIMULATED_ANNEALING", BoolText(d.startWithSimulatedAnnealing));
  SetValue("F_TOLERANCE", Number(d.fTolerance));
  SetValue("X_TOLERANCE", Number(d.xTolerance));
  SetValue("G_TOLERANCE", Number(d.gTolerance));
  SetValue("PRIOR_FILE", d.priorFile);
}

bool CCommandSetModelPoseAlgorithm::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  PoseAlgorithmDefinition d;
  d.algorithm = GetValue("ALGORITHM");
  d.optimizer = GetValue("OPTIMIZER");
  d.startWithSimulatedAnnealing = GetBoolValue("START_WITH_SIMULATED_ANNEALING");
  d.fitCalibrationFile = GetBoolValue("FIT_CALIBRATION_FILE");
  d.fTolerance = GetDoubleValue("F_TOLERANCE");
  d.xTolerance = GetDoubleValue("X_TOLERANCE");
  d.gTolerance = GetDoubleValue("G_TOLERANCE");
  d.priorFile = GetValue("PRIOR_FILE");
  const std::string name = GetValue("LINK_MODEL_NAME");
  // An empty name goes through ActiveOrSingleModel, as in Build_Model, and not through the
  // ActiveModelForCommand lookup of the segment, landmark and metric commands.
  LinkModel_Hybrid* model = AsHybrid(name.empty() ? ActiveOrSingleModel() : NamedModel(name));
  if (model == nullptr) {
    log.AddString("\tError! A model must be specified or active!", LOG_INFORMATION);
    return false;
  }
  ApplyPoseAlgorithm(*model, d);
  return true;
}

// ===================== Build_Model =====================

CCommandBuildModel::CCommandBuildModel() {
  SetNames({"Build_Model"});
  Description = "Build Model";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
  AddParameter("REBUILD_ALL_MODELS", PARAM_SWITCH, "FALSE", true);
  AddParameter("DISPLAY_RESULTS", PARAM_SWITCH, "TRUE", true);
}

std::unique_ptr<CCommandBase> CCommandBuildModel::CreateInstance() const {
  return std::make_unique<CCommandBuildModel>();
}

bool CCommandBuildModel::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // Naming a model and asking for all of them contradict each other. Giving neither is valid and
  // builds the model that ActiveOrSingleModel returns.
  if (!properties.GetValue("LINK_MODEL_NAME").empty() && properties.GetBoolValue("REBUILD_ALL_MODELS")) {
    log.AddString("Error! You must either specify a model name or REBUILD_ALL_MODELS, not both.", LOG_INFORMATION);
    return false;
  }
  return true;
}

bool CCommandBuildModel::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // The model's notices become lines of the command's log.
  kw::models::NoticeLogScope notices(log);
  if (!ParametersAccepted(*this, log)) return true;
  const std::string value = GetValue("LINK_MODEL_NAME");
  if (GetBoolValue("REBUILD_ALL_MODELS")) {
    // Without a workspace there is nothing to rebuild, which counts as success.
    if (g_pWorkspaceFileList == nullptr) return true;
    CObjList& list = g_pWorkspaceFileList->objectList;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
      KWObject* item = list.GetAt(i);
      // The list holds both data files and models. A model with a static base is reached through
      // its calibration file, because that file may be needed to calibrate it; a model without one
      // is handled in the second branch as its own entry.
      if (auto* file = dynamic_cast<ZIdCapDataFile*>(item)) {
        if (!IsCalibrationFile(file)) continue;
        IWorkspaceLinkModel* model = WorkspaceModelNamed(file->GetModelName());
        auto* base = dynamic_cast<LinkModelBase*>(model);
        if (base == nullptr) continue;
        // Only a model not yet calibrated takes its calibration from the static trial; an existing
        // calibration is kept. This has to precede BuildModel, and the landmarks and assigned
        // files follow the build because they depend on the built model.
        if (base->HasStaticBase() && !base->IsCalibrated()) {
          base->CalibrateFromStaticTrial(*file);
          base->SetCalibrated(true);
        }
        base->BuildModel(log);
        base->CalibrateLandmarks("", &log, false);
        base->RecomputeAssignedFiles(log);
      } else if (auto* base = dynamic_cast<LinkModelBase*>(item)) {
        // Models with a static base are skipped here, since the branch above handles them through
        // their calibration file; otherwise they would be built twice.
        if (base->HasStaticBase()) continue;
        base->BuildModel(log);
        base->CalibrateLandmarks("", &log, false);
        base->RecomputeAssignedFiles(log);
      }
    }
    return true;
  }
  IWorkspaceLinkModel* model = nullptr;
  std::vector<std::string> names;
  // The value may be a pattern that expands to several models. Only the first name is used, so one
  // run without REBUILD_ALL_MODELS builds a single model.
  if (!value.empty()) ExpandFileNamesModels(value, names);
  if (!names.empty()) {
    model = WorkspaceModelNamed(names.front());
  } else if (!value.empty()) {
    // A name that matches no model of the workspace is refused rather than building another model.
    log.AddMessage(25003);
    return false;
  } else {
    model = ActiveOrSingleModel();
    if (model == nullptr) {
      log.AddString(GetMessageText(25003), LOG_INFORMATION);
      return false;
    }
  }
  // Covers a name that no longer leads to a model as well as a model without a static base. The
  // latter is built only through REBUILD_ALL_MODELS.
  if (model == nullptr || !model->HasStaticBase()) {
    log.AddMessage(25003);
    return false;
  }
  // The assigned files are recomputed after the build so that their results come from the rebuilt
  // model.
  model->BuildModel(log);
  model->RecomputeAssignedFiles(log);
  return true;
}

// ===================== The template writer =====================

namespace {

// Turns model definitions into script statements. The methods that use a command make a new one
// per call, so nothing carries over from an earlier statement and parameters that are not set keep
// their constructor defaults. The digitizing and functional joint texts come from statement
// functions instead.
class CommandTemplateWriter : public IModelTemplateWriter {
 public:
  std::optional<std::string> PoseAlgorithmText(const PoseAlgorithmDefinition& definition) override {
    CCommandSetModelPoseAlgorithm command;
    command.SetParametersFromDefinition(definition);
    return command.GetScriptText();
  }
  std::optional<std::string> ModelMetricText(const std::string& name, const std::string& value) override {
    // LINK_MODEL_NAME is not set, so the metric goes to whichever model is active when the
    // template runs.
    CCommandModelSetMetric command;
    command.SetValue("METRIC_NAME", name);
    command.SetValue("METRIC_VALUE", value);
    return command.GetScriptText();
  }
  std::optional<std::string> HybridSegmentText(const HybridSegmentDefinition& definition) override {
    CCommandModelHybridSegment command;
    command.SetParametersFromDefinition(definition);
    return command.GetScriptText();
  }
  std::optional<std::string> IKDegreesOfFreedomText(const IKSegmentDefinition& definition) override {
    CCommandModelHybridGOM command;
    command.SetParametersFromDefinition(definition);
    return command.GetScriptText();
  }
  std::optional<std::string> LandmarkText(const CLandmarkItem& landmark) override {
    CCommandAddLandmark command;
    command.SetParametersFromLandmark(landmark);
    return command.GetScriptText();
  }
  std::optional<std::string> DigitizingWandText(const CDigitizingWandConfig& wand) override {
    return DigitizingWandStatement(wand);
  }
  std::optional<std::string> DigitizingPointText(const CDigitizingPoint& point) override {
    return DigitizingPointStatement(point);
  }
  std::optional<std::string> FunctionalJointText(const CFunctionalJoint& joint) override {
    return FunctionalJointStatement(joint);
  }
};

}  // namespace

void AddModelBuildingCommandFactories() {
  // Static because SetModelTemplateWriter is given its address: the writer has to outlive this
  // call. It holds no data of its own, so one instance can serve every model.
  static CommandTemplateWriter writer;
  SetModelTemplateWriter(&writer);
  AddModelCommandFactory<CCommandModelHybridSegment>();
  AddModelCommandFactory<CCommandAddLandmark>();
  AddModelCommandFactory<CCommandModelSetMetric>();
  AddModelCommandFactory<CCommandSetModelPoseAlgorithm>();
  AddModelCommandFactory<CCommandBuildModel>();
  // The commands of the other groups are registered by their own functions; a command missing from
  // its group's function cannot be created through the factories.
  AddLandmarkCommandFactories();
  AddSubjectCommandFactories();
  AddMuscleCommandFactories();
  AddIKCommandFactories();
  AddDigitizingCommandFactories();
  AddIKConstraintsCommandFactory();
}

}  // namespace kw::models
