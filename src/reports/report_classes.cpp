/*
 * Installs the rule that tells report page items from other objects, and ties the bitmap and
 * balloon item codes to their runtime classes.
 */
#include "reports/report_classes.h"

#include "reports/balloon_item.h"
#include "reports/image_item.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/report_section.h"
#include "workspace/object_records.h"

namespace kw::reports {

namespace {
bool IsReportPageItem(const KWObject& object) {
  const auto* item = dynamic_cast<const CInteractiveGraphViewItem*>(&object);
  // The cast gives null for objects of other classes, so kind is read last.
  return item != nullptr && item->kind == kModeReport;
}
}  // namespace

void LinkReportItemClasses() {
  SetReportPageItemRule(IsReportPageItem);
  kw::workspace::SetItemClass(kw::workspace::kBitmapReportItem, RUNTIME_CLASS(CBitmapReportItem));
  kw::workspace::SetItemClass(kw::workspace::kBalloonReportItem, RUNTIME_CLASS(CBalloonReportItem));
}

}  // namespace kw::reports
