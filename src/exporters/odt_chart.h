// The graph exports' writers: a chart that exists in an OpenDocument text document, rewritten in
// place from the lines' curves (its styles, axes, series and local table), and the same chart
// content as four standalone XML files (styles, axes, series, table).
#pragma once

#include <string>
#include <vector>

#include "core/safe_write.h"
#include "core/xml_node.h"
#include "data/signal_selection.h"
#include "exporters/graph_series.h"
#include "exporters/tool_text.h"

class CProcessingLog;

namespace kw::exporters {

class OdfPackage;

// The edits of a chart object's content part (each does nothing on a part that lacks the
// elements it needs). Styles of the names written here replace those of a previous export.
void WriteOdtChartStyles(XmlNode& chart, const std::vector<GraphLineSpec>& series, const GraphAxisRanges& ranges);
void WriteOdtChartAxes(XmlNode& chart);
void WriteOdtChartSeries(XmlNode& chart, const std::vector<GraphLineSpec>& series);
void WriteOdtChartTable(XmlNode& chart, const std::vector<GraphLineSpec>& series, const GraphAxisRanges& ranges);

// Rewrites every chart whose frame (in a cell of a table of the text) is named graphName, drops
// the cached previews (entries and manifest lines) and commits the document. False with error
// set, the document untouched, when the document cannot be read or written, no frame has the
// name, or a chart part named by a frame cannot be rewritten.
bool MergeOdtChart(const std::string& graphName, std::vector<GraphLineSpec>& series, const std::string& documentPath,
                   std::string& error);
// The same rewrite on an open package, which is left open and uncommitted; documentPath is what
// the error names.
bool MergeOdtChartIntoPackage(OdfPackage& package, const std::string& documentPath, const std::string& graphName,
                              std::vector<GraphLineSpec>& series, std::string& error);
// The ODT graph export: asks for the document when documentPath is empty (written receives the
// path), gathers the curves and merges them. Failures are logged as error lines.
bool ExportGraphToOdt(CProcessingLog& log, std::vector<GraphLineSpec>& series, const std::string& documentPath,
                      const std::string& graphName, std::string& written);

// The four files of the XML graph export, by suffix ("_SS", "_CA", "_CS", "_TT").
struct GraphXmlFiles {
  std::string styles, axes, series, table;
};
GraphXmlFiles BuildGraphXmlFiles(const std::vector<GraphLineSpec>& series, const GraphAxisRanges& ranges);
// The four files with one stamp of all four in each (a comment after the declaration), so that
// files left of two exports by a save cut short between the renames are told apart
// (CheckGraphXmlSet: every file stamped alike, and the stamp of what they hold).
GraphXmlFiles StampGraphXmlFiles(GraphXmlFiles files);
PairCheck CheckGraphXmlSet(const std::vector<std::string>& texts);
// The files the XML graph export writes for fileName, where they go: <name without extension>_SS.xml
// (the one the set is named for), _CA.xml, _CS.xml and _TT.xml beside it (each naming it).
std::vector<kw::core::PlannedFile> GraphXmlFileNames(const std::string& fileName);
// The XML graph export: asks for the file when fileName is empty, gathers the curves and writes
// <name without extension>_SS.xml, _CA.xml, _CS.xml and _TT.xml, logging 24009 for each. False
// when no file was chosen or a file could not be written.
bool ExportGraphToXmlFiles(std::vector<GraphLineSpec>& series, const std::string& fileName, CProcessingLog& log);

}  // namespace kw::exporters
