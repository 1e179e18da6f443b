/*
 * Turns the state of the graph form into a trace template and back, and decides whether a graph
 * may stand at a place on the page. BuildTemplate settles signal names and events against the open
 * motion files and the data table, RequestForGraph goes the other way for editing, and
 * CanPlaceGraph weighs a template against the items already placed. The object list and the data
 * table are globals; while one is null, searches through it find nothing. Requests count rows and
 * columns from 1 and spans as counts, whereas graphs and placements count from 0 and hold spans
 * less one, so values crossing over shift by one.
 */
#include "reports/items/graph_request.h"

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "reports/graphs/report_graph.h"
#include "reports/items/graph_style_names.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/object_list.h"

using kw::data::EqualsNoCase;

namespace kw::reports::items {

namespace {
// The visitor returns true to go on and false to stop; objects of other types are passed over.
template <typename F>
void ForEachMotionFile(F&& visit) {
  if (g_pObjList == nullptr) return;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(g_pObjList->GetAt(i))) {
      if (!visit(*file)) return;
    }
  }
}

// FolderText is the inverse. A folder name implies processed data, and processed with an empty
// folder stands for plain PROCESSED, which is also what an empty text gives.
void ApplyFolder(const std::string& text, GraphSignalRef& ref) {
  if (EqualsNoCase(text, "ORIGINAL")) {
    ref.processed = 0;
    ref.folder.clear();
  } else if (EqualsNoCase(text, "PROCESSED")) {
    ref.processed = 1;
    ref.folder.clear();
  } else {
    ref.processed = 1;
    ref.folder = text;
  }
}

bool IsOneOf(SignalType type, std::initializer_list<SignalType> types) {
  for (SignalType t : types) {
    if (t == type) return true;
  }
  return false;
}

CRow* FindInFile(const ZIdCapDataFile& file, const GraphSignalRef& ref) {
  if (g_pDataTable == nullptr) return nullptr;
  return g_pDataTable->FindSignal(file.GetFileName(), ref.signalName, ref.signalType, ref.processed != 0, ref.folder);
}

int32_t ScaleKind(const std::string& text, int32_t otherwise) {
  if (EqualsNoCase(text, "Global Min to Max")) return 1;
  if (EqualsNoCase(text, "By Explicit Setting")) return 2;
  if (EqualsNoCase(text, "Normalize 0% to 100%")) return 3;
  return otherwise;
}
}  // namespace

bool GraphRequest::TakeLocationGraph() {
  // Clearing comes before the null check, so nothing of the previous location stays when no graph
  // is found.
  std::erase_if(annotations, [](const GraphEventEntry& e) { return e.scope == 0; });
  bool found = false;
  title.clear();
  xLabel.clear();
  yLabel.clear();
  if (g_pObjList == nullptr) return found;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    auto* graph = dynamic_cast<Graph2D*>(g_pObjList->GetAt(i));
    // Only the anchor cell counts, not the cells a span covers: request row 1, column 1 matches a
    // graph stored at 0, 0.
    if (graph == nullptr || graph->page != page || graph->row != row - 1 || graph->column != column - 1) continue;
    found = true;
    title = graph->title;
    xLabel = graph->xLabel;
    yLabel = graph->yLabel;
    // With several graphs in the cell the annotations add up, while the title and labels are
    // overwritten by each later graph.
    if (auto* report = dynamic_cast<ReportGraph2D*>(graph))
      annotations.insert(annotations.end(), report->annotations.begin(), report->annotations.end());
  }
  return found;
}

CRow* FindLinkModelSignalInFileSet(const std::string& fileSet, const std::string& name, int32_t type,
                                   bool processed, const std::string& folder) {
  CRow* found = nullptr;
  ForEachMotionFile([&](ZIdCapDataFile& file) {
    // True means go on, so a file outside the set does not end the search.
    if (!(fileSet.empty() || fileSet == "ALL_FILES" || file.IsInFileSet(fileSet)) || g_pDataTable == nullptr) {
      return true;
    }
    found = g_pDataTable->FindSignal(file.GetFileName(), name, type, processed, folder);
    return found == nullptr;
  });
  return found;
}

int32_t GraphRequest::XScaleKind() const { return ScaleKind(xScale, 3); }
int32_t GraphRequest::YScaleKind() const { return ScaleKind(yScale, 1); }

// Works in stages: plain copies, then the refusals, then the time-base and event rules, which rely
// on the types and names checked before them. After a refusal t holds only part of the request.
// The request itself is not changed, as renamed signals go into t, and its annotations are not
// copied, so the caller has to add the local ones.
bool GraphRequest::BuildTemplate(GraphTrace& t, std::string& refusal, std::vector<std::string>& warnings) const {
  t = GraphTrace();
  t.graphMean = graphMean;
  t.graphStdDev = graphStdDev;
  t.lineBold = lineBold;
  t.meanStdDevLineBold = meanBold;
  t.showPoints = showPoints;
  t.useP2DStdDev = useP2DStdDev;
  t.stdDevComponent = stdDevComponent;
  t.useP2DBarGraph = useP2DBarGraph;
  t.barGraphPosition = barPosition;
  t.barGraphWidth = barWidth;
  t.x.component = xComponent < 0 ? 0 : xComponent;
  t.y.component = yComponent < 0 ? 0 : yComponent;
  t.firstFrame = 1;
  t.lastFrame = 1;
  t.frameCount = 0;
  t.lineColor = ColorFromName(lineColor);
  t.lineStyle = LineStyleFromName(lineStyle);
  t.meanStdDevLineStyle = LineStyleFromName(meanLineStyle);
  t.meanStdDevLineColor = ColorFromName(meanColor);
  t.stdDevFillStyle = HatchStyleFromName(bandHatch);
  t.filesToGraph = filesToGraph == "ALL_FILES" ? std::string() : filesToGraph;
  t.legendText = legendText;
  t.legendShowFolder = legendShowFolder;
  t.legendShowTag = legendShowTag;
  t.legendShowSignal = legendShowSignal;
  ApplyFolder(xFolder, t.x);
  ApplyFolder(yFolder, t.y);
  if (useEventRange) {
    t.startEvent = startEvent;
    t.endEvent = endEvent;
    t.intermediateEvents = intermediateEvents;
    t.excludedEvents = excludedEvents;
  }
  t.x.signalType = SignalTypeFromName(xType);
  t.y.signalType = SignalTypeFromName(yType);
  const SignalType xt = t.x.signalType;
  const SignalType yt = t.y.signalType;
  if (xt == 0) {
    refusal = "You must specify a signal type for the X Axis!";
    return false;
  }
  if (yt == 0) {
    refusal = "You must specify a signal type for the Y Axis!";
    return false;
  }
  // Comparing the two tests with != refuses exactly the mixed case, where one axis is P2D and the
  // other is not.
  if ((xt == SignalTypes::P2D) != (yt == SignalTypes::P2D)) {
    refusal = "You must graph P2D data against P2D data!";
    return false;
  }
  t.x.signalName = xName;
  t.y.signalName = yName;
  if (xName.empty()) {
    refusal = "You must specify a signal name for the X Axis!";
    return false;
  }
  if (yName.empty()) {
    refusal = "You must specify a signal name for the Y Axis!";
    return false;
  }
  using namespace SignalTypes;
  if (xt == LINK_MODEL_BASED) {
    // The definition is looked up only for original data; when no file has the signal, the
    // template is still accepted with its definition unset.
    if (t.x.processed == 0) {
      if (const CRow* found = FindLinkModelSignalInFileSet(linkLookupFileSet, t.x.signalName, xt, false, t.x.folder))
        t.xDefinition = found->modelSignalDefinition;
    }
  } else if (xt == FRAME_NUMBERS && !IsOneOf(yt, {TARGET, P2D, LANDMARK, DERIVED, LINK_MODEL_BASED, IAA}) &&
             t.x.signalName == "TIME") {
    // This switch is decided by the signal types alone; the loop over the files below can still
    // make it for the remaining pairs, from the rows found.
    t.x.signalName = "ANALOGTIME";
  } else if (yt == FRAME_NUMBERS && !IsOneOf(xt, {TARGET, P2D, DERIVED, LANDMARK, LINK_MODEL_BASED}) &&
             t.y.signalName == "TIME") {
    t.y.signalName = "ANALOGTIME";
  }
  // One file can settle the time base for the whole template: once an axis is renamed to
  // ANALOGTIME, later files are searched under that name. Files that lack either signal have no
  // say.
  ForEachMotionFile([&](ZIdCapDataFile& file) {
    if (IsCalibrationFile(&file) || !file.IsInFileSet(t.filesToGraph)) return true;
    const CRow* yRow = FindInFile(file, t.y);
    const CRow* xRow = FindInFile(file, t.x);
    if (xRow == nullptr || yRow == nullptr) return true;
    if (t.x.signalName == "TIME" && yRow->IsLengthConsistent()) t.x.signalName = "ANALOGTIME";
    if (t.y.signalName == "TIME" && xRow->IsLengthConsistent()) t.y.signalName = "ANALOGTIME";
    return true;
  });
  // Runs after the renames, so an axis already on ANALOGTIME is left alone. X TIME against a
  // DERIVED Y becomes FRAMES with a warning, not a refusal.
  if (t.filesToGraph == "GLOBAL") {
    const std::string message = "GLOBAL data does not have a time base, defaulting to FRAMES!";
    if (yt == FRAME_NUMBERS && xt == DERIVED && t.y.signalName == "TIME") {
      warnings.push_back(message);
      t.y.signalName = "FRAMES";
    } else if (xt == FRAME_NUMBERS && yt == DERIVED && t.x.signalName == "TIME") {
      warnings.push_back(message);
      t.x.signalName = "FRAMES";
    }
  }
  if (yt == LINK_MODEL_BASED) {
    if (t.y.processed == 0) {
      if (const CRow* found = FindLinkModelSignalInFileSet(linkLookupFileSet, t.y.signalName, yt, false, t.y.folder))
        t.yDefinition = found->modelSignalDefinition;
    }
  } else if (t.startEvent.empty() || t.endEvent.empty()) {
    // A range needs both ends, so a lone start event is dropped along with the lists. A
    // LINK_MODEL_BASED Y signal does not reach this branch and keeps its events as given.
    t.startEvent.clear();
    t.endEvent.clear();
    t.intermediateEvents.clear();
    t.excludedEvents.clear();
  }
  if (xt == P2D && yt == P2D) {
    t.startEvent.clear();
    t.endEvent.clear();
  }
  return true;
}

// Sets the title, axis labels and scientific notation only; scale kinds come from XScaleKind and
// YScaleKind. An empty text cannot blank a label here, but yScientific is overwritten each time.
void GraphRequest::ApplyGraphSettings(ReportGraph2D& graph) const {
  if (!title.empty()) graph.SetTitle(title);
  if (!xLabel.empty()) graph.xLabel = xLabel;
  if (!yLabel.empty()) graph.yLabel = yLabel;
  graph.yScientific = yScientific;
}

namespace {
// Kind 4 shares its text with kind 2, so ScaleKind reads it back as 2.
std::string ScaleName(int32_t kind) {
  if (kind == 1) return "Global Min to Max";
  if (kind == 2 || kind == 4) return "By Explicit Setting";
  return "Normalize 0% to 100%";
}

std::string FolderText(const GraphSignalRef& signal) {
  if (signal.processed == 0) return "ORIGINAL";
  return signal.folder.empty() ? "PROCESSED" : signal.folder;
}
}  // namespace

// An index past the last template is allowed: the result then carries the graph's own settings and
// the default template fields.
GraphRequest RequestForGraph(const ReportGraph2D& graph, size_t templateIndex) {
  GraphRequest r;
  r.page = graph.page;
  r.row = graph.row + 1;
  r.column = graph.column + 1;
  r.rowSpan = graph.rowSpan + 1;
  r.columnSpan = graph.columnSpan + 1;
  r.title = graph.title;
  r.xLabel = graph.xLabel;
  r.yLabel = graph.yLabel;
  r.xScale = ScaleName(graph.xScaleKind);
  r.yScale = ScaleName(graph.yScaleKind);
  r.yScientific = graph.yScientific;
  r.showLegend = graph.showLegend;
  r.legendPosition = graph.legendUpperRight ? "UR" : graph.legendUpperLeft ? "UL" : graph.legendLowerRight ? "LR" : "LL";
  r.legendShowSignal = graph.legendUseSignalName;
  r.legendShowFolder = graph.legendUseFolderName;
  r.legendShowTag = graph.legendUseTagName;
  r.annotations = graph.annotations;
  if (templateIndex >= graph.templates.size()) return r;
  const GraphTrace& t = graph.templates[templateIndex];
  r.xType = SignalTypeName(t.x.signalType);
  // ANALOGTIME is shown as TIME; BuildTemplate chooses between them again from the files open at
  // that time.
  r.xName = t.x.signalName == "ANALOGTIME" ? "TIME" : t.x.signalName;
  r.xComponent = t.x.component;
  r.xFolder = FolderText(t.x);
  r.yType = SignalTypeName(t.y.signalType);
  r.yName = t.y.signalName == "ANALOGTIME" ? "TIME" : t.y.signalName;
  r.yComponent = t.y.component;
  r.yFolder = FolderText(t.y);
  r.filesToGraph = t.filesToGraph.empty() ? "ALL_FILES" : t.filesToGraph;
  r.legendText = t.legendText;
  r.lineColor = ColorToName(t.lineColor);
  r.lineStyle = LineStyleToName(t.lineStyle);
  r.lineBold = t.lineBold;
  r.showPoints = t.showPoints;
  r.graphMean = t.graphMean;
  r.graphStdDev = t.graphStdDev;
  r.meanColor = ColorToName(t.meanStdDevLineColor);
  r.meanLineStyle = LineStyleToName(t.meanStdDevLineStyle);
  r.bandHatch = HatchStyleToName(t.stdDevFillStyle);
  r.meanBold = t.meanStdDevLineBold;
  r.useEventRange = !t.startEvent.empty() || !t.endEvent.empty();
  r.startEvent = t.startEvent;
  r.endEvent = t.endEvent;
  r.intermediateEvents = t.intermediateEvents;
  r.excludedEvents = t.excludedEvents;
  r.useP2DStdDev = t.useP2DStdDev;
  r.stdDevComponent = t.useP2DStdDev ? t.stdDevComponent : -1;
  r.useP2DBarGraph = t.useP2DBarGraph;
  r.barPosition = t.barGraphPosition;
  r.barWidth = t.barGraphWidth;
  // Local annotations join the graph's global ones in one list; scope tells them apart, and
  // TakeLocationGraph removes only those with scope 0.
  r.annotations.insert(r.annotations.end(), t.annotations.begin(), t.annotations.end());
  return r;
}

// Collects the report items whose cells meet the target, then judges them by anchor. An empty
// place is accepted, and a graph at the same anchor may take the candidate as a further template.
// The two exceptions at the end let a graph being modified overlap its own old place.
bool CanPlaceGraph(const GraphTrace& candidate, const GraphPlacement& target, bool modify, const GraphPlacement& old) {
  const bool overlapsOld = modify && target.row + target.rowExtent >= old.row &&
                           target.row <= old.row + old.rowExtent &&
                           target.column + target.columnExtent >= old.column &&
                           target.column <= old.column + old.columnExtent;
  std::vector<CInteractiveGraphViewItem*> collected;
  if (g_pObjList != nullptr) {
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
      auto* item = dynamic_cast<CInteractiveGraphViewItem*>(g_pObjList->GetAt(i));
      if (item == nullptr || item->kind != kModeReport || item->page != target.page) continue;
      // Both ends are inclusive because spans are stored less one: an item at column 1 with
      // columnSpan 1 covers columns 1 and 2 and meets a target at column 2.
      if (item->column <= target.column + target.columnExtent && item->column + item->columnSpan >= target.column &&
          item->row <= target.row + target.rowExtent && item->row + item->rowSpan >= target.row) {
        collected.push_back(item);
      }
    }
  }
  bool acceptable = true;
  bool duplicate = false;
  int32_t balloons = 0;
  int32_t templateCount = 0;
  for (CInteractiveGraphViewItem* item : collected) {
    auto* graph = dynamic_cast<ReportGraph2D*>(item);
    if (item->row == target.row && item->column == target.column) {
      if (graph != nullptr) {
        if (graph->ContainsTemplate(candidate)) {
          duplicate = true;
          acceptable = false;
        }
      } else if (item->IsFreeFloating()) {
        // Floating items at the anchor do not block; they are counted so that the last test can
        // leave them out.
        ++balloons;
      } else {
        acceptable = false;
      }
    } else {
      acceptable = false;
      if (graph != nullptr) templateCount += static_cast<int32_t>(graph->templates.size());
    }
  }
  // Moving a one-template graph from columns 0 to 1 over to column 1 meets the graph itself at
  // another anchor; the count of 1 lets it pass. With two templates the count is 2 and the move is
  // refused.
  if (templateCount == 1 && overlapsOld && !duplicate) acceptable = true;
  // Editing in place without changing the template finds the candidate as its own duplicate. With
  // that graph and two floating items at the anchor, 3 - 2 leaves 1, so it is accepted.
  return acceptable ||
         (static_cast<int32_t>(collected.size()) - balloons == 1 && overlapsOld && duplicate);
}

}  // namespace kw::reports::items
