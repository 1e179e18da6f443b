/*
 * Holds the biofeedback graph command and the drawing of its graph from the live signal table. The
 * command's parameters and its Graph description mirror each other: loading fills Graph from the
 * parameters, and storing writes an edited Graph back. For a frame, a graph first gets its cell in
 * a screen running from -1 to 1, then its signal row is looked up, the newest samples are copied
 * into a fixed-length window, and the frame and the curve or bars are drawn from that window. The
 * axis range seen, the drawn history and the sound state stay in Graph between frames.
 */
#include "realtime/biofeedback_graph.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/draw_sink.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "geometry/stroke_font.h"
#include "pipeline/pipeline.h"
#include "platform/user_interface.h"
#include "realtime/realtime_engine.h"
#include "workspace/model_signals.h"
#include "workspace/real_time_signals.h"

namespace kw::realtime {

namespace {

// Marks a frame without a value. It is compared with ==, so it has to be passed on unchanged, and
// a sample of exactly this value counts as missing.
constexpr float kNoGraphValue = -999999.0f;

// The one editor shared by SetGraphEditor and EditParameters. It starts empty, which makes
// EditParameters use the text editor.
GraphEditor& InstalledGraphEditor() {
  static GraphEditor editor;
  return editor;
}

// The lower bound of 1 matters as much as the upper: the results serve as divisors and as vector
// lengths.
int32_t ClampSize(int32_t value) { return std::clamp(value, 1, kGraphSizeLimit); }

std::string TruthWord(bool value) { return value ? "TRUE" : "FALSE"; }
std::string NumberText(float value) { return FormatStdString("%.6g", static_cast<double>(value)); }
std::string IntText(int32_t value) { return FormatStdString("%d", value); }

// One row for each colour and one column for each of its red, green and blue parts. The rows have
// to stay in the order of Colours(), since loading and storing pair the two by index.
const char* const kColourNames[4][3] = {
    {"GRAPH_COLOR_RED", "GRAPH_COLOR_GREEN", "GRAPH_COLOR_BLUE"},
    {"GRAPH_BG_COLOR_YELLOW_THRESH_RED", "GRAPH_BG_COLOR_YELLOW_THRESH_GREEN", "GRAPH_BG_COLOR_YELLOW_THRESH_BLUE"},
    {"GRAPH_BG_COLOR_RED_THRESH_RED", "GRAPH_BG_COLOR_RED_THRESH_GREEN", "GRAPH_BG_COLOR_RED_THRESH_BLUE"},
    {"GRAPH_BG_COLOR_SOUND_THRESH_RED", "GRAPH_BG_COLOR_SOUND_THRESH_GREEN", "GRAPH_BG_COLOR_SOUND_THRESH_BLUE"},
};

// The pointers lead into g itself, so writing through them changes the description; they last only
// as long as g.
std::array<std::array<float, 3>*, 4> Colours(BiofeedbackGraphInfo& g) {
  return {&g.GraphColor, &g.YellowThresholdBackground, &g.RedThresholdBackground, &g.SoundThresholdBackground};
}

// Two zeros mean that the warning is off. One zero is still a limit: with 0 and 5, a value of -1
// is outside.
bool ThresholdSet(float less, float greater) { return less != 0.0f || greater != 0.0f; }

void Quad(IDrawSink& sink, float left, float bottom, float right, float top) {
  sink.Begin(DrawPrimitive::Quads);
  sink.Vertex(left, bottom, 0);
  sink.Vertex(right, bottom, 0);
  sink.Vertex(right, top, 0);
  sink.Vertex(left, top, 0);
  sink.End();
}

// The cell's frame, warning background and title; the plot area inside it.
struct PlotArea {
  float left, right, bottom, top;
  float min, max;
  // Maps a value to a height, held within the plot. With bottom -0.8, top 0.6 and a range of 0 to
  // 20, 5 gives t = 0.25 and a height of -0.45, while 30 lands on the top edge. A range without
  // extent puts every value halfway up.
  float Y(float value) const {
    const float span = max - min;
    const float t = span > 0.0f ? (value - min) / span : 0.5f;
    return bottom + std::clamp(t, 0.0f, 1.0f) * (top - bottom);
  }
};

void DrawText(IDrawSink& sink, const CRomanFont& font, float x, float y, const std::string& text, float scale,
              const float colour[3]) {
  // The matrix is pushed and popped so that the shift to (x, y) applies to this text alone.
  sink.PushMatrix();
  sink.Translate(x, y, 0);
  font.DrawString(sink, text, scale, false, false, colour);
  sink.PopMatrix();
}

std::string AxisText(float value, float span) {
  // Narrow ranges need more decimals to keep the two end labels apart: a span of 20 prints one
  // decimal, 2.5 two and 0.5 three.
  const char* format = span >= 10.0f ? "%3.1f" : span >= 1.0f ? "%3.2f" : "%3.3f";
  return FormatStdString(format, static_cast<double>(value));
}

// Frame, background and labels; the axis range follows the user's range or the data seen.
PlotArea DrawGraphFrame(IDrawSink& sink, const CRomanFont& font, BiofeedbackGraphInfo& graph,
                        const std::vector<float>& values) {
  // The range is kept in the graph and only widened here, so the axis does not shrink when a peak
  // leaves the window. Missing values are skipped, or -999999 would become the minimum.
  for (const float v : values) {
    if (v == kNoGraphValue || !std::isfinite(v)) continue;
    graph.axisMax = std::max(graph.axisMax, static_cast<double>(v));
    graph.axisMin = std::min(graph.axisMin, static_cast<double>(v));
  }
  PlotArea area{};
  const float w = graph.cellRight - graph.cellLeft;
  const float h = graph.cellTop - graph.cellBottom;
  // The margins leave room for the axis labels on the left and the title on top. A cell from -1 to
  // 1 has w = 2, so its plot runs from -0.76 to 0.92 across.
  area.left = graph.cellLeft + 0.12f * w;
  area.right = graph.cellRight - 0.04f * w;
  area.bottom = graph.cellBottom + 0.08f * h;
  area.top = graph.cellTop - 0.16f * h;
  // The user's range wins over the data seen. Counting a single value makes axisMax at least
  // axisMin, so the last branch, -1 to 1, is for a graph that has seen none.
  if (graph.UseUserDefinedMinMax) {
    area.min = graph.UserDefinedMin;
    area.max = graph.UserDefinedMax;
  } else if (graph.axisMax >= graph.axisMin) {
    area.min = static_cast<float>(graph.axisMin);
    area.max = static_cast<float>(graph.axisMax);
  } else {
    area.min = -1.0f;
    area.max = 1.0f;
  }
  // A constant signal of 5 gets the axis 5 to 6 and lies on the bottom edge. For numbers so large
  // that adding 1 changes nothing in a float, Y falls back to the middle.
  if (area.max <= area.min) area.max = area.min + 1.0f;

  // With the depth test off, later shapes cover earlier ones, so the order below matters:
  // background, bands, border and labels, then the caller's curve or bars.
  sink.SetLighting(false);
  sink.SetDepthTest(false);
  // The warning background of the newest value.
  float newest = kNoGraphValue;
  // Walks back over missing frames, so the background keeps following the last known value while
  // that is in the window. The warning sound looks at the newest frame alone.
  for (auto it = values.rbegin(); it != values.rend(); ++it)
    if (*it != kNoGraphValue) {
      newest = *it;
      break;
    }
  const int32_t level = newest == kNoGraphValue ? 0 : WarningLevel(graph, newest);
  const std::array<float, 3>* background = level == 1   ? &graph.YellowThresholdBackground
                                           : level == 2 ? &graph.RedThresholdBackground
                                           : level == 3 ? &graph.SoundThresholdBackground
                                                        : nullptr;
  // A first part of -1 marks the colour as unused. There is no fallback to a lower level: at level
  // 3 with an unused sound colour nothing is painted, even when the red background is set.
  if (background != nullptr && (*background)[0] != -1.0f) {
    sink.SetColor((*background)[0], (*background)[1], (*background)[2]);
    // The whole screen is -1 to 1 both ways, the same coordinates in which SetGraphCell places the
    // cells.
    if (graph.ChangeEntireScreenBackground) Quad(sink, -1, -1, 1, 1);
    else Quad(sink, graph.cellLeft, graph.cellBottom, graph.cellRight, graph.cellTop);
  }
  // Bands: the target, the mean and the standard deviation of the values shown.
  if (graph.HighlightTarget) {
    sink.SetColor(0.2f, 0.5f, 0.2f);
    // Y holds both edges within the plot, so a band reaching past the axis is cut off there and
    // one wholly beyond it shrinks to no height.
    Quad(sink, area.left, area.Y(graph.TargetValue - graph.TargetStandardDeviation), area.right,
         area.Y(graph.TargetValue + graph.TargetStandardDeviation));
  }
  if (graph.HighlightMean || graph.HighlightStandardDeviation) {
    // Sums in double, since the squares of many float samples would lose digits in float. One pass
    // serves both the mean and the deviation.
    double sum = 0.0, squares = 0.0;
    int count = 0;
    for (const float v : values)
      if (v != kNoGraphValue) sum += v, squares += static_cast<double>(v) * v, ++count;
    if (count > 0) {
      const double mean = sum / count;
      // The deviation divides by the count, not by count - 1: the values 1 and 3 give mean 2, mean
      // square 5 and deviation 1. Rounding can push the difference just below zero for equal
      // values, and max keeps sqrt from returning NaN.
      const double sd = std::sqrt(std::max(0.0, squares / count - mean * mean));
      if (graph.HighlightStandardDeviation) {
        sink.SetColor(0.3f, 0.3f, 0.5f);
        Quad(sink, area.left, area.Y(static_cast<float>(mean - sd)), area.right, area.Y(static_cast<float>(mean + sd)));
      }
      if (graph.HighlightMean) {
        sink.SetColor(0.8f, 0.8f, 0.2f);
        sink.Begin(DrawPrimitive::Lines);
        sink.Vertex(area.left, area.Y(static_cast<float>(mean)), 0);
        sink.Vertex(area.right, area.Y(static_cast<float>(mean)), 0);
        sink.End();
      }
    }
  }
  const float grey[3] = {0.7f, 0.7f, 0.7f};
  sink.SetLineWidth(1.0f);
  sink.SetColor(grey[0], grey[1], grey[2]);
  sink.Begin(DrawPrimitive::LineLoop);
  sink.Vertex(area.left, area.bottom, 0);
  sink.Vertex(area.right, area.bottom, 0);
  sink.Vertex(area.right, area.top, 0);
  sink.Vertex(area.left, area.top, 0);
  sink.End();
  // The text shrinks with the smaller side of the cell down to a floor. A cell of 2 by 2 gives
  // 0.0012; one 0.2 high would give 0.00012 and gets 0.0002.
  const float scale = std::max(0.0002f, 0.0006f * std::min(w, h));
  const std::string component = ComponentName(graph.Component, static_cast<SignalType>(graph.SignalTypeId));
  DrawText(sink, font, area.left, area.top + 0.04f * h, FormatStdString("%s %s", graph.SignalName.c_str(), component.c_str()),
           scale, graph.GraphColor.data());
  // Both labels take their decimals from the same span, so the two ends are printed alike.
  const float span = area.max - area.min;
  DrawText(sink, font, graph.cellLeft + 0.01f * w, area.top - 0.02f * h, AxisText(area.max, span), scale * 0.8f, grey);
  DrawText(sink, font, graph.cellLeft + 0.01f * w, area.bottom, AxisText(area.min, span), scale * 0.8f, grey);
  return area;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The command

CCommandBiofeedbackGraph::CCommandBiofeedbackGraph() : Font(StrokeFont()) {
  SetNames({"Biofeedback_Graph", "Animated_Graph"});
  Description = "Draw a biofeedback graph at the current frame.";
  IsRealTimeCapable = true;
  AddParameter("SIGNAL_NAME", PARAM_TEXT, "", false);
  AddParameter("SIGNAL_TYPE", PARAM_TEXT, "", false);
  AddParameter("SIGNAL_FOLDER", PARAM_TEXT, "", false);
  // Two names for one parameter. Loading and storing use SIGNAL_COMPONENT while the number rule
  // below uses SIGNAL_COMPONENTS, so both names have to stay.
  AddAliasedParameter({"SIGNAL_COMPONENTS", "SIGNAL_COMPONENT"}, "X", PARAM_TEXT, true);
  AddParameter("GRAPH_P2D_STANDARD_DEVIATION", PARAM_SWITCH, "FALSE", true);
  AddParameter("P2D_STANDARD_DEVIATION_COMPONENT", PARAM_INT, "3", true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponent());
  DescribeNumber("P2D_STANDARD_DEVIATION_COMPONENT", kw::pipeline::SignalComponent());
  AddParameter("COLUMN", PARAM_INT, "1", true);
  AddParameter("COLUMN_SPAN", PARAM_INT, "1", true);
  AddParameter("ROW", PARAM_INT, "1", true);
  AddParameter("ROW_SPAN", PARAM_INT, "1", true);
  AddParameter("USE_BAR_CHART_FORMAT", PARAM_SWITCH, "FALSE", true);
  AddParameter("BAR_CHART_FRAMES_TO_GRAPH", PARAM_INT, "20", true);
  AddParameter("USE_USER_DEFINED_MIN_MAX", PARAM_SWITCH, "FALSE", true);
  AddParameter("USER_DEFINED_MIN", PARAM_REAL, "0.0", true);
  AddParameter("USER_DEFINED_MAX", PARAM_REAL, "20.0", true);
  AddAliasedParameter({"HIGHLIGHT_METRIC_MEAN", "HIGHLIGHT_MEAN"}, "FALSE", PARAM_SWITCH, true);
  AddAliasedParameter({"HIGHLIGHT_STANDARD_DEVIATION", "HIGHLIGHT_METRIC_STANDARD_DEVIATION"}, "FALSE", PARAM_SWITCH,
                      true);
  AddParameter("HIGHLIGHT_TARGET", PARAM_SWITCH, "FALSE", true);
  AddParameter("HIGHLIGHT_TARGET_VALUE", PARAM_REAL, "0.0", true);
  AddParameter("HIGHLIGHT_TARGET_SD", PARAM_REAL, "0.0", true);
  AddParameter("ANCHOR_GRAPH_TO_START_EVENT", PARAM_SWITCH, "FALSE", true);
  AddParameter("START_EVENT_ANCHOR", PARAM_TEXT, "", true);
  AddParameter("ANCHOR_GRAPH_TO_STOP_EVENT", PARAM_SWITCH, "FALSE", true);
  AddParameter("STOP_EVENT_ANCHOR", PARAM_TEXT, "", true);
  AddParameter("UPDATE_DISPLAY_ON_EVENT", PARAM_SWITCH, "FALSE", true);
  AddParameter("UPDATE_ON_EVENT_NUMBER", PARAM_INT, "1", true);
  AddParameter("NUMBER_OF_CYCLES_TO_DISPLAY", PARAM_INT, "4", true);
  AddParameter("PRIMARY_GRAPH", PARAM_SWITCH, "TRUE", true);
  AddParameter("EVENTS_TO_ANNOTATE", PARAM_TEXT, "", true);
  AddParameter("WARN_YELLOW_LESS_THAN", PARAM_REAL, "0.0", true);
  AddParameter("WARN_YELLOW_GREATER_THAN", PARAM_REAL, "0.0", true);
  AddParameter("WARN_RED_LESS_THAN", PARAM_REAL, "0.0", true);
  AddParameter("WARN_RED_GREATER_THAN", PARAM_REAL, "0.0", true);
  AddParameter("WARN_SOUND_LESS_THAN", PARAM_REAL, "0.0", true);
  AddParameter("WARN_SOUND_GREATER_THAN", PARAM_REAL, "0.0", true);
  AddParameter("WARN_SOUND_FILE_WHEN_LESS_THAN", PARAM_TEXT, "", true);
  AddParameter("WARN_SOUND_FILE_WHEN_GREATER_THAN", PARAM_TEXT, "", true);
  // The curve's parts default to 1.0, which is white, and the three backgrounds to -1, which
  // DrawGraphFrame reads as unused.
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 3; ++k) AddParameter(kColourNames[c][k], PARAM_REAL, c == 0 ? "1.0" : "-1", true);
  AddParameter("CHANGE_ENTIRE_SCREEN_BACKGROUND", PARAM_SWITCH, "FALSE", true);
  DescribeNumbers({"COLUMN", "COLUMN_SPAN", "ROW", "ROW_SPAN", "UPDATE_ON_EVENT_NUMBER", "NUMBER_OF_CYCLES_TO_DISPLAY"},
                  kw::pipeline::WholeNumber().AtLeast(1));
  // -1: no count of frames given (the bar chart keeps its own).
  DescribeNumber("BAR_CHART_FRAMES_TO_GRAPH", kw::pipeline::WholeNumber().AtLeast(1).OrWords("-1"));
  DescribeNumber("HIGHLIGHT_TARGET_SD", kw::pipeline::RealNumber().AtLeast(0));
  // A colour part from 0 to 1; -1 leaves the background colour unused.
  for (const auto& colour : kColourNames)
    for (const char* part : colour) DescribeNumber(part, kw::pipeline::RealNumber().AtLeast(-1).AtMost(1));
}

std::unique_ptr<CCommandBase> CCommandBiofeedbackGraph::CreateInstance() const {
  return std::make_unique<CCommandBiofeedbackGraph>();
}

bool CCommandBiofeedbackGraph::EditParameters() {
  if (!InstalledGraphEditor()) {
    // The description follows the text as edited (what the list shows and the view draws).
    if (!EditParametersAsText()) return false;
    LoadGraphInfoFromParameters();
    return true;
  }
  // The editor works on a copy, so cancelling leaves Graph and the parameters as they were. On OK
  // the copy replaces Graph first, because storing reads from Graph.
  BiofeedbackGraphInfo copy = Graph;
  if (!InstalledGraphEditor()(copy)) return false;
  Graph = std::move(copy);
  StoreGraphInfoToParameters();
  return true;
}

// Draws nothing and succeeds whatever the check finds; the drawing is queued by PrepareRealTime.
bool CCommandBiofeedbackGraph::Execute(CProcessingLog& log, bool) {
  CheckParameters(*this, log);
  return true;
}

std::string CCommandBiofeedbackGraph::GetListLabel() const {
  return Graph.SignalName + "\t" + SignalTypeName(static_cast<SignalType>(Graph.SignalTypeId));
}

void CCommandBiofeedbackGraph::LoadGraphInfoFromParameters() {
  // The numbers are read below as the rules take them; one the rule refuses is never drawn as some
  // other number ("2,5" as 2).
  CProcessingLog unsaid;
  // The log is thrown away, so a refusal shows only in the flag. The values are still loaded
  // below, which keeps the list label filled, and DrawnGraphsOf leaves the graph out.
  Refused = !CPipeline::LiveParametersAccepted(*this, unsaid);
  BiofeedbackGraphInfo& g = Graph;
  g.SignalName = GetValue("SIGNAL_NAME");
  g.SignalTypeId = static_cast<int32_t>(SignalTypeFromName(GetValue("SIGNAL_TYPE")));
  g.SignalFolder = GetValue("SIGNAL_FOLDER");
  // A negative index, as for a name that is no component, becomes 0, the first component.
  g.Component = std::max(0, ComponentIndexFromName(GetValue("SIGNAL_COMPONENT")));
  g.GraphP2DStandardDeviation = GetBoolValue("GRAPH_P2D_STANDARD_DEVIATION");
  g.P2DComponent = std::max(0, ComponentIndexFromName(GetValue("P2D_STANDARD_DEVIATION_COMPONENT")));
  g.Column = ClampSize(GetIntValue("COLUMN"));
  g.ColumnSpan = ClampSize(GetIntValue("COLUMN_SPAN"));
  g.Row = ClampSize(GetIntValue("ROW"));
  g.RowSpan = ClampSize(GetIntValue("ROW_SPAN"));
  // 2 is the bar chart and 1 the line graph; DrawBiofeedbackGraph draws nothing for other kinds.
  g.GraphKind = GetBoolValue("USE_BAR_CHART_FORMAT") ? 2 : 1;
  // -1 draws 10 frames, but BarChartFramesGiven remembers that no count was given, so that storing
  // writes -1 back instead of 10.
  const int32_t bars = GetIntValue("BAR_CHART_FRAMES_TO_GRAPH");
  g.BarChartFramesGiven = bars != -1;
  g.BarChartFrames = bars == -1 ? 10 : ClampSize(bars);
  g.UseUserDefinedMinMax = GetBoolValue("USE_USER_DEFINED_MIN_MAX");
  g.UserDefinedMin = GetDoubleValue("USER_DEFINED_MIN");
  g.UserDefinedMax = GetDoubleValue("USER_DEFINED_MAX");
  g.HighlightMean = GetBoolValue("HIGHLIGHT_MEAN");
  g.HighlightStandardDeviation = GetBoolValue("HIGHLIGHT_STANDARD_DEVIATION");
  g.HighlightTarget = GetBoolValue("HIGHLIGHT_TARGET");
  g.TargetValue = GetDoubleValue("HIGHLIGHT_TARGET_VALUE");
  g.TargetStandardDeviation = GetDoubleValue("HIGHLIGHT_TARGET_SD");
  g.AnchorToStartEvent = GetBoolValue("ANCHOR_GRAPH_TO_START_EVENT");
  g.StartEventAnchor = GetValue("START_EVENT_ANCHOR");
  g.AnchorToStopEvent = GetBoolValue("ANCHOR_GRAPH_TO_STOP_EVENT");
  g.StopEventAnchor = GetValue("STOP_EVENT_ANCHOR");
  g.UpdateOnEvent = GetBoolValue("UPDATE_DISPLAY_ON_EVENT");
  g.UpdateEventNumber = GetIntValue("UPDATE_ON_EVENT_NUMBER");
  g.CyclesToDisplay = GetIntValue("NUMBER_OF_CYCLES_TO_DISPLAY");
  // Cleared first so that no event of an earlier load can remain in the list.
  g.EventsToAnnotate.clear();
  GetListValue("EVENTS_TO_ANNOTATE", g.EventsToAnnotate);
  g.WarnYellowLessThan = GetDoubleValue("WARN_YELLOW_LESS_THAN");
  g.WarnYellowGreaterThan = GetDoubleValue("WARN_YELLOW_GREATER_THAN");
  g.WarnRedLessThan = GetDoubleValue("WARN_RED_LESS_THAN");
  g.WarnRedGreaterThan = GetDoubleValue("WARN_RED_GREATER_THAN");
  g.WarnSoundLessThan = GetDoubleValue("WARN_SOUND_LESS_THAN");
  g.WarnSoundGreaterThan = GetDoubleValue("WARN_SOUND_GREATER_THAN");
  g.SoundFileWhenLessThan = GetValue("WARN_SOUND_FILE_WHEN_LESS_THAN");
  g.SoundFileWhenGreaterThan = GetValue("WARN_SOUND_FILE_WHEN_GREATER_THAN");
  const auto colours = Colours(g);
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 3; ++k) (*colours[static_cast<size_t>(c)])[static_cast<size_t>(k)] = GetDoubleValue(kColourNames[c][k]);
  g.ChangeEntireScreenBackground = GetBoolValue("CHANGE_ENTIRE_SCREEN_BACKGROUND");
}

// The reverse of LoadGraphInfoFromParameters: a field added to one has to be added to the other,
// or an edit is lost at the next load. Real numbers are written with six significant digits, so
// 1234.5678 is stored as 1234.57, while Graph keeps the finer value until it is loaded again.
void CCommandBiofeedbackGraph::StoreGraphInfoToParameters() {
  BiofeedbackGraphInfo& g = Graph;
  const auto type = static_cast<SignalType>(g.SignalTypeId);
  SetValue("SIGNAL_NAME", g.SignalName);
  SetValue("SIGNAL_TYPE", SignalTypeName(type));
  SetValue("SIGNAL_FOLDER", g.SignalFolder);
  // Component names depend on the signal type, so the type goes along with the index.
  SetValue("SIGNAL_COMPONENT", ComponentName(g.Component, type));
  SetValue("GRAPH_P2D_STANDARD_DEVIATION", TruthWord(g.GraphP2DStandardDeviation));
  SetValue("P2D_STANDARD_DEVIATION_COMPONENT", IntText(g.P2DComponent));
  SetValue("COLUMN", IntText(g.Column));
  SetValue("COLUMN_SPAN", IntText(g.ColumnSpan));
  SetValue("ROW", IntText(g.Row));
  SetValue("ROW_SPAN", IntText(g.RowSpan));
  SetValue("USE_BAR_CHART_FORMAT", TruthWord(g.GraphKind == 2));
  SetValue("BAR_CHART_FRAMES_TO_GRAPH", IntText(g.BarChartFramesGiven ? g.BarChartFrames : -1));
  SetValue("USE_USER_DEFINED_MIN_MAX", TruthWord(g.UseUserDefinedMinMax));
  SetValue("USER_DEFINED_MIN", NumberText(g.UserDefinedMin));
  SetValue("USER_DEFINED_MAX", NumberText(g.UserDefinedMax));
  SetValue("HIGHLIGHT_MEAN", TruthWord(g.HighlightMean));
  SetValue("HIGHLIGHT_STANDARD_DEVIATION", TruthWord(g.HighlightStandardDeviation));
  SetValue("HIGHLIGHT_TARGET", TruthWord(g.HighlightTarget));
  SetValue("HIGHLIGHT_TARGET_VALUE", NumberText(g.TargetValue));
  SetValue("HIGHLIGHT_TARGET_SD", NumberText(g.TargetStandardDeviation));
  SetValue("ANCHOR_GRAPH_TO_START_EVENT", TruthWord(g.AnchorToStartEvent));
  SetValue("START_EVENT_ANCHOR", g.StartEventAnchor);
  SetValue("ANCHOR_GRAPH_TO_STOP_EVENT", TruthWord(g.AnchorToStopEvent));
  SetValue("STOP_EVENT_ANCHOR", g.StopEventAnchor);
  SetValue("UPDATE_DISPLAY_ON_EVENT", TruthWord(g.UpdateOnEvent));
  SetValue("UPDATE_ON_EVENT_NUMBER", IntText(g.UpdateEventNumber));
  SetValue("NUMBER_OF_CYCLES_TO_DISPLAY", IntText(g.CyclesToDisplay));
  SetListValue("EVENTS_TO_ANNOTATE", g.EventsToAnnotate);
  SetValue("WARN_YELLOW_LESS_THAN", NumberText(g.WarnYellowLessThan));
  SetValue("WARN_YELLOW_GREATER_THAN", NumberText(g.WarnYellowGreaterThan));
  SetValue("WARN_RED_LESS_THAN", NumberText(g.WarnRedLessThan));
  SetValue("WARN_RED_GREATER_THAN", NumberText(g.WarnRedGreaterThan));
  SetValue("WARN_SOUND_LESS_THAN", NumberText(g.WarnSoundLessThan));
  SetValue("WARN_SOUND_GREATER_THAN", NumberText(g.WarnSoundGreaterThan));
  SetValue("WARN_SOUND_FILE_WHEN_LESS_THAN", g.SoundFileWhenLessThan);
  SetValue("WARN_SOUND_FILE_WHEN_GREATER_THAN", g.SoundFileWhenGreaterThan);
  const auto colours = Colours(g);
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 3; ++k)
      SetValue(kColourNames[c][k], NumberText((*colours[static_cast<size_t>(c)])[static_cast<size_t>(k)]));
  SetValue("CHANGE_ENTIRE_SCREEN_BACKGROUND", TruthWord(g.ChangeEntireScreenBackground));
  // Comes after the last SetValue, when all the parameters hold their new values.
  RefreshScriptText();
  // A description the rules refuse as parameters (a count of cycles of 0 typed into the dialog) is
  // not drawn, as when it is loaded.
  CProcessingLog unsaid;
  Refused = !CPipeline::LiveParametersAccepted(*this, unsaid);
}

void CCommandBiofeedbackGraph::PrepareRealTime() {
  if (Graph.GraphKind != 1 && Graph.GraphKind != 2) return;
  CRealTimeEngine* engine = RealTimeEngine();
  if (engine == nullptr) return;
  // The processing pipeline's graphs fill a local grid of three rows, column by column, in their
  // pipeline order; the description's own Row and Column stay as the user set them.
  const int32_t n = engine->CountProcessingGraph();
  // Rows fill first: n = 0 gives row 1 of column 1, and n = 4 gives row 2 of column 2. There are
  // at least three columns, so the first nine graphs have cells of the same size.
  SetGraphCell(Graph, 3, std::max(3, n / 3 + 1), 1 + n % 3, 1 + n / 3, 1, 1);
  if (engine->graphSettings.playSounds) PlayBiofeedbackWarningSounds(Graph, engine->graphSettings, engine->Table());
  // The overlay is called later, when the command may already have been deleted, for instance by
  // removing it from the pipeline. The weak pointer expires with alive_, so it has to be tested
  // before Font or Graph is touched. The engine is captured as a plain pointer and has to outlive
  // its overlays.
  engine->AddGraphOverlay([this, engine, alive = std::weak_ptr<const bool>(alive_)](IDrawSink& sink) {
    if (!alive.expired()) DrawBiofeedbackGraph(sink, Font, Graph, engine->graphSettings, engine->Table());
  });
}

// The pipeline keeps ownership; the pointers hold until their commands are erased. Other kinds of
// command are skipped, so an index here need not be an index into Commands.
std::vector<CCommandBiofeedbackGraph*> GraphCommandsOf(const CPipeline& pipeline) {
  std::vector<CCommandBiofeedbackGraph*> graphs;
  for (const auto& command : pipeline.Commands)
    if (auto* graph = dynamic_cast<CCommandBiofeedbackGraph*>(command.get())) graphs.push_back(graph);
  return graphs;
}

std::vector<CCommandBiofeedbackGraph*> DrawnGraphsOf(const CPipeline& pipeline) {
  std::vector<CCommandBiofeedbackGraph*> graphs = GraphCommandsOf(pipeline);
  std::erase_if(graphs, [](const CCommandBiofeedbackGraph* graph) { return graph->Refused; });
  return graphs;
}

// Handing back the previous editor lets a caller put it back later. Passing an empty one returns
// EditParameters to the text editor.
GraphEditor SetGraphEditor(GraphEditor editor) {
  GraphEditor previous = std::move(InstalledGraphEditor());
  InstalledGraphEditor() = std::move(editor);
  return previous;
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

void SetGraphCell(BiofeedbackGraphInfo& graph, int32_t rows, int32_t columns, int32_t row, int32_t column,
                  int32_t rowSpan, int32_t columnSpan) {
  // The order matters, as each limit uses values already clamped: the position needs the grid
  // size, and the span needs the position. With 3 rows, row 2 and span 5, the span becomes 2 and
  // the cell ends at the last row.
  rows = ClampSize(rows);
  columns = ClampSize(columns);
  row = std::clamp(row, 1, rows);
  column = std::clamp(column, 1, columns);
  rowSpan = std::clamp(rowSpan, 1, rows - row + 1);
  columnSpan = std::clamp(columnSpan, 1, columns - column + 1);
  // The screen is 2 wide and 2 high. Columns count from the left and rows from the top, so of 2
  // rows, row 1 runs from 1 down to 0; of 4 columns, column 2 runs from -0.5 to 0.
  const float cw = 2.0f / static_cast<float>(columns);
  const float ch = 2.0f / static_cast<float>(rows);
  graph.cellLeft = -1.0f + cw * static_cast<float>(column - 1);
  graph.cellRight = graph.cellLeft + cw * static_cast<float>(columnSpan);
  graph.cellTop = 1.0f - ch * static_cast<float>(row - 1);
  graph.cellBottom = graph.cellTop - ch * static_cast<float>(rowSpan);
}

// The grid has to reach the furthest edge of any graph before a single cell can be sized, hence
// two passes. A graph at column 2 with span 2 asks for 2 + 2 - 1 = 3 columns, and all graphs then
// share that grid. Row and Column themselves are left unchanged.
void LayoutBiofeedbackGraphs(const std::vector<BiofeedbackGraphInfo*>& graphs) {
  int64_t rows = 1, columns = 1;
  for (const BiofeedbackGraphInfo* g : graphs) {
    rows = std::max<int64_t>(rows, static_cast<int64_t>(ClampSize(g->Row)) + ClampSize(g->RowSpan) - 1);
    columns = std::max<int64_t>(columns, static_cast<int64_t>(ClampSize(g->Column)) + ClampSize(g->ColumnSpan) - 1);
  }
  const auto r = static_cast<int32_t>(std::min<int64_t>(rows, kGraphSizeLimit));
  const auto c = static_cast<int32_t>(std::min<int64_t>(columns, kGraphSizeLimit));
  for (BiofeedbackGraphInfo* g : graphs) SetGraphCell(*g, r, c, g->Row, g->Column, g->RowSpan, g->ColumnSpan);
}

const CRow* FindGraphRow(CDataTable& table, const BiofeedbackGraphInfo& graph) {
  // A graph without a signal name has no row; the drawing and sound functions then return without
  // doing anything.
  if (graph.SignalName.empty()) return nullptr;
  return table.FindSignal(kRealTimeFileName, graph.SignalName, static_cast<SignalType>(graph.SignalTypeId),
                          IsProcessedFolderName(graph.SignalFolder), NormalizeFolderName(graph.SignalFolder));
}

// Returns a window of exactly the clamped number of frames, newest last, with the missing ones
// marked. Asked for 5 frames of a row holding 3, first is 0 and offset 2, so the first two places
// stay empty; of a row holding 8, first is 3 and offset 0.
std::vector<float> GraphValues(const CRow& row, int32_t component, int32_t frames) {
  frames = ClampSize(frames);
  std::vector<float> values(static_cast<size_t>(frames), kNoGraphValue);
  // At least 1, since it divides the sample count below. A last frame that is not complete is
  // dropped by that division.
  const int64_t stored = std::max(row.componentsStored, 1);
  // An index beyond the stored components would read a sample of the next frame, so the whole
  // window is left empty instead.
  if (component < 0 || component >= stored) return values;
  const int64_t count = static_cast<int64_t>(row.samples.size()) / stored;
  const int64_t first = std::max<int64_t>(0, count - frames);
  const int64_t offset = frames - (count - first);
  for (int64_t f = first; f < count; ++f) {
    // The samples lie frame by frame: with 3 components stored, component 1 of frame 2 is sample
    // 7.
    const float v = row.samples[static_cast<size_t>(f * stored + component)];
    values[static_cast<size_t>(offset + f - first)] = std::isfinite(v) ? v : kNoGraphValue;
  }
  return values;
}

void DrawBiofeedbackLineGraph(IDrawSink& sink, const CRomanFont& font, BiofeedbackGraphInfo& graph,
                              const RealTimeGraphSettings& settings, CDataTable& table) {
  const CRow* row = FindGraphRow(table, graph);
  if (row == nullptr) return;
  const std::vector<float> values = GraphValues(*row, graph.Component, settings.framesToGraph);
  const PlotArea area = DrawGraphFrame(sink, font, graph, values);
  const int32_t gap = ClampSize(settings.maximumGap);
  // n points have n - 1 steps between them, so the newest lies on the right edge. The window holds
  // at least one value, so the subtraction cannot wrap, and max avoids dividing by zero for a
  // single one.
  const float step = (area.right - area.left) / static_cast<float>(std::max<size_t>(values.size() - 1, 1));
  sink.SetColor(graph.GraphColor[0], graph.GraphColor[1], graph.GraphColor[2]);
  sink.SetLineWidth(2.0f);
  // open tells whether a strip has been begun and last is the newest frame drawn. With a gap of 3
  // and last = 4, a value at frame 7 follows 2 missing frames and joins the line; one at frame 8
  // follows 3 and starts a new strip. A gap of 1 breaks at each missing frame.
  bool open = false;
  int64_t last = -1;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == kNoGraphValue) continue;
    // Fewer than MaximumGap missing frames are bridged; more break the line.
    if (open && static_cast<int64_t>(i) - last - 1 >= gap) {
      sink.End();
      open = false;
    }
    if (!open) {
      sink.Begin(DrawPrimitive::LineStrip);
      open = true;
    }
    sink.Vertex(area.left + step * static_cast<float>(i), area.Y(values[i]), 0);
    last = static_cast<int64_t>(i);
  }
  // Each Begin needs its End, but a window of missing values begins no strip.
  if (open) sink.End();
  // Reached only when the signal was found, so a missing signal leaves the history of the last
  // drawing in place.
  graph.history = values;
  graph.frameCount = static_cast<int32_t>(values.size());
}

namespace {
// One count for the whole program, not one for each graph. It goes up only once a chart's signal
// has been found.
int64_t& BarChartCounter() {
  static int64_t count = 0;
  return count;
}
}  // namespace

int64_t BarChartsDrawn() { return BarChartCounter(); }

void DrawBiofeedbackBarChart(IDrawSink& sink, const CRomanFont& font, BiofeedbackGraphInfo& graph,
                             const RealTimeGraphSettings&, CDataTable& table) {
  const CRow* row = FindGraphRow(table, graph);
  if (row == nullptr) return;
  ++BarChartCounter();
  // The number of bars comes from the graph itself, so the shared settings are not used here,
  // unlike in the line graph.
  const std::vector<float> values = GraphValues(*row, graph.Component, graph.BarChartFrames);
  const PlotArea area = DrawGraphFrame(sink, font, graph, values);
  const float width = (area.right - area.left) / static_cast<float>(values.size());
  // Bars grow from zero, or from the axis end nearest to it: from the middle for -10 to 10, the
  // bottom for 5 to 20 and the top for -20 to -5.
  const float base = area.Y(std::clamp(0.0f, area.min, area.max));
  sink.SetColor(graph.GraphColor[0], graph.GraphColor[1], graph.GraphColor[2]);
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == kNoGraphValue) continue;
    const float left = area.left + width * static_cast<float>(i);
    // A tenth of the slot stays free on each side. min and max keep the lower edge first for bars
    // that hang below the base.
    Quad(sink, left + 0.1f * width, std::min(base, area.Y(values[i])), left + 0.9f * width,
         std::max(base, area.Y(values[i])));
  }
  graph.history = values;
  graph.frameCount = static_cast<int32_t>(values.size());
}

void DrawBiofeedbackGraph(IDrawSink& sink, const CRomanFont& font, BiofeedbackGraphInfo& graph,
                          const RealTimeGraphSettings& settings, CDataTable& table) {
  if (graph.GraphKind == 1) DrawBiofeedbackLineGraph(sink, font, graph, settings, table);
  else if (graph.GraphKind == 2) DrawBiofeedbackBarChart(sink, font, graph, settings, table);
}

// Tests the strongest warning first, so a value beyond several limits gets the highest level. The
// limits themselves are inside: with 10 and 50, 50 gives no warning and 50.1 does. The caller has
// to sort out missing values, as -999999 would count as far too low.
int32_t WarningLevel(const BiofeedbackGraphInfo& g, float value) {
  const auto outside = [value](float less, float greater) {
    return ThresholdSet(less, greater) && (value < less || value > greater);
  };
  if (outside(g.WarnSoundLessThan, g.WarnSoundGreaterThan)) return 3;
  if (outside(g.WarnRedLessThan, g.WarnRedGreaterThan)) return 2;
  if (outside(g.WarnYellowLessThan, g.WarnYellowGreaterThan)) return 1;
  return 0;
}

bool PlayBiofeedbackWarningSounds(BiofeedbackGraphInfo& graph, const RealTimeGraphSettings& settings,
                                  CDataTable& table) {
  if (!settings.playSounds) return false;
  const CRow* row = FindGraphRow(table, graph);
  if (row == nullptr) return false;
  // A window of one frame is the newest sample. When that is missing, the state falls back to 0,
  // so the next value beyond a limit sounds again.
  const float value = GraphValues(*row, graph.Component, 1).back();
  int32_t state = 0;
  if (value != kNoGraphValue && ThresholdSet(graph.WarnSoundLessThan, graph.WarnSoundGreaterThan)) {
    if (value < graph.WarnSoundLessThan) state = -1;
    else if (value > graph.WarnSoundGreaterThan) state = 1;
  }
  // A sound starts when the value crosses a threshold, not on every frame beyond it.
  const bool crossed = state != 0 && state != graph.soundState;
  // Stored before the early return, so that coming back inside the limits is remembered too. With
  // limits 10 and 50, the values 30, 55, 60, 30, 55 give the states 0, 1, 1, 0, 1 and sound at the
  // second and the fifth. A jump from 55 to 5 also sounds, as 1 turns to -1.
  graph.soundState = state;
  if (!crossed) return false;
  const std::string& file = state < 0 ? graph.SoundFileWhenLessThan : graph.SoundFileWhenGreaterThan;
  kw::platform::IUserInterface& ui = kw::platform::UserInterface();
  return file.empty() ? ui.PlayNamedSound("SystemAsterisk") : ui.PlaySoundFile(file);
}

namespace {
struct NamedColour {
  const char* name;
  std::array<float, 3> rgb;
};
// Default is the three -1 parts that mean an unused background. Both directions of the conversion
// read this table.
constexpr NamedColour kNamedColours[] = {
    {"Default", {-1, -1, -1}}, {"White", {1, 1, 1}},  {"Red", {1, 0, 0}},    {"Green", {0, 1, 0}}, {"Blue", {0, 0, 1}},
    {"Cyan", {0, 1, 1}},       {"Purple", {1, 0, 1}}, {"Yellow", {1, 1, 0}}, {"Black", {0, 0, 0}},
};
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// A table name needs an exact match; other colours become hex digits rounded to 255 steps. {1,
// 0.5, 0} gives "#FF8000", and 0.5 then reads back as 128 / 255, about 0.502.
std::string ColorToName(const std::array<float, 3>& colour) {
  for (const NamedColour& named : kNamedColours)
    if (named.rgb == colour) return named.name;
  std::string name = "#";
  for (const float c : colour) {
    const int value = std::clamp(static_cast<int>(c * 255.0f + 0.5f), 0, 255);
    name += FormatStdString("%02X", value);
  }
  return name;
}

std::array<float, 3> NameToColor(const std::string& name) {
  for (const NamedColour& named : kNamedColours)
    if (name == named.name) return named.rgb;
  std::array<float, 3> colour{0, 0, 0};
  for (size_t k = 0; k < 3; ++k) {
    int value = 0;
    // Part k takes the two characters after the leading one, at 1 + 2k. A short text leaves the
    // remaining parts at 0, so "#FF" is red, and a character that is no hex digit ends its part
    // with the digits read so far.
    for (size_t i = 1 + 2 * k; i < 3 + 2 * k && i < name.size(); ++i) {
      const int digit = HexDigit(name[i]);
      if (digit < 0) break;
      value = value * 16 + digit;
    }
    colour[k] = static_cast<float>(value) / 255.0f;
  }
  return colour;
}

std::vector<std::string> ColorNames(bool withDefault) {
  std::vector<std::string> names;
  if (withDefault) names.emplace_back("Default");
  // This is the order of the choices, which differs from the table's. Each name has to be spelled
  // as in kNamedColours, because NameToColor compares case and would read another spelling as hex
  // digits.
  for (const char* name : {"White", "Red", "Green", "Blue", "Yellow", "Cyan", "Purple", "Black"}) names.emplace_back(name);
  return names;
}

}  // namespace kw::realtime
