// The data tree's graphs: the graph selection (one entry per drawn trace), the panes rebuilt from
// it, the graph commands of the context menus with their five-graph limit, and the Ctrl/Shift
// clicks that graph a signal. The panes are reached through IGraphPanes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datatree/data_tree.h"
#include "workspace/signal_renames.h"
#include "workspace/document/tree_graphs.h"

class CRow;

namespace kw::datatree {

// Dialog 160 ("Add To Graph"): count graphs offered (1 to 5), the chosen index or -1; with
// removing set it asks for the graph "Remove a Graph..." takes out.
struct GraphLocationValues {
  int32_t count = 1;
  int32_t chosen = -1;
  bool removing = false;
};

// The context-menu graph commands.
enum GraphCommand : int32_t {
  kNewGraphX = 32780,
  kAddGraphX = 32781,
  kNewGraphY = 32782,
  kAddGraphY = 32783,
  kNewGraphZ = 32784,
  kAddGraphZ = 32785,
  kNewGraphXyz = 32786,
  kAddGraphXyz = 32787,
  kRemoveAllGraphs = 32791,
  kNewGraphXyzr = 32990,
  kNewGraphResidual = 32991,
  kAddGraphResidual = 32992,
  kAddGraphXyzr = 32993,
  kNewGraphXy = 33247,
  kAddGraphXy = 33248,
};
bool IsGraphCommand(int32_t command);

// Appends an entry for the node's signal unless the same signal, component and graph is there.
void AddToGraphSelection(DataTreeModel& model, int32_t node, int32_t component, int32_t graph);
// Rebuilds every data-tree pane from the selection, keeping zoomed X ranges.
void GraphSelectedSignals(DataTreeModel& model);
// The entries of a renamed signal (or folder) take the new name; the panes show it at the next
// GraphSelectedSignals.
void FollowRename(DataTreeModel& model, const kw::workspace::SignalRename& rename);
// Removes the panes and the whole selection; page 1 returns to its default layout.
void ClearGraphSelection(DataTreeModel& model);
// The node of a signal address, shown as graphed; -1 when the tree has none.
int32_t FindSignalItem(DataTreeModel& model, SignalType type, bool processed, const std::string& folder,
                       const std::string& name);
// For the report commands: adds one trace (graph -1 or past the count: a new graph; position -1:
// appended, else before that entry of the graph; savedStart -999999: no kept range) and regraphs.
// False when five graphs are in use or the tree has no node for the signal.
bool AddGraphSignal(DataTreeModel& model, const std::string& name, bool processed, const std::string& folder,
                    SignalType type, int32_t component, int32_t graph, int32_t position, float savedStart,
                    float savedEnd);
// Removes a graph's entries (position -1) or one of them (graph -1: the last graph); a graph left
// empty closes the gap. Then regraphs.
void RemoveGraphSignals(DataTreeModel& model, int32_t graph, int32_t position);
// "Remove a Graph...": asks which graph to take out and removes its entries; false when there is
// no graph or none was chosen.
bool RemoveChosenGraph(DataTreeModel& model);
// Carries out a graph command on a signal node; false when the command did nothing.
bool RunGraphCommand(DataTreeModel& model, int32_t node, int32_t command);

// The selection as the workspace file keeps it, each pane with the range it is zoomed to now.
std::vector<kw::document::TreeGraphSignal> TreeGraphSignalsOf(DataTreeModel& model);
// Takes the signals a workspace file held: in place of the selection, or in panes after its own
// (those past the fifth pane are left out). The panes follow at the next regraph.
void RestoreTreeGraphs(DataTreeModel& model, const std::vector<kw::document::TreeGraphSignal>& entries,
                       bool replace);
// Makes the model's selection the one workspace files keep and take (null: none); Remove takes it
// out when it is still the model's.
void InstallTreeGraphs(DataTreeModel* model);
void RemoveTreeGraphs(DataTreeModel* model);

// The X signal of a trace: TIME for point-rate rows, ANALOGTIME for analog-length rows, else
// FRAMES (deferred rows too), ANALOGTIME again when the file's FRAMES signal is shorter.
std::string ChooseXSignal(const CRow& row, const std::string& file);
// " X", " Y", " Z" or " Residual" for the three-component kinds, empty for the others.
std::string ComponentSuffix(SignalType type, int32_t component);

// What a click on a node's label asks of the bar.
enum class ClickResult { Nothing, Graphed, ShowParameter, ShowDataView };
struct DataViewSignal {
  std::string file;  // the selection text, or the row's file
  std::string name;
  SignalType type = 0;
  bool processed = false;
  std::string folder;
  int32_t lastFrame = 0;
};
// A click on a label: Ctrl graphs the signal's components anew, Shift adds them, a plain click on
// a signal (and any click on a metric or event) names the signal for the Data View.
ClickResult ClickTreeLabel(DataTreeModel& model, int32_t node, bool ctrl, bool shift, DataViewSignal& view);

}  // namespace kw::datatree
