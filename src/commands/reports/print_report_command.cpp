/*
 * Prints the report from a script, and holds the catalogue registration and the mode switching
 * that other report code uses. Printing has to happen in a mode with report pages, so
 * PageModeScope switches for the length of a block and its destructor switches back.
 * SwitchApplicationMode is the single path for both directions and also tells the page view.
 * CCommandPrintFile::Execute adds a second save and restore inside that scope, for the view's
 * paper, orientation and prompt settings.
 */
#include "commands/reports/print_report_command.h"

#include "commands/reports/delete_report_commands.h"
#include "commands/reports/graph_annotation_command.h"
#include "commands/reports/graph_entities_command.h"
#include "commands/reports/graph_pane_commands.h"
#include "commands/reports/image_item_command.h"
#include "commands/reports/make_line_graph.h"
#include "commands/reports/modify_line_graph.h"
#include "commands/reports/report_options_commands.h"
#include "commands/reports/text_commands.h"
#include "commands/reports/temporal_distance_report.h"
#include "commands/reports/report_graph_export.h"

#include "commands/event_creation/event_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "pipeline/command_catalogue.h"
#include "reports/graphs/report_graph.h"
#include "reports/graphs/stagger_graph.h"
#include "reports/page_view.h"
#include "reports/report_printing.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/model_signals.h"

namespace kw::commands::reports {

namespace {
// The report's line and staggered graphs take their curves again from the workspace's signals.
void RebuildReportGraphCurves() {
  // Installed as a callback below, so it can be called at a time when no object list exists.
  if (g_pObjList == nullptr) return;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    // The list holds objects of other kinds as well; those fail both casts and are passed over.
    if (auto* graph = dynamic_cast<ReportGraph2D*>(g_pObjList->GetAt(i))) graph->RebuildAllTraces();
    if (auto* stagger = dynamic_cast<CStaggerGraph2D*>(g_pObjList->GetAt(i))) stagger->AfterTemplateRead();
  }
}
}  // namespace

void RegisterReportCommandFactories() {
  SetCommandFactory("Print_Report", [] { return std::make_unique<CCommandPrintFile>(); });
  SetCommandFactory("Make_Line_Graph", [] { return std::make_unique<CCommandReportMakeLineGraph>(); });
  InstallTemporalDistanceComputation();
  SetCommandFactory("Export_Graph", [] { return std::make_unique<CCommandReportExportGraph>(); });
  SetCommandFactory("Export_Metric_Table", [] { return std::make_unique<CCommandReportExportMetricTable>(); });
  kw::events::AddCommandFactory<CCommandReportModifyLineGraph>();
  kw::events::AddCommandFactory<CCommandDataProGraphSignals>();
  kw::events::AddCommandFactory<CCommandDataProRemoveGraphSignals>();
  kw::events::AddCommandFactory<CCommandReportMakeBalloonText>();
  kw::events::AddCommandFactory<CCommandReportAddGraphAnnotation>();
  kw::events::AddCommandFactory<CCommandReportAddBitmap>();
  kw::events::AddCommandFactory<CCommandReportDeleteItem>();
  kw::events::AddCommandFactory<CCommandReportDeletePage>();
  kw::events::AddCommandFactory<CCommandReportModifyGraphEntities>();
  kw::events::AddCommandFactory<CCommandReportOptions>();
  kw::events::AddCommandFactory<CCommandReportPageTitle>();
  kw::events::AddCommandFactory<CCommandReportSearchReplaceTag>();
  // Hands over the function itself, so the workspace can have the curves rebuilt without depending
  // on the report command code.
  kw::workspace::SetReportGraphsRebuild(RebuildReportGraphCurves);
}

void SwitchApplicationMode(int32_t mode) {
  // Has to be read before the switch. Afterwards the current mode is compared with the requested
  // one, so the page view is told only when the mode really became the requested one and was a
  // different one before.
  const bool changed = g_ApplicationMode != mode;
  if (g_pDocument != nullptr) {
    g_pDocument->SwitchToMode(mode, false);
  } else {
    g_ApplicationMode = mode;
  }
  // The page view takes the mode's paper, orientation and margins: a window's frame has it do so
  // too, a batch run has no window.
  if (changed && g_ApplicationMode == mode && g_pReportView != nullptr) g_pReportView->OnModeSwitched(mode);
}

// The member is initialised before the body runs, so it holds the mode from before the switch.
// Scopes may be nested: they end in reverse order, each going back to the mode it found.
PageModeScope::PageModeScope(int32_t mode) : previous_(g_ApplicationMode) { SwitchApplicationMode(mode); }
PageModeScope::~PageModeScope() { SwitchApplicationMode(previous_); }

int32_t PrintedPageMode() { return g_ApplicationMode == kModeQuorvin ? kModeQuorvin : kModeReport; }

// The scope ends after PrintReportView has returned, so the whole job runs in the page mode. The
// result is handed back unlogged, for the caller to report.
kw::reports::PrintResult PrintReportPages(kw::reports::CInteractiveGraphView& view) {
  PageModeScope shown(PrintedPageMode());
  return kw::reports::PrintReportView(view);
}

}  // namespace kw::commands::reports

CCommandPrintFile::CCommandPrintFile() {
  SetNames({"Print_Report", "Print_File"});
  Description = "Prints the current report. Paper size can be LETTER, LEGAL or A4.";
  // While this is TRUE, the default, the three parameters after it have no effect: Execute applies
  // them only when it is FALSE.
  AddParameter("USE_SYSTEM_PRINTER_DEFAULTS", PARAM_SWITCH, "TRUE", true);
  AddParameter("SHOW_PRINTER_PROMPT", PARAM_SWITCH, "TRUE", true);
  AddParameter("PAPER_SIZE", PARAM_TEXT, "LETTER", true);
  AddParameter("PORTRAIT", PARAM_SWITCH, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandPrintFile::CreateInstance() const { return std::make_unique<CCommandPrintFile>(); }

bool CCommandPrintFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// An unknown size is not an error: "a4" gives 2, but "A5" gives 0 and prints as Letter.
int32_t CCommandPrintFile::PaperCode(const std::string& text) {
  if (CompareNoCase(text, "A4") == 0) return 2;
  if (CompareNoCase(text, "LEGAL") == 0) return 1;
  return 0;
}

bool CCommandPrintFile::Execute(CProcessingLog& log, bool) {
  kw::reports::CInteractiveGraphView* view = g_pReportView;
  if (view == nullptr) {
    log.AddEntry("\tError! Print_Report: there is no report view to print.", LOG_ERROR);
    return false;
  }
  if (!ParametersAccepted(*this, log)) return true;
  const bool systemDefaults = GetBoolValue("USE_SYSTEM_PRINTER_DEFAULTS");
  const bool prompt = GetBoolValue("SHOW_PRINTER_PROMPT");

  kw::reports::PrintResult result;
  {
    // The mode is switched before the settings are saved, because the switch makes the view take
    // on that mode's paper and orientation. Saving first could record another mode's settings and
    // then restore them into the report's.
    kw::commands::reports::PageModeScope shown(kModeReport);
    // The settings of this print are those of the report's pages, which is where it prints.
    const bool savedPrompt = view->showPrintDialog;
    const int32_t savedPaper = view->paperKind;
    const bool savedPortrait = view->IsPortrait();
    if (!systemDefaults) {
      const bool portrait = GetBoolValue("PORTRAIT");
      view->showPrintDialog = prompt;
      view->paperKind = PaperCode(GetValue("PAPER_SIZE"));
      // Portrait and landscape are separate settings of the view, so both are written, as
      // opposites. The layout is recalculated after paper and orientation are in place.
      view->SetPortrait(portrait);
      view->SetLandscape(!portrait);
      view->RecalcPageLayout();
    }
    result = kw::reports::PrintReportView(*view);
    // Undoes the changes while the report mode is still on, before the scope closes. This is plain
    // code and not a guard: a return added between the change and this point would leave the view
    // with this print's settings.
    if (!systemDefaults) {
      view->showPrintDialog = savedPrompt;
      view->paperKind = savedPaper;
      view->SetPortrait(savedPortrait);
      view->SetLandscape(!savedPortrait);
      view->RecalcPageLayout();
    }
  }
  // An empty text means there is nothing to report. A print that did not succeed is told through
  // the text and its severity in the log; the command still returns true.
  const std::string text = kw::reports::PrintResultText(result);
  if (!text.empty()) log.AddEntry(text, kw::reports::PrintResultSeverity(result));
  return true;
}
