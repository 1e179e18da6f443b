/*
 * Holds one pointer to the installed panes and hands out a static do-nothing object while it is
 * null, so callers need no check.
 */
#include "datatree/graph_panes.h"

namespace kw::datatree {

namespace {
IGraphPanes*& InstalledPanes() {
  static IGraphPanes* panes = nullptr;
  return panes;
}
}  // namespace

IGraphPanes& GraphPanes() {
  static IGraphPanes none;
  IGraphPanes* panes = InstalledPanes();
  return panes != nullptr ? *panes : none;
}

IGraphPanes* SetGraphPanes(IGraphPanes* panes) {
  IGraphPanes* previous = InstalledPanes();
  InstalledPanes() = panes;
  return previous;
}

}  // namespace kw::datatree
