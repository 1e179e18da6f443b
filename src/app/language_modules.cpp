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

namespace kw::app {

namespace {

constexpr int32_t kFirstLanguageCommand = 8101;
constexpr int32_t kLastRoutedLanguageCommand = 8116;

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

ModuleStrings ParseModuleText(const std::string& text) {
  ModuleStrings strings;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t equals = line.find('=');
    if (equals == 0 || equals == std::string::npos || equals > 10) continue;
    int64_t id = 0;
    bool digits = true;
    for (size_t i = 0; i < equals; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(line[i]))) digits = false;
      else id = id * 10 + (line[i] - '0');
    }
    if (!digits || id > INT32_MAX) continue;
    std::string value = Unescape(line.substr(equals + 1));
    if (value.size() > kModuleTextLimit) value.resize(kModuleTextLimit);
    strings[static_cast<int32_t>(id)] = value;
  }
  return strings;
}

std::optional<ModuleStrings> ReadModuleFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kModuleFileLimit) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ParseModuleText(text);
}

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
  for (std::filesystem::directory_iterator it(localesFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (MatchesModulePattern(name)) names.push_back(name);
  }
  for (const std::string& name : names) {
    std::optional<ModuleStrings> strings =
        ReadModuleFile((std::filesystem::path(localesFolder) / name).string());
    if (!strings) continue;
    auto display = strings->find(kLanguageNameString);
    if (display == strings->end() || display->second.empty()) continue;
    list_.push_back(CLocale{name, display->second, 0});
  }
  // By display name; equal names keep their order.
  std::stable_sort(list_.begin(), list_.end(),
                   [](const CLocale& a, const CLocale& b) { return a.displayName < b.displayName; });
  for (size_t i = 0; i < list_.size(); ++i)
    list_[i].commandId = kFirstLanguageCommand + static_cast<int32_t>(i);
}

bool LanguageModules::LoadLanguageModule(const std::string& localesFolder) {
  const std::string builtIn = kBuiltInModule;
  loaded_.reset();
  if (GetLocaleModuleSetting().empty()) WriteLocaleModule(builtIn);
  const std::string setting = GetLocaleModuleSetting();
  if (!setting.empty() && setting != builtIn) {
    // Only a plain file name of the pattern is looked for, never a path.
    std::optional<ModuleStrings> strings;
    if (MatchesModulePattern(setting))
      strings = ReadModuleFile((std::filesystem::path(localesFolder) / setting).string());
    if (strings) {
      loaded_ = std::move(strings);
    } else {
      WriteLocaleModule(builtIn);
      ShowMessageBox(FormatMessageText2(13101, setting, kBuiltInLanguageName), nullptr, 0,
                     kw::platform::MB_OK | kw::platform::MB_ICONERROR);
    }
  }
  loadedModule_ = GetLocaleModuleSetting();
  if (loadedModule_.empty()) loadedModule_ = builtIn;  // no settings store
  nextModule_ = loadedModule_;
  return loaded_.has_value();
}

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
  loaded_.reset();
  list_.clear();
}

std::optional<std::string> LanguageModules::ModuleString(int32_t id) const {
  if (!loaded_) return std::nullopt;
  auto it = loaded_->find(id);
  if (it == loaded_->end()) return std::nullopt;
  return it->second;
}

}  // namespace kw::app
