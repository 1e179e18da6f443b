/*
 * Lets a pipeline script fill the engine's processing and graph pipelines, choose the data-capture
 * plug-in and open the server window. The two loaders share a base that turns FILE_NAME into one
 * readable file and only then replaces the commands in the engine's pipeline; each loader
 * afterwards tells the engine's listeners through its own callback. The plug-in command works
 * through the registered bar, or through a temporary one when there is none.
 * AddRealTimeCommandFactories registers the commands under their script names.
 */
#include "realtime/realtime_commands.h"

#include <vector>

#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/file_patterns.h"
#include "pipeline/interaction.h"
#include "pipeline/pipeline.h"
#include "platform/file_access.h"
#include "plugins/plugin_library.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_bar.h"
#include "realtime/realtime_engine.h"
#include "realtime/realtime_files.h"

namespace kw::realtime {

namespace {

// Built on first use, so a launcher can be installed at any point of start-up; the reference lets
// the setter and the command share one object.
std::function<void()>& ServerWindowLauncher() {
  static std::function<void()> launcher;
  return launcher;
}

// Case does not matter: "yes" and "True" count. Anything else, such as "ON", "2" or an empty
// value, is false.
bool IsTrueWord(const std::string& value) {
  return CompareNoCase(value, "TRUE") == 0 || CompareNoCase(value, "YES") == 0 || CompareNoCase(value, "1") == 0;
}

}  // namespace

std::function<void()> SetServerWindowLauncher(std::function<void()> launcher) {
  // The old launcher is moved out before its place is overwritten, so the caller can put it back
  // later.
  std::function<void()> previous = std::move(ServerWindowLauncher());
  ServerWindowLauncher() = std::move(launcher);
  return previous;
}

// ---------------------------------------------------------------------------------------------
// The two pipeline loaders

std::string CCommandLoadRealTimeFile::PromptForFile() const {
  const std::vector<std::string> chosen = kw::pipeline::PipelineInteraction().ChooseOpenFiles(
      title_, filter_, true, RecentFolderOrDefault("ScriptPath"));
  // Several paths may come back, but only the first is used; an empty string means that nothing
  // was chosen.
  return chosen.empty() ? std::string() : TrimmedBlanks(chosen.front());
}

// Asks only when FILE_NAME is still empty. A cancelled chooser returns false before anything is
// stored; otherwise the script text is refreshed after the new value is in place.
bool CCommandLoadRealTimeFile::EditParameters() {
  if (GetValue("FILE_NAME").empty()) {
    const std::string path = PromptForFile();
    if (path.empty()) return false;
    SetValueLower("FILE_NAME", path);
  }
  RefreshScriptText();
  return true;
}

bool CCommandLoadRealTimeFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// FILE_NAME may match several files. Exactly one match is used, two or more end the command
// without a question, and none leads to the file chooser.
std::string CCommandLoadRealTimeFile::ChooseFile(CProcessingLog& log) {
  std::string name = GetValue("FILE_NAME");
  std::vector<std::string> matches;
  kw::pipeline::ListMatchingFiles(name, matches);
  if (matches.size() > 1) {
    log.AddString(kMoreThanOneRealTimeFileText, LOG_INFORMATION);
    return {};
  }
  name = matches.empty() ? std::string() : matches.front();
  // Created before the prompt and consulted after it: when it reports the question as
  // unanswerable, the missing-file line is not added.
  const FileQuestion question;
  if (name.empty()) name = PromptForFile();
  if (name.empty() && !question.SaidUnanswerable()) log.AddString(kRealTimePipelineMissingText, LOG_INFORMATION);
  return name;
}

// Callers must test the returned pointer and not path, which is filled in before the engine and
// the file are checked and so can hold a name although nothing was loaded.
CRealTimeEngine* CCommandLoadRealTimeFile::LoadChosenFile(bool graph, CProcessingLog& log, std::string& path) {
  path = ChooseFile(log);
  if (path.empty()) return nullptr;
  const std::string what = graph ? "real-time graph pipeline" : "real-time pipeline";
  CRealTimeEngine* engine = RealTimeEngine();
  if (engine == nullptr) {
    log.AddString("\tError! Real-time mode is not available: the " + what + " was not loaded", LOG_ERROR);
    return nullptr;
  }
  CPipeline& pipeline = graph ? engine->graphPipeline : engine->processingPipeline;
  // A file that cannot be read leaves the pipeline loaded before.
  if (const std::string why = kw::platform::WhyFileUnreadable(NativePath(path)); !why.empty()) {
    log.AddString("\tError! The " + what + " file " + path + " could not be read: it " + why, LOG_ERROR);
    return nullptr;
  }
  pipeline.DeleteCommands();
  pipeline.LoadScriptFile(path);
  return engine;
}

CCommandLoadRTPipeline::CCommandLoadRTPipeline()
    : CCommandLoadRealTimeFile("Open the Real-Time Pipeline", kOpenPipelineFilter) {
  SetNames({"Load_RT_Pipeline"});
  Description = "Load the RealTime Pipeline.";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
}

// Gives a fresh command with default parameters, not a copy of this one's values.
std::unique_ptr<CCommandBase> CCommandLoadRTPipeline::CreateInstance() const {
  return std::make_unique<CCommandLoadRTPipeline>();
}

bool CCommandLoadRTPipeline::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  std::string path;
  CRealTimeEngine* engine = LoadChosenFile(false, log, path);
  if (engine == nullptr) return false;
  // Called after the commands are replaced, so a listener sees the new pipeline; having no
  // listener is fine.
  if (engine->processingPipelineLoaded) engine->processingPipelineLoaded();
  // PromptForFile starts from this "ScriptPath" folder, so the next chooser opens where the last
  // successful load came from.
  WriteProfileStdString("Recent Folder", "ScriptPath", FolderWithSeparator(path));
  return true;
}

CCommandLoadRTGraphPipeline::CCommandLoadRTGraphPipeline()
    : CCommandLoadRealTimeFile("Open the Real-Time Graph Pipeline", kGraphFileFilter) {
  SetNames({"Load_RT_Graph_Pipeline"});
  Description = "Load the RealTime Graph Pipeline.";
  AddParameter("FILE_NAME", PARAM_TEXT, "", false);
  AddParameter("FULL_SCREEN_DISPLAY", PARAM_TEXT, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandLoadRTGraphPipeline::CreateInstance() const {
  return std::make_unique<CCommandLoadRTGraphPipeline>();
}

bool CCommandLoadRTGraphPipeline::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  std::string path;
  CRealTimeEngine* engine = LoadChosenFile(true, log, path);
  if (engine == nullptr) return false;
  // The graph commands are never executed, so their parameters have to be copied into the graph
  // descriptions here; without this the drawing would not follow the loaded file.
  engine->ReloadGraphDescriptions();
  if (IsTrueWord(GetValue("FULL_SCREEN_DISPLAY"))) {
    // The axes are set only on the way into full screen; a FALSE command leaves them as they are.
    engine->graphSettings.paneAxes = {0, 1};
    engine->graphSettings.fullScreenDisplay = true;
  } else {
    engine->graphSettings.fullScreenDisplay = false;
  }
  // Comes after the settings are final, so the listener reads the finished state.
  if (engine->graphSettingsChanged) engine->graphSettingsChanged();
  return true;
}

// ---------------------------------------------------------------------------------------------
// The plug-in and the server window

CCommandLoadRTPlugin::CCommandLoadRTPlugin() {
  SetNames({"Load_RT_Plugin"});
  Description = "Load the RealTime Plugin.";
  AddParameter("PLUGIN_NAME", PARAM_TEXT, "", false);
}

std::unique_ptr<CCommandBase> CCommandLoadRTPlugin::CreateInstance() const {
  return std::make_unique<CCommandLoadRTPlugin>();
}

bool CCommandLoadRTPlugin::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandLoadRTPlugin::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string name = GetValue("PLUGIN_NAME");
  // SelectPlugin would take an empty name as a request to unload the plug-in in use, so it is
  // refused here.
  if (name.empty()) {
    log.AddString("\tError! Load_RT_Plugin needs a PLUGIN_NAME; no plug-in was loaded", LOG_ERROR);
    return false;
  }
  // A plug-in is a library of the plug-in folder named plainly; a path is never loaded.
  if (!kw::plugins::IsPlainPluginName(name)) {
    log.AddString("\tError! The plug-in name " + name + " is not a plain name; no plug-in was loaded", LOG_ERROR);
    return false;
  }
  CRealTimeBarRules* bar = RealTimeBar();
  if (bar == nullptr) {
    // No bar (no program window): the same rules without widgets.
    CRealTimeBarRules rules(nullptr, nullptr, nullptr);
    // The library stays in use after the temporary rules are gone: their destructor releases
    // nothing, and the host and engine are the process-wide ones.
    rules.SelectPlugin(name);
    return true;
  }
  IRealTimeBarView* view = bar->View();
  const int row = view != nullptr ? view->FindPlugin(name) : -1;
  bar->SelectPlugin(name);
  // Selecting the row runs no handler, so the plug-in is not loaded a second time. A name missing
  // from the list gives row -1, which clears the selection.
  if (view != nullptr) view->SelectPluginRow(row);
  return true;
}

CCommandLaunchKestrovaServerDlg::CCommandLaunchKestrovaServerDlg() {
  SetNames({"Launch_Kestrova_Server_Dialog"});
  Description = "Launch the Kestrova Server Dialog";
}

std::unique_ptr<CCommandBase> CCommandLaunchKestrovaServerDlg::CreateInstance() const {
  return std::make_unique<CCommandLaunchKestrovaServerDlg>();
}

bool CCommandLaunchKestrovaServerDlg::Execute(CProcessingLog&, bool) {
  // The first call returns the stored function and the second pair of parentheses runs it. With no
  // launcher installed the command does nothing and still succeeds.
  if (ServerWindowLauncher()) ServerWindowLauncher()();
  return true;
}

// Each name here repeats the one its command's constructor gives to SetNames, so a rename has to
// be made in both places. The biofeedback commands are registered along with these.
void AddRealTimeCommandFactories() {
  SetCommandFactory("Load_RT_Pipeline", [] { return std::make_unique<CCommandLoadRTPipeline>(); });
  SetCommandFactory("Load_RT_Graph_Pipeline", [] { return std::make_unique<CCommandLoadRTGraphPipeline>(); });
  SetCommandFactory("Load_RT_Plugin", [] { return std::make_unique<CCommandLoadRTPlugin>(); });
  SetCommandFactory("Launch_Kestrova_Server_Dialog", [] { return std::make_unique<CCommandLaunchKestrovaServerDlg>(); });
  AddBiofeedbackCommandFactories();
}

}  // namespace kw::realtime
