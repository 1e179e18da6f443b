/*
 * Carries out the two script commands that take content off the report, one by place on a page and
 * one by whole page. Each CheckParameters logs what is missing in the values, and each Execute
 * goes through ParametersAccepted before it touches the report. The two treat failure differently:
 * deleting items returns false when the parameters are refused or when no place held anything,
 * while deleting pages returns true even when its parameters are refused.
 */
#include "commands/reports/delete_report_commands.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/reports/report_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "pipeline/parameter_evaluation.h"
#include "reports/items/report_item_list.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

using kw::reports::items::CReportItemList;

// ============================== Delete_Report_Item ==============================

CCommandReportDeleteItem::CCommandReportDeleteItem() {
  SetNames({"Delete_Report_Item"});
  Description = "Delete Items from a report.";
  AddParameter("PAGE_NUMBER", PARAM_TEXT, "", false);
  AddParameter("COLUMN_NUMBER", PARAM_TEXT, "", false);
  AddParameter("ROW_NUMBER", PARAM_TEXT, "", false);
  AddAliasedParameter({"DELETE_ALL_INSTANCES", "DELETE_ALL"}, "TRUE", PARAM_SWITCH, true);
  AddParameter("INSTANCE_NUMBER", PARAM_TEXT, "1", true);
  DescribeNumbers({"PAGE_NUMBER", "COLUMN_NUMBER", "ROW_NUMBER", "INSTANCE_NUMBER"}, kw::pipeline::WholeNumber().List().AtLeast(1));
}

bool CCommandReportDeleteItem::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = true;
  // Logs and carries on, so one check names each list that is missing instead of stopping at the
  // first.
  auto fail = [&](const char* message) {
    log.AddText(message, LOG_ERROR);
    ok = false;
  };
  if (p.ListValue("PAGE_NUMBER").empty()) fail("\tError! No pages were specified");
  if (p.ListValue("COLUMN_NUMBER").empty()) fail("\tError! No columns were specified");
  if (p.ListValue("ROW_NUMBER").empty()) fail("\tError! No rows were specified");
  // The instance list counts only when single instances are to go, so an empty one is accepted
  // under DELETE_ALL.
  if (!p.GetBoolValue("DELETE_ALL") && p.ListValue("INSTANCE_NUMBER").empty()) fail("\tError! No instances were specified");
  return ok;
}

bool CCommandReportDeleteItem::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  std::vector<std::string> pages = ListValue("PAGE_NUMBER");
  std::vector<std::string> columns = ListValue("COLUMN_NUMBER");
  std::vector<std::string> rows = ListValue("ROW_NUMBER");
  std::vector<std::string> instances = ListValue("INSTANCE_NUMBER");
  const bool all = GetBoolValue("DELETE_ALL");
  // The longest list sets the number of places. Pages 1, 2 and 3 with the single column 2 and the
  // single row 1 give n = 3: the same cell on three pages.
  const size_t n = std::max({pages.size(), columns.size(), rows.size(), instances.size()});
  // The wrappers refer to the local vectors, so the resize below widens those vectors themselves
  // and pages[i], columns[i] and rows[i] exist for each i below n.
  std::vector<std::reference_wrapper<std::vector<std::string>>> lists = {pages, columns, rows};
  // Under DELETE_ALL the instance list is neither checked nor widened, which is why the loop below
  // must not index it then.
  if (!all) lists.push_back(instances);
  for (std::vector<std::string>& list : lists) {
    // A list holds either one entry, which is repeated, or exactly n. Two rows against three pages
    // abort here, before anything has been deleted.
    if (list.size() != 1 && list.size() != n) {
      log.AddText("\tError! Command aborted because the size of the parameters is inconsistent", LOG_ERROR);
      return false;
    }
    if (list.size() == 1) list.resize(n, list.front());
  }
  // The first selected file is the context in which the number texts are evaluated; without a file
  // list the context is empty.
  const std::string context = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetSelectedName(0) : std::string();
  // The list window's own list while it lives (it shows the result), else one for this run.
  CReportItemList ownList;
  CReportItemList* list = kw::reports::items::ReportItemList();
  if (list == nullptr) list = &ownList;
  bool deletedAny = false;
  for (size_t i = 0; i < n; ++i) {
    const int32_t page = EvaluateIntParameter(pages[i], context, log);
    const int32_t column = EvaluateIntParameter(columns[i], context, log);
    const int32_t row = EvaluateIntParameter(rows[i], context, log);
    const int32_t instance = all ? 0 : EvaluateIntParameter(instances[i], context, log);
    const std::string place = FormatStdString(" Report Item at Page %d Column %d Row %d", page, column, row);
    // The page is passed as typed, counted from 1, but row and column count from 0, and the row
    // comes first: column 2, row 1 is passed as 0, 1.
    if (list->DeleteItemsAt(page, row - 1, column - 1, all, instance)) {
      log.AddString("\tDeleted" + place, LOG_INFORMATION);
      deletedAny = true;
    } else {
      // A place that yields nothing is logged and the run goes on with the next one.
      log.AddString("\tWarning! Could not locate" + place, LOG_INFORMATION);
    }
  }
  if (deletedAny) kw::commands::reports::ReportChanged();
  // One place with a deletion is enough for success, even if others were not found.
  return deletedAny;
}

// ============================== Delete_Report_Page ==============================

CCommandReportDeletePage::CCommandReportDeletePage() {
  SetNames({"Delete_Report_Page"});
  Description = "Delete page(s) from a report.";
  AddParameter("PAGE_NUMBER", PARAM_TEXT, "", false);
  DescribeNumber("PAGE_NUMBER", kw::pipeline::WholeNumber().List().AtLeast(1));
}

bool CCommandReportDeletePage::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  std::vector<int> pages;
  p.GetIntListValue("PAGE_NUMBER", pages);
  if (pages.empty()) {
    log.AddText("\tInfo! Command aborted because no page numbers were specified", LOG_INFORMATION);
    return false;
  }
  for (int page : pages) {
    if (page < 1) {
      log.AddText("\tInfo! Command aborted because a page number <- was specified", LOG_INFORMATION);
      return false;
    }
  }
  return true;
}

bool CCommandReportDeletePage::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  std::vector<int> pages;
  GetIntListValue("PAGE_NUMBER", pages);
  // The sort also brings equal numbers together, which std::unique needs to drop them. Pages 3, 5,
  // 3 become 5, 3, 3 and then 5, 3, so page 3 is deleted once and not followed by the page that
  // moved into its number.
  std::sort(pages.begin(), pages.end(), std::greater<>());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  for (int page : pages) {
    kw::commands::reports::RefreshReportItemList();
    kw::reports::CInteractiveGraphView::DeletePage(page);
    kw::commands::reports::RefreshReportItemList();
  }
  kw::commands::reports::ReportChanged();
  return true;
}
