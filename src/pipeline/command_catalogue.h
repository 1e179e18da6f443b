// The command catalogue: one prototype of every command class, the name lookup that clones
// them, the lists of commands and categories offered to the user, and the alias groups of the
// common signal-selection parameter names.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pipeline/command_base.h"

// Alias groups (first name canonical).
extern const std::vector<std::string> g_SignalNamesAliases;
extern const std::vector<std::string> g_SignalTypesAliases;
extern const std::vector<std::string> g_SignalFolderAliases;
extern const std::vector<std::string> g_SignalComponentsAliases;
extern const std::vector<std::string> g_ResultFolderAliases;

namespace kw::pipeline {
// Command names compared without regard to ASCII case, as every lookup of a name compares them.
struct CommandNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const;
};
struct CommandNameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
}  // namespace kw::pipeline

class CCommandCatalogue {
 public:
  // Empty lists and the default categories; publishes itself as g_pCommandCatalogue.
  CCommandCatalogue();
  ~CCommandCatalogue();
  CCommandCatalogue(const CCommandCatalogue&) = delete;
  CCommandCatalogue& operator=(const CCommandCatalogue&) = delete;

  std::vector<CCommandBase*> ListedCommands;
  std::vector<CCommandBase*> RealTimeCommands;
  std::vector<std::string> ListedNames;
  std::vector<std::string> ListedCategories;
  std::vector<std::string> Categories;
  std::vector<std::string> RealTimeNames;
  std::vector<std::string> RealTimeCommandCategories;
  std::vector<std::string> RealTimeCategories;
  std::vector<std::unique_ptr<CCommandBase>> Prototypes;

  // Takes the prototype; refused (and destroyed) when one of its names is already registered.
  // True when registered.
  bool RegisterCommand(std::unique_ptr<CCommandBase> prototype);
  // Room for that many more prototypes in the lists.
  void Reserve(size_t more);
  int FindCategory(const std::string& name) const;
  // The first registered prototype with this name or alias (any case); null when none.
  const CCommandBase* FindPrototype(std::string_view name) const;

 private:
  bool HasExactName(const std::string& name) const;

  std::unordered_map<std::string, const CCommandBase*, kw::pipeline::CommandNameHash, kw::pipeline::CommandNameEqual>
      byName_;
};

// The process-wide catalogue (the latest constructed); null when none exists.
extern CCommandCatalogue* g_pCommandCatalogue;

// The factory of a built command class, by script name. RegisterAllCommands uses it for the
// table row of that name; rows without one get a not-yet-available placeholder.
using CommandFactory = std::function<std::unique_ptr<CCommandBase>()>;
void SetCommandFactory(const std::string& scriptName, CommandFactory factory);

// The factory of a command class whose script name its own prototype gives. Nothing is built
// here: RegisterAllCommands builds the class once, learns its name from it and registers that very
// prototype for the table row of the name. The later of this and SetCommandFactory for one name
// holds, as between two SetCommandFactory calls; giving the same class again only renews it.
void AddCommandClassFactory(const void* commandClass, CommandFactory factory);
// One object per command class, whose address names the class (writable, so never merged).
template <typename T>
inline char kCommandClassKey = 0;
template <typename T>
void AddCommandClass() {
  AddCommandClassFactory(&kCommandClassKey<T>, [] { return std::make_unique<T>(); });
}

// Registers one prototype per row of the command table, in table order, into the catalogue, then
// the commands of the installed plug-in registry (pipeline/plugin_registry.h).
void RegisterAllCommands(CCommandCatalogue& catalogue);

// The placeholder of a command whose class is not built yet: it keeps its text exactly, is
// listed with its table row's names, category and flags, and logs an error when run.
class CCommandNotYetBuilt : public CCommandBase {
 public:
  CCommandNotYetBuilt(const std::vector<std::string>& names, std::string category, bool hidden,
                      bool realTime);
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return category_; }
  bool KeepsTextVerbatim() const override { return true; }

 private:
  std::string category_;
};
