// Language modules: data files "ksx???.lng" in the "locales" folder beside the program, each a
// table of lines "<key>=<text>" (the escapes \t, \n and \\ stand for a tab, a line break and a
// backslash; lines starting with '#' are comments). Files are only read, never run. The built-in
// language is "ksxenu.dll".
//
// Lines before any section (or under "[Strings]") are numbered strings: message-catalogue texts by
// message id, menu items by command id; string 17003 is the language's display name. Under
// "[Menu]", numbered lines are menu items too and "\"<title>\"=<text>" lines translate the popup of
// that built-in title. Under "[Dialog <resource>]", "<control id>=<text>" translates a control,
// "caption=<text>" the dialog's title and "\"<built-in text>\"=<text>" a label without an id.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kw::app {

inline constexpr const char* kBuiltInModule = "ksxenu.dll";
inline constexpr const char* kBuiltInLanguageName = "English (U.S.)";
inline constexpr const char* kLocalesFolder = "locales";
inline constexpr const char* kModulePattern = "ksx???.lng";
inline constexpr int kLanguageNameString = 17003;
inline constexpr size_t kModuleTextLimit = 1024;
inline constexpr size_t kModuleFileLimit = 4 * 1024 * 1024;

struct CLocale {
  std::string moduleName;   // file name without folder
  std::string displayName;  // string 17003 of the module
  int32_t commandId = 0;    // 8101 + index in the sorted list
};

// A module's string table.
using ModuleStrings = std::map<int32_t, std::string>;

// The texts of one dialog template.
struct DialogTexts {
  std::optional<std::string> caption;
  std::map<int32_t, std::string> controls;     // by control id
  std::map<std::string, std::string> labels;  // by built-in text, for labels without an id
};

struct LanguageModuleTexts {
  ModuleStrings strings;
  ModuleStrings menuItems;                     // "[Menu]" numbered lines
  std::map<std::string, std::string> popups;  // by built-in popup title
  std::map<int32_t, DialogTexts> dialogs;      // by dialog resource
};

// Parses module text; malformed lines and unknown sections are skipped, texts are cut to
// kModuleTextLimit characters.
LanguageModuleTexts ParseLanguageModule(const std::string& text);
// The numbered strings of module text.
ModuleStrings ParseModuleText(const std::string& text);
// Reads a module file; nothing when it can't be read or is larger than kModuleFileLimit.
std::optional<LanguageModuleTexts> ReadModuleFile(const std::string& path);
// Whether a file name matches "ksx???.lng", ignoring case.
bool MatchesModulePattern(const std::string& fileName);

// The application's language state.
class LanguageModules {
 public:
  // Rebuilds the list: the built-in entry, then every module of localesFolder with a non-empty
  // string 17003, sorted by display name (stable, byte-wise), ids 8101 + index.
  void BuildLanguageList(const std::string& localesFolder);
  // Chooses the module from "Locale" "Module" and reads it; a module that can't be read resets
  // the setting to the built-in one and shows message 13101. Returns true when a module was loaded.
  bool LoadLanguageModule(const std::string& localesFolder);
  // The Help > Language choice: records the module for the next start and shows 13102 or 13103.
  void OnLanguage(int32_t commandId);
  // Writes the module for the next start when it differs from the one in effect (at exit).
  void ExitInstance();

  const std::vector<CLocale>& List() const { return list_; }
  const std::string& LoadedModuleName() const { return loadedModule_; }
  const std::string& NextModuleName() const { return nextModule_; }
  bool HasLoadedModule() const { return loaded_.has_value(); }
  // A string of the loaded module, or nothing (the built-in text applies).
  std::optional<std::string> ModuleString(int32_t id) const;
  // A menu item's text by command id ("[Menu]" first, then the numbered strings), a popup's title
  // by its built-in title, and a dialog's texts; nothing where the module has none.
  std::optional<std::string> MenuItemText(int32_t commandId) const;
  std::optional<std::string> PopupTitle(const std::string& builtInTitle) const;
  const DialogTexts* Dialog(int32_t resource) const;

 private:
  std::vector<CLocale> list_;
  std::optional<LanguageModuleTexts> loaded_;
  std::string loadedModule_;
  std::string nextModule_;
};

std::string GetLocaleModuleSetting();
bool WriteLocaleModule(const std::string& module);

}  // namespace kw::app
