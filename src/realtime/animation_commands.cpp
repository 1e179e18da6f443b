/*
 * Provides the real-time commands that draw signals in the animation view and the one that changes
 * the graph settings. An animation item turns its signal lists into current positions taken from
 * the engine, and the line command joins these into segments and hands the engine an overlay to
 * draw. The settings command writes to two sets in the engine, the one in effect and the one shown
 * by the controls, and then has the graphs reloaded. Its values are edited through an installable
 * form editor, or as text when none is installed. The factories at the end tie script names to
 * these classes.
 */
#include "realtime/animation_commands.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/draw_sink.h"
#include "data/motionfile/frame_records.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "geometry/draw_primitives.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_signals.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_engine.h"

namespace kw::realtime {

namespace {

// Marks a coordinate with no known value. It is copied and never computed with, so the exact
// comparison in PrepareRealTime is reliable.
constexpr float kNoPoint = -999999.0f;

// Returned by reference so that SetGraphSettingsEditor can replace it. As a function-local static
// it is built on first use, whatever the order in which other static objects are built.
GraphSettingsEditor& InstalledSettingsEditor() {
  static GraphSettingsEditor editor;
  return editor;
}

// Shared by all animation items, so that they accept the same spellings of the signal parameters
// and the same defaults.
void AddSignalListParameters(CCommandBase& command) {
  command.AddAliasedParameter({"SIGNAL_NAMES", "SIGNAL_NAME", "SIGNALNAMES", "SIGNALNAME"}, "", PARAM_TEXT, false);
  command.AddAliasedParameter({"SIGNAL_TYPES", "SIGNAL_TYPE", "SIGNALTYPES", "SIGNALTYPE"}, "TARGET", PARAM_TEXT, true);
  command.AddAliasedParameter({"SIGNAL_FOLDER", "SIGNAL_PROCESSED", "SIGNALPROCESSED", "PROCESSED"}, "ORIGINAL",
                              PARAM_TEXT, true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Animation items

CCommandAnimationItem::CCommandAnimationItem(const char* name, const char* label) : label_(label) {
  SetNames({name});
  IsRealTimeCapable = true;
  IsRealTimeDisplay = true;
  AddSignalListParameters(*this);
}

// Draws nothing itself and returns true whatever the check finds; the line command does its
// drawing in PrepareRealTime.
bool CCommandAnimationItem::Execute(CProcessingLog& log, bool) {
  CheckParameters(*this, log);
  return true;
}

std::string CCommandAnimationItem::GetListLabel() const {
  std::vector<std::string> names, types, folders;
  GetSignalSelectionLists(*this, GetScriptText(), names, types, folders);
  std::string label = label_;
  // Names at most two signals to keep the label short, and stops at the shortest list. Two targets
  // A and B give "Animated Line - TARGET::ORIGINAL::A - TARGET::ORIGINAL::B"; a third would not
  // appear.
  for (size_t i = 0; i < names.size() && i < 2 && i < types.size() && i < folders.size(); ++i)
    label += " - " + types[i] + "::" + folders[i] + "::" + names[i];
  return label;
}

// Gives one point per signal, in the order of the lists. A signal that is not found keeps its
// place as an unknown point, so callers can see the gap. Without an engine or a signal name the
// result is empty.
std::vector<std::array<float, 3>> CCommandAnimationItem::LivePoints() {
  std::vector<std::array<float, 3>> points;
  CRealTimeEngine* engine = RealTimeEngine();
  if (engine == nullptr || ListValue("SIGNAL_NAME").empty()) return points;
  std::vector<std::string> names, types, folders;
  GetSignalSelectionLists(*this, GetScriptText(), names, types, folders);
  for (size_t i = 0; i < names.size() && i < types.size() && i < folders.size(); ++i) {
    std::array<float, 3> p{kNoPoint, kNoPoint, kNoPoint};
    const SignalType type = SignalTypeFromName(types[i]);
    const bool processed = IsProcessedFolderName(folders[i]);
    const std::string folder = NormalizeFolderName(folders[i]);
    // Original signals of these two types are looked up among the engine's current targets. If the
    // name is not there the point stays unknown; the table is not tried, because the row lookup is
    // in the else branch.
    if ((type == 1 || type == 23) && CompareNoCase(FolderNameFromFlag(processed, folder), "ORIGINAL") == 0) {
      float x, y, z;
      if (::FindTargetPosition(names[i], engine->currentTargets, x, y, z)) p = {x, y, z};
    } else if (const CRow* row = engine->Table().FindSignal(kRealTimeFileName, names[i], type, processed, folder);
               row != nullptr && row->componentsUsed == 3) {
      // At least 1, as the next line divides by it.
      const size_t stored = static_cast<size_t>(std::max(row->componentsStored, 1));
      // Samples are stored frame after frame. With 12 samples and 4 stored per frame there are 3
      // frames, the last starts at (3 - 1) * 4 = 8, and the point is read from samples 8, 9 and
      // 10.
      const size_t frames = row->samples.size() / stored;
      if (frames > 0)
        for (size_t k = 0; k < 3; ++k) {
          const size_t index = (frames - 1) * stored + k;
          // The bound matters when a row stores fewer than three values per frame: the index could
          // otherwise run past the samples.
          p[k] = index < row->samples.size() ? row->samples[index] : kNoPoint;
        }
    }
    points.push_back(p);
  }
  return points;
}

CCommandAnimationLine::CCommandAnimationLine()
    : CCommandAnimationItem("Animated_Line", "Animated Line") {
  Description = "Draw a line in the animation view.  Line colors range from 0.0 to 1.0.";
  AddParameter("LINE_WIDTH", PARAM_REAL, "2.0", true);
  AddParameter("LINE_COLOR_RED", PARAM_REAL, "1.0", true);
  AddParameter("LINE_COLOR_GREEN", PARAM_REAL, "1.0", true);
  AddParameter("LINE_COLOR_BLUE", PARAM_REAL, "1.0", true);
  AddParameter("DRAW_AS_CYLINDER", PARAM_SWITCH, "FALSE", true);
  // A width of 0 is refused, whereas the colours below accept both of their limits, 0 and 1.
  DescribeNumber("LINE_WIDTH", kw::pipeline::RealNumber().Above(0));
  DescribeNumbers({"LINE_COLOR_RED", "LINE_COLOR_GREEN", "LINE_COLOR_BLUE"}, kw::pipeline::RealNumber().AtLeast(0).AtMost(1));
}

// Makes a new command with default parameters; the values of this one are not copied.
std::unique_ptr<CCommandBase> CCommandAnimationLine::CreateInstance() const {
  return std::make_unique<CCommandAnimationLine>();
}

// Reads the parameters and the points now, and gives the engine a function that draws them.
// Nothing is added when there is no segment or no engine.
void CCommandAnimationLine::PrepareRealTime() {
  const float red = GetDoubleValue("LINE_COLOR_RED");
  const float green = GetDoubleValue("LINE_COLOR_GREEN");
  const float blue = GetDoubleValue("LINE_COLOR_BLUE");
  const float width = GetDoubleValue("LINE_WIDTH");
  const bool cylinder = GetBoolValue("DRAW_AS_CYLINDER");
  const std::vector<std::array<float, 3>> points = LivePoints();
  // The segments between consecutive known points; an unknown point breaks the line.
  std::vector<std::array<std::array<float, 3>, 2>> segments;
  // Starting at 1 makes none or one point give no segment. With four points of which the second is
  // unknown, only the segment from the third to the fourth is left. Testing the first coordinate
  // is enough for a point that was never filled in, as all three then hold the marker.
  for (size_t i = 1; i < points.size(); ++i)
    if (points[i - 1][0] != kNoPoint && points[i][0] != kNoPoint) segments.push_back({points[i - 1], points[i]});
  CRealTimeEngine* engine = RealTimeEngine();
  if (segments.empty() || engine == nullptr) return;
  // Everything is captured by value, because the function may run after this method has returned
  // and its locals are gone.
  engine->AddOverlay([segments, red, green, blue, width, cylinder](IDrawSink& sink) {
    if (cylinder) {
      // The three colours derive from the chosen one: a red of 0.9 gives 0.45, 0.9 and 0.6.
      sink.SetMaterial(MaterialOf({0.5f * red, 0.5f * green, 0.5f * blue, 1}, {red, green, blue, 1},
                                  {red / 1.5f, green / 1.5f, blue / 1.5f, 1}, 50));
      // The width is scaled by a thousandth for cylinders, so the default 2.0 is passed as 0.002.
      // The plain line below uses it unscaled.
      for (const auto& s : segments) kw::geometry::DrawCylinderBetween(sink, s[0].data(), s[1].data(), width * 0.001f, 10);
      return;
    }
    // Lighting is off so that the line shows its plain colour, and it is turned on again after End
    // so that later drawing is not left unlit.
    sink.SetLighting(false);
    sink.SetLineWidth(width);
    sink.SetColor(red, green, blue);
    // Lines takes its vertices in pairs, so segments on either side of a gap are not joined. Each
    // segment must therefore give exactly two.
    sink.Begin(DrawPrimitive::Lines);
    for (const auto& s : segments) {
      sink.Vertex(s[0][0], s[0][1], s[0][2]);
      sink.Vertex(s[1][0], s[1][1], s[1][2]);
    }
    sink.End();
    sink.SetLighting(true);
  });
}

CCommandAnimationSurface::CCommandAnimationSurface()
    : CCommandAnimationItem("Animated_Surface", "Animated Surface") {
  Description =
      "Draws a surface comprised of polygonal faces in the animation view.  Vertex Face mapping is defined in a .ksf "
      "file, Colors are defined in a .col file";
  AddParameter("OBJ_FILENAME", PARAM_TEXT, "", true);
  AddParameter("COL_FILENAME", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandAnimationSurface::CreateInstance() const {
  return std::make_unique<CCommandAnimationSurface>();
}

// ---------------------------------------------------------------------------------------------
// Graph settings

std::string PaneWord(const std::string& text) {
  std::string word = TrimmedBlanks(text);
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word == "XY" || word == "XZ" ? word : "YZ";
}

// Returns the former editor, so a caller can put it back later. An empty editor makes
// EditParameters use the text form.
GraphSettingsEditor SetGraphSettingsEditor(GraphSettingsEditor editor) {
  GraphSettingsEditor previous = std::move(InstalledSettingsEditor());
  InstalledSettingsEditor() = std::move(editor);
  return previous;
}

CCommandModifyRTGraphSettings::CCommandModifyRTGraphSettings() {
  SetNames({"Modify_RTGraph_Settings"});
  Description = "Modify the RealTime Graph Settings.";
  AddParameter("FULL_SCREEN_DISPLAY", PARAM_TEXT, "FALSE", true);
  AddParameter("PLAY_SOUNDS", PARAM_TEXT, "FALSE", true);
  AddParameter("GRAPH_DISPLAY_PANE", PARAM_TEXT, "YZ", true);
  AddParameter("SWITCH_VERTICAL_AXIS", PARAM_TEXT, "FALSE", true);
  AddParameter("SWITCH_HORIZONTAL_AXIS", PARAM_TEXT, "FALSE", true);
  AddParameter("FRAMES_TO_GRAPH", PARAM_TEXT, "300", true);
  AddParameter("MAXIMUM_GAP", PARAM_TEXT, "30", true);
  // Each live row holds at most 100,000 frames.
  DescribeNumbers({"FRAMES_TO_GRAPH", "MAXIMUM_GAP"}, kw::pipeline::WholeNumber().AtLeast(1).AtMost(100000).EmptyAllowed());
}

std::unique_ptr<CCommandBase> CCommandModifyRTGraphSettings::CreateInstance() const {
  return std::make_unique<CCommandModifyRTGraphSettings>();
}

bool CCommandModifyRTGraphSettings::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  return ok;
}

namespace {
// The form's values into the command's parameters.
void WriteGraphSettingsForm(CCommandBase& command, const GraphSettingsForm& form) {
  const auto word = [](bool v) { return std::string(v ? "TRUE" : "FALSE"); };
  command.SetValue("FRAMES_TO_GRAPH", form.framesToGraph);
  command.SetValue("MAXIMUM_GAP", form.maximumGap);
  command.SetValue("GRAPH_DISPLAY_PANE", form.pane);
  command.SetValue("PLAY_SOUNDS", word(form.playSounds));
  command.SetValue("SWITCH_VERTICAL_AXIS", word(form.switchVertical));
  command.SetValue("SWITCH_HORIZONTAL_AXIS", word(form.switchHorizontal));
  command.SetValue("FULL_SCREEN_DISPLAY", word(form.fullScreen));
}
}  // namespace

bool CCommandModifyRTGraphSettings::EditParameters() {
  if (!InstalledSettingsEditor()) return EditParametersAsText();
  // The editor works on this copy. If it returns false, the command's parameters are as they were
  // before.
  GraphSettingsForm form;
  form.fullScreen = GetBoolValue("FULL_SCREEN_DISPLAY");
  form.playSounds = GetBoolValue("PLAY_SOUNDS");
  form.switchVertical = GetBoolValue("SWITCH_VERTICAL_AXIS");
  form.switchHorizontal = GetBoolValue("SWITCH_HORIZONTAL_AXIS");
  // The counts stay text in the form, so an entry that is not a number can reach the check as it
  // was typed.
  form.framesToGraph = GetValue("FRAMES_TO_GRAPH");
  form.maximumGap = GetValue("MAXIMUM_GAP");
  form.pane = GetValue("GRAPH_DISPLAY_PANE");
  {
    const kw::pipeline::ScopedDialogCheck<GraphSettingsForm> checked(
        kw::pipeline::NumbersCheckedBy<GraphSettingsForm>(static_cast<const CCommandBase&>(*this), &WriteGraphSettingsForm));
    // The inner block ends the dialog check before the accepted values are written to the command
    // itself.
    if (!InstalledSettingsEditor()(form)) return false;
  }
  WriteGraphSettingsForm(*this, form);
  RefreshScriptText();
  return true;
}

// Stores each value in both sets, then applies the full-screen override to the set in effect
// alone. Parameters that are not accepted leave the settings unchanged and still return true; a
// missing engine is logged and returns false.
bool CCommandModifyRTGraphSettings::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CRealTimeEngine* engine = RealTimeEngine();
  if (engine == nullptr) {
    log.AddString("\tError! Real-time mode is not available: the graph settings were not changed", LOG_ERROR);
    return false;
  }
  RealTimeGraphSettings& settings = engine->graphSettings;
  RealTimeGraphSettings& shown = engine->shownGraphSettings;
  const auto info = [&log](const std::string& line) { log.AddString(line, LOG_INFORMATION); };
  // Frame counts are kept within 1 to 100,000: each live row holds that many frames.
  const auto count = [&](const char* name, const char* label, int32_t& value, int32_t& shownValue) {
    const std::string text = GetValue(name);
    if (text.empty()) {
      log.AddString(FormatStdString("\tError! Processing aborted because %s is empty", name), LOG_ERROR);
      return false;
    }
    // Out-of-range numbers are brought to the nearest limit: 0 becomes 1 and 250000 becomes
    // 100000. The log line shows the number used, not the one given.
    const int32_t n = std::clamp(GetIntValue(name), 1, kGraphSizeLimit);
    info(FormatStdString("\t\t%s = %d", label, n));
    value = shownValue = n;
    return true;
  };
  if (!count("FRAMES_TO_GRAPH", "Frames_To_Graph", settings.framesToGraph, shown.framesToGraph)) return false;
  if (!count("MAXIMUM_GAP", "Maximum_Gap", settings.maximumGap, shown.maximumGap)) return false;
  // The log line reads the value through the reference, so it must follow the assignment.
  const auto flag = [&](const char* name, const char* label, bool& value, bool& shownValue) {
    value = shownValue = GetBoolValue(name);
    info(FormatStdString("\t\t%s = %s", label, value ? "TRUE" : "FALSE"));
  };
  flag("PLAY_SOUNDS", "Play_Sounds", settings.playSounds, shown.playSounds);
  flag("SWITCH_VERTICAL_AXIS", "Switch_Vertical_Axis", settings.switchVerticalAxis, shown.switchVerticalAxis);
  flag("SWITCH_HORIZONTAL_AXIS", "Switch_Horizontal_Axis", settings.switchHorizontalAxis, shown.switchHorizontalAxis);
  const std::string word = PaneWord(GetValue("GRAPH_DISPLAY_PANE"));
  // The pairs are axis indexes with X as 0, Y as 1 and Z as 2, so "XZ" gives {0, 2}.
  settings.paneAxes = shown.paneAxes = word == "XY" ? std::array<int32_t, 2>{0, 1}
                                       : word == "XZ" ? std::array<int32_t, 2>{0, 2}
                                                      : std::array<int32_t, 2>{1, 2};
  info("\t\tGraph_Display_Pane = " + word);
  const bool full = GetBoolValue("FULL_SCREEN_DISPLAY");
  // This must follow the assignments above, which would otherwise overwrite it. With the pane XZ
  // and full screen on, the set in effect gets {0, 1} while the shown set keeps {0, 2}.
  if (full) {
    // The full-screen display shows the XY plane unswitched; the bar's controls keep what was set.
    settings.paneAxes = {0, 1};
    settings.switchHorizontalAxis = false;
    settings.switchVerticalAxis = false;
  }
  info(full ? "\t\tFull_Screen_Display = TRUE" : "\t\tFull_Screen_Display = FALSE");
  settings.fullScreenDisplay = shown.fullScreenDisplay = full;
  // Comes after all settings are stored, so the reload and then the optional callback meet the
  // final values.
  engine->ReloadGraphDescriptions();
  if (engine->graphSettingsChanged) engine->graphSettingsChanged();
  return true;
}

// ---------------------------------------------------------------------------------------------

void AddBiofeedbackCommandFactories() {
  // For the three commands defined above, the name must equal the one its constructor sets. Each
  // call of a factory makes a new command.
  SetCommandFactory("Biofeedback_Graph", [] { return std::make_unique<CCommandBiofeedbackGraph>(); });
  SetCommandFactory("Animated_Line", [] { return std::make_unique<CCommandAnimationLine>(); });
  SetCommandFactory("Animated_Surface", [] { return std::make_unique<CCommandAnimationSurface>(); });
  SetCommandFactory("Modify_RTGraph_Settings", [] { return std::make_unique<CCommandModifyRTGraphSettings>(); });
}

}  // namespace kw::realtime
