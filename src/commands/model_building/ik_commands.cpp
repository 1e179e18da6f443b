/*
 * Translates IK_DEGREES_OF_FREEDOM parameters into an IKSegmentDefinition and back, and applies
 * the definition to a hybrid model. Execute looks up the model, builds the definition from the
 * text, tests its rotation axes and then hands it to DefineIKDegreesOfFreedom, so a refusal at
 * either earlier step leaves the segment as it was. Reading and writing index the same two name
 * tables, which keeps a parameter tied to the same array element in both directions.
 */
#include "commands/model_building/ik_commands.h"

#include <vector>

#include "commands/model_building/model_command_support.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "models/hybrid/hybrid_model.h"
#include "pipeline/parameter_numbers.h"

namespace kw::models {

namespace {

// The order is the index into IKSegmentDefinition::free: translations at 0 to 2, rotations at 3 to
// 5. Execute relies on this when it pairs free[3 + r] with direction r, so reordering the names
// changes which axis is tested.
constexpr const char* kIKFlagNames[6] = {"TRANSLATION_X", "TRANSLATION_Y", "TRANSLATION_Z",
                                         "ROTATION_1",    "ROTATION_2",    "ROTATION_3"};
constexpr const char* kIKDirectionNames[3] = {"ROTATION_1_DIRECTION", "ROTATION_2_DIRECTION", "ROTATION_3_DIRECTION"};

// Writes row r of the nine axis values, stored row after row: r = 1 reads elements 3 to 5, and 0,
// 1, 0 becomes "0+1+0". The plus sign is a separator, so a negative component follows it with its
// own sign, as in "1+-0.5+0".
std::string DirectionText(const std::array<float, 9>& axes, size_t r) {
  std::string text;
  for (size_t c = 0; c < 3; ++c) text += (c > 0 ? "+" : "") + FormatStdString("%.6g", static_cast<double>(axes[3 * r + c]));
  return text;
}

}  // namespace

CCommandModelHybridGOM::CCommandModelHybridGOM() {
  SetNames({"IK_DEGREES_OF_FREEDOM"});
  Description = "Create or Inverse Kinematics constraints";
  IsHidden = true;
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter("SEGMENT_NAME", PARAM_TEXT, "", false);
  AddParameter("PARENT_NAME", PARAM_TEXT, "", true);
  AddParameter("LINK_NAME", PARAM_TEXT, "", true);
  AddParameter("TRANSLATION_X", PARAM_TEXT, "TRUE", true);
  AddParameter("TRANSLATION_Y", PARAM_TEXT, "TRUE", true);
  AddParameter("TRANSLATION_Z", PARAM_TEXT, "TRUE", true);
  AddParameter("ROTATION_1", PARAM_TEXT, "TRUE", true);
  AddParameter("ROTATION_1_DIRECTION", PARAM_TEXT, "1+0+0", true);
  AddParameter("ROTATION_2", PARAM_TEXT, "TRUE", true);
  AddParameter("ROTATION_2_DIRECTION", PARAM_TEXT, "0+1+0", true);
  AddParameter("ROTATION_3", PARAM_TEXT, "TRUE", true);
  AddParameter("ROTATION_3_DIRECTION", PARAM_TEXT, "0+0+1", true);
  AddParameter("WEIGHT_FACTOR", PARAM_TEXT, "1.0", true);
  AddParameter("FILTER_FREQUENCY", PARAM_TEXT, "6.0", true);
  // The parameters are declared as text, so the numeric rules are attached separately here;
  // Definition depends on them when it reads the directions as lists.
  for (const char* direction : kIKDirectionNames) DescribeNumber(direction, kw::pipeline::RealNumber().List(3));
  DescribeNumbers({"WEIGHT_FACTOR", "FILTER_FREQUENCY"}, kw::pipeline::RealNumber().AtLeast(0));
}

std::unique_ptr<CCommandBase> CCommandModelHybridGOM::CreateInstance() const {
  return std::make_unique<CCommandModelHybridGOM>();
}

// Accepts every statement; the model and the axis directions are tested in Execute.
bool CCommandModelHybridGOM::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) { return true; }

IKSegmentDefinition CCommandModelHybridGOM::Definition() const {
  IKSegmentDefinition definition;
  definition.segmentName = GetValue("SEGMENT_NAME");
  definition.parentName = GetValue("PARENT_NAME");
  definition.linkName = GetValue("LINK_NAME");
  // Just the word TRUE, in either case and with blanks around it, frees a degree of freedom. Other
  // text, including an empty value, "1" or "YES", locks it.
  for (size_t k = 0; k < 6; ++k) definition.free[k] = CompareNoCase(TrimmedBlanks(GetValue(kIKFlagNames[k])), "TRUE") == 0;
  for (size_t r = 0; r < 3; ++r) {
    // Three numbers, as the parameter's rule took them.
    const std::vector<double> items = kw::pipeline::NumberListOf(*this, kIKDirectionNames[r]);
    // A component missing from the list becomes 0, so all nine elements are set whatever the
    // list's length.
    for (size_t c = 0; c < 3; ++c)
      definition.rotationAxes[3 * r + c] = c < items.size() ? static_cast<float>(items[c]) : 0.0f;
  }
  definition.weightFactor = static_cast<float>(GetRealValue("WEIGHT_FACTOR"));
  definition.filterFrequency = static_cast<float>(GetRealValue("FILTER_FREQUENCY"));
  return definition;
}

void CCommandModelHybridGOM::SetParametersFromDefinition(const IKSegmentDefinition& definition) {
  SetValue("SEGMENT_NAME", definition.segmentName);
  SetValue("PARENT_NAME", definition.parentName);
  SetValue("LINK_NAME", definition.linkName);
  // Writes the two words that Definition reads back to the same flags. The model parameter is not
  // touched here and keeps its value.
  for (size_t k = 0; k < 6; ++k) SetValue(kIKFlagNames[k], definition.free[k] ? "TRUE" : "FALSE");
  // Six significant digits survive: 0.70710678 is written as 0.707107, so an axis read back can
  // differ slightly from the one in the model.
  for (size_t r = 0; r < 3; ++r) SetValue(kIKDirectionNames[r], DirectionText(definition.rotationAxes, r));
  SetValue("WEIGHT_FACTOR", kw::core::FormatFixed(definition.weightFactor));
  SetValue("FILTER_FREQUENCY", kw::core::FormatFixed(definition.filterFrequency));
}

bool CCommandModelHybridGOM::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string value = GetValue("LINK_MODEL_NAME");
  LinkModel_Hybrid* model = CalibrationFileModel(value);
  if (model == nullptr) {
    // Taken before the message below, so that EnsureErrorLogged is given the point where this
    // failure's entries begin.
    const size_t mark = log.entries.size();
    log.AddString("Error! - A model must be specified or active to add/modify a segment!", LOG_INFORMATION);
    EnsureErrorLogged(log, mark, "IK_DEGREES_OF_FREEDOM found no hybrid model.");
    return false;
  }
  const IKSegmentDefinition definition = Definition();
  // A free rotation turns about its direction: a direction of length 0 is none.
  for (size_t r = 0; r < 3; ++r) {
    const float* axis = &definition.rotationAxes[3 * r];
    // Passes a locked rotation whatever its direction, and a free one as soon as one component is
    // not exactly 0. With "0+0+0" for ROTATION_2_DIRECTION, elements 3 to 5 are 0: the statement
    // is refused if ROTATION_2 is TRUE and goes on if it is FALSE.
    if (!definition.free[3 + r] || axis[0] != 0.0f || axis[1] != 0.0f || axis[2] != 0.0f) continue;
    log.AddString(kw::pipeline::NumberRefusalLine(kIKDirectionNames[r], GetValue(kIKDirectionNames[r]),
                                                  "which is no direction (its length is 0)",
                                                  "the degrees of freedom of " + definition.segmentName +
                                                      " are unchanged"),
                  LOG_ERROR);
    return false;
  }
  const size_t mark = log.entries.size();
  // Reached after every axis has passed, which is what makes the "are unchanged" wording of the
  // refusal above true.
  if (!DefineIKDegreesOfFreedom(*model, definition, log)) {
    EnsureErrorLogged(log, mark, "IK_DEGREES_OF_FREEDOM: the model has no segment " + definition.segmentName + ".");
    return false;
  }
  return true;
}

void AddIKCommandFactories() { AddModelCommandFactory<CCommandModelHybridGOM>(); }

}  // namespace kw::models
