/*
 * Holds the recorded parameter values as a grid and turns it into CSV text for saving. Each row
 * has exactly as many cells as there are headings: new rows are sized from the headings, and a new
 * column is inserted into every existing row.
 */
#include "app/parameter_values_table.h"

#include <fstream>

#include "core/safe_write.h"

namespace kw::app {

ParameterValuesTable::ParameterValuesTable() : headings_{"Command"} {}

void ParameterValuesTable::AddCommandRow(const std::string& commandName) {
  // Cell 0 exists because the constructor adds the "Command" heading and Clear keeps it.
  rows_.push_back(std::vector<std::string>(headings_.size()));
  rows_.back()[0] = commandName;
}

int ParameterValuesTable::SetParameterValue(const std::string& value, const std::string& name) {
  // The search starts at 1, so a parameter that is itself named "Command" gets its own column
  // instead of overwriting the command names.
  size_t column = 1;
  while (column < headings_.size() && headings_[column] != name) ++column;
  if (column == headings_.size()) {
    // With headings Command, A, C, the new name B lands in column 2; C moves to 3 and each row
    // gains an empty cell at 2.
    column = 1;
    while (column < headings_.size() && headings_[column] < name) ++column;
    headings_.insert(headings_.begin() + static_cast<long>(column), name);
    for (std::vector<std::string>& row : rows_)
      row.insert(row.begin() + static_cast<long>(column), std::string());
  }
  // Without a row the value is dropped, but a new heading stays.
  if (!rows_.empty()) rows_.back()[column] = value;
  return static_cast<int>(column);
}

void ParameterValuesTable::Clear() {
  rows_.clear();
  headings_.resize(1);
}

bool ParameterValuesTable::ButtonsEnabled() const { return !rows_.empty() || headings_.size() > 1; }

std::string CsvField(const std::string& text) {
  // Plain text passes unchanged, while a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

namespace {
void AppendCsvLine(const std::vector<std::string>& fields, std::string& out) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += CsvField(fields[i]);
  }
  out += '\n';
}
}  // namespace

std::string ParameterValuesTable::ToCsv() const {
  std::string out;
  AppendCsvLine(headings_, out);
  for (const std::vector<std::string>& row : rows_) AppendCsvLine(row, out);
  return out;
}

std::string ParameterValuesSaveError(const std::string& path) {
  return "Kestrova could not save the parameter values list to \"" + path +
         "\".  The disk may be full or damaged, or the folder may not be writable.  Try saving the "
         "list to a different location.";
}

bool SaveParameterValues(const ParameterValuesTable& table, const std::string& path,
                         std::string& error) {
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, table.ToCsv());
  if (written) return true;
  // error is written only on this path; on success the caller's string is untouched.
  error = ParameterValuesSaveError(path) + "\n\n" + written.Describe(path);
  return false;
}

}  // namespace kw::app
