// Templates of the 2D graph: which curves belong to a template, equal templates, the curves built
// for every selected file, removal, and the mean, standard-deviation and P2D rows.
#include <algorithm>
#include <cmath>

#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row_statistics.h"
#include "data/signal_types.h"
#include "numerics/statistics.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/graph_data.h"
#include "workspace/file_list.h"

using namespace kw::reports::graphs;

namespace {
// Keeps a graph's curves in line with its templates and derives the rows summarising them. A curve
// holds no link to its template: TraceBelongsToTemplate recognises it by matching fields, so
// BuildTracesFromTemplate must copy these fields into the curves it adds. Building removes the
// template's old curves, adds new ones for the selected files and then refreshes the derived rows.
// ComputeMeanAndStdDev finds the curves by the same match, resamples them to a common length and
// averages them. P2D rows are copied from the global signals instead.
constexpr int32_t kMeanFrames = 101;

// The file name is left out, as a template names a signal without a file while its curves carry
// one. The minimum and maximum are working values and do not count either.
bool SameSignal(const GraphSignalRef& a, const GraphSignalRef& b) {
  return a.signalType == b.signalType && a.signalName == b.signalName && a.component == b.component &&
         a.folder == b.folder && a.processed == b.processed;
}

// The lists are compared in order, so the same events in another order make a different selection.
bool SameEventLists(const GraphTemplateBase& a, const GraphTemplateBase& b) {
  return a.intermediateEvents == b.intermediateEvents && a.excludedEvents == b.excludedEvents;
}

bool IsP2D(SignalType type) { return type == SignalTypes::P2D; }

// The row of a global P2D signal of an axis.
const CRow* GlobalRow(const GraphSignalRef& ref) { return FindGraphRow("GLOBAL", ref); }

// A 101-frame copy of the frames first..last (on the row's own clock) of a row whose gaps were
// filled; null when the range cannot be resampled. With normalise each component is rescaled to 0..1.
std::shared_ptr<CRow> ResampledCycle(const CRow& source, int32_t step, int32_t first, int32_t last, bool normalise) {
  // Gaps are filled in this scratch row, so the source row stays as it is.
  CRow work;
  work.type = source.type;
  work.fileName = source.fileName;
  work.componentsStored = source.componentsStored;
  work.componentsUsed = source.componentsUsed;
  work.history.push_back(CProcessingStep());
  CProcessingLog log;
  work.InterpolateGaps(source, log);
  const int32_t frames = work.GetFrameCount();
  // Turns frames into samples of a row with several samples per frame. With step 10, frames 3 to 5
  // become samples 21 to 41; the end is cut to the samples present.
  const int32_t from = step * (first - 1) + 1;
  const int32_t to = std::min(step * (last - 1) + 1, frames);
  auto cycle = std::make_shared<CRow>();
  cycle->type = source.type;
  cycle->componentsStored = source.componentsStored;
  cycle->componentsUsed = source.componentsUsed;
  cycle->fileName = source.fileName;
  cycle->signalName = source.signalName;
  // An empty or reversed range is refused before resampling. The 101 frames make 100 equal
  // intervals, whatever length the source range had, which is what lets cycles be averaged frame
  // by frame.
  if (from < 1 || to <= from || !cycle->ResampleFrom(work, kMeanFrames, from, to)) return nullptr;
  // Turning NaN into the missing value lets the code below rely on one comparison, as NaN compares
  // unequal even to itself.
  for (float& v : cycle->samples) {
    if (std::isnan(v)) v = kMissing;
  }
  if (normalise) {
    for (int32_t c = 0; c < cycle->componentsUsed; ++c) {
      const float lo = cycle->GetComponentMinimum(c);
      const float hi = cycle->GetComponentMaximum(c);
      // A flat component is left as it is, since its span would be a zero divisor.
      if (lo == hi || lo == 1e8f || hi == kMissing) continue;
      for (int32_t f = 1; f <= kMeanFrames; ++f) {
        const float v = cycle->GetValue(f, c);
        // With extremes 20 and 60, a value of 30 becomes 0.25.
        if (v != kMissing) cycle->SetValue(f, c, (v - lo) / (hi - lo));
      }
    }
  }
  return cycle;
}

// Samples of the components are interleaved, so one component is read with a stride: of 3 stored
// components, number 1 takes floats 1, 4, 7 and so on. A component outside the row gives the unset
// extreme.
float ExtremeOfComponent(const CRow& row, int32_t component, bool maximum) {
  const int32_t stride = row.componentsStored;
  if (stride <= 0 || component < 0 || component >= stride) return maximum ? kUnsetMaximum : kUnsetMinimum;
  const int32_t count = row.GetFrameCount();
  const float* first = row.samples.data() + component;
  return maximum ? MaxOfStrided(count, first, stride) : MinOfStrided(count, first, stride);
}
}  // namespace

// ============================== Membership ==============================

bool Graph2D::TraceBelongsToTemplate(int32_t index, const GraphTrace& t) const {
  // An invalid index belongs to no template, so callers need no check of their own.
  if (index < 0 || static_cast<size_t>(index) >= traces.size()) return false;
  const GraphTemplate& curve = traces[static_cast<size_t>(index)];
  if (!SameSignal(curve.x, t.x) || !SameSignal(curve.y, t.y)) return false;
  if (curve.filesToGraph != t.filesToGraph || curve.legendText != t.legendText) return false;
  // Start and end events are not compared for a curve of two global signals; the intermediate and
  // excluded lists still are.
  const bool global = curve.x.fileName == "GLOBAL" && curve.y.fileName == "GLOBAL";
  if (!global && (curve.startEvent != t.startEvent || curve.endEvent != t.endEvent)) return false;
  return SameEventLists(curve, t);
}

bool Graph2D::TraceHasTemplate(int32_t index) const {
  for (const GraphTrace& t : templates) {
    if (TraceBelongsToTemplate(index, t)) return true;
  }
  return false;
}

// Asks whether an equal template is already in the list. It is stricter than curve membership, as
// the legend switches count too; colours, styles and the mean options do not.
bool Graph2D::ContainsTemplate(const GraphTrace& candidate) const {
  for (const GraphTrace& t : templates) {
    if (SameSignal(t.x, candidate.x) && SameSignal(t.y, candidate.y) && t.filesToGraph == candidate.filesToGraph &&
        t.legendText == candidate.legendText && t.legendShowSignal == candidate.legendShowSignal &&
        t.legendShowTag == candidate.legendShowTag && t.legendShowFolder == candidate.legendShowFolder &&
        t.startEvent == candidate.startEvent && t.endEvent == candidate.endEvent && SameEventLists(t, candidate)) {
      return true;
    }
  }
  return false;
}

// ============================== Building ==============================

int32_t Graph2D::BuildTracesFromTemplate(std::vector<std::string>& names, GraphTrace& t) {
  sequenceCount = 0;
  // Runs backwards because erasing shifts the later elements, which have been visited by then.
  for (int32_t i = static_cast<int32_t>(traces.size()) - 1; i >= 0; --i) {
    if (TraceBelongsToTemplate(i, t)) traces.erase(traces.begin() + i);
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  int32_t passes = 0;
  if (t.filesToGraph == "GLOBAL") {
    passes = 1;
  } else if (t.filesToGraph == "ALL_KWO_GLOBALS") {
    passes = files != nullptr ? files->GetLibraryWorkspaceCount() : 0;
  } else {
    // One pass more than there are files; the last one stands for the global signals.
    passes = (files != nullptr ? files->GetRegisteredFileCount() : 0) + 1;
  }
  const bool allFiles = t.filesToGraph.empty() || t.filesToGraph == "ALL_FILES";
  const bool anyP2D = IsP2D(t.x.signalType) || IsP2D(t.y.signalType);
  const bool bothP2D = IsP2D(t.x.signalType) && IsP2D(t.y.signalType);
  for (int32_t pass = 0; pass < passes; ++pass) {
    std::string key;
    ZIdCapDataFile* file = nullptr;
    if (t.filesToGraph == "GLOBAL") {
      key = "GLOBAL";
    } else if (t.filesToGraph == "ALL_KWO_GLOBALS") {
      key = files->GetLibraryGlobalName(pass);
    } else if (files != nullptr && pass < files->GetRegisteredFileCount()) {
      key = files->GetRegisteredNameAt(pass);
      int32_t at = 0;
      // The pass number counts registered names, while the file is fetched by the position this
      // search returns, so the two must not be mixed up.
      if (!files->FindSortedName(key, at)) continue;
      file = files->GetRegisteredFileAt(at);
      if (file == nullptr || !file->IsInFileSet(t.filesToGraph)) continue;
    } else {
      // The global pass is used only when an axis is P2D and the selection covers all files.
      if (!anyP2D || !allFiles) continue;
      key = "GLOBAL";
    }
    CRow* xRow = FindGraphRow(key, t.x);
    CRow* yRow = FindGraphRow(key, t.y);
    for (const CRow* row : {xRow, yRow}) {
      // Runs before the test for both rows, so a signal is reported even when the other axis has
      // no data.
      if (row != nullptr && IsLinkModelSignalWithoutRecalc(*row)) names.push_back(row->signalName);
    }
    if (xRow != nullptr && yRow != nullptr) {
      std::string xName = xRow->signalName;
      std::string yName = yRow->signalName;
      // The curve runs over the X signal it is drawn against: an analog signal's frame axis is its
      // analog time base, a sample each.
      NameAnalogTimeAxes(t.x.signalType, xName, t.y.signalType, yName);
      GraphSignalRef drawnX = t.x;
      drawnX.signalName = xName;
      // The second lookup is needed only when the time axis was renamed; if it finds nothing, the
      // length of the first X row is used below.
      const CRow* drawnXRow = xName == xRow->signalName ? xRow : FindGraphRow(key, drawnX);
      AddTrace(key, xName, t.x.signalType, t.x.processed, t.x.folder, t.x.component, key, yName, t.y.signalType,
               t.y.processed, t.y.folder, t.y.component, 1, FrameCountOf(drawnXRow != nullptr ? drawnXRow : xRow),
               true);
      // The settings are copied into the last element of traces, so AddTrace must have appended
      // the new curve there.
      const int32_t index = static_cast<int32_t>(traces.size()) - 1;
      GraphTemplate& curve = traces.back();
      curve.lineColor = t.lineColor;
      curve.lineStyle = t.lineStyle;
      curve.meanStdDevLineStyle = t.meanStdDevLineStyle;
      curve.lineBold = t.lineBold;
      curve.meanStdDevLineBold = t.meanStdDevLineBold;
      curve.useColorMap = t.useColorMap;
      curve.showPoints = t.showPoints;
      SetTraceFilesToGraph(index, t.filesToGraph);
      curve.legendText = t.legendText;
      curve.legendShowSignal = t.legendShowSignal;
      curve.legendShowTag = t.legendShowTag;
      curve.legendShowFolder = t.legendShowFolder;
      curve.graphMean = t.graphMean;
      curve.graphStdDev = t.graphStdDev;
      curve.meanStdDevLineColor = t.meanStdDevLineColor;
      curve.stdDevFillStyle = t.stdDevFillStyle;
      curve.drawOrder = t.drawOrder;
      curve.annotations.insert(curve.annotations.end(), t.annotations.begin(), t.annotations.end());
      curve.useP2DStdDev = t.useP2DStdDev;
      curve.stdDevComponent = t.stdDevComponent;
      curve.useP2DBarGraph = t.useP2DBarGraph;
      curve.barGraphPosition = t.barGraphPosition;
      curve.barGraphWidth = t.barGraphWidth;
      // The events are stored whether or not they can be applied to the file, because membership
      // compares them.
      curve.startEvent = t.startEvent;
      curve.endEvent = t.endEvent;
      curve.intermediateEvents = t.intermediateEvents;
      curve.excludedEvents = t.excludedEvents;
      // A range needs both events and a real file; curves on global signals keep their full
      // length.
      if (!t.startEvent.empty() && !t.endEvent.empty() && file != nullptr) {
        if (ApplyEventRange(*file, t.intermediateEvents, t.excludedEvents, t.startEvent, t.endEvent, index))
          ++sequenceCount;
      }
      if (bothP2D) {
        // These rows come from the global signals and not from the file of this pass. When all
        // files are selected the global pass runs last, so its outcome is the one that stays.
        if (t.useP2DStdDev) t.PrepareP2DStdDev();
        if (t.useP2DBarGraph) t.PrepareP2DBarGraph();
      }
    } else if (bothP2D) {
      // Drops rows of an earlier build so that they are not drawn after the signals have gone.
      if (t.useP2DStdDev) t.ClearMeanRows();
      if (t.useP2DBarGraph) {
        t.barX.reset();
        t.barY.reset();
      }
    }
  }
  if (t.graphMean || t.graphStdDev) {
    std::vector<std::shared_ptr<CRow>> work;
    // Has to follow the loop, as it averages the curves just added. It begins by dropping the mean
    // and band rows, including those set from P2D signals above.
    ComputeMeanAndStdDev(t, work);
  }
  return sequenceCount;
}

// Looks for each signal among the global ones first and then in every registered file, and
// collects those found nowhere as type::folder::name. A signal missing from some files alone is
// not listed.
void Graph2D::ListTemplateSignalsNoFileHas(std::vector<std::string>& names) const {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  auto anyFileHas = [files](const GraphSignalRef& ref) {
    if (FindGraphRow("GLOBAL", ref) != nullptr) return true;
    for (int32_t i = 0; files != nullptr && i < files->GetRegisteredFileCount(); ++i)
      if (FindGraphRow(files->GetRegisteredNameAt(i), ref) != nullptr) return true;
    return false;
  };
  for (const GraphTrace& t : templates) {
    for (const GraphSignalRef* ref : {&t.x, &t.y}) {
      if (ref->signalName.empty() || anyFileHas(*ref)) continue;
      // Unprocessed signals report ORIGINAL whatever folder is set; processed ones use their
      // folder, or PROCESSED when it is empty.
      const std::string folder = ref->processed == 0 ? "ORIGINAL" : ref->folder.empty() ? "PROCESSED" : ref->folder;
      const std::string name = SignalTypeName(ref->signalType) + "::" + folder + "::" + ref->signalName;
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
}

void Graph2D::RemoveTemplate(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= templates.size()) return;
  const GraphTrace copy = templates[static_cast<size_t>(index)];
  for (int32_t i = static_cast<int32_t>(traces.size()) - 1; i >= 0; --i) {
    if (TraceBelongsToTemplate(i, copy)) traces.erase(traces.begin() + i);
  }
  // Releases this template's hold on the rows; another copy sharing them keeps its own.
  templates[static_cast<size_t>(index)].ClearMeanRows();
  templates.erase(templates.begin() + index);
}

// ============================== Mean and standard deviation ==============================

void Graph2D::ComputeMeanAndStdDev(GraphTrace& t, std::vector<std::shared_ptr<CRow>>& work) {
  // The old rows go first, so a template whose curves yield no cycles ends without a mean instead
  // of with an outdated one.
  t.ClearMeanRows();
  work.clear();
  std::vector<std::shared_ptr<CRow>> xCycles;
  std::vector<std::shared_ptr<CRow>> yCycles;
  for (int32_t i = 0; i < static_cast<int32_t>(traces.size()); ++i) {
    if (!TraceBelongsToTemplate(i, t)) continue;
    const GraphTemplate& curve = traces[static_cast<size_t>(i)];
    // A range of a single frame has no length to resample.
    if (curve.firstFrame == curve.lastFrame) continue;
    const CRow* yRow = FindGraphRow(curve.y);
    const CRow* xRow = FindGraphRow(curve.x);
    int32_t xStep = 1;
    int32_t yStep = 1;
    GetAxisSampleSteps(yRow, xRow, xStep, yStep);
    if (yRow != nullptr) {
      int32_t first = curve.firstFrame;
      int32_t last = curve.lastFrame;
      // Time counted from the range's start is read from the beginning of the row, so 120 to 220
      // becomes 1 to 100.
      if (IsRangeRelativeTime(yScaleKind, curve.y.signalName, curve.startEvent)) {
        last = last - first;
        first = 1;
      }
      // Ranges that cannot be resampled are left out. The axes are collected separately, so they
      // may end up with different numbers of cycles.
      if (auto cycle = ResampledCycle(*yRow, yStep, first, last, yScaleKind == 3)) yCycles.push_back(cycle);
    }
    if (xRow != nullptr) {
      int32_t first = curve.firstFrame;
      int32_t last = std::min(curve.lastFrame, xRow->GetFrameCount());
      if (last != first) {
        if (IsRangeRelativeTime(xScaleKind, curve.x.signalName, curve.startEvent)) {
          last = last - first;
          first = 1;
        }
        if (auto cycle = ResampledCycle(*xRow, xStep, first, last, xScaleKind == 3)) xCycles.push_back(cycle);
      }
    }
  }
  // Both axes must have a cycle, or the rows stay empty; this also keeps front() below valid.
  if (!xCycles.empty() && !yCycles.empty()) {
    auto summarise = [](const std::vector<std::shared_ptr<CRow>>& cycles, std::shared_ptr<CRow>& mean,
                        std::shared_ptr<CRow>& spread) {
      std::vector<const CRow*> rows;
      for (const auto& cycle : cycles) rows.push_back(cycle.get());
      mean = std::make_shared<CRow>();
      mean->type = rows.front()->type;
      // The result is packed: it stores just the components in use, taken from the first cycle.
      mean->componentsStored = mean->componentsUsed = rows.front()->componentsUsed;
      ComputeMeanSignal(rows, *mean);
      spread = std::make_shared<CRow>();
      spread->type = rows.front()->type;
      spread->componentsStored = spread->componentsUsed = rows.front()->componentsUsed;
      ComputeMeanAndStdDevSignal(rows, *spread, *mean);
    };
    summarise(xCycles, t.meanX, t.stdDevX);
    summarise(yCycles, t.meanY, t.stdDevY);
    // WriteSvgMean passes these extents on for axes of scale kind 3.
    t.meanXMin = ExtremeOfComponent(*t.meanX, t.x.component, false);
    t.meanXMax = ExtremeOfComponent(*t.meanX, t.x.component, true);
    t.meanYMin = ExtremeOfComponent(*t.meanY, t.y.component, false);
    t.meanYMax = ExtremeOfComponent(*t.meanY, t.y.component, true);
  }
  for (auto& cycle : xCycles) work.push_back(std::move(cycle));
  for (auto& cycle : yCycles) work.push_back(std::move(cycle));
  // The cycles are released here, so the caller gets work back empty.
  work.clear();
}

// ============================== GraphTrace ==============================

void GraphTrace::ClearMeanRows() {
  meanX.reset();
  meanY.reset();
  stdDevX.reset();
  stdDevY.reset();
}

void GraphTrace::PrepareP2DStdDev() {
  const CRow* xRow = GlobalRow(x);
  const CRow* yRow = GlobalRow(y);
  // Both signals are needed; if one is absent, rows from an earlier call stay in place.
  if (xRow == nullptr || yRow == nullptr) return;
  meanX = std::make_shared<CRow>(*xRow);
  meanXMax = xRow->GetComponentMaximum(x.component);
  meanXMin = xRow->GetComponentMinimum(x.component);
  meanY = std::make_shared<CRow>(*yRow);
  meanYMax = yRow->GetComponentMaximum(y.component);
  meanYMin = yRow->GetComponentMinimum(y.component);
  stdDevX = std::make_shared<CRow>(*xRow);
  // A zero X spread makes the band extend in Y alone.
  std::fill(stdDevX->samples.begin(), stdDevX->samples.end(), 0.0f);
  // The whole Y signal is copied because the spread is one of its components; the drawing picks it
  // with stdDevComponent.
  stdDevY = std::make_shared<CRow>(*yRow);
}

bool GraphTrace::PrepareP2DBarGraph() {
  const CRow* xRow = GlobalRow(x);
  const CRow* yRow = GlobalRow(y);
  if (xRow == nullptr || yRow == nullptr) {
    // The missing signal is signalled through this flag; the return value is true on both paths.
    useP2DBarGraph = false;
    return true;
  }
  barX = std::make_shared<CRow>(*xRow);
  barY = std::make_shared<CRow>(*yRow);
  float smallest = kUnsetMinimum;
  float largest = kUnsetMaximum;
  const int32_t xFrames = xRow->GetFrameCount();
  for (int32_t f = 1; f <= xFrames; ++f) {
    const float v = xRow->GetValue(f, x.component);
    if (v == kMissing || std::isnan(v)) continue;
    smallest = std::min(smallest, v);
    largest = std::max(largest, v);
  }
  const int32_t yFrames = yRow->GetFrameCount();
  for (int32_t f = 1; f <= yFrames; ++f) {
    const float v = yRow->GetValue(f, y.component);
    // Both settings act as percentages of the value scale: a value of 40 with width 0.5 and
    // position 10 gives 0.2 + 0.1 = 0.3. The result is kept within 0 to 1, and NaN counts as 0.
    float bar = v * barGraphWidth * 0.01f + barGraphPosition * 0.01f;
    if (std::isnan(bar)) bar = 0.0f;
    barY->SetValue(f, y.component, std::clamp(bar, 0.0f, 1.0f));
  }
  for (int32_t f = 1; f <= xFrames; ++f) {
    const float v = xRow->GetValue(f, x.component);
    if (v == kMissing || std::isnan(v)) continue;
    // Places the bars relative to the smallest and largest X: over 10 to 30, a value of 15 becomes
    // 0.25. When the values are equal they go to 0, which avoids dividing by zero. Missing values
    // keep what was copied from the source.
    barX->SetValue(f, x.component, largest > smallest ? (v - smallest) / (largest - smallest) : 0.0f);
  }
  return true;
}
