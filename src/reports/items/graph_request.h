// The request for a report line graph: the state of the Add / Modify Graph form without any
// widget. The dialog fills it from its controls, Make_Line_Graph from its parameters; both turn it
// into one template with BuildTemplate (the refusals, the time-base rules and the link-model
// definitions) and place it with the placement rule of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/graphs/graph_records.h"

class CRow;
class ReportGraph2D;

namespace kw::reports::items {

struct GraphRequest {
  // --- Location: page from 1, row and column from 1, spans as counts ---
  int32_t page = 1;
  int32_t row = 1;
  int32_t column = 1;
  int32_t rowSpan = 1;
  int32_t columnSpan = 1;

  // --- Graph ---
  std::string title;
  std::string xLabel;
  std::string yLabel;
  std::string xScale = "Normalize 0% to 100%";
  std::string yScale = "Global Min to Max";
  bool yScientific = false;
  bool showLegend = false;
  std::string legendPosition = "UR";  // "UR", "UL", "LR"; anything else lower left
  bool legendShowSignal = false;
  bool legendShowFolder = false;
  bool legendShowTag = false;

  // --- Template ---
  std::string xType;
  std::string xName;
  int32_t xComponent = 0;
  std::string xFolder = "ORIGINAL";  // "ORIGINAL", "PROCESSED" or a folder name
  std::string yType;
  std::string yName;
  int32_t yComponent = 0;
  std::string yFolder = "ORIGINAL";
  std::string filesToGraph = "ALL_FILES";
  std::string legendText;
  std::string lineColor = "Black";
  std::string lineStyle = "Solid";
  bool lineBold = false;
  bool showPoints = false;
  bool graphMean = false;
  bool graphStdDev = false;
  std::string meanColor = "Black";
  std::string meanLineStyle = "Solid";
  std::string bandHatch = "Solid";
  bool meanBold = false;
  bool useEventRange = false;
  std::string startEvent;
  std::string endEvent;
  std::vector<std::string> intermediateEvents;
  std::vector<std::string> excludedEvents;
  bool useP2DStdDev = false;
  int32_t stdDevComponent = -1;
  bool useP2DBarGraph = false;
  float barPosition = 0.0f;
  float barWidth = 1.0f;
  // The file set in which a link-model-based signal's definition is looked up: the dialog keeps
  // "ALL_FILES", the command its own file set.
  std::string linkLookupFileSet = "ALL_FILES";
  // The annotations the dialog edits: the local ones go with the new template, those of global
  // scope stay here for the graph at the location.
  std::vector<GraphEventEntry> annotations;

  // The template of the request. False with the refusal text (no "Error!" prefix); warnings are
  // texts the caller shows or logs while the template is still accepted.
  bool BuildTemplate(GraphTrace& out, std::string& refusal, std::vector<std::string>& warnings) const;
  // "Global Min to Max" 1, "By Explicit Setting" 2, "Normalize 0% to 100%" 3 (any case); other texts
  // 3 for X and 1 for Y.
  int32_t XScaleKind() const;
  int32_t YScaleKind() const;
  // Title, labels, scientific notation, legend and scale kinds onto a graph (empty texts leave the
  // graph's own).
  void ApplyGraphSettings(ReportGraph2D& graph) const;
  // A new location (page, row, column): the global annotations give way to every annotation of
  // the report line graphs anchored there, and the title and axis labels become those of the last
  // graph anchored there (empty when none is). True when a graph is anchored there.
  bool TakeLocationGraph();
};

// The request that shows a report line graph's template in the dialog (its Modify): the graph's
// place, title, labels, scales and legend, the template's signals, styles, event range and file
// set, and the annotations of the graph (global) and of the template (local).
GraphRequest RequestForGraph(const ReportGraph2D& graph, size_t templateIndex);

// The values of the link-model-based signal dialog that the graph dialog opens for an axis: the
// signal's name and definition (that of the signal found, or empty).
struct GraphModelSignalValues {
  std::string name;
  LinkModelSignalDefinition definition;
  bool operator==(const GraphModelSignalValues&) const = default;
};

// The first signal of a file set (empty or "ALL_FILES": every motion file) in the open motion
// files; null when none.
CRow* FindLinkModelSignalInFileSet(const std::string& fileSet, const std::string& name, int32_t type,
                                   bool processed, const std::string& folder);

// Where the dialog may put a graph (the Done rule): the report's items of the page whose cell
// ranges overlap the new one decide. modify: the request edits the graph at the old location.
struct GraphPlacement {
  int32_t page = 1;
  int32_t row = 0;  // from 0
  int32_t column = 0;
  int32_t rowExtent = 0;  // span - 1
  int32_t columnExtent = 0;
};
bool CanPlaceGraph(const GraphTrace& candidate, const GraphPlacement& target, bool modify, const GraphPlacement& old);

// What the Add / Modify Graph dialog takes and gives from the report view: the request, whether
// it modifies the graph at oldPlace, and on Done the template it built (with the local
// annotations; the global ones stay in the request).
struct GraphDialogValues {
  GraphRequest request;
  bool modify = false;
  GraphPlacement oldPlace;
  GraphTrace result;
};

}  // namespace kw::reports::items
