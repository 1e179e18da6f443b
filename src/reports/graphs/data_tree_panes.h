// The data tree's graphs as signal-graph panes (Graph2D items of kind 1 in the workspace object
// list) laid out on page 1 of the 2D view in the event-processing mode.
#pragma once

#include "datatree/graph_panes.h"

namespace kw::reports {

class DataTreeGraphPanes : public kw::datatree::IGraphPanes {
 public:
  std::vector<kw::datatree::PaneRange> CurrentPanes() override;
  void RemovePanes() override;
  void CreatePane(int32_t row, const kw::datatree::PaneTrace& trace, bool keepRange, float start,
                  float end) override;
  void AddTrace(int32_t row, const kw::datatree::PaneTrace& trace) override;
  void SetTitle(int32_t row, const std::string& title) override;
  void LayoutPanes(int32_t count) override;
  void ResetPage() override;
  int32_t RemoveReportGraphsOf(SignalType type, const std::string& name) override;
};

// Installs one DataTreeGraphPanes for the data tree (idempotent).
void InstallDataTreeGraphPanes();

}  // namespace kw::reports
