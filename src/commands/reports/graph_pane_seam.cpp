/*
 * Keeps the one pointer to the installed graph panes; it does not own them, and it starts as null.
 */
#include "commands/reports/graph_pane_seam.h"

#include <utility>

namespace kw::commands::reports {

namespace {
IGraphPaneSignals* g_panes = nullptr;
}  // namespace

IGraphPaneSignals* GraphPaneSignals() { return g_panes; }
IGraphPaneSignals* SetGraphPaneSignals(IGraphPaneSignals* panes) { return std::exchange(g_panes, panes); }

}  // namespace kw::commands::reports
