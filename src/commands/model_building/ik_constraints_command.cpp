/*
 * Places one segment under a parent in a named inverse-kinematics link of a model and sets its
 * weight, filter frequency and six degrees of freedom. Execute settles the model, both segments
 * and the link name before it changes anything, so its error returns leave the model as it was.
 * The placement comes first among the changes, because the degrees of freedom take their numbers
 * from the link it yields.
 */
#include "commands/model_building/ik_constraints_command.h"

#include <cstdlib>

#include "core/strings.h"
#include "models/core/link_model_base.h"
#include "pipeline/parameter_numbers.h"

namespace kw::models {

namespace {

// The order is the index into the segment's ikDegreesOfFreedom, and the constructor's defaults
// depend on positions being the first three.
constexpr const char* kConstraintFlags[6] = {"POS_X", "POS_Y", "POS_Z", "ROT_X", "ROT_Y", "ROT_Z"};
constexpr const char* kNoSegment = "Error! - The Specified Segment Does Not Exist";

// True for a number above 0, "TRUE" or "YES".
bool ConstraintFlag(const std::string& value) {
  // Text that is no number counts as 0 in the first test and falls through to the words: "0.5" and
  // "yes" give true, "0", "-1" and an empty value give false.
  const std::string text = TrimmedBlanks(value);
  if (kw::pipeline::PlainNumberOf(text).value_or(0.0) > 0.0) return true;
  return SameText(text, "TRUE") || SameText(text, "YES");
}

// Empty: the default; otherwise the number the parameter's rule took, negative values 0.
float NonNegativeOr(const CCommandProperties& properties, const char* name, float empty) {
  // Emptiness has to be tested before the number is read, since empty and 0 differ: for WEIGHT an
  // empty value gives 1, while "0" and "-2" give 0.
  if (TrimmedBlanks(properties.GetValue(name)).empty()) return empty;
  const float number = properties.GetDoubleValue(name);
  return number > 0.0f ? number : 0.0f;
}

}  // namespace

CCommandSetModelGomConstraints::CCommandSetModelGomConstraints() {
  SetNames({"Set_Model_Global_Optimization_Constraints"});
  Description = "Select the segment joint constraints for the Global Optimization.";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
  AddParameter("SEGMENT", PARAM_TEXT, "", true);
  AddParameter("PARENT", PARAM_TEXT, "", true);
  AddParameter("LINK_NAME", PARAM_TEXT, "", true);
  AddParameter("WEIGHT", PARAM_TEXT, "1", true);
  AddParameter("CUTOFF_FREQUENCY", PARAM_TEXT, "6", true);
  // A statement that names no flags therefore locks the three positions and frees the three
  // rotations.
  for (size_t k = 0; k < 6; ++k) AddParameter(kConstraintFlags[k], PARAM_TEXT, k < 3 ? "FALSE" : "TRUE", true);
  // A flag is TRUE, YES or a number above 0 (read by ConstraintFlag).
  for (const char* flag : kConstraintFlags) DescribeNumber(flag, kw::pipeline::NoNumber());
  // A negative weight or frequency is taken as 0 and an empty one as the default (scripts rely on both).
  DescribeNumbers({"WEIGHT", "CUTOFF_FREQUENCY"}, kw::pipeline::RealNumber().EmptyAllowed());
}

bool CCommandSetModelGomConstraints::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandSetModelGomConstraints::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string name = FirstModelName(GetValue("LINK_MODEL_NAME"));
  IWorkspaceLinkModel* chosen = name.empty() ? ActiveOrSingleModel() : WorkspaceModelNamed(name);
  // The cast gives null both for no model and for one of another type, so a single test below
  // covers the two.
  auto* model = dynamic_cast<LinkModelBase*>(chosen);
  if (model == nullptr || !model->HasStaticBase()) {
    log.AddString("Error! - A model must be specified or active!", LOG_INFORMATION);
    return false;
  }
  const std::string segmentName = TrimmedBlanks(GetValue("SEGMENT"));
  const std::string parentName = TrimmedBlanks(GetValue("PARENT"));
  CSegment_Base* segment = model->FindSegment(segmentName);
  if (segment == nullptr || model->FindSegment(parentName) == nullptr) {
    log.AddString(kNoSegment, LOG_INFORMATION);
    return false;
  }
  // Compares the segments found and not the names typed, so two spellings that lead to the same
  // segment are caught as well.
  if (model->FindSegment(parentName) == segment) {
    log.AddString(FormatStdString("\tError! Segment %s cannot be its own inverse kinematics parent.", segmentName.c_str()),
                  LOG_ERROR);
    return false;
  }
  std::string linkName = TrimmedBlanks(GetValue("LINK_NAME"));
  // Statements without a link name share the link called DEFAULT.
  if (linkName.empty()) linkName = "DEFAULT";
  // A segment placed again replaces its earlier place and numbers.
  const int32_t linkIndex = model->ReplaceSegmentInIKLink(segmentName, parentName, linkName);
  // The index returned by the placement selects the link within the model's own list; the
  // reference is used below to draw numbers.
  CIKLink& link = *model->ikLinks[static_cast<size_t>(linkIndex)];
  segment->ikWeightFactor = NonNegativeOr(*this, "WEIGHT", 1.0f);
  segment->ikFilterFrequency = NonNegativeOr(*this, "CUTOFF_FREQUENCY", 6.0f);
  // A locked degree of freedom is stored as 0 and draws no number from the link. With the default
  // flags the first three elements are 0, and ROT_X, ROT_Y and ROT_Z draw one number each, in that
  // order.
  for (size_t k = 0; k < 6; ++k)
    segment->ikDegreesOfFreedom[k] = ConstraintFlag(GetValue(kConstraintFlags[k])) ? link.NextDegreeOfFreedom() : 0;
  return true;
}

void AddIKConstraintsCommandFactory() { AddModelCommandFactory<CCommandSetModelGomConstraints>(); }

}  // namespace kw::models
