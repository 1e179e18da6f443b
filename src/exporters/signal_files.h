// The writers of the signal export: the tab-separated table with five header lines, the P2D
// layout (a count line, then blank-separated rows) and the XML document grouped by file, type,
// folder and name. They write the chosen columns into a text in memory; lines end with "\n".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/signal_types.h"
#include "exporters/export_columns.h"

class CProcessingLog;

namespace kw::exporters {

// The header's text for a column's file label (not a summary): the motion file's full path or
// short name when the workspace has it, the label itself otherwise. Without one the label is used.
using FileLabelText = std::function<std::string(const std::string& fileLabel)>;

struct SignalTextOptions {
  bool p2d = false;             // USE_P2D_FORMAT
  bool singleP2D = false;       // one selection, of type P2D: no row numbers
  bool withoutHeader = false;   // EXPORT_WITHOUT_HEADER (table only)
  FileLabelText fileLabelText;  // see above
  std::string path;             // the file written, named by the warnings of names it cannot hold
};

// "X", "Y", "Z", "R" for components 0 to 3 of the types with spatial components (the index itself
// above), the component number from 1 for other types, empty below 0.
std::string TextComponentLabel(int32_t component, SignalType type);
// "X", "Y", "Z", "R" for 0 to 3 whatever the type, the number for 4 and above, empty below 0.
std::string XmlComponentLabel(int32_t component);

// The five header lines (files, names, types, folders, components), each ending in "\n". A file
// label, name or folder a cell cannot hold as it is (a tab or line end in it) adds its warning,
// naming path, to warnings (once for each name) when warnings is given.
std::vector<std::string> BuildSignalTextHeader(const std::vector<CExportColumn>& columns,
                                               const FileLabelText& fileLabelText,
                                               std::vector<std::string>* warnings = nullptr,
                                               const std::string& path = {});
// The whole table or P2D file appended to out. P2D columns of differing lengths are written as
// they are, after a warning per differing column in the log; so is each name the header changed.
// A missing value is an empty cell of the table and kMissingWord in P2D, whose blanks keep no cell.
void WriteSignalText(std::string& out, CProcessingLog& log, const std::vector<CExportColumn>& columns,
                     const SignalTextOptions& options);
// The XML document appended to out; every column is written once, inside the owner, type, folder
// and name of its first column of that grouping (compared ignoring case). Texts are escaped.
void WriteSignalXml(std::string& out, std::vector<CExportColumn>& columns);

// A value formatted with 0 to 5 decimals, any other precision with 6 (printf's "%.Nf").
void AppendExportValue(std::string& out, float value, int32_t precision);

}  // namespace kw::exporters
