#include "commands/reports/report_command_support.h"

#include <cstddef>

#include "reports/items/report_item_list.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/report_section.h"

namespace kw::commands::reports {

void RefreshReportPage(int32_t page, bool growTitles) {
  if (page < 0) return;
  const size_t size = static_cast<size_t>(page) + 1;
  if (CReport* report = g_pReport) {
    if (growTitles && report->pageTitles.size() < size) report->pageTitles.resize(size);
    if (report->pageItemCounts.size() < size) report->pageItemCounts.resize(size, 0);
  }
  if (g_pReportView != nullptr) {
    g_pReportView->pageItemCounts[static_cast<size_t>(page)] = g_pReportView->CountPageItems(page);
    g_pReportView->LayoutPage(page);
  }
}

void ReportChanged() {
  kw::document::Frame().UpdateAllViews();
  if (g_pDocument != nullptr) g_pDocument->SetModifiedFlag(true);
}

void RefreshReportItemList() {
  if (kw::reports::items::CReportItemList* list = kw::reports::items::ReportItemList()) list->Refresh();
}

}  // namespace kw::commands::reports
