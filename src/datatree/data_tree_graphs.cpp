/*
 * Turns choices in the data tree into graph panes and keeps the list of what is graphed. A menu
 * command, a label click or a direct call edits model.graphSelection, whose entries name a signal,
 * a component and a graph number but no file. GraphSelectedSignals then rebuilds the panes by
 * looking up the entries in the selected files; additions show nothing until it runs. Zoom ranges
 * live in the panes and are copied back to the entries before a rebuild or a save. Saving and
 * restoring go through callbacks installed for one model at a time.
 */
#include "datatree/data_tree_graphs.h"

#include <algorithm>

#include "core/message_boxes.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/text_fold.h"
#include "datatree/graph_panes.h"
#include "pipeline/command_dialogs.h"
#include "workspace/file_list.h"

namespace kw::datatree {

namespace {

struct GraphCommandShape {
  int32_t command;
  int32_t components;  // components 0 .. n-1 go to consecutive graphs
  bool newGraphs;
};

constexpr GraphCommandShape kGraphCommands[] = {
    {kNewGraphX, 1, true},      {kAddGraphX, 1, false},     {kNewGraphY, 1, true},     {kAddGraphY, 1, false},
    {kNewGraphZ, 1, true},      {kAddGraphZ, 1, false},     {kNewGraphResidual, 1, true},
    {kAddGraphResidual, 1, false}, {kNewGraphXy, 2, true},  {kAddGraphXy, 2, false},   {kNewGraphXyz, 3, true},
    {kAddGraphXyz, 3, false},   {kNewGraphXyzr, 4, true},   {kAddGraphXyzr, 4, false},
};

// The first component a single-component command graphs.
int32_t FirstComponent(int32_t command) {
  switch (command) {
    case kNewGraphY: case kAddGraphY: return 1;
    case kNewGraphZ: case kAddGraphZ: return 2;
    case kNewGraphResidual: case kAddGraphResidual: return 3;
    default: return 0;
  }
}

// Leaves out component, graph, range and node, so callers that look for duplicates compare
// component and graph themselves.
bool SameSignal(const GraphSelectionEntry& a, const GraphSelectionEntry& b) {
  return a.type == b.type && a.processed == b.processed && a.folder == b.folder && a.name == b.name;
}

// Equal ends mean no zoom, which is why setting both to 0 clears a range.
bool HasRange(const GraphSelectionEntry& entry) { return entry.savedStart != entry.savedEnd; }

}  // namespace

bool IsGraphCommand(int32_t command) {
  return command == kRemoveAllGraphs ||
         std::any_of(std::begin(kGraphCommands), std::end(kGraphCommands),
                     [command](const GraphCommandShape& shape) { return shape.command == command; });
}

std::string ComponentSuffix(SignalType type, int32_t component) {
  switch (type) {
    case SignalTypes::TARGET: case SignalTypes::FORCE: case SignalTypes::COFP: case SignalTypes::FREEMOMENT:
    case SignalTypes::DERIVED: case SignalTypes::IAA: case SignalTypes::LANDMARK:
    case SignalTypes::KINETIC_KINEMATIC: case SignalTypes::P2D: case SignalTypes::LINK_MODEL_BASED:
      break;
    default:
      return {};
  }
  switch (component) {
    case 0: return " X";
    case 1: return " Y";
    case 2: return " Z";
    case 3: return " Residual";
    default: return {};
  }
}

// A deferred row that isn't loaded yet skips the rate tests and is judged by its length alone.
std::string ChooseXSignal(const CRow& row, const std::string& file) {
  std::string x = "FRAMES";
  if (!row.deferred || row.deferredLoaded) {
    if (row.IsPointRateSignal()) return "TIME";
    if (row.IsLengthConsistent()) return "ANALOGTIME";
    // Rows of any other rate are drawn against their frames too.
  }
  // A row longer than the file's FRAMES signal is drawn against analog time: 1000 samples against
  // 100 frames give ANALOGTIME, 100 against 100 stay with FRAMES. GLOBAL skips the comparison.
  if (file != "GLOBAL" && g_pDataTable != nullptr) {
    const CRow* frames = g_pDataTable->FindSignal(file, "FRAMES", SignalTypes::FRAME_NUMBERS, false, "");
    if (frames != nullptr && frames->GetFrameCount() < row.GetFrameCount()) x = "ANALOGTIME";
  }
  return x;
}

// Only edits the list; the caller redraws once after adding all its components. An entry equal in
// signal, component and graph is dropped, but the same signal may stand on several graphs.
void AddToGraphSelection(DataTreeModel& model, int32_t node, int32_t component, int32_t graph) {
  const DecodedItem item = model.DecodeTreeItem(node);
  GraphSelectionEntry entry;
  entry.type = item.type;
  entry.processed = item.processed;
  entry.folder = item.folder;
  entry.name = item.name;
  entry.component = component;
  entry.graph = graph;
  entry.savedStart = entry.savedEnd = 0.0f;
  entry.node = node;
  for (const GraphSelectionEntry& e : model.graphSelection) {
    if (SameSignal(e, entry) && e.component == component && e.graph == graph) return;
  }
  model.graphSelection.push_back(entry);
}

namespace {
// The range each pane is zoomed to now goes to its entries.
void TakePaneRanges(DataTreeModel& model) {
  // An entry whose graph has no pane keeps the range it has, so a restored zoom lasts until its
  // pane is first built.
  for (const PaneRange& pane : GraphPanes().CurrentPanes()) {
    for (GraphSelectionEntry& entry : model.graphSelection) {
      if (entry.graph != pane.row) continue;
      entry.savedStart = pane.zoomed ? pane.start : 0.0f;
      entry.savedEnd = pane.zoomed ? pane.end : 0.0f;
    }
  }
}

DataTreeModel* g_treeGraphModel = nullptr;
}  // namespace

void GraphSelectedSignals(DataTreeModel& model) {
  IGraphPanes& panes = GraphPanes();
  // A range the user zoomed to survives the rebuild.
  TakePaneRanges(model);
  panes.RemovePanes();
  model.graphCount = 0;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || g_pDataTable == nullptr) {
    panes.LayoutPanes(0);
    return;
  }
  std::vector<bool> made(kMaxGraphs + 1, false);
  std::vector<std::string> titles(kMaxGraphs + 1);
  std::vector<bool> titled(model.graphSelection.size(), false);
  for (int32_t i = 0; i < files->GetSelectedCount(); ++i) {
    const std::string fileName = files->GetSelectedName(i);
    // The row is looked up under the selected name, but in this mode the trace is filed under
    // GLOBAL, which also makes ChooseXSignal skip its length comparison.
    const std::string traceFile = files->allWorkspaceGlobalsMode ? std::string("GLOBAL") : fileName;
    for (size_t d = 0; d < model.graphSelection.size(); ++d) {
      const GraphSelectionEntry& entry = model.graphSelection[d];
      const auto g = static_cast<size_t>(entry.graph);
      if (entry.graph < 0 || g >= made.size()) continue;
      CRow* row = g_pDataTable->FindSignal(fileName, entry.name, entry.type, entry.processed, entry.folder);
      if (row == nullptr) continue;
      model.SetNodeImage(entry.node, kImageGraphed);
      PaneTrace trace;
      trace.xName = ChooseXSignal(*row, traceFile);
      trace.file = traceFile;
      trace.type = entry.type;
      trace.processed = entry.processed;
      trace.folder = entry.folder;
      trace.name = entry.name;
      trace.component = entry.component;
      trace.firstFrame = 1;
      trace.lastFrame = row->GetFrameCount();
      const bool zoomed = HasRange(entry);
      if (zoomed) {
        // The saved range is in time and each row converts it to its own frames, so one range
        // serves all the rows on a pane.
        trace.firstFrame = row->TimeToFrame(entry.savedStart);
        trace.lastFrame = row->TimeToFrame(entry.savedEnd);
      }
      const std::string label = entry.name + ComponentSuffix(entry.type, entry.component);
      if (made[g]) {
        panes.AddTrace(entry.graph, trace);
        // If the first file holds only A and the second only B, both on graph 0, the title goes
        // from "A" to "A, B". A later file that also holds A adds a trace and leaves the title
        // alone.
        if (!titled[d]) titles[g] += ", " + label;
      } else {
        panes.CreatePane(entry.graph, trace, zoomed, entry.savedStart, entry.savedEnd);
        made[g] = true;
        if (entry.graph >= model.graphCount) ++model.graphCount;
        titles[g] = label;
      }
      // The title names each entry once, from the first file that holds its signal.
      if (!titled[d]) panes.SetTitle(entry.graph, titles[g]);
      titled[d] = true;
    }
  }
  panes.LayoutPanes(model.graphCount);
}

// The entry stays in the selection under its new name; -1 drops the node, which belonged to the
// old one.
void FollowRename(DataTreeModel& model, const kw::workspace::SignalRename& rename) {
  for (GraphSelectionEntry& entry : model.graphSelection) {
    if (rename.Follow(entry.type, entry.processed, entry.folder, entry.name)) entry.node = -1;
  }
}

void ClearGraphSelection(DataTreeModel& model) {
  GraphPanes().RemovePanes();
  // The normal icons go back before the list is emptied, because the entries are what remembers
  // the nodes.
  for (size_t i = model.graphSelection.size(); i-- > 0;) {
    const GraphSelectionEntry& entry = model.graphSelection[i];
    model.SetNodeImage(entry.node, model.SignalImage(entry.type, entry.name));
  }
  model.graphSelection.clear();
  model.graphCount = 0;
  GraphPanes().ResetPage();
}

int32_t FindSignalItem(DataTreeModel& model, SignalType type, bool processed, const std::string& folder,
                       const std::string& name) {
  const int32_t node = model.FindSignalNode(SignalTypeName(type), FolderNameFromFlag(processed, folder), name);
  model.SetNodeImage(node, kImageGraphed);
  return node;
}

// Fails when the graph limit is reached, even if the signal would join an existing graph, or when
// the tree has no node for it. Unlike AddToGraphSelection it doesn't look for duplicates.
bool AddGraphSignal(DataTreeModel& model, const std::string& name, bool processed, const std::string& folder,
                    SignalType type, int32_t component, int32_t graph, int32_t position, float savedStart,
                    float savedEnd) {
  if (model.graphCount >= kMaxGraphs) return false;
  const int32_t node = FindSignalItem(model, type, processed, folder, name);
  if (node < 0) return false;
  // With three graphs, -1, 3 and 7 all lead to a new graph numbered 3.
  if (graph < 0 || graph > model.graphCount) graph = model.graphCount;
  GraphSelectionEntry entry;
  entry.type = type;
  entry.processed = processed;
  entry.folder = NormalizeFolderName(folder);
  entry.name = name;
  entry.component = component;
  entry.graph = graph;
  entry.node = node;
  const bool noRange = savedStart == -999999.0f;
  entry.savedStart = noRange ? 0.0f : savedStart;
  entry.savedEnd = noRange ? 0.0f : savedEnd;
  auto& selection = model.graphSelection;
  auto at = selection.end();
  if (position >= 0) {
    int32_t seen = 0;
    for (auto it = selection.begin(); it != selection.end(); ++it) {
      // Only entries of this graph are counted, since && stops before seen++ for the others. With
      // graphs 0, 1, 0 in the list, graph 0 and position 1 insert before the third entry; a
      // position past the graph's last entry appends to the list.
      if (it->graph == graph && seen++ == position) {
        at = it;
        break;
      }
    }
  }
  selection.insert(at, entry);
  GraphSelectedSignals(model);
  return true;
}

void RemoveGraphSignals(DataTreeModel& model, int32_t graph, int32_t position) {
  if (graph < 0) graph = model.graphCount - 1;
  auto& selection = model.graphSelection;
  int32_t seen = 0;
  for (auto it = selection.begin(); it != selection.end();) {
    // An erased entry is counted too, so one position removes one signal: from A, B, C position 1
    // takes B, and C is then compared as 2.
    if (it->graph == graph && (position < 0 || seen++ == position)) {
      // The icon goes back to normal even if another graph still holds the signal; the rebuild at
      // the end marks it again.
      model.SetNodeImage(it->node, model.SignalImage(it->type, it->name));
      it = selection.erase(it);
    } else {
      ++it;
    }
  }
  const bool empty = std::none_of(selection.begin(), selection.end(),
                                  [graph](const GraphSelectionEntry& e) { return e.graph == graph; });
  if (empty) {
    // Closes the gap an emptied graph leaves: when graph 1 of 0, 1 and 2 goes, graph 2 becomes 1.
    for (GraphSelectionEntry& entry : selection)
      if (entry.graph > graph) --entry.graph;
  }
  GraphSelectedSignals(model);
}

bool RemoveChosenGraph(DataTreeModel& model) {
  if (model.graphCount <= 0) return false;
  GraphLocationValues location;
  location.count = std::min(model.graphCount, kMaxGraphs);
  location.removing = true;
  if (!kw::pipeline::RunCommandDialog(location) || location.chosen < 0 || location.chosen >= location.count)
    return false;
  RemoveGraphSignals(model, location.chosen, -1);
  return true;
}

bool RunGraphCommand(DataTreeModel& model, int32_t node, int32_t command) {
  if (command == kRemoveAllGraphs) {
    ClearGraphSelection(model);
    return true;
  }
  const auto* shape = std::find_if(std::begin(kGraphCommands), std::end(kGraphCommands),
                                   [command](const GraphCommandShape& s) { return s.command == command; });
  if (shape == std::end(kGraphCommands)) return false;
  const int32_t n = shape->components;
  int32_t start = 0;
  if (shape->newGraphs) {
    if (model.graphCount + n > kMaxGraphs) {
      ShowInfoMessage(21026);
      return false;
    }
    start = model.graphCount;
  } else {
    // The number of starts from which n consecutive graphs all exist. With five graphs, XYZ gives
    // 5 - 2 = 3, so 0, 1 and 2 are offered. At 1 or less there is nothing to choose: the
    // components start at graph 0 and create the graphs they lack.
    const int32_t offered = model.graphCount - (n - 1);
    if (offered > 1) {
      GraphLocationValues location;
      location.count = std::min(offered, kMaxGraphs);
      if (!kw::pipeline::RunCommandDialog(location) || location.chosen < 0 || location.chosen >= location.count)
        return false;
      start = location.chosen;
    }
  }
  const int32_t first = FirstComponent(command);
  for (int32_t i = 0; i < n; ++i) AddToGraphSelection(model, node, first + i, start + i);
  GraphSelectedSignals(model);
  return true;
}

// Reads the panes first, so the result carries the zoom now on screen. An entry without a range
// leaves the zoom fields at their defaults.
std::vector<kw::document::TreeGraphSignal> TreeGraphSignalsOf(DataTreeModel& model) {
  TakePaneRanges(model);
  std::vector<kw::document::TreeGraphSignal> entries;
  for (const GraphSelectionEntry& entry : model.graphSelection) {
    kw::document::TreeGraphSignal signal;
    signal.type = entry.type;
    signal.processed = entry.processed;
    signal.folder = entry.folder;
    signal.name = entry.name;
    signal.component = entry.component;
    signal.pane = entry.graph;
    if (HasRange(entry)) {
      signal.zoomStart = entry.savedStart;
      signal.zoomEnd = entry.savedEnd;
    }
    entries.push_back(std::move(signal));
  }
  return entries;
}

// Changes only the selection and the graph count; the panes follow with the next
// GraphSelectedSignals.
void RestoreTreeGraphs(DataTreeModel& model, const std::vector<kw::document::TreeGraphSignal>& entries,
                           bool replace) {
  if (replace) {
    model.graphSelection.clear();
    model.graphCount = 0;
  }
  int32_t offset = 0;
  // Restored panes go after the graphs in use: with graphs 0 and 1 taken, offset is 2 and saved
  // pane 0 becomes graph 2. After a replace the list is empty and the numbers stay as saved.
  for (const GraphSelectionEntry& entry : model.graphSelection) offset = std::max(offset, entry.graph + 1);
  for (const kw::document::TreeGraphSignal& signal : entries) {
    const int32_t graph = signal.pane + offset;
    if (signal.pane < 0 || graph >= kMaxGraphs) continue;
    GraphSelectionEntry entry;
    entry.type = signal.type;
    entry.processed = signal.processed;
    entry.folder = signal.folder;
    entry.name = signal.name;
    entry.component = signal.component;
    entry.graph = graph;
    entry.savedStart = signal.zoomStart;
    entry.savedEnd = signal.zoomEnd;
    bool known = false;
    for (const GraphSelectionEntry& e : model.graphSelection)
      known = known || (SameSignal(e, entry) && e.component == entry.component && e.graph == entry.graph);
    if (!known) model.graphSelection.push_back(entry);
  }
  for (const GraphSelectionEntry& entry : model.graphSelection) model.graphCount = std::max(model.graphCount, entry.graph + 1);
}

// The callbacks hold the bare pointer, so the model must outlive its installation; passing null
// takes them out.
void InstallTreeGraphs(DataTreeModel* model) {
  g_treeGraphModel = model;
  kw::document::TreeGraphSignals& graphed = kw::document::TreeGraphs();
  if (model == nullptr) {
    graphed.collect = nullptr;
    graphed.restore = nullptr;
    return;
  }
  graphed.collect = [model](std::vector<kw::document::TreeGraphSignal>& entries) { entries = TreeGraphSignalsOf(*model); };
  graphed.restore = [model](const std::vector<kw::document::TreeGraphSignal>& entries, bool replace) {
    RestoreTreeGraphs(*model, entries, replace);
  };
}

void RemoveTreeGraphs(DataTreeModel* model) {
  // A model that has since been replaced must not take out its successor's callbacks.
  if (g_treeGraphModel == model) InstallTreeGraphs(nullptr);
}

// A plain click shows the data, shift adds the signal's components to the graphs, and ctrl clears
// the graphs first. view is written only when the result is ShowDataView.
ClickResult ClickTreeLabel(DataTreeModel& model, int32_t node, bool ctrl, bool shift, DataViewSignal& view) {
  const DecodedItem item = model.DecodeTreeItem(node);
  if (item.name == "PARAMETERS" && item.type == 0) return ClickResult::ShowParameter;
  if (item.name.empty() || g_pDataTable == nullptr || g_pWorkspaceFileList == nullptr) return ClickResult::Nothing;
  CWorkspaceFileList& files = *g_pWorkspaceFileList;
  const std::string selection = files.GetSelectionText();
  CRow* row = g_pDataTable->FindSignal(selection, item.name, item.type, item.processed, item.folder);
  auto showView = [&](const CRow* shown) {
    view.file = shown != nullptr ? shown->fileName : selection;
    view.name = item.name;
    view.type = item.type;
    view.processed = item.processed;
    view.folder = item.folder;
    view.lastFrame = shown != nullptr ? shown->GetFrameCount() : 0;
    return ClickResult::ShowDataView;
  };
  // These two types go to the data view whichever keys are held, even without a row; the view then
  // gets the selection text as its file and 0 as its last frame.
  if (item.type == SignalTypes::METRIC || item.type == SignalTypes::EVENT_LABEL) return showView(row);
  auto graphRow = [&](const CRow& found) {
    if (ctrl) ClearGraphSelection(model);
    for (int32_t c = 0; c < found.componentsUsed; ++c) AddToGraphSelection(model, node, c, c);
  };
  if (row != nullptr) {
    if (!ctrl && !shift) return showView(row);
    graphRow(*row);
    GraphSelectedSignals(model);
    return ClickResult::Graphed;
  }
  if (!ctrl && !shift) return ClickResult::Nothing;
  // A keyword selection: each selected file that holds the signal graphs it.
  bool graphed = false;
  for (int32_t i = 0; i < files.GetSelectedCount(); ++i) {
    const CRow* found =
        g_pDataTable->FindSignal(files.GetSelectedName(i), item.name, item.type, item.processed, item.folder);
    if (found == nullptr) continue;
    // Entries name no file, so with shift the same components from a second file are dropped as
    // duplicates; the single rebuild after the loop draws the traces of each file.
    graphRow(*found);
    graphed = true;
  }
  if (!graphed) return ClickResult::Nothing;
  GraphSelectedSignals(model);
  return ClickResult::Graphed;
}

}  // namespace kw::datatree
