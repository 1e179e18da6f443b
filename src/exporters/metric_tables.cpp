/*
 * Collects signal values for table cells and writes them either into an existing OpenDocument
 * table or into a new XML table file. GatherMetricCellValues is the link to the global signal
 * table: it fills each cell's value list, and the writers only format those lists.
 * FillOdtMetricCells expects cells that are already gathered, while WriteXmlMetricTable gathers
 * them itself, checks that something was found and then builds the text. For the table file, cells
 * are first laid out on a full grid whose size is capped.
 */
#include "exporters/metric_tables.h"

#include <optional>
#include <algorithm>
#include <string>
#include <utility>

#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/safe_write.h"
#include "core/xml_writer.h"
#include "data/data_table.h"
#include "exporters/export_paths.h"
#include "exporters/output_signals_editor.h"
#include "pipeline/command_properties.h"
#include "pipeline/interaction.h"
#include "pipeline/result_signals.h"

namespace kw::exporters {

namespace {

using kw::data::kMissing;

// Motion files are tried first and models only when no motion file matches, so an owner text that
// fits both yields motion files alone. An empty result means that the cell gets no values.
std::vector<std::string> OwnerFiles(const std::string& owner, MetricOwnerRule rule) {
  const bool global = kw::pipeline::EqualsNoCase(owner, "GLOBAL") || (rule == MetricOwnerRule::document && owner.empty());
  if (global) return {"GLOBAL"};
  std::vector<std::string> names;
  ExpandFileNamesMotion(owner, names);
  if (names.empty()) ExpandFileNamesModels(owner, names);
  return names;
}

// "ALL" -1, X 0, Y 1, Z 2, R 3, otherwise the number.
int32_t ItemIndex(const std::string& item) {
  if (item == "ALL") return -1;
  return ComponentNameToIndex(item);
}

// Only the value is escaped; the name goes out as given and must already be a valid attribute
// name.
void AppendAttribute(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  ToXmlString(value, out);
  out += '"';
}

}  // namespace

// Clears the list first, so gathering the same cell again does not add to the old values. Because
// files without the signal are skipped, a position in the list is not a file number: with three
// files and the second lacking the signal, the list has two entries.
void GatherMetricCellValues(CExportTableCell& cell, MetricOwnerRule rule) {
  cell.values.clear();
  if (g_pDataTable == nullptr) return;
  const SignalType type = SignalTypeFromName(cell.signalType);
  const bool processed = IsProcessedFolderName(cell.folder);
  const std::string folder = NormalizeFolderName(cell.folder);
  const int32_t index = ComponentNameToIndex(cell.component);
  for (const std::string& file : OwnerFiles(cell.owner, rule)) {
    const CRow* row = g_pDataTable->FindSignal(file, cell.name, type, processed, folder);
    if (row == nullptr) continue;
    // An unusable index still adds an entry, so a file that has the signal but not the component
    // differs from a file without the signal.
    cell.values.push_back(index >= 0 && static_cast<size_t>(index) < row->samples.size()
                              ? row->samples[static_cast<size_t>(index)]
                              : kMissing);
  }
}

// Overwrites every paragraph it finds, with empty text when the cell has no values, so a cell that
// must keep its present text has to be left out of the list.
bool FillOdtMetricCells(const std::vector<CExportTableCell>& cells, XmlNode& table) {
  bool any = false;
  for (const CExportTableCell& cell : cells) {
    // The whole numbers the parameters' rule took.
    const std::optional<int32_t> row = kw::core::TypedWholeNumber(cell.row);
    const std::optional<int32_t> column = kw::core::TypedWholeNumber(cell.column);
    if (!row || !column) continue;
    const int r = *row, c = *column;
    XmlNode paragraph =
        table.GetChildNode("table:table-row", r).GetChildNode("table:table-cell", c).GetChildNode("text:p");
    // The document's table may have no such row, cell or paragraph; the cell is then passed over
    // and does not count towards the result.
    if (paragraph.IsEmpty()) continue;
    std::string text;
    for (const std::string& item : SplitComponentItems(cell.component)) {
      const int32_t index = ItemIndex(item);
      if (index >= 0 && index <= 3) {
        if (cell.values.size() > static_cast<size_t>(index))
          text = kw::core::FormatFixed(cell.values[static_cast<size_t>(index)]);
      } else if (index == -1) {
        for (size_t i = 0; i < cell.values.size(); ++i) {
          if (i > 0) text += ',';
          kw::core::AppendFixed(text, cell.values[i]);
        }
      }
    }
    paragraph.UpdateText(text.c_str());
    any = true;
  }
  return any;
}

namespace {

// Text that gives no usable place becomes 0, which neither enlarges the table nor gets a cell
// placed in it.
int TablePlace(const std::string& text) { return kw::core::TypedWholeNumber(text, 1).value_or(0); }

// The largest row and column of the cells.
std::pair<int, int> TableSize(const std::vector<CExportTableCell>& cells) {
  int rows = 0, columns = 0;
  for (const CExportTableCell& cell : cells) {
    rows = std::max(rows, TablePlace(cell.row));
    columns = std::max(columns, TablePlace(cell.column));
  }
  return {rows, columns};
}

// Widened before multiplying, since the product of two int sizes can overflow: 100000 by 100000 is
// 10,000,000,000.
unsigned long long PlaceCount(std::pair<int, int> size) {
  return static_cast<unsigned long long>(size.first) * static_cast<unsigned long long>(size.second);
}

}  // namespace

// Uses the same size and limit as LayOutMetricTable, so the message is non-empty exactly when that
// function refuses the layout. 1024 by 1024 is 1,048,576 cells and still passes; 2000 by 1000 is
// refused.
std::string MetricTableSizeRefusal(const std::vector<CExportTableCell>& cells, const std::string& command) {
  const auto [rows, columns] = TableSize(cells);
  const unsigned long long size = PlaceCount({rows, columns});
  if (size <= kMostMetricTableCells) return {};
  return "\tError! " + command + ": the largest ROW (" + std::to_string(rows) + ") and COLUMN (" +
         std::to_string(columns) + ") lay out a table of " + std::to_string(size) + " cells, more than the " +
         std::to_string(kMostMetricTableCells) + " this table file is written with; nothing was written.";
}

CExportTable LayOutMetricTable(const std::vector<CExportTableCell>& cells, const std::string& tableName) {
  CExportTable table;
  table.name = tableName;
  const auto [rows, columns] = TableSize(cells);
  // Must come before the grid is allocated, because a single cell with a huge row number would
  // otherwise claim memory for every empty place.
  if (PlaceCount({rows, columns}) > kMostMetricTableCells) return table;
  // Every row gets the full width. Cells at (1, 1) and (2, 3) make a 2 by 3 grid whose other four
  // places are default cells with empty names.
  table.rows.assign(static_cast<size_t>(rows), std::vector<CExportTableCell>(static_cast<size_t>(columns)));
  for (const CExportTableCell& cell : cells) {
    const int r = TablePlace(cell.row);
    const int c = TablePlace(cell.column);
    if (r < 1 || c < 1) continue;
    table.rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)] = cell;
  }
  return table;
}

// A cell without values contributes an empty list rather than nothing, so later cells keep their
// column.
std::vector<std::vector<float>> GetExportTableRowValues(const CExportTable& table, size_t row) {
  std::vector<std::vector<float>> values;
  if (row >= table.rows.size()) return values;
  for (const CExportTableCell& cell : table.rows[row]) values.push_back(cell.values);
  return values;
}

bool WriteXmlMetricHeaderRows(std::string& out, size_t columns) {
  if (columns == 0) return false;
  out += "<table:table-header-rows><table:table-row>";
  for (size_t k = 1; k <= columns; ++k) {
    out += "<table:table-cell table:style-name=\"Metric1.A1\" office:value-type=\"string\">"
           "<text:p text:style-name=\"Table_20_Heading\">HEAD";
    out += std::to_string(k);
    out += "</text:p></table:table-cell>";
  }
  out += "</table:table-row></table:table-header-rows>";
  return true;
}

// An empty value list still writes its cell element, without a paragraph; skipping it would shift
// the rest of the row to the left.
bool WriteXmlMetricRow(std::string& out, const std::vector<std::vector<float>>& values) {
  if (values.empty()) return false;
  out += "<table:table-row>";
  for (const std::vector<float>& cell : values) {
    out += "<table:table-cell table:style-name=\"Metric1.A2\" office:value-type=\"string\">";
    // One paragraph per owner file, in file order; a value the file lacks (a component its
    // signal does not have) leaves its paragraph empty.
    for (const float value : cell) {
      out += "<text:p text:style-name=\"Table_20_Contents\">";
      if (value != kMissing) kw::core::AppendFixed(out, value);
      out += "</text:p>";
    }
    out += "</table:table-cell>";
  }
  out += "</table:table-row>";
  return true;
}

std::string XmlMetricTableText(const CExportTable& table) {
  // The first row's width stands for the whole table, which holds for tables from
  // LayOutMetricTable. Without rows the count is 0 and the header block is left out.
  const size_t columns = table.rows.empty() ? 0 : table.rows.front().size();
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">";
  out += "<table:table";
  AppendAttribute(out, "table:name", table.name);
  AppendAttribute(out, "table:style-name", table.name);
  out += "><table:table-column";
  AppendAttribute(out, "table:style-name", table.name);
  AppendAttribute(out, "table:number-columns-repeated", std::to_string(columns));
  out += "/>";
  WriteXmlMetricHeaderRows(out, columns);
  for (size_t r = 0; r < table.rows.size(); ++r) WriteXmlMetricRow(out, GetExportTableRowValues(table, r));
  out += "</table:table></office:document-content>";
  return out;
}

bool MetricCellsHaveValues(const std::vector<const CExportTableCell*>& cells, CProcessingLog& log) {
  // Settled before the loop because it decides the severity of every message: one filled cell
  // anywhere turns the others' errors into warnings. An empty list of cells counts as having no
  // value.
  const bool any = std::any_of(cells.begin(), cells.end(), [](const CExportTableCell* cell) { return !cell->values.empty(); });
  for (const CExportTableCell* cell : cells) {
    if (!cell->values.empty()) continue;
    log.AddString(std::string(any ? "\tWarning! " : "\tError! ") + "The cell of row " + cell->row + ", column " +
                      cell->column + " has no value: no file of " + (cell->owner.empty() ? "GLOBAL" : cell->owner) +
                      " has " + cell->signalType + "::" + cell->folder + "::" + cell->name +
                      (any ? "; it is left as it was." : "."),
                  any ? LOG_WARNING : LOG_ERROR);
  }
  if (!any) log.AddString("\tError! No cell of the table has a value; nothing was written.", LOG_ERROR);
  return any;
}

namespace {
// The file a metric table exported under name goes to.
std::string XmlMetricTablePath(const std::string& name) { return WithExtension(ResolveExportPath(name), ".xml"); }
}  // namespace

// Returns early at each step that leaves nothing to write, so the target file is touched only
// after a name is known, the table has rows and at least one cell has a value. The cells' value
// lists in the caller's table are replaced along the way.
bool WriteXmlMetricTable(CProcessingLog& log, CExportTable& table, const std::string& fileName) {
  std::string chosen = fileName;
  if (chosen.empty()) {
    // The question names the file written, its extension ".xml" whatever the name chosen has.
    const kw::pipeline::ScopedSaveQuestionFiles asked(
        [](const std::string& name) { return std::vector<std::string>{XmlMetricTablePath(name)}; });
    chosen = kw::pipeline::PipelineInteraction().ChooseSaveFile("Export Metric Table",
                                                                "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||", "");
    if (chosen.empty()) return false;
  }
  if (table.rows.empty()) return false;
  std::vector<const CExportTableCell*> cells;
  for (auto& row : table.rows) {
    for (CExportTableCell& cell : row) {
      GatherMetricCellValues(cell, MetricOwnerRule::tableFile);
      // Filler places of the grid name no signal and are kept out of the check; otherwise each
      // would be reported as a cell without a value.
      if (!cell.signalType.empty() || !cell.name.empty()) cells.push_back(&cell);
    }
  }
  if (!MetricCellsHaveValues(cells, log)) return false;
  // Built by the same function that the save question uses, so the file the user was asked about
  // is the one written.
  const std::string path = XmlMetricTablePath(chosen);
  return WriteExportFile(path, XmlMetricTableText(table), log, true);
}

}  // namespace kw::exporters
