// The 2D graph item: signals of the workspace signal table drawn as a line graph, one signal on
// the horizontal axis (usually a time axis) and one on the vertical, for one or more curves, with
// axes, tick labels, grid, zero line, legend, a highlighted X range, event marks, a marked frame
// and mean, band and bar summaries of its templates. The base of the report graphs and of the
// signal-graph panes.
//
// Page units, y up; values map to the plot as ComputePlotGeometry defines. Axis limits are passed
// upper first, then lower. Unset limits are xMin = yMin = +1e9 and xMax = yMax = -1e9.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/signal_types.h"
#include "reports/graphs/graph_records.h"
#include "reports/report_item.h"
#include "reports/report_table.h"

class CRow;
class ZIdCapDataFile;

// The sample steps that make one X sample and one Y sample refer to the same instant when the two
// signals have different rates (both presets 1; a null X row changes nothing).
void GetAxisSampleSteps(const CRow* yRow, const CRow* xRow, int32_t& xStep, int32_t& yStep);

class Graph2D : public CInteractiveGraphViewItem, public CFontItem {
  KW_DECLARE_DYNCREATE(Graph2D);

 public:
  Graph2D();
  // One curve of the given signals and frames; the "GraphFormat" settings give grid, ticks,
  // legend and zero line.
  Graph2D(const std::string& xFile, const std::string& xName, SignalType xType, int32_t xProcessed,
          const std::string& xFolder, int32_t xComponent, const std::string& yFile, const std::string& yName,
          SignalType yType, int32_t yProcessed, const std::string& yFolder, int32_t yComponent, int32_t firstFrame,
          int32_t lastFrame, double percent);
  ~Graph2D() override = default;

  // --- The plot geometry of a redraw ---
  struct PlotGeometry {
    int32_t width = 0;
    int32_t height = 0;
    double leftFraction = 0.0;
    double rightFraction = 0.0;
    double topFraction = 0.0;
    double bottomFraction = 0.0;
    int32_t sizeClass = 2;
    int32_t textHeight = 0;
    int32_t lineWidth = 0;
    int32_t plotLeft = 0;
    int32_t plotRight = 0;
    int32_t plotTop = 0;
    int32_t plotBottom = 0;
    float xShift = 0.0f;
    float yShift = 0.0f;
    float xFactor = 1.0f;
    float yFactor = 1.0f;
  };
  PlotGeometry ComputePlotGeometry(int32_t zoomPercent) const;
  bool LimitsSet() const;
  // The tick-label texts (lower, upper, middle) of an axis, from the limits times the factor.
  void FormatAxisLabels(bool yAxis, std::string& lower, std::string& upper, std::string& middle) const;

  // The sample under a page point, for tooltips and the data cursor.
  struct CurvePoint {
    int32_t curve = -1;
    CRow* xRow = nullptr;
    CRow* yRow = nullptr;
    int32_t frame = 0;
    int32_t xComponent = 0;
    float xValue = 0.0f;
    int32_t yComponent = 0;
    float yValue = 0.0f;
  };

  // Takes the curves again from the workspace's signals when those changed since they were taken
  // (CDataTable::ChangeCount): a page drawn or written shows what its signals hold now. Drawing
  // and the SVG body call it first.
  void FollowSignals();

  // --- Slots ---
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;
  void DrawItem(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent,
                int32_t currentFrame) override;
  virtual void DrawInRect(kw::reports::ReportSurface& surface, bool unused, int32_t zoomPercent, bool isSelected,
                          int32_t handleArgument, int32_t pickedTrace, int32_t pickedFrame, int32_t currentFrame);
  virtual bool GetDataAtPoint(int32_t x, int32_t y, CurvePoint& point);
  virtual void SetSelectedRange(float a, float b);
  virtual void ClearSelectedRange();
  virtual bool DrawTrace(kw::reports::ReportSurface& surface, int32_t trace, int32_t zoomPercent, int32_t pickedTrace,
                         int32_t pickedFrame, int32_t currentFrame);
  virtual void DrawPlot(kw::reports::ReportSurface& surface, int32_t zoomPercent);

  // Rows of the report-item list, one per template (sorted by draw order; the templates and curves
  // follow that order and the templates are renumbered).
  void AppendListRows(std::vector<ListRow>& rows) override;
  // The list's component text of an axis: "%d" of component + 1 for P2D and DERIVED, X/Y/Z for
  // the three-component kinds (empty beyond), "X" for every other kind.
  static std::string ComponentLabel(SignalType type, int32_t component);

  // --- SVG body (coordinates relative to the item's top-left corner, y downwards) ---
  // Bands, axes, curves and means; the document supplies the entities &axis;, &lines; and
  // &bold-lines; and places the body.
  void WriteSvg(std::vector<std::string>& lines) override;
  void WriteSvgStdDevBand(int32_t index, std::vector<std::string>& lines);
  void WriteSvgAxes(std::vector<std::string>& lines);
  void WriteSvgTrace(std::vector<std::string>& lines, int32_t curve);
  void WriteSvgMean(int32_t index, std::vector<std::string>& lines);
  // A P2D template's on/off bars, one filled rectangle each, as the page draws them.
  void WriteSvgBarGraph(int32_t index, std::vector<std::string>& lines);
  // The printf format of a scientific label's mantissa: the Y range's decimals less the trailing
  // zeros of the mantissa's fraction ("%.1f" for 2.5, "%.0f" for 2.0).
  std::string MakeMantissaFormat(float mantissa) const;

  // --- Setters ---
  void SetTitle(const std::string& text) { title = text; }
  void SetShowPoints(bool show);
  bool AnyShowsPoints() const;
  void SetUseColorMap(bool use);
  void InitColorTables();
  void SetDefaultFonts();
  // Reads the "GraphFormat" settings (grid, ticks, legend, zero line).
  void ReadGraphFormatSettings(const std::string& section = "GraphFormat");

  // --- Data ranges and curves ---
  void ComputeAutoXRange();
  void ComputeAutoYRange();
  void ComputeTraceRanges();
  void ComputeYTraceRanges();
  // Appends one curve (an ANALOGTIME rename of a "FRAMES" axis against analog-rate signals
  // changes the caller's names too); rescales the automatic axes when asked.
  void AddTrace(const std::string& xFile, std::string& xName, SignalType xType, int32_t xProcessed,
                const std::string& xFolder, int32_t xComponent, const std::string& yFile, std::string& yName,
                SignalType yType, int32_t yProcessed, const std::string& yFolder, int32_t yComponent,
                int32_t firstFrame, int32_t lastFrame, bool rescale);
  // Cuts curve i to the instances of the event sequence in the file; further instances become
  // further curves.
  bool ApplyEventRange(ZIdCapDataFile& file, const std::vector<std::string>& intermediate,
                       const std::vector<std::string>& excluded, const std::string& startLabel,
                       const std::string& endLabel, int32_t curve);

  // --- Axis scaling ---
  void SetXAxisScale(int32_t kind, float upper, float lower);
  void SetYAxisScale(int32_t kind, float upper, float lower);
  void FitYAxisToXWindow(float upper, float lower);

  // --- Templates ---
  int32_t BuildTracesFromTemplate(std::vector<std::string>& names, GraphTrace& graphTemplate);
  // The signals of templates that no open file (nor GLOBAL) holds, as TYPE::FOLDER::NAME, each once.
  void ListTemplateSignalsNoFileHas(std::vector<std::string>& names) const;
  bool TraceBelongsToTemplate(int32_t curve, const GraphTrace& graphTemplate) const;
  bool TraceHasTemplate(int32_t curve) const;
  bool ContainsTemplate(const GraphTrace& candidate) const;
  void RemoveTemplate(int32_t index);
  void SetTraceFilesToGraph(int32_t curve, const std::string& text);
  void RenumberDrawOrder();
  void ComputeMeanAndStdDev(GraphTrace& graphTemplate, std::vector<std::shared_ptr<CRow>>& work);

  // --- Picking, fonts and markers ---
  bool FindNearestCurvePoint(int32_t px, int32_t py, CurvePoint& point);
  kw::reports::PagePoint GetCurvePoint(int32_t curve, int32_t sample, float& xValue, float& yValue);
  bool FindAdjacentCurve(kw::reports::PagePoint point, int32_t direction, int32_t currentCurve, int32_t& curve,
                         int32_t& sample);
  void DrawNoCurvesMessage(kw::reports::ReportSurface& surface, int32_t zoomPercent);
  static void DrawPointMarker(kw::reports::ReportSurface& surface, int32_t style, int32_t x, int32_t y);
  static void DrawThickLine(kw::reports::ReportSurface& surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // The text that no curve could be drawn says, for a plot w units wide and characters c wide.
  static const char* NoCurvesText(int32_t w, int32_t c);

  // --- Fields ---
  bool legendUpperLeft = false;
  bool legendLowerLeft = false;
  bool legendUpperRight = true;
  bool legendLowerRight = false;
  bool legendUseSignalName = true;
  bool legendUseFolderName = false;
  bool legendUseTagName = false;
  bool legendUseLine = false;
  bool legendUseText = false;
  std::vector<GraphTrace> templates;
  bool showEvents = false;
  bool yScientific = false;
  int32_t markedFrame = 0;
  std::string caption;
  std::vector<std::string> highlightedEvents;
  bool rangeHighlighted = false;
  bool equalAxisScale = false;
  float rangeStart = 1.0f;
  float rangeEnd = 1.0f;
  std::vector<int32_t> traceColors;
  std::vector<int32_t> colorMap;
  std::string xLabel;
  std::string yLabel;
  std::string title;
  int32_t xGridLines = 0;
  int32_t yGridLines = 0;
  bool xLimitsAccepted = false;
  int32_t xTics = 5;
  int32_t yTics = 5;
  // The most tick marks or grid lines an axis draws: each is a line of the page and of its SVG, so
  // a count near the int limit would draw for hours. A stored graph past it is refused naming it,
  // and the format dialog takes no larger one.
  static constexpr int32_t kLargestAxisMarks = 1000;
  // Why the graph's tick and grid counts cannot be kept (which, the count, the limit); empty when
  // they can.
  std::string AxisMarksRefusal() const;
  std::string StoredValueRefusal() const override;
  bool showGrid = false;
  bool showBaseline = true;
  bool showLegend = false;
  double plotPercent = 90.0;
  kw::reports::GraphFont xLabelFont;
  kw::reports::GraphFont yLabelFont;
  kw::reports::GraphFont tickLabelFont;
  kw::reports::GraphFont fourthFont;
  kw::reports::GraphFont messageFont;
  float xLabelFactor = 1.0f;
  float yLabelFactor = 1.0f;
  int32_t xScaleKind = 1;
  int32_t yScaleKind = 1;
  float xMax = -1e9f;
  float xMin = 1e9f;
  float yMax = -1e9f;
  float yMin = 1e9f;
  int32_t sequenceCount = 0;
  float xShownMax = -1e9f;
  float xShownMin = 1e9f;
  float yShownMax = -1e9f;
  float yShownMin = 1e9f;
  std::vector<GraphTemplate> traces;
  std::vector<std::string> componentNames{"X", "Y", "Z", "R"};
  kw::reports::ReportBrush backgroundBrush;
  kw::reports::ReportPen auxPen1;
  kw::reports::ReportPen auxPen2;

 protected:
  // Every curve taken again from the signals, as after a read (a graph with templates); the
  // signal panes, made again by their owner, take nothing here.
  virtual void RebuildCurvesFromSignals() {}
  // The signal table's change count the curves were taken at.
  uint64_t curvesTakenAt_ = 0;

  // Sorts the trace list by draw order with the exchange sort.
  void SortTracesByDrawOrder();
  void DrawTraceEvents(kw::reports::ReportSurface& surface, int32_t trace, int32_t zoomPercent);
  void DrawTemplateStdDevBand(kw::reports::ReportSurface& surface, int32_t index, int32_t zoomPercent);
  void DrawTemplateMean(kw::reports::ReportSurface& surface, int32_t index, int32_t zoomPercent);
  void DrawTemplateBarGraph(kw::reports::ReportSurface& surface, int32_t index, int32_t zoomPercent);
  // The bars of template index at the zoom, in page units from (left, top) as the item's corner;
  // none without bar rows.
  std::vector<CRect> TemplateBarRects(int32_t index, int32_t zoomPercent, int32_t left, int32_t top) const;
  void DrawLegend(kw::reports::ReportSurface& surface, int32_t zoomPercent, const PlotGeometry& geometry, int32_t w);
  // The legend text of a template.
  std::string LegendEntryText(const GraphTrace& entry) const;
};

namespace kw::reports {
// The mantissa format of scientific Y labels and of tick labels by the range d: below 0.01
// "%.4f", below 1 "%.2f", otherwise "%.1f".
const char* LabelFormatForRange(double d);
// Splits v into mantissa and power of ten with 1 <= |m| < 10 (v = 0: 0 and 0); a value that is not
// finite keeps itself with exponent 0.
void SplitScientific(float v, float& mantissa, int32_t& exponent);
}  // namespace kw::reports
