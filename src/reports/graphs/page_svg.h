// The SVG documents of the report view: the current page (the items' own bodies as definitions,
// placed with use elements, with page title and footer) and one document per selected report
// graph. Written as ordered texts with nothing between them; LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/safe_write.h"
#include "reports/page_view.h"

class Graph2D;

namespace kw::reports {

// The texts of the current page's document at zoom 100 (the zoom and layout are restored). A view
// that accepts no item gives the empty page document. Thin lines are as wide as the printed page
// draws them at its size (15 page units for its thinnest), thick ones about twice that.
std::vector<std::string> BuildPageSvg(CInteractiveGraphView& view, bool thinLines);
// The document of one report graph sized to its current rectangle.
std::vector<std::string> BuildGraphSvg(Graph2D& graph);
// The report graph among the items, or null.
Graph2D* AsReportGraph(CInteractiveGraphViewItem* item);

// Writes the page document; a failure with its reason when the file cannot be written.
kw::core::SafeWriteResult ExportPageAsSvg(CInteractiveGraphView& view, const std::string& path, bool thinLines);
// The file of the graph at position k of the selection: the path itself for 0, else the path cut
// at the last "." of its file name (the whole path when the name has none) with k and ".svg".
std::string SelectionSvgName(const std::string& path, int32_t k);
// The files ExportSelectionAsSvg writes for the selection under path, in order: for each report
// graph its SelectionSvgName, the numbered ones where a file written beside path goes
// (kw::core::WrittenBesidePath).
std::vector<std::string> SelectionSvgFiles(const std::vector<CInteractiveGraphViewItem*>& selection,
                                           const std::string& path);
// The same files as the question before a file is replaced names them: the numbered ones beside path.
std::vector<kw::core::PlannedFile> SelectionSvgPlannedFiles(const std::vector<CInteractiveGraphViewItem*>& selection,
                                                            const std::string& path);
// The files of an earlier export under path that this one leaves beside it: each name of a selection's
// graph (SelectionSvgName, where it goes) that holds a file and is none of those the selection
// writes, from 0 up to the selection's last position and on while such files follow each other;
// none when the selection has no report graph.
std::vector<std::string> StaleSelectionSvgFiles(const std::vector<CInteractiveGraphViewItem*>& selection,
                                                const std::string& path);
// What the export says of them: "Warning! <a> and <b> are of an earlier export, not of this one,
// which wrote <c> and <d>; they were left as they are." ("is ... it was" for one); empty for none.
std::string StaleSelectionSvgWarning(const std::vector<std::string>& stale, const std::vector<std::string>& written);
// One document per selected report graph, numbered by its selection position, all replacing
// their old files together or none: a failure at the first file that cannot be written (its name
// in failedPath, when given). Success when no selected item is a report graph.
kw::core::SafeWriteResult ExportSelectionAsSvg(CInteractiveGraphView& view, const std::string& path,
                                               std::string* failedPath = nullptr);
// The document of the last selected report graph joined into one text; empty when none.
std::string SelectionSvgText(CInteractiveGraphView& view);

// Writes texts one after the other through the safe-write helper.
kw::core::SafeWriteResult WriteSvgTexts(const std::string& path, const std::vector<std::string>& texts);

}  // namespace kw::reports
