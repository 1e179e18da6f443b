// The report-item list's model: every report item of the workspace object list sorted by page,
// column and row, one line per list row an item gives (a graph gives one per template), the
// page list, deletion of the selected line or of the lines at a location, and the items that
// overlap a cell range. The list window (reports/ui) shows it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "workspace/document/normal_database_script.h"

class CInteractiveGraphViewItem;

namespace kw::reports::items {

class CReportItemList : public IReportGraphSource {
 public:
  struct Collected {
    CInteractiveGraphViewItem* item = nullptr;
    int32_t index = 0;  // in the workspace object list
  };
  // One line's entry: the collected position, and for a graph the template the line names.
  struct RowMapEntry {
    int32_t collected = 0;
    bool valid = true;
    int32_t drawOrder = 0;
  };
  // The twelve columns of a line: the location text, then the row's texts 5, 7, 6, 8 ... 15.
  using Line = std::array<std::string, 12>;

  void CollectItems();
  // The workspace is about to be freed: no item is kept, and the window shows none.
  void ReleaseWorkspaceObjects();
  void Refill();
  void Refresh() {
    CollectItems();
    Refill();
  }
  void FillPageList();
  // The page, column and row of the location fields (page 0 is 1; column and row from 0).
  void ReadLocationFields(int32_t& page, int32_t& column, int32_t& row) const;
  // Deletes the line at the selection mark: a graph's template (the whole graph with its last),
  // or the item. Says so when nothing is selected. True when something was deleted.
  bool DeleteSelectedItem();
  // Deletes the instance-th line (or every line) shown at page, column + 1, row + 1.
  bool DeleteItemsAt(int32_t page, int32_t row, int32_t column, bool deleteAll, int32_t instance);
  // The collected items on the page whose cell range overlaps the given one (ends included).
  void FindItemsInCells(int32_t page, int32_t column, int32_t row, int32_t extraColumns, int32_t extraRows,
                        std::vector<CInteractiveGraphViewItem*>& out) const;

  // The collected 2D graphs with one series per template (its Y signal and event range).
  std::vector<GraphedSignals> CollectedGraphs() const override;

  std::vector<Collected> collected;
  std::vector<RowMapEntry> rowMap;
  std::vector<Line> lines;
  std::vector<std::string> pageLines;
  int32_t selectedLine = -1;      // the item list's selection mark
  int32_t selectedPageLine = -1;  // the page list's selection
  int32_t lowestPage = 1;
  int32_t pageCount = 1;
  std::string pageField;
  std::string columnField;
  std::string rowField;
  // Called after every refill (the list window shows the lines again); may be empty.
  std::function<void()> refilled;
};

// The one list while its window lives; null otherwise.
CReportItemList* ReportItemList();
CReportItemList* SetReportItemList(CReportItemList* list);

}  // namespace kw::reports::items
