/*
 * Writes report content to files for two script commands. Export_Graph works through the report
 * view: it settles format and file name, shows the page under ReportPageGuard, puts the items of
 * one cell into the view's selection when a single place is wanted, and logs the outcome after the
 * view is restored. Export_Metric_Table needs no view, since the table item writes itself. Both
 * find items with ForItemsAt, which takes the page from 1 but column and row from 0, so they
 * subtract 1 from the script's numbers first.
 */
#include "commands/reports/report_graph_export.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "commands/reports/print_report_command.h"
#include "core/processing_log.h"
#include "core/program_messages.h"
#include "core/strings.h"
#include "pipeline/interaction.h"
#include "pipeline/output_paths.h"
#include "reports/graphs/page_svg.h"
#include "reports/items/metric_table.h"
#include "reports/page_view.h"
#include "reports/report_export.h"
#include "reports/report_item.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/object_list.h"

namespace {

using kw::reports::CInteractiveGraphView;

// The cast to unsigned char matters: toupper is undefined for negative values, which a plain char
// can hold for non-ASCII letters.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The items of the workspace object list standing at a place of a page (their first cell).
template <class Visit>
void ForItemsAt(int32_t page, int32_t column, int32_t row, Visit visit) {
  if (g_pObjList == nullptr) return;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    auto* item = dynamic_cast<CInteractiveGraphViewItem*>(g_pObjList->GetAt(i));
    if (item != nullptr && item->page == page && item->column == column && item->row == row) {
      // The visitor decides whether to go on: true continues with the next item, false ends the
      // walk. Several items can stand in the same cell.
      if (!visit(*item)) return;
    }
  }
}

// Shows a page of the report for the lifetime of the guard: report mode, the page, zoom 100;
// everything comes back afterwards.
class ReportPageGuard {
 public:
  // The old mode, page and zoom are saved in the initialiser list, before the body changes them.
  // The layout is prepared last, when mode and page are already set.
  ReportPageGuard(CInteractiveGraphView& view, int32_t page)
      : view_(view), mode_(g_ApplicationMode), page_(view.currentPage), zoom_(view.zoomPercent) {
    kw::commands::reports::SwitchApplicationMode(kModeReport);
    view.currentPage = page;
    view.PrepareLayoutAtZoom(100);
  }
  // Runs on every way out of the block, including the early return of Execute when the place has
  // no graph. It does not cover the view's selection, which Execute restores itself.
  ~ReportPageGuard() {
    view_.currentPage = page_;
    view_.PrepareLayoutAtZoom(zoom_);
    kw::commands::reports::SwitchApplicationMode(mode_);
  }
  ReportPageGuard(const ReportPageGuard&) = delete;
  ReportPageGuard& operator=(const ReportPageGuard&) = delete;

 private:
  // A reference, so the view has to outlive the guard.
  CInteractiveGraphView& view_;
  int32_t mode_;
  int32_t page_;
  int32_t zoom_;
};

// Compares upper-case names only; callers pass text that went through Upper or came from
// FormatFromFileName.
bool IsImageFormat(const std::string& format) {
  return format == "BMP" || format == "PNG" || format == "JPG" || format == "GIF";
}

}  // namespace

CCommandReportExportGraph::CCommandReportExportGraph() {
  SetNames({"Export_Graph"});
  Description =
      "Export a graph from the report. Formats include exporting page as .png, .jpg, .bmp, .gif and SVG or exporting "
      "Graph as EMF.";
  AddParameter("PAGE_NUMBER", PARAM_INT, "", false);
  // A whole page is the default, and column and row may then stay empty. They count only when this
  // is FALSE, which is why Execute checks them and CheckParameters does not.
  AddParameter("EXPORT_PAGE", PARAM_SWITCH, "TRUE", true);
  AddParameter("COLUMN_NUMBER", PARAM_INT, "", true);
  AddParameter("ROW_NUMBER", PARAM_INT, "", true);
  AddParameter("EXPORT_FORMAT", PARAM_TEXT, "", true);
  AddParameter("EXPORT_FILENAME", PARAM_TEXT, "", true);
  DescribeNumbers({"PAGE_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestPage));
  DescribeNumbers({"ENTITY_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumbers({"COLUMN_NUMBER", "ROW_NUMBER", "COLUMN_SPAN", "ROW_SPAN"},
                  kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestCellPlace));
}

bool CCommandReportExportGraph::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  if (properties.GetIntValue("PAGE_NUMBER") <= 0) {
    log.AddEntry("\tError! PAGE_NUMBER must be greater than zero!", LOG_INFORMATION);
    return false;
  }
  return true;
}

// Gives the format for a file name, or an empty text when the extension is not known. "out/a.jpeg"
// gives "JPG" and "a.txt" gives an empty text. In "run.v2/graph" the last dot belongs to the
// folder, so the name counts as having no extension and gives "SVG".
std::string CCommandReportExportGraph::FormatFromFileName(const std::string& fileName) {
  const size_t separator = fileName.find_last_of("/\\");
  const size_t dot = fileName.rfind('.');
  // A name without an extension is written as an SVG document.
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return "SVG";
  const std::string extension = Upper(fileName.substr(dot + 1));
  if (extension == "JPEG") return "JPG";
  for (const char* known : {"JPG", "GIF", "PNG", "BMP", "EMF", "PDF", "SVG"}) {
    if (extension == known) return extension;
  }
  return {};
}

bool CCommandReportExportGraph::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  std::string format = Upper(GetValue("EXPORT_FORMAT"));
  std::string fileName = GetValue("EXPORT_FILENAME");
  // An explicit EXPORT_FORMAT wins over the extension of the file name. With neither given, the
  // format is SVG and the name is asked for below.
  if (format.empty()) {
    if (fileName.empty()) {
      format = "SVG";
    } else {
      format = FormatFromFileName(fileName);
      if (format.empty()) {
        log.AddEntry("\tError! Export_Graph: the extension of " + fileName +
                         " is none of .jpg, .jpeg, .gif, .png, .bmp, .emf, .pdf and .svg; give EXPORT_FORMAT.",
                     LOG_ERROR);
        return true;
      }
    }
  }
  if (fileName.empty()) {
    std::string filter;
    // For PNG this gives "PNG Files (*.PNG)|*.PNG|All Files (*.*)|*.*||".
    FormatString(filter, "%s Files (*.%s)|*.%s|All Files (*.*)|*.*||", format.c_str(), format.c_str(), format.c_str());
    // The graphs of a place as SVG are numbered files: the question names those written.
    std::optional<kw::pipeline::ScopedSaveQuestionFiles> asked;
    // The optional lets the scoped object exist only for this case, yet live beyond the if, until
    // the save question has been answered.
    if (format == "SVG" && !GetBoolValue("EXPORT_PAGE"))
      asked.emplace([page = GetIntValue("PAGE_NUMBER"), column = GetIntValue("COLUMN_NUMBER") - 1,
                     row = GetIntValue("ROW_NUMBER") - 1](const std::string& chosen) {
        // Picks items by the same place and kind as the export below, and resolves the path the
        // same way, so that the question is about the files the export will write.
        std::vector<CInteractiveGraphViewItem*> items;
        ForItemsAt(page, column, row, [&](CInteractiveGraphViewItem& item) {
          if (item.kind == kModeReport) items.push_back(&item);
          return true;
        });
        return kw::reports::SelectionSvgPlannedFiles(items, kw::pipeline::ResolveOutputPath(chosen));
      });
    fileName = kw::pipeline::PipelineInteraction().ChooseSaveFile("Export_Graph", filter, format);
    if (fileName.empty()) return false;
  }
  fileName = kw::pipeline::ResolveOutputPath(fileName);
  const int32_t page = GetIntValue("PAGE_NUMBER");
  const bool wholePage = GetBoolValue("EXPORT_PAGE");
  int32_t column = GetIntValue("COLUMN_NUMBER");
  int32_t row = GetIntValue("ROW_NUMBER");
  // Tested before the subtraction below, on the numbers as the script gave them.
  if (!wholePage && (column <= 0 || row <= 0)) {
    log.AddEntry("Command Aborted! Column Number <=0 or Row Number <= 0", LOG_INFORMATION);
    return false;
  }
  // From here on both count from 0, as the items do; the error message further down adds 1 again.
  --column;
  --row;
  const bool known = IsImageFormat(format) || format == "EMF" || format == "PDF" || format == "SVG";
  if (!known) {
    log.AddEntry("\tError! Export_Graph: EXPORT_FORMAT " + format +
                     " is none of JPG, GIF, PNG, BMP, EMF, PDF and SVG; nothing was written.",
                 LOG_ERROR);
    return true;
  }
  CInteractiveGraphView* view = g_pReportView;
  if (view == nullptr) {
    log.AddEntry("\tError! Export_Graph: there is no report view to export from.", LOG_ERROR);
    return true;
  }
  const int32_t lastPage = view->GetHighestReportPage();
  if (page > lastPage) {
    log.AddMessageArgs(kw::messages::kExportPagePastLast, std::to_string(page), std::to_string(lastPage));
    return true;
  }
  kw::reports::IReportImageExporter* exporter = kw::reports::ReportImageExporter();
  // SVG is written without the exporter, so it still works where none is installed; the other
  // formats stop here.
  if (format != "SVG" && exporter == nullptr) {
    log.AddEntry("\tError! Export_Graph: " + format + " files can only be written where the report view is shown.",
                 LOG_ERROR);
    return true;
  }

  // These results are declared outside the block so that logging happens after the guard has put
  // mode, page and zoom back.
  kw::core::SafeWriteResult written;
  std::string writtenPath = fileName;  // the file a failure names (a later one of a selection's SVG files)
  std::vector<std::string> exported = {fileName};  // the files written, each logged
  std::vector<std::string> stale;                   // of an earlier export of the place, left beside them
  {
    ReportPageGuard shown(*view, page);
    if (wholePage) {
      if (format == "SVG") {
        // The page's lines as wide as it prints them.
        written = kw::reports::ExportPageAsSvg(*view, fileName, true);
      } else if (IsImageFormat(format)) {
        written = exporter->ExportPageImage(*view, fileName);
      } else {
        written = exporter->ExportPagePdf(*view, fileName);
      }
    } else {
      // The export functions take their items from the view's selection, so the user's selection
      // is copied, replaced for the export and put back afterwards.
      const std::vector<CInteractiveGraphViewItem*> saved = view->selection;
      view->selection.clear();
      bool anyGraph = false;
      ForItemsAt(page, column, row, [&](CInteractiveGraphViewItem& item) {
        // Items of another mode at the same cell are skipped, and the walk goes on.
        if (item.kind != kModeReport) return true;
        view->selection.push_back(&item);
        // All report items at the place are exported together, but at least one of them must be a
        // graph. A cell holding only a text item is refused.
        anyGraph = anyGraph || kw::reports::AsReportGraph(&item) != nullptr;
        return true;
      });
      if (!anyGraph) {
        // This return leaves before the common restore below, so it has to restore the selection
        // itself.
        view->selection = saved;
        log.AddEntry(FormatStdString("\tError! Export_Graph: there is no graph at page %d, column %d, row %d.", page,
                                     column + 1, row + 1),
                     LOG_ERROR);
        return true;
      }
      if (format == "SVG") {
        written = kw::reports::ExportSelectionAsSvg(*view, fileName, &writtenPath);
        // Asked while the selection still holds the place's items, because the file names are
        // worked out from them. Leftovers of an earlier export are looked up only after a
        // successful write.
        exported = kw::reports::SelectionSvgFiles(view->selection, fileName);
        if (written) stale = kw::reports::StaleSelectionSvgFiles(view->selection, fileName);
      } else if (IsImageFormat(format)) {
        written = exporter->ExportSelectionImage(*view, fileName);
      } else {
        written = exporter->ExportSelectionPdf(*view, fileName);
      }
      view->selection = saved;
    }
  }
  // For several SVG files, the path named is the one ExportSelectionAsSvg stored, not necessarily
  // the name the script gave.
  if (!written) {
    log.AddEntry("\tError! Could not open the file! " + written.Describe(writtenPath), LOG_ERROR);
    return true;
  }
  for (const std::string& path : exported) log.AddEntry("\tExported File : " + path, LOG_INFORMATION);
  if (!stale.empty()) log.AddEntry("\t" + kw::reports::StaleSelectionSvgWarning(stale, exported), LOG_WARNING);
  return true;
}

CCommandReportExportMetricTable::CCommandReportExportMetricTable() {
  SetNames({"Export_Metric_Table"});
  Description = "Export a metric table from the report to a text file.";
  AddParameter("PAGE_NUMBER", PARAM_INT, "", false);
  AddParameter("COLUMN_NUMBER", PARAM_INT, "", false);
  AddParameter("ROW_NUMBER", PARAM_INT, "", false);
  AddParameter("EXPORT_FILENAME", PARAM_TEXT, "", false);
  DescribeNumbers({"PAGE_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestPage));
  DescribeNumbers({"ENTITY_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumbers({"COLUMN_NUMBER", "ROW_NUMBER", "COLUMN_SPAN", "ROW_SPAN"},
                  kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestCellPlace));
}

// Reports each bad parameter instead of stopping at the first. The file name is required because
// this command has no save prompt to fall back on, unlike Export_Graph.
bool CCommandReportExportMetricTable::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool valid = true;
  for (const char* name : {"PAGE_NUMBER", "ROW_NUMBER", "COLUMN_NUMBER"}) {
    if (properties.GetIntValue(name) <= 0) {
      log.AddMessageNames(24217, name, "ZERO");
      valid = false;
    }
  }
  if (properties.GetValue("EXPORT_FILENAME").empty()) {
    log.AddEntry("\tError! A filename is required in EXPORT_FILENAME!", LOG_INFORMATION);
    valid = false;
  }
  return valid;
}

bool CCommandReportExportMetricTable::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const int32_t page = GetIntValue("PAGE_NUMBER");
  const int32_t column = GetIntValue("COLUMN_NUMBER") - 1;
  const int32_t row = GetIntValue("ROW_NUMBER") - 1;
  const std::string fileName = kw::pipeline::ResolveOutputPath(GetValue("EXPORT_FILENAME"));
  // Points into the workspace's object list and is not owned here.
  const CTextItem* table = nullptr;
  // A failed cast leaves the pointer null and the walk continues, so the first text item at the
  // cell is taken and other kinds of item in front of it do no harm.
  ForItemsAt(page, column, row, [&](CInteractiveGraphViewItem& item) {
    table = dynamic_cast<const CTextItem*>(&item);
    return table == nullptr;
  });
  if (table == nullptr) {
    log.AddMessage(24218);
    return true;
  }
  std::vector<std::string> warnings;
  // The warnings are logged only when the table was written; after a failure just the error
  // appears.
  if (!table->ExportMetricTable(fileName, &warnings)) {
    log.AddEntry("\tError! Export_Metric_Table: the table could not be written to " + fileName + ".", LOG_ERROR);
    return true;
  }
  for (const std::string& warning : warnings) log.AddEntry("\t" + warning, LOG_WARNING);
  log.AddEntry("\tExported File : " + fileName, LOG_INFORMATION);
  return true;
}
