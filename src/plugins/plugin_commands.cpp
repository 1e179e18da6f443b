/*
 * Turns discovered plug-ins into catalogue commands and does the work when a pipeline runs them.
 * MakeCommandsForPlugin picks a command class by type code. The public constructors read the
 * plug-in's own data, while the private ones make a bare command that CloneInto fills from the
 * prototype. Depending on the class, Execute calls a library export, evaluates text in the MATLAB
 * session, runs a nested pipeline or only logs an error. Failures go to the log, and only the
 * MATLAB command returns false for them. Call_Plugin finds a plug-in command in the catalogue,
 * rebuilds its text and runs it.
 */
#include "plugins/plugin_commands.h"

#include <cstring>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/meta_command_file.h"
#include "pipeline/pipeline.h"
#include "pipeline/plugin_registry.h"
#include "pipeline/result_signals.h"
#include "plugins/kestrova_plugin_abi.h"
#include "plugins/matlab_session.h"
#include "plugins/plugin_library.h"
#include "workspace/file_list.h"

namespace kw::plugins {

namespace {

// Size of the buffer a plug-in may write its message into, terminator included, so at most 511
// characters reach the log.
constexpr int32_t kMessageSize = 512;

// A parameter line "/NAME=VALUE" of a command text without comments: its name and value.
void ReadTextParameters(const std::string& text, std::vector<std::pair<std::string, std::string>>& parameters) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    std::string line = pipeline::Trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // A last line without a line end is still read: start then moves to the end of the text and
    // the loop stops.
    start = end == std::string::npos ? text.size() : end + 1;
    if (line.empty() || line.front() != '/') continue;
    // Only the first equals sign splits the line, so a value may hold others. In "/GAIN=2;" it
    // stands at 5, so the name is the 4 characters after the slash, GAIN, and the value is at
    // first "2;".
    const size_t equals = line.find('=');
    std::string name = pipeline::Trimmed(line.substr(1, equals == std::string::npos ? std::string::npos : equals - 1));
    std::string value = equals == std::string::npos ? std::string() : pipeline::Trimmed(line.substr(equals + 1));
    // One closing semicolon belongs to the command, not to the value. Trimming again turns "2 ;"
    // into "2".
    if (!value.empty() && value.back() == ';') value = pipeline::Trimmed(value.substr(0, value.size() - 1));
    if (!name.empty()) parameters.emplace_back(std::move(name), std::move(value));
  }
}

// The parameters of a command as the name and value texts a plug-in or a session takes.
std::vector<std::pair<std::string, std::string>> NamedValues(const CCommandProperties& command) {
  // The pairs hold copies in the order of the command's parameters. A caller that hands out
  // pointers to these texts must keep the returned vector alive.
  std::vector<std::pair<std::string, std::string>> values;
  for (const CCommandParameter& parameter : command.Parameters) values.emplace_back(parameter.CanonicalName(), parameter.Value);
  return values;
}

}  // namespace

std::string PluginCategory(int32_t type) {
  switch (type) {
    case KESTROVA_PLUGIN_FILTER:
    case KESTROVA_PLUGIN_PROCESS:
    case KESTROVA_PLUGIN_FILTER_2:
    case KESTROVA_PLUGIN_PROCESS_2:
      return "Signal Process";
    case KESTROVA_PLUGIN_FILE_OPEN:
      return "File Open/Import";
    case KESTROVA_PLUGIN_DATA_CAPTURE:
      return "Real-Time";
    case KESTROVA_PLUGIN_LINK_MODEL_BASED:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI_2:
      return "Model Based Data Computation";
    case KESTROVA_PLUGIN_CREATE_VIRTUAL_MARKERS:
    case KESTROVA_PLUGIN_ADD_MUSCLE:
      return "Model Building";
    case KESTROVA_PLUGIN_MATLAB:
      return "Matlab";
    case KESTROVA_PLUGIN_META_COMMAND:
      return "Meta_Commands";
    // MakeCommandsForPlugin makes no command for these codes either. A new type code needs a case
    // in both switches.
    default:
      return {};
  }
}

// ---- The base ----

CCommandPluginBase::CCommandPluginBase(const std::string& scriptName, const std::string& pluginName, int32_t type)
    : pluginName_(pluginName), category_(PluginCategory(type)) {
  SetNames({scriptName});
  // Call_Plugin refuses a catalogue command that lacks this flag.
  IsPluginCommand = true;
  PluginType = type;
  // A default text; the constructors that take a DiscoveredPlugin or MATLAB command text may
  // replace it.
  Description = "The " + PluginKindText(type) + " plug-in " + pluginName + ".";
}

void CCommandPluginBase::AddDeclaredParameters(const std::vector<PluginParameterDeclaration>& parameters) {
  for (const PluginParameterDeclaration& parameter : parameters) {
    // The first parameter of a name wins. A plug-in therefore can't replace one that its command
    // class added earlier, and a name it declares twice is added once.
    if (Find(parameter.name) != nullptr) continue;
    AddParameter(parameter.name, parameter.typeCode, parameter.defaultValue, parameter.optional);
  }
}

// ---- Types 0, 1, 4, 5 ----

CCommandPluginProcess::CCommandPluginProcess(const std::string& name, int32_t type, void* module)
    : CCommandPluginBase(name, name, type), module_(module) {
  // These come before the plug-in's declared parameters, so a declaration with the same name is
  // skipped and the signal selection keeps its own defaults.
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
}

CCommandPluginProcess::CCommandPluginProcess(const DiscoveredPlugin& plugin)
    : CCommandPluginProcess(plugin.name, plugin.type, plugin.module) {
  // An empty description from the plug-in leaves the text set by the base constructor.
  if (!plugin.description.empty()) Description = plugin.description;
  AddDeclaredParameters(plugin.parameters);
}

std::unique_ptr<CCommandBase> CCommandPluginProcess::CreateInstance() const {
  // make_unique can't reach the private constructor, hence the plain new. The copy shares the
  // module handle and no command releases it, so the library must stay loaded for as long as any
  // of them may run.
  return CloneInto(std::unique_ptr<CCommandPluginProcess>(new CCommandPluginProcess(ScriptName(), PluginType, module_)));
}

bool CCommandPluginProcess::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  // The signal check stands left of the && so that it runs even when a required parameter is
  // missing, and one check can log both kinds of problem.
  return CheckSignalParameters(properties, log, false) && ok;
}

bool CCommandPluginProcess::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const auto process =
      reinterpret_cast<KestrovaPluginProcessSignalFn>(FindExport(module_, "KestrovaPluginProcessSignal"));
  // The export is looked up at each run, before any signal is touched, so a library without it
  // gives one error line rather than one per signal.
  if (process == nullptr) {
    log.AddString("\tError! The plug-in " + PluginName() + " has no KestrovaPluginProcessSignal export; nothing was processed.",
                  LOG_ERROR);
    return true;
  }
  ResolvedSignals signals;
  ResolveSignalSelection(*this, log, signals);
  // The array passed to the plug-in holds only pointers into these strings, so texts must stay
  // unchanged until the last call of process.
  const std::vector<std::pair<std::string, std::string>> texts = NamedValues(*this);
  std::vector<KestrovaPluginNamedValue> parameters;
  for (const auto& [name, value] : texts) parameters.push_back({name.c_str(), value.c_str()});
  CProcessingStep step;
  step.name = ScriptName();
  step.scriptText = GetScriptText();
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  int processed = 0;
  // With no file list the loop is skipped and the closing line reports 0 signals.
  for (int32_t a = 0; files != nullptr && a < files->GetSelectedCount(); ++a) {
    for (size_t k = 0; k < signals.size(); ++k) {
      CRow* source = FindSelectedFileSignal(a, k, signals);
      // This also keeps the division below from dividing by zero.
      if (source == nullptr || source->componentsStored <= 0) continue;
      const size_t components = static_cast<size_t>(source->componentsStored);
      // Only whole frames are passed on: 10 samples with 3 components give 3 frames, and the 9
      // values of those frames are copied.
      const size_t frames = source->samples.size() / components;
      std::vector<float> input(source->samples.begin(), source->samples.begin() + static_cast<std::ptrdiff_t>(frames * components));
      // The plug-in gets copies, so a failed call leaves the source row as it was. Starting from
      // the input means that values the plug-in doesn't write come through unchanged.
      std::vector<float> output = input;
      // The signal struct keeps bare pointers to type and folder, so both need to be named strings
      // that outlive the call.
      const std::string type = SignalTypeName(source->type);
      const std::string folder = source->processed ? (source->folder.empty() ? "PROCESSED" : source->folder) : "ORIGINAL";
      KestrovaPluginSignal signal{source->fileName.c_str(), type.c_str(), folder.c_str(), source->signalName.c_str(),
                                  static_cast<int32_t>(frames), static_cast<int32_t>(components), source->rate, 0,
                                  input.data(), output.data()};
      char message[kMessageSize] = {};
      const bool ok = process(parameters.data(), static_cast<int32_t>(parameters.size()), &signal, message, kMessageSize) != 0;
      // A plug-in may fill the whole buffer without ending the text, so the last byte is forced to
      // zero before the message is read as a string.
      message[kMessageSize - 1] = '\0';
      const std::string path = type + "::" + folder + "::" + source->signalName;
      // One failing signal is logged and skipped, and the others still run. The line ends with the
      // plug-in's message after a colon, or with a full stop if it gave none.
      if (!ok) {
        log.AddString(FormatStdString("\tError! The plug-in %s could not process %s of %s%s%s", PluginName().c_str(),
                                      path.c_str(), source->fileName.c_str(), message[0] ? ": " : ".", message),
                      LOG_ERROR);
        continue;
      }
      CRow* result = nullptr;
      FindOrCreateResultSignal(a, k, signals, source, result);
      if (source == nullptr || result == nullptr) {
        log.AddString("\tError! The result of " + path + " could not be stored.", LOG_ERROR);
        continue;
      }
      // A separate result row takes over the component counts, without which its samples could not
      // be split into frames. If the result is the source row itself, they already fit.
      if (result != source) {
        result->componentsStored = source->componentsStored;
        result->componentsUsed = source->componentsUsed;
      }
      result->samples = std::move(output);
      result->history.push_back(step);
      ++processed;
    }
  }
  log.AddString(FormatStdString("\t%s processed %d signals.", PluginName().c_str(), processed), LOG_INFORMATION);
  return true;
}

// ---- Type 3 ----

CCommandPluginDataCapture::CCommandPluginDataCapture(const std::string& name)
    : CCommandPluginBase(name, name, KESTROVA_PLUGIN_DATA_CAPTURE) {}

CCommandPluginDataCapture::CCommandPluginDataCapture(const DiscoveredPlugin& plugin)
    : CCommandPluginDataCapture(plugin.name) {
  if (!plugin.description.empty()) Description = plugin.description;
  AddDeclaredParameters(plugin.parameters);
}

std::unique_ptr<CCommandBase> CCommandPluginDataCapture::CreateInstance() const {
  return CloneInto(std::unique_ptr<CCommandPluginDataCapture>(new CCommandPluginDataCapture(ScriptName())));
}

bool CCommandPluginDataCapture::Execute(CProcessingLog& log, bool) {
  log.AddString("\tError! The data-capture plug-in " + PluginName() +
                    " is driven from the real-time bars; it does nothing in a pipeline.",
                LOG_ERROR);
  return true;
}

// ---- Type 9 ----

CCommandPluginMatlab::CCommandPluginMatlab(const std::string& name, const std::string& pluginName, int)
    : CCommandPluginBase(name, pluginName, KESTROVA_PLUGIN_MATLAB) {}

CCommandPluginMatlab::CCommandPluginMatlab(const std::string& commandText, const std::string& pluginName)
    : CCommandPluginMatlab([&] {
        std::string text = commandText;
        RemoveComments(text);
        return CommandNameOfText(pipeline::Trimmed(text));
      }(), pluginName, 0) {
  std::string text = commandText;
  RemoveComments(text);
  std::vector<std::pair<std::string, std::string>> parameters;
  ReadTextParameters(text, parameters);
  for (const auto& [name, value] : parameters) {
    // The first value given for a name becomes its default; later lines with the same name are
    // ignored.
    if (Find(name) == nullptr) AddParameter(name, PARAM_TEXT, value, true);
  }
  Description = "The MATLAB function " + ScriptName() + " of the plug-in " + pluginName + ".";
}

std::unique_ptr<CCommandBase> CCommandPluginMatlab::CreateInstance() const {
  // The trailing 0 only selects the private constructor; with two strings alone the first would be
  // parsed as command text. The parameters come from CloneInto.
  return CloneInto(std::unique_ptr<CCommandPluginMatlab>(new CCommandPluginMatlab(ScriptName(), PluginName(), 0)));
}

bool CCommandPluginMatlab::Execute(CProcessingLog& log, bool) {
  // The name goes into the evaluated text unquoted, so anything but a plain function name has to
  // stop here.
  if (!IsMatlabName(ScriptName())) {
    log.AddString("\tError! " + ScriptName() + " is not the name of a MATLAB function; nothing was run.", LOG_ERROR);
    return false;
  }
  // Names and values alternate as text literals, so the function receives even a number as text. A
  // command Smooth without parameters gives "Smooth()"; with WIDTH=5 it gets two arguments, the
  // texts WIDTH and 5.
  std::string call = ScriptName() + "(";
  bool first = true;
  for (const auto& [name, value] : NamedValues(*this)) {
    call += (first ? "" : ", ") + MatlabTextLiteral(name) + ", " + MatlabTextLiteral(value);
    first = false;
  }
  call += ")";
  // The complete call is submitted for confirmation before the session is asked for. A refusal
  // returns true, so it doesn't count as a failure.
  if (!kw::pipeline::ConfirmOutsideCode(*this, call, log)) return true;
  const SessionReply reply = MatlabSession().Evaluate(call);
  // Warnings and printed text are logged before the result is tested, so what the function wrote
  // before it failed is kept.
  if (!reply.diagnostics.empty()) log.AddString("\t" + reply.diagnostics, LOG_WARNING);
  if (!reply.output.empty()) log.AddString(reply.output, LOG_INFORMATION);
  if (!reply.ok) {
    log.AddString("\tError! " + ScriptName() + " failed in the MATLAB session: " + reply.error, LOG_ERROR);
    return false;
  }
  return true;
}

// ---- Type 13 ----

CCommandPluginMetaCommand::CCommandPluginMetaCommand(const std::string& name, std::string path)
    : CCommandPluginBase(name, name, KESTROVA_PLUGIN_META_COMMAND), path_(std::move(path)) {
  Description = "The meta-command " + name + ".";
}

CCommandPluginMetaCommand::CCommandPluginMetaCommand(const DiscoveredPlugin& plugin)
    : CCommandPluginMetaCommand(plugin.name, plugin.path) {
  AddDeclaredParameters(plugin.parameters);
}

std::unique_ptr<CCommandBase> CCommandPluginMetaCommand::CreateInstance() const {
  return CloneInto(std::unique_ptr<CCommandPluginMetaCommand>(new CCommandPluginMetaCommand(ScriptName(), path_)));
}

bool CCommandPluginMetaCommand::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandPluginMetaCommand::Execute(CProcessingLog& log, bool haltOnError) {
  if (!ParametersAccepted(*this, log)) return true;
  // The guard must live until Execute returns, so that it covers both loading the file and the
  // nested run.
  kw::pipeline::ScriptRunGuard guard(path_);
  if (guard.Refused()) {
    log.AddString(guard.Reason(), LOG_ERROR);
    return true;
  }
  CPipeline nested;
  nested.Origin = EffectiveOrigin();  // the body runs under the rule of the pipeline that runs it
  // Zero or less covers both an unreadable file and one without commands.
  if (nested.LoadScriptFile(path_) <= 0) {
    log.AddString("\tError! The meta-command file " + path_ + " could not be read or holds no command.", LOG_ERROR);
    return true;
  }
  // haltOnError is passed on to the nested run, but this command returns true however that run
  // ends.
  nested.Run(this, log, haltOnError, false);
  return true;
}

// ---- Types without a contract ----

CCommandPluginWithoutContract::CCommandPluginWithoutContract(const std::string& name, int32_t type)
    : CCommandPluginBase(name, name, type) {}

CCommandPluginWithoutContract::CCommandPluginWithoutContract(const DiscoveredPlugin& plugin)
    : CCommandPluginWithoutContract(plugin.name, plugin.type) {
  if (!plugin.description.empty()) Description = plugin.description;
  AddDeclaredParameters(plugin.parameters);
}

std::unique_ptr<CCommandBase> CCommandPluginWithoutContract::CreateInstance() const {
  return CloneInto(std::unique_ptr<CCommandPluginWithoutContract>(new CCommandPluginWithoutContract(ScriptName(), PluginType)));
}

bool CCommandPluginWithoutContract::Execute(CProcessingLog& log, bool) {
  // No library code is called here; the message names the kind and the type code so that the user
  // can tell why nothing happened.
  log.AddString(FormatStdString("\tError! The plug-in %s is a %s plug-in (type %d); this program cannot run plug-ins of "
                                "that kind, so nothing was done.",
                                PluginName().c_str(), PluginKindText(PluginType).c_str(), PluginType),
                LOG_ERROR);
  return true;
}

// ---- Making them ----

std::vector<std::unique_ptr<CCommandBase>> MakeCommandsForPlugin(const DiscoveredPlugin& plugin,
                                                                 const std::string& matlabFolder,
                                                                 std::vector<std::string>& report) {
  std::vector<std::unique_ptr<CCommandBase>> commands;
  switch (plugin.type) {
    case KESTROVA_PLUGIN_FILTER:
    case KESTROVA_PLUGIN_PROCESS:
    case KESTROVA_PLUGIN_FILTER_2:
    case KESTROVA_PLUGIN_PROCESS_2:
      commands.push_back(std::make_unique<CCommandPluginProcess>(plugin));
      break;
    case KESTROVA_PLUGIN_DATA_CAPTURE:
      commands.push_back(std::make_unique<CCommandPluginDataCapture>(plugin));
      break;
    case KESTROVA_PLUGIN_META_COMMAND:
      commands.push_back(std::make_unique<CCommandPluginMetaCommand>(plugin));
      break;
    case KESTROVA_PLUGIN_MATLAB: {
      PluginFile file;
      std::string reason;
      // Without its text file a MATLAB plug-in adds a line to the report and no command; the
      // caller gets an empty list.
      if (!FindPluginFile(matlabFolder, plugin.name, ".txt", file, reason)) {
        report.push_back("The MATLAB plug-in " + plugin.name + " gives no command: " + reason + ".");
        break;
      }
      CPipeline listed;
      listed.LoadScriptFile(file.path);
      for (const auto& command : listed.Commands) {
        // The loaded pipeline only splits the file into commands. Each one's text is parsed again
        // into a MATLAB command that doesn't depend on the pipeline, which goes away at the end of
        // this block.
        auto matlab = std::make_unique<CCommandPluginMatlab>(command->GetScriptText(), plugin.name);
        if (matlab->ScriptName().empty()) continue;
        commands.push_back(std::move(matlab));
      }
      break;
    }
    case KESTROVA_PLUGIN_FILE_OPEN:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED:
    case KESTROVA_PLUGIN_CREATE_VIRTUAL_MARKERS:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI_2:
    case KESTROVA_PLUGIN_ADD_MUSCLE:
      commands.push_back(std::make_unique<CCommandPluginWithoutContract>(plugin));
      break;
    // An unknown type code gives an empty list and no line in the report.
    default:
      break;
  }
  return commands;
}

// ---- Call_Plugin ----

CCommandCallPlugin::CCommandCallPlugin() {
  SetNames({"Call_Plugin"});
  Description = "Runs the command of the plug-in named by PLUGIN_NAME with the command's other parameters.";
  AddParameter("PLUGIN_NAME", PARAM_TEXT, "", false);
  IsHidden = true;
}

std::unique_ptr<CCommandBase> CCommandCallPlugin::CreateInstance() const { return std::make_unique<CCommandCallPlugin>(); }

bool CCommandCallPlugin::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandCallPlugin::Execute(CProcessingLog& log, bool haltOnError) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string name = pipeline::Trimmed(GetValue("PLUGIN_NAME"));
  const CCommandBase* prototype = g_pCommandCatalogue != nullptr ? g_pCommandCatalogue->FindPrototype(name) : nullptr;
  // A command that exists but doesn't come from a plug-in is refused just like an unknown name.
  if (prototype == nullptr || !prototype->IsPluginCommand) {
    log.AddString("\tError! Call_Plugin: " + name + " is not the command of a plug-in; nothing was run.", LOG_ERROR);
    return true;
  }
  // The plug-in's command from this command's text, with its name in place of ours and without
  // PLUGIN_NAME.
  std::string text = GetScriptText();
  RemoveComments(text);
  text = pipeline::Trimmed(text);
  const std::string own = CommandNameOfText(text);
  // substr throws if it starts beyond the end of the text, so the start is limited to the text's
  // length.
  std::string rest = text.substr(std::min(text.size(), own.size()));
  std::string upper = rest;
  MakeUpper(upper);
  // The search runs on an upper-case copy, so the parameter is found in any letter case. The
  // position is then used in rest, which relies on MakeUpper keeping the length.
  const size_t item = upper.find("/PLUGIN_NAME");
  if (item != std::string::npos) {
    // The line end or semicolon itself stays, so the next parameter and the end of the command
    // survive. From "/PLUGIN_NAME=Smooth", "/WIDTH=5" and ";" on separate lines, an empty line,
    // "/WIDTH=5" and ";" remain, and "Smooth" is put in front.
    const size_t end = rest.find_first_of("\n;", item);
    rest.erase(item, end == std::string::npos ? std::string::npos : end - item);
  }
  std::string inner = prototype->ScriptName() + rest;
  std::unique_ptr<CCommandBase> command = CreateCommandFromText(inner);
  // The new command is built from the text as written, so pipeline parameters in its values must
  // be filled in before it runs. Outside a pipeline there are none to fill in.
  if (Pipeline != nullptr) SubstitutePipelineParameters(Pipeline->Parameters, *command);
  // The inner command runs under the same origin as this one, so going through Call_Plugin doesn't
  // change the rule that applies to it.
  command->Origin = EffectiveOrigin();
  command->Run(log, haltOnError, Pipeline);
  return true;
}

}  // namespace kw::plugins
