#include "reports/report_classes.h"

#include "reports/balloon_item.h"
#include "reports/image_item.h"
#include "workspace/object_records.h"

namespace kw::reports {

void LinkReportItemClasses() {
  kw::workspace::SetItemClass(kw::workspace::kBitmapReportItem, RUNTIME_CLASS(CBitmapReportItem));
  kw::workspace::SetItemClass(kw::workspace::kBalloonReportItem, RUNTIME_CLASS(CBalloonReportItem));
}

}  // namespace kw::reports
