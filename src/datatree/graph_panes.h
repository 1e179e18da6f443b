// What the data tree needs of the signal-graph panes of the 2D view (application mode 1): the
// panes it made, new panes with their traces, titles and the page layout. The program installs the
// implementation over the 2D graph items; without one nothing is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/signal_types.h"

namespace kw::datatree {

// One curve of a pane: the X signal ("TIME", "ANALOGTIME" or "FRAMES") against one component.
struct PaneTrace {
  std::string xName;
  std::string file;
  SignalType type = 0;
  bool processed = false;
  std::string folder;
  std::string name;
  int32_t component = 0;
  int32_t firstFrame = 1;
  int32_t lastFrame = 1;
  bool operator==(const PaneTrace&) const = default;
};

// A pane as it is now: its row and, when the user zoomed its X axis, the range shown.
struct PaneRange {
  int32_t row = 0;
  bool zoomed = false;
  float start = 0.0f;
  float end = 0.0f;
};

class IGraphPanes {
 public:
  virtual ~IGraphPanes() = default;
  // The panes the data tree made, in list order.
  virtual std::vector<PaneRange> CurrentPanes() { return {}; }
  // Takes every data-tree pane out of the view.
  virtual void RemovePanes() {}
  // A new pane on row `row` with its first trace; with a kept range its X axis shows [start, end]
  // (widening only), otherwise it scales itself.
  virtual void CreatePane(int32_t /*row*/, const PaneTrace& /*trace*/, bool /*keepRange*/, float /*start*/,
                          float /*end*/) {}
  virtual void AddTrace(int32_t /*row*/, const PaneTrace& /*trace*/) {}
  virtual void SetTitle(int32_t /*row*/, const std::string& /*title*/) {}
  // Page 1 laid out for `count` panes (at least 2) and redrawn, in the event-processing mode.
  virtual void LayoutPanes(int32_t /*count*/) {}
  // Page 1 back to its three-pane layout, redrawn.
  virtual void ResetPage() {}
  // Takes every report graph with a curve of this signal out of the report; the count removed.
  virtual int32_t RemoveReportGraphsOf(SignalType /*type*/, const std::string& /*name*/) { return 0; }
};

// The installed panes; never null (a do-nothing default).
IGraphPanes& GraphPanes();
// Installs panes (not owned) and returns the previous ones; nullptr restores the default.
IGraphPanes* SetGraphPanes(IGraphPanes* panes);

}  // namespace kw::datatree
