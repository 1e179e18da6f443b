/*
 * Gives the report commands their shared steps around a change: finding the line graph to work on,
 * bringing a page's counts and layout up to date, and telling the views, the document and the item
 * list. The helpers work on global objects, and those that may be absent are tested first, so that
 * part is skipped when there is no report, view, document or list.
 */
#include "commands/reports/report_command_support.h"

#include <cstddef>

#include "core/processing_log.h"
#include "reports/graphs/report_graph.h"
#include "reports/items/report_item_list.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/report_section.h"

namespace kw::commands::reports {

ReportGraph2D* LineGraphAt(int32_t page, int32_t column, int32_t row, int32_t columnExtent, int32_t rowExtent,
                           CProcessingLog& log) {
  // Only column and row change to counting from 0; the page stays counted from 1. Column 1, row 2
  // is looked up as 0, 1.
  CInteractiveGraphViewItem* item = kw::reports::FindReportItemAt(page, column - 1, row - 1, columnExtent, rowExtent);
  if (item == nullptr) {
    log.AddString("\tError! Processing Aborted because the line graph item does not exist.", LOG_INFORMATION);
    return nullptr;
  }
  auto* graph = dynamic_cast<ReportGraph2D*>(item);
  if (graph == nullptr)
    log.AddString("\tWarning! No changes made because report Graph specified is not a line graph.", LOG_INFORMATION);
  return graph;
}

void RefreshReportPage(int32_t page, bool growTitles) {
  if (page < 0) return;
  const size_t size = static_cast<size_t>(page) + 1;
  // The page number is used directly as index, so page 2 needs three entries. The size tests mean
  // the lists only grow, and existing titles and counts are kept.
  if (CReport* report = g_pReport) {
    if (growTitles && report->pageTitles.size() < size) report->pageTitles.resize(size);
    if (report->pageItemCounts.size() < size) report->pageItemCounts.resize(size, 0);
  }
  if (g_pReportView != nullptr) {
    // The count is stored before the page is laid out.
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
