/*
 * Turns the report items of the workspace object list into sorted text lines and maps a chosen
 * line back to its item for deletion. CollectItems stores item pointers with their object list
 * positions, and Refill writes lines and rowMap side by side, so one line number serves both.
 * Deletion goes from selectedLine through rowMap to collected and then to the object list.
 * Pointers and positions go stale once that list changes, so Refresh has to follow each change.
 * The refilled callback tells the window to show the new state.
 */
#include "reports/items/report_item_list.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "core/number_text.h"
#include "platform/user_interface.h"
#include "reports/graphs/graph2d.h"
#include "reports/page_view.h"
#include "reports/report_item.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/object_list.h"

namespace kw::reports::items {

namespace {
CReportItemList* g_list = nullptr;

// Column is compared before row: on one page, column 0 row 5 comes before column 1 row 0.
bool Smaller(const CInteractiveGraphViewItem& a, const CInteractiveGraphViewItem& b) {
  if (a.page != b.page) return a.page < b.page;
  if (a.column != b.column) return a.column < b.column;
  return a.row < b.row;
}

void Say(const std::string& text) {
  kw::platform::MessageBoxRequest box;
  box.text = text;
  box.caption = "Kestrova";
  kw::platform::UserInterface().ShowMessageBox(box);
}
}  // namespace

CReportItemList* ReportItemList() { return g_list; }
// Hands back the previous list, so a caller can put it back later.
CReportItemList* SetReportItemList(CReportItemList* list) { return std::exchange(g_list, list); }

void CReportItemList::CollectItems() {
  collected.clear();
  if (g_pObjList != nullptr) {
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
      // The stored index counts skipped objects too, because DeleteSelectedItem passes it to
      // RemoveAt on the same list.
      auto* item = dynamic_cast<CInteractiveGraphViewItem*>(g_pObjList->GetAt(i));
      if (item != nullptr && item->kind == 3) collected.push_back({item, i});
    }
  }
  // The exchange sort: equal places keep their relative order only as far as the swaps allow.
  for (size_t j = 0; j + 1 < collected.size(); ++j) {
    for (size_t k = j + 1; k < collected.size(); ++k) {
      if (Smaller(*collected[k].item, *collected[j].item)) std::swap(collected[j], collected[k]);
    }
  }
  lowestPage = 1;
  // Entry 0 of the titles is no page, so four titles give three pages; an empty title list still
  // gives one. Without a view the earlier count stays.
  if (g_pReportView != nullptr) pageCount = std::max<int32_t>(1, static_cast<int32_t>(g_pReportView->pageTitles.size()) - 1);
}

// Lines and map go together with the pointers, so no line number can lead to a freed item. The
// page lines stay as they are.
void CReportItemList::ReleaseWorkspaceObjects() {
  collected.clear();
  rowMap.clear();
  lines.clear();
  selectedLine = -1;
  if (refilled) refilled();
}

void CReportItemList::Refill() {
  lines.clear();
  rowMap.clear();
  for (size_t k = 0; k < collected.size(); ++k) {
    std::vector<ListRow> rows;
    collected[k].item->AppendListRows(rows);
    const bool graph = dynamic_cast<Graph2D*>(collected[k].item) != nullptr;
    // A graph's rows come sorted with its templates: row j names template j.
    for (size_t j = 0; j < rows.size(); ++j) {
      const ListRow& r = rows[j];
      // Pushed once per line, in step with lines; DeleteSelectedItem depends on equal positions in
      // both.
      rowMap.push_back({static_cast<int32_t>(k), true, graph ? static_cast<int32_t>(j) : 0});
      Line line;
      // The order is page, column, row, with column and row as shown from 1. DeleteItemsAt reads
      // these three numbers back from the text, so a change here must be made there too.
      line[0] = "  " + r.texts[0] + "    " + r.texts[2] + "    " + r.texts[1] + "  ";
      // Texts 3 and 4 get no column; text 7 stands before text 6.
      const int order[] = {5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
      for (size_t c = 0; c < 11; ++c) line[c + 1] = r.texts[static_cast<size_t>(order[c])];
      lines.push_back(std::move(line));
    }
  }
  FillPageList();
  if (refilled) refilled();
}

void CReportItemList::FillPageList() {
  // The selection survives the rebuild by number, and becomes -1 when the list is now too short
  // for it.
  const int32_t remembered = selectedPageLine;
  pageLines.clear();
  if (g_pReportView != nullptr && g_pReportView->pageTitles.size() > 1) {
    for (size_t i = 1; i < g_pReportView->pageTitles.size(); ++i)
      pageLines.push_back(std::to_string(i) + "\t" + g_pReportView->pageTitles[i]);
  }
  selectedPageLine = remembered >= 0 && remembered < static_cast<int32_t>(pageLines.size()) ? remembered : -1;
}

void CReportItemList::ReadLocationFields(int32_t& page, int32_t& column, int32_t& row) const {
  // The fields are read by their leading digits; the window fills them with the selected item's numbers.
  const auto digits = [](const std::string& field) {
    return kw::core::ParseIntPrefix(field);  // not the number rule: as said above
  };
  page = digits(pageField);
  if (page == 0) page = 1;
  // The fields count from 1 and the results from 0: "3" gives 2, while 0 or a negative number is
  // held at 0.
  column = std::max(0, digits(columnField) - 1);
  row = std::max(0, digits(rowField) - 1);
}

bool CReportItemList::DeleteSelectedItem() {
  if (selectedLine < 0 || static_cast<size_t>(selectedLine) >= rowMap.size()) {
    Say("There is no report item selected!");
    return false;
  }
  // The view's selection and pending item are dropped first, since they could still point at the
  // item about to be removed.
  if (g_pReportView != nullptr) {
    g_pReportView->selection.clear();
    g_pReportView->pendingItem = nullptr;
    g_pReportView->cursorOn = false;
  }
  const RowMapEntry entry = rowMap[static_cast<size_t>(selectedLine)];
  const Collected target = collected[static_cast<size_t>(entry.collected)];
  bool deleteItem = true;
  if (auto* graph = dynamic_cast<Graph2D*>(target.item)) {
    // Only the template the line names goes. The graph itself stays while it has both traces and
    // templates left; its scales are then set again, with kind 2 handing over its present limits
    // and other kinds zeros.
    graph->RemoveTemplate(entry.drawOrder);
    if (!graph->traces.empty() && !graph->templates.empty()) {
      deleteItem = false;
      const bool xExplicit = graph->xScaleKind == 2;
      const bool yExplicit = graph->yScaleKind == 2;
      graph->SetXAxisScale(graph->xScaleKind, xExplicit ? graph->xMax : 0.0f, xExplicit ? graph->xMin : 0.0f);
      graph->SetYAxisScale(graph->yScaleKind, yExplicit ? graph->yMax : 0.0f, yExplicit ? graph->yMin : 0.0f);
      graph->RenumberDrawOrder();
    }
  }
  if (deleteItem && g_pObjList != nullptr) {
    // The page recounted is the deleted item's own.
    const int32_t page = target.item->page;
    // The page was read above because the item may no longer exist after this call.
    g_pObjList->RemoveAt(target.index);
    if (g_pReportView != nullptr && page >= 0) {
      int32_t maxColumn = 0;
      int32_t maxRow = 0;
      g_pReportView->GetPageGridSize(page, maxColumn, maxRow);
      // The counts grow on demand: page 4 with three entries makes five, the new ones zero.
      if (g_pReportView->pageItemCounts.size() <= static_cast<size_t>(page))
        g_pReportView->pageItemCounts.resize(static_cast<size_t>(page) + 1, 0);
      g_pReportView->pageItemCounts[static_cast<size_t>(page)] = g_pReportView->CountPageItems(page);
    }
  }
  if (g_pDocument != nullptr) {
    kw::document::Frame().UpdateAllViews();
    g_pDocument->SetModifiedFlag(true);
  }
  // Keeping the number moves the mark to the line that followed the deleted one; deleting the last
  // line clears it. It is saved before Refresh, whose callback may change the selection.
  const int32_t selected = selectedLine;
  Refresh();
  selectedLine = selected < static_cast<int32_t>(lines.size()) ? selected : -1;
  return true;
}

bool CReportItemList::DeleteItemsAt(int32_t page, int32_t row, int32_t column, bool deleteAll, int32_t instance) {
  // The lines must match the object list before they are searched, as deletion uses the stored
  // positions.
  Refresh();
  const int32_t remembered = selectedLine;
  int32_t matches = 0;
  bool deleted = false;
  for (int32_t x = 0; x < static_cast<int32_t>(lines.size()); ++x) {
    // not the number rule: the location text Refill wrote from the item's own numbers
    std::istringstream location(lines[static_cast<size_t>(x)][0]);
    int32_t p = 0;
    int32_t c = 0;
    int32_t r = 0;
    // Arguments count from 0 and the text from 1, so column 0, row 2 matches a line showing 1 and
    // 3.
    if (!(location >> p) || p != page || !(location >> c) || c != column + 1 || !(location >> r) || r != row + 1)
      continue;
    ++matches;
    // Instances count from 1 in list order; deleteAll ignores the number.
    if (matches == instance || deleteAll) {
      selectedLine = x;
      if (DeleteSelectedItem()) {
        deleted = true;
        // The deletion refilled the lines, so the next one now stands at x; without the step back
        // it would be skipped.
        --x;
      }
    }
  }
  selectedLine = remembered < static_cast<int32_t>(lines.size()) ? remembered : -1;
  return deleted;
}

void CReportItemList::FindItemsInCells(int32_t page, int32_t column, int32_t row, int32_t extraColumns,
                                       int32_t extraRows, std::vector<CInteractiveGraphViewItem*>& out) const {
  for (const Collected& c : collected) {
    const CInteractiveGraphViewItem& item = *c.item;
    if (item.page != page) continue;
    // Both ends count: an item at column 2 with span 1 reaches column 3 and is found by a range
    // starting there.
    if (column + extraColumns >= item.column && item.column + item.columnSpan >= column &&
        row + extraRows >= item.row && item.row + item.rowSpan >= row)
      out.push_back(c.item);
  }
}

std::vector<GraphedSignals> CReportItemList::CollectedGraphs() const {
  std::vector<GraphedSignals> graphs;
  for (const Collected& c : collected) {
    const auto* graph = dynamic_cast<const Graph2D*>(c.item);
    if (graph == nullptr) continue;
    GraphedSignals signals;
    for (const GraphTrace& t : graph->templates) {
      GraphedSeries series;
      series.signalName = t.y.signalName;
      series.signalType = t.y.signalType;
      series.processed = t.y.processed != 0;
      series.folder = t.y.folder;
      series.component = t.y.component;
      series.startEvent = t.startEvent;
      series.endEvent = t.endEvent;
      series.intermediateEvents = t.intermediateEvents;
      series.excludedEvents = t.excludedEvents;
      series.meanGraphed = t.graphMean;
      signals.series.push_back(std::move(series));
    }
    // A graph without templates still adds an entry with no series, so entries match the collected
    // graphs in number and order.
    graphs.push_back(std::move(signals));
  }
  return graphs;
}

}  // namespace kw::reports::items
