// The data tree's graph panes as the pane commands and the view's menu reach them: the tree
// refilled, a signal put into a pane, the signals of a pane or every pane taken out. The data-tree
// bar provides it while it lives.
#pragma once

#include <cstdint>
#include <string>

#include "data/signal_types.h"

namespace kw::commands::reports {

class IGraphPaneSignals {
 public:
  virtual ~IGraphPaneSignals() = default;
  // The workspace signal index rebuilt and the tree refilled from it.
  virtual void RefreshTree() = 0;
  // One signal into pane `pane` (from 0; -1 or past the last: a new pane) before its entry `place`
  // (-1: appended, which keeps no zoom range); the zoom range is kept with the signal. False when
  // the tree has no such signal or five panes are in use.
  virtual bool GraphSignalInPane(SignalType type, const std::string& name, bool processed, const std::string& folder,
                                 int32_t component, int32_t pane, int32_t place, float zoomStart, float zoomEnd) = 0;
  // The signals of a pane (place -1) or one of them; a pane left empty closes the gap.
  virtual void RemovePaneSignals(int32_t pane, int32_t place) = 0;
  // The panes in use.
  virtual int32_t PaneCount() const { return 0; }
  // Every pane taken out, the tree's graph selection with them.
  virtual void RemoveAllPanes() {}
  // Asks which pane to take out and takes it out; false when there is none or none was chosen.
  virtual bool RemoveChosenPane() { return false; }
};

// The panes while the data tree lives; null otherwise.
IGraphPaneSignals* GraphPaneSignals();
// Installs the panes (null removes them); returns the previous ones.
IGraphPaneSignals* SetGraphPaneSignals(IGraphPaneSignals* panes);

}  // namespace kw::commands::reports
