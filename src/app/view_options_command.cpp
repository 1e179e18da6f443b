/*
 * Applies a script's display settings to the global 3D view options and to the registered 2D view.
 * The constructor declares the parameters from kViewOptionOrder, and Execute walks kCommandOptions
 * to map each one to an option. A new plain option needs an entry in both tables: the first makes
 * it a parameter, the second gives it an effect. An empty value means "leave as it is" throughout.
 */
#include "app/view_options_command.h"

#include "core/strings.h"

namespace {

// Links a parameter to the option it sets. With inverted, TRUE switches the option off, which lets
// VIEW_MUSCLES_AS_CYLINDERS and VIEW_MUSCLES_AS_LINES control one option from opposite sides.
struct CommandOption {
  const char* parameter;
  ViewOption option;
  bool inverted;
};

// Execution order; the frame line and the background are handled around it.
const CommandOption kCommandOptions[] = {
    {"VIEW_FORCE_PLATFORMS", VIEW_OPTION_FORCE_PLATFORMS, false},
    {"VIEW_GRF", VIEW_OPTION_GRF, false},
    {"VIEW_CUSTOM_FORCES", VIEW_OPTION_CUSTOM_FORCES, false},
    {"VIEW_GRF_BUTTERFLY", VIEW_OPTION_GRF_BUTTERFLY, false},
    {"VIEW_FORCE_STRUCTURE_VECTOR", VIEW_OPTION_FORCE_STRUCTURE_VECTOR, false},
    {"VIEW_GRF_COFP", VIEW_OPTION_GRF_COP, false},
    {"VIEW_JOINTS", VIEW_OPTION_JOINTS, false},
    {"VIEW_LAB", VIEW_OPTION_LAB, false},
    {"VIEW_LAB_AXES", VIEW_OPTION_LAB_AXES, false},
    {"VIEW_LANDMARKS", VIEW_OPTION_LANDMARKS, false},
    {"VIEW_MODEL_COM", VIEW_OPTION_MODEL_COM, false},
    {"VIEW_MUSCLES", VIEW_OPTION_MUSCLES, false},
    {"VIEW_MUSCLES_AS_LINES", VIEW_OPTION_MUSCLES_AS_LINES, false},
    {"VIEW_MUSCLES_AS_CYLINDERS", VIEW_OPTION_MUSCLES_AS_LINES, true},
    {"VIEW_SCS_AXES", VIEW_OPTION_SCS_AXES, false},
    {"VIEW_SCS_AXES_COM", VIEW_OPTION_SCS_AXES_AT_COM, false},
    {"VIEW_SEGMENTS", VIEW_OPTION_SEGMENTS, false},
    {"VIEW_KINEMATIC_ONLY_SEGMENTS", VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS, false},
    {"VIEW_SEGMENT_COLORIZATION", VIEW_OPTION_SEGMENT_COLORIZATION, false},
    {"VIEW_SEGMENT_GEOMETRY", VIEW_OPTION_SEGMENT_GEOMETRY, false},
    {"VIEW_SEGMENT_LINES", VIEW_OPTION_SEGMENT_LINES, false},
    {"VIEW_TARGETS", VIEW_OPTION_TARGETS, false},
    {"VIEW_TARGETS_WITH_RESIDUAL_COLORMAP", VIEW_OPTION_TARGET_RESIDUAL_COLORMAP, false},
    {"VIEW_COM_TRAIL", VIEW_OPTION_COM_TRAIL, false},
    {"VIEW_LANDMARK_TRAIL", VIEW_OPTION_LANDMARK_TRAIL, false},
    {"VIEW_SEGMENT_TRAIL", VIEW_OPTION_SEGMENT_TRAIL, false},
    {"VIEW_TARGET_TRAIL", VIEW_OPTION_TARGET_TRAIL, false},
};

// Script-text order.
const char* const kViewOptionOrder[] = {
    "VIEW_GRAPH_ANIMATION_FRAME_LINE", "VIEW_FORCE_PLATFORMS", "VIEW_GRF_BUTTERFLY", "VIEW_GRF", "VIEW_GRF_COFP",
    "VIEW_FORCE_STRUCTURE_VECTOR", "VIEW_CUSTOM_FORCES", "VIEW_JOINTS", "VIEW_LAB", "VIEW_LAB_AXES", "VIEW_LANDMARKS",
    "VIEW_MODEL_COM", "VIEW_MUSCLES", "VIEW_MUSCLES_AS_LINES", "VIEW_MUSCLES_AS_CYLINDERS", "VIEW_SCS_AXES",
    "VIEW_SCS_AXES_COM", "VIEW_SEGMENTS", "VIEW_KINEMATIC_ONLY_SEGMENTS", "VIEW_SEGMENT_COLORIZATION",
    "VIEW_SEGMENT_GEOMETRY", "VIEW_SEGMENT_LINES", "VIEW_TARGETS", "VIEW_TARGETS_WITH_RESIDUAL_COLORMAP",
    "VIEW_COM_TRAIL", "VIEW_LANDMARK_TRAIL", "VIEW_SEGMENT_TRAIL", "VIEW_TARGET_TRAIL", "VIEW_WHITE_BACKGROUND",
};

// Not owned here. While it is null the frame-line parameter has no effect.
IView2dFrameLine* g_pView2dFrameLine = nullptr;

// Only "TRUE" (any case) means on.
bool IsTrueOption(const std::string& value) { return CompareNoCase(value, "TRUE") == 0; }

}  // namespace

// Returns the view registered before, so that a caller can put it back; null detaches the current
// one.
IView2dFrameLine* SetView2dFrameLine(IView2dFrameLine* view) {
  IView2dFrameLine* previous = g_pView2dFrameLine;
  g_pView2dFrameLine = view;
  return previous;
}

CCommandSetViewOptions::CCommandSetViewOptions() {
  IsHidden = true;
  SetNames({"Set_View_Options"});
  Description = "Set the Options for the 3D Viewer.";
  // The empty default keeps a parameter that was not given apart from one set to FALSE.
  for (const char* name : kViewOptionOrder) AddParameter(name, PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandSetViewOptions::CreateInstance() const {
  return std::make_unique<CCommandSetViewOptions>();
}

bool CCommandSetViewOptions::Execute(CProcessingLog&, bool) {
  // Handled before the test for view options, so the graph's frame line can be set even when there
  // are no 3D options.
  const std::string frameLine = GetValue("VIEW_GRAPH_ANIMATION_FRAME_LINE");
  if (!frameLine.empty() && g_pView2dFrameLine)
    g_pView2dFrameLine->SetAnimationFrameLine(IsTrueOption(frameLine));
  CViewOptions* options = g_pViewOptions;
  // Nothing to set without view options; this is not treated as an error.
  if (options == nullptr) return true;
  for (const CommandOption& entry : kCommandOptions) {
    const std::string value = GetValue(entry.parameter);
    if (value.empty()) continue;
    // Any text other than TRUE counts as off, including "1" and "yes".
    const bool on = IsTrueOption(value);
    // Entries are applied in table order, so the later one wins where two share an option. With
    // both muscle parameters TRUE, the lines entry sets the option on and the cylinders entry then
    // sets it off.
    options->Set(entry.option, entry.inverted ? !on : on);
  }
  const std::string background = GetValue("VIEW_WHITE_BACKGROUND");
  if (!background.empty()) {
    // TRUE gives white (1, 1, 1) and any other text black (0, 0, 0). An empty value never gets
    // here, so a background colour chosen earlier is kept.
    const float level = IsTrueOption(background) ? 1.0f : 0.0f;
    options->SetBackgroundColor(level, level, level);
  }
  return true;
}
