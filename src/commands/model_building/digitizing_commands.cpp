/*
 * Turns script commands into the digitizing points, digitizing wand and functional joints of a
 * hybrid model, and computes a joint centre landmark from recorded motion. The three definition
 * commands work in both directions: Execute gathers parameter values into a definition object and
 * hands it to the model, while ReadParameters fills the parameters from such an object so that the
 * statement functions can write it as script text. The two must agree on names, list separators
 * and number formats for a definition to survive the round trip. The landmark command instead runs
 * a whole computation: it settles file, frames, model and the two sides of the joint, expresses
 * one side in the coordinates of the other, searches for the centre and adds landmarks. It may put
 * a temporary segment into the model, which a local guard object takes out again on return.
 */
#include "commands/model_building/digitizing_commands.h"

#include <tuple>
#include <cmath>
#include <cstdlib>

#include "commands/model_building/model_command_support.h"
#include "core/ini_file.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "digitizing/functional_joint_inputs.h"
#include "digitizing/joint_centre_search.h"
#include "digitizing/wand_setup.h"
#include "expression/named_metrics.h"
#include "models/core/landmark_item.h"
#include "models/core/name_compare.h"
#include "models/hybrid/digitizing_point.h"
#include "models/hybrid/digitizing_wand.h"
#include "models/hybrid/functional_joint.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_template.h"
#include "models/hybrid/model_definitions.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "pipeline/parameter_numbers.h"

namespace kw::models {

namespace {

using kw::pipeline::IsTrueText;
using kw::pipeline::JoinList;
using kw::pipeline::Trimmed;

// The model of a definition command: the active model for an empty value, else the model the
// value names. Null after logging why (what names the kind of item).
LinkModel_Hybrid* DefinitionModel(const std::string& value, const std::string& notOpen, const std::string& noModel,
                                  CProcessingLog& log) {
  // A name that matches no model gives the notOpen message. The noModel message covers the other
  // two cases: an empty value with no active model, and a model that is not a hybrid one.
  IWorkspaceLinkModel* model = value.empty() ? ActiveModelForCommand() : NamedModel(value);
  if (!value.empty() && model == nullptr) {
    log.AddString(notOpen, LOG_ERROR);
    return nullptr;
  }
  LinkModel_Hybrid* hybrid = AsHybrid(model);
  if (hybrid == nullptr) log.AddString(noModel, LOG_ERROR);
  return hybrid;
}

// Reads back the lists that the ReadParameters methods join with "+", so "A+B+C" comes back as
// three items.
std::vector<std::string> PlusList(const CCommandBase& command, const char* name) {
  std::vector<std::string> items;
  command.GetListValue(name, items);
  return items;
}

// Six significant digits hide the error of the step from float to double: 0.1f is about
// 0.10000000149 as a double but is written as 0.1. Longer values are rounded, so 1234.567 becomes
// 1234.57.
std::string StatementNumber(float value) { return FormatStdString("%.6g", static_cast<double>(value)); }
const char* StatementFlag(bool value) { return value ? "TRUE" : "FALSE"; }

// The helical-axis settings the functional joint commands share: angles of 0 or more, sizes and
// rates above 0, counts from 1 (a name the command does not have is passed over).
void DescribeFunctionalJointNumbers(CCommandProperties& command) {
  command.DescribeNumbers({"MINIMUM_HELICAL_ANGLE", "MAXIMUM_HELICAL_ANGLE", "MINIMUM_HELICAL_ROTATION_DELTA_ACCEPTED"},
                          kw::pipeline::RealNumber().AtLeast(0));
  // The two joint commands name the same settings differently, SEARCH_RADIUS in one and
  // SEARCH_WINDOW in the other, so one list holds the names of both.
  command.DescribeNumbers(
      {"SEARCH_RADIUS", "SEARCH_WINDOW", "RATE_OF_VOLUME_REDUCTION", "AXIS_DISTANCE", "SECOND_LANDMARK_DISTANCE"},
      kw::pipeline::RealNumber().Above(0));
  command.DescribeNumbers({"APPROXIMATE_NUMBER_OF_COMBINATIONS_USED", "NUMBER_OF_ITERATIONS",
                           "NUMBER_OF_ITERATIONS_REDUCING_WINDOW", "MINIMUM_NUMBER_OF_VALUES_IN_RADIUS"},
                          kw::pipeline::WholeNumber().AtLeast(1));
}

}  // namespace

// ===================== HYBRID_DIGITIZING_POINT =====================

CCommandModelHybridDigitizingPoint::CCommandModelHybridDigitizingPoint() {
  SetNames({"HYBRID_DIGITIZING_POINT"});
  Description = "Create or modify a digitizing point for a hybrid model.";
  IsHidden = true;
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter("DIGITIZING_POINT_NAME", PARAM_TEXT, "", false);
  AddParameter("TRACKING_TARGETS", PARAM_TEXT, "", true);
  // Registered as text rather than as a switch, so Execute interprets the value itself.
  AddParameter("CALIBRATION_ONLY", PARAM_TEXT, "TRUE", true);
  AddParameter("SOUND_PROMPT", PARAM_TEXT, "", true);
}

// The new object starts with the constructor's defaults; values set on this one are not carried
// over.
std::unique_ptr<CCommandBase> CCommandModelHybridDigitizingPoint::CreateInstance() const {
  return std::make_unique<CCommandModelHybridDigitizingPoint>();
}

// Accepts any parameters. The checks are made in Execute, where the model is known as well.
bool CCommandModelHybridDigitizingPoint::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandModelHybridDigitizingPoint::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  LinkModel_Hybrid* model =
      DefinitionModel(GetValue("LINK_MODEL_NAME"), "Error! - A model must be specified or active to add/modify a DigitizingPoint!",
                      "Error! - A model must be specified or active to add/modify a segment!", log);
  if (model == nullptr) return false;
  const std::string flag = Trimmed(GetValue("CALIBRATION_ONLY"));
  CDigitizingPoint point;
  // Only FALSE, NO and 0 switch the flag off, in any letter case and with blanks around them. Any
  // other text, even an empty one, leaves it on: "no" gives false, while "" and "maybe" give true.
  point.calibrationOnly = !(EqualNoCase(flag, "FALSE") || EqualNoCase(flag, "NO") || flag == "0");
  point.name = GetValue("DIGITIZING_POINT_NAME");
  // The conversion changes the name in place, so it has to come before the test for an empty name.
  ConvertLegacyParameterNames(point.name);
  // Blanks are trimmed only for this test. A name of blanks alone is refused, but blanks around a
  // real name are passed on with it.
  if (Trimmed(point.name).empty()) {
    log.AddString("\tError! A digitizing point needs a DIGITIZING_POINT_NAME.", LOG_ERROR);
    return false;
  }
  point.trackingTargets = PlusList(*this, "TRACKING_TARGETS");
  point.soundPrompt = GetValue("SOUND_PROMPT");
  // The command succeeds or fails with the model's answer to the new definition.
  return DefineDigitizingPoint(*model, point, log);
}

// The reverse of Execute. LINK_MODEL_NAME is not set here, so a statement made from these values
// names no model, and running it applies the point to the active model.
void CCommandModelHybridDigitizingPoint::ReadParameters(const CDigitizingPoint& point) {
  SetValue("DIGITIZING_POINT_NAME", point.name);
  SetValue("TRACKING_TARGETS", JoinList(point.trackingTargets, "+"));
  SetValue("CALIBRATION_ONLY", StatementFlag(point.calibrationOnly));
  SetValue("SOUND_PROMPT", point.soundPrompt);
}

// ===================== HYBRID_DIGITIZING_WAND =====================

CCommandModelHybridDigitizingWand::CCommandModelHybridDigitizingWand() {
  SetNames({"HYBRID_DIGITIZING_WAND"});
  Description = "Create or modify a digitizing wand for a hybrid model.";
  IsHidden = true;
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter("WAND_ORIENTATION_MARKER1", PARAM_TEXT, "", false);
  AddParameter("WAND_ORIENTATION_MARKER2", PARAM_TEXT, "", false);
  AddParameter("WAND_ORIENTATION_MARKER3", PARAM_TEXT, "", true);
  // An omitted offset is zero. It does not keep the offset the model's present wand has, because
  // the whole wand is replaced.
  for (const char* name : {"OFFSET_X", "OFFSET_Y", "OFFSET_Z", "OFFSET_X2", "OFFSET_Y2", "OFFSET_Z2"})
    AddParameter(name, PARAM_REAL, "0", true);
  AddParameter("WAND_HAS_SPRING", PARAM_SWITCH, "TRUE", true);
  AddParameter("WAND_TRIGGER_MARKER1", PARAM_TEXT, "", true);
  AddParameter("WAND_TRIGGER_MARKER2", PARAM_TEXT, "", true);
  AddParameter("WAND_TRACKING_MARKERS", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandModelHybridDigitizingWand::CreateInstance() const {
  return std::make_unique<CCommandModelHybridDigitizingWand>();
}

// Nothing is refused here; Execute tests for the orientation markers itself.
bool CCommandModelHybridDigitizingWand::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandModelHybridDigitizingWand::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // Every run replaces the whole wand: a text that writes neither of its orientation markers (not
  // even empty, as a template of a model without a wand does) gives no wand and would erase it.
  std::vector<std::string> missing;
  for (const char* name : {"WAND_ORIENTATION_MARKER1", "WAND_ORIENTATION_MARKER2"})
    if (!kw::pipeline::ParameterGiven(*this, name) && !kw::pipeline::WrittenEmpty(*this, name)) missing.push_back(name);
  // Tested before the model is looked up, so the present wand is untouched. One missing marker
  // reads "WAND_ORIENTATION_MARKER1 is not given", and two are joined with "and" and "are".
  if (!missing.empty())
    return CommandFailed(log, *this,
                         JoinList(missing, " and ") + (missing.size() == 1 ? " is" : " are") +
                             " not given; the model's digitizing wand is unchanged.");
  LinkModel_Hybrid* model =
      DefinitionModel(GetValue("LINK_MODEL_NAME"), "Error! - A model must be specified or active to add/modify a DigitizingWand!",
                      "Error! - A model must be specified or active to add/modify a segment!", log);
  if (model == nullptr) return false;
  CDigitizingWandConfig wand;
  // The order matters, since the wand's markers are used by index: the first two decide below
  // whether a tip is defined, and the third may be empty.
  wand.orientationMarkers = {GetValue("WAND_ORIENTATION_MARKER1"), GetValue("WAND_ORIENTATION_MARKER2"),
                             GetValue("WAND_ORIENTATION_MARKER3")};
  // The first three names belong to the tip offset and the last three to the second offset, each
  // in the order X, Y, Z. The loop depends on this layout: for k = 1 it reads OFFSET_Y into
  // tipOffset[1] and OFFSET_Y2 (index 4) into secondOffset[1].
  static const char* const kOffsets[6] = {"OFFSET_X", "OFFSET_Y", "OFFSET_Z", "OFFSET_X2", "OFFSET_Y2", "OFFSET_Z2"};
  for (size_t k = 0; k < 3; ++k) {
    wand.tipOffset[k] = static_cast<float>(GetRealValue(kOffsets[k]));
    wand.secondOffset[k] = static_cast<float>(GetRealValue(kOffsets[k + 3]));
  }
  wand.hasSpring = GetBoolValue("WAND_HAS_SPRING");
  wand.triggerMarkers = {GetValue("WAND_TRIGGER_MARKER1"), GetValue("WAND_TRIGGER_MARKER2")};
  wand.trackingMarkers = PlusList(*this, "WAND_TRACKING_MARKERS");
  // The wand has to be stored in the model before its tip can be derived from it, and a refused
  // wand leaves no tip to define.
  if (!DefineDigitizingWand(*model, wand, log)) return false;
  // The wand's tip is the landmark the digitizing reads: a script defines it (for a wand with its
  // orientation markers) as the dialog does; a template keeps the WAND segment and tips it defines
  // itself.
  if (!wand.orientationMarkers[0].empty() && !wand.orientationMarkers[1].empty())
    kw::digitizing::DefineWandTip(*model, kw::models::TemplateLoadTarget() == model);
  // A wand with an empty orientation marker also ends here as a success: it is stored, but no tip
  // is defined for it.
  return true;
}

// Both orientation markers are set even when they are empty. This matters for a model without a
// wand, because Execute accepts a marker that is written empty but refuses one that is left out.
void CCommandModelHybridDigitizingWand::ReadParameters(const CDigitizingWandConfig& wand) {
  SetValue("WAND_ORIENTATION_MARKER1", wand.orientationMarkers[0]);
  SetValue("WAND_ORIENTATION_MARKER2", wand.orientationMarkers[1]);
  SetValue("WAND_ORIENTATION_MARKER3", wand.orientationMarkers[2]);
  // Must keep the same order as the table in Execute, or a statement would bring the offsets back
  // on other axes.
  static const char* const kOffsets[6] = {"OFFSET_X", "OFFSET_Y", "OFFSET_Z", "OFFSET_X2", "OFFSET_Y2", "OFFSET_Z2"};
  for (size_t k = 0; k < 3; ++k) {
    SetValue(kOffsets[k], StatementNumber(wand.tipOffset[k]));
    SetValue(kOffsets[k + 3], StatementNumber(wand.secondOffset[k]));
  }
  SetValue("WAND_HAS_SPRING", StatementFlag(wand.hasSpring));
  SetValue("WAND_TRIGGER_MARKER1", wand.triggerMarkers[0]);
  SetValue("WAND_TRIGGER_MARKER2", wand.triggerMarkers[1]);
  SetValue("WAND_TRACKING_MARKERS", JoinList(wand.trackingMarkers, "+"));
}

// ===================== HYBRID_FUNCTIONAL_JOINT =====================

CCommandModelHybridFunctionalJoint::CCommandModelHybridFunctionalJoint() {
  SetNames({"HYBRID_FUNCTIONAL_JOINT"});
  Description = "Create or modify a functional joint for a hybrid model.";
  IsHidden = true;
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter("FUNCTIONAL_JOINT_NAME", PARAM_TEXT, "", false);
  // Several parameters here answer to two names. Execute and ReadParameters both use the first
  // name of each pair, so a script may use either one while the code knows only one.
  AddAliasedParameter({"USE_TRACKING_SEGMENT", "USE_SEGMENT"}, "", PARAM_SWITCH, false);
  AddAliasedParameter({"TRACKING_SEGMENT", "SEGMENT"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"TRACKING_TARGETS", "TARGETS"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"USE_OTHER_SEGMENT", "USE_REFERENCE_SEGMENT"}, "", PARAM_SWITCH, false);
  AddParameter("OTHER_SEGMENT", PARAM_TEXT, "", true);
  AddAliasedParameter({"OTHER_TARGETS", "REFERENCE_TARGETS"}, "", PARAM_TEXT, true);
  AddParameter("COMPUTE_AXIS", PARAM_SWITCH, "", false);
  AddParameter("MINIMUM_HELICAL_ANGLE", PARAM_REAL, "5", true);
  AddParameter("MAXIMUM_HELICAL_ANGLE", PARAM_REAL, "50", true);
  AddParameter("SEARCH_RADIUS", PARAM_REAL, "0.5", true);
  AddParameter("RATE_OF_VOLUME_REDUCTION", PARAM_REAL, "0.8", true);
  AddParameter("AXIS_DISTANCE", PARAM_REAL, "0.1", true);
  // The defaults are lighter than those of Add_Functional_Joint_Landmark: 100000 combinations and
  // 10 iterations here, 2000000 and 50 there. A joint defined here and a landmark made there can
  // thus differ unless the numbers are given.
  AddParameter("APPROXIMATE_NUMBER_OF_COMBINATIONS_USED", PARAM_INT, "100000", true);
  AddParameter("NUMBER_OF_ITERATIONS", PARAM_INT, "10", true);
  AddParameter("MINIMUM_NUMBER_OF_VALUES_IN_RADIUS", PARAM_INT, "500", true);
  // Must follow the AddParameter calls, since a name the command does not have yet would be passed
  // over and get no range.
  DescribeFunctionalJointNumbers(*this);
}

std::unique_ptr<CCommandBase> CCommandModelHybridFunctionalJoint::CreateInstance() const {
  return std::make_unique<CCommandModelHybridFunctionalJoint>();
}

// Leaves the missing name to Execute; the number ranges are declared in the constructor.
bool CCommandModelHybridFunctionalJoint::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

// Gathers the definition and hands it to the model. The search for a joint centre is not called
// here; in this code it belongs to Add_Functional_Joint_Landmark.
bool CCommandModelHybridFunctionalJoint::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  LinkModel_Hybrid* model =
      DefinitionModel(GetValue("LINK_MODEL_NAME"), "\tError! A model must be specified or active to add/modify a FunctionalJoint!",
                      "\tError! A model must be specified or active to add/modify a segment!", log);
  if (model == nullptr) return false;
  CFunctionalJoint joint;
  joint.name = GetValue("FUNCTIONAL_JOINT_NAME");
  ConvertLegacyParameterNames(joint.name);
  // Tested after the name conversion, as for a digitizing point, and before any other value is
  // read.
  if (Trimmed(joint.name).empty()) {
    log.AddString("\tError! A functional joint needs a FUNCTIONAL_JOINT_NAME.", LOG_ERROR);
    return false;
  }
  joint.useTrackingSegment = IsTrueText(GetValue("USE_TRACKING_SEGMENT"));
  joint.trackingSegmentName = GetValue("TRACKING_SEGMENT");
  joint.trackingMarkerNames = PlusList(*this, "TRACKING_TARGETS");
  joint.useOtherSegment = IsTrueText(GetValue("USE_OTHER_SEGMENT"));
  joint.otherSegmentName = GetValue("OTHER_SEGMENT");
  joint.otherMarkerNames = PlusList(*this, "OTHER_TARGETS");
  joint.computeAxis = IsTrueText(GetValue("COMPUTE_AXIS"));
  joint.axisDistance = static_cast<float>(GetRealValue("AXIS_DISTANCE"));
  joint.minimumHelicalAngle = static_cast<float>(GetRealValue("MINIMUM_HELICAL_ANGLE"));
  joint.searchRadius = static_cast<float>(GetRealValue("SEARCH_RADIUS"));
  joint.rateOfVolumeReduction = static_cast<float>(GetRealValue("RATE_OF_VOLUME_REDUCTION"));
  joint.approximateCombinations = GetIntValue("APPROXIMATE_NUMBER_OF_COMBINATIONS_USED");
  joint.iterations = GetIntValue("NUMBER_OF_ITERATIONS");
  joint.minimumValuesInRadius = GetIntValue("MINIMUM_NUMBER_OF_VALUES_IN_RADIUS");
  // The value only leads to a note; the joint is still defined. Since 50 is exact as a double,
  // "50" and "50.0" stay silent, while "45" is reported. A blank value is passed over.
  const std::string maximum = Trimmed(GetValue("MAXIMUM_HELICAL_ANGLE"));
  if (!maximum.empty() && GetRealValue("MAXIMUM_HELICAL_ANGLE") != 50.0) {
    log.AddString("\tNote: MAXIMUM_HELICAL_ANGLE is not used by functional joints; " + joint.name +
                      " keeps no maximum and model templates write the default 50.",
                  LOG_INFORMATION);
  }
  return DefineFunctionalJoint(*model, joint, log);
}

// Sets every number except MAXIMUM_HELICAL_ANGLE, which the joint does not hold. It keeps the
// constructor's default of 50, the one value Execute reads back without a note. The model name is
// left unset too.
void CCommandModelHybridFunctionalJoint::ReadParameters(const CFunctionalJoint& joint) {
  SetValue("FUNCTIONAL_JOINT_NAME", joint.name);
  SetValue("TRACKING_SEGMENT", joint.trackingSegmentName);
  SetValue("OTHER_SEGMENT", joint.otherSegmentName);
  SetValue("TRACKING_TARGETS", JoinList(joint.trackingMarkerNames, "+"));
  SetValue("OTHER_TARGETS", JoinList(joint.otherMarkerNames, "+"));
  SetValue("USE_OTHER_SEGMENT", StatementFlag(joint.useOtherSegment));
  SetValue("USE_TRACKING_SEGMENT", StatementFlag(joint.useTrackingSegment));
  SetValue("COMPUTE_AXIS", StatementFlag(joint.computeAxis));
  SetValue("AXIS_DISTANCE", StatementNumber(joint.axisDistance));
  SetValue("MINIMUM_HELICAL_ANGLE", StatementNumber(joint.minimumHelicalAngle));
  SetValue("SEARCH_RADIUS", StatementNumber(joint.searchRadius));
  SetValue("RATE_OF_VOLUME_REDUCTION", StatementNumber(joint.rateOfVolumeReduction));
  SetValue("APPROXIMATE_NUMBER_OF_COMBINATIONS_USED", FormatStdString("%d", joint.approximateCombinations));
  SetValue("NUMBER_OF_ITERATIONS", FormatStdString("%d", joint.iterations));
  SetValue("MINIMUM_NUMBER_OF_VALUES_IN_RADIUS", FormatStdString("%d", joint.minimumValuesInRadius));
}

// Works on a fresh command object, so parameters that ReadParameters does not set are written from
// the constructor's defaults and nothing from an earlier statement can leak in.
std::string DigitizingPointStatement(const CDigitizingPoint& point) {
  CCommandModelHybridDigitizingPoint command;
  command.ReadParameters(point);
  return command.GetScriptText();
}

// A wand without markers still gives a full statement, with its marker parameters set to empty
// text.
std::string DigitizingWandStatement(const CDigitizingWandConfig& wand) {
  CCommandModelHybridDigitizingWand command;
  command.ReadParameters(wand);
  return command.GetScriptText();
}

// The joint's numbers pass through the six-digit format here, so a reloaded joint can differ from
// this one beyond the sixth digit.
std::string FunctionalJointStatement(const CFunctionalJoint& joint) {
  CCommandModelHybridFunctionalJoint command;
  command.ReadParameters(joint);
  return command.GetScriptText();
}

// ===================== Add_Functional_Joint_Landmark =====================

CCommandAddFunctionalJointLandmark::CCommandAddFunctionalJointLandmark() {
  SetNames({"Add_Functional_Joint_Landmark"});
  Description =
      "Add Functional Joint Landmark. The joint centre is the mode of the crossings of the helical axes of the "
      "relative motion of two segments, the method published by Schwartz and Rozumalski: "
      "A new method for estimating joint parameters from motion data. Journal of Biomechanics (2006)";
  AddParameter("LANDMARK_NAME", PARAM_TEXT, "", false);
  // One parameter under two names, so a script may give either a calibration file or a model name.
  // Execute reads it as LINK_MODEL_NAME and handles both forms there.
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"TRACKING_SEGMENT_NAME", "REFERENCE_SEGMENT_NAME"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"TRACKING_TYPES", "REFERENCE_TYPES"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"TRACKING_NAMES", "REFERENCE_NAMES"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"TRACKING_FOLDER", "TRACKING_FOLDERS", "REFERENCE_FOLDER", "REFERENCE_FOLDERS"}, "", PARAM_TEXT,
                      true);
  AddParameter("OTHER_SEGMENT_NAME", PARAM_TEXT, "", true);
  // These three signal parameters describe the other side of the joint and are used only when
  // OTHER_SEGMENT_NAME is neither a usable body segment nor LAB.
  AddAliasedParameter(g_SignalTypesAliases, "TARGET", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("MOTION_FILE", PARAM_TEXT, "", true);
  AddParameter("COMPUTE_SECOND_LANDMARK_ON_AXIS", PARAM_SWITCH, "FALSE", true);
  // Declared as text but read as a number in Execute; its range, above 0, comes from
  // DescribeFunctionalJointNumbers.
  AddParameter("SECOND_LANDMARK_DISTANCE", PARAM_TEXT, "0.1", true);
  AddParameter("EVENT_START", PARAM_TEXT, "", true);
  AddParameter("EVENT_STOP", PARAM_TEXT, "", true);
  // Execute reads this parameter, the search radius and the iteration count by the second name of
  // each pair, so those names must stay in the lists.
  AddAliasedParameter({"MINIMUM_HELICAL_ROTATION_DELTA_ACCEPTED", "MINIMUM_HELICAL_ROTATION_ACCEPTED"}, "2", PARAM_REAL,
                      true);
  AddParameter("CREATE_100_REPRESENTATIVE_LANDMARKS", PARAM_SWITCH, "FALSE", true);
  AddParameter("APPROXIMATE_NUMBER_OF_COMBINATIONS_USED", PARAM_INT, "2000000", true);
  AddAliasedParameter({"SEARCH_WINDOW", "SEARCH_RADIUS"}, "0.5", PARAM_REAL, true);
  AddParameter("RATE_OF_VOLUME_REDUCTION", PARAM_REAL, "0.8", true);
  AddAliasedParameter({"NUMBER_OF_ITERATIONS_REDUCING_WINDOW", "NUMBER_OF_ITERATIONS_REDUCING_RADIUS"}, "50", PARAM_INT,
                      true);
  AddParameter("MINIMUM_NUMBER_OF_VALUES_IN_RADIUS", PARAM_INT, "500", true);
  // Comes last for the same reason as in the functional joint command: the names must exist before
  // they can be given ranges.
  DescribeFunctionalJointNumbers(*this);
}

std::unique_ptr<CCommandBase> CCommandAddFunctionalJointLandmark::CreateInstance() const {
  return std::make_unique<CCommandAddFunctionalJointLandmark>();
}

// The conditions depend on the open file and the model, so they are tested in Execute one after
// another.
bool CCommandAddFunctionalJointLandmark::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

namespace {

// What a run made that must not outlast it: the temporary tracking segment.
struct FunctionalJointRun {
  // Stays null until a temporary segment really exists, so a return before that point removes
  // nothing. The model is borrowed, not owned.
  LinkModel_Hybrid* model = nullptr;
  std::string temporarySegment;
  // Takes the messages of the intermediate builds, which would otherwise mix with the command's
  // own messages in the caller's log.
  CProcessingLog scratch;

  // Runs on each return of Execute, after a success as well as after a refusal, so no path needs
  // its own clean-up.
  ~FunctionalJointRun() {
    if (model != nullptr && !temporarySegment.empty())
      kw::digitizing::RemoveTrackingSegment(*model, temporarySegment, scratch);
  }
};

// Returns false so that a refusal can be logged and returned in a single statement.
bool RefuseRun(CProcessingLog& log, const char* text, int32_t severity) {
  log.AddString(text, severity);
  return false;
}

// The tracking markers of TRACKING_NAMES, TRACKING_TYPES and TRACKING_FOLDERS: at least three
// names, one type and one folder for all or one per name, targets and landmarks the model has.
bool BuildTrackingMarkerLists(const CCommandBase& command, const LinkModel_Hybrid& model,
                              std::vector<kw::digitizing::JointMarker>& markers, std::vector<std::string>& typeNames) {
  const std::vector<std::string> names = PlusList(command, "TRACKING_NAMES");
  std::vector<std::string> types = PlusList(command, "TRACKING_TYPES");
  std::vector<std::string> folders = PlusList(command, "TRACKING_FOLDER");
  // Three points are the fewest that can fix a coordinate system in space.
  if (names.size() < 3) return false;
  // With three names, one type or three types pass; two are refused, because nothing tells which
  // name would go without.
  if (types.empty() || (types.size() != 1 && types.size() != names.size())) return false;
  if (folders.empty() || (folders.size() != 1 && folders.size() != names.size())) return false;
  // A single entry is spread over all names: A+B+C with the type TARGET becomes three TARGET
  // entries. From here on the three lists can be read with the same index.
  if (types.size() == 1) types.assign(names.size(), types.front());
  if (folders.size() == 1) folders.assign(names.size(), folders.front());
  // Cleared only after the counts have passed. A refusal inside the loop leaves the lists partly
  // filled, so a caller may use them only when the result is true.
  markers.clear();
  typeNames.clear();
  for (size_t i = 0; i < names.size(); ++i) {
    kw::digitizing::JointMarker marker;
    marker.name = names[i];
    marker.type = SignalTypeFromName(Trimmed(types[i]));
    const std::string folder = CanonicalFolderName(Trimmed(folders[i]));
    // ORIGINAL gives processed = false and no folder; PROCESSED gives true and no folder; any
    // other folder gives true and keeps its name. Letter case does not matter for the first two.
    marker.processed = !EqualNoCase(folder, "ORIGINAL");
    marker.folder = marker.processed && !EqualNoCase(folder, "PROCESSED") ? folder : std::string();
    // A target must be among the labels of the standing trial, compared without case, and a
    // landmark must exist in the model. Markers of other types are accepted unchecked here.
    if (marker.type == SignalTypes::TARGET) {
      bool known = false;
      for (const std::string& label : model.staticTargetLabels) known = known || EqualNoCase(label, marker.name);
      if (!known) return false;
    } else if (marker.type == SignalTypes::LANDMARK && model.FindLandmarkIndex(marker.name) < 0) {
      return false;
    }
    markers.push_back(marker);
    // Kept parallel to markers and written from the parsed type, so the spelling in the script
    // does not reach the segment builder.
    typeNames.push_back(SignalTypeName(marker.type));
  }
  return true;
}

}  // namespace

// The order of the stages matters. File, frame range, model, landmark name and both marker sides
// are settled first, and most refusals happen there. Only then is the model posed for the file,
// the other side expressed in the tracking segment's coordinates, the centre searched and the
// landmarks created. The model may receive a temporary segment on the way, but landmarks come only
// as the last step, once a centre was found.
bool CCommandAddFunctionalJointLandmark::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  using namespace kw::digitizing;
  CFunctionalJoint joint;
  joint.createRepresentativeLandmarks = GetBoolValue("CREATE_100_REPRESENTATIVE_LANDMARKS");
  joint.minimumHelicalAngle = GetDoubleValue("MINIMUM_HELICAL_ROTATION_ACCEPTED");
  joint.approximateCombinations = GetIntValue("APPROXIMATE_NUMBER_OF_COMBINATIONS_USED");
  joint.searchRadius = GetDoubleValue("SEARCH_RADIUS");
  joint.rateOfVolumeReduction = GetDoubleValue("RATE_OF_VOLUME_REDUCTION");
  joint.iterations = GetIntValue("NUMBER_OF_ITERATIONS_REDUCING_RADIUS");
  joint.minimumValuesInRadius = GetIntValue("MINIMUM_NUMBER_OF_VALUES_IN_RADIUS");
  joint.computeAxis = GetBoolValue("COMPUTE_SECOND_LANDMARK_ON_AXIS");
  joint.axisDistance = static_cast<float>(GetRealValue("SECOND_LANDMARK_DISTANCE"));

  // The motion file.
  if (g_pWorkspaceFileList == nullptr) {
    log.AddMessageArg(26020, "Currently Active File");
    return false;
  }
  const std::string motionText = GetValue("MOTION_FILE");
  ZIdCapDataFile* file = nullptr;
  if (!motionText.empty()) {
    std::vector<std::string> names;
    ExpandFileNamesMotion(motionText, names);
    if (names.empty()) {
      log.AddMessageArg(26020, motionText);
      return false;
    }
    // Text that matches several files is not refused: the first is used and a message names it.
    if (names.size() > 1) log.AddMessageArg(26023, names.front());
    // A named file that is not open is refused rather than replaced by the active file.
    file = g_pWorkspaceFileList->FindFile(names.front());
    if (file == nullptr) {
      log.AddMessageArg(26020, motionText);
      return false;
    }
    // The named file becomes the selection, and this method does not put the former one back.
    g_pWorkspaceFileList->SetSelection(names.front(), false);
  }
  // Reached with no file only when MOTION_FILE was empty, since a name that matches no open file
  // has already returned.
  if (file == nullptr) file = g_pWorkspaceFileList->GetActiveFile();
  if (file == nullptr) {
    log.AddMessageArg(26020, "Currently Active File");
    return false;
  }

  // The frame range.
  const int32_t frames = file->m_FrameCount;
  const std::string startText = GetValue("EVENT_START"), stopText = GetValue("EVENT_STOP");
  // Each end an event label of the file (its first event) or a frame of it.
  int32_t first = 1, last = frames;
  for (const auto& [name, text, frame] : {std::tuple{"EVENT_START", startText, &first},
                                          std::tuple{"EVENT_STOP", stopText, &last}}) {
    // A blank end keeps its default, so with neither event given the whole file is used.
    if (TrimmedBlanks(text).empty()) continue;
    const int32_t named = file->EventTextToFrame(text);
    // Frames count from 1. In a file of 200 frames, 200 is accepted, while 0 and 201 are refused
    // with a message naming the parameter and the permitted range.
    if (named < 1 || named > frames) {
      log.AddString(kw::pipeline::NumberRefusalLine(name, text,
                                                    "which is no event label and no frame of " + file->m_FileName +
                                                        " (frames 1 to " + std::to_string(frames) + ")",
                                                    "no functional joint landmark was made"),
                    LOG_ERROR);
      return false;
    }
    *frame = named;
  }
  if (!startText.empty()) first = std::min(first, frames - 2);
  // In a file of two frames a given start was just lowered to 0; this raises it to 1 again, the
  // first valid frame.
  first = std::max(first, 1);
  last = std::min(last, frames);
  // At least six frames are needed: 10 to 15 differs by 5 and passes, 10 to 14 differs by 4 and is
  // refused. A stop before the start gives a negative difference and is refused here too.
  if (last - first < 5) {
    log.AddMessage(26021);
    return false;
  }
  joint.firstFrame = first;
  joint.lastFrame = last;

  // The model.
  std::string modelText = GetValue("LINK_MODEL_NAME");
  IWorkspaceLinkModel* found = nullptr;
  if (!modelText.empty()) {
    const std::string expanded = FirstModelName(modelText);
    // If the text expands to no model name it stays as it was written, and it is then tried
    // directly as a name.
    if (!expanded.empty()) modelText = expanded;
    found = WorkspaceModelNamed(modelText);
  } else if (g_pWorkspaceModelList != nullptr) {
    // Without a name the choice goes from the most to the least specific: the model assigned to
    // the motion file, then the active model, then the only model of the workspace.
    found = WorkspaceModelNamed(file->GetModelName());
    if (found == nullptr) found = ActiveModelForCommand();
    if (found == nullptr) {
      found = g_pWorkspaceModelList->GetSingleModel();
      // A side effect that outlasts the command: the single model becomes the workspace's current
      // model.
      if (found != nullptr) g_pWorkspaceModelList->currentModel = found;
    }
  }
  LinkModel_Hybrid* model = AsHybrid(found);
  // Reached both when no model was found and when the one found is not a hybrid model. The text in
  // the message is empty if no model was named.
  if (model == nullptr) {
    log.AddMessageArg(25056, modelText);
    return false;
  }

  joint.name = GetValue("LANDMARK_NAME");
  if (Trimmed(joint.name).empty()) {
    log.AddMessage(26022);
    return false;
  }
  // Refused before anything is added to the model, because a landmark with such a name could not
  // be written to a model file.
  if (!IsStorableName(joint.name)) {
    log.AddString("\tError! The landmark name \"" + joint.name +
                      "\" holds a character that model files cannot hold (\";\", \"!\", a double quote or a line end).",
                  LOG_ERROR);
    return false;
  }

  // The other side.
  const std::string otherName = GetSegmentNamesKey("Segment Names", GetValue("OTHER_SEGMENT_NAME"),
                                                   GetValue("OTHER_SEGMENT_NAME"));
  std::vector<JointMarker> others;
  bool laboratory = false;
  // The other side comes from one of three sources, tried in this order: the tracking targets of a
  // body segment, the laboratory axes, or the signals chosen by the parameters. A segment that is
  // not a CSegment_Hybrid_Base fails the cast and falls through to the next source.
  if (const auto* other = dynamic_cast<const CSegment_Hybrid_Base*>(model->FindBodySegment(otherName))) {
    for (size_t i = 0; i < other->trackingTargetNames.size(); ++i) {
      JointMarker marker;
      marker.name = other->trackingTargetNames[i];
      // The list of kinds may be shorter than the list of names or hold empty entries; such a
      // marker keeps its default type.
      if (i < other->trackingTargetKinds.size() && !other->trackingTargetKinds[i].empty())
        marker.type = SignalTypeFromName(other->trackingTargetKinds[i]);
      others.push_back(marker);
    }
  } else if (EqualNoCase(Trimmed(otherName), "LAB")) {
    laboratory = true;
  } else {
    // An empty segment name and one that matches no segment both end here, so the signal
    // parameters decide whether enough markers are found.
    ResolvedSignals signals;
    ResolveSignalSelection(*this, log, signals);
    for (size_t i = 0; i < signals.size(); ++i) {
      JointMarker marker;
      marker.name = signals.names[i];
      marker.type = signals.types[i];
      marker.processed = signals.processed[i];
      marker.folder = signals.folders[i];
      others.push_back(marker);
    }
  }
  // The laboratory is exempt, because its points are made later from the lab axes and not from
  // markers.
  if (!laboratory && others.size() < 3)
    return RefuseRun(log, "\tWARNING! Processing aborted because there must be at least 3 other markers.", LOG_WARNING);

  // The tracking side.
  FunctionalJointRun run;
  std::string trackingName;
  const std::string trackingText =
      GetSegmentNamesKey("Segment Names", GetValue("TRACKING_SEGMENT_NAME"), GetValue("TRACKING_SEGMENT_NAME"));
  const CSegment_Base* tracking = nullptr;
  if (!Trimmed(trackingText).empty()) {
    // LAB stands for the first segment of the model. In a model without segments it gives null,
    // and the tracking markers are tried instead.
    tracking = EqualNoCase(Trimmed(trackingText), "LAB")
                   ? (model->segments.empty() ? nullptr : model->segments.front().get())
                   : model->FindSegment(trackingText);
  }
  if (tracking != nullptr) {
    // An existing segment is usable only if the file is assigned to this very model, since its
    // motion in the file is what the other side is measured against.
    if (!EqualNoCase(model->GetName(), file->GetModelName()))
      return RefuseRun(log, "\tError! Processing aborted because the motion file was not assigned to the model file.",
                    LOG_ERROR);
    joint.useTrackingSegment = true;
    trackingName = tracking->GetName();
  } else {
    // Without a tracking segment one is built from the tracking markers for this run alone.
    std::vector<JointMarker> markers;
    std::vector<std::string> typeNames;
    if (!BuildTrackingMarkerLists(*this, *model, markers, typeNames))
      return RefuseRun(log,
                    "\tWarning! - Processing aborted, Tracking Segment was not found and less than 3 Tracking Markers "
                    "were found.",
                    LOG_WARNING);
    trackingName = kTrackingSegmentPrefix + joint.name;
    // The temporary segment is later removed by its name. Going on with a name already in use
    // would put a segment of the user at risk of being removed in its place.
    if (model->FindSegment(trackingName) != nullptr) {
      log.AddString("\tWarning! - Processing aborted, the model already has a segment named " + trackingName +
                        "; rename it or choose another landmark name.",
                    LOG_WARNING);
      return false;
    }
    std::vector<std::string> names;
    for (const JointMarker& marker : markers) names.push_back(marker.name);
    // Needs the names and the type names as parallel lists; the segment is then built from the
    // same two lists.
    if (!ChooseTrackingTriad(names, typeNames, *model))
      return RefuseRun(log, "\tWarning! - Processing aborted, Could not create the Technical Coordinate System.",
                    LOG_WARNING);
    CSegment_Base* segment = BuildTrackingSegment(*model, trackingName, names, typeNames);
    if (segment == nullptr)
      return RefuseRun(log, "\tWarning! - Processing aborted, Could not create the Technical Coordinate System.",
                    LOG_WARNING);
    // Set as soon as the segment exists and before the build, so a failing build also has the
    // segment removed.
    run.model = model;
    run.temporarySegment = trackingName;
    model->BuildModel(run.scratch);
    // BuildModel writes its messages to the scratch log, so success is read from the segment
    // itself: it must be found as a body segment and be marked as built.
    if (model->FindBodySegment(trackingName) == nullptr || !model->FindBodySegment(trackingName)->isBuilt)
      return RefuseRun(log, "\tWarning! - Processing aborted, Could not create the Technical Coordinate System.",
                    LOG_WARNING);
    // The joint still receives the segment's name below; this flag records that the segment was
    // not one of the model's own.
    joint.useTrackingSegment = false;
  }
  joint.trackingSegmentName = trackingName;

  // The other side in the tracking segment's coordinates.
  model->ComputePoseForFile(file, run.scratch);
  // Looked up only now, after a temporary segment may have been added, so the same line serves
  // both kinds of tracking segment.
  const int trackingIndex = model->FindSegmentIndex(trackingName);
  std::vector<std::unique_ptr<CRow>> rows;
  if (laboratory) {
    CreateLabAxisSignals(*file, trackingIndex, rows);
  } else {
    TransformOtherTargetsToSegment(*file, others, trackingIndex, rows);
  }
  // Counted again, because the transformation may yield fewer rows than there were markers.
  if (rows.size() < 3)
    return RefuseRun(log, "\tError! - Processing aborted because there were less than 3 markers transformed into the Tracking SCS.",
                  LOG_ERROR);

  // The search.
  std::vector<const CRow*> views;
  // The views only borrow the rows; the vector rows owns them and must stay alive and unchanged
  // until the marker frames are gathered.
  for (const auto& row : rows) views.push_back(row.get());
  std::vector<MarkerFrame> markerFrames;
  // Uses the range settled above, the same one stored in the joint as firstFrame and lastFrame.
  GatherMarkerFrames(views, first, last, markerFrames);
  // Filled by the search and passed on to the creation of the landmarks, which needs both together
  // with the joint's settings.
  std::vector<JointPoint> points, directions;
  if (!ComputeJointCentre(log, joint, markerFrames, points, directions))
    return RefuseRun(log, "\tWarning! - Processing aborted, no reasonable joint center could be created.", LOG_WARNING);
  // The landmarks are placed by way of the tracking segment, so a temporary one must still be in
  // the model here. It is, because the guard object removes it only when the method returns.
  if (!CreateFunctionalLandmarks(*model, trackingName, joint, points, directions))
    return RefuseRun(log,
                  "\tWarning! - Processing aborted, the joint centre could not be placed on the tracking markers in the "
                  "standing trial.",
                  LOG_WARNING);
  // With one of the model's own segments the model is built again so that it takes in the new
  // landmarks. With a temporary segment this build is left out, as that segment is still to be
  // removed on return.
  if (run.temporarySegment.empty()) model->BuildModel(run.scratch);
  return true;
}

// Registers the four commands so that the catalogue can create them; the statement functions above
// do not depend on it, since they construct their commands directly.
void AddDigitizingCommandFactories() {
  AddModelCommandFactory<CCommandModelHybridDigitizingPoint>();
  AddModelCommandFactory<CCommandModelHybridDigitizingWand>();
  AddModelCommandFactory<CCommandModelHybridFunctionalJoint>();
  AddModelCommandFactory<CCommandAddFunctionalJointLandmark>();
}

}  // namespace kw::models
