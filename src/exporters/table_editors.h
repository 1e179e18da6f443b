// The parameter dialogs of the metric-table and graph exports without their widgets: the values
// each exchanges with its commands and the rules of its lists and pickers. The Qt dialogs only
// bind controls to these.
#pragma once

#include <string>
#include <vector>

#include "data/signal_selection.h"
#include "exporters/metric_tables.h"
#include "exporters/signal_pickers.h"

namespace kw::exporters {

// --- The metric table dialog (both metric-table commands) ---

struct MetricTableDialogValues {
  std::string fileName;
  std::string tableName;
  bool xmlCommand = false;  // the legend column is the XML command's TEXT list
  std::vector<CExportTableCell> cells;
};

class MetricTableEditor {
 public:
  explicit MetricTableEditor(MetricTableDialogValues& values) : values_(values) {}

  // The list's texts of a cell: row, column, legend, owner, type, folder, name, component.
  static std::vector<std::string> RowTexts(const CExportTableCell& cell);

  // The pickers: a type empties the current cell's owner, place, legend and values; a folder
  // empties its name and component; a name its component.
  void ChooseType(const std::string& typeName);
  void ChooseFolder(const std::string& folder);
  void ChooseName(const std::string& name);

  // Appends the current cell unless a listed cell has the same type, folder, name, row, column,
  // component and legend (ignoring case; the owner is not compared). True when added.
  bool AddCell();
  bool IsDuplicateCell() const;
  // Overwrite, remove or move (step -1 or +1) the cell at index; false when it does nothing.
  bool ModifyCell(int index);
  bool DeleteCell(int index);
  bool MoveCell(int index, int step);
  // The current cell becomes a copy of the listed one.
  void ShowCell(int index);

  CExportTableCell current;

 private:
  MetricTableDialogValues& values_;
};

// --- The graph export dialog (both graph-export commands) ---

struct GraphExportDialogValues {
  std::string fileName;
  std::string graphName;
  bool showGraphName = true;  // the ODT command's dialog shows the graph name
  std::vector<GraphLineSpec> lines;
};

class GraphExportEditor {
 public:
  explicit GraphExportEditor(GraphExportDialogValues& values) : values_(values) { current.Reset(); }

  // The range texts and their box items, in order.
  static constexpr const char* kRanges[] = {"NORMALIZE", "MAXMIN", "EXPLICIT"};
  static constexpr const char* kRangeItems[] = {"Normalize 0-100", "Global Min to Max", "Explicit"};
  // The item of a range text (-1 for another text).
  static int RangeItem(const std::string& range);
  // The twenty texts of a list row.
  static std::vector<std::string> RowTexts(const GraphLineSpec& line);

  // Picking an axis signal: a type resets that axis' signal first.
  void ChooseXType(const std::string& typeName);
  void ChooseXFolder(const std::string& folder);
  void ChooseXName(const std::string& name);
  void ChooseYType(const std::string& typeName);
  void ChooseYFolder(const std::string& folder);
  void ChooseYName(const std::string& name);

  // Appends the current line unless a listed line has the same X and Y signals and components
  // (ignoring case; owners are not compared). True when added.
  bool AddLine();
  bool ModifyLine(int index);
  bool DeleteLine(int index);
  bool MoveLine(int index, int step);
  void ShowLine(int index);

  // The event lists of the current line: ">>" appends to the sequence (a label may repeat); the
  // exclusions refuse an event of the sequence (with the message box) and keep their labels
  // sorted; "<<" removes; the spin moves a sequence label.
  void AddToSequence(const std::string& event);
  void RemoveFromSequence(size_t index);
  bool MoveInSequence(size_t index, int step);
  bool AddToExclusions(const std::string& event);
  void RemoveFromExclusions(size_t index);

  // One event-sequence definition per line, in order.
  std::vector<EventSequenceFilter> EventSequenceDefinitions() const;

  GraphLineSpec current;

 private:
  GraphExportDialogValues& values_;
};

}  // namespace kw::exporters
