/*
 * Turns the text of a command's model parameter into a model, and describes and checks the numbers
 * that landmark and segment commands take. Lookups are layered: the text is expanded to model
 * names, the first name is sought in the workspace list, and a cast narrows the result, so a model
 * of the wrong kind comes back as null just as a missing one does. The workspace globals are
 * tested before use, so the lookups also give null when no workspace list exists. The number
 * checks stop at the first text the model refuses and take the model as const.
 */
#include "commands/model_building/model_command_support.h"

#include <vector>

#include "core/ini_file.h"
#include "core/strings.h"

#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "models/hybrid/model_template.h"
#include "pipeline/number_rule.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace kw::models {

bool SameText(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }

IWorkspaceLinkModel* ActiveModelForCommand() {
  // The load target is tested before the workspace list, so template statements reach the model
  // being filled even when another model is active or there is no list at all.
  if (LinkModel_Hybrid* target = TemplateLoadTarget()) return target;
  return g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
}

IWorkspaceLinkModel* ActiveOrSingleModel() {
  if (IWorkspaceLinkModel* model = ActiveModelForCommand()) return model;
  return g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->GetSingleModel() : nullptr;
}

std::string FirstModelName(const std::string& value) {
  if (value.empty()) return {};
  std::vector<std::string> names;
  ExpandFileNamesModels(value, names);
  // A pattern that matches several models settles on the first, in the order the expansion gives
  // them, without telling the caller that there were more.
  return names.empty() ? std::string() : names.front();
}

IWorkspaceLinkModel* WorkspaceModelNamed(const std::string& name) {
  if (g_pWorkspaceModelList == nullptr || name.empty()) return nullptr;
  return g_pWorkspaceModelList->FindWorkspaceModel(name);
}

// An empty value passes through both calls and gives null. A caller that wants the active model
// for an empty value must test for that itself, as CalibrationFileLinkModel does.
IWorkspaceLinkModel* NamedModel(const std::string& value) { return WorkspaceModelNamed(FirstModelName(value)); }

LinkModel_Hybrid* AsHybrid(IWorkspaceLinkModel* model) { return dynamic_cast<LinkModel_Hybrid*>(model); }

LinkModel_Hybrid* CalibrationFileModel(const std::string& value) {
  return dynamic_cast<LinkModel_Hybrid*>(CalibrationFileLinkModel(value));
}

LinkModelBase* CalibrationFileLinkModel(const std::string& value) {
  // The cast of a null pointer is null, so the caller cannot tell "no such model" from "a model of
  // another kind".
  return dynamic_cast<LinkModelBase*>(value.empty() ? ActiveModelForCommand() : NamedModel(value));
}

bool StaticItemPosition(const LinkModel_Hybrid& model, const std::string& name, std::array<float, 3>& position) {
  std::string kind;
  // The second lookup runs only when the first fails, so a name known to both resolves to the
  // first.
  if (model.GetStaticItemLocation(name, kind, "TARGET", position)) return true;
  return model.GetStaticItemLocation(name, kind, "VIRTUAL TARGET", position);
}

ZIdCapDataFile* ActiveMotionFile() {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
}

std::string SegmentKeyName(const std::string& text) { return GetSegmentNamesKey("Segment Names", text, text); }

// Nine numbers in X, Y, Z triples and one overall scale. Both flags are false throughout, so
// DescribeSegmentNumbers adds neither expressions nor a lower bound of 0 to their rules. The size
// must agree with the extern declaration in the header.
const SegmentNumberParameter kSegmentGraphicsNumbers[10] = {
    {"GRAPHICS_ROT_X", "graphics rotation", false, false},       {"GRAPHICS_ROT_Y", "graphics rotation", false, false},
    {"GRAPHICS_ROT_Z", "graphics rotation", false, false},       {"GRAPHICS_SCALE_X", "graphics scale", false, false},
    {"GRAPHICS_SCALE_Y", "graphics scale", false, false},        {"GRAPHICS_SCALE_Z", "graphics scale", false, false},
    {"GRAPHICS_TRANSLATE_X", "graphics offset", false, false},   {"GRAPHICS_TRANSLATE_Y", "graphics offset", false, false},
    {"GRAPHICS_TRANSLATE_Z", "graphics offset", false, false},   {"GRAPHICS_UNIT_SCALE", "graphics unit scale", false, false}};

void DescribeSegmentNumbers(CCommandProperties& command, const std::vector<SegmentNumberParameter>& numbers) {
  for (const SegmentNumberParameter& number : numbers) {
    kw::pipeline::NumberRule rule = kw::pipeline::RealNumber().EmptyAllowed();
    if (number.expression) rule.EvaluatedByCommand();
    if (number.zeroOrMore) rule.AtLeast(0);
    command.DescribeNumber(number.parameter, rule);
  }
}

void DescribeLandmarkOffsets(CCommandProperties& command) {
  for (const char* offset : {"MCS_ML", "MCS_AP", "MCS_AXIAL"})
    command.DescribeNumber(offset, kw::pipeline::RealNumber().EvaluatedByCommand().EmptyAllowed());
  command.DescribeNumber("LANDMARK_LOCATION", kw::pipeline::RealNumber().List().EvaluatedByCommand());
}

bool LandmarkOffsetsTaken(const CCommandBase& command, const LinkModel_Hybrid& model, const std::string& landmark,
                          CProcessingLog& log) {
  // Both ways of giving the offsets are flattened into pairs, so that one loop checks them and
  // still knows which parameter to name in the error.
  std::vector<std::pair<std::string, std::string>> offsets;  // parameter, text
  std::vector<std::string> location;
  command.GetTrimmedListValue("LANDMARK_LOCATION", location);
  // LANDMARK_LOCATION wins: once it holds an item, the three MCS parameters are not looked at, so
  // a bad text in one of them causes no refusal here.
  if (!location.empty()) {
    for (const std::string& item : location) offsets.emplace_back("LANDMARK_LOCATION", item);
  } else {
    for (const char* parameter : {"MCS_ML", "MCS_AP", "MCS_AXIAL"})
      offsets.emplace_back(parameter, TrimmedBlanks(command.GetValue(parameter)));
  }
  for (const auto& [parameter, text] : offsets) {
    if (text.empty()) continue;
    double value = 0.0;
    bool deferred = false;
    // Only the refusal text matters here; value and deferred are filled for the call's sake and
    // dropped.
    const std::string refused = ModelNumberRefusal(model, kw::pipeline::RealNumber(), text, value, deferred);
    if (refused.empty()) continue;
    // For a list, the line shows the whole parameter value and the reason names the bad item.
    // substr(6) cuts the first six characters of the refusal so that the rest reads on after the
    // item. This ties the code to the wording of ModelNumberRefusal, and a refusal shorter than
    // six characters would make substr throw.
    const std::string shown = parameter == "LANDMARK_LOCATION" ? command.GetValue(parameter) : text;
    log.AddString(kw::pipeline::NumberRefusalLine(parameter, shown,
                                                  parameter == "LANDMARK_LOCATION"
                                                      ? "whose item \"" + text + "\" " + refused.substr(6)
                                                      : refused,
                                                  "the landmark " + landmark + " was not defined"),
                  LOG_ERROR);
    return false;
  }
  return true;
}

std::string SegmentNumbersProblem(const CCommandBase& command, const LinkModel_Hybrid& model, const std::string& segment,
                                  const std::vector<SegmentNumberParameter>& numbers) {
  for (const SegmentNumberParameter& number : numbers) {
    // A parameter the command does not have is skipped, so one list can serve commands that
    // declare only some of its numbers.
    if (command.Find(number.parameter) == nullptr) continue;
    std::string problem = SegmentNumberProblem(model, segment, number.what, number.parameter,
                                               command.GetValue(number.parameter), number.expression, number.zeroOrMore);
    if (!problem.empty()) return problem;
  }
  return {};
}

std::array<float, 3> InSegmentFrame(const CSegment_Base& segment, const std::array<float, 3>& point) {
  std::array<float, 3> local{};
  for (size_t r = 0; r < 3; ++r) {
    // The rotation is stored row by row, and local must start at zero because the products are
    // summed into it. With rows (0,1,0), (-1,0,0), (0,0,1), origin (1,0,0) and point (1,2,0), the
    // difference is (0,2,0) and the result is (2,0,0).
    for (size_t c = 0; c < 3; ++c) local[r] += segment.currentRotation[3 * r + c] * (point[c] - segment.currentOrigin[c]);
  }
  return local;
}

}  // namespace kw::models
