/*
 * Lets the data tree create, fill, title and remove signal graphs without knowing the view or the
 * object list. Panes are not remembered here: each call searches g_pObjList afresh for Graph2D
 * items of the pane kind, and a row is found by its page, column and row. CreatePane must
 * therefore come before AddTrace or SetTitle for that row, since those two do nothing when no pane
 * is there. A missing object list or view makes the calls that need it do less or nothing.
 */
#include "reports/graphs/data_tree_panes.h"

#include <algorithm>
#include <memory>

#include "reports/graphs/graph2d.h"
#include "reports/graphs/report_graph.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/object_list.h"

namespace kw::reports {

namespace {

constexpr int32_t kSignalPaneKind = 1;

// Null stands for a missing list, an item of another class and a graph of another kind alike, so
// callers need a single test.
Graph2D* PaneAt(int32_t index) {
  auto* graph = g_pObjList != nullptr ? dynamic_cast<Graph2D*>(g_pObjList->GetAt(index)) : nullptr;
  return graph != nullptr && graph->kind == kSignalPaneKind ? graph : nullptr;
}

Graph2D* PaneOnRow(int32_t row) {
  for (int32_t i = 0; g_pObjList != nullptr && i < g_pObjList->GetSize(); ++i) {
    Graph2D* pane = PaneAt(i);
    if (pane != nullptr && pane->page == 1 && pane->column == 0 && pane->row == row) return pane;
  }
  return nullptr;
}

void RedrawView() {
  if (g_pReportView != nullptr) g_pReportView->Window().RedrawNow();
}

}  // namespace

// Reports panes in list order, which need not be row order. A pane that is not zoomed carries 0
// and 0 as its range, so the range counts only with the zoomed flag set.
std::vector<kw::datatree::PaneRange> DataTreeGraphPanes::CurrentPanes() {
  std::vector<kw::datatree::PaneRange> panes;
  for (int32_t i = 0; g_pObjList != nullptr && i < g_pObjList->GetSize(); ++i) {
    const Graph2D* pane = PaneAt(i);
    if (pane == nullptr) continue;
    // The user zoomed when the upper X limit is no longer the one the scaling set.
    const bool zoomed = pane->xMax != pane->xShownMax;
    panes.push_back({pane->row, zoomed, zoomed ? pane->xMin : 0.0f, zoomed ? pane->xMax : 0.0f});
  }
  return panes;
}

void DataTreeGraphPanes::RemovePanes() {
  // Walks backwards because removing an item shifts the later ones down. With three items it
  // visits 2, 1 and 0; with no list it starts at 0 and the body never runs.
  for (int32_t i = g_pObjList != nullptr ? g_pObjList->GetSize() : 0; i-- > 0;) {
    if (Graph2D* pane = PaneAt(i)) {
      // The view is told while the pointer still refers to a live item, before the list gives the
      // item up.
      if (g_pReportView != nullptr) g_pReportView->ForgetItem(pane);
      g_pObjList->RemoveAt(i);
    }
  }
}

void DataTreeGraphPanes::CreatePane(int32_t row, const kw::datatree::PaneTrace& trace, bool keepRange, float start,
                                    float end) {
  if (g_pObjList == nullptr) return;
  auto pane = std::make_unique<Graph2D>(trace.file, trace.xName, SignalTypes::FRAME_NUMBERS, 0, "", 0, trace.file,
                                        trace.name, trace.type, trace.processed ? 1 : 0, trace.folder, trace.component,
                                        trace.firstFrame, trace.lastFrame, 100.0);
  // Kind, page, column and row are what PaneAt and PaneOnRow look for; a pane with other values
  // would not be found again.
  pane->kind = kSignalPaneKind;
  pane->showEvents = true;  // a signal's graph marks the events of its file
  pane->page = 1;
  pane->column = 0;
  pane->row = row;
  // The upper limit is passed before the lower one, the reverse of this method's own parameters.
  if (keepRange) pane->SetXAxisScale(4, end, start);
  // The list takes ownership, so pane is null from here on and any further setting belongs above.
  g_pObjList->Add(std::move(pane));
}

void DataTreeGraphPanes::AddTrace(int32_t row, const kw::datatree::PaneTrace& trace) {
  Graph2D* pane = PaneOnRow(row);
  if (pane == nullptr) return;
  std::string xName = trace.xName;
  std::string yName = trace.name;
  // Asks for a new scale only while the X scale kind is 1, so adding a curve to a pane with
  // another kind does not request one.
  const bool rescale = pane->xScaleKind == 1;
  pane->AddTrace(trace.file, xName, SignalTypes::FRAME_NUMBERS, 0, "", 0, trace.file, yName, trace.type,
                 trace.processed ? 1 : 0, trace.folder, trace.component, trace.firstFrame, trace.lastFrame, rescale);
}

void DataTreeGraphPanes::SetTitle(int32_t row, const std::string& title) {
  if (Graph2D* pane = PaneOnRow(row)) pane->SetTitle(title);
}

void DataTreeGraphPanes::LayoutPanes(int32_t count) {
  CInteractiveGraphView* view = g_pReportView;
  if (view == nullptr || CInteractiveGraphView::Mode() != 1) return;
  // Makes index 1 valid before it is written.
  if (view->pageItemCounts.size() < 2) view->pageItemCounts.resize(2, 0);
  // At least two places are laid out: a count of 1 gives 2, a count of 5 stays 5.
  view->pageItemCounts[1] = std::max(count, 2);
  view->LayoutPage(1);
  RedrawView();
}

void DataTreeGraphPanes::ResetPage() {
  CInteractiveGraphView* view = g_pReportView;
  if (view == nullptr) return;
  if (view->pageItemCounts.size() < 2) view->pageItemCounts.resize(2, 0);
  // Sets the count and redraws but, unlike LayoutPanes, neither checks the mode nor calls
  // LayoutPage.
  view->pageItemCounts[1] = 3;
  RedrawView();
}

// Takes out the whole graph when one of its curves has the signal on its Y axis, even if other
// curves draw something else. Type and name must both match; the file is not compared. The result
// is the number of graphs removed.
int32_t DataTreeGraphPanes::RemoveReportGraphsOf(SignalType type, const std::string& name) {
  int32_t removed = 0;
  for (int32_t i = g_pObjList != nullptr ? g_pObjList->GetSize() : 0; i-- > 0;) {
    auto* graph = dynamic_cast<ReportGraph2D*>(g_pObjList->GetAt(i));
    if (graph == nullptr) continue;
    bool draws = false;
    for (const GraphTemplate& curve : graph->traces) draws = draws || (curve.y.signalType == type && curve.y.signalName == name);
    for (const GraphTrace& curve : graph->templates) draws = draws || (curve.y.signalType == type && curve.y.signalName == name);
    if (!draws) continue;
    if (g_pReportView != nullptr) g_pReportView->ForgetItem(graph);
    g_pObjList->RemoveAt(i);
    ++removed;
  }
  return removed;
}

void InstallDataTreeGraphPanes() {
  // The static object lives until the program ends, so the pointer handed over stays valid, and a
  // repeated call installs the same object.
  static DataTreeGraphPanes panes;
  kw::datatree::SetGraphPanes(&panes);
}

}  // namespace kw::reports
