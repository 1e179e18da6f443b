/*
 * Runs the link functions of the base items, the line graph, the stagger graph and the information
 * items, then ties the text table and the temporal distance item to their kind codes itself.
 */
#include "reports/items/report_item_classes.h"

#include "reports/graphs/report_graph.h"
#include "reports/graphs/stagger_graph.h"
#include "reports/items/info_items.h"
#include "reports/items/metric_table.h"
#include "reports/items/temporal_distance_item.h"
#include "reports/report_classes.h"

namespace kw::reports::items {
void LinkAllReportItemClasses() {
  kw::reports::LinkReportItemClasses();
  kw::reports::graphs::LinkReportGraphClass();
  kw::reports::graphs::LinkStaggerGraphClass();
  LinkInfoItemClasses();
  kw::workspace::SetItemClass(kw::workspace::kTextItem, RUNTIME_CLASS(CTextItem));
  kw::workspace::SetItemClass(kw::workspace::kTemporalDistanceReportItem, RUNTIME_CLASS(CTemporalDistanceReportItem));
}
}  // namespace kw::reports::items
