/*
 * Puts signals into the data tree's graph panes and takes them out again, through the interface
 * that GraphPaneSignals() hands over. Both commands run the parameter check first, then ask
 * PanesOrSay for the panes and stop if there are none. Pane and entry numbers count from 1 in the
 * parameters and from 0 at the interface, so a parameter of 0 becomes -1, which the interface
 * reads as a new pane, an appended entry or a whole pane. The panes themselves are the only state
 * changed; nothing is kept here between runs.
 */
#include "commands/reports/graph_pane_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/reports/graph_pane_seam.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_properties.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/parameter_numbers.h"

namespace {

// Looks the panes up anew for each run, since the pointer is null whenever no data tree lives. The
// error is already logged when this returns null, so callers just leave.
kw::commands::reports::IGraphPaneSignals* PanesOrSay(CProcessingLog& log, const char* command) {
  kw::commands::reports::IGraphPaneSignals* panes = kw::commands::reports::GraphPaneSignals();
  if (panes == nullptr)
    log.AddString(std::string("\tError! ") + command + ": there is no data tree whose graphs it could change.", LOG_ERROR);
  return panes;
}

// Stands for a zoom time that could not be worked out, which keeps it apart from the 0 an empty
// text gives.
constexpr float kPaneNoZoom = -999999.0f;

// The zoom time a parameter gives: 0 for an empty text, its plain number as the check took it, else
// its expression's number in the GLOBAL entry, or -999999 when the expression gives none a float
// holds (the check has refused any other text).
float ZoomTime(const CCommandBase& command, const char* name) {
  const std::string text = kw::pipeline::Trimmed(command.GetValue(name));
  if (text.empty()) return 0.0f;
  // A plain number is taken before the evaluator is tried, so only true expressions are evaluated.
  if (const std::optional<double> number = kw::pipeline::NumberOf(command, name))
    return static_cast<float>(*number);  // the rule took it as a float's
  double value = 0.0;
  // A value too large for a float is turned away here, before the cast, and ends as kPaneNoZoom.
  if (EvaluateNumberOrExpression(text, "GLOBAL", value) && kw::core::FitsPrecision(value, kw::core::NumberPrecision::kSingle))
    return static_cast<float>(value);
  return kPaneNoZoom;
}

}  // namespace

// ============================== Interactive_Graph_Signals ==============================

CCommandDataProGraphSignals::CCommandDataProGraphSignals() {
  // Both names run the same command. The number rule below admits 0 for the two indexes because 0
  // is a request of its own: a new pane, or an entry appended.
  SetNames({"Interactive_Graph_Signals", "Data_Pro_Graph_Signals"});
  Description = "View the graph of a signal in Signal (Data) and Event Processing Mode.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents());
  AddParameter("GRAPH_INDEX", PARAM_INT, "", true);
  AddParameter("GRAPH_SUBINDEX", PARAM_INT, "", true);
  AddParameter("ZOOM_START_TIME", PARAM_TEXT, "", true);
  AddParameter("ZOOM_END_TIME", PARAM_TEXT, "", true);
  AddParameter("REPLACE_CURRENT", PARAM_SWITCH, "FALSE", true);
  DescribeNumbers({"GRAPH_INDEX", "GRAPH_SUBINDEX"}, kw::pipeline::WholeNumber().AtLeast(0));
  // Times in seconds, or expressions of the GLOBAL entry.
  DescribeNumbers({"ZOOM_START_TIME", "ZOOM_END_TIME"},
                  kw::pipeline::RealNumber().EvaluatedInFilesByCommand().EmptyAllowed());
}

// Goes through all the tests before returning, so one run logs every fault. An index of 0 passes.
bool CCommandDataProGraphSignals::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = CheckSignalParameters(p, log, true);
  if (p.GetIntValue("GRAPH_INDEX") < 0) {
    log.AddText("\tError! GRAPH_INDEX should be greater than 0!", LOG_ERROR);
    ok = false;
  }
  if (p.GetIntValue("GRAPH_SUBINDEX") < 0) {
    log.AddText("\tError! GRAPH_SUBINDEX should be greater than 0!", LOG_ERROR);
    ok = false;
  }
  return ok;
}

bool CCommandDataProGraphSignals::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  kw::commands::reports::IGraphPaneSignals* panes = PanesOrSay(log, "Interactive_Graph_Signals");
  if (panes == nullptr) return true;
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const int32_t graphIndex = GetIntValue("GRAPH_INDEX");
  const int32_t subIndex = GetIntValue("GRAPH_SUBINDEX");
  const bool replace = GetBoolValue("REPLACE_CURRENT");
  log.AddTextInt("\t\tGRAPH_INDEX=", graphIndex, LOG_SEPARATOR);
  log.AddTextInt("\t\tGRAPH_SUBINDEX=", subIndex, LOG_SEPARATOR);
  const std::vector<std::string> components = ListValue("SIGNAL_COMPONENTS");
  const float zoomStart = ZoomTime(*this, "ZOOM_START_TIME");
  const float zoomEnd = ZoomTime(*this, "ZOOM_END_TIME");
  // GRAPH_INDEX 2 with GRAPH_SUBINDEX 1 gives pane 1 and place 0, in front of the second pane's
  // first entry. GRAPH_INDEX 0 gives -1, so each signal of the list asks for a new pane. A place
  // of -1 appends, and the zoom times are then not kept.
  const int32_t pane = graphIndex - 1;
  const int32_t place = subIndex - 1;
  for (size_t i = 0; i < signals.size(); ++i) {
    // Components pair with signals by position; a list shorter than the signals leaves the rest on
    // component 0.
    const int32_t component = i < components.size() ? ComponentIndexFromName(components[i]) : 0;
    log.AddString(FormatStdString("%s %s", "\t\tSignal :\t",
                                  log.FormatSignalPath(SignalTypeName(signals.types[i]),
                                                       FolderNameFromFlag(signals.processed[i], signals.folders[i]),
                                                       signals.names[i])
                                      .c_str()),
                  LOG_SEPARATOR);
    // Every signal replaces the one before it at the place.
    if (replace) panes->RemovePaneSignals(pane, place);
    // The tree is refilled before the signal is looked up in it, because GraphSignalInPane refuses
    // a signal the tree does not have.
    panes->RefreshTree();
    // Without REPLACE_CURRENT a fixed place puts later signals in front: A then B at place 0 end
    // up as B, A. A refusal is only a warning, and the loop goes on with the next signal.
    if (!panes->GraphSignalInPane(signals.types[i], signals.names[i], signals.processed[i], signals.folders[i], component,
                                  pane, place, zoomStart, zoomEnd)) {
      log.AddString(FormatStdString("\tWarning! No such signal or maximum amount of graphed signals exceeded! (%s)",
                                    signals.names[i].c_str()),
                    LOG_WARNING);
    }
  }
  return true;
}

// ============================== Interactive_Remove_Graph_Signals ==============================

CCommandDataProRemoveGraphSignals::CCommandDataProRemoveGraphSignals() {
  SetNames({"Interactive_Remove_Graph_Signals", "Data_Pro_Remove_Graph_Signals"});
  Description = "Remove the graph of a signal in Signal (Data) and Event Processing Mode.";
  AddParameter("SELECTED_INDEX", PARAM_INT, "", false);
  AddParameter("SELECTED_SUBINDEX", PARAM_INT, "", true);
  DescribeNumbers({"SELECTED_INDEX", "SELECTED_SUBINDEX"}, kw::pipeline::WholeNumber().AtLeast(0));
}

// The number rule lets 0 through, so it is refused here: a pane has to be named, as there is no
// pane -1 to empty.
bool CCommandDataProRemoveGraphSignals::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  if (p.GetIntValue("SELECTED_INDEX") > 0) return true;
  log.AddMessageArgs(24217, "SELECTED_INDEX", "ZERO");
  return false;
}

bool CCommandDataProRemoveGraphSignals::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  kw::commands::reports::IGraphPaneSignals* panes = PanesOrSay(log, "Interactive_Remove_Graph_Signals");
  if (panes == nullptr) return true;
  const int32_t subIndex = GetIntValue("SELECTED_SUBINDEX");
  // SELECTED_INDEX 3 with SELECTED_SUBINDEX 2 removes entry 1 of pane 2. A subindex of 0 gives -1,
  // which takes out all signals of the pane.
  panes->RemovePaneSignals(GetIntValue("SELECTED_INDEX") - 1, subIndex >= 1 ? subIndex - 1 : -1);
  return true;
}
