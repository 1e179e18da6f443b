// The metric-table exports: cells naming a signal, its component and its place in a table, their
// values gathered per owner file, written into the paragraphs of a table of an OpenDocument text
// document or laid out as a standalone table file shaped like a document's content part.
#pragma once

#include <string>
#include <vector>

#include "core/xml_node.h"

class CProcessingLog;

namespace kw::exporters {

struct CExportTableCell {
  std::string owner;       // a motion-file name or pattern, ALL_FILES, a link-model name or GLOBAL
  std::string signalType;  // type name
  std::string folder;      // ORIGINAL, PROCESSED or a user folder
  std::string name;
  std::string component;
  std::string row;
  std::string column;
  std::string legend;
  std::vector<float> values;  // one per owner file that has the signal, in file order
};

struct CExportTable {
  std::string name;
  std::vector<std::vector<CExportTableCell>> rows;
};

// Which owner text stands for the GLOBAL entry: the document export takes an empty owner for
// GLOBAL too, the table file expands an empty owner like any other.
enum class MetricOwnerRule { document, tableFile };

// The cell's values: for each owner file, the signal's stored float at the index of the cell's
// component text (-999999 for an index outside the data); a file without the signal adds none.
void GatherMetricCellValues(CExportTableCell& cell, MetricOwnerRule rule);
// After the gathering: says each cell (of a signal, its row and column named) without a value,
// which is left as it was (a warning while another has a value); true when some cell has one,
// else an "Error!" that nothing was written.
bool MetricCellsHaveValues(const std::vector<const CExportTableCell*>& cells, CProcessingLog& log);

// Writes each cell's text into the first paragraph of the cell element at its row and column
// (element counts from 0, a negative number the last); true when any paragraph was set.
bool FillOdtMetricCells(const std::vector<CExportTableCell>& cells, XmlNode& table);

// The table file's layout: cells placed by their 1-based row and column (a later cell replaces
// an earlier one; a place below 1 leaves the cell out), the table as large as the largest place.
// A table of more than kMostMetricTableCells cells is not laid out: no rows.
CExportTable LayOutMetricTable(const std::vector<CExportTableCell>& cells, const std::string& tableName);
// The most cells (rows times columns) the table file lays out, every empty place written too.
constexpr unsigned long long kMostMetricTableCells = 1ull << 20;
// For cells whose largest row and column lay out more than that: an "Error!" line naming both and
// the table's size; empty otherwise.
std::string MetricTableSizeRefusal(const std::vector<CExportTableCell>& cells, const std::string& command);
// The value lists of one row's cells, in column order (none beyond the last row).
std::vector<std::vector<float>> GetExportTableRowValues(const CExportTable& table, size_t row);
// The header-row block with the titles HEAD1 to HEADn; nothing and false for n = 0.
bool WriteXmlMetricHeaderRows(std::string& out, size_t columns);
// One data row, a paragraph per value; nothing and false for a row without cells.
bool WriteXmlMetricRow(std::string& out, const std::vector<std::vector<float>>& values);
// The whole table file (one line, no line end; texts escaped).
std::string XmlMetricTableText(const CExportTable& table);

// Asks for the file when fileName is empty, gathers every cell's values (table-file rule) and
// writes the table to the name with its extension made ".xml"; logs 24009 with the written path.
// False when no file was chosen, the table has no row or the file could not be written.
bool WriteXmlMetricTable(CProcessingLog& log, CExportTable& table, const std::string& fileName);

}  // namespace kw::exporters
