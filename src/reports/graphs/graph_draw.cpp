// The redraw of the 2D graph: the layers in order, the curves with gaps, markers, the picked
// sample and the current frame, the event marks, the legend and the template summaries.
#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "numerics/interpolation.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/graph_data.h"
#include "reports/item_layout.h"

using kw::reports::PagePoint;
using kw::reports::ReportBrush;
using kw::reports::ReportFont;
using kw::reports::ReportPen;
using kw::reports::ReportSurface;
using kw::reports::Rgb;
using kw::reports::Truncate;
using namespace kw::reports::graphs;

namespace {
// An item whose kind has this value gets no current-frame line in DrawTrace.
constexpr int32_t kReportKind = 3;

// The page point of a curve value (the mapping of every curve layer).
struct ValueMapper {
  // The limits must differ, since both mappings divide by their range; DrawInRect sees to that
  // with its DrawLimitsGuard. With limits 0 to 10, plotLeft 200, plotRight 1200, factor 1 and no
  // shift, X of 2.5 lies 200 + 250 = 450 units right of the item's left edge.
  double left, top;
  Graph2D::PlotGeometry g;
  float xMin, xMax, yMin, yMax;
  int32_t X(double xv) const {
    return Truncate(left + g.xShift + g.plotLeft +
                    RoundHalfAwayD((xv - xMin) * g.xFactor / (static_cast<double>(xMax) - xMin) * (g.plotRight - g.plotLeft)));
  }
  // As y runs upwards, plotTop is larger than plotBottom and the subtracted term is negative. With
  // plotTop -200 and plotBottom -1000, a value halfway up the axis gives -1000 + 400 = -600 below
  // the item's top.
  int32_t Y(double yv) const {
    return Truncate(top - g.yShift + g.plotBottom -
                    RoundHalfAwayD((yv - yMin) * g.yFactor / (static_cast<double>(yMax) - yMin) *
                                   (g.plotBottom - g.plotTop)));
  }
  int32_t PlotTop() const { return Truncate(top + g.yShift + g.plotTop); }
  int32_t PlotBottom() const { return Truncate(top - g.yShift + g.plotBottom); }
};

// Copies the limits as they stand at the call, so a mapper made during a redraw holds the widened
// ones.
ValueMapper MapperFor(const Graph2D& graph, int32_t zoomPercent) {
  return {static_cast<double>(graph.rect.left), static_cast<double>(graph.rect.top),
          graph.ComputePlotGeometry(zoomPercent), graph.xMin, graph.xMax, graph.yMin, graph.yMax};
}

// Joined points drawn as polylines, broken at gaps.
class PolylineBuffer {
 public:
  PolylineBuffer(ReportSurface& surface, int32_t expectedPoints) : surface_(surface) {
    // The clamp keeps a negative or huge frame count from asking for an absurd reservation; a
    // longer polyline still grows as points arrive.
    points_.reserve(static_cast<size_t>(std::clamp(expectedPoints, 0, 1 << 20)));
  }
  void MoveTo(int32_t x, int32_t y) {
    Flush();
    points_.push_back({x, y});
  }
  void LineTo(int32_t x, int32_t y) { points_.push_back({x, y}); }
  // Sends the collected points to the surface. A lone point just moves the position, so an
  // isolated sample draws no line. There is no flush on destruction: the user of the buffer must
  // call this at the end, and before drawing something else that has to lie above the line so far.
  void Flush() {
    if (points_.size() >= 2) {
      surface_.Polyline(points_);
    } else if (points_.size() == 1) {
      surface_.MoveTo(points_[0].x, points_[0].y);
    }
    points_.clear();
  }
  bool Empty() const { return points_.empty(); }

 private:
  ReportSurface& surface_;
  std::vector<PagePoint> points_;
};

int32_t SignalTableFileIndex(const std::string& fileName) {
  int32_t index = 0;
  if (g_pDataTable != nullptr) g_pDataTable->FindFileEntry(fileName, index);
  return index;
}

}  // namespace

// Current frame 0 stands for none, since DrawTrace compares it with n + 1, which starts at 1.
void Graph2D::Draw(ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) {
  DrawInRect(surface, layoutEditing, zoomPercent, selected, selectionMode, selectionParam1, selectionParam2, 0);
}

void Graph2D::DrawItem(ReportSurface& surface, bool layoutEditing, int32_t zoomPercent, int32_t currentFrame) {
  DrawInRect(surface, layoutEditing, zoomPercent, selected, selectionMode, selectionParam1, selectionParam2,
             currentFrame);
}

void Graph2D::FollowSignals() {
  // Tests for a different count, not a larger one. Where RebuildCurvesFromSignals is not
  // overridden, the rebuild does nothing and the new count is merely noted.
  if (g_pDataTable == nullptr || curvesTakenAt_ == g_pDataTable->ChangeCount) return;
  RebuildCurvesFromSignals();
  // Taken after the rebuild: rows it read in from a library count as this state.
  curvesTakenAt_ = g_pDataTable->ChangeCount;
}

void Graph2D::DrawInRect(ReportSurface& surface, bool, int32_t zoomPercent, bool isSelected, int32_t handleArgument,
                         int32_t pickedTrace, int32_t pickedFrame, int32_t currentFrame) {
  // Has to come before the guard: limits set by a rebuild would otherwise be overwritten when the
  // guard puts back the ones it saved.
  FollowSignals();
  DrawLimitsGuard limits(*this);
  placeholder = false;
  ComputeHandles();
  if (isSelected) DrawSelection(surface, handleArgument);
  // The bands are filled first so that the axes, grid and curves are painted over them.
  for (size_t j = 0; j < templates.size(); ++j) {
    if (templates[j].graphStdDev || templates[j].useP2DStdDev)
      DrawTemplateStdDevBand(surface, static_cast<int32_t>(j), zoomPercent);
  }
  if (!traces.empty()) DrawPlot(surface, zoomPercent);
  // Sorting comes before the loop because DrawTrace compares pickedTrace with the position in the
  // sorted list, and later curves paint over earlier ones.
  SortTracesByDrawOrder();
  // Cleared once for the whole redraw, not per curve, so a single curve with enough joined samples
  // is enough to set it.
  xLimitsAccepted = false;
  int32_t drawn = 0;
  for (size_t i = 0; i < traces.size(); ++i) {
    if (DrawTrace(surface, static_cast<int32_t>(i), zoomPercent, pickedTrace, pickedFrame, currentFrame)) ++drawn;
  }
  // A curve counts as drawn once both its rows have samples and its start passes the length check,
  // even if its samples all fall outside the X window. The message therefore stands for missing
  // data, and it replaces the means and bars too.
  if (drawn > 0) {
    for (size_t j = 0; j < templates.size(); ++j) {
      if (templates[j].graphMean) DrawTemplateMean(surface, static_cast<int32_t>(j), zoomPercent);
    }
    for (size_t j = 0; j < templates.size(); ++j) {
      if (templates[j].useP2DBarGraph) DrawTemplateBarGraph(surface, static_cast<int32_t>(j), zoomPercent);
    }
  } else {
    DrawNoCurvesMessage(surface, zoomPercent);
  }
}

bool Graph2D::DrawTrace(ReportSurface& surface, int32_t index, int32_t zoomPercent, int32_t pickedTrace,
                        int32_t pickedFrame, int32_t currentFrame) {
  if (index < 0 || static_cast<size_t>(index) >= traces.size()) return false;
  const GraphTemplate curve = traces[static_cast<size_t>(index)];
  const double scale = surface.UnitsPerPixel();
  // A bold line is 36 page units wide at 100 percent and 18 at 50 percent, whatever the device. A
  // normal line is one device pixel at 100 percent and scales with the zoom from there.
  const int32_t w = curve.lineBold ? RoundHalfAwayD(zoomPercent * 3.0 / 100.0 * 12.0)
                                   : RoundHalfAwayD(zoomPercent / 100.0 * scale);
  const ReportPen markerPen{kw::reports::kPenSolid, w, static_cast<kw::reports::ColorRef>(curve.lineColor)};
  const CRow* xRow = FindGraphRow(curve.x);
  const CRow* yRow = FindGraphRow(curve.y);
  if (!HasSamples(xRow) || !HasSamples(yRow)) return false;
  // Turns a motion frame into the first analog sample of that frame: with 10 samples per frame,
  // frame 5 becomes 10 * 4 + 1 = 41. The parameter is a copy, so the next curve starts again from
  // the motion frame.
  if (currentFrame != 0 && yRow->IsLengthConsistent()) {
    if (const ZIdCapDataFile* file = FindMotionFile(yRow->fileName))
      currentFrame = file->AnalogSamplesPerFrame() * (currentFrame - 1) + 1;
  }
  int32_t xStep = 1;
  int32_t yStep = 1;
  GetAxisSampleSteps(yRow, xRow, xStep, yStep);
  // The two axes may start at different frames. For a curve cut from frame 101 by a start event, a
  // time axis is read from its first frame while the Y signal is read from 101, which makes the
  // curve begin at the time row's first value.
  const int32_t sx = IsRangeRelativeTime(xScaleKind, curve.x.signalName, curve.startEvent) ? 1 : curve.firstFrame;
  const int32_t sy = IsRangeRelativeTime(yScaleKind, curve.y.signalName, curve.startEvent) ? 1 : curve.firstFrame;
  const int64_t xFloats = static_cast<int64_t>(xRow->samples.size());
  const int64_t yFloats = static_cast<int64_t>(yRow->samples.size());
  if (yFloats < sy) return false;
  const int64_t xStride = static_cast<int64_t>(xStep) * FloatsPerFrame(xRow);
  const int64_t yStride = static_cast<int64_t>(yStep) * FloatsPerFrame(yRow);
  // Turns the 1-based start frame into a float index. With step 10, 3 floats per frame, start
  // frame 5 and component 1 this is 10 * 4 * 3 + 1 = 121, and the stride is 30. The 64-bit type
  // keeps large products from overflowing.
  int64_t xAt = static_cast<int64_t>(xStep) * (sx - 1) * FloatsPerFrame(xRow) + curve.x.component;
  int64_t yAt = static_cast<int64_t>(yStep) * (sy - 1) * FloatsPerFrame(yRow) + curve.y.component;
  // With the colour map on, the colour follows the X signal's file, not the curve, so curves of
  // one file share it. The index wraps: entry 12 of a ten-colour map takes colour 2.
  const kw::reports::ColorRef colour =
      curve.useColorMap && !colorMap.empty()
          ? static_cast<kw::reports::ColorRef>(colorMap[static_cast<size_t>(SignalTableFileIndex(curve.x.fileName)) %
                                                        colorMap.size()])
          : static_cast<kw::reports::ColorRef>(curve.lineColor);
  const ReportPen linePen{curve.lineStyle, w, colour};
  const ValueMapper map = MapperFor(*this, zoomPercent);
  // Event marks are painted before the curve, which then lies over them.
  if (showEvents) DrawTraceEvents(surface, index, zoomPercent);

  const ReportPen previousPen = surface.Pen();
  surface.SetPen(linePen);
  PolylineBuffer line(surface, curve.frameCount);
  // Starts true so that the first usable sample opens a stretch instead of joining to nothing.
  bool gap = true;
  int32_t segments = 0;
  const bool noLine = curve.lineStyle == kw::reports::kPenNull;
  for (int32_t n = 0; n < curve.frameCount; ++n) {
    // frameCount may reach past the data; the curve then ends with the shorter of the two rows.
    if (xAt < 0 || yAt < 0 || xAt >= xFloats || yAt >= yFloats) break;
    float xv = xRow->samples[static_cast<size_t>(xAt)];
    float yv = yRow->samples[static_cast<size_t>(yAt)];
    // Both positions advance before the tests below, so that a skipped sample still moves on and X
    // and Y stay in step.
    xAt += xStride;
    yAt += yStride;
    // NaN is folded into the missing value because comparisons with NaN are false: it would pass
    // the window test below and reach the mapping.
    if (IsMissingSample(xv)) xv = kMissing;
    if (IsMissingSample(yv)) yv = kMissing;
    if (xScaleKind == 3 && xv != kMissing) xv = Normalise(xv, curve.x.minimum, curve.x.maximum);
    // A sample outside the X window breaks the line. It is tested after normalising, as the limits
    // are on the 0..100 scale when the scale kind is 3. The small tolerance keeps a sample that
    // exceeds the limit by a rounding error.
    if (xv != kMissing && (xv - xMax > 1e-7f || xMin - xv > 1e-7f)) xv = kMissing;
    if (yScaleKind == 3 && yv != kMissing) yv = Normalise(yv, curve.y.minimum, curve.y.maximum);
    // Unlike X, a Y value outside the limits does not break the line but runs along the plot's
    // edge: 80 with yMax 50 is drawn at 50.
    if (yv != kMissing) yv = std::clamp(yv, yMin, yMax);
    if (xv == kMissing || yv == kMissing) {
      gap = true;
      continue;
    }
    const int32_t px = map.X(xv);
    const int32_t py = map.Y(yv);
    if (gap) {
      line.MoveTo(px, py);
      gap = false;
    } else {
      // With a null pen no line is collected, yet the join is still counted, so xLimitsAccepted
      // does not depend on the line style. It is set at the third join, and joins before a gap
      // count along with those after it.
      if (!noLine) line.LineTo(px, py);
      ++segments;
      if (segments > 2) xLimitsAccepted = true;
    }
    // pickedFrame counts from the start of the row and n from the start of the curve: with
    // firstFrame 101, picked frame 105 is n = 4.
    const bool picked = pickedTrace == index && pickedFrame - curve.firstFrame == n;
    if (picked) {
      // The line so far is flushed so that the picked line lies above it. The MoveTo afterwards
      // starts again at the same point; without it the next sample would not be joined to this
      // one.
      line.Flush();
      DrawThickLine(surface, px, map.PlotTop(), px, map.PlotBottom());
      line.MoveTo(px, py);
    }
    // Drawn with the curve's own pen, unlike the black line of the picked sample, and with the
    // same flush and restart around it.
    if (kind != kReportKind && currentFrame == n + 1) {
      line.Flush();
      surface.MoveTo(px, map.PlotTop());
      surface.LineTo(px, map.PlotBottom());
      line.MoveTo(px, py);
    }
    if (curve.showPoints) {
      line.Flush();
      // The marker's outline takes the current pen, so a curve without a line borrows the solid
      // marker pen and then gives it back. The picked sample gets the filled box.
      if (noLine) surface.SetPen(markerPen);
      DrawPointMarker(surface, picked ? 1 : 0, px, py);
      if (noLine) surface.SetPen(linePen);
      line.MoveTo(px, py);
    }
  }
  line.Flush();
  // Runs after each curve that is drawn, so the legend ends up above all curves, and a graph in
  // which none can be drawn shows no legend.
  if (showLegend) DrawLegend(surface, zoomPercent, map.g, w);
  surface.SetPen(previousPen);
  return true;
}

// Joins the chosen parts, the separator staying empty until a part has been added. With tag,
// folder and signal name on, the result reads "tag : type::folder::name"; with the signal name
// off, the type is left out and it reads "tag : folder".
std::string Graph2D::LegendEntryText(const GraphTrace& entry) const {
  std::string text;
  std::string separator;
  const std::string folderName = FolderNameFromFlag(entry.y.processed != 0, entry.y.folder);
  if (legendUseTagName) {
    text += separator + entry.filesToGraph;
    separator = " : ";
  }
  // The separator is left as it is here because the signal name below joins with "::" instead.
  if (legendUseFolderName && legendUseSignalName) {
    text += separator + SignalTypeName(entry.y.signalType) + "::" + folderName;
  } else if (legendUseFolderName) {
    text += separator + folderName;
    separator = " : ";
  }
  if (legendUseSignalName) {
    text += legendUseFolderName ? "::" + entry.y.signalName : separator + entry.y.signalName;
    TrimLeftWhitespace(text);
    TrimRightWhitespace(text);
    separator = " : ";
  }
  if (legendUseText) text += separator + entry.legendText;
  return text;
}

void Graph2D::DrawLegend(ReportSurface& surface, int32_t zoomPercent, const PlotGeometry& g, int32_t) {
  // The first flag set wins, in the order of these tests. legendUpperRight is true by default, so
  // it has to be cleared before another corner takes effect. Corners 0 and 1 are on the right, 1
  // and 3 at the bottom.
  int corner = -1;
  if (legendUpperRight) {
    corner = 0;
  } else if (legendLowerRight) {
    corner = 1;
  } else if (legendUpperLeft) {
    corner = 2;
  } else if (legendLowerLeft) {
    corner = 3;
  }
  if (corner < 0) return;
  const int32_t height =
      kw::reports::ComputeReportItemLayout(zoomPercent, rect.left, rect.top, rect.right, rect.bottom, plotPercent)
          .fontHeight;
  ReportFont font;
  font.height = RoundHalfAwayD(0.5 * height);
  font.weight = 400;
  font.pitchAndFamily = 4;
  font.faceName = "Arial";
  kw::reports::SurfaceStateGuard guard(surface);
  kw::reports::SelectFontOrReport(surface, font, "Error! Font Not Created Properly");
  const kw::reports::TextMetrics metrics = surface.Metrics();
  const int32_t lineHeight = metrics.height + metrics.externalLeading;
  const int32_t sample = legendUseLine ? 10 * metrics.averageCharWidth : 0;
  const double t = static_cast<double>(lineHeight) * g.yFactor / g.sizeClass;
  const bool right = corner <= 1;
  const bool lower = corner == 1 || corner == 3;
  // x is the edge the text is aligned to. On the right the text ends there and the line sample
  // fills the space up to the plot's edge; on the left the sample comes first and the text starts
  // after it.
  const double x = right ? rect.left - g.xShift + g.plotRight - sample : rect.left + g.plotLeft + sample + lineHeight;
  // At the bottom the list starts high enough for its last entry to stay above the axis: three
  // templates are placed 4, 3 and 2 line heights above the plot's bottom.
  const double y0 = lower ? rect.top - g.yShift + g.plotBottom + (static_cast<double>(templates.size()) + 1) * lineHeight
                          : rect.top + g.yShift + g.plotTop + t;
  surface.SetTextAlign((right ? kw::reports::kTaRight : kw::reports::kTaLeft) |
                       (lower ? kw::reports::kTaTop : kw::reports::kTaBottom));
  const double unit = surface.UnitsPerPixel();
  for (size_t j = 0; j < templates.size(); ++j) {
    const GraphTrace& entry = templates[j];
    const int32_t y = Truncate(y0 - static_cast<double>(j) * lineHeight);
    if (legendUseLine) {
      int32_t width = RoundHalfAwayD(zoomPercent / 100.0 * unit);
      // The cap applies before doubling: at 100 percent with 12 units per pixel a solid sample is
      // 24 units wide and a patterned one 20.
      if (entry.lineStyle != kw::reports::kPenSolid) width = std::min(width, 10);
      surface.SetPen({entry.lineStyle, 2 * width, static_cast<kw::reports::ColorRef>(entry.lineColor)});
      // Bottom legends hang their text below y and top legends stand it on y, so the middle of the
      // text lies on opposite sides.
      const int32_t mid = lower ? y - metrics.height / 2 : y + metrics.height / 2;
      const int32_t from = right ? Truncate(x) + lineHeight / 4 : Truncate(x) - sample - lineHeight / 4;
      surface.MoveTo(from, mid);
      surface.LineTo(from + sample - lineHeight / 4, mid);
    }
    surface.SetTextColor(static_cast<kw::reports::ColorRef>(entry.lineColor));
    surface.TextOut(Truncate(x), y, LegendEntryText(entry));
    surface.SetTextColor(Rgb(0, 0, 0));
  }
}

void Graph2D::DrawTraceEvents(ReportSurface& surface, int32_t index, int32_t zoomPercent) {
  const GraphTemplate& curve = traces[static_cast<size_t>(index)];
  // The zoom is rounded to a whole factor, so mark sizes change in steps: 140 percent gives 1 and
  // 150 percent gives 2.
  const int32_t z = RoundHalfAwayD(zoomPercent / 100.0);
  const CRow* xRow = FindGraphRow(curve.x);
  const CRow* yRow = FindGraphRow(curve.y);
  if (!HasSamples(xRow) || !HasSamples(yRow) || g_pDataTable == nullptr) return;
  const ZIdCapDataFile* file = FindSortedMotionFile(curve.x.fileName);
  if (file == nullptr) return;
  const int32_t pointFrames = file->m_FrameCount;
  const int32_t analogFrames = pointFrames * std::max<int32_t>(file->AnalogSamplesPerFrame(), 1);
  // An event time can be turned into a sample only when the row runs at one of the file's two
  // clocks. For a file of 500 frames with 10 analog samples each, rows of 500 or 5000 frames
  // qualify, while a 101-frame row gets no marks.
  auto onFileClock = [&](const CRow* row) {
    const int32_t frames = FrameCountOf(row);
    return frames == pointFrames || frames == analogFrames;
  };
  if (!onFileClock(xRow) || !onFileClock(yRow)) return;
  const bool pointClock = CompareNoCase(curve.x.signalName, "TIME") == 0 || FrameCountOf(yRow) == pointFrames;
  const float pointRate = file->GetPointRate();
  const float rate = pointClock ? pointRate : file->GetAnalogRate();
  int32_t xStep = 1;
  int32_t yStep = 1;
  GetAxisSampleSteps(yRow, xRow, xStep, yStep);
  const bool relative = IsRangeRelativeTime(xScaleKind, curve.x.signalName, curve.startEvent);
  const ValueMapper map = MapperFor(*this, zoomPercent);
  const ReportPen normal{kw::reports::kPenSolid, 12 * z, Rgb(176, 0, 176)};
  const ReportPen marked{kw::reports::kPenSolid, 48 * z, Rgb(0, 255, 255)};
  const ReportPen previous = surface.Pen();

  int32_t entryIndex = 0;
  if (!g_pDataTable->FindFileEntry(curve.x.fileName, entryIndex)) return;
  const DataTableFileEntry::RowList* events =
      g_pDataTable->FileEntries[static_cast<size_t>(entryIndex)]->Slot(SignalTypes::EVENT_LABEL);
  if (events == nullptr) return;
  for (const auto& eventRow : *events) {
    if (!eventRow) continue;
    const auto position = std::find(highlightedEvents.begin(), highlightedEvents.end(), eventRow->signalName);
    for (float time : eventRow->samples) {
      if (IsMissingSample(time)) continue;
      // The event's sample on the curve's clock, inside the curve's frames.
      const int32_t sample = RoundHalfAwayD(static_cast<double>(time) * rate);
      // sample is 0-based and firstFrame 1-based. At 100 frames per second an event at 1.25 s is
      // sample 125, which lies inside a curve of 50 frames from frame 101, whose samples are 100
      // to 149.
      if (sample < curve.firstFrame - 1 || sample > curve.firstFrame - 1 + curve.frameCount - 1) continue;
      // A range-relative time axis is read from its row's start, so sample 125 of a curve from
      // frame 101 takes X sample 25, while Y keeps 125.
      const int32_t xSample = relative ? sample - (curve.firstFrame - 1) : sample;
      // The frame count passed in ignores the step, and MakeRun cuts it to what fits: 5000 frames
      // at step 10 give a run of 500.
      const SampleRun xs = MakeRun(xRow, 1, FrameCountOf(xRow), FloatsPerFrame(xRow) * xStep, curve.x.component);
      const SampleRun ys = MakeRun(yRow, 1, FrameCountOf(yRow), FloatsPerFrame(yRow) * yStep, curve.y.component);
      if (xSample < 0 || xSample >= xs.count || sample >= ys.count) continue;
      float xv = xs.At(xSample);
      float yv = ys.At(sample);
      if (IsMissingSample(xv) || IsMissingSample(yv)) continue;
      if (xScaleKind == 3) xv = Normalise(xv, curve.x.minimum, curve.x.maximum);
      // The same window, normalising and clamping as in DrawTrace, so that a mark sits on the
      // curve as drawn.
      if (xv - xMax > 1e-7f || xMin - xv > 1e-7f) continue;
      if (yScaleKind == 3) yv = Normalise(yv, curve.y.minimum, curve.y.maximum);
      yv = std::clamp(yv, yMin, yMax);
      const int32_t px = map.X(xv);
      const int32_t py = map.Y(yv);
      // The 1-based motion frame nearest to the event, at the point rate even for an analog curve:
      // 1.25 s at 100 per second gives 126.5, cut to 126.
      const int32_t eventFrame = kw::reports::Truncate(static_cast<double>(time) * pointRate + 1.5);
      // A marked frame of 0 means none. The marked event takes precedence over highlighting, and
      // both reach 108 units above and below the curve at 100 percent, against 96 units upwards
      // for an ordinary mark.
      if (markedFrame != 0 && eventFrame == markedFrame) {
        surface.SetPen(marked);
        surface.MoveTo(px, py - 12 * z - 96);
        surface.LineTo(px, py + 96 + 12 * z);
      } else if (position != highlightedEvents.end()) {
        // The colour follows the name's place in highlightedEvents, wrapping round the colour map,
        // so all instances of an event share one colour; an empty map gives black.
        const size_t at = static_cast<size_t>(position - highlightedEvents.begin());
        surface.SetPen({kw::reports::kPenSolid, 48 * z,
                        static_cast<kw::reports::ColorRef>(colorMap.empty() ? 0 : colorMap[at % colorMap.size()])});
        surface.MoveTo(px, py - 12 * z - 96);
        surface.LineTo(px, py + 96 + 12 * z);
      } else {
        surface.SetPen(normal);
        surface.MoveTo(px, py);
        surface.LineTo(px, py + 96);
      }
    }
  }
  surface.SetPen(previous);
}

void Graph2D::DrawTemplateMean(ReportSurface& surface, int32_t index, int32_t zoomPercent) {
  const GraphTrace& entry = templates[static_cast<size_t>(index)];
  if (!entry.meanX || !entry.meanY) return;
  const SampleRun xs = MakeRun(entry.meanX.get(), 1, FrameCountOf(entry.meanX.get()), FloatsPerFrame(entry.meanX.get()),
                               entry.x.component);
  const SampleRun ys = MakeRun(entry.meanY.get(), 1, FrameCountOf(entry.meanY.get()), FloatsPerFrame(entry.meanY.get()),
                               entry.y.component);
  const ReportPen previous = surface.Pen();
  surface.SetPen({entry.meanStdDevLineStyle, RoundHalfAwayD(zoomPercent * (entry.meanStdDevLineBold ? 4 : 1) / 100.0 * 12.0),
                  static_cast<kw::reports::ColorRef>(entry.meanStdDevLineColor)});
  const ValueMapper map = MapperFor(*this, zoomPercent);
  PolylineBuffer line(surface, std::min(xs.count, ys.count));
  bool gap = true;
  // Walks the two mean rows sample by sample and stops at the shorter one, with no rate steps
  // between them.
  for (int32_t k = 0; k < xs.count && k < ys.count; ++k) {
    float xv = xs.At(k);
    float yv = ys.At(k);
    if (IsMissingSample(xv) || IsMissingSample(yv)) {
      gap = true;
      continue;
    }
    // Normalised with the mean's own range, not with that of a curve.
    if (xScaleKind == 3) xv = Normalise(xv, entry.meanXMin, entry.meanXMax);
    if (yScaleKind == 3) yv = Normalise(yv, entry.meanYMin, entry.meanYMax);
    yv = std::clamp(yv, yMin, yMax);
    if (xv > xMax || xv < xMin) {
      gap = true;
      continue;
    }
    if (gap) {
      line.MoveTo(map.X(xv), map.Y(yv));
      gap = false;
    } else {
      line.LineTo(map.X(xv), map.Y(yv));
    }
  }
  line.Flush();
  surface.SetPen(previous);
}

void Graph2D::DrawTemplateStdDevBand(ReportSurface& surface, int32_t index, int32_t zoomPercent) {
  const GraphTrace& entry = templates[static_cast<size_t>(index)];
  if (!entry.meanX || !entry.meanY || !entry.stdDevY) return;
  const int32_t base = entry.useP2DStdDev ? entry.lineColor : entry.meanStdDevLineColor;
  // Mixes one part of the colour with three parts of white: a channel of 0 becomes 191, 176
  // becomes 235 and 255 stays 255.
  const auto tint = [](int channel) { return (channel + 765) / 4; };
  const kw::reports::ColorRef baseColour = static_cast<kw::reports::ColorRef>(base);
  const kw::reports::ColorRef band =
      Rgb(tint(kw::reports::RedOf(baseColour)), tint(kw::reports::GreenOf(baseColour)), tint(kw::reports::BlueOf(baseColour)));
  const ReportBrush brush =
      entry.stdDevFillStyle == kw::reports::kSolidFillCode ? ReportBrush::Solid(band) : ReportBrush::Hatch(entry.stdDevFillStyle, band);
  const int32_t spreadComponent = entry.useP2DStdDev ? entry.stdDevComponent : entry.y.component;
  const SampleRun xs = MakeRun(entry.meanX.get(), 1, FrameCountOf(entry.meanX.get()), FloatsPerFrame(entry.meanX.get()),
                               entry.x.component);
  const SampleRun ys = MakeRun(entry.meanY.get(), 1, FrameCountOf(entry.meanY.get()), FloatsPerFrame(entry.meanY.get()),
                               entry.y.component);
  const SampleRun sd = MakeRun(entry.stdDevY.get(), 1, FrameCountOf(entry.stdDevY.get()),
                               FloatsPerFrame(entry.stdDevY.get()), spreadComponent);
  const ValueMapper map = MapperFor(*this, zoomPercent);
  const ReportPen previous = surface.Pen();
  surface.SetPen({kw::reports::kPenSolid, 12 * RoundHalfAwayD(zoomPercent / 100.0), baseColour});
  const int32_t count = std::min({xs.count, ys.count, sd.count});
  // One band sample: its X and the Y of its upper and lower edge; false when it opens a gap.
  auto bandAt = [&](int32_t k, double& x, double& upper, double& lower) {
    float xv = xs.At(k);
    const float mean = ys.At(k);
    const float spread = sd.At(k);
    if (IsMissingSample(xv) || IsMissingSample(mean) || IsMissingSample(spread)) return false;
    if (xScaleKind == 3) xv = Normalise(xv, entry.meanXMin, entry.meanXMax);
    if (xv > xMax || xv < xMin) return false;
    double hi = static_cast<double>(mean) + spread;
    double lo = static_cast<double>(mean) - spread;
    if (yScaleKind == 3) {
      // The two edges are normalised, not the spread itself, which is a difference and would
      // wrongly have the minimum subtracted from it.
      hi = Normalise(static_cast<float>(hi), entry.meanYMin, entry.meanYMax);
      lo = Normalise(static_cast<float>(lo), entry.meanYMin, entry.meanYMax);
    }
    // A sample is dropped only when the whole band lies beyond one limit. With limits 0 to 100,
    // mean 95 and spread 10 are drawn from 85 to 100, while mean 120 and spread 10 leave a gap.
    if (std::min(hi, lo) > yMax || std::max(hi, lo) < yMin) return false;
    x = xv;
    upper = std::clamp(hi, static_cast<double>(yMin), static_cast<double>(yMax));
    lower = std::clamp(lo, static_cast<double>(yMin), static_cast<double>(yMax));
    return true;
  };
  for (int32_t k = 0; k + 1 < count; ++k) {
    double xa = 0, ua = 0, la = 0, xb = 0, ub = 0, lb = 0;
    // Each piece needs both of its ends, so one missing sample inside the band removes the pieces
    // on either side of it.
    if (!bandAt(k, xa, ua, la) || !bandAt(k + 1, xb, ub, lb)) continue;
    const PagePoint a{map.X(xa), map.Y(ua)};
    const PagePoint b{map.X(xb), map.Y(ub)};
    const PagePoint c{map.X(xb), map.Y(lb)};
    const PagePoint d{map.X(xa), map.Y(la)};
    // The corners go round the outline: upper left, upper right, lower right, lower left. With the
    // last two swapped the sides would cross. The edge lines follow the fill so that it does not
    // cover them.
    surface.FillPolygon({a, b, c, d}, brush);
    surface.MoveTo(a.x, a.y);
    surface.LineTo(b.x, b.y);
    surface.MoveTo(d.x, d.y);
    surface.LineTo(c.x, c.y);
  }
  surface.SetPen(previous);
}

std::vector<CRect> Graph2D::TemplateBarRects(int32_t index, int32_t zoomPercent, int32_t left, int32_t top) const {
  std::vector<CRect> bars;
  if (index < 0 || static_cast<size_t>(index) >= templates.size()) return bars;
  const GraphTrace& entry = templates[static_cast<size_t>(index)];
  if (!entry.barX || !entry.barY) return bars;
  const PlotGeometry g = ComputePlotGeometry(zoomPercent);
  const double plotHeight = static_cast<double>(g.plotTop) - g.plotBottom;
  // The bars' base, as a percentage of the plot height above the plot's bottom: with a height of
  // 800 units, position 5 lifts it by 40.
  const double bottom = top + g.plotBottom + entry.barGraphPosition * 0.01 * plotHeight;
  const double span = static_cast<double>(g.plotRight - g.plotLeft) * g.xFactor;
  const int32_t frames = FrameCountOf(entry.barX.get());
  // A bar runs from one X value to the next, so n frames make n - 1 bars and the last frame just
  // closes the final one.
  for (int32_t k = 0; k + 1 < frames; ++k) {
    const float x0 = entry.barX->GetValue(k + 1, entry.x.component);
    const float x1 = entry.barX->GetValue(k + 2, entry.x.component);
    const float y = entry.barY->GetValue(k + 1, entry.y.component);
    if (IsMissingSample(x0) || IsMissingSample(x1) || IsMissingSample(y)) continue;
    // The X and Y values are fractions of the plot, not axis values: with a span of 1000, x0 = 0.2
    // starts the bar 201 units right of plotLeft. The bar's top is measured from the plot's
    // bottom, not from the raised base.
    bars.push_back({Truncate(left + g.plotLeft + 1 + span * x0), Truncate(top + g.plotBottom + y * plotHeight),
                    Truncate(left + g.plotLeft + 1 + span * x1), Truncate(bottom)});
  }
  return bars;
}

void Graph2D::DrawTemplateBarGraph(ReportSurface& surface, int32_t index, int32_t zoomPercent) {
  const ReportBrush brush =
      ReportBrush::Solid(static_cast<kw::reports::ColorRef>(templates[static_cast<size_t>(index)].lineColor));
  for (const CRect& bar : TemplateBarRects(index, zoomPercent, rect.left, rect.top)) surface.FillRect(bar, brush);
}

const char* Graph2D::NoCurvesText(int32_t w, int32_t c) {
  // The factors are the lengths of the texts in characters. With characters 50 wide, 1750 units
  // take the full sentence, 1500 the second text and 1250 the third, since the later tests need
  // more than the exact width.
  if (w >= 35 * c) return "Error! There are no signals to draw";
  if (w > 25 * c) return "Error! No signals to draw";
  if (w > 14 * c) return "Error! No data";
  return "No data";
}

void Graph2D::DrawNoCurvesMessage(ReportSurface& surface, int32_t zoomPercent) {
  const PlotGeometry g = ComputePlotGeometry(zoomPercent);
  // For negative font heights the larger number is the smaller font, so this caps the size at 200:
  // -300 becomes -200 and -120 stays.
  const int32_t h = std::max(g.textHeight, -200);
  kw::reports::SurfaceStateGuard guard(surface);
  surface.SetTextAlign(kw::reports::kTaBottom | kw::reports::kTaCenter);
  kw::reports::SelectFontOrReport(surface, messageFont.WithHeight(h));
  surface.SetTextColor(Rgb(0, 0, 0));
  const double plotW = g.width * (g.rightFraction - g.leftFraction);
  // The font must already be selected here, because the average character width decides which text
  // fits.
  const char* text = NoCurvesText(std::abs(Truncate(plotW)), surface.Metrics().averageCharWidth);
  surface.TextOut(Truncate(rect.left + g.xShift + g.plotLeft + RoundHalfAwayD(plotW * g.xFactor * 0.5)),
                  Truncate(rect.top + g.yShift + g.plotTop + (g.plotBottom - g.plotTop) * g.yFactor * 0.5 - h / 3),
                  text);
}

void Graph2D::DrawPointMarker(ReportSurface& surface, int32_t style, int32_t x, int32_t y) {
  // A square of 50 page units around the point at every zoom, with its top at y + 25 because y
  // runs upwards. A style other than 0, 1 or 2 draws nothing.
  const CRect box{x - 25, y + 25, x + 25, y - 25};
  switch (style) {
    case 0: surface.Rectangle(box); break;
    case 1: surface.FillRect(box, ReportBrush::Black()); break;
    case 2: surface.Ellipse(box); break;
    default: break;
  }
}

void Graph2D::DrawThickLine(ReportSurface& surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // DrawTrace calls this in the middle of a curve and goes on with its own pen, so the previous
  // one has to be put back.
  const ReportPen previous = surface.Pen();
  surface.SetPen({kw::reports::kPenSolid, 12, Rgb(0, 0, 0)});
  surface.MoveTo(x1, y1);
  surface.LineTo(x2, y2);
  surface.SetPen(previous);
}
