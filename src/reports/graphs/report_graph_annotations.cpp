// The annotations of a report line graph on the page and in SVG: those drawn at every occurrence
// of their event, template by template, and those drawn once at the mean position of their
// occurrences (or at a fixed "x" / "x,y" value).
//
// A template that names no file of its own (the graph request makes them so) takes its signals,
// first frame and ranges from each of its curves in turn.
#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "numerics/interpolation.h"
#include "reports/graphs/graph_data.h"
#include "reports/graphs/report_graph.h"
#include "reports/item_layout.h"

using kw::reports::ReportPen;
using kw::reports::ReportSurface;
using kw::reports::Truncate;
using namespace kw::reports::graphs;

namespace {

enum Style : int32_t {
  kTicks = 1,
  kVerticalLine = 2,
  kBox = 3,
  kTriangle = 4,
  kCross = 5,
  kTopTicks = 6,
  kBottomTicks = 7,
  kUpArrow = 8,
  kDownArrow = 9,
};


int32_t BaseSymbolSize(const std::string& size) {
  if (size == "Small") return 16;
  if (size == "Large") return 56;
  return 36;
}

// The signals one template's annotations are placed on.
struct AnnotationSource {
  GraphSignalRef x;
  GraphSignalRef y;
  int32_t firstFrame = 1;
  std::string startEvent;
  int32_t lineStyle = 0;
};

// The template's own signals when it names a file, else those of each of its curves.
std::vector<AnnotationSource> SourcesOf(const Graph2D& graph, size_t index) {
  const GraphTrace& t = graph.templates[index];
  std::vector<AnnotationSource> sources;
  if (!t.y.fileName.empty()) {
    sources.push_back({t.x, t.y, t.firstFrame, t.startEvent, t.lineStyle});
    return sources;
  }
  for (size_t i = 0; i < graph.traces.size(); ++i) {
    if (!graph.TraceBelongsToTemplate(static_cast<int32_t>(i), t)) continue;
    const GraphTemplate& c = graph.traces[i];
    sources.push_back({c.x, c.y, c.firstFrame, c.startEvent, t.lineStyle});
  }
  return sources;
}

// A sample index of an axis: the event frame, counted from the curve's first frame on an
// event-bounded time axis.
int32_t AxisIndex(int32_t frame, int32_t scaleKind, const std::string& name, const AnnotationSource& s) {
  return IsRangeRelativeTime(scaleKind, name, s.startEvent) ? frame - s.firstFrame + 1 : frame;
}

float SampleAt(const CRow* row, int32_t index, int32_t component) {
  const SampleRun run = MakeRun(row, 1, FrameCountOf(row), FloatsPerFrame(row), component);
  return run.At(index - 1);
}

// One occurrence of an annotation's event in axis units, and its marked-frame number.
struct Occurrence {
  float x = 0.0f;
  float y = 0.0f;
  int32_t frame = 0;
};

// The occurrences of the event named by text on a source. forMean: the rules of the mean
// positions (the event file must be the X file; X within the saved X range; Y neither clamped nor
// checked); otherwise those of drawing every occurrence (X within the axis, Y clamped to it).
std::vector<Occurrence> FindOccurrences(const Graph2D& graph, const AnnotationSource& s, const std::string& text,
                                        bool forMean) {
  std::vector<Occurrence> found;
  const CRow* xRow = FindGraphRow(s.x);
  const CRow* yRow = FindGraphRow(s.y);
  if (!HasSamples(xRow) || !HasSamples(yRow)) return found;
  ZIdCapDataFile* file = FindMotionFile(s.y.fileName);
  if (file == nullptr) return found;
  if (forMean && s.x.fileName != s.y.fileName) return found;
  GraphSignalRef eventRef;
  eventRef.signalName = text;
  eventRef.signalType = SignalTypes::EVENT_LABEL;
  const CRow* events = FindGraphRow(s.y.fileName, eventRef);
  if (events == nullptr) return found;
  const int32_t xFrames = FrameCountOf(xRow);
  const int32_t yFrames = FrameCountOf(yRow);
  const float pointRate = file->GetPointRate();
  const float rate = s.x.signalName == "TIME" || yFrames == file->m_FrameCount ? pointRate : file->GetAnalogRate();
  for (float sample : events->samples) {
    const float t = std::isnan(sample) ? kMissing : sample;
    const int32_t f = Truncate(static_cast<double>(t) * rate + 1.5);
    const int32_t xi = AxisIndex(f, graph.xScaleKind, s.x.signalName, s);
    if (xi < 1 || xi > xFrames) continue;
    const int32_t yi = AxisIndex(f, graph.yScaleKind, s.y.signalName, s);
    if (yi < 1 || yi > yFrames) continue;
    float x = SampleAt(xRow, xi, s.x.component);
    float y = SampleAt(yRow, yi, s.y.component);
    if (IsMissingSample(x) || IsMissingSample(y)) continue;
    if (graph.xScaleKind == 3) {
      if (s.x.maximum == s.x.minimum) continue;
      x = Normalise(x, s.x.minimum, s.x.maximum);
    }
    const float xHigh = forMean ? graph.xShownMax : graph.xMax;
    const float xLow = forMean ? graph.xShownMin : graph.xMin;
    if (x > xHigh || x < xLow) continue;
    if (graph.yScaleKind == 3) {
      if (s.y.maximum == s.y.minimum) continue;
      y = Normalise(y, s.y.minimum, s.y.maximum);
    }
    if (!forMean) y = std::clamp(y, graph.yMin, graph.yMax);
    found.push_back({x, y, Truncate(static_cast<double>(t) * pointRate + 1.5)});
  }
  return found;
}

// "x" or "x,y" made of digits, blanks, points and commas (empty: 0, 0).
bool ParseAnnotationValue(const std::string& text, float& x, float& y) {
  if (!std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == ',';
      }))
    return false;
  const size_t comma = text.find(',');
  // An annotation's value is the leading number of each side of its comma, as the graph files that
  // store annotations hold them ("12.5,3"; "1.2.3" is 1.2).
  const auto leading = [](const std::string& side) {
    return static_cast<float>(kw::core::ParseDoublePrefix(side));  // not the number rule: as said above
  };
  x = leading(text.substr(0, comma));
  y = comma == std::string::npos ? 0.0f : leading(text.substr(comma + 1));
  return true;
}

// The mean position of an annotation drawn once; false when it has no value.
bool MeanPosition(const Graph2D& graph, const GraphEventEntry& entry, const std::vector<size_t>& templateIndexes,
                  float& meanX, float& meanY) {
  if (ParseAnnotationValue(entry.text, meanX, meanY)) return true;
  double sumX = 0.0;
  double sumY = 0.0;
  int32_t count = 0;
  for (size_t index : templateIndexes) {
    for (const AnnotationSource& s : SourcesOf(graph, index)) {
      for (const Occurrence& o : FindOccurrences(graph, s, entry.text, true)) {
        sumX += o.x;
        sumY += o.y;
        ++count;
      }
    }
  }
  if (count == 0) return false;
  meanX = static_cast<float>(sumX / count);
  meanY = static_cast<float>(sumY / count);
  return true;
}

// The entries drawn once with the templates their positions are gathered over: the graph's own
// over every template, then each curve's over the templates it belongs to.
struct AverageEntry {
  const GraphEventEntry* entry;
  std::vector<size_t> templateIndexes;
};

std::vector<AverageEntry> AverageEntries(const ReportGraph2D& graph) {
  std::vector<AverageEntry> entries;
  std::vector<size_t> all(graph.templates.size());
  for (size_t j = 0; j < all.size(); ++j) all[j] = j;
  for (const GraphEventEntry& e : graph.annotations)
    if (e.averageOnly) entries.push_back({&e, all});
  for (size_t i = 0; i < graph.traces.size(); ++i) {
    std::vector<size_t> owners;
    for (size_t j = 0; j < graph.templates.size(); ++j)
      if (graph.TraceBelongsToTemplate(static_cast<int32_t>(i), graph.templates[j])) owners.push_back(j);
    for (const GraphEventEntry& e : graph.traces[i].annotations)
      if (e.averageOnly) entries.push_back({&e, owners});
  }
  return entries;
}

// The mean position of an entry drawn once, when it shows: X within the axis, and Y too unless
// the entry is a vertical line (the page and the SVG clip alike).
bool ShownMean(const Graph2D& graph, const AverageEntry& a, float& meanX, float& meanY) {
  if (!MeanPosition(graph, *a.entry, a.templateIndexes, meanX, meanY)) return false;
  if (meanX > graph.xMax || meanX < graph.xMin) return false;
  return a.entry->style == kVerticalLine || !(meanY > graph.yMax || meanY < graph.yMin);
}

// The entries drawn at every occurrence for one template: the graph's, then those of its first curve.
std::vector<const GraphEventEntry*> OccurrenceEntries(const ReportGraph2D& graph, size_t index) {
  std::vector<const GraphEventEntry*> entries;
  for (const GraphEventEntry& e : graph.annotations)
    if (!e.averageOnly) entries.push_back(&e);
  for (size_t i = 0; i < graph.traces.size(); ++i) {
    if (!graph.TraceBelongsToTemplate(static_cast<int32_t>(i), graph.templates[index])) continue;
    for (const GraphEventEntry& e : graph.traces[i].annotations)
      if (!e.averageOnly) entries.push_back(&e);
    break;
  }
  return entries;
}

// The plot mapping of the annotations; no position on an empty axis range.
struct AnnotationMapper {
  Graph2D::PlotGeometry g;
  float xMin, xMax, yMin, yMax;
  bool Valid() const { return xMax != xMin && yMax != yMin; }
  double XOffset(double v) const {
    return g.plotLeft + static_cast<double>(g.xShift) +
           RoundHalfAwayD((v - xMin) * g.xFactor / (static_cast<double>(xMax) - xMin) * (g.plotRight - g.plotLeft));
  }
  double YOffset(double v) const {
    return g.plotBottom - static_cast<double>(g.yShift) -
           RoundHalfAwayD((v - yMin) * g.yFactor / (static_cast<double>(yMax) - yMin) * (g.plotBottom - g.plotTop));
  }
};

AnnotationMapper MapperOf(const Graph2D& graph, int32_t zoomPercent) {
  return {graph.ComputePlotGeometry(zoomPercent), graph.xMin, graph.xMax, graph.yMin, graph.yMax};
}

int32_t PenWidthUnits(int32_t style) { return style == kCross ? 6 : (style == kUpArrow || style == kDownArrow ? 2 : 1); }

// The symbol of a style at (x, y) with size s on the page (y up).
void DrawSymbol(ReportSurface& surface, int32_t style, int32_t x, int32_t y, int32_t s, int32_t top,
                const Graph2D::PlotGeometry& g) {
  const int32_t dy = Truncate(g.yShift);
  auto line = [&surface](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    surface.MoveTo(x1, y1);
    surface.LineTo(x2, y2);
  };
  switch (style) {
    case kVerticalLine:
      line(x, top + dy + g.plotTop, x, top - dy + g.plotBottom);
      break;
    case kBox:
      surface.Polyline({{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}, {x - s, y - s}});
      break;
    case kTriangle:
      surface.Polyline({{x, y + s}, {x + s, y - s}, {x - s, y - s}, {x, y + s}});
      break;
    case kCross:
      line(x - s, y - s, x + s, y + s);
      line(x - s, y + s, x + s, y - s);
      break;
    case kTopTicks:
      line(x, top + dy + g.plotTop - 4 * s, x, top + dy + g.plotTop);
      break;
    case kBottomTicks:
      line(x, top - dy + g.plotBottom, x, top - dy + g.plotBottom + 4 * s);
      break;
    case kUpArrow:
      surface.Polyline({{x - s, y - 3 * s}, {x, y}, {x + s, y - 3 * s}});
      line(x, y - 10 * s, x, y);
      break;
    case kDownArrow:
      surface.Polyline({{x - s, y + 3 * s}, {x, y}, {x + s, y + 3 * s}});
      line(x, y + 10 * s, x, y);
      break;
    default:
      line(x, y - 5 * s, x, y + 5 * s);
      break;
  }
}

// The SVG elements of a symbol at (x, y) in the document's y-down units. The arrows point as on
// the page: an "Up Arrow" has its wings and shaft below the point.
void WriteSymbolSvg(std::vector<std::string>& lines, int32_t style, double x, double y, int32_t r,
                    const Graph2D::PlotGeometry& g, int32_t width, const std::string& colour, const char* dash,
                    bool mean) {
  const double dy = g.yShift;
  const double top = std::abs(g.plotTop) - dy;
  const double bottom = std::abs(g.plotBottom) + dy;
  const int32_t xi = Truncate(x);
  auto line = [&](double x1, double y1, double x2, double y2) {
    lines.push_back(FormatStdString(R"(<line x1="%d" y1="%d" x2="%d" y2="%d" stroke-width="%d" stroke="%s" %s />)"
                                    "\n",
                                    Truncate(x1), Truncate(y1), Truncate(x2), Truncate(y2), width, colour.c_str(), dash));
  };
  switch (style) {
    case kVerticalLine:
      if (mean) {
        lines.push_back(FormatStdString(R"(<line x1="%0.f" y1="%.0f" x2="%0.f" y2="%.0f" stroke-width="%d" stroke="%s" %s />)"
                                        "\n",
                                        x, top, x, bottom, width, colour.c_str(), dash));
      } else {
        lines.push_back(FormatStdString(R"(<line x1="%d" y1="%.0f" x2="%d" y2="%.0f" stroke-width="%d" stroke="%s" %s />)"
                                        "\n",
                                        xi, top, xi, bottom, width, colour.c_str(), dash));
      }
      break;
    case kBox:
      lines.push_back(FormatStdString(
          R"(<rect x="%d" y="%d" height="%d" width="%d" stroke-width="%d" fill="none" stroke="%s" %s />)"
          "\n",
          Truncate(x - r), Truncate(y - r), 2 * r, 2 * r, width, colour.c_str(), dash));
      break;
    case kTriangle:
      lines.push_back(FormatStdString(
          R"(<polygon points="%d,%d %d,%d %d,%d" stroke-width="%d" fill="none" stroke="%s" %s />)"
          "\n",
          xi, Truncate(y - r), Truncate(x + r), Truncate(y + r), Truncate(x - r), Truncate(y + r), width,
          colour.c_str(), dash));
      break;
    case kCross:
      line(x - r, y - r, x + r, y + r);
      line(x + r, y - r, x - r, y + r);
      break;
    case kUpArrow:
      line(x - r, y + 3 * r, x, y);
      line(x + r, y + 3 * r, x, y);
      line(x, y + 10 * r, x, y);
      break;
    case kDownArrow:
      line(x - r, y - 3 * r, x, y);
      line(x + r, y - 3 * r, x, y);
      line(x, y - 10 * r, x, y);
      break;
    case kTopTicks:
    case kBottomTicks: {
      const double from = style == kTopTicks ? top : bottom;
      const double to = style == kTopTicks ? top + 80 : bottom - 80;
      if (mean) {
        line(x, from, x, to);
      } else {
        lines.push_back(FormatStdString(R"(<line x1="%d" y1="%0.f" x2="%d" y2="%0.f" stroke-width="%d" stroke="%s" %s />)"
                                        "\n",
                                        xi, from, xi, to, width, colour.c_str(), dash));
      }
      break;
    }
    default:
      line(x, y + r + 40, x, y - r - 40);
      break;
  }
}

int32_t SvgStrokeWidth(int32_t style) {
  return style == kCross || style == kUpArrow || style == kDownArrow ? 24 : 12;
}

}  // namespace

void ReportGraph2D::Draw(ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) {
  Graph2D::Draw(surface, layoutEditing, zoomPercent);
  DrawAnnotations(surface, zoomPercent);
}

void ReportGraph2D::DrawItem(ReportSurface& surface, bool layoutEditing, int32_t zoomPercent, int32_t currentFrame) {
  Graph2D::DrawItem(surface, layoutEditing, zoomPercent, currentFrame);
  DrawAnnotations(surface, zoomPercent);
}

void ReportGraph2D::DrawAnnotations(ReportSurface& surface, int32_t zoomPercent) {
  for (size_t j = 0; j < templates.size(); ++j) DrawTemplateAnnotations(surface, static_cast<int32_t>(j), zoomPercent);
  DrawAverageAnnotations(surface, zoomPercent);
}

void ReportGraph2D::DrawTemplateAnnotations(ReportSurface& surface, int32_t index, int32_t zoomPercent) {
  if (index < 0 || static_cast<size_t>(index) >= templates.size()) return;
  const AnnotationMapper map = MapperOf(*this, zoomPercent);
  if (!map.Valid()) return;
  const int32_t u = RoundHalfAwayD(zoomPercent / 100.0 * 12);
  const ReportPen cyan{kw::reports::kPenSolid, 4 * u, kw::reports::Rgb(0, 255, 255)};
  const ReportPen yellow{kw::reports::kPenSolid, 4 * u, kw::reports::Rgb(255, 255, 0)};
  const std::vector<const GraphEventEntry*> entries = OccurrenceEntries(*this, static_cast<size_t>(index));
  if (entries.empty()) return;
  const ReportPen previous = surface.Pen();
  for (const AnnotationSource& source : SourcesOf(*this, static_cast<size_t>(index))) {
    for (const GraphEventEntry* e : entries) {
      const std::vector<Occurrence> found = FindOccurrences(*this, source, e->text, false);
      if (found.empty()) continue;
      const int32_t w = u * PenWidthUnits(e->style);
      const ReportPen pen{kw::reports::kPenSolid, w, static_cast<kw::reports::ColorRef>(e->colour)};
      const int32_t s = Truncate(BaseSymbolSize(e->size) * zoomPercent / 100.0);
      const bool highlighted = std::find(highlightedEvents.begin(), highlightedEvents.end(), e->text) !=
                               highlightedEvents.end();
      surface.SetPen(pen);
      for (const Occurrence& o : found) {
        const int32_t x = Truncate(rect.left + map.XOffset(o.x));
        const int32_t y = Truncate(rect.top + map.YOffset(o.y));
        const bool marked = markedFrame != 0 && o.frame == markedFrame;
        if (marked || highlighted) {
          surface.SetPen(marked ? cyan : yellow);
          surface.MoveTo(x, y - w - 96);
          surface.LineTo(x, y + 96 + w);
          surface.SetPen(pen);
        }
        DrawSymbol(surface, e->style, x, y, s, rect.top, map.g);
      }
      surface.SetPen(previous);
    }
  }
}

void ReportGraph2D::DrawAverageAnnotations(ReportSurface& surface, int32_t zoomPercent) {
  const AnnotationMapper map = MapperOf(*this, zoomPercent);
  if (!map.Valid()) return;
  const int32_t u = RoundHalfAwayD(zoomPercent / 100.0 * 12);
  const ReportPen previous = surface.Pen();
  for (const AverageEntry& a : AverageEntries(*this)) {
    float meanX = 0.0f;
    float meanY = 0.0f;
    if (!ShownMean(*this, a, meanX, meanY)) continue;
    const int32_t x = Truncate(rect.left + map.XOffset(meanX));
    const int32_t y = Truncate(rect.top + map.YOffset(meanY));
    surface.SetPen({kw::reports::kPenSolid, u * PenWidthUnits(a.entry->style),
                    static_cast<kw::reports::ColorRef>(a.entry->colour)});
    DrawSymbol(surface, a.entry->style, x, y, Truncate(BaseSymbolSize(a.entry->size) * zoomPercent / 100.0), rect.top,
               map.g);
    surface.SetPen(previous);
  }
}

void ReportGraph2D::WriteSvg(std::vector<std::string>& lines) {
  Graph2D::WriteSvg(lines);
  for (size_t j = 0; j < templates.size(); ++j) WriteTemplateAnnotationsSvg(lines, static_cast<int32_t>(j));
  WriteAverageAnnotationsSvg(lines);
}

void ReportGraph2D::WriteTemplateAnnotationsSvg(std::vector<std::string>& lines, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= templates.size()) return;
  const AnnotationMapper map = MapperOf(*this, 100);
  if (!map.Valid()) return;
  const std::vector<const GraphEventEntry*> entries = OccurrenceEntries(*this, static_cast<size_t>(index));
  for (const AnnotationSource& source : SourcesOf(*this, static_cast<size_t>(index))) {
    for (const GraphEventEntry* e : entries) {
      const std::string colour = SvgColour(e->colour);
      const char* dash = e->style == kVerticalLine ? SvgDashText(source.lineStyle) : "";
      for (const Occurrence& o : FindOccurrences(*this, source, e->text, false)) {
        const int32_t x = Truncate(map.XOffset(o.x));
        const int32_t y = Truncate(std::abs(map.YOffset(o.y)));
        WriteSymbolSvg(lines, e->style, x, y, BaseSymbolSize(e->size), map.g, SvgStrokeWidth(e->style), colour, dash,
                       false);
      }
    }
  }
}

void ReportGraph2D::WriteAverageAnnotationsSvg(std::vector<std::string>& lines) {
  const AnnotationMapper map = MapperOf(*this, 100);
  if (!map.Valid()) return;
  for (const AverageEntry& a : AverageEntries(*this)) {
    float meanX = 0.0f;
    float meanY = 0.0f;
    if (!ShownMean(*this, a, meanX, meanY)) continue;
    const float xm = static_cast<float>(map.XOffset(meanX));
    const float ym = std::abs(static_cast<float>(map.YOffset(meanY)));
    WriteSymbolSvg(lines, a.entry->style, xm, ym, BaseSymbolSize(a.entry->size), map.g, SvgStrokeWidth(a.entry->style),
                   SvgColour(a.entry->colour), "", true);
  }
}
