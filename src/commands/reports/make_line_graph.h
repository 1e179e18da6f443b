// Make_Line_Graph: a line graph of signals on a report page, or one more template of the graph
// that stands exactly there. The parameters fill a graph request (reports/items/graph_request.h),
// whose template the command inserts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"
#include "reports/graphs/graph_records.h"

class ReportGraph2D;

namespace kw::reports::items {
struct GraphRequest;
}

class CCommandReportMakeLineGraph : public CCommandBase {
 public:
  CCommandReportMakeLineGraph();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandReportMakeLineGraph>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }

  // The steps of Execute.
  bool CheckGraphSources(CProcessingLog& log);
  // The request from the parameters (no checks).
  void FillGraphRequest(kw::reports::items::GraphRequest& request, CProcessingLog& log);
  // X_DATA_NAME; left out against FRAME_NUMBERS it is TIME, the graph dialog's X signal.
  std::string XDataName() const;
  // The graph with the template inserted, or null after a logged refusal.
  ReportGraph2D* InsertGraph(const kw::reports::items::GraphRequest& request, CProcessingLog& log);
};

namespace kw::commands::reports {
// Places a graph template at the request's cell: a new report line graph there, or the next
// template of the one standing exactly there (refusals logged); the graph takes the annotations.
ReportGraph2D* PlaceGraphTemplate(const kw::reports::items::GraphRequest& request, GraphTrace graphTemplate,
                                  const std::vector<GraphEventEntry>& annotations, CProcessingLog& log);
// The Add / Modify Graph dialog (through its command dialog) from the report view: on a report
// line graph it modifies the graph's first template and place, without one it adds a graph on the
// page. Refusals go to the log; true when the report changed.
bool EditGraphInDialog(ReportGraph2D* graph, int32_t page, CProcessingLog& log);
}  // namespace kw::commands::reports
