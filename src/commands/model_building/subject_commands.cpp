/*
 * Builds and runs the pipeline commands that set a link model's subject data (measurements,
 * height, weight, metrics from a Vicon .mp file) and edit its segments. CheckParameters accepts
 * everything here, so the real checks sit in Execute, where the model is known. Each Execute finds
 * its model, judges the given values and only then writes, and its refusals say in the log what
 * stayed unchanged. Set_Segment_Properties can stop half way: it applies the kinematic flag and
 * the geometry before it judges the axis directions. The two segment commands end with BuildModel
 * and then RecomputeAssignedFiles, so that files assigned to the model follow the change.
 */
#include "commands/model_building/subject_commands.h"

#include <optional>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/number_text.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "core/vicon_mp_file.h"
#include "expression/named_metrics.h"
#include "models/core/link_model_base.h"
#include "models/core/model_results.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "models/hybrid/segment_ksx.h"
#include "commands/model_building/model_command_support.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/file_patterns.h"
#include "pipeline/interaction.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/result_signals.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace kw::models {
namespace {

using Vector = std::array<float, 3>;


// The right-handed product a x b, so the order of the arguments sets the sign: Cross(+Y, +Z) gives
// +X, and swapping them gives -X. The callers pass anterior-posterior first and axial second to
// get the medio-lateral axis.
Vector Cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// For the unit axes of SegmentAxis the result is 1 for the same axis, -1 for opposite ones and 0
// for perpendicular ones.
float Dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The axis matrix of a segment: columns medio-lateral, anterior-posterior, axial, row by row.
std::array<float, 9> AxisMatrix(const Vector& ml, const Vector& ap, const Vector& axial) {
  // Each line of three holds the same component of the three axes. With ml = +X, ap = +Y and axial
  // = +Z the result is the identity.
  return {ml[0], ap[0], axial[0], ml[1], ap[1], axial[1], ml[2], ap[2], axial[2]};
}

// "+X", "X", "-X", ... as a unit vector; false for any other text.
bool SegmentAxis(const std::string& text, Vector& axis) {
  // The sign is optional for a positive axis, hence two entries for each of them. Slanted
  // directions have no entry, so two axes found here are either parallel or exactly perpendicular.
  static const std::pair<const char*, Vector> kAxes[] = {
      {"+X", {1, 0, 0}}, {"X", {1, 0, 0}}, {"-X", {-1, 0, 0}}, {"+Y", {0, 1, 0}}, {"Y", {0, 1, 0}},
      {"-Y", {0, -1, 0}}, {"+Z", {0, 0, 1}}, {"Z", {0, 0, 1}}, {"-Z", {0, 0, -1}}};
  for (const auto& [word, vector] : kAxes) {
    if (SameText(text, word)) {
      axis = vector;
      return true;
    }
  }
  // The axis argument is left as it was when no word matches, so a caller must test the result
  // before using it.
  return false;
}

// Without an open document this does nothing, so commands can call it unconditionally.
void SetSceneReady(bool ready) {
  if (g_pDocument != nullptr) g_pDocument->m_bSceneReady = ready;
}

}  // namespace

// ===================== Set_Anatomical_Measurements =====================

namespace {
// The Helen Hayes metrics of the measurements, without and with "Calculated" (none for the marker
// radius), in the order of GaitMeasurements::Calculable.
struct MeasurementMetric {
  // Written when the measurement's "_Calculated" switch is off.
  const char* metric;
  // Written instead of the plain metric when the switch is on.
  const char* computed;
};
// Execute picks the entry by the index it also passes to m.Value(i) and m.calculated, so a
// reordered row would store a measurement under another one's metric.
const MeasurementMetric kMeasurementMetrics[GaitMeasurements::kCalculableCount] = {
    {"HH_Asis_Distance", "HH_Calculated_Asis_Distance"},
    {"HH_AP_Distance", "HH_Calculated_AP_Distance"},
    {"HH_Left_Leg_Length", "HH_Calculated_Left_Leg_Length"},
    {"HH_Right_Leg_Length", "HH_Calculated_Right_Leg_Length"},
    {"HH_Left_Knee_Width", "HH_Calculated_Left_Knee_Width"},
    {"HH_Right_Knee_Width", "HH_Calculated_Right_Knee_Width"},
    {"HH_Left_Ankle_Width", "HH_Calculated_Left_Ankle_Width"},
    {"HH_Right_Ankle_Width", "HH_Calculated_Right_Ankle_Width"},
    {"HH_Left_Foot_Width", "HH_Calculated_Left_Foot_Width"},
    {"HH_Right_Foot_Width", "HH_Calculated_Right_Foot_Width"},
};
// Shank adjustments and rotation offsets: the eight values after the measurements.
const char* const kExtraParameters[8] = {"LeftShankLengthAdjust", "RightShankLengthAdjust", "LeftThighRotation",
                                         "RightThighRotation",    "LeftShankRotation",      "RightShankRotation",
                                         "LeftFootRotation",      "RightFootRotation"};
}  // namespace

CCommandModelSetAnatomicalMeasurements::CCommandModelSetAnatomicalMeasurements() {
  SetNames({"Set_Anatomical_Measurements"});
  Description = "Set the anatomical measurements of the subject.";
  IsHidden = true;
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter("LeftShankLengthAdjust", PARAM_REAL, "", true);
  AddParameter("RightShankLengthAdjust", PARAM_REAL, "", true);
  AddParameter("MarkerRadius", PARAM_REAL, "", true);
  // These spellings must agree with GaitMeasurements::Name(i), because Execute and the number
  // rules below look the parameters up by that name, with "_Calculated" added for the switch.
  for (const char* name : {"AsisDistance", "APDistance", "LeftLegLength", "RightLegLength", "LeftKneeWidth",
                           "RightKneeWidth", "LeftAnkleWidth", "RightAnkleWidth", "LeftFootWidth", "RightFootWidth"}) {
    AddParameter(name, PARAM_REAL, "", true);
    AddParameter(std::string(name) + "_Calculated", PARAM_SWITCH, "FALSE", true);
  }
  // Starts at 2 because the first two entries, the shank adjustments, were added above with an
  // empty default. The six rotations are added here with a default of 0.0.
  for (int i = 2; i < 8; ++i) AddParameter(kExtraParameters[i], PARAM_REAL, "0.0", true);
  // A length or width is a number of 0 or more, a shank adjustment or rotation any number; an empty
  // one leaves the measurement as it is.
  for (const char* extra : kExtraParameters) DescribeNumber(extra, kw::pipeline::RealNumber().EmptyAllowed());
  DescribeNumber("MarkerRadius", kw::pipeline::RealNumber().AtLeast(0).EmptyAllowed());
  for (int i = 0; i < GaitMeasurements::kCalculableCount; ++i)
    DescribeNumber(GaitMeasurements::Name(i), kw::pipeline::RealNumber().AtLeast(0).EmptyAllowed());
}

bool CCommandModelSetAnatomicalMeasurements::CheckParameters(CCommandProperties& /*properties*/,
                                                             CProcessingLog& /*log*/) {
  return true;
}

bool CCommandModelSetAnatomicalMeasurements::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string named = GetValue("LINK_MODEL_NAME");
  // An empty name takes the active or only model. The cast yields null when there is no such model
  // or when it is of another kind, and both end in the same message.
  LinkModelBase* model = named.empty() ? dynamic_cast<LinkModelBase*>(ActiveOrSingleModel())
                                       : CalibrationFileLinkModel(named);
  if (model == nullptr) {
    log.AddMessage(25003);
    return false;
  }
  // Every value is read before any is taken: a length or width must be a number of 0 or more (a
  // shank adjustment or a rotation any number); the first that is not refuses the statement.
  GaitMeasurements m = model->gaitMeasurements;
  // The switches go into the copy m as well, so a refused number further down also discards them.
  for (int i = 0; i < GaitMeasurements::kCalculableCount; ++i)
    m.calculated[static_cast<size_t>(i)] = GetBoolValue(std::string(GaitMeasurements::Name(i)) + "_Calculated");
  std::string refused;
  // Reads one parameter into a field of the copy. An empty text leaves the field at the model's
  // present value, and after the first refusal the later calls do nothing, so the message names
  // the first bad value. For example "-0.5" is refused for LeftLegLength (length is true) but
  // accepted for LeftThighRotation.
  auto number = [this, &refused](const std::string& name, float& field, bool length) {
    const std::string text = TrimmedBlanks(GetValue(name));
    if (text.empty() || !refused.empty()) return;
    double value = 0.0;
    if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, value) != kw::core::NumberReading::kFits ||
        (length && value < 0.0)) {
      refused = name + "=" + text + (length ? " is not a length or width of 0 or more" : " is not a number");
      return;
    }
    // The text was read at single precision and found to fit, so this narrowing cannot overflow.
    field = static_cast<float>(value);
  };
  // m.Extra(i) must follow the order of kExtraParameters, since only the index ties a name to its
  // field.
  for (int i = 0; i < 8; ++i) number(kExtraParameters[i], m.Extra(i), false);
  number("MarkerRadius", m.markerRadius, true);
  for (int i = 0; i < GaitMeasurements::kCalculableCount; ++i) number(GaitMeasurements::Name(i), m.Value(i), true);
  // Returning here drops the copy, so values read before the refused one do not reach the model.
  // The result is still true, unlike the missing-model case above.
  if (!refused.empty()) {
    log.AddString("\tError! Set_Anatomical_Measurements: " + refused + "; the measurements of " + model->GetName() +
                      " are unchanged.",
                  LOG_ERROR);
    return true;
  }
  // The single point where the measurements change, all of them together.
  model->gaitMeasurements = m;
  // The hybrid model keeps the measurements as its Helen Hayes metrics.
  if (auto* hybrid = dynamic_cast<LinkModel_Hybrid*>(model)) {
    CNamedMetricList& metrics = hybrid->modelMetrics;
    const std::string name = hybrid->GetName();
    metrics.SetItemExpression("", name, "Marker_Radius", FormatModelNumber(m.markerRadius), true, false);
    for (int i = 0; i < GaitMeasurements::kCalculableCount; ++i) {
      const MeasurementMetric& metric = kMeasurementMetrics[i];
      // Only one metric of the pair is written per measurement. With the first switch on, the
      // value goes to HH_Calculated_Asis_Distance and this loop does not touch HH_Asis_Distance.
      const bool computed = m.calculated[static_cast<size_t>(i)];
      metrics.SetItemText("", name, computed ? metric.computed : metric.metric, FormatModelNumber(m.Value(i)));
    }
  }
  return true;
}

// ===================== Set_Subject_Height, Set_Subject_Weight =====================

CCommandModelSetSubjectValue::CCommandModelSetSubjectValue(const Kind& kind) : kind_(kind) {
  // This constructor serves both the height and the weight command; the Kind given by the derived
  // class supplies the parameter name, the texts, the message number and the choice of setter.
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter(kind.parameter, kind.mass ? PARAM_TEXT : PARAM_REAL, "", true);
  // A number above 0 or an expression over the model's metrics; empty asks the user.
  DescribeNumber(kind.parameter, kw::pipeline::RealNumber().Above(0).EvaluatedByCommand().EmptyAllowed());
}

// The last value of the Kind, mass, is false here: it makes the parameter PARAM_REAL and sends the
// number to SetSubjectHeight.
CCommandModelSetSubjectHeight::CCommandModelSetSubjectHeight()
    : CCommandModelSetSubjectValue({"HEIGHT", "Enter the subject height:", 24128,
                                    "\tWARNING!! - Height not specified or invalid!", false}) {
  SetNames({"Set_Subject_Height"});
  Description = "Set the Height of the subject (meters).\nIf no LINK_MODEL is specified, the current model is used\n"
                "If no Height is specified, a dialog is invoked";
}

// With mass true the parameter is PARAM_TEXT and the number goes to SetSubjectMass.
CCommandModelSetSubjectWeight::CCommandModelSetSubjectWeight()
    : CCommandModelSetSubjectValue({"WEIGHT", "Enter the subject weight:", 24129,
                                    "\tWARNING!! - Weight not specified or invalid!", true}) {
  SetNames({"Set_Subject_Weight"});
  Description = "Set the weight of the subject (kgs).\nIf no LINK_MODEL is specified, the current model is used\n"
                "If no Mass is specified, a dialog is invoked";
}

bool CCommandModelSetSubjectValue::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

// Used both when the command is edited and when it runs without a value, so a typed text meets the
// same check in both cases. The check holds a pointer to this command, so the prompt must not
// outlive it.
kw::pipeline::ValuePrompt CCommandModelSetSubjectValue::Prompt() const {
  // A typed text the parameter's rule refuses is said in the prompt, which stays open.
  return {kind_.prompt, {}, false, [this](const std::string& text) {
            // The typed text is put into a copy of the command and judged there, so a refused or
            // abandoned entry leaves this command's own parameter alone.
            const std::optional<kw::pipeline::DialogNumberRefusal> refusal = kw::pipeline::RefusedNumbersOfEdit(
                *this, [&](CCommandBase& copy) { copy.SetValue(kind_.parameter, text); });
            // An empty string means that the text is accepted; any other is the message to show.
            return refusal ? refusal->message : std::string();
          }};
}

bool CCommandModelSetSubjectValue::EditParameters() {
  const kw::pipeline::ValuePromptAnswer answer = kw::pipeline::PipelineInteraction().PromptValue(Prompt());
  // Cancelling returns before SetValue, so both the parameter and the script text stay as they
  // were.
  if (!answer.ok) return false;
  SetValue(kind_.parameter, answer.text);
  // Follows SetValue so that the script text is built from the new value.
  RefreshScriptText();
  return true;
}

bool CCommandModelSetSubjectValue::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string value = GetValue("LINK_MODEL_NAME");
  IWorkspaceLinkModel* model = nullptr;
  if (value.empty()) {
    // Tells the user that no model was named before the active or only one is tried.
    log.AddMessage(25075);
    model = ActiveOrSingleModel();
    if (model == nullptr) {
      log.AddMessage(25076);
      return false;
    }
  } else {
    // A name that matches no model fails here and does not fall back to the active model, which
    // could put the value on the wrong subject.
    model = NamedModel(value);
    if (model == nullptr) {
      log.AddMessageArg(25056, value);
      return false;
    }
  }
  log.AddMessageArg(24010, model->GetName());
  std::string text = GetValue(kind_.parameter);
  if (text.empty()) {
    // The answer is kept in the local text only and not stored in the parameter, so the statement
    // stays empty and asks again at its next run.
    const kw::pipeline::ValuePromptAnswer answer = kw::pipeline::PipelineInteraction().PromptValue(Prompt());
    if (answer.ok) {
      text = answer.text;
    } else {
      log.AddString(kind_.warning, LOG_INFORMATION);
      log.AddString(std::string("\tError! No ") + (kind_.mass ? "weight" : "height") +
                        " was entered; the model is unchanged.",
                    LOG_ERROR);
      // A cancelled prompt is logged as an error, yet the command returns true; false is kept for
      // a model that cannot be found.
      return true;
    }
  }
  // Null for a model that is not hybrid. Such a model can still be given a height or weight, but
  // an expression is then evaluated without a metric list.
  LinkModel_Hybrid* hybrid = AsHybrid(model);
  // The value read by the parameter's rule, over the model's metrics (a typed answer as well); it is
  // kept in single precision.
  const kw::pipeline::NumberRule rule = kw::pipeline::RealNumber().Above(0).EvaluatedByCommand();
  // From here on refused carries the outcome: empty means good so far, any other text is the
  // reason for the log. Once it is set, both branches below are skipped and control goes straight
  // to the refusal.
  std::string refused = kw::pipeline::RefusedNumberText(rule, text, "");
  float number = 0.0f;
  if (const std::optional<double> plain = kw::pipeline::PlainNumberOf(text); refused.empty() && plain) {
    // A plain number ("+70") is the number; the rule's range was held to it above.
    refused = kw::pipeline::RefusedNumberValue(rule, *plain);
    // The reason is worded to follow the quoted value in the log line, like "which gives no
    // number" in the expression branch.
    if (!refused.empty()) refused = "which " + refused;
    number = static_cast<float>(*plain);
    if (refused.empty()) log.AddMessageFloat(kind_.expressionMessage, number);
  } else if (refused.empty()) {
    bool flag = true;
    // Reached for a text that is not a plain number, such as a formula over the model's metrics.
    // The model's name is passed along with the list.
    const CValueData result = EvaluateExpressionFromNames(hybrid != nullptr ? &hybrid->modelMetrics : nullptr, text, "",
                                                          model->GetName(), &flag);
    // The missing-value marker is tested first, so that an expression without a result is reported
    // as such and not judged against the range.
    refused = result.First() == kMissingValue ? "which gives no number" : kw::pipeline::RefusedNumberResult(rule, result);
    if (refused.empty()) {
      number = static_cast<float>(result.First());
      log.AddMessageFloat(kind_.expressionMessage, number);
    }
  }
  // Every refusal, whether of the text, the plain number or the expression's result, arrives here
  // before either setter is called.
  if (!refused.empty()) {
    log.AddString(kind_.warning, LOG_INFORMATION);
    log.AddString(kw::pipeline::NumberRefusalLine(kind_.parameter, text, refused,
                                                  "the model " + model->GetName() + " is unchanged"),
                  LOG_ERROR);
    return true;
  }
  if (kind_.mass) {
    model->SetSubjectMass(number);
  } else {
    model->SetSubjectHeight(number);
  }
  return true;
}

// ===================== Get_Vicon_Model_Metric =====================

CCommandModelGetViconMetrics::CCommandModelGetViconMetrics() {
  SetNames({"Get_Vicon_Model_Metric"});
  Description = "Get model metric values from a Vicon .mp file.\nIf no LINK_MODEL is specified, the current model is used.";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME", "MODEL_NAME"}, "", PARAM_TEXT,
                      true);
  AddParameter("MP_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("METRIC_NAME", PARAM_TEXT, "", false);
  AddParameter("METRIC_VALUE", PARAM_TEXT, "", true);
}

bool CCommandModelGetViconMetrics::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandModelGetViconMetrics::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  LinkModel_Hybrid* model = CalibrationFileModel(GetValue("LINK_MODEL_NAME"));
  if (model == nullptr) {
    log.AddMessage(25003);
    return false;
  }
  std::vector<std::string> paths;
  const std::string pattern = GetValue("MP_FILE_NAME");
  // An empty pattern is not searched at all; it leaves paths empty and so gets the "is empty"
  // wording below.
  if (!pattern.empty()) kw::pipeline::ListMatchingFiles(pattern, paths);
  if (paths.empty()) {
    log.AddString("\tError! Could not fine the MP file", LOG_ERROR);
    log.AddString("\tError! MP_FILE_NAME " + (pattern.empty() ? std::string("is empty") : pattern + " names no file") +
                      "; the model " + model->GetName() + " is unchanged.",
                  LOG_ERROR);
    return false;
  }
  // The matches come in name order, so the file used does not depend on the folder's order.
  if (paths.size() > 1)
    log.AddString("\tWarning! MP_FILE_NAME matches " + std::to_string(paths.size()) + " files; " + paths.front() +
                      " is used.",
                  LOG_WARNING);
  // The words users know come first; the line after says which file and why.
  const std::string& path = paths.front();
  std::vector<kw::core::MpParameter> parameters;
  std::vector<std::string> notes;
  // The reader answers with the reason for a failure, or an empty string when the file was read;
  // parameters and notes are used only after that.
  if (const std::string why = kw::core::ReadViconMpFile(path, parameters, notes); !why.empty()) {
    log.AddString("\tError! MP file is not a valid Vicon .mp file", LOG_ERROR);
    log.AddString("\tError! MP file " + path + " was not read: it " + why + "; the model " + model->GetName() +
                      " is unchanged.",
                  LOG_ERROR);
    return false;
  }
  // First of two passes over the parameters. This one only checks, so a bad entry at the end of
  // the file cannot leave the model with half of the metrics.
  for (const kw::core::MpParameter& parameter : parameters) {
    // The prefix is added before the legacy names are converted, so the conversion sees the full
    // metric name: a parameter "LegLength" is looked up as "V_LegLength". The second pass must
    // build the name in the same way, or it would store a name that was not checked.
    std::string metric = "V_" + parameter.name;
    ConvertLegacyParameterNames(metric);
    if (!IsStorableName(metric) || !IsStorableName(parameter.value)) {
      log.AddString("\tError! MP file parameter " + metric + " holds a character that model files cannot hold.",
                    LOG_ERROR);
      log.AddString("\tError! MP file " + path + " was not read; the model " + model->GetName() + " is unchanged.",
                    LOG_ERROR);
      return false;
    }
    // The value takes the rule of every metric's value (Set_Model_Metric's).
    if (const std::string refused = kw::models::MetricValueRefusal(*model, metric, parameter.value); !refused.empty()) {
      log.AddString("\tError! MP file " + path + ": the parameter " + parameter.name + " holds \"" + parameter.value +
                        "\", " + refused + "; the model " + model->GetName() + " is unchanged.",
                    LOG_ERROR);
      return false;
    }
  }
  // Notes about the file are logged only once all its parameters have passed, so a refused file
  // shows just its refusal.
  for (const std::string& note : notes)
    log.AddString("\tWarning! MP file " + path + ": " + note + ".", LOG_WARNING);
  log.AddMessageArg(24010, model->GetName());
  for (const kw::core::MpParameter& parameter : parameters) {
    std::string metric = "V_" + parameter.name;
    ConvertLegacyParameterNames(metric);
    std::string text = parameter.value;
    ConvertSegmentParameterNames(text);
    // Must be asked before SetItemText stores the metric; afterwards it would be found every time
    // and reported as modified.
    const bool modified = model->modelMetrics.FindItem(metric) >= 0;
    log.AddMessageArgs(26050, metric, modified ? text + "\tMetric Modified" : text);
    model->modelMetrics.SetItemText("", model->GetName(), metric, text);
  }
  return true;
}

// ===================== Set_Segment_Properties =====================

namespace {

// The numbers a segment's properties are given as: its inertial values and its graphics placement.
std::vector<SegmentNumberParameter> SegmentPropertyNumbers() {
  // This one list drives the parameter rules in the constructor and both checks in Execute, so a
  // number added here must also be declared as a parameter there.
  std::vector<SegmentNumberParameter> numbers = {
      {"MASS", "mass", true, true},
      {"CG_FROM_PROX_AXIAL", "centre of mass distance", true, false},
      {"CG_FROM_PROX_ML", "centre of mass distance", true, false},
      {"CG_FROM_PROX_AP", "centre of mass distance", true, false},
      {"INERTIA_XX", "moment of inertia", true, false},
      {"INERTIA_YY", "moment of inertia", true, false},
      {"INERTIA_ZZ", "moment of inertia", true, false}};
  numbers.insert(numbers.end(), std::begin(kSegmentGraphicsNumbers), std::end(kSegmentGraphicsNumbers));
  return numbers;
}

}  // namespace

CCommandSetSegmentProperties::CCommandSetSegmentProperties() {
  SetNames({"Set_Segment_Properties"});
  Description = "Set Segment Properties";
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, false);
  AddAliasedParameter({"SEGMENT_NAME", "SEGMENT"}, "", PARAM_TEXT, false);
  AddParameter("KINEMATIC_ONLY", PARAM_SWITCH, "", true);
  AddParameter("MASS", PARAM_TEXT, "", true);
  AddAliasedParameter({"CG_FROM_PROX_AXIAL", "CG_FROM_PROX"}, "", PARAM_TEXT, true);
  for (const char* name : {"CG_FROM_PROX_ML", "CG_FROM_PROX_AP", "INERTIA_XX", "INERTIA_YY", "INERTIA_ZZ",
                           "AP_DIRECTION", "AXIAL_DIRECTION", "MODEL_FILE", "MATERIAL_FILE", "GRAPHICS_ROT_X",
                           "GRAPHICS_ROT_Y", "GRAPHICS_ROT_Z", "GRAPHICS_SCALE_X", "GRAPHICS_SCALE_Y",
                           "GRAPHICS_SCALE_Z", "GRAPHICS_TRANSLATE_X", "GRAPHICS_TRANSLATE_Y", "GRAPHICS_TRANSLATE_Z"})
    AddParameter(name, PARAM_TEXT, "", true);
  // Comes after the parameters have been added, since it attaches the number rules to them.
  DescribeSegmentNumbers(*this, SegmentPropertyNumbers());
}

bool CCommandSetSegmentProperties::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandSetSegmentProperties::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // The model's notices (a geometry file that does not load) become lines of the command's log.
  kw::models::NoticeLogScope notices(log);
  // Shared by two failures: no model was found, or the one found is not a hybrid model.
  static const char* const kNoModel = "\tError! - A model must be specified or active!";
  // A name that names no model leaves the choice to the active or only model.
  const std::string name = FirstModelName(GetValue("LINK_MODEL_NAME"));
  IWorkspaceLinkModel* found = name.empty() ? ActiveOrSingleModel() : WorkspaceModelNamed(name);
  if (found == nullptr) {
    // With no name given the line is only informational; a name that was written but matches
    // nothing is an error.
    log.AddString(kNoModel, name.empty() ? LOG_INFORMATION : LOG_ERROR);
    return false;
  }
  LinkModel_Hybrid* model = AsHybrid(found);
  if (model == nullptr) {
    log.AddString(kNoModel, LOG_ERROR);
    return false;
  }
  // The converted name, not the text as written, is used for every lookup and log line below.
  const std::string segmentName = SegmentKeyName(GetValue("SEGMENT_NAME"));
  CSegment_Base* segment = model->FindSegment(segmentName);
  if (segment == nullptr) {
    log.AddString("\tError! - The Specified Segment Does Not Exist", LOG_ERROR);
    return false;
  }
  // A number written without a value is none: the segment keeps its own only when the parameter is
  // left out.
  for (const SegmentNumberParameter& number : SegmentPropertyNumbers()) {
    // Tells "MASS=" from a statement without MASS. The code further down takes an empty value as
    // "not given", so without this test such a slip would be passed over silently.
    if (!kw::pipeline::WrittenEmpty(*this, number.parameter)) continue;
    log.AddString(kw::pipeline::NumberRefusalLine(number.parameter, "", "is empty",
                                                  "segment " + segmentName + " is unchanged"),
                  LOG_ERROR);
    return false;
  }
  // The last check before the model is touched: on a problem with a number the segment keeps all
  // its values.
  if (const std::string problem = SegmentNumbersProblem(*this, *model, segmentName, SegmentPropertyNumbers());
      !problem.empty()) {
    log.AddString("\tError! Set_Segment_Properties: " + problem + "; segment " + segmentName + " is unchanged.",
                  LOG_ERROR);
    return false;
  }
  log.AddMessageArg(24010, model->GetName());
  log.AddMessageArg(24043, segmentName);
  // Set once the flag or the geometry has been applied, so that a later refusal can tell the user
  // that part of the statement took effect.
  bool partial = false;
  // The parameter has no default, so leaving it out keeps the segment's present flag instead of
  // switching it off.
  if (!GetValue("KINEMATIC_ONLY").empty()) {
    const bool on = GetBoolValue("KINEMATIC_ONLY");
    segment->kinematicOnly = on ? 1 : 0;
    log.AddString(on ? "\t::Kinematic Only :\t True" : "\t::Kinematic Only :\t False", LOG_PLAIN);
    partial = true;
  }
  std::string modelFile = GetValue("MODEL_FILE");
  // MATERIAL_FILE and the nine placement numbers are read only in this branch, so they act only
  // together with MODEL_FILE.
  if (!modelFile.empty()) {
    std::string materialFile = GetValue("MATERIAL_FILE");
    // The word NO_FILE clears both names, which removes the material as well, even if
    // MATERIAL_FILE was given.
    if (SameText(modelFile, "NO_FILE")) modelFile = materialFile = "";
    // The scene is marked as not ready while the geometry is exchanged. There is no return before
    // the matching call below; one added in between would leave the scene switched off.
    SetSceneReady(false);
    const int index = model->FindSegmentIndex(segmentName);
    // The flags can be fewer than the segments, so the index is held to the vector's size as well.
    if (index >= 0 && static_cast<size_t>(index) < model->segmentFlags.size())
      model->segmentFlags[static_cast<size_t>(index)] = false;
    segment->graphicsFile = modelFile;
    segment->graphicsFileNamed = true;
    segment->materialFile = materialFile;
    // Set before the call below, so that the reload finds both the new file names and the request.
    segment->graphicsNeedsReload = true;
    segment->ReloadGraphicsModel();
    // Empty when there is no loaded geometry, and then there is no placement to change.
    if (segment->graphicsModel) {
      // Starting from the present placement lets each number that is left out keep its value.
      GeometryPlacement g = segment->graphicsModel->Placement();
      const char* names9[9] = {"GRAPHICS_ROT_X",   "GRAPHICS_ROT_Y",   "GRAPHICS_ROT_Z",
                               "GRAPHICS_SCALE_X", "GRAPHICS_SCALE_Y", "GRAPHICS_SCALE_Z",
                               "GRAPHICS_TRANSLATE_X", "GRAPHICS_TRANSLATE_Y", "GRAPHICS_TRANSLATE_Z"};
      // Runs parallel to names9: rotation, scale, offset, each in x, y, z order.
      // GRAPHICS_TRANSLATE_X at index 6 therefore lands in offset[0].
      float* fields[9] = {&g.rotation[0], &g.rotation[1], &g.rotation[2],    &g.scale[0],       &g.scale[1],
                          &g.scale[2],    &g.offset[0], &g.offset[1], &g.offset[2]};
      for (int i = 0; i < 9; ++i) {
        const std::string text = GetValue(names9[i]);
        double value = 0.0;
        // A parameter that was left out does not read as a number, so its field stays as it is.
        if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, value) == kw::core::NumberReading::kFits)
          *fields[i] = static_cast<float>(value);
      }
      // The loop changed only the local copy; this hands it back to the geometry.
      segment->graphicsModel->SetPlacement(g);
    }
    SetSceneReady(true);
    partial = true;
  }
  const char* const kInertial[7] = {"MASS", "CG_FROM_PROX_AXIAL", "CG_FROM_PROX_ML", "CG_FROM_PROX_AP",
                                    "INERTIA_XX", "INERTIA_YY", "INERTIA_ZZ"};
  bool inertial = false;
  for (const char* name : kInertial) inertial = inertial || !GetValue(name).empty();
  const std::string apText = GetValue("AP_DIRECTION"), axialText = GetValue("AXIAL_DIRECTION");
  // Logs the reason and returns false for the caller to pass on. When partial is set, a second
  // line says what was already applied, since nothing is rolled back.
  auto refuse = [&](const char* text) {
    log.AddString(text, LOG_INFORMATION);
    if (partial)
      log.AddString("\tError! The axes of segment " + segmentName +
                        " were not changed; the kinematic-only flag and the geometry given were applied.",
                    LOG_ERROR);
    return false;
  };
  if (apText.empty() != axialText.empty())
    return refuse("\tWarning! Processing Aborted. Either BOTH or NEITHER AP_DIRECTION and AXIAL_DIRECTION are required");
  if (!apText.empty()) {
    Vector ap{}, axial{};
    if (!SegmentAxis(apText, ap) || !SegmentAxis(axialText, axial))
      return refuse("\tWarning! Processing Aborted. Either the AP_DIRECTION or AXIAL_DIRECTION are invalid");
    const float dot = Dot(ap, axial);
    // Squaring covers both signs: +Y with -Y gives a dot product of -1, its square 1 exceeds the
    // limit, and the pair is refused. Perpendicular axes give 0.
    if (dot * dot > 1e-6f)
      return refuse("\tWarning! Processing Aborted. The AP_DIRECTION and AXIAL_DIRECTION are not perpendicular");
    segment->apDirection = ap;
    segment->axialDirection = axial;
    // Derived and not asked for, which keeps the three axes right-handed: AP_DIRECTION=+Y with
    // AXIAL_DIRECTION=+Z gives +X.
    segment->mlDirection = Cross(ap, axial);
    const std::array<float, 9> matrix = AxisMatrix(segment->mlDirection, ap, axial);
    // Despite its name this call is given the nine values of the axis matrix, not a file.
    segment->SetGraphicsFile(matrix.data());
  } else if (!inertial) {
    // Nothing given needs a rebuild: a statement with only the flag or the geometry ends here,
    // without BuildModel.
    return true;
  }
  // Reached when either the axes or an inertial value is given, so a change of axes alone also
  // turns the segment's shape to custom.
  segment->inertiaShape = kShapeCustom;
  auto line = [&](const char* label, const std::string& text) {
    log.AddEntry(FormatMessageText2(24032, label, text), LOG_INFORMATION);
  };
  // Null for a segment of another kind; the mass, centre of mass and inertia texts below are then
  // skipped, while the model is still rebuilt.
  auto* hybrid = dynamic_cast<CSegment_Hybrid_Base*>(segment);
  const std::string mass = GetValue("MASS");
  if (!mass.empty() && hybrid != nullptr) {
    // The text is kept as an expression, not as a number. It is set before AttachToModel, the same
    // order as for the virtual feet below.
    hybrid->massExpression = mass;
    hybrid->AttachToModel(model);
    line("Mass", mass);
  }
  const std::pair<const char*, const char*> cg[3] = {
      {"CG_FROM_PROX_AXIAL", "CG From Prox Axial"}, {"CG_FROM_PROX_ML", "CG From Prox ML"}, {"CG_FROM_PROX_AP", "CG From Prox AP"}};
  for (int k = 0; k < 3; ++k) {
    const std::string text = GetValue(cg[k].first);
    if (text.empty() || hybrid == nullptr) continue;
    if (k == 0) hybrid->SetCGAxialExpression(text);
    if (k == 1) hybrid->SetCGMLExpression(text);
    if (k == 2) hybrid->SetCGAPExpression(text);
    // Called after each stored expression, so the centre of mass is updated before the next one is
    // handled.
    hybrid->UpdateCGFromGeometry(&model->modelMetrics, model->GetName());
    line(cg[k].second, text);
  }
  const std::pair<const char*, const char*> inertia[3] = {{"INERTIA_XX", "IXX"}, {"INERTIA_YY", "IYY"},
                                                          {"INERTIA_ZZ", "IZZ"}};
  for (int k = 0; k < 3; ++k) {
    const std::string text = GetValue(inertia[k].first);
    if (text.empty() || hybrid == nullptr) continue;
    (k == 0 ? hybrid->ixxExpression : k == 1 ? hybrid->iyyExpression : hybrid->izzExpression) = text;
    // Runs once for each inertia given, after its expression has been stored.
    hybrid->ComputeInertiaFromGeometry(model);
    line(inertia[k].second, text);
  }
  // The model has to be rebuilt from the new expressions first; recomputing the files before that
  // would use the old segment.
  model->BuildModel(log);
  model->RecomputeAssignedFiles(log);
  return true;
}

// ===================== Create_Virtual_Foot_Segments =====================

CCommandModelVirtualFootSegment::CCommandModelVirtualFootSegment() {
  SetNames({"Create_Virtual_Foot_Segments"});
  Description = "Create or modify virtual foot segments for a hybrid model. Requires a foot segment to exist.";
  IsHidden = true;
  AddAliasedParameter({"LINK_MODEL_NAME", "CALIBRATION_FILE", "CALIBRATION_FILE_NAME", "FILE_NAME", "MODEL_NAME"}, "",
                      PARAM_TEXT, true);
}

bool CCommandModelVirtualFootSegment::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandModelVirtualFootSegment::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string value = GetValue("LINK_MODEL_NAME");
  LinkModel_Hybrid* model = value.empty() ? AsHybrid(ActiveOrSingleModel()) : CalibrationFileModel(value);
  if (model == nullptr) {
    log.AddString("Error! - A model must be specified or active to add/modify the virtual foot segment!",
                  LOG_INFORMATION);
    return false;
  }
  // Each row pairs a real foot with its virtual one, right side first; s and the arrays below use
  // the same order.
  const char* const kFeet[2][2] = {{"RFT", "RMF"}, {"LFT", "LMF"}};
  auto* rightFoot = dynamic_cast<CSegment_Hybrid_Base*>(model->FindBodySegment(kFeet[0][0]));
  auto* leftFoot = dynamic_cast<CSegment_Hybrid_Base*>(model->FindBodySegment(kFeet[1][0]));
  // Both real feet are needed before anything is made.
  if (rightFoot == nullptr || leftFoot == nullptr) {
    log.AddString("Warning! - could not any virtual foot segment!", LOG_INFORMATION);
    return false;
  }
  CSegment_Hybrid_Base* real[2] = {rightFoot, leftFoot};
  // A virtual foot from an earlier run is reused and rewritten, so running the command again does
  // not add a second one.
  CSegment_Hybrid_Base* existing[2] = {dynamic_cast<CSegment_Hybrid_Base*>(model->FindBodySegment(kFeet[0][1])),
                                       dynamic_cast<CSegment_Hybrid_Base*>(model->FindBodySegment(kFeet[1][1]))};
  // New segments are held here until the main loop hands them to the model; the entry of a side
  // that already has its virtual foot stays empty.
  std::unique_ptr<CSegment_KSX> created[2];
  for (int s = 0; s < 2; ++s) {
    if (existing[s] == nullptr)
      created[s] = std::make_unique<CSegment_KSX>(model, kFeet[s][1], static_cast<float>(model->GetSubjectMass()), nullptr);
  }
  // The lab's origin and one point 0.1 along each axis, with the coordinates kept as expression
  // texts.
  const struct {
    const char* name;
    const char* x;
    const char* y;
    const char* z;
  } kLabLandmarks[4] = {{"Lab Origin", "0.0", "0.0", "0.0"},
                        {"Lab X", "0.1", "0.0", "0.0"},
                        {"Lab Y", "0.0", "0.1", "0.0"},
                        {"Lab Z", "0.0", "0.0", "0.1"}};
  // Finds a landmark by name or adds an empty one. The model holds landmarks through unique_ptr,
  // so the returned reference stays valid when a later call makes the vector grow.
  auto findOrAppend = [model](const std::string& name) -> CLandmarkItem& {
    if (CLandmarkItem* landmark = model->FindLandmark(name)) return *landmark;
    model->landmarks.push_back(std::make_unique<CLandmarkItem>());
    model->landmarks.back()->name = name;
    return *model->landmarks.back();
  };
  // Every field listed is reset, since a landmark of the same name may already exist with other
  // settings.
  for (const auto& lab : kLabLandmarks) {
    CLandmarkItem& landmark = findOrAppend(lab.name);
    landmark.segmentName.clear();
    landmark.useTargets = false;
    landmark.targetNames.clear();
    landmark.targetTypes.clear();
    landmark.usePercentage = false;
    landmark.calibrationOnly = false;
    landmark.useReferenceLocation = false;
    landmark.offsetExpressions = {lab.x, lab.y, lab.z};
  }
  for (int s = 0; s < 2; ++s) {
    CSegment_Hybrid_Base& r = *real[s];
    // A plain pointer, because ownership may move to the model below; the segment itself does not
    // move, so v stays usable.
    CSegment_Hybrid_Base* v = existing[s] != nullptr ? existing[s] : created[s].get();
    v->kinematicOnly = 1;
    v->massExpression = "1.0";
    v->AttachToModel(model);
    v->inertiaShape = kShapeCone;
    // After this move created[s] is empty, so the rest of the loop must go through v.
    if (created[s]) model->segments.push_back(std::move(created[s]));
    // The virtual foot is given the same tracking targets as the real one.
    v->SetTrackingTargets(r.trackingTargetNames, r.trackingTargetKinds);
    // Rebuilt from the real foot on each run, so properties of an earlier run neither pile up nor
    // linger.
    v->properties.clear();
    for (const SegmentProperty& property : r.properties) {
      const bool endPoint = SameText(property.name, "Lateral Distal") || SameText(property.name, "Lateral Proximal") ||
                            SameText(property.name, "Medial Distal") || SameText(property.name, "Medial Proximal");
      // Properties other than the four end points, and end points without a name, are copied
      // unchanged, since there is nothing to make a floor landmark from.
      if (!endPoint || property.value.empty()) {
        v->properties.push_back(property);
        continue;
      }
      // An end point "Heel" gets the landmark "Heel Floor". If two end points share a value they
      // also share this landmark.
      const std::string floorName = property.value + " Floor";
      CLandmarkItem& floor = findOrAppend(floorName);
      floor.segmentName.clear();
      floor.useTargets = true;
      // The first three targets lie in the lab's z = 0 plane, at (0, 0, 0), (0.1, 0, 0) and (0,
      // 0.1, 0); the fourth is the real foot's end point. The types below run in the same order,
      // and the last takes the property's own kind because an end point need not be a landmark.
      floor.targetNames = {"Lab Origin", "Lab X", "Lab Y", property.value};
      floor.targetTypes = {"LANDMARK", "LANDMARK", "LANDMARK", property.kind};
      floor.usePercentage = false;
      floor.calibrationOnly = true;
      floor.useReferenceLocation = false;
      floor.offsetExpressions = {"", "", ""};
      // Keeps the property's name and internal flag but points it at the floor landmark instead of
      // the real end point.
      v->properties.push_back({property.name, "LANDMARK", floorName, property.internal});
    }
    // Fixed axes: anterior-posterior along +Z and axial along -Y, so the cross product gives
    // medio-lateral +X. The matrix rows are then (1, 0, 0), (0, 0, -1) and (0, 1, 0).
    v->apDirection = {0, 0, 1};
    v->axialDirection = {0, -1, 0};
    v->mlDirection = Cross(v->apDirection, v->axialDirection);
    v->axisMatrix = AxisMatrix(v->mlDirection, v->apDirection, v->axialDirection);
  }
  // The count is kept beside the vector and has to be brought up to date after segments were
  // added, before the model is built.
  model->numSegments = static_cast<uint32_t>(model->segments.size());
  model->BuildModel(log);
  model->RecomputeAssignedFiles(log);
  // Open model-builder dialogs are refreshed last, when the new segments and landmarks are in
  // place; in other modes nothing is shown.
  if (kw::workspace::Views().CurrentMode() == kModelBuilderMode) model->ShowHideModelBuilderDialogs(true);
  return true;
}

// A command class of this group becomes known to the pipeline through its line here, so a new one
// needs its own entry.
void AddSubjectCommandFactories() {
  AddModelCommandFactory<CCommandModelSetAnatomicalMeasurements>();
  AddModelCommandFactory<CCommandModelSetSubjectHeight>();
  AddModelCommandFactory<CCommandModelSetSubjectWeight>();
  AddModelCommandFactory<CCommandModelGetViconMetrics>();
  AddModelCommandFactory<CCommandSetSegmentProperties>();
  AddModelCommandFactory<CCommandModelVirtualFootSegment>();
}

}  // namespace kw::models
