/*
 * Defines two pipeline commands and registers the factories that create them. Each constructor
 * declares its names, parameters and defaults, and Execute later reads the values back by the same
 * parameter names. One command writes its values into the global data table; the other reads its
 * switch and changes nothing.
 */
#include "app/view_commands.h"

#include "data/data_table.h"
#include "pipeline/command_catalogue.h"

namespace kw::app {

CCommandSetViewProcessingResults::CCommandSetViewProcessingResults() {
  SetNames({"Set_View_Processing_Results"});
  Description =
      "Specify whether Processing Results should appear automatically or only in the event of an error."
      "\n0= Popupu never\n1=Popup automatically\n2=Popup only on Error";
  AddParameter("VIEW_PROCESSING_RESULTS", PARAM_INT, "1", true);
  AddParameter("VIEW_BUILDMODEL_RESULTS", PARAM_INT, "1", true);
  // Describes the accepted range, 0 to 2, for both parameters; Execute tests the same limits
  // itself, so the two must be changed together.
  DescribeNumbers({"VIEW_PROCESSING_RESULTS", "VIEW_BUILDMODEL_RESULTS"}, kw::pipeline::WholeNumber().AtLeast(0).AtMost(2));
}

std::unique_ptr<CCommandBase> CCommandSetViewProcessingResults::CreateInstance() const {
  return std::make_unique<CCommandSetViewProcessingResults>();
}

// An out-of-range value is reported, not refused: 3 logs the warning and is still stored. The
// command returns true in either case.
bool CCommandSetViewProcessingResults::Execute(CProcessingLog& log, bool) {
  const int results = GetIntValue("VIEW_PROCESSING_RESULTS");
  if (results < 0 || results > 2) log.AddEntry("\tWarning! VIEW_PROCESSING_RESULTS is out of range", 10);
  const int buildModel = GetIntValue("VIEW_BUILDMODEL_RESULTS");
  if (buildModel < 0 || buildModel > 2) log.AddEntry("\tWarning! VIEW_BUILDMODEL_RESULTS is out of range", 10);
  // Without a data table the values have nowhere to go, and the command still succeeds.
  if (g_pDataTable) {
    g_pDataTable->ResultsWindowMode = results;
    g_pDataTable->ModelResultsWindowMode = buildModel;
  }
  return true;
}

CCommandShowHideWizard::CCommandShowHideWizard() {
  // The factory at the end of the file is registered under the first of these names, so the two
  // must stay the same.
  SetNames({"Show_Hide_Pipeline_Favorites", "Show_Hide_Popup_Wizard"});
  Description = "Shows or Hides the popup window.";
  AddParameter("SHOW_WINDOW", PARAM_SWITCH, "TRUE", true);
}

std::unique_ptr<CCommandBase> CCommandShowHideWizard::CreateInstance() const {
  return std::make_unique<CCommandShowHideWizard>();
}

bool CCommandShowHideWizard::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  // The result comes back through ok, which therefore has to start as true.
  CheckRequiredParameters(ok, log, properties, *this);
  return ok;
}

bool CCommandShowHideWizard::Execute(CProcessingLog& log, bool) {
  // The popup favourites window is not part of the main frame; the switch is read all the same.
  if (!ParametersAccepted(*this, log)) return true;
  (void)GetBoolValue("SHOW_WINDOW");
  return true;
}

// Each factory builds a new command on every call, so no parameter values are shared between
// commands.
void RegisterViewCommandFactories() {
  SetCommandFactory("Set_View_Processing_Results", [] { return std::make_unique<CCommandSetViewProcessingResults>(); });
  SetCommandFactory("Show_Hide_Pipeline_Favorites",
                    [] { return std::make_unique<CCommandShowHideWizard>(); });
}

}  // namespace kw::app
