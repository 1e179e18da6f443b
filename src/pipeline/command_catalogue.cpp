#include "pipeline/command_catalogue.h"

#include <algorithm>
#include <cstdint>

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

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void AddCategory(std::vector<std::string>& categories, const std::string& category) {
  // Commands name their category as the list does: an equal text first, then one equal but for case.
  if (std::find(categories.begin(), categories.end(), category) != categories.end()) return;
  for (const std::string& c : categories) {
    if (c.size() == category.size() && CompareNoCase(c, category) == 0) return;
  }
  categories.push_back(category);
}

// A factory given for a script name (by name, or by a class whose prototype named it), stamped with
// when it was given: of two for one name the later holds. A class's prototype built to learn its
// name is kept in `built` until the catalogue takes it.
struct NamedFactory {
  CommandFactory make;
  uint64_t given = 0;
  std::unique_ptr<CCommandBase> built;
};

// A command class given without its name, not yet built.
struct ClassFactory {
  CommandFactory make;
  uint64_t given;
};

struct FactoryRegistry {
  std::unordered_map<std::string, NamedFactory, kw::pipeline::CommandNameHash, kw::pipeline::CommandNameEqual> byName;
  std::vector<ClassFactory> classes;
  std::unordered_map<const void*, size_t> classIndex;
  uint64_t given = 0;

  // Builds each class given since the last call once, and files the factory under the name its
  // prototype carries, unless a later factory holds that name.
  void NameClasses() {
    byName.reserve(byName.size() + classes.size());
    for (ClassFactory& entry : classes) {
      std::unique_ptr<CCommandBase> prototype = entry.make ? entry.make() : nullptr;
      if (!prototype) continue;
      NamedFactory& slot = byName[prototype->ScriptName()];
      if (slot.given > entry.given) continue;
      slot.make = std::move(entry.make);
      slot.given = entry.given;
      slot.built = std::move(prototype);
    }
    classes.clear();
    classIndex.clear();
  }
};

FactoryRegistry& Factories() {
  // Never destroyed: the factories serve until the process ends.
  static FactoryRegistry& factories = *new FactoryRegistry;
  return factories;
}

// The first name of a table row: the text before its first '|'.
std::string_view FirstName(const char* joined) {
  const std::string_view names(joined);
  return names.substr(0, names.find('|'));
}

std::vector<std::string> SplitNames(const char* joined) {
  std::vector<std::string> names;
  std::string_view rest(joined);
  while (true) {
    const size_t bar = rest.find('|');
    names.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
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

size_t kw::pipeline::CommandNameHash::operator()(std::string_view name) const {
  // FNV-1a over the upper-cased bytes.
  uint64_t hash = 14695981039346656037ull;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(UpperAscii(c));
    hash *= 1099511628211ull;
  }
  return static_cast<size_t>(hash);
}

bool kw::pipeline::CommandNameEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

bool CCommandCatalogue::HasExactName(const std::string& name) const {
  for (const auto& registered : Prototypes) {
    for (const std::string& own : registered->Names) {
      if (own == name) return true;
    }
  }
  return false;
}

bool CCommandCatalogue::RegisterCommand(std::unique_ptr<CCommandBase> prototype) {
  CCommandBase* command = prototype.get();
  // try_emplace keeps the first prototype registered under a name, which is the one lookup wants.
  // Only a name already there ignoring case can equal one registered: those alone are compared.
  size_t added = 0;
  for (const std::string& name : command->Names) {
    const auto [at, isNew] = byName_.try_emplace(name, command);
    if (isNew) {
      ++added;
    } else if (at->second != command && HasExactName(name)) {
      // Refused: the names this prototype added are taken back.
      for (const std::string& own : command->Names) {
        if (added == 0) break;
        const auto mine = byName_.find(own);
        if (mine != byName_.end() && mine->second == command) {
          byName_.erase(mine);
          --added;
        }
      }
      return false;
    }
  }
  Prototypes.push_back(std::move(prototype));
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

void CCommandCatalogue::Reserve(size_t more) {
  Prototypes.reserve(Prototypes.size() + more);
  ListedCommands.reserve(ListedCommands.size() + more);
  ListedNames.reserve(ListedNames.size() + more);
  ListedCategories.reserve(ListedCategories.size() + more);
  // About one alias a command.
  byName_.reserve(byName_.size() + 2 * more);
}

int CCommandCatalogue::FindCategory(const std::string& name) const {
  for (size_t i = 0; i < Categories.size(); ++i) {
    if (CompareNoCase(Categories[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

const CCommandBase* CCommandCatalogue::FindPrototype(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

void SetCommandFactory(const std::string& scriptName, CommandFactory factory) {
  FactoryRegistry& factories = Factories();
  NamedFactory& slot = factories.byName[scriptName];
  slot.make = std::move(factory);
  slot.given = ++factories.given;
  slot.built.reset();
}

void AddCommandClassFactory(const void* commandClass, CommandFactory factory) {
  FactoryRegistry& factories = Factories();
  // The program gives a few hundred classes at a time.
  constexpr size_t kClassesAtATime = 512;
  if (factories.classes.capacity() == 0) {
    factories.classes.reserve(kClassesAtATime);
    factories.classIndex.reserve(kClassesAtATime);
  }
  const auto [at, added] = factories.classIndex.emplace(commandClass, factories.classes.size());
  if (added) {
    factories.classes.push_back({std::move(factory), ++factories.given});
  } else {
    factories.classes[at->second].make = std::move(factory);
    factories.classes[at->second].given = ++factories.given;
  }
}

void RegisterAllCommands(CCommandCatalogue& catalogue) {
  kw::pipeline::AddBuiltInCommandFactories();
  FactoryRegistry& factories = Factories();
  factories.NameClasses();
  catalogue.Reserve(kw::pipeline::kCommandTableSize);
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    const kw::pipeline::CommandTableRow& row = kw::pipeline::kCommandTable[i];
    const auto factory = factories.byName.find(FirstName(row.names));
    if (factory != factories.byName.end() && factory->second.make) {
      NamedFactory& named = factory->second;
      catalogue.RegisterCommand(named.built ? std::move(named.built) : named.make());
    } else {
      catalogue.RegisterCommand(
          std::make_unique<CCommandNotYetBuilt>(SplitNames(row.names), row.category, row.hidden, row.realTime));
    }
  }
  // A prototype built for a name no row has is not kept: the next catalogue builds its own.
  for (auto& [name, named] : factories.byName) named.built.reset();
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
