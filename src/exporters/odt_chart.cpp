/*
 * Puts a graph's curves into an OpenDocument chart in two ways: by rewriting the chart object
 * inside an existing text document, or by writing the same styles, axes, series and table as four
 * separate XML files. Both routes collect the series, check that they hold data, compute the axis
 * ranges once, and flatten the lines into one numbered list of curves. A curve's position in that
 * list gives its style name and its table columns, which is how separately written parts refer to
 * one another. The document route edits parsed XML held in an open package, while the file route
 * builds text directly and marks the four files with a shared content stamp. A change to the table
 * layout or to a style name has to be made in both routes.
 */
#include "exporters/odt_chart.h"

#include <initializer_list>
#include <set>
#include <utility>

#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/safe_write.h"
#include "core/xml_writer.h"
#include "exporters/export_paths.h"
#include "exporters/odf_package.h"
#include "exporters/odt_merge.h"
#include "pipeline/interaction.h"

namespace kw::exporters {

namespace {

using kw::data::kMissing;

// One curve of the graph: its line, its number within the line (from 1) and its two lists.
struct Curve {
  // All three pointers lead into the caller's series, so the series must outlive the curves and
  // must not be resized while they are in use.
  const GraphLineSpec* line;
  size_t instance;
  const std::vector<float>* x;
  const std::vector<float>* y;
};

// Flattens the lines in order, pairing X list k with Y list k; a list without a partner is left
// out. Lines with 2 and 1 pairs give positions 0, 1 and 2, and the last one has instance 1 because
// instances restart with each line. The styles, series and table all call this on the same series,
// so position n means the same curve in each.
std::vector<Curve> Curves(const std::vector<GraphLineSpec>& series) {
  std::vector<Curve> curves;
  for (const GraphLineSpec& line : series) {
    for (size_t k = 0; k < line.xInstances.size() && k < line.yInstances.size(); ++k)
      curves.push_back({&line, k + 1, &line.xInstances[k], &line.yInstances[k]});
  }
  return curves;
}

// The points of the first line's first curve, or 0.
size_t PointCount(const std::vector<GraphLineSpec>& series) {
  // This one count sets the table's rows and the range of every curve. A longer curve is cut to
  // it, and a shorter one is filled up with NaN by CellValue.
  return series.empty() || series.front().xInstances.empty() ? 0 : series.front().xInstances.front().size();
}

std::string LineStyleName(size_t curve) {
  return "Line_" + std::to_string(curve);
}

// The text of a Y value, or of an X value after rescaling; a missing point is "NaN".
std::string CellValue(const std::vector<float>& points, size_t r, const GraphAxisRanges* xRange) {
  // The index test comes first because a curve may be shorter than the first one. The missing
  // marker is tested before rescaling, since a rescaled marker would no longer compare equal to it
  // and would be written as a number.
  if (r >= points.size() || points[r] == kMissing) return "NaN";
  const float value = xRange != nullptr ? RescaleToPercent(points[r], xRange->xMinimum, xRange->xMaximum) : points[r];
  return kw::core::FormatFixed(value);
}

// Adds a child with its attributes in the given order and returns it, so that calls can be nested
// to build a cell and its paragraph in one expression. An XmlNode is passed by value but refers to
// the same tree, so the additions show through the caller's node.
XmlNode Add(XmlNode parent, const char* name, std::initializer_list<std::pair<const char*, std::string>> attributes = {}) {
  XmlNode child = parent.AddChild(name);
  for (const auto& [attribute, value] : attributes) child.AddAttribute(attribute, value.c_str());
  return child;
}

// The three attributes set the size for Western, Asian and complex scripts, which OpenDocument
// keeps apart.
void AddFontSizes(XmlNode style) {
  Add(style, "style:text-properties",
      {{"fo:font-size", "10pt"}, {"style:font-size-asian", "10pt"}, {"style:font-size-complex", "10pt"}});
}

// The namespaces of the prefixes the edits write, declared where the part lacks them.
void DeclareNamespaces(XmlNode content) {
  static const std::pair<const char*, const char*> kNamespaces[] = {
      {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
      {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
      {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
      {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
      {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
      {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
      {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
      {"xmlns:dr3d", "urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0"},
      {"xmlns:chart", "urn:oasis:names:tc:opendocument:xmlns:chart:1.0"},
      {"xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
      {"xmlns:chartooo", "http://openoffice.org/2010/chart"},
  };
  // Nothing can be declared on a part that has no document content node.
  if (content.IsEmpty()) return;
  for (const auto& [name, uri] : kNamespaces) {
    // A prefix that is already declared keeps its address, so names elsewhere in the part do not
    // change their meaning.
    if (content.GetAttribute(name) == nullptr) content.AddAttribute(name, uri);
  }
}

// Walks from the content root down to the plot area. Callers test the result with IsEmpty before
// writing, because a part can lack one of the steps.
XmlNode PlotArea(XmlNode& chart) {
  return OdfDocumentContent(chart).GetChildNode("office:body").GetChildNode("office:chart").GetChildNode("chart:chart").GetChildNode(
      "chart:plot-area");
}

// Looks up the first match again after each deletion instead of stepping on from a node that no
// longer exists.
void DeleteChildren(XmlNode parent, const char* name) {
  for (XmlNode child = parent.GetChildNode(name); !child.IsEmpty(); child = parent.GetChildNode(name)) child.DeleteNode();
}

// The named children of node, in order.
std::vector<XmlNode> Children(const XmlNode& node, const char* name) {
  // Collects the matches before returning, so a caller can delete nodes while it loops over the
  // result, as DropManifestEntries does; deleting during an indexed walk would shift the children
  // still to come.
  std::vector<XmlNode> children;
  for (int i = 0; i < node.ChildNodeCount(); ++i) {
    XmlNode child = node.GetChildNode(i);
    const char* childName = child.GetName();
    if (childName != nullptr && XmlNamesEqual(childName, name)) children.push_back(child);
  }
  return children;
}

// Removes each "./" wherever it stands, so "./Object 1" becomes "Object 1". It also eats into a
// parent step: "../x" becomes ".x". For this reason the caller has to look for ".." in the text as
// it was before this call.
std::string RemoveDotSlash(std::string text) {
  for (size_t at = text.find("./"); at != std::string::npos; at = text.find("./", at)) text.erase(at, 2);
  return text;
}

// Drops the manifest's lines of the entries under prefix; true when it changed.
bool DropManifestEntries(OdfPackage& package, const std::string& prefix, std::string& error) {
  std::string bytes;
  // A package without a readable manifest has no lines to drop, and that counts as success. The
  // result is false only when the changed manifest cannot be put back.
  if (!package.HasEntry("META-INF/manifest.xml") || !package.ReadEntry("META-INF/manifest.xml", bytes)) return true;
  XmlNode manifest = ParseOdfPart(bytes, error);
  const char* name = manifest.GetName();
  // The parsed part may be the root element itself or a node that holds it; both forms are
  // accepted.
  XmlNode root = name != nullptr && XmlNamesEqual(name, "manifest:manifest") ? manifest
                                                                             : manifest.GetChildNode("manifest:manifest");
  // Parsing may have left a text in error here although the result is true, so the caller clears
  // it.
  if (root.IsEmpty()) return true;
  bool changed = false;
  for (XmlNode entry : Children(root, "manifest:file-entry")) {
    const char* path = entry.GetAttribute("manifest:full-path");
    // Compares just the first characters, so with the prefix "ObjectReplacements/" both the
    // folder's own line and "ObjectReplacements/Object 1" match, while a shorter path does not.
    if (path != nullptr && std::string(path).compare(0, prefix.size(), prefix) == 0) {
      entry.DeleteNode();
      changed = true;
    }
  }
  // The manifest is written again only when a line was dropped, so otherwise its entry keeps its
  // bytes.
  if (changed && !package.ReplaceEntry("META-INF/manifest.xml", WriteOdfPart(manifest))) {
    error = package.Error();
    return false;
  }
  return true;
}

}  // namespace

// Replaces the styles that the axes and series name and leaves the chart's other automatic styles
// in place. Without an automatic-styles node it changes nothing.
void WriteOdtChartStyles(XmlNode& chart, const std::vector<GraphLineSpec>& series, const GraphAxisRanges& ranges) {
  XmlNode styles = OdfDocumentContent(chart).GetChildNode("office:automatic-styles");
  if (styles.IsEmpty()) return;
  const std::vector<Curve> curves = Curves(series);
  // These are the names written below. Old styles with the same names must go first, or merging
  // into the same chart again would leave two definitions of one name.
  std::set<std::string> names = {"N10001", "XAXIS", "YAXIS", "YGRID"};
  for (size_t n = 0; n < curves.size(); ++n) names.insert(LineStyleName(n));
  // Runs from the last child to the first, because deleting a child moves the later ones down and
  // a forward walk would skip the next one.
  for (int i = styles.ChildNodeCount() - 1; i >= 0; --i) {
    XmlNode style = styles.GetChildNode(i);
    const char* name = style.GetAttribute("style:name");
    if (name != nullptr && names.count(name) > 0) style.DeleteNode();
  }
  // XAXIS refers to this number format by name through its data style.
  XmlNode number = Add(styles, "number:number-style",
                       {{"style:name", "N10001"}, {"number:language", "en"}, {"number:country", "CA"}});
  Add(number, "number:number", {{"number:decimal-places", "0"}, {"number:min-integer-digits", "1"}});

  // The X limits are constants, unlike the Y limits, because the table holds X values that have
  // already been through RescaleToPercent.
  XmlNode x = Add(styles, "style:style", {{"style:name", "XAXIS"}, {"style:family", "chart"}, {"style:data-style-name", "N10001"}});
  Add(x, "style:chart-properties",
      {{"chart:display-label", "false"}, {"chart:tick-marks-major-inner", "false"},
       {"chart:tick-marks-major-outer", "false"}, {"chart:tick-marks-minor-inner", "false"},
       {"chart:tick-marks-minor-outer", "false"}, {"chart:logarithmic", "false"}, {"chart:minimum", "1"},
       {"chart:maximum", "101"}, {"chart:reverse-direction", "false"}, {"text:line-break", "false"},
       {"chart:link-data-style-to-source", "false"}, {"chart:visible", "false"}, {"chart:axis-position", "0"},
       {"chart:axis-label-position", "outside-start"}});
  Add(x, "style:graphic-properties", {{"svg:stroke-color", "#b3b3b3"}});
  AddFontSizes(x);

  // The Y limits come from the computed ranges and use the same number format as the cells, whose
  // Y values are written without rescaling.
  XmlNode y = Add(styles, "style:style", {{"style:name", "YAXIS"}, {"style:family", "chart"}, {"style:data-style-name", "NO"}});
  Add(y, "style:chart-properties",
      {{"chart:tick-marks-major-inner", "false"}, {"chart:tick-marks-major-outer", "true"},
       {"chart:tick-marks-minor-inner", "false"}, {"chart:tick-marks-minor-outer", "false"},
       {"chart:display-label", "true"}, {"chart:logarithmic", "false"},
       {"chart:minimum", kw::core::FormatFixed(ranges.yMinimum)}, {"chart:maximum", kw::core::FormatFixed(ranges.yMaximum)},
       {"chart:reverse-direction", "false"}, {"text:line-break", "false"}, {"chart:link-data-style-to-source", "false"},
       {"chart:axis-position", "1"}, {"chart:axis-label-position", "outside-start"}});
  Add(y, "style:graphic-properties", {{"svg:stroke-color", "#b3b3b3"}});
  AddFontSizes(y);

  XmlNode grid = Add(styles, "style:style", {{"style:name", "YGRID"}, {"style:family", "chart"}});
  Add(grid, "style:graphic-properties",
      {{"draw:stroke", "solid"}, {"svg:stroke-color", "#b3b3b3"}, {"draw:fill", "none"}, {"draw:fill-color", "#e6e6e6"}});

  // One style is written per curve, not per line, so the curves of one line have separate styles
  // that share its colour.
  for (size_t n = 0; n < curves.size(); ++n) {
    const std::string& colour = curves[n].line->lineColour;
    XmlNode line = Add(styles, "style:style",
                       {{"style:name", LineStyleName(n)}, {"style:family", "chart"}, {"style:data-style-name", "NO"}});
    Add(line, "style:chart-properties",
        {{"chart:symbol-type", "none"}, {"chart:class", "chart:scatter"}, {"chart:link-data-style-to-source", "false"}});
    Add(line, "style:graphic-properties",
        {{"svg:stroke-width", "0.025cm"}, {"svg:stroke-color", colour}, {"draw:fill-color", colour},
         {"dr3d:edge-rounding", "5%"}});
    AddFontSizes(line);
  }
  // Declares the prefixes on the content root, so that they cover the styles just added as well as
  // the rest of the part.
  DeclareNamespaces(OdfDocumentContent(chart));
}

// Replaces every axis in the plot area, together with whatever the old axes contained. The new
// ones look up XAXIS, YAXIS and YGRID by name, so WriteOdtChartStyles has to supply those styles.
void WriteOdtChartAxes(XmlNode& chart) {
  XmlNode plot = PlotArea(chart);
  if (plot.IsEmpty()) return;
  DeleteChildren(plot, "chart:axis");
  XmlNode x = Add(plot, "chart:axis",
                  {{"chart:dimension", "x"}, {"chart:name", "primary-x"}, {"chart:style-name", "XAXIS"},
                   {"chartooo:axis-type", "auto"}});
  Add(x, "chart:categories", {{"table:cell-range-address", "local-table.$A$2:.$A$1"}});
  XmlNode y = Add(plot, "chart:axis", {{"chart:dimension", "y"}, {"chart:name", "primary-y"}, {"chart:style-name", "YAXIS"}});
  Add(y, "chart:grid", {{"chart:style-name", "YGRID"}, {"chart:class", "major"}});
  DeclareNamespaces(OdfDocumentContent(chart));
}

// Replaces the series with one per curve. The data stays in the chart's own table, and a series
// holds only cell addresses, so these must agree with the layout that WriteOdtChartTable produces.
void WriteOdtChartSeries(XmlNode& chart, const std::vector<GraphLineSpec>& series) {
  XmlNode plot = PlotArea(chart);
  if (plot.IsEmpty()) return;
  DeleteChildren(plot, "chart:series");
  const std::vector<Curve> curves = Curves(series);
  const size_t points = PointCount(series);
  for (size_t n = 0; n < curves.size(); ++n) {
    // Column A, index 0, holds the point number, and each curve then takes an X and a Y column.
    // Curve 0 has its Y values at index 2, column C, and curve 1 at index 4, column E. Row 1 is
    // the header, so 100 points fill rows 2 to 101 and the range ends at points + 1.
    const std::string column = ColumnLetters(2 + 2 * n);
    XmlNode line = Add(plot, "chart:series",
                       {{"chart:style-name", LineStyleName(n)},
                        {"chart:values-cell-range-address",
                         "local-table.$" + column + "$2:.$" + column + "$" + std::to_string(points + 1)},
                        {"chart:label-cell-address", "local-table.$" + column + "$1"},
                        {"chart:class", "chart:scatter"}});
    Add(line, "chart:data-point", {{"chart:repeated", std::to_string(points)}});
  }
}

// Rebuilds the table the series point into: a header row, then one row per point with its number
// and an X and Y cell for each curve. It also sets the chart's class to scatter, matching the
// class in the line styles and series.
void WriteOdtChartTable(XmlNode& chart, const std::vector<GraphLineSpec>& series, const GraphAxisRanges& ranges) {
  XmlNode body = OdfDocumentContent(chart).GetChildNode("office:body").GetChildNode("office:chart").GetChildNode("chart:chart");
  if (body.IsEmpty()) return;
  body.UpdateAttribute("chart:class", "chart:scatter");
  // The old table has to go first, since the series address their cells through the name
  // "local-table", which must be unambiguous.
  XmlNode old = body.GetChildNode("table:table");
  if (!old.IsEmpty()) old.DeleteNode();
  XmlNode table = Add(body, "table:table", {{"table:name", "local-table"}});
  Add(Add(table, "table:table-header-columns"), "table:table-column");
  Add(Add(table, "table:table-columns"), "table:table-column", {{"table:number-columns-repeated", "4"}});
  const std::vector<Curve> curves = Curves(series);
  // The header starts with a blank cell above the point numbers. Each curve then gets an empty
  // cell over its X column and its label over its Y column, which is the cell its series uses as
  // label address. A legend "Left" with two curves gives "Left-1" and "Left-2".
  XmlNode header = Add(Add(table, "table:table-header-rows"), "table:table-row");
  Add(Add(header, "table:table-cell"), "text:p");
  for (const Curve& curve : curves) {
    Add(Add(header, "table:table-cell", {{"office:value-type", "string"}}), "text:p");
    XmlNode label = Add(Add(header, "table:table-cell", {{"office:value-type", "string"}}), "text:p");
    label.AddText((curve.line->legend + "-" + std::to_string(curve.instance)).c_str());
  }
  XmlNode rows = Add(table, "table:table-rows");
  const size_t points = PointCount(series);
  // r is the number shown in the first column and counts from 1, while the lists count from 0,
  // hence r - 1 below.
  for (size_t r = 1; r <= points; ++r) {
    XmlNode row = Add(rows, "table:table-row");
    Add(Add(row, "table:table-cell", {{"office:value-type", "string"}}), "text:p").AddText(std::to_string(r).c_str());
    for (const Curve& curve : curves) {
      // Passing the ranges makes CellValue rescale X; the null pointer keeps Y as measured. The
      // order X, then Y fixes the columns that the series address.
      for (const std::string& value : {CellValue(*curve.x, r - 1, &ranges), CellValue(*curve.y, r - 1, nullptr)}) {
        XmlNode cell = Add(row, "table:table-cell", {{"office:value-type", "float"}, {"office:value", value}});
        Add(cell, "text:p").AddText(value.c_str());
      }
    }
  }
}

// Rewrites the chart of each matching frame, then the document's main part, then drops the stored
// preview pictures. The changes gather in the package as the work proceeds, so a false result can
// leave some entries already replaced, and the caller must then discard the package instead of
// committing it.
bool MergeOdtChartIntoPackage(OdfPackage& package, const std::string& documentPath, const std::string& graphName,
                              std::vector<GraphLineSpec>& series, std::string& error) {
  error.clear();
  std::string bytes;
  if (!package.ReadEntry("content.xml", bytes)) {
    error = documentPath + ": " + package.Error();
    return false;
  }
  XmlNode content = ParseOdfPart(bytes, error);
  if (content.IsEmpty()) {
    error = documentPath + " content.xml: " + error;
    return false;
  }
  // Computed once before the loop, so that every chart rewritten in this call has the same axes.
  const GraphAxisRanges ranges = ComputeGraphAxisRanges(series);
  const XmlNode text = OdfDocumentContent(content).GetChildNode("office:body").GetChildNode("office:text");
  int frames = 0;
  std::set<std::string> rewritten;
  // Looks only at tables directly under the text body and at rows directly under the table. A
  // frame in a nested table or in a group of header rows is not found.
  for (XmlNode table : Children(text, "table:table")) {
    const char* tableName = table.GetAttribute("table:name");
    for (const XmlNode& row : Children(table, "table:table-row")) {
      for (const XmlNode& cell : Children(row, "table:table-cell")) {
        XmlNode frame = cell.GetChildNode("text:p").GetChildNode("draw:frame");
        const char* frameName = frame.GetAttribute("draw:name");
        if (frameName == nullptr || !XmlNamesEqual(frameName, graphName)) continue;
        // Counted before the chart is written, so a frame whose chart was already rewritten for an
        // earlier frame still counts as found.
        ++frames;
        XmlNode image = frame.GetChildNode("draw:image");
        // The image is the frame's still picture of the chart and would go on showing the old
        // curves.
        if (!image.IsEmpty()) image.DeleteNode();
        XmlNode object = frame.GetChildNode("draw:object");
        object.UpdateAttribute("draw:notify-on-update-of-ranges", tableName != nullptr ? tableName : "");
        // A frame without an object or a reference gives an empty text here, which IsSafeEntryName
        // refuses below, so it ends in an error and not in a write to "/content.xml".
        const std::string href = object.GetAttribute("xlink:href") != nullptr ? object.GetAttribute("xlink:href") : "";
        // The folder is tested in its shortened form, but ".." is looked for in the raw reference:
        // "../Object 1" shortens to ".Object 1", which on its own would pass as an entry name.
        const std::string folder = RemoveDotSlash(href);
        // The reference names an entry of this package: nothing absolute, no "..", "\" or scheme.
        if (href.find("..") != std::string::npos || !IsSafeEntryName(folder)) {
          error = "the chart of frame " + graphName + " names \"" + href + "\", which is not an entry of " + documentPath;
          return false;
        }
        const std::string entry = folder + "/content.xml";
        // Several frames can refer to one chart. Each frame has had its own image and attributes
        // changed by now, but the chart part is written just once.
        if (!rewritten.insert(entry).second) continue;
        std::string chartBytes;
        if (!package.ReadEntry(entry, chartBytes)) {
          error = documentPath + ": " + package.Error();
          return false;
        }
        XmlNode chart = ParseOdfPart(chartBytes, error);
        if (chart.IsEmpty()) {
          error = documentPath + " " + entry + ": " + error;
          return false;
        }
        // The axes are written before the series, so that both end up in the plot area in the
        // order OpenDocument expects, axes first, even when the chart already held series.
        WriteOdtChartStyles(chart, series, ranges);
        WriteOdtChartAxes(chart);
        WriteOdtChartSeries(chart, series);
        WriteOdtChartTable(chart, series, ranges);
        if (!package.ReplaceEntry(entry, WriteOdfPart(chart))) {
          error = "Could not update file " + entry + ": " + package.Error();
          return false;
        }
      }
    }
  }
  // Without a matching frame nothing has been replaced yet, and the call fails instead of
  // reporting an unchanged document as success.
  if (frames == 0) {
    error = "no chart frame named " + graphName + " in a table of " + documentPath;
    return false;
  }
  // The frames were changed in the parsed tree only, so the main part has to be written back too.
  // This comes after the loop, once every chart has been written.
  if (!package.ReplaceEntry("content.xml", WriteOdfPart(content))) {
    error = "Could not update file content.xml: " + package.Error();
    return false;
  }
  package.DeleteEntries("ObjectReplacements/");
  // The manifest lines go together with the deleted pictures; otherwise the manifest would list
  // entries that the package no longer holds.
  if (!DropManifestEntries(package, "ObjectReplacements/", error)) {
    error = "Unable to re-pack " + documentPath + ": " + error;
    return false;
  }
  error.clear();  // a manifest that is not XML is left alone
  return true;
}

bool MergeOdtChart(const std::string& graphName, std::vector<GraphLineSpec>& series, const std::string& documentPath,
                   std::string& error) {
  return EditOdfDocument(
      documentPath,
      [&](OdfPackage& package, std::string& failure) {
        return MergeOdtChartIntoPackage(package, documentPath, graphName, series, failure);
      },
      error);
}

// Returns false without a log entry when the user cancels the file choice, and with one when the
// merge fails. The path in written is set before the merge, so it is filled in even when the
// result is false.
bool ExportGraphToOdt(CProcessingLog& log, std::vector<GraphLineSpec>& series, const std::string& documentPath,
                      const std::string& graphName, std::string& written) {
  written = documentPath;
  if (written.empty()) {
    const std::vector<std::string> chosen = kw::pipeline::PipelineInteraction().ChooseOpenFiles(
        "Export Graph to ODT", "ODT Files (*.odt)|*.odt|All Files (*.*)|*.*||", true, "");
    if (chosen.empty() || chosen.front().empty()) return false;
    written = chosen.front();
  }
  written = ResolveExportPath(written);
  // The curves have to be collected first, since both the data check and the ranges computed
  // during the merge work on the collected lists.
  CollectGraphSeriesCurves(series);
  // A chart of no curves would empty the user's one: the document is left as it is.
  if (!GraphLinesHaveData(series, log)) return false;
  std::string error;
  if (MergeOdtChart(graphName, series, written, error)) return true;
  log.AddEntry("\tError! " + error, LOG_ERROR);
  return false;
}

// ---------------------------------------------------------------------------------------------
// The XML graph file set.

namespace {

// Each of the four files begins with this text, and Stamped uses its closing "?>" to find where
// the stamp goes.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr const char* kChartRoot =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:chartooo=\"http://openoffice.org/2010/chart\">";
// Finishes a style element that the caller has opened, so it must follow the axis's chart
// properties directly.
constexpr const char* kAxisStyleEnd =
    "\n\t<style:graphic-properties svg:stroke-color=\"#b3b3b3\"/>"
    "\n\t<style:text-properties fo:font-size=\"10pt\" style:font-size-asian=\"10pt\" "
    "style:font-size-complex=\"10pt\"/>\n</style:style>\n";

// Used for the legend and the line colour, the two texts that come from the series; the numbers
// and generated names need no escaping.
std::string Escaped(const std::string& text) {
  return ToXmlString(text);
}

// Writes as text the style names that WriteOdtChartStyles adds as nodes, so the axes and series
// files can refer to them in the same way.
std::string StylesFile(const std::vector<Curve>& curves, const GraphAxisRanges& ranges) {
  std::string out = kDeclaration;
  out += "\n<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\" "
         "xmlns:dr3d=\"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0\" "
         "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\">\n";
  out += "<number:number-style style:name=\"N10001\" number:language=\"en\" number:country=\"CA\">"
         "\n\t<number:number number:decimal-places=\"0\" number:min-integer-digits=\"1\"/>\n</number:number-style>";
  out += "<style:style style:name=\"XAXIS\" style:family=\"chart\" style:data-style-name=\"N10001\">"
         "\n\t<style:chart-properties chart:display-label=\"true\" chart:logarithmic=\"false\" chart:minimum=\"1\" "
         "chart:maximum=\"101\" chart:reverse-direction=\"false\" text:line-break=\"false\" "
         "chart:link-data-style-to-source=\"false\" chart:visible=\"false\" chart:axis-position=\"1\" "
         "chart:axis-label-position=\"outside-start\"/>";
  out += kAxisStyleEnd;
  out += "<style:style style:name=\"YAXIS\" style:family=\"chart\" style:data-style-name=\"NO\">"
         "\n\t<style:chart-properties chart:display-label=\"true\" chart:logarithmic=\"false\" chart:minimum=\"";
  // Appends the number in place, between the opening and closing quotes of the attribute.
  kw::core::AppendFixed(out, ranges.yMinimum);
  out += "\" chart:maximum=\"";
  kw::core::AppendFixed(out, ranges.yMaximum);
  out += "\" chart:reverse-direction=\"false\" text:line-break=\"false\" chart:link-data-style-to-source=\"false\" "
         "chart:axis-position=\"1\" chart:axis-label-position=\"outside-start\"/>";
  out += kAxisStyleEnd;
  out += "<style:style style:name=\"YGRID\" style:family=\"chart\">"
         "\n\t<style:graphic-properties svg:stroke-color=\"#b3b3b3\"/>\n</style:style>\n";
  for (size_t n = 0; n < curves.size(); ++n) {
    const std::string colour = Escaped(curves[n].line->lineColour);
    out += "<style:style style:name=\"" + LineStyleName(n) + "\" style:family=\"chart\" style:data-style-name=\"NO\">";
    out += "\n\t\t<style:chart-properties chart:symbol-type=\"none\" chart:class=\"chart:scatter\" "
           "chart:link-data-style-to-source=\"false\"/>\n";
    out += "\n\t<style:graphic-properties svg:stroke-width=\"0.025cm\" svg:stroke-color=\"" + colour +
           "\" draw:fill-color=\"" + colour + "\" dr3d:edge-rounding=\"5%\"/>\n";
    out += "\n\t<style:text-properties fo:font-size=\"10pt\" style:font-size-asian=\"10pt\" "
           "style:font-size-complex=\"10pt\"/>\n</style:style>\n";
  }
  out += "\n</office:document-content>";
  return out;
}

// Takes no input because everything that depends on the data is in the styles and the table; the
// axes hold only names and a fixed address.
std::string AxesFile() {
  std::string out = kDeclaration;
  out += "\n";
  out += kChartRoot;
  out += "\n\t<chart:axis chart:dimension=\"x\" chart:name=\"primary-x\" chart:style-name=\"XAXIS\" "
         "chartooo:axis-type=\"text\">\n\t\t<chart:categories table:cell-range-address=\"local-table.$A$2:.$A$1\"/>"
         "\n\t</chart:axis>";
  out += "\n\t<chart:axis chart:dimension=\"y\" chart:name=\"primary-y\" chart:style-name=\"YAXIS\">"
         "\n\t\t<chart:grid chart:style-name=\"YGRID\" chart:class=\"major\"/>\n\t</chart:axis>";
  out += "\n</office:document-content>";
  return out;
}

std::string SeriesFile(const std::vector<Curve>& curves, size_t points) {
  std::string out = kDeclaration;
  out += kChartRoot;
  // Row 1 is the header, so the last point stands one row below its number.
  const std::string last = std::to_string(points + 1);
  for (size_t n = 0; n < curves.size(); ++n) {
    // For curve 0, X is index 1, column B, and Y is index 2, column C; for curve 1 they are D and
    // E. TableFile has to append its cells in this order.
    const std::string y = ColumnLetters(2 + 2 * n), x = ColumnLetters(1 + 2 * n);
    out += "<chart:series chart:style-name=\"" + LineStyleName(n) + "\" chart:values-cell-range-address=\"local-table.$" +
           y + "$2:.$" + y + "$" + last + "\" chart:label-cell-address=\"local-table.$" + y +
           "$1\" chart:class=\"chart:scatter\">";
    // In a scatter chart the domain names the cells that supply the X values, while the series'
    // own range supplies Y.
    out += "\n\t\t<chart:domain table:cell-range-address=\"local-table.$" + x + "$2:.$" + x + "$" + last + "\"/>";
    out += "\n\t\t<chart:data-point chart:repeated=\"" + std::to_string(points) + "\"/>\n\t</chart:series>";
  }
  out += "\n</office:document-content>";
  return out;
}

// Writes the value twice, as the cell's number and as its visible text. It is not escaped, so it
// must be a result of CellValue: a formatted number or NaN.
void AppendValueCell(std::string& out, const std::string& value) {
  out += "\n\t\t\t<table:table-cell office:value-type=\"float\" office:value=\"";
  out += value;
  out += "\">\n\t\t\t\t<text:p>";
  out += value;
  out += "</text:p>\n\t\t\t</table:table-cell>";
}

// Lays out the same cells as WriteOdtChartTable, built as one string instead of a node for every
// cell.
std::string TableFile(const std::vector<Curve>& curves, size_t points, const GraphAxisRanges& ranges) {
  std::string out = kDeclaration;
  out += "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">\n";
  out += "<table:table table:name=\"local-table\">\n\t<table:table-header-columns>\n\t\t<table:table-column/>"
         "\n\t</table:table-header-columns>\n\t<table:table-columns>"
         "\n\t\t<table:table-column table:number-columns-repeated=\"4\"/>\n\t</table:table-columns>";
  out += "\n\t<table:table-header-rows>\n\t\t<table:table-row>\n\t\t\t<table:table-cell>\n\t\t\t\t<text:p/>"
         "\n\t\t\t</table:table-cell>";
  for (const Curve& curve : curves) {
    out += "\n\t\t\t<table:table-cell office:value-type=\"string\">\n\t\t\t\t<text:p/>\n\t\t\t</table:table-cell>";
    out += "\n\t\t\t<table:table-cell office:value-type=\"string\">\n\t\t\t\t<text:p>";
    out += Escaped(curve.line->legend) + "-" + std::to_string(curve.instance);
    out += "</text:p>\n\t\t\t</table:table-cell>";
  }
  out += "\n\t\t</table:table-row>\n\t</table:table-header-rows>";
  out += "\n\t<table:table-rows>";
  // An estimate of the space for the rows: 1000 points of 3 curves reserve 1000 * (160 + 570), or
  // 730000 characters. If it falls short, the string merely grows again.
  out.reserve(out.size() + points * (160 + curves.size() * 190));
  for (size_t r = 1; r <= points; ++r) {
    out += "\n\t\t<table:table-row>\n\t\t\t<table:table-cell office:value-type=\"string\">\n\t\t\t\t<text:p>";
    out += std::to_string(r);
    out += "</text:p>\n\t\t\t</table:table-cell>";
    for (const Curve& curve : curves) {
      AppendValueCell(out, CellValue(*curve.x, r - 1, &ranges));
      AppendValueCell(out, CellValue(*curve.y, r - 1, nullptr));
    }
    out += "\n\t\t</table:table-row>";
  }
  out += "\n\t</table:table-rows>\n</table:table>\n</office:document-content>";
  return out;
}

}  // namespace

GraphXmlFiles BuildGraphXmlFiles(const std::vector<GraphLineSpec>& series, const GraphAxisRanges& ranges) {
  const std::vector<Curve> curves = Curves(series);
  const size_t points = PointCount(series);
  // The values are given by position, so this order has to match the order of the members in
  // GraphXmlFiles.
  return {StylesFile(curves, ranges), AxesFile(), SeriesFile(curves, points), TableFile(curves, points, ranges)};
}

namespace {
// The stamp is an XML comment, so a reader of the graph files passes over it. The same two marks
// are used for writing, finding and removing it.
constexpr std::string_view kGraphSetStamp = "<!-- graph set stamp = ";
constexpr std::string_view kGraphSetStampEnd = " -->";

// The texts as they were before their stamp.
std::string Unstamped(std::string_view text) {
  // Undoes Stamped exactly, which the check needs to arrive at the same hash. A text with no
  // stamp, or with one that is not closed, comes back whole.
  const size_t at = text.find(kGraphSetStamp);
  if (at == std::string_view::npos) return std::string(text);
  const size_t end = text.find(kGraphSetStampEnd, at);
  if (end == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, at)) + std::string(text.substr(end + kGraphSetStampEnd.size()));
}

// Puts each text's length before it, so that moving characters from one file to the next changes
// the stamp: "ab" and "c" join as "2:ab1:c", but "a" and "bc" as "1:a2:bc". The order of the texts
// counts as well.
std::string SetStampOf(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += std::to_string(text.size()) + ":" + text;
  return kw::core::ContentHashText(joined);
}

std::string Stamped(const std::string& text, const std::string& stamp) {
  // XML allows nothing before the declaration, so the stamp goes right behind its "?>". A text
  // without a declaration gets the stamp at its start.
  const size_t declaration = text.find("?>");
  const size_t at = declaration == std::string::npos ? 0 : declaration + 2;
  return text.substr(0, at) + std::string(kGraphSetStamp) + stamp + std::string(kGraphSetStampEnd) + text.substr(at);
}
}  // namespace

GraphXmlFiles StampGraphXmlFiles(GraphXmlFiles files) {
  // The stamp is taken from all four texts before any of them is changed, because the check later
  // computes it from texts with the stamp removed.
  const std::string stamp = SetStampOf({files.styles, files.axes, files.series, files.table});
  for (std::string* text : {&files.styles, &files.axes, &files.series, &files.table}) *text = Stamped(*text, stamp);
  return files;
}

// Tells whether the texts belong to one export. No stamp at all, which includes an empty list,
// gives unstamped. A stamp missing from some texts, two different stamps, or content that no
// longer hashes to the stamp gives differs. The texts must come in the order in which they were
// stamped: styles, axes, series, table.
PairCheck CheckGraphXmlSet(const std::vector<std::string>& texts) {
  std::vector<std::string> unstamped;
  std::string stamp;
  bool any = false, all = true, alike = true;
  for (const std::string& text : texts) {
    const size_t at = text.find(kGraphSetStamp);
    // An opening mark without its end counts as no stamp, in agreement with Unstamped.
    const size_t end = at == std::string::npos ? std::string::npos : text.find(kGraphSetStampEnd, at);
    if (end == std::string::npos) {
      all = false;
    } else {
      const std::string own = text.substr(at + kGraphSetStamp.size(), end - at - kGraphSetStamp.size());
      // The first stamp found has nothing to be compared with; each later one is compared with the
      // one before it, so a single odd one is enough to clear alike.
      if (any && own != stamp) alike = false;
      stamp = own;
      any = true;
    }
    unstamped.push_back(Unstamped(text));
  }
  if (!any) return PairCheck::unstamped;
  // Equal stamps alone do not suffice: a file edited after the export still carries its stamp, and
  // only the new hash over all the texts shows the change.
  return all && alike && SetStampOf(unstamped) == stamp ? PairCheck::matches : PairCheck::differs;
}

// Works out the four names from the chosen one without writing anything: a name ending in
// "graph.xml" leads to "graph_SS.xml", "graph_CA.xml", "graph_CS.xml" and "graph_TT.xml". The
// suffixes and their order must be kept the same as in ExportGraphToXmlFiles.
std::vector<kw::core::PlannedFile> GraphXmlFileNames(const std::string& fileName) {
  const std::string base = WithoutExtension(ResolveExportPath(fileName));
  std::vector<kw::core::PlannedFile> files;
  for (const char* suffix : {"_SS.xml", "_CA.xml", "_CS.xml", "_TT.xml"}) {
    // The first name is taken as it is; the later ones are derived from its path, so it has to be
    // in the list before them.
    if (files.empty()) files.push_back({base + suffix, {}});
    else files.push_back({kw::core::WrittenBesidePath(files.front().path, base + suffix), files.front().path});
  }
  return files;
}

// Asks for a name only when none is given, and a cancelled question returns false with no log
// entry. The series are changed in place, since their curves are collected here before anything is
// built from them.
bool ExportGraphToXmlFiles(std::vector<GraphLineSpec>& series, const std::string& fileName, CProcessingLog& log) {
  std::string chosen = fileName;
  if (chosen.empty()) {
    // The question names the four files written, not the name chosen.
    const kw::pipeline::ScopedSaveQuestionFiles asked(GraphXmlFileNames);
    chosen = kw::pipeline::PipelineInteraction().ChooseSaveFile(
        "Export Signals to XML Formatted Graph", "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||", "");
    if (chosen.empty()) return false;
  }
  CollectGraphSeriesCurves(series);
  if (!GraphLinesHaveData(series, log)) return false;
  const GraphAxisRanges ranges = ComputeGraphAxisRanges(series);
  // Stamping comes last, as any change to a text after it would make the set fail its own check.
  const GraphXmlFiles files = StampGraphXmlFiles(BuildGraphXmlFiles(series, ranges));
  // Derives the base as GraphXmlFileNames does, so the files written are those the question named.
  // The list below runs in stamping order, on which the hash in CheckGraphXmlSet depends.
  const std::string base = WithoutExtension(ResolveExportPath(chosen));
  // The four files are one graph: all of them are replaced, or none, and they carry one stamp.
  return WriteExportFileSet({{base + "_SS.xml", files.styles},
                             {base + "_CA.xml", files.axes},
                             {base + "_CS.xml", files.series},
                             {base + "_TT.xml", files.table}},
                            log, true, CheckGraphXmlSet);
}

}  // namespace kw::exporters
