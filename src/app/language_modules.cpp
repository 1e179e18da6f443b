/*
 * Reads translated texts from module files in a locales folder and answers lookups of strings,
 * menu items, popup titles and dialog texts from the one that is loaded. BuildLanguageList offers
 * the modules that can be read and carry a display name; LoadLanguageModule then loads the one
 * named in the settings and installs its strings over the built-in messages. A language chosen
 * while the program runs is kept in nextModule_ and reaches the settings in ExitInstance, so the
 * texts in use stay as they are until a later load. Without a loaded module the lookups return
 * nothing.
 */
#include "app/language_modules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/exec_image_version.h"
#include "core/message_boxes.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "platform/files_read.h"

namespace kw::app {

namespace {

// Both ends are accepted by OnLanguage, which makes sixteen command ids.
constexpr int32_t kFirstLanguageCommand = 8101;
constexpr int32_t kLastRoutedLanguageCommand = 8116;

// Backslash-t and backslash-n become tab and newline; any other escaped character stands for
// itself, so a doubled backslash gives one. A lone backslash at the end of the text is kept.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ProgramFileName() {
  return g_pExecImageVersion ? g_pExecImageVersion->GetExecutableName() : std::string("Kestrova.exe");
}

}  // namespace

namespace {

// The limit counts the bytes left after unescaping: a backslash-n pair takes one, not two.
std::string LimitedText(const std::string& raw) {
  std::string value = Unescape(raw);
  if (value.size() > kModuleTextLimit) value.resize(kModuleTextLimit);
  return value;
}

// A key of decimal digits (at most ten) as a number.
std::optional<int32_t> NumberKey(const std::string& key) {
  if (key.empty() || key.size() > 10) return std::nullopt;
  int64_t id = 0;
  for (char c : key) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    id = id * 10 + (c - '0');
  }
  // Ten digits fit easily in 64 bits, so the sum can't overflow before this test: 2147483647
  // passes and 2147483648 is refused.
  if (id > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(id);
}

enum class Section { kStrings, kMenu, kDialog, kUnknown };

}  // namespace

// Lines that fit no form are skipped rather than failing the module, and a repeated key keeps its
// last value. Lines before the first header count as strings.
LanguageModuleTexts ParseLanguageModule(const std::string& text) {
  LanguageModuleTexts module;
  Section section = Section::kStrings;
  // Non-null exactly while the section is kDialog; the dialog branches below dereference it on
  // that ground, so the two must change together.
  DialogTexts* dialog = nullptr;
  std::istringstream in(text);  // not the number rule: the module's lines, no number read
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a CRLF line ending, which would hide a closing bracket
    // or end up in the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // One character can't be both brackets, so the line has at least two and the length doesn't
      // wrap below zero.
      const std::string name = line.substr(1, line.size() - 2);
      dialog = nullptr;
      if (name == "Strings") {
        section = Section::kStrings;
      } else if (name == "Menu") {
        section = Section::kMenu;
      } else if (name.rfind("Dialog ", 0) == 0 && NumberKey(name.substr(7))) {
        section = Section::kDialog;
        // A second header with the same number adds to the same entry.
        dialog = &module.dialogs[*NumberKey(name.substr(7))];
      } else {
        section = Section::kUnknown;
      }
      continue;
    }
    // A quoted key: a built-in text, up to the quote that is followed by "=".
    if (line.front() == '"') {
      // For "&File"=&Datei the end is 6, the key is the five characters from 1, and the value
      // starts at 8.
      const size_t end = line.find("\"=", 1);
      if (end == std::string::npos) continue;
      const std::string key = Unescape(line.substr(1, end - 1));
      const std::string value = LimitedText(line.substr(end + 2));
      if (section == Section::kMenu) module.popups[key] = value;
      if (section == Section::kDialog) dialog->labels[key] = value;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = LimitedText(line.substr(equals + 1));
    if (section == Section::kDialog && key == "caption") {
      dialog->caption = value;
      continue;
    }
    // Nothing is trimmed, so a key with a blank beside its digits is no number and its line is
    // skipped.
    const std::optional<int32_t> id = NumberKey(key);
    if (!id) continue;
    switch (section) {
      case Section::kStrings: module.strings[*id] = value; break;
      case Section::kMenu: module.menuItems[*id] = value; break;
      case Section::kDialog: dialog->controls[*id] = value; break;
      case Section::kUnknown: break;
    }
  }
  return module;
}

ModuleStrings ParseModuleText(const std::string& text) { return ParseLanguageModule(text).strings; }

std::optional<LanguageModuleTexts> ReadModuleFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  // The size is checked before reading, so an oversized file is never brought into memory.
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kModuleFileLimit) return std::nullopt;
  std::ifstream file = kw::platform::OpenInputFile(path);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ParseLanguageModule(text);
}

// Each question mark stands for exactly one byte, hence the equal lengths. Only the file name is
// lowered, so letters in the pattern have to be lower case.
bool MatchesModulePattern(const std::string& fileName) {
  const std::string pattern = kModulePattern;
  if (fileName.size() != pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '?') continue;
    if (std::tolower(static_cast<unsigned char>(fileName[i])) != pattern[i]) return false;
  }
  return true;
}

std::string GetLocaleModuleSetting() { return GetProfileStdString("Locale", "Module"); }
bool WriteLocaleModule(const std::string& module) {
  return WriteProfileStdString("Locale", "Module", module);
}

void LanguageModules::BuildLanguageList(const std::string& localesFolder) {
  list_.clear();
  list_.push_back(CLocale{kBuiltInModule, kBuiltInLanguageName, 0});
  std::error_code ec;
  std::vector<std::string> names;
  // A missing or unreadable folder sets ec and ends the loop, leaving the built-in language as the
  // one entry.
  for (std::filesystem::directory_iterator it(localesFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (MatchesModulePattern(name)) names.push_back(name);
  }
  for (const std::string& name : names) {
    std::optional<LanguageModuleTexts> module =
        ReadModuleFile((std::filesystem::path(localesFolder) / name).string());
    if (!module) continue;
    auto display = module->strings.find(kLanguageNameString);
    if (display == module->strings.end() || display->second.empty()) continue;
    list_.push_back(CLocale{name, display->second, 0});
  }
  // By display name; equal names keep their order.
  std::stable_sort(list_.begin(), list_.end(),
                   [](const CLocale& a, const CLocale& b) { return a.displayName < b.displayName; });
  // Numbered after the sort, so the ids follow the display order; the built-in language is sorted
  // with the rest and need not be 8101.
  for (size_t i = 0; i < list_.size(); ++i)
    list_[i].commandId = kFirstLanguageCommand + static_cast<int32_t>(i);
}

bool LanguageModules::LoadLanguageModule(const std::string& localesFolder) {
  const std::string builtIn = kBuiltInModule;
  loaded_.reset();
  if (GetLocaleModuleSetting().empty()) WriteLocaleModule(builtIn);
  // Read back rather than assumed: without a settings store it is still empty, and the built-in
  // texts are used without a message.
  const std::string setting = GetLocaleModuleSetting();
  if (!setting.empty() && setting != builtIn) {
    // Only a plain file name of the pattern is looked for, never a path.
    std::optional<LanguageModuleTexts> module;
    if (MatchesModulePattern(setting))
      module = ReadModuleFile((std::filesystem::path(localesFolder) / setting).string());
    if (module) {
      loaded_ = std::move(module);
      // The module's messages replace the built-in ones from here on.
      SetMessageTextOverrides(&loaded_->strings);
    } else {
      // Resetting the setting keeps the same failure from being reported at the next start.
      WriteLocaleModule(builtIn);
      ShowMessageBox(FormatMessageText2(13101, setting, kBuiltInLanguageName), nullptr, 0,
                     kw::platform::MB_OK | kw::platform::MB_ICONERROR);
    }
  }
  loadedModule_ = GetLocaleModuleSetting();
  if (loadedModule_.empty()) loadedModule_ = builtIn;  // no settings store
  // Equal names mean that no change is waiting to be written.
  nextModule_ = loadedModule_;
  return loaded_.has_value();
}

// With A loaded, choosing B sets nextModule_ to B and shows 13102. Choosing A again then takes the
// second branch, which withdraws the change and shows 13103; choosing A with no change waiting
// does nothing.
void LanguageModules::OnLanguage(int32_t commandId) {
  if (commandId < kFirstLanguageCommand || commandId > kLastRoutedLanguageCommand) return;
  std::string chosenModule = nextModule_;
  std::string chosenName;
  for (const CLocale& locale : list_) {
    if (locale.commandId == commandId) {
      chosenModule = locale.moduleName;
      chosenName = locale.displayName;
    }
  }
  const unsigned style = kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION;
  if (chosenModule != loadedModule_) {
    nextModule_ = chosenModule;
    ShowMessageBox(FormatMessageText2(13102, chosenName, ProgramFileName()), nullptr, 0, style);
  } else if (nextModule_ != chosenModule) {
    nextModule_ = chosenModule;
    ShowMessageBox(FormatMessageText2(13103, chosenName, ProgramFileName()), nullptr, 0, style);
  }
}

void LanguageModules::ExitInstance() {
  if (nextModule_ != loadedModule_) WriteLocaleModule(nextModule_);
  // The overrides point into loaded_, so they are removed before it is destroyed.
  if (loaded_) SetMessageTextOverrides(nullptr);
  loaded_.reset();
  list_.clear();
}

std::optional<std::string> LanguageModules::ModuleString(int32_t id) const {
  if (!loaded_) return std::nullopt;
  auto it = loaded_->strings.find(id);
  if (it == loaded_->strings.end()) return std::nullopt;
  return it->second;
}

// An entry of the menu section wins; otherwise a string with the same number serves.
std::optional<std::string> LanguageModules::MenuItemText(int32_t commandId) const {
  if (!loaded_) return std::nullopt;
  auto it = loaded_->menuItems.find(commandId);
  if (it != loaded_->menuItems.end()) return it->second;
  return ModuleString(commandId);
}

std::optional<std::string> LanguageModules::PopupTitle(const std::string& builtInTitle) const {
  if (!loaded_) return std::nullopt;
  auto it = loaded_->popups.find(builtInTitle);
  if (it == loaded_->popups.end()) return std::nullopt;
  return it->second;
}

// The pointer is into loaded_ and ends with it, at ExitInstance or the next LoadLanguageModule.
const DialogTexts* LanguageModules::Dialog(int32_t resource) const {
  if (!loaded_) return nullptr;
  auto it = loaded_->dialogs.find(resource);
  return it != loaded_->dialogs.end() ? &it->second : nullptr;
}

}  // namespace kw::app
