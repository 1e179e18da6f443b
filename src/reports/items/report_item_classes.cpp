#include "reports/items/report_item_classes.h"

#include "reports/graphs/report_graph.h"
#include "reports/report_classes.h"

namespace kw::reports::items {
void LinkAllReportItemClasses() {
  kw::reports::LinkReportItemClasses();
  kw::reports::graphs::LinkReportGraphClass();
}
}  // namespace kw::reports::items
