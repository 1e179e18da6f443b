// The content of the parameter-values window: one row per recorded command, column 0 the
// command's name, one column per parameter name (headings in byte-wise order), and its
// comma-separated text.
#pragma once

#include <string>
#include <vector>

namespace kw::app {

class ParameterValuesTable {
 public:
  ParameterValuesTable();

  void AddCommandRow(const std::string& commandName);
  // Sets the value in the last row (nothing without a row), adding the column when new.
  // Returns the column index of the name.
  int SetParameterValue(const std::string& value, const std::string& name);
  // Drops every row and every column but "Command".
  void Clear();
  // Whether "Clear List" and "Save List As..." are enabled.
  bool ButtonsEnabled() const;

  const std::vector<std::string>& Headings() const { return headings_; }
  const std::vector<std::vector<std::string>>& Rows() const { return rows_; }

  // The header line and one line per row, each ended by "\n"; a field holding a comma, a
  // quote or a line break is quoted, with its quotes doubled.
  std::string ToCsv() const;

 private:
  std::vector<std::string> headings_;
  std::vector<std::vector<std::string>> rows_;
};

// One CSV field.
std::string CsvField(const std::string& text);

// Writes the table's CSV text to path. On failure returns false and sets error to the text to show.
bool SaveParameterValues(const ParameterValuesTable& table, const std::string& path,
                         std::string& error);
// The text shown when the list can't be written to path.
std::string ParameterValuesSaveError(const std::string& path);

}  // namespace kw::app
