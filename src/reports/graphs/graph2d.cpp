/*
 * Sets up a two-dimensional graph and keeps its formatting state: fonts, colours, tick and grid
 * counts, legend, highlighted range and the draw order of its curves. The default constructor
 * leaves an empty graph, while the long one adds a first curve and then takes the format from the
 * settings. Curves live in two collections, traces and templates, and some operations touch both
 * while others touch traces alone. Counts of axis marks are limited in two ways: a setting past
 * the limit is replaced by a fallback, and counts already in the graph are reported as a refusal
 * text.
 */
#include "reports/graphs/graph2d.h"

#include <string>
#include <utility>

#include "core/number_text.h"
#include "core/settings.h"
#include "reports/graphs/graph_data.h"

using kw::reports::GraphFont;
using kw::reports::ReportBrush;
using kw::reports::Rgb;

KW_IMPLEMENT_DYNCREATE(Graph2D, CInteractiveGraphViewItem)

namespace {
constexpr int32_t kGraphKind = 1;

// A decimal integer: leading blanks skipped, an optional sign, the digits up to the first other
// character; 0 without a digit. The graph format settings' own rule ("7abc" is 7 tick marks).
int32_t LeadingDecimal(const std::string& text) {
  return kw::core::ParseIntPrefix(text);  // not the number rule: as said above
}

GraphFont DefaultGraphFont(int32_t height, int32_t escapement) {
  GraphFont font;
  font.height = height;
  font.escapement = escapement;
  font.weight = 400;
  font.pitchAndFamily = 4;
  font.faceName = "Arial";
  return font;
}
}  // namespace

Graph2D::Graph2D() {
  kind = kGraphKind;
  size = -2;
  InitColorTables();
  yScaleKind = 1;
  SetXAxisScale(1, 0.0f, 0.0f);
  SetYAxisScale(1, 0.0f, 0.0f);
  SetDefaultFonts();
  SetSelectionState(false, 0, 0, 0);
  backgroundBrush = ReportBrush::Solid(Rgb(200, 200, 200));
}

Graph2D::Graph2D(const std::string& xFile, const std::string& xName, SignalType xType, int32_t xProcessed,
                 const std::string& xFolder, int32_t xComponent, const std::string& yFile, const std::string& yName,
                 SignalType yType, int32_t yProcessed, const std::string& yFolder, int32_t yComponent,
                 int32_t firstFrame, int32_t lastFrame, double percent) {
  kind = kGraphKind;
  size = -2;
  InitColorTables();
  // Local copies, because the naming call below works on them; it has to run before the curve
  // takes the names.
  std::string xSignal = xName;
  std::string ySignal = yName;
  kw::reports::graphs::NameAnalogTimeAxes(xType, xSignal, yType, ySignal);
  sequenceCount = 0;
  plotPercent = percent;
  SetSelectionState(false, 0, 0, 0);
  SetDefaultFonts();

  GraphTemplate curve;
  curve.x = {xFile, xSignal, xType, xProcessed, xFolder, xComponent};
  curve.y = {yFile, ySignal, yType, yProcessed, yFolder, yComponent};
  curve.firstFrame = firstFrame;
  curve.lastFrame = lastFrame;
  // Both ends belong to the range, so frames 10 to 19 count as 10.
  curve.frameCount = lastFrame - firstFrame + 1;
  curve.stdDevFillStyle = kw::reports::kSolidFillCode;
  // -1 lies below the numbers RenumberDrawOrder gives, so until it is renumbered this curve sorts
  // ahead of numbered ones.
  curve.drawOrder = -1;
  traces.push_back(std::move(curve));

  yScaleKind = 1;
  SetXAxisScale(1, 0.0f, 0.0f);
  SetYAxisScale(1, 0.0f, 0.0f);
  ReadGraphFormatSettings();
}

// Returns the text for the first count past the limit, in the order listed, and an empty string
// when none is. A count equal to kLargestAxisMarks is accepted.
std::string Graph2D::AxisMarksRefusal() const {
  for (const auto& [count, what] : {std::pair{xTics, "X tick marks"}, std::pair{yTics, "Y tick marks"},
                                    std::pair{xGridLines, "X grid lines"}, std::pair{yGridLines, "Y grid lines"}}) {
    if (count > kLargestAxisMarks)
      return "the count of " + std::string(what) + " of a graph, " + std::to_string(count) + ", is past the largest, " +
             std::to_string(kLargestAxisMarks);
  }
  return std::string();
}

// The cell's place is judged first; the axis marks are looked at only when the place has no
// refusal, so at most one reason is returned.
std::string Graph2D::StoredValueRefusal() const {
  const std::string place = CellPlaceRefusal();
  return place.empty() ? AxisMarksRefusal() : place;
}

namespace {
// A count of tick marks or grid lines the settings hold: fallback when there is none, and, said,
// when it is past what an axis draws.
int32_t StoredAxisMarks(const std::string& section, const char* key, int32_t fallback) {
  const std::string text = GetProfileStdString(section, key);
  if (text.empty()) return fallback;
  // The fallback is for a missing or too large value. Text without a digit, such as "abc", counts
  // as 0 and is returned as that.
  const int32_t count = LeadingDecimal(text);
  if (count <= Graph2D::kLargestAxisMarks) return count;
  kw::core::RefuseStoredSetting(section, key, text,
                                "is past the most an axis of a graph draws, " + std::to_string(Graph2D::kLargestAxisMarks),
                                std::to_string(fallback));
  return fallback;
}
}  // namespace

void Graph2D::ReadGraphFormatSettings(const std::string& section) {
  // Only the exact text "TRUE" turns the grid on. Otherwise the line counts become 0 and their
  // settings are not read, so an excessive value there goes unreported while the grid is off.
  if (GetProfileStdString(section, "ShowGrid") == "TRUE") {
    showGrid = true;
    xGridLines = StoredAxisMarks(section, "XGridLines", 0);
    yGridLines = StoredAxisMarks(section, "YGridLines", 0);
  } else {
    showGrid = false;
    xGridLines = 0;
    yGridLines = 0;
  }
  xTics = StoredAxisMarks(section, "XTics", 5);
  yTics = StoredAxisMarks(section, "YTics", 5);
  showLegend = GetProfileStdString(section, "ShowLegend") == "TRUE";
  // Legend position and content are fixed here and not read from the section: upper right, showing
  // the signal name. Values set earlier are overwritten.
  legendUpperLeft = legendLowerLeft = legendLowerRight = false;
  legendUpperRight = true;
  legendUseSignalName = true;
  legendUseFolderName = legendUseTagName = legendUseLine = legendUseText = false;
  // Missing settings fall opposite ways: the baseline shows unless the text is "FALSE", whereas
  // the legend above stays hidden unless it is "TRUE".
  showBaseline = GetProfileStdString(section, "ShowBaseline") != "FALSE";
}

void Graph2D::InitColorTables() {
  traceColors = {Rgb(255, 255, 0), Rgb(255, 0, 78),  Rgb(0, 0, 255),   Rgb(0, 255, 0),  Rgb(255, 0, 255),
                 Rgb(0, 128, 0),   Rgb(0, 255, 255), Rgb(128, 0, 128), Rgb(0, 0, 128), Rgb(0, 128, 128)};
  // Some colours occur twice, for instance entries 4 to 6 again at 15 to 17, so an entry cannot be
  // identified by its colour.
  colorMap = {Rgb(255, 0, 128), Rgb(56, 255, 0),  Rgb(64, 156, 255), Rgb(255, 156, 0), Rgb(0, 228, 0),
              Rgb(0, 0, 228),   Rgb(198, 0, 0),   Rgb(198, 0, 198),  Rgb(198, 198, 0), Rgb(0, 198, 198),
              Rgb(228, 128, 0), Rgb(255, 0, 64),  Rgb(0, 255, 0),    Rgb(28, 64, 255), Rgb(255, 128, 0),
              Rgb(0, 228, 0),   Rgb(0, 0, 228),   Rgb(198, 0, 0),    Rgb(255, 0, 255), Rgb(255, 255, 0),
              Rgb(0, 255, 255), Rgb(255, 128, 0)};
}

void Graph2D::SetDefaultFonts() {
  xLabelFont = DefaultGraphFont(-220, 0);
  // Only the Y label is turned: escapement counts tenths of a degree, as in a Windows logical
  // font, so -900 is a quarter turn.
  yLabelFont = DefaultGraphFont(-220, -900);
  tickLabelFont = DefaultGraphFont(-220, 0);
  fourthFont = DefaultGraphFont(-200, 0);
  messageFont = DefaultGraphFont(-220, 0);
}

// Accepts the ends in either order: 8 and 3 give a range from 3 to 8, so rangeStart is not above
// rangeEnd.
void Graph2D::SetSelectedRange(float a, float b) {
  rangeHighlighted = true;
  rangeStart = std::min(a, b);
  rangeEnd = std::max(a, b);
}

// The flag says whether a range exists; the two ends return to 1 as a neutral value.
void Graph2D::ClearSelectedRange() {
  rangeHighlighted = false;
  rangeStart = 1.0f;
  rangeEnd = 1.0f;
}

void Graph2D::SetShowPoints(bool show) {
  for (const GraphTrace& t : templates) {
    if (t.showPoints == show) return;
  }
  for (const GraphTemplate& t : traces) {
    if (t.showPoints == show) return;
  }
  for (GraphTrace& t : templates) t.showPoints = show;
  for (GraphTemplate& t : traces) t.showPoints = show;
}

bool Graph2D::AnyShowsPoints() const {
  for (const GraphTemplate& t : traces) {
    if (t.showPoints) return true;
  }
  for (const GraphTrace& t : templates) {
    if (t.showPoints) return true;
  }
  return false;
}

// Applies to traces alone; templates keep what they have.
void Graph2D::SetUseColorMap(bool use) {
  for (GraphTemplate& t : traces) t.useColorMap = use;
}

// Sorts in place by exchange, lowest draw order first. Curves of equal order can change places:
// with orders 2, 2, 1 the first 2 ends up last.
void Graph2D::SortTracesByDrawOrder() {
  for (size_t i = 0; i < traces.size(); ++i) {
    for (size_t j = i + 1; j < traces.size(); ++j) {
      if (traces[j].drawOrder < traces[i].drawOrder) std::swap(traces[i], traces[j]);
    }
  }
}

// Numbers by present position, closing gaps: traces with orders -1, 4, 7 become 0, 1, 2. Each
// collection starts at 0, so a number is unique only within its own. To keep a drawing order, sort
// before renumbering.
void Graph2D::RenumberDrawOrder() {
  for (size_t i = 0; i < templates.size(); ++i) templates[i].drawOrder = static_cast<int32_t>(i);
  for (size_t i = 0; i < traces.size(); ++i) traces[i].drawOrder = static_cast<int32_t>(i);
}

void Graph2D::SetTraceFilesToGraph(int32_t curve, const std::string& text) {
  // The negative test must come first, since the cast would turn -1 into a huge index. A curve out
  // of range is ignored without notice.
  if (curve < 0 || static_cast<size_t>(curve) >= traces.size()) return;
  if (traces[static_cast<size_t>(curve)].filesToGraph != text) traces[static_cast<size_t>(curve)].filesToGraph = text;
}
