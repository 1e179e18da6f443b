// Make_Line_Graph: a line graph of signals on a report page, or one more template of the graph
// that stands exactly there. The parameters fill a graph request (reports/items/graph_request.h),
// whose template the command inserts.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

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
