// Biofeedback graphs: the graph command (one graph of a live signal, in a cell of the graph grid,
// as a scrolling line graph or a bar chart, with bands, warning thresholds and sounds), the
// description it draws from, the grid layout of the graph pipeline and the two drawers. Graphs
// are drawn through a draw sink into the engine's per-frame overlay list, in graph-window units:
// the view's normalised device coordinates, x and y from -1 to 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CDataTable;
class CPipeline;
class CRow;
class CRomanFont;
class IDrawSink;

namespace kw::realtime {

struct RealTimeGraphSettings;

// Sizes, rows, columns and frame counts of a graph are kept within these bounds.
inline constexpr int32_t kGraphSizeLimit = 100000;

struct BiofeedbackGraphInfo {
  int32_t Row = 1;
  int32_t Column = 1;
  int32_t RowSpan = 1;
  int32_t ColumnSpan = 1;
  int32_t GraphKind = 1;  // 1 line graph, 2 bar chart, 0 no graph
  std::string SignalName;
  int32_t SignalTypeId = 0;
  std::string SignalFolder;
  int32_t Component = 0;
  bool GraphP2DStandardDeviation = false;
  int32_t P2DComponent = 0;
  std::array<float, 3> GraphColor{1.0f, 1.0f, 1.0f};
  // A red part of -1: no colour.
  std::array<float, 3> YellowThresholdBackground{-1.0f, -1.0f, -1.0f};
  std::array<float, 3> RedThresholdBackground{-1.0f, -1.0f, -1.0f};
  std::array<float, 3> SoundThresholdBackground{-1.0f, -1.0f, -1.0f};
  bool ChangeEntireScreenBackground = false;
  bool HighlightMean = false;
  bool HighlightStandardDeviation = false;
  bool HighlightTarget = false;
  float TargetValue = 0.0f;
  float TargetStandardDeviation = 0.0f;
  int32_t CyclesToDisplay = 4;
  bool AnchorToStartEvent = false;
  bool AnchorToStopEvent = false;
  bool UpdateOnEvent = false;
  int32_t UpdateEventNumber = 1;
  std::string StartEventAnchor;
  std::string StopEventAnchor;
  std::vector<std::string> EventsToAnnotate;
  bool UseUserDefinedMinMax = false;
  float UserDefinedMax = 30.0f;
  float UserDefinedMin = -30.0f;
  float WarnYellowLessThan = 0.0f;
  float WarnYellowGreaterThan = 0.0f;
  float WarnRedLessThan = 0.0f;
  float WarnRedGreaterThan = 0.0f;
  float WarnSoundLessThan = 0.0f;
  float WarnSoundGreaterThan = 0.0f;
  std::string SoundFileWhenLessThan;  // empty: the system sound "SystemAsterisk"
  std::string SoundFileWhenGreaterThan;
  bool BarChartFramesGiven = false;
  int32_t BarChartFrames = 0;

  // --- Drawing state, kept between frames by the drawers ---
  double axisMax = -9999999.0;
  double axisMin = 9999999.0;
  double axisThird = 0.0;
  int32_t frameCount = 0;
  double lastValue = -999999.0;
  double previousValue = -999999.0;
  std::vector<float> history;
  std::vector<float> deviationHistory;
  float cellLeft = 1.75f, cellRight = 2.75f, cellBottom = 2.0f, cellTop = 2.75f;
  int32_t frameMarker = -1;
  // Which sound warning was sounding at the last check (-1 below, 1 above, 0 none).
  int32_t soundState = 0;
};

class CCommandBiofeedbackGraph : public CCommandBase {
 public:
  CCommandBiofeedbackGraph();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Real Time and Biofeedback"; }
  void PrepareRealTime() override;
  std::string GetListLabel() const override;

  void LoadGraphInfoFromParameters();
  void StoreGraphInfoToParameters();

  BiofeedbackGraphInfo Graph;
  const CRomanFont& Font;
  // A number of the parameters that its rule refuses, as the description was last loaded or stored:
  // the graph is then not drawn (the refusal is said once a stream, as for the processing pipeline,
  // and when the biofeedback bar adds or edits the graph).
  bool Refused = false;

 private:
  // Held by the engine's overlay of this graph, which draws nothing once the command is gone (taken
  // out of its pipeline between a frame and the next paint).
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// The graph commands of a pipeline, in order.
std::vector<CCommandBiofeedbackGraph*> GraphCommandsOf(const CPipeline& pipeline);
// Those of them that are drawn: every one whose parameters the rules take.
std::vector<CCommandBiofeedbackGraph*> DrawnGraphsOf(const CPipeline& pipeline);

// The graph editor (the program installs its dialog): edits the description, true on OK.
using GraphEditor = std::function<bool(BiofeedbackGraphInfo&)>;
GraphEditor SetGraphEditor(GraphEditor editor);

// Sets each description's cell from the grid that the largest Column + ColumnSpan and Row + RowSpan
// give (rows counted from the top), over the whole view.
void LayoutBiofeedbackGraphs(const std::vector<BiofeedbackGraphInfo*>& graphs);
// The cell of a graph in a grid of the given rows and columns (positions and spans clamped to it).
void SetGraphCell(BiofeedbackGraphInfo& graph, int32_t rows, int32_t columns, int32_t row, int32_t column,
                  int32_t rowSpan, int32_t columnSpan);

// The description's signal row of the live table (file REAL_TIME), or null.
const CRow* FindGraphRow(CDataTable& table, const BiofeedbackGraphInfo& graph);
// The newest FramesToGraph values of the graphed component, oldest first (-999999: none).
std::vector<float> GraphValues(const CRow& row, int32_t component, int32_t frames);

// The line graph of the newest FramesToGraph frames in the description's cell; nothing without
// a signal row. Values join across fewer than MaximumGap missing frames.
void DrawBiofeedbackLineGraph(IDrawSink& sink, const CRomanFont& font, BiofeedbackGraphInfo& graph,
                              const RealTimeGraphSettings& settings, CDataTable& table);
// The bar chart of the newest BarChartFrames values; counts every chart drawn.
void DrawBiofeedbackBarChart(IDrawSink& sink, const CRomanFont& font, BiofeedbackGraphInfo& graph,
                             const RealTimeGraphSettings& settings, CDataTable& table);
// The graph as its kind says: a line graph (1) or a bar chart (2); nothing for another kind.
void DrawBiofeedbackGraph(IDrawSink& sink, const CRomanFont& font, BiofeedbackGraphInfo& graph,
                          const RealTimeGraphSettings& settings, CDataTable& table);
// Bar charts drawn in this process.
int64_t BarChartsDrawn();
// With sounds on: the sound of the threshold the newest value has just crossed (a file, or the
// system sound "SystemAsterisk" when the file text is empty). True when a sound was started.
bool PlayBiofeedbackWarningSounds(BiofeedbackGraphInfo& graph, const RealTimeGraphSettings& settings,
                                  CDataTable& table);
// The warning level of a value: 0 none, 1 yellow, 2 red, 3 sound. A pair of thresholds both 0 is
// not set.
int32_t WarningLevel(const BiofeedbackGraphInfo& graph, float value);

// A colour's name in the graph dialog: "Default" (-1, -1, -1), "White", "Red", "Green", "Blue",
// "Cyan", "Purple", "Yellow", "Black", else "#RRGGBB" (each c x 255 + 0.5, truncated).
std::string ColorToName(const std::array<float, 3>& colour);
// The colour of a name: the names exactly, else "#" and three hexadecimal pairs (a pair read up to
// its first non-digit; a missing pair gives 0), each divided by 255.
std::array<float, 3> NameToColor(const std::string& name);
// The names the colour boxes list, in order ("Default" first only where a box offers it).
std::vector<std::string> ColorNames(bool withDefault);

// Gives the catalogue the graph, animation and graph-settings commands.
void AddBiofeedbackCommandFactories();

}  // namespace kw::realtime
