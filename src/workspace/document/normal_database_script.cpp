// KWO Library > Create Normal Database Script for Graphed Report Means: one
// Global_Normalized_Signal_Mean command per event-bounded graphed series, appended to the main
// pipeline.
#include "workspace/document/normal_database_script.h"

#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/model_signals.h"

namespace {
constexpr const char* kNormalMeanCommand = "Global_Normalized_Signal_Mean";

// Stands in while no source is installed: it inherits the base class's empty list, so callers need
// no null check.
IReportGraphSource g_noGraphs;
// Not owned: whoever installs a source must keep it alive until it is replaced.
IReportGraphSource* g_reportGraphs = nullptr;

// Each name here is given a value in MakeNormalMeanCommand. A parameter added there belongs in
// this list as well, so that a command class that does not declare it still gets it.
const char* const kNormalMeanParameters[] = {
    "RESULT_NAME",        "RESULT_FOLDER",    "CREATE_STANDARD_DEVIATION",
    "CALCULATE_PER_FILE", "NORMALIZE_POINTS", "EVENT_SEQUENCE",
    "EXCLUDE_EVENTS",     "SIGNAL_NAMES",     "SIGNAL_FOLDER",
    "SIGNAL_TYPES",       "SIGNAL_COMPONENTS"};
}  // namespace

namespace kw::document {

IReportGraphSource& ReportGraphs() {
  return g_reportGraphs != nullptr ? *g_reportGraphs : g_noGraphs;
}

// Returns the source before, null if there was none, so a caller can put it back later. Passing
// null brings back the source without graphs.
IReportGraphSource* SetReportGraphs(IReportGraphSource* source) {
  IReportGraphSource* previous = g_reportGraphs;
  g_reportGraphs = source;
  return previous;
}

// Both events are required because they become the first and last entries of the command's event
// sequence; intermediate events are optional.
bool MakesNormalCommand(const GraphedSeries& series, bool onlyGraphedMeans) {
  if (onlyGraphedMeans && !series.meanGraphed) return false;
  return !series.startEvent.empty() && !series.endEvent.empty();
}

// Signal KNEE with component label X, from RHS to RTO, gives "KNEE_X_RHS_RTO". Folder and
// intermediate events play no part, so series that differ only in those share a name.
std::string NormalResultName(const GraphedSeries& series) {
  return series.signalName + "_" + ComponentName(series.component, series.signalType) + "_" +
         series.startEvent + "_" + series.endEvent;
}

// Works on a new instance, leaving the catalogue's prototype unchanged. The caller owns the result
// and must allow for null.
std::unique_ptr<CCommandBase> MakeNormalMeanCommand(const GraphedSeries& series,
                                                    const NormalDatabaseChoices& choices) {
  const CCommandBase* prototype =
      g_pCommandCatalogue != nullptr ? g_pCommandCatalogue->FindPrototype(kNormalMeanCommand) : nullptr;
  if (prototype == nullptr) return nullptr;
  std::unique_ptr<CCommandBase> command = prototype->CreateInstance();
  // The order is start, intermediate, end: start RHS, intermediate RTO and end RHS give RHS, RTO,
  // RHS.
  std::vector<std::string> sequence = {series.startEvent};
  sequence.insert(sequence.end(), series.intermediateEvents.begin(), series.intermediateEvents.end());
  sequence.push_back(series.endEvent);
  // A command class that does not declare a parameter (the placeholder of a command not built
  // yet) gets it as a text parameter, so that its script text carries the value.
  for (const char* name : kNormalMeanParameters) {
    if (command->Find(name) == nullptr) command->AddParameter(name, PARAM_TEXT, "", false);
  }
  // Values are set only after the loop above, when every listed parameter exists on the command.
  command->SetValue("RESULT_NAME", NormalResultName(series));
  command->SetValue("RESULT_FOLDER", choices.resultFolder);
  command->SetBoolListValue("CREATE_STANDARD_DEVIATION", {true});
  command->SetBoolListValue("CALCULATE_PER_FILE", {false});
  command->SetIntListValue("NORMALIZE_POINTS", {choices.normalizePoints});
  command->SetListValue("EVENT_SEQUENCE", sequence);
  command->SetListValue("EXCLUDE_EVENTS", series.excludedEvents);
  command->SetValue("SIGNAL_NAMES", series.signalName);
  command->SetValue("SIGNAL_FOLDER", FolderNameFromFlag(series.processed, series.folder));
  command->SetValue("SIGNAL_TYPES", SignalTypeName(series.signalType));
  command->SetValue("SIGNAL_COMPONENTS", ComponentName(series.component, series.signalType));
  // Text cached before the values were set would not show them, so it is made again; a command
  // without cached text is left as it is.
  if (!command->GetCachedScriptText().empty()) command->RefreshScriptText();
  return command;
}

}  // namespace kw::document

// The three prompts come first, even when there is no pipeline or graph. Each starts from a
// default, such as 101 points, and the answers apply to every series of the run.
void CKestrovaDoc::OnCreateNormalDatabaseScript() {
  kw::document::NormalDatabaseChoices choices;
  choices.resultFolder =
      Dialogs().InputString("Enter the folder name that you want the results to go into.", choices.resultFolder);
  choices.normalizePoints = Dialogs().AskInteger("Enter the number of points that you want to normalize to.",
                                                 choices.normalizePoints);
  choices.onlyGraphedMeans =
      Dialogs().AskBoolean("Create the normals only for graphs that have means already graphed", false);
  if (g_pMainPipeline != nullptr) {
    for (const GraphedSignals& graph : kw::document::ReportGraphs().CollectedGraphs()) {
      for (const GraphedSeries& series : graph.series) {
        // A skipped series does not end the run; the other series of the same graph are still
        // tried.
        if (!kw::document::MakesNormalCommand(series, choices.onlyGraphedMeans)) continue;
        std::unique_ptr<CCommandBase> command = kw::document::MakeNormalMeanCommand(series, choices);
        // Ownership passes to the pipeline. Null, when the catalogue has no such command, appends
        // nothing.
        if (command) g_pMainPipeline->AppendCommand(std::move(command));
      }
    }
  }
  // Runs even when nothing was appended.
  kw::document::Frame().RefillPipelineTree();
}
