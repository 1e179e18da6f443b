/*
 * Draws several curves in one frame, each shifted sideways and in height from the one before so
 * that they stand behind each other, and stores such a graph in workspaces and report templates.
 * Reading fills the settings, the templates and, for a workspace, the curves; a report template
 * gets its curves later, in AfterTemplateRead. Page copies go the other way and have RefreshData
 * make templates out of curves. For drawing, DrawInRect lays the axes once and then one curve at a
 * time; DrawPlot and DrawStaggeredCurve work out the same step from the same layout and must stay
 * in agreement.
 */
#include "reports/graphs/stagger_graph.h"

#include <cmath>
#include <cstdlib>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "numerics/interpolation.h"
#include "reports/graphs/graph_data.h"
#include "reports/graphs/report_graph.h"
#include "reports/item_layout.h"
#include "reports/record_rows.h"
#include "workspace/document/report_section.h"
#include "workspace/object_records.h"

using kw::reports::RecordRows;
using kw::reports::ReportSurface;
using kw::reports::Truncate;
using namespace kw::reports::graphs;

KW_IMPLEMENT_SERIAL(CStaggerGraph2D, Graph2D, 1)

namespace {
// Both numbers are thresholds for the version of the record being read: templates are expected
// from kTag on in a report template, but only from kWorkspaceTemplatesFrom on in a workspace.
constexpr int32_t kTag = 20010530;
constexpr int32_t kWorkspaceTemplatesFrom = 20040226;
constexpr uint64_t kMinimumStaggerItemBytes = 10;


// The plot edges of a layout in page units from the rectangle's left and top.
struct StaggerLayout {
  // Edges already rounded to page units, used for lines and curves.
  int32_t xl, xr, yt, yb;
  // The same edges as unrounded fractions of the rectangle, kept for placing text, so that
  // rounding happens once, after the offsets are added.
  double fl, fr, ft, fb;
  int32_t fontHeight;
};

StaggerLayout LayoutOf(const Graph2D& graph, int32_t zoomPercent, double percent) {
  const CRect& r = graph.rect;
  const kw::reports::ReportItemLayout l =
      kw::reports::ComputeReportItemLayout(zoomPercent, r.left, r.top, r.right, r.bottom, percent);
  // Width and height are signed: on a page whose y grows upward the height is negative, and so are
  // yt and yb. Adding them to rect.top still gives the right edge, but a distance between them
  // needs std::abs.
  const double w = r.right - r.left;
  const double h = r.bottom - r.top;
  return {RoundHalfAwayD(l.plotLeft * w), RoundHalfAwayD(l.plotRight * w), RoundHalfAwayD(l.plotTop * h),
          RoundHalfAwayD(l.plotBottom * h), l.plotLeft, l.plotRight, l.plotTop, l.plotBottom, l.fontHeight};
}

// The legend name of a curve: a TARGET or LINK_MODEL_BASED signal as stored with its component
// letter (none outside the letters), any other signal trimmed.
std::string LegendName(const Graph2D& graph, const GraphTemplate& curve) {
  if (curve.y.signalType == SignalTypes::TARGET || curve.y.signalType == SignalTypes::LINK_MODEL_BASED) {
    const int32_t c = curve.y.component;
    // The sign is tested before the cast, since a negative component turned into size_t would
    // become a huge index.
    const bool inside = c >= 0 && static_cast<size_t>(c) < graph.componentNames.size();
    return curve.y.signalName + (inside ? graph.componentNames[static_cast<size_t>(c)] : std::string());
  }
  return TrimmedBlanks(curve.y.signalName);
}
}  // namespace

namespace kw::reports::graphs {
void LinkStaggerGraphClass() {
  kw::workspace::SetItemClass(kw::workspace::kStaggerGraph2D, RUNTIME_CLASS(CStaggerGraph2D));
}
}  // namespace kw::reports::graphs

CStaggerGraph2D::CStaggerGraph2D() { kind = 3; }

// ============================== Refresh and copies ==============================

void CStaggerGraph2D::RefreshData() {
  for (int32_t i = 0; i < static_cast<int32_t>(traces.size()); ++i) {
    // Only curves without a template get one. New templates are appended inside the loop, while
    // the curves are left as they are.
    if (TraceHasTemplate(i)) continue;
    const GraphTemplate& curve = traces[static_cast<size_t>(i)];
    GraphTrace made;
    // Assigns just the GraphTemplate part of the new trace; the two signal definitions are not in
    // it and are looked up below. They keep their defaults when there is no data table or no
    // matching row.
    static_cast<GraphTemplate&>(made) = curve;
    made.annotations.clear();
    if (g_pDataTable != nullptr) {
      // The original signals, whatever the processed flag says.
      if (const CRow* x = g_pDataTable->FindSignal(curve.x.fileName, curve.x.signalName, curve.x.signalType, false, ""))
        made.xDefinition = x->modelSignalDefinition;
      if (const CRow* y = g_pDataTable->FindSignal(curve.y.fileName, curve.y.signalName, curve.y.signalType, false, ""))
        made.yDefinition = y->modelSignalDefinition;
    }
    // Runs on the finished copy before it is moved into the list; after the move, made no longer
    // holds the values.
    if (made.graphMean || made.graphStdDev) {
      std::vector<std::shared_ptr<CRow>> work;
      ComputeMeanAndStdDev(made, work);
    }
    templates.push_back(std::move(made));
  }
}

// Second half of reading a report template, whose record holds no curves. One names list is shared
// by all templates. The scales come last, once the curves exist, and take the maximum before the
// minimum.
void CStaggerGraph2D::AfterTemplateRead() {
  std::vector<std::string> names;
  for (GraphTrace& t : templates) BuildTracesFromTemplate(names, t);
  SetXAxisScale(xScaleKind, xMax, xMin);
  SetYAxisScale(yScaleKind, yMax, yMin);
}

void CStaggerGraph2D::CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) {
  auto copy = std::make_unique<CStaggerGraph2D>();
  copy->page = targetPage;
  copy->kind = 3;
  copy->column = column;
  copy->row = row;
  copy->columnSpan = columnSpan;
  copy->rowSpan = rowSpan;
  CopyGraphSettings(*this, *copy);
  for (const GraphTemplate& curve : traces) {
    // Works on a copy, so clearing folders, legend parts and annotations leaves this graph's own
    // curves untouched.
    GraphTemplate kept = curve;
    kept.x.folder.clear();
    kept.y.folder.clear();
    kept.legendShowFolder = kept.legendShowTag = kept.legendShowSignal = false;
    kept.annotations.clear();
    kept.drawOrder = -1;
    copy->traces.push_back(std::move(kept));
  }
  // Must follow the loop, because it builds the templates from the curves just added to the copy.
  // The scales are then applied with this graph's kind and limits.
  copy->RefreshData();
  copy->SetXAxisScale(xScaleKind, xMax, xMin);
  copy->SetYAxisScale(yScaleKind, yMax, yMin);
  out = std::move(copy);
}

void CStaggerGraph2D::GetFileTags(std::vector<std::string>& tags) { ListTemplateFileTags(*this, tags); }
void CStaggerGraph2D::GetEventNames(std::vector<std::string>& names) { ListTemplateEventNames(*this, names); }
void CStaggerGraph2D::ReplaceEventName(const std::string& oldName, const std::string& newName) {
  RenameTemplateEvents(*this, oldName, newName);
}
void CStaggerGraph2D::ReplaceFileTag(const std::string& oldTag, const std::string& newTag) {
  RenameTemplateTags(*this, oldTag, newTag);
}

// ============================== Records ==============================

bool CStaggerGraph2D::SerializeRaw(CRawStream& stream) {
  // The four entry points differ only in the carrier, raw stream or archive, and in the flag:
  // false handles a whole item with its curves, true stops after the templates. A field added in
  // SerializeRecords or below therefore reaches all of them.
  RawRecordIo io(stream);
  SerializeRecords(io, false);
  return true;
}
void CStaggerGraph2D::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, false);
}
void CStaggerGraph2D::SerializeTemplateRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io, true);
}
void CStaggerGraph2D::SerializeTemplate(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, true);
}

// One routine both reads and writes, so the order of the calls is the record layout. Moving a
// field makes existing records unreadable.
void CStaggerGraph2D::SerializeRecords(RecordIo& io, bool reportTemplate) {
  KWSerializeObject& versioned = *this;
  if (!io.SerializeVersion(versioned)) {
    io.Fail();
    return;
  }
  RecordRows rows(io, versioned.m_FileVersion);
  SerializeSettings(rows);
  SerializeTemplates(rows, reportTemplate ? kTag : kWorkspaceTemplatesFrom);
  if (reportTemplate) return;
  SerializeCurves(rows);
  // Scales are applied only after a complete read; a failed one may have left half-filled limits,
  // and writing must not change the graph.
  if (!rows.Storing() && !rows.Failed()) {
    SetXAxisScale(xScaleKind, xMax, xMin);
    SetYAxisScale(yScaleKind, yMax, yMin);
  }
}

void CStaggerGraph2D::SerializeSettings(RecordRows& rows) {
  // Holds a place in the record: zero is written, and whatever is read there is dropped.
  int32_t unused = 0;
  rows.Rect(kTag, rect).Text(kTag, xLabel).Text(kTag, yLabel).Text(kTag, title);
  rows.Int(kTag, xTics).Int(kTag, yTics).Int(kTag, xGridLines).Int(kTag, yGridLines);
  rows.Flag(kTag, showGrid).Flag(kTag, showBaseline).Int(kTag, unused).Flag(kTag, showLegend);
  // The legend flags are in the record only when showLegend is set, so showLegend has to be read
  // first. When it is off, the flags keep the values they had.
  if (showLegend) {
    rows.Flag(20051216, legendUpperLeft).Flag(20051216, legendLowerLeft).Flag(20051216, legendUpperRight);
    rows.Flag(20051216, legendLowerRight).Flag(20051216, legendUseSignalName);
    rows.Flag(20051216, legendUseFolderName).Flag(20051216, legendUseTagName);
    rows.Flag(20090923, legendUseLine).Flag(20100914, legendUseText);
  }
  rows.Int(kTag, page);
  // The shift applies to reading alone; a stored page number is the graph's own.
  if (!rows.Storing()) page = OffsetReportPage(page);
  rows.Int(kTag, column).Int(kTag, row).Int(20030319, columnSpan, 0).Int(20030319, rowSpan, 0);
  rows.Int(kTag, xScaleKind).Float(kTag, xMax).Float(kTag, xMin);
  rows.Int(kTag, yScaleKind).Float(kTag, yMax).Float(kTag, yMin);
}

void CStaggerGraph2D::SerializeTemplates(RecordRows& rows, int32_t threshold) {
  // Older records have no template block, not even a count, so nothing may be read here. Writing
  // always includes it.
  if (!rows.Storing() && rows.Version() < threshold) return;
  int32_t count = static_cast<int32_t>(templates.size());
  if (!rows.Count(kTag, count, 0, kMinimumStaggerItemBytes)) return;
  auto serializeOne = [&rows](GraphTrace& t) {
    rows.Text(kTag, t.filesToGraph).Text(20100914, t.legendText);
    // Component comes before processed here, while SerializeCurves has processed before component.
    // The two lambdas look alike but cannot be merged.
    rows.Text(kTag, t.x.signalName).Int(kTag, t.x.signalType).Int(kTag, t.x.component).Int(kTag, t.x.processed);
    rows.Text(kTag, t.y.signalName).Int(kTag, t.y.signalType).Int(kTag, t.y.component).Int(kTag, t.y.processed);
    rows.Chars(kTag, t.startEvent).Chars(kTag, t.endEvent);
    rows.TextList(20060505, t.intermediateEvents).TextList(20060505, t.excludedEvents);
    rows.Int(kTag, t.lineColor).Int(kTag, t.lineStyle).FlagInt(20020509, t.lineBold).FlagInt(20030311, t.meanStdDevLineBold);
    rows.FlagInt(kTag, t.graphMean).Flag(20030226, t.graphStdDev).FlagInt(20031029, t.showPoints);
    // The definition follows only for this signal type, tested on the type read a moment earlier
    // in the same item.
    if (t.x.signalType == SignalTypes::LINK_MODEL_BASED) SerializeSignalDefinition(rows, t.xDefinition, kTag, kTag);
    if (t.y.signalType == SignalTypes::LINK_MODEL_BASED) SerializeSignalDefinition(rows, t.yDefinition, kTag, kTag);
  };
  if (rows.Storing()) {
    for (GraphTrace& t : templates) serializeOne(t);
    return;
  }
  for (int32_t i = 0; i < count && !rows.Failed(); ++i) {
    GraphTrace t;
    serializeOne(t);
    // An item cut short by a failure is dropped, and so is a template already in the list, so the
    // list can end up shorter than the stored count.
    if (!rows.Failed() && !ContainsTemplate(t)) templates.push_back(std::move(t));
  }
}

void CStaggerGraph2D::SerializeCurves(RecordRows& rows) {
  int32_t count = static_cast<int32_t>(traces.size());
  if (!rows.Count(kTag, count, 0, kMinimumStaggerItemBytes)) return;
  auto serializeOne = [&rows](GraphTemplate& c) {
    rows.Text(kTag, c.filesToGraph).Text(20100914, c.legendText).Int(kTag, c.frameCount);
    SerializeCurveFile(rows, kTag, c.x.fileName, c.x.signalType);
    rows.Text(kTag, c.x.signalName).Int(kTag, c.x.signalType).Int(kTag, c.x.processed).Int(kTag, c.x.component);
    SerializeCurveFile(rows, kTag, c.y.fileName, c.y.signalType);
    rows.Text(kTag, c.y.signalName).Int(kTag, c.y.signalType).Int(kTag, c.y.processed).Int(kTag, c.y.component);
    rows.Int(kTag, c.firstFrame).Int(kTag, c.lastFrame).Text(kTag, c.startEvent).Text(kTag, c.endEvent);
    rows.TextList(20060505, c.intermediateEvents).TextList(20060505, c.excludedEvents);
    rows.Int(kTag, c.lineColor).Int(kTag, c.lineStyle).FlagInt(20020509, c.lineBold).FlagInt(20030311, c.meanStdDevLineBold);
    rows.FlagInt(kTag, c.graphMean).Flag(20030226, c.graphStdDev).FlagInt(20031029, c.showPoints);
  };
  if (rows.Storing()) {
    for (GraphTemplate& c : traces) serializeOne(c);
    return;
  }
  // Unlike templates, equal curves are all kept: each one takes its own step in the stagger. Items
  // are appended to the curves already present.
  for (int32_t i = 0; i < count && !rows.Failed(); ++i) {
    GraphTemplate c;
    serializeOne(c);
    if (!rows.Failed()) traces.push_back(std::move(c));
  }
}

// ============================== Drawing ==============================

void CStaggerGraph2D::DrawInRect(ReportSurface& surface, bool, int32_t zoomPercent, bool, int32_t, int32_t, int32_t,
                                 int32_t) {
  // Comes first because the drawing below reads the curves and their ranges. The handles are
  // likewise computed before the selection is drawn.
  FollowSignals();
  placeholder = false;
  ComputeHandles();
  if (selected) DrawSelection(surface, selectionMode);
  if (!traces.empty()) DrawPlot(surface, zoomPercent);
  for (size_t i = 0; i < traces.size(); ++i) DrawStaggeredCurve(surface, static_cast<int32_t>(i), zoomPercent);
}

void CStaggerGraph2D::DrawPlot(ReportSurface& surface, int32_t zoomPercent) {
  const StaggerLayout l = LayoutOf(*this, zoomPercent, 99.0);
  const int32_t n = static_cast<int32_t>(traces.size());
  // The step between neighbouring curves is the plot height over twice their number. With a height
  // of 1200 and 3 curves it is 200.
  const int32_t s = n > 0 ? std::abs(l.yb - l.yt) / (2 * n) : 0;
  const int32_t left = rect.left;
  const int32_t top = rect.top;
  // The base line starts (n - 1) steps in, where the last curve begins. A diagonal then runs back
  // to the first curve's origin, and an upright of two steps ends the frame. With 3 curves and a
  // step of 200, the upright spans 400 to 800 from the bottom edge.
  surface.MoveTo(left + l.xl + (n - 1) * s, top + l.yb);
  surface.LineTo(left + l.xr, top + l.yb);
  surface.MoveTo(left + l.xl + (n - 1) * s, top + l.yb);
  surface.LineTo(left + l.xl, top + l.yb + (n - 1) * s);
  surface.LineTo(left + l.xl, top + l.yb + (n + 1) * s);

  kw::reports::SurfaceStateGuard guard(surface);
  const double w = rect.right - rect.left;
  const double h = rect.bottom - rect.top;
  const double plotW = (l.fr - l.fl) * w;
  const double plotH = (l.fb - l.ft) * h;
  surface.SetTextColor(kw::reports::Rgb(0, 0, 0));
  const char* problem = "Error: Font Not Created Properly";
  kw::reports::SelectFontOrReport(surface, xLabelFont.WithHeight(l.fontHeight), problem);
  kw::reports::TextMetrics metrics = surface.Metrics();
  surface.SetTextAlign(kw::reports::kTaCenter | kw::reports::kTaTop);
  surface.TextOut(left + l.xl + RoundHalfAwayD(plotW / 2), top + RoundHalfAwayD(l.fb * h - (metrics.height + metrics.externalLeading)),
                  xLabel);
  kw::reports::SelectFontOrReport(surface, yLabelFont.WithHeight(l.fontHeight), problem);
  // Measured again because the y label is set off by the average character width of its own font,
  // not that of the x label.
  metrics = surface.Metrics();
  surface.SetTextAlign(kw::reports::kTaCenter | kw::reports::kTaBottom);
  surface.TextOut(left + l.xl - metrics.averageCharWidth, top + RoundHalfAwayD(l.ft * h + plotH / 2), yLabel);
  kw::reports::SelectFontOrReport(surface, fourthFont.WithHeight(l.fontHeight), problem);
  // The centre and bottom alignment set for the y label still holds, so the title's lower edge
  // rests on the top of the plot.
  surface.TextOut(left + l.xl + RoundHalfAwayD(plotW / 2), top + l.yt, title);
}

// Returns false when the index is out of range, there is no data table or a signal is not found;
// nothing is drawn then.
bool CStaggerGraph2D::DrawStaggeredCurve(ReportSurface& surface, int32_t index, int32_t zoomPercent) {
  if (index < 0 || static_cast<size_t>(index) >= traces.size() || g_pDataTable == nullptr) return false;
  const GraphTemplate& t = traces[static_cast<size_t>(index)];
  // A normal line is 12 units wide at 100 percent zoom and a bold one 36; at 50 percent they are 6
  // and 18.
  const int32_t q = t.lineBold ? 3 * zoomPercent : zoomPercent;
  const kw::reports::ReportPen pen{t.lineStyle, RoundHalfAwayD(q / 100.0 * 12),
                                   static_cast<kw::reports::ColorRef>(t.lineColor)};
  // The curve's own processed flag picks the row here, whereas RefreshData looks up with false.
  const CRow* xRow = g_pDataTable->FindSignal(t.x.fileName, t.x.signalName, t.x.signalType, t.x.processed != 0, "");
  const CRow* yRow = g_pDataTable->FindSignal(t.y.fileName, t.y.signalName, t.y.signalType, t.y.processed != 0, "");
  if (xRow == nullptr || yRow == nullptr) return false;
  // At least 1, since a stride of zero would plot the same sample for every frame.
  const int64_t xc = std::max<int32_t>(xRow->componentsStored, 1);
  const int64_t yc = std::max<int32_t>(yRow->componentsStored, 1);
  // Samples lie frame by frame with their components side by side, and firstFrame counts from 1.
  // First frame 11, component 2 of 3 gives 10 * 3 + 2 = 32, then 35, 38 and so on.
  int64_t xi = static_cast<int64_t>(t.firstFrame - 1) * xc + t.x.component;
  int64_t yi = static_cast<int64_t>(t.firstFrame - 1) * yc + t.y.component;
  const StaggerLayout l = LayoutOf(*this, zoomPercent, 99.0);
  const int32_t n = static_cast<int32_t>(traces.size());
  // The same step as in DrawPlot; n is at least 1 because index has passed the range test.
  const int32_t s = std::abs(l.yb - l.yt) / (2 * n);
  // A curve's height is one and a half steps, so neighbours overlap by half a step, and the
  // topmost stays within the two-step upright of the axis.
  const int32_t band = Truncate(1.5 * s);
  // All curves share this width, shortened by the total shift so that the last one ends exactly at
  // the right edge.
  const int32_t width = (l.xr - l.xl) - (n - 1) * s;
  const kw::reports::ReportPen previous = surface.Pen();
  surface.SetPen(pen);
  // An empty axis range gives no position: the curve is not drawn.
  const bool ranges = xMax != xMin && yMax != yMin;
  bool started = false;
  for (int32_t k = 0; ranges && k < t.frameCount; ++k, xi += xc, yi += yc) {
    if (xi >= static_cast<int64_t>(xRow->samples.size()) || yi >= static_cast<int64_t>(yRow->samples.size())) {
      surface.SetPen(previous);
      return true;
    }
    float x = xi < 0 ? kMissing : xRow->samples[static_cast<size_t>(xi)];
    float y = yi < 0 ? kMissing : yRow->samples[static_cast<size_t>(yi)];
    // Normalising precedes the range test because, for this scale kind, the axis limits are in
    // normalised units. A signal with equal minimum and maximum cannot be normalised and counts as
    // missing.
    if (!IsMissingSample(x) && xScaleKind == 3) x = t.x.maximum == t.x.minimum ? kMissing : Normalise(x, t.x.minimum, t.x.maximum);
    // The axes differ on purpose of display: x outside its range leaves a gap, while y is clamped
    // to the edge. With yMax 100, a value of 120 is drawn at 100.
    if (!IsMissingSample(x) && (x > xMax || x < xMin)) x = kMissing;
    if (!IsMissingSample(y) && yScaleKind == 3) y = t.y.maximum == t.y.minimum ? kMissing : Normalise(y, t.y.minimum, t.y.maximum);
    if (!IsMissingSample(y)) y = std::clamp(y, yMin, yMax);
    if (IsMissingSample(x) || IsMissingSample(y)) {
      // Lifts the pen, so the next valid sample starts a new stretch and no line bridges the gap.
      started = false;
      continue;
    }
    const double fx = (static_cast<double>(x) - xMin) / (static_cast<double>(xMax) - xMin);
    const double fy = (static_cast<double>(y) - yMin) / (static_cast<double>(yMax) - yMin);
    const int32_t px = rect.left + l.xl + index * s + RoundHalfAwayD(fx * width);
    // The first curve gets the largest y shift and no x shift, the last the reverse. With 3 curves
    // and a step of 200, curve 1 moves by 200 both ways; a value halfway up the axis adds 150 of
    // its 300 band, 350 in all.
    const int32_t py = rect.top + l.yb + (n - 1 - index) * s + RoundHalfAwayD(fy * band);
    if (started) {
      surface.LineTo(px, py);
    } else {
      surface.MoveTo(px, py);
      started = true;
    }
    if (t.showPoints) {
      DrawPointMarker(surface, 0, px, py);
      // Puts the current position back on the sample, so the next LineTo starts there wherever the
      // marker drawing ended.
      surface.MoveTo(px, py);
    }
  }
  surface.SetPen(previous);
  if (!showLegend) return true;

  // The legend is placed with the graph's own plotPercent, not the fixed 99 percent used for axes
  // and curves.
  const StaggerLayout legend = LayoutOf(*this, zoomPercent, plotPercent);
  kw::reports::SurfaceStateGuard guard(surface);
  kw::reports::SelectFontOrReport(surface, tickLabelFont.WithHeight(RoundHalfAwayD(0.65 * legend.fontHeight)),
                                  "Error: Font Not Created Properly");
  // Read after the font is selected, as the line spacing below depends on it.
  const kw::reports::TextMetrics metrics = surface.Metrics();
  const int32_t line = metrics.height + metrics.externalLeading;
  surface.SetTextAlign(kw::reports::kTaRight | kw::reports::kTaBottom);
  const double w = rect.right - rect.left;
  const double h = rect.bottom - rect.top;
  for (int32_t j = 0; j < n; ++j) {
    const GraphTemplate& curve = traces[static_cast<size_t>(j)];
    surface.SetTextColor(static_cast<kw::reports::ColorRef>(curve.lineColor));
    // The first curve's name is furthest from the bottom edge: with 3 curves the names sit 3, 2
    // and 1 lines from it, in the same order as the curves' y shifts.
    surface.TextOut(rect.left + RoundHalfAwayD(legend.fr * w), rect.top + RoundHalfAwayD(legend.fb * h) + (n - j) * line,
                    LegendName(*this, curve));
  }
  return true;
}
