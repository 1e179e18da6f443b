#include "reports/items/report_item_classes.h"

#include "reports/graphs/report_graph.h"
#include "reports/items/metric_table.h"
#include "reports/report_classes.h"

namespace kw::reports::items {
void LinkAllReportItemClasses() {
  kw::reports::LinkReportItemClasses();
  kw::reports::graphs::LinkReportGraphClass();
  kw::workspace::SetItemClass(kw::workspace::kTextItem, RUNTIME_CLASS(CTextItem));
}
}  // namespace kw::reports::items
