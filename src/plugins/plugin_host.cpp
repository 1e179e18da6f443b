/*
 * Scans the plug-in folders into one list of named entries, then answers the pipeline's questions
 * from that list. Libraries are opened, asked for their type and their parameters, and kept with
 * their mapped handle; meta-command files have only their header read. The list grows only while
 * the constructor scans, so pointers to its entries stay valid for the life of the host. A name
 * belongs to the first entry that claims it, in any case, so the scan order decides conflicts.
 * Files and declarations that are refused add lines to a shared report instead of stopping the
 * scan.
 */
#include "plugins/plugin_host.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "core/strings.h"
#include "pipeline/command_properties.h"
#include "pipeline/meta_command_file.h"
#include "pipeline/pipeline.h"
#include "platform/files_read.h"
#include "platform/program_folders.h"
#include "plugins/kestrova_plugin_abi.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_library.h"

namespace kw::plugins {

namespace {

// Set by the constructor of the first host and cleared by that same host's destructor. Hosts built
// while it is set still work, but are not published.
CPluginHost* g_host = nullptr;

// The most bytes of a meta-command file read for its header.
constexpr std::streamsize kMaxMetaCommandBytes = 4 << 20;

// The characters of a text a library gave, up to its NUL or the size.
std::string BoundedText(const char* text, size_t size) {
  // A null pointer gives an empty text, so a library's description function may return null. With
  // the size 3, "FORCE" gives "FOR"; no byte at or after the size is read.
  if (text == nullptr) return {};
  size_t length = 0;
  while (length < size && text[length] != '\0') ++length;
  return std::string(text, length);
}

// Translates the type codes of the library interface into the command's own. -1 marks an unknown
// code, which DeclaredParameters turns into a skipped declaration.
int32_t ParameterTypeCode(int32_t type) {
  switch (type) {
    case KESTROVA_PLUGIN_PARAMETER_INTEGER:
      return PARAM_INT;
    case KESTROVA_PLUGIN_PARAMETER_REAL:
      return PARAM_REAL;
    case KESTROVA_PLUGIN_PARAMETER_TEXT:
      return PARAM_TEXT;
    case KESTROVA_PLUGIN_PARAMETER_SWITCH:
      return PARAM_SWITCH;
    default:
      return -1;
  }
}

// A script parameter name: letters, digits and "_", starting with a letter.
bool IsParameterName(const std::string& name) {
  // The cast to unsigned char is needed because std::isalpha is undefined for negative char values
  // other than EOF. The empty test must come first, since front() on an empty string is undefined.
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The parameters a library declares, each checked; problems go to the report.
std::vector<PluginParameterDeclaration> DeclaredParameters(const PluginModule& module, const std::string& plugin,
                                                           std::vector<std::string>& report) {
  std::vector<PluginParameterDeclaration> parameters;
  // This export is optional: a library without it gives a command with no declared parameters, and
  // nothing is reported.
  const auto declare = reinterpret_cast<KestrovaPluginGetParametersFn>(module.Symbol("KestrovaPluginGetParameters"));
  if (declare == nullptr) return parameters;
  // The table is owned here and the library fills it in, so nothing has to be freed across the
  // library boundary. Its entries are value-initialised, so one that the library counts but does
  // not fill is not read as stray memory.
  std::vector<KestrovaPluginParameter> table(KESTROVA_PLUGIN_MAX_PARAMETERS);
  const int32_t given = declare(table.data(), KESTROVA_PLUGIN_MAX_PARAMETERS);
  if (given < 0 || given > KESTROVA_PLUGIN_MAX_PARAMETERS) {
    report.push_back(FormatStdString("The plug-in %s declared %d parameters; at most %d are read.", plugin.c_str(), given,
                                     KESTROVA_PLUGIN_MAX_PARAMETERS));
  }
  // An out-of-range count is reported above but is not fatal: -1 becomes 0 and reads nothing,
  // while a count above the maximum reads just the entries the table has room for.
  const int32_t count = std::clamp(given, 0, KESTROVA_PLUGIN_MAX_PARAMETERS);
  for (int32_t i = 0; i < count; ++i) {
    const KestrovaPluginParameter& entry = table[static_cast<size_t>(i)];
    PluginParameterDeclaration parameter;
    // The last byte of each fixed field is left out, so a field the library filled to the end
    // without a NUL is cut rather than read past its end.
    parameter.name = BoundedText(entry.name, sizeof entry.name - 1);
    // Upper case comes before the duplicate test below, which compares exactly: "Gain" and "GAIN"
    // count as the same parameter.
    MakeUpper(parameter.name);
    parameter.defaultValue = BoundedText(entry.defaultValue, sizeof entry.defaultValue - 1);
    parameter.typeCode = ParameterTypeCode(entry.type);
    parameter.optional = entry.optional != 0;
    if (!IsParameterName(parameter.name) || parameter.typeCode < 0) {
      report.push_back(FormatStdString("The parameter %d of the plug-in %s is skipped: its name or type is not valid.", i + 1,
                                       plugin.c_str()));
      continue;
    }
    const bool twice = std::any_of(parameters.begin(), parameters.end(),
                                   [&](const PluginParameterDeclaration& p) { return p.name == parameter.name; });
    if (twice) {
      report.push_back("The parameter " + parameter.name + " of the plug-in " + plugin + " is declared twice; the first is kept.");
      continue;
    }
    parameters.push_back(std::move(parameter));
  }
  return parameters;
}

// Reads at most the limit, so a huge file cannot fill memory. False means the file could not be
// opened; an empty file gives true and an empty text.
bool ReadHeadOfFile(const std::string& path, std::string& text) {
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) return false;
  text.resize(static_cast<size_t>(kMaxMetaCommandBytes));
  // A file shorter than the limit sets the stream's fail bit here, which is expected. The number
  // of bytes read, not the stream state, sets the final length.
  in.read(text.data(), kMaxMetaCommandBytes);
  text.resize(static_cast<size_t>(in.gcount()));
  return true;
}

}  // namespace

// The meta-command code is absent on purpose of this list's use: the host gives that code itself
// to ".ksm" files, so a library that reports it is skipped.
bool IsKnownLibraryType(int32_t type) {
  switch (type) {
    case KESTROVA_PLUGIN_FILTER:
    case KESTROVA_PLUGIN_PROCESS:
    case KESTROVA_PLUGIN_FILE_OPEN:
    case KESTROVA_PLUGIN_DATA_CAPTURE:
    case KESTROVA_PLUGIN_FILTER_2:
    case KESTROVA_PLUGIN_PROCESS_2:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED:
    case KESTROVA_PLUGIN_CREATE_VIRTUAL_MARKERS:
    case KESTROVA_PLUGIN_MATLAB:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI_2:
    case KESTROVA_PLUGIN_ADD_MUSCLE:
      return true;
    default:
      return false;
  }
}

std::string PluginKindText(int32_t type) {
  switch (type) {
    case KESTROVA_PLUGIN_FILTER:
    case KESTROVA_PLUGIN_FILTER_2:
      return "filter";
    case KESTROVA_PLUGIN_PROCESS:
    case KESTROVA_PLUGIN_PROCESS_2:
      return "signal process";
    case KESTROVA_PLUGIN_FILE_OPEN:
      return "file open";
    case KESTROVA_PLUGIN_DATA_CAPTURE:
      return "data capture";
    case KESTROVA_PLUGIN_LINK_MODEL_BASED:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI:
    case KESTROVA_PLUGIN_LINK_MODEL_BASED_MULTI_2:
      return "model-based signal";
    case KESTROVA_PLUGIN_CREATE_VIRTUAL_MARKERS:
      return "virtual marker";
    case KESTROVA_PLUGIN_MATLAB:
      return "MATLAB";
    case KESTROVA_PLUGIN_META_COMMAND:
      return "meta-command";
    case KESTROVA_PLUGIN_ADD_MUSCLE:
      return "muscle";
    default:
      return "unknown";
  }
}

CPluginHost::CPluginHost()
    : CPluginHost(kw::platform::InstallFolder() + "Plugins/", kw::pipeline::PluginFolderFromSettings()) {}

// The scan finishes before the host is published, so the pipeline never gets a registry with a
// half-filled list. The registry replaced here is remembered for the destructor.
CPluginHost::CPluginHost(const std::string& programPluginFolder, const std::string& pluginFolder) {
  Scan(kw::pipeline::FolderWithSlash(programPluginFolder), kw::pipeline::FolderWithSlash(pluginFolder));
  if (g_host == nullptr) {
    g_host = this;
    previousRegistry_ = kw::pipeline::SetPluginRegistry(this);
    published_ = true;
  }
}

CPluginHost::~CPluginHost() {
  if (!published_) return;
  // The former registry is put back only if this host is still the installed one; a registry set
  // later by someone else is left in place.
  if (kw::pipeline::InstalledPluginRegistry() == this) kw::pipeline::SetPluginRegistry(previousRegistry_);
  g_host = nullptr;
}

CPluginHost* PluginHost() { return g_host; }

void CPluginHost::Scan(const std::string& programPluginFolder, const std::string& pluginFolder) {
  // The folder kept here also locates the MATLAB lists and the meta-commands, so it must be set
  // before ScanMetaCommands. With no plug-in folder given, the program's folder serves for all of
  // them.
  pluginFolder_ = pluginFolder.empty() ? programPluginFolder : pluginFolder;
  ScanLibraries(programPluginFolder);
  // Equal folders are scanned once; otherwise each library would be reported as a duplicate of
  // itself. The program's folder goes first, so its library wins over one of the same name in the
  // other folder.
  if (pluginFolder != programPluginFolder) ScanLibraries(pluginFolder);
  ScanMetaCommands();
}

bool CPluginHost::NameTaken(const std::string& name) const { return FindPlugin(name) != nullptr; }

const DiscoveredPlugin* CPluginHost::FindPlugin(const std::string& name) const {
  for (const DiscoveredPlugin& plugin : plugins_) {
    if (pipeline::EqualsNoCase(plugin.name, name)) return &plugin;
  }
  return nullptr;
}

// Takes each candidate through name, mapping, type and declarations, and moves on to the next file
// at the first failure. Libraries that are mapped and then refused stay mapped, as PluginModule
// never unmaps.
void CPluginHost::ScanLibraries(const std::string& folder) {
  if (folder.empty()) return;
  for (const PluginFile& file : ListPluginFolder(folder, ".so", report_)) {
    // Tested before the library is opened, because mapping a library can already run its
    // initialisers.
    if (NameTaken(file.name)) {
      report_.push_back("The plug-in " + file.path + " is skipped: a plug-in of the name " + file.name + " is loaded already.");
      continue;
    }
    PluginModule module;
    std::string error;
    if (!module.Open(file, error)) {
      report_.push_back("The plug-in " + file.path + " could not be loaded: " + error);
      continue;
    }
    const auto getType = reinterpret_cast<KestrovaPluginGetTypeFn>(module.Symbol("KestrovaPluginGetType"));
    if (getType == nullptr) {
      report_.push_back("The library " + file.path + " is not a plug-in: it has no KestrovaPluginGetType export.");
      continue;
    }
    const int32_t type = getType();
    if (!IsKnownLibraryType(type)) {
      report_.push_back(FormatStdString("The plug-in %s is skipped: its type code %d is not one this program knows.",
                                        file.path.c_str(), type));
      continue;
    }
    DiscoveredPlugin plugin;
    plugin.name = file.name;
    plugin.type = type;
    plugin.path = file.path;
    // Only the raw handle is kept. The local module may go out of scope, since it has no
    // destructor that would unmap the library.
    plugin.module = module.Handle();
    if (const auto describe =
            reinterpret_cast<KestrovaPluginGetDescriptionFn>(module.Symbol("KestrovaPluginGetDescription"))) {
      plugin.description = BoundedText(describe(), KESTROVA_PLUGIN_DESCRIPTION_SIZE - 1);
    }
    plugin.parameters = DeclaredParameters(module, plugin.name, report_);
    plugins_.push_back(std::move(plugin));
  }
}

// Runs after the libraries, so a library keeps its name and a meta-command of the same name is
// skipped. The module of each entry stays null, which is how LoadPluginLibrary recognises it.
void CPluginHost::ScanMetaCommands() {
  for (const PluginFile& file : ListPluginFolder(MetaCommandFolder(), ".ksm", report_)) {
    if (NameTaken(file.name)) {
      report_.push_back("The meta-command " + file.path + " is skipped: a plug-in of the name " + file.name + " is loaded already.");
      continue;
    }
    std::string text;
    if (!ReadHeadOfFile(file.path, text)) {
      report_.push_back("The meta-command " + file.path + " could not be read.");
      continue;
    }
    const kw::pipeline::MetaCommandHeader header = kw::pipeline::ReadMetaCommandHeader(text);
    // Problems in the header are only reported; the meta-command is still added with the
    // parameters that were read.
    for (const std::string& problem : header.problems) report_.push_back("The meta-command " + file.name + ": " + problem);
    DiscoveredPlugin plugin;
    plugin.name = file.name;
    plugin.type = KESTROVA_PLUGIN_META_COMMAND;
    plugin.path = file.path;
    plugin.parameters = header.parameters;
    plugins_.push_back(std::move(plugin));
  }
}

std::vector<std::string> CPluginHost::MatlabCommandNames(const std::string& pluginName) const {
  std::vector<std::string> names;
  const DiscoveredPlugin* plugin = FindPlugin(pluginName);
  if (plugin == nullptr || plugin->type != KESTROVA_PLUGIN_MATLAB) return names;
  // This method is const and may be called repeatedly, so the lines go to a throwaway list.
  // MakePluginCommands sends them to the report.
  std::vector<std::string> ignored;
  for (const auto& command : MakeCommandsForPlugin(*plugin, MatlabPluginFolder(), ignored)) names.push_back(command->ScriptName());
  return names;
}

std::vector<kw::pipeline::PluginListing> CPluginHost::ListPlugins() const {
  std::vector<kw::pipeline::PluginListing> listing;
  for (const DiscoveredPlugin& plugin : plugins_) listing.push_back({plugin.name, plugin.type});
  return listing;
}

std::vector<std::unique_ptr<CCommandBase>> CPluginHost::MakePluginCommands(const kw::pipeline::PluginListing& listing) {
  const DiscoveredPlugin* plugin = FindPlugin(listing.name);
  if (plugin == nullptr) return {};
  return MakeCommandsForPlugin(*plugin, MatlabPluginFolder(), report_);
}

void CPluginHost::CommandRegistered(const kw::pipeline::PluginListing& plugin, const CCommandBase& command) {
  for (const std::string& name : command.Names) {
    // The first type recorded for a command name stays, whatever the case of later names, so
    // GetPluginType has one answer per name.
    const bool known = std::any_of(commandTypes_.begin(), commandTypes_.end(),
                                   [&](const auto& entry) { return pipeline::EqualsNoCase(entry.first, name); });
    if (!known) commandTypes_.emplace_back(name, plugin.type);
  }
  if (plugin.type == kw::pipeline::kDataCapturePluginType) hasDataCapturePlugin_ = true;
}

int32_t CPluginHost::GetPluginType(const std::string& commandName) const {
  for (const auto& [name, type] : commandTypes_) {
    if (pipeline::EqualsNoCase(name, commandName)) return type;
  }
  return -1;
}

bool CPluginHost::LoadPluginLibrary(const std::string& name) {
  if (!IsPlainPluginName(name)) return false;
  const DiscoveredPlugin* plugin = FindPlugin(name);
  if (plugin == nullptr || plugin->module == nullptr) return false;
  // Loading the plug-in already in use keeps its force table and flags; changing to another clears
  // them first. A refused name returns earlier and leaves the current plug-in untouched.
  if (loaded_ != plugin) ReleasePlugin();
  loaded_ = plugin;
  return true;
}

DataCaptureForceParameterTable& CPluginHost::ForceParameterTable() {
  // Threads that ask at the same time still get one table. ReleasePlugin empties the table but
  // does not destroy it, so references handed out stay valid while the host lives.
  std::call_once(forceParametersMade_,
                 [this] { forceParameters_ = std::make_unique<DataCaptureForceParameterTable>(); });
  return *forceParameters_;
}

void CPluginHost::ReleasePlugin() {
  loaded_ = nullptr;
  if (forceParameters_) forceParameters_->Clear();
  dataCaptureActive = false;
  streaming = false;
}

DataCaptureExports CPluginHost::LoadedDataCapture() const {
  // Libraries of any kind can be the loaded one, so the type is checked before the handle is used
  // for data-capture exports.
  if (loaded_ == nullptr || loaded_->type != KESTROVA_PLUGIN_DATA_CAPTURE) return DataCaptureExports(nullptr);
  return DataCaptureExports(loaded_->module);
}

}  // namespace kw::plugins
