#include "core/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "core/ini_file.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "platform/program_folders.h"

namespace kw::core {
namespace {

std::string& OverriddenPath() {
  static std::string path;
  return path;
}

bool& ApplicationPresent() {
  static bool present = true;
  return present;
}

bool& Persisted() {
  static bool persisted = true;
  return persisted;
}

// The values written while settings are not persisted, by upper-case section and key.
std::map<std::pair<std::string, std::string>, std::string>& Unpersisted() {
  static std::map<std::pair<std::string, std::string>, std::string> values;
  return values;
}

std::pair<std::string, std::string> UnpersistedKey(const std::string& section, const std::string& key) {
  std::string s = section, k = key;
  MakeUpper(s);
  MakeUpper(k);
  return {s, k};
}

bool NeedsEscape(const std::string& text, size_t i, bool isKey) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (c == '%' || c < 0x20 || c == 0x7F || c == 0xFF) return true;
  if (c == ' ' && (i == 0 || i + 1 == text.size())) return true;
  if (isKey && (c == '=' || (i == 0 && (c == ';' || c == '[')))) return true;
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}


// The settings file as the last read found it. Another process may change the file at any time,
// so every read looks at it again; a file whose identity, size and times are those of the last
// read is that file unchanged, unless it was changed so shortly before that read that a later
// change could carry the same times (file times move in coarse steps): then it is read again, and
// parsed again only when its bytes differ.
struct ParsedSettings {
  std::mutex mutex;
  bool read = false;  // whether this holds a read
  std::string path;
  bool found = false;  // whether the path named something
  struct stat status {};
  timespec readAt{};
  bool opened = false;
  std::string bytes;
  std::unique_ptr<CIniFile> ini;
  // Why the file that is there was not read (empty: it was, or there is none), and whether that
  // was said.
  std::string refusal;
  bool refusalSaid = false;
};

ParsedSettings& LastSettings() {
  static ParsedSettings& last = *new ParsedSettings;
  return last;
}

// What is said of a settings file that is there and was not read: the program goes on with the
// defaults, and what it changes is kept for the run, the file left as it is.
std::string SettingsRefusal(const std::string& path, const std::string& why) {
  return "Error! The settings file " + path + " was not read: " + why +
         (why.rfind("it holds more than", 0) == 0 ? ", the most a settings file may hold" : "") +
         ". The program uses its default settings, and keeps the settings changed in this run until it ends; the "
         "file is left as it is.";
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether what stat found is what the last read found, and that read can be trusted for it.
bool Unchanged(const ParsedSettings& last, const std::string& path, bool found, const struct stat& status) {
  if (!last.read || last.path != path || last.found != found) return false;
  if (!found) return true;
  const struct stat& was = last.status;
  if (was.st_dev != status.st_dev || was.st_ino != status.st_ino || was.st_mode != status.st_mode ||
      was.st_size != status.st_size || !SameTime(was.st_mtim, status.st_mtim) || !SameTime(was.st_ctim, status.st_ctim))
    return false;
  // Changed well before the last read: any later change has later times.
  constexpr time_t kSettledSeconds = 2;
  return status.st_mtim.tv_sec + kSettledSeconds < last.readAt.tv_sec &&
         status.st_ctim.tv_sec + kSettledSeconds < last.readAt.tv_sec;
}

// Calls look(ini) on the settings file as it is now and returns what it gives; refused, when given,
// tells whether a file is there that was not read (too large, unreadable), which is said once.
template <typename Look>
auto LookUpSettings(Look look, bool* refused = nullptr) {
  ParsedSettings& last = LastSettings();
  std::string news;
  auto result = [&] {
    const std::string path = SettingsFilePath();
    const std::lock_guard<std::mutex> lock(last.mutex);
    struct stat status {};
    const bool found = ::stat(path.c_str(), &status) == 0;
    if (!Unchanged(last, path, found, status)) {
      timespec now{};
      ::clock_gettime(CLOCK_REALTIME, &now);
      std::string bytes, why;
      const bool opened = CIniFile::ReadBytes(path, bytes, &why);
      if (!last.read || last.opened != opened || last.bytes != bytes) {
        auto ini = std::make_unique<CIniFile>(false);
        std::vector<std::string> messages;
        if (opened) ini->ParseText(bytes, messages);
        last.ini = std::move(ini);
        last.bytes = std::move(bytes);
        last.opened = opened;
      }
      if (std::string refusal = opened || !found ? std::string() : SettingsRefusal(path, why); refusal != last.refusal) {
        last.refusal = std::move(refusal);
        last.refusalSaid = false;
      }
      last.read = true;
      last.path = path;
      last.found = found;
      last.status = status;
      last.readAt = now;
    }
    if (!last.refusal.empty() && !last.refusalSaid) {
      last.refusalSaid = true;
      news = last.refusal;
    }
    if (refused != nullptr) *refused = !last.refusal.empty();
    return look(*last.ini);
  }();
  // Said once the lock is let go (showing it may read settings).
  if (!news.empty()) ShowMessageBox(news, nullptr, 0, kw::platform::MB_ICONEXCLAMATION);
  return result;
}

// The values a save of the settings file could not write (a read-only home, a file where its folder
// should be), kept for the rest of the process by upper-case section and key, for the file they
// were meant for; they go into the file with the next save that succeeds. Whether the failure was
// said: once for the file.
struct UnsavedSettings {
  struct Entry {
    std::string section, key, value;  // as given
  };
  std::mutex mutex;
  std::string path;
  std::map<std::pair<std::string, std::string>, Entry> values;
  bool said = false;
};

UnsavedSettings& Unsaved() {
  static UnsavedSettings& unsaved = *new UnsavedSettings;
  return unsaved;
}

// Keeps the values for the rest of the process, the file untouched.
void KeepInMemory(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [key, value] : values) Unpersisted()[UnpersistedKey(section, key)] = value;
}

// Replaces the settings file by way of a temporary file, so that a failed write leaves the old
// file whole.
SafeWriteResult SaveSettings(const CIniFile& ini) {
  const std::string path = SettingsFilePath();
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  // The program's own file, rewritten whenever a value changes (a command may change several):
  // a write-back, not an output.
  const kw::core::ScopedWriteBack own(path);
  // Nor is it an output that a command's log says it replaced.
  const kw::core::ScopedReplacedFileWatcher unsaid(nullptr);
  // The text goes into the one temporary of this write (CIniFile::Write would make a second).
  return kw::core::SafeWriteBytes(path, ini.ToText());
}

// The unsaved value of section and key for the settings file at path, if one is kept.
bool UnsavedValue(const std::string& path, const std::string& section, const std::string& key, std::string& value) {
  UnsavedSettings& unsaved = Unsaved();
  const std::lock_guard<std::mutex> lock(unsaved.mutex);
  if (unsaved.path != path) return false;
  const auto kept = unsaved.values.find(UnpersistedKey(section, key));
  if (kept == unsaved.values.end()) return false;
  value = kept->second.value;
  return true;
}

// Saves ini with the values kept from failed saves of the same file put in first (the values
// written now stand over them). A save that fails keeps values for the rest of the run and says
// once which file was not saved and why; one that succeeds wrote all that was kept.
bool SaveWithUnsaved(CIniFile& ini, const std::string& section,
                     const std::vector<std::pair<std::string, std::string>>& values) {
  const std::string path = SettingsFilePath();
  UnsavedSettings& unsaved = Unsaved();
  {
    const std::lock_guard<std::mutex> lock(unsaved.mutex);
    if (unsaved.path != path) {
      unsaved.path = path;
      unsaved.values.clear();
      unsaved.said = false;
    }
    for (const auto& kept : unsaved.values) {
      const auto& upper = kept.first;
      const UnsavedSettings::Entry& entry = kept.second;
      // Those of the write in hand are set by the caller already.
      if (std::any_of(values.begin(), values.end(), [&](const auto& v) { return UnpersistedKey(section, v.first) == upper; }))
        continue;
      ini.SetString(EncodeSettingsText(entry.section, true), EncodeSettingsText(entry.key, true),
                    EncodeSettingsText(entry.value, false));
    }
  }
  // Written without the lock: the write's guards may read settings.
  const SafeWriteResult result = SaveSettings(ini);
  std::string news;
  {
    const std::lock_guard<std::mutex> lock(unsaved.mutex);
    if (result.ok) {
      unsaved.values.clear();
      unsaved.said = false;
    } else {
      for (const auto& [key, value] : values) unsaved.values[UnpersistedKey(section, key)] = {section, key, value};
      if (!unsaved.said) {
        unsaved.said = true;
        news = "Error! The settings were not saved: " + result.Describe(path) +
               ". The program keeps the settings changed in this run until it ends.";
      }
    }
  }
  // Said once the lock is let go (showing it may read settings).
  if (!news.empty()) ShowMessageBox(news, nullptr, 0, kw::platform::MB_ICONEXCLAMATION);
  return result.ok;
}

// Forgets the unsaved values of the keys the settings file now holds as written.
void ForgetUnsaved(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values) {
  UnsavedSettings& unsaved = Unsaved();
  const std::lock_guard<std::mutex> lock(unsaved.mutex);
  if (unsaved.path != SettingsFilePath()) return;
  for (const auto& entry : values) unsaved.values.erase(UnpersistedKey(section, entry.first));
}

// Stores the values of the keys of one section with one write of the file, and none when the
// file holds them all already.
bool StoreTexts(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values) {
  if (!SettingsApplicationPresent()) return false;
  if (!Persisted()) {
    KeepInMemory(section, values);
    return true;
  }
  const std::string encodedSection = EncodeSettingsText(section, true);
  std::vector<std::pair<std::string, std::string>> encoded;
  encoded.reserve(values.size());
  for (const auto& [key, value] : values) encoded.emplace_back(EncodeSettingsText(key, true), EncodeSettingsText(value, false));
  const auto holds = [&](const CIniFile& ini, const std::pair<std::string, std::string>& entry) {
    const int s = ini.FindSection(encodedSection);
    const int k = ini.FindKey(s, entry.first);
    return k >= 0 && ini.GetValue(s, k) == entry.second;
  };
  // A file that holds every value already, as the reads see it, is neither read again nor written
  // (a program opening many files stores the same folder for each).
  bool refused = false;
  const bool held = LookUpSettings(
      [&](const CIniFile& ini) {
        return std::all_of(encoded.begin(), encoded.end(), [&](const auto& entry) { return holds(ini, entry); });
      },
      &refused);
  // A file that is there and was not read is not replaced by one of these values alone.
  if (refused) {
    KeepInMemory(section, values);
    return true;
  }
  if (held) {
    // What an earlier failed save kept of these keys is not what the file holds: the file is right.
    ForgetUnsaved(section, values);
    return true;
  }
  CIniFile ini(false);
  {
    const std::string path = SettingsFilePath();
    std::string bytes;
    std::vector<std::string> messages;
    struct stat status {};
    if (CIniFile::ReadBytes(path, bytes)) {
      ini.ParseText(bytes, messages);
    } else if (::stat(path.c_str(), &status) == 0) {
      // It became unreadable since the look: said at the next one.
      KeepInMemory(section, values);
      return true;
    }
  }
  bool changed = false;
  for (const auto& entry : encoded) {
    // A value the file holds already is no change.
    if (holds(ini, entry)) continue;
    ini.SetString(encodedSection, entry.first, entry.second);
    changed = true;
  }
  if (!changed) {
    ForgetUnsaved(section, values);
    return true;
  }
  return SaveWithUnsaved(ini, section, values);
}

bool StoreText(const std::string& section, const std::string& key, const std::string& value) {
  return StoreTexts(section, {{key, value}});
}

// The stored text of section and key (the first key of that name); false when absent.
bool LoadText(const std::string& section, const std::string& key, std::string& value) {
  const std::string encodedSection = EncodeSettingsText(section, true), encodedKey = EncodeSettingsText(key, true);
  std::string stored;
  bool refused = false;
  const bool found = LookUpSettings(
      [&](const CIniFile& ini) {
        const int s = ini.FindSection(encodedSection);
        const int k = ini.FindKey(s, encodedKey);
        if (k < 0) return false;
        stored = DecodeSettingsText(ini.GetValue(s, k));
        return true;
      },
      &refused);
  // What the run keeps in memory comes first: values not persisted, not written over a file that
  // was not read, or not saved.
  if (Persisted() && !refused && UnsavedValue(SettingsFilePath(), section, key, value)) return true;
  if (!Persisted() || refused) {
    const auto kept = Unpersisted().find(UnpersistedKey(section, key));
    if (kept != Unpersisted().end()) {
      value = kept->second;
      return true;
    }
  }
  if (found) value = std::move(stored);
  return found;
}

}  // namespace

std::string EncodeSettingsText(const std::string& text, bool isKey) {
  // Most texts need no escape at all.
  size_t first = 0;
  while (first < text.size() && !NeedsEscape(text, first, isKey)) ++first;
  if (first == text.size()) return text;
  std::string encoded = text.substr(0, first);
  for (size_t i = first; i < text.size(); ++i) {
    if (NeedsEscape(text, i, isKey)) {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", static_cast<unsigned char>(text[i]));
      encoded += buffer;
    } else {
      encoded += text[i];
    }
  }
  return encoded;
}

std::string DecodeSettingsText(const std::string& text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

void SetSettingsFilePath(const std::string& path) {
  OverriddenPath() = path;
}

std::string DefaultSettingsFilePath() {
  return kw::platform::UserConfigFolder() + "Kestrova.ini";
}

std::string SettingsFilePath() {
  return OverriddenPath().empty() ? DefaultSettingsFilePath() : OverriddenPath();
}

void SetSettingsApplicationPresent(bool present) {
  ApplicationPresent() = present;
}

bool SettingsApplicationPresent() {
  return ApplicationPresent();
}

void SetSettingsPersisted(bool persisted) {
  Persisted() = persisted;
  if (persisted) Unpersisted().clear();
}

bool SettingsPersisted() {
  return Persisted();
}

void RefuseStoredSetting(const std::string& section, const std::string& key, const std::string& text,
                         const std::string& reason, const std::string& used) {
  const std::string path = SettingsFilePath();
  std::string place = section + '\n' + key;
  MakeUpper(place);  // section and key names compare without regard to case
  static std::mutex mutex;
  static std::set<std::string>& said = *new std::set<std::string>;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!said.insert(path + '\n' + place + '\n' + text).second) return;
  }
  ShowMessageBox("Warning! The settings file " + path + " holds " + key + "=" + text + " in [" + section + "], which " +
                     reason + "; " + used + " is used in its place.",
                 nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
}

}  // namespace kw::core

std::string GetProfileStdString(const std::string& section, const std::string& key) {
  std::string value;
  if (kw::core::SettingsApplicationPresent()) kw::core::LoadText(section, key, value);
  return value;
}

std::string GetProfileStdStringDefault(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) {
  std::string value = GetProfileStdString(section, key);
  return value.empty() ? defaultValue : value;
}

int GetProfileIntStd(const std::string& section, const std::string& key, int defaultValue) {
  if (!kw::core::SettingsApplicationPresent()) return kw::core::kNoApplicationProfileInt;
  std::string text;
  if (!kw::core::LoadText(section, key, text)) return defaultValue;
  return kw::core::TypedWholeNumber(text).value_or(defaultValue);
}

std::optional<double> GetProfileNumberStd(const std::string& section, const std::string& key) {
  double value = 0.0;
  if (kw::core::ReadNumberIn(GetProfileStdString(section, key), kw::core::NumberPrecision::kDouble, value) !=
      kw::core::NumberReading::kFits)
    return std::nullopt;
  return value;
}

bool WriteProfileStdString(const std::string& section, const std::string& key, const std::string& value) {
  return kw::core::StoreText(section, key, value);
}

bool WriteProfileStdStrings(const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& values) {
  return kw::core::StoreTexts(section, values);
}

bool WriteProfileIntStd(const std::string& section, const std::string& key, int value) {
  return kw::core::StoreText(section, key, std::to_string(value));
}

std::string RecentFolderOrDefault(const std::string& key) {
  const std::string stored = GetProfileStdString("Recent Folder", key);
  if (!stored.empty()) return stored;
  if (key == "FilePath") return kw::platform::LocalAppDataFolder();
  if (key == "LinkModelPath") {
    const std::string models = GetProfileStdString("Recent Folder", "ModelPath");
    if (!models.empty()) return models;
  }
  return kw::platform::HomeFolder();
}
