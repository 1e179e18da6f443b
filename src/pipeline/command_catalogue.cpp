#include "pipeline/command_catalogue.h"

#include <map>

#include "core/strings.h"
#include "pipeline/command_table.h"
#include "pipeline/plugin_registry.h"

const std::vector<std::string> g_SignalNamesAliases = {"SIGNAL_NAMES", "SIGNAL_NAME", "SIGNALNAMES", "SIGNALNAME"};
const std::vector<std::string> g_SignalTypesAliases = {"SIGNAL_TYPES", "SIGNAL_TYPE", "SIGNALTYPES", "SIGNALTYPE"};
const std::vector<std::string> g_SignalFolderAliases = {"SIGNAL_FOLDER", "SIGNAL_PROCESSED", "SIGNALPROCESSED",
                                                        "PROCESSED"};
const std::vector<std::string> g_SignalComponentsAliases = {"SIGNAL_COMPONENTS", "SIGNAL_COMPONENT"};
const std::vector<std::string> g_ResultFolderAliases = {"RESULT_FOLDER"};

CCommandCatalogue* g_pCommandCatalogue = nullptr;

namespace {

const char* const kDefaultCategories[] = {
    "Event Creation",    "Event Management",        "File Open/Import",
    "File Save/Export",  "File Management",         "Force",
    "Matlab",            "Metric",                  "Model Building",
    "Model Based Data Computation", "Model Management", "Pipeline Control",
    "Real Time and Biofeedback", "Reports/Interactive Graphs", "Signal Filter",
    "Signal Math",       "Signal Process",          "Signal/Data Management",
};

std::string UpperKey(std::string name) {
  MakeUpper(name);
  return name;
}

void AddCategory(std::vector<std::string>& categories, const std::string& category) {
  for (const std::string& c : categories) {
    if (CompareNoCase(c, category) == 0) return;
  }
  categories.push_back(category);
}

std::map<std::string, CommandFactory>& Factories() {
  static std::map<std::string, CommandFactory> factories;
  return factories;
}

std::vector<std::string> SplitNames(const char* joined) {
  std::vector<std::string> names;
  std::string current;
  for (const char* p = joined; *p; ++p) {
    if (*p == '|') {
      names.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  names.push_back(current);
  return names;
}

}  // namespace

namespace kw::pipeline {
void AddBuiltInCommandFactories();  // builtin_commands.cpp
}

CCommandCatalogue::CCommandCatalogue() {
  for (const char* category : kDefaultCategories) Categories.push_back(category);
  g_pCommandCatalogue = this;
}

CCommandCatalogue::~CCommandCatalogue() {
  if (g_pCommandCatalogue == this) g_pCommandCatalogue = nullptr;
}

bool CCommandCatalogue::RegisterCommand(std::unique_ptr<CCommandBase> prototype) {
  for (const auto& registered : Prototypes) {
    for (const std::string& a : registered->Names) {
      for (const std::string& b : prototype->Names) {
        if (a == b) return false;
      }
    }
  }
  CCommandBase* command = prototype.get();
  Prototypes.push_back(std::move(prototype));
  for (const std::string& name : command->Names) byUpperName_.emplace(UpperKey(name), command);
  const std::string category = command->GetCategory();
  if (command->IsRealTimeCapable) {
    RealTimeCommands.push_back(command);
    RealTimeNames.push_back(command->ScriptName());
    RealTimeCommandCategories.push_back(category);
    AddCategory(RealTimeCategories, category);
  }
  if (command->IsHidden) return true;
  ListedCommands.push_back(command);
  ListedNames.push_back(command->ScriptName());
  ListedCategories.push_back(category);
  AddCategory(Categories, category);
  return true;
}

int CCommandCatalogue::FindCategory(const std::string& name) const {
  for (size_t i = 0; i < Categories.size(); ++i) {
    if (CompareNoCase(Categories[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

const CCommandBase* CCommandCatalogue::FindPrototype(const std::string& name) const {
  // emplace keeps the first prototype registered under a name, which is the one lookup wants.
  const auto found = byUpperName_.find(UpperKey(name));
  return found == byUpperName_.end() ? nullptr : found->second;
}

void SetCommandFactory(const std::string& scriptName, CommandFactory factory) {
  Factories()[UpperKey(scriptName)] = std::move(factory);
}

void RegisterAllCommands(CCommandCatalogue& catalogue) {
  kw::pipeline::AddBuiltInCommandFactories();
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    const kw::pipeline::CommandTableRow& row = kw::pipeline::kCommandTable[i];
    const std::vector<std::string> names = SplitNames(row.names);
    const auto factory = Factories().find(UpperKey(names.front()));
    if (factory != Factories().end() && factory->second) {
      catalogue.RegisterCommand(factory->second());
    } else {
      catalogue.RegisterCommand(std::make_unique<CCommandNotYetBuilt>(names, row.category, row.hidden, row.realTime));
    }
  }
  kw::pipeline::RegisterPluginCommands(catalogue);
}

CCommandNotYetBuilt::CCommandNotYetBuilt(const std::vector<std::string>& names, std::string category,
                                         bool hidden, bool realTime)
    : category_(std::move(category)) {
  SetNames(names);
  Description = "This command is not available yet.";
  IsHidden = hidden;
  IsRealTimeCapable = realTime;
}

std::unique_ptr<CCommandBase> CCommandNotYetBuilt::CreateInstance() const {
  return std::make_unique<CCommandNotYetBuilt>(Names, category_, IsHidden, IsRealTimeCapable);
}

bool CCommandNotYetBuilt::Execute(CProcessingLog& log, bool) {
  log.AddString(FormatStdString("\tError! The command %s is not available yet; it was not run.", ScriptName().c_str()),
                LOG_ERROR);
  return false;
}
