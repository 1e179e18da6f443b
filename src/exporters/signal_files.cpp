/*
 * Turns the chosen export columns into file text in memory, either as rows of a table or P2D file
 * or as a nested XML document. The row form walks the columns side by side, one row per value
 * index, under either the header lines or the P2D count line. The XML form walks a tree of four
 * grouping levels and uses each column's state field to remember what is already written, which is
 * why it takes the columns as non-const. Both forms append to the caller's string and format
 * ordinary numbers through AppendExportValue, so a column's precision means the same in each.
 */
#include "exporters/signal_files.h"

#include <algorithm>
#include <array>

#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "core/blank_words.h"
#include "core/tab_cells.h"
#include "core/xml_writer.h"
#include "pipeline/command_properties.h"
#include "pipeline/command_signals.h"

namespace kw::exporters {

namespace {

using kw::data::kMissing;

bool IsSummary(const CExportColumn& column) {
  return kw::pipeline::EqualsNoCase(column.fileLabel, "Mean") || kw::pipeline::EqualsNoCase(column.fileLabel, "Std Dev");
}

// Decides whether TextComponentLabel uses axis letters. A type not listed here falls to plain
// numbers counted from 1, so a new type with X, Y and Z components has to be added.
bool HasSpatialComponents(SignalType type) {
  switch (type) {
    case SignalTypes::TARGET:
    case SignalTypes::FORCE:
    case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT:
    case SignalTypes::LINK_MODEL_BASED:
    case SignalTypes::KINETIC_KINEMATIC:
    case SignalTypes::LANDMARK:
      return true;
    default:
      return false;
  }
}

void AppendInt(std::string& out, int64_t value) {
  out += std::to_string(value);
}

// The value of the grouping level for a column: file label, type name, folder, name.
std::string LevelValue(const CExportColumn& column, int level) {
  switch (level) {
    case 0:
      return column.fileLabel;
    case 1:
      return SignalTypeName(column.type);
    case 2:
      return column.folder;
    default:
      return column.name;
  }
}

// Compares only as many levels as fixed holds, so an empty list matches every column and a list of
// two checks the file label and type name alone.
bool Matches(const CExportColumn& column, const std::vector<std::string>& fixed) {
  for (size_t level = 0; level < fixed.size(); ++level) {
    if (!kw::pipeline::EqualsNoCase(LevelValue(column, static_cast<int>(level)), fixed[level])) return false;
  }
  return true;
}

// The order must agree with the cases of LevelValue, since the same index picks the element name
// here and the value there. The array's size also sets the depth at which WriteLevel stops
// nesting.
constexpr std::array<const char*, 4> kLevelElements = {"owner", "type", "folder", "name"};

void AppendComponent(std::string& out, const CExportColumn& column) {
  out.append(5, '\t');
  out += "<component value=\"";
  out += XmlComponentLabel(column.component);
  out += "\" frames=\"";
  AppendInt(out, static_cast<int64_t>(column.values.size()));
  out += "\" data=\"";
  for (size_t i = 0; i < column.values.size(); ++i) {
    if (i > 0) out += ',';
    const float value = column.values[i];
    if (value == kMissing) {
      out += "nodata";
    } else if (value == 0.0f) {
      out += '0';
    } else {
      AppendExportValue(out, value, column.precision);
    }
  }
  out += "\" />\n";
}

// Writes the part of the tree below the values in fixed, whose length is the current depth. Each
// pass of the loop opens an element for the first unwritten matching column, recurses with that
// value added, then closes it. Columns of one group therefore end up together even when they are
// apart in the list.
void WriteLevel(std::string& out, std::vector<CExportColumn>& columns, std::vector<std::string>& fixed) {
  const size_t level = fixed.size();
  if (level == kLevelElements.size()) {
    for (CExportColumn& column : columns) {
      // State 2 marks a column as written. The loops above end only because of this mark: the
      // column that opened a group matches its own values at every level, so at least that one is
      // marked before control returns.
      if (column.state == 2 || !Matches(column, fixed)) continue;
      AppendComponent(out, column);
      column.state = 2;
    }
    return;
  }
  for (;;) {
    auto next = std::find_if(columns.begin(), columns.end(),
                             [&](const CExportColumn& c) { return c.state != 2 && Matches(c, fixed); });
    if (next == columns.end()) return;
    const std::string value = LevelValue(*next, static_cast<int>(level));
    out.append(level + 1, '\t');
    out += '<';
    out += kLevelElements[level];
    out += " value=\"";
    ToXmlString(value, out);
    out += "\">\n";
    fixed.push_back(value);
    WriteLevel(out, columns, fixed);
    fixed.pop_back();
    out.append(level + 1, '\t');
    out += "</";
    out += kLevelElements[level];
    out += ">\n";
  }
}

}  // namespace

void AppendExportValue(std::string& out, float value, int32_t precision) {
  // Precision 2 writes 1.5 as "1.50", while 6, 9 or -1 all give "1.500000".
  kw::core::AppendFixed(out, value, precision >= 0 && precision <= 5 ? precision : 6);
}

// Component 1 of a TARGET gives "Y" and component 5 gives "5", but component 1 of a type without
// spatial components gives "2".
std::string TextComponentLabel(int32_t component, SignalType type) {
  if (component < 0) return {};
  if (HasSpatialComponents(type)) {
    // Past R the component's index, as the readers take it (a column without a label is read as none).
    static const char* const kNames[] = {"X", "Y", "Z", "R"};
    return component < 4 ? kNames[component] : std::to_string(component);
  }
  return std::to_string(component + 1);
}

std::string XmlComponentLabel(int32_t component) {
  if (component < 0) return {};
  static const char* const kNames[] = {"X", "Y", "Z", "R"};
  return component < 4 ? kNames[component] : std::to_string(component);
}

std::vector<std::string> BuildSignalTextHeader(const std::vector<CExportColumn>& columns,
                                               const FileLabelText& fileLabelText, std::vector<std::string>* warnings,
                                               const std::string& path) {
  std::vector<std::string> lines(5);
  lines[4] = "ITEM";
  const auto cell = [&](std::string& line, const std::string& text, const std::string& what) {
    kw::core::AppendNameCell(line, text, path, what, warnings);
  };
  for (const CExportColumn& column : columns) {
    // The tab goes before every cell, so the first cell of each line stands over the row numbers:
    // blank in four lines, "ITEM" in the last. This keeps the header aligned with the rows of
    // WriteSignalText.
    for (std::string& line : lines) line += '\t';
    // Summary columns keep their label and are not passed to fileLabelText, which looks up motion
    // files.
    if (IsSummary(column)) {
      cell(lines[0], column.fileLabel, "file name");
    } else {
      cell(lines[0], fileLabelText ? fileLabelText(column.fileLabel) : column.fileLabel, "file name");
    }
    cell(lines[1], column.name, "signal name of " + SignalTypeName(column.type));
    lines[2] += SignalTypeName(column.type);
    cell(lines[3], FolderNameFromFlag(IsProcessedFolderName(column.folder), CanonicalFolderName(column.folder)),
         "folder name");
    // These two signals show the raw component index from 0, not an axis letter: component 0 of
    // ROTATION is "0", where another signal of the same type has "X".
    if (column.type == SignalTypes::LINK_MODEL_BASED &&
        (kw::pipeline::EqualsNoCase(column.name, "ROTATION") || kw::pipeline::EqualsNoCase(column.name, "QUATERNION"))) {
      lines[4] += std::to_string(column.component);
    } else {
      lines[4] += TextComponentLabel(column.component, column.type);
    }
  }
  for (std::string& line : lines) line += '\n';
  return lines;
}

void WriteSignalText(std::string& out, CProcessingLog& log, const std::vector<CExportColumn>& columns,
                     const SignalTextOptions& options) {
  size_t rows = 0;
  size_t cells = 0;
  for (const CExportColumn& column : columns) {
    // The longest column sets the number of rows; shorter ones are filled up with missing cells
    // further down.
    rows = std::max(rows, column.values.size());
    cells += column.values.size();
  }
  // Only an estimate to spare reallocations, at about 12 characters a value; the text may grow
  // past it.
  out.reserve(out.size() + cells * 12 + rows * 8 + 256);
  if (options.p2d) {
    // The count line takes its row number from the first column, and the others are compared with
    // it. Three columns of 100 values give "100 4 0", the 4 including the row-number column, or
    // "100 3 0" with singleP2D.
    const size_t declared = columns.empty() ? 0 : columns.front().values.size();
    for (size_t i = 1; i < columns.size(); ++i) {
      if (columns[i].values.size() != declared && !log.IsOff())
        log.AddEntry("Warning! This will be a bad P2D file because the number of rows is inconsistent", LOG_WARNING);
    }
    AppendInt(out, static_cast<int64_t>(declared));
    out += ' ';
    AppendInt(out, static_cast<int64_t>(columns.size() + (options.singleP2D ? 0 : 1)));
    out += " 0\n";
  } else if (!options.withoutHeader) {
    std::vector<std::string> warnings;
    for (const std::string& line : BuildSignalTextHeader(columns, options.fileLabelText, &warnings, options.path))
      out += line;
    if (!log.IsOff())
      for (const std::string& warning : warnings) log.AddString("\t" + warning, LOG_WARNING);
  }
  const char separator = options.p2d ? ' ' : '\t';
  for (size_t j = 0; j < rows; ++j) {
    // Must agree with the column count above: the row number is left out only when singleP2D is
    // set together with p2d. In the table singleP2D has no effect.
    if (!(options.p2d && options.singleP2D)) {
      AppendInt(out, static_cast<int64_t>(j + 1));
      out += separator;
    }
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) out += separator;
      const std::vector<float>& values = columns[c].values;
      // A column that has run out of values is treated like a missing value, so the cells after it
      // stay in their own columns.
      if (j < values.size() && values[j] != kMissing) AppendExportValue(out, values[j], columns[c].precision);
      else if (options.p2d) out += kw::core::kMissingWord;  // blanks alone would not keep the cell
    }
    out += '\n';
  }
}

void WriteSignalXml(std::string& out, std::vector<CExportColumn>& columns) {
  size_t cells = 0;
  for (CExportColumn& column : columns) {
    // Clears marks left by an earlier use of the columns; one still at 2 would be skipped by
    // WriteLevel. After the call every column is at 2.
    column.state = 0;
    cells += column.values.size();
  }
  out.reserve(out.size() + cells * 12 + columns.size() * 160 + 64);
  out += "<ksx>\n";
  std::vector<std::string> fixed;
  WriteLevel(out, columns, fixed);
  out += "</ksx>\n";
}

}  // namespace kw::exporters
