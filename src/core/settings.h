// The application's settings ("Recent Folder", "GUI_Properties", "Settings", ...) by section and
// key. They live in an INI file of our own, by default "<user config folder>/Kestrova.ini"
// ($XDG_CONFIG_HOME/Kestrova or ~/.config/Kestrova). Every call reads the file as it is then and
// every change rewrites it at once, so no value is cached between calls (a file that stat shows
// unchanged since a read that could see every change is not read again, nor parsed again when it
// holds the bytes of the last read).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The stored text; empty when missing or when there is no application object.
std::string GetProfileStdString(const std::string& section, const std::string& key);
// The stored text; defaultValue when it is empty (missing or stored empty) or when there is no
// application object.
std::string GetProfileStdStringDefault(const std::string& section, const std::string& key,
                                       const std::string& defaultValue);
// The stored integer: the whole stored text as a whole number an int holds, by the number rule
// (kw::core::TypedWholeNumber: "3e2" is 300, " 7 " is 7); defaultValue when missing or any other text
// ("1,5", "1.5", "12abc", "0x10"); -9999999 when there is no application object.
int GetProfileIntStd(const std::string& section, const std::string& key, int defaultValue);
// The stored number: the whole stored text as a finite decimal number, by the number rule
// (kw::core::ReadNumberIn in double precision: "3e2" is 300); nothing when missing, empty or any other
// text ("1,5", "12abc", "0x10", "nan", "inf"), or when there is no application object.
std::optional<double> GetProfileNumberStd(const std::string& section, const std::string& key);
// True when the value was stored; false when the settings file can't be written or there is no
// application object. A value the file could not take is kept for the rest of the process (and
// written with the next save that succeeds); the first such failure for a file is said in one
// "Error!" message naming the file and the reason. While settings are not persisted (kw::core::SetSettingsPersisted), the value is
// kept for the rest of the process and the file is not touched.
bool WriteProfileStdString(const std::string& section, const std::string& key, const std::string& value);
bool WriteProfileIntStd(const std::string& section, const std::string& key, int value);
// The keys of one section (key, value) written at once: one write of the file for all of them.
bool WriteProfileStdStrings(const std::string& section,
                            const std::vector<std::pair<std::string, std::string>>& values);

// The folder a file dialog starts in for a "Recent Folder" key: the stored folder, or, while none
// is stored, the key's default: the local application-data folder for "FilePath", the model
// folder ("ModelPath") for "LinkModelPath", the user's home folder for any other key. Never empty,
// so that no dialog starts in the process's working folder.
std::string RecentFolderOrDefault(const std::string& key);

namespace kw::core {

// The result of GetProfileIntStd without an application object.
inline constexpr int kNoApplicationProfileInt = -9999999;

// Says that a value the settings file holds is refused and what stands in for it, once a process for
// each settings file, section, key and text: "Warning! The settings file <path> holds <key>=<text>
// in [<section>], which <reason>; <used> is used in its place."
void RefuseStoredSetting(const std::string& section, const std::string& key, const std::string& text,
                         const std::string& reason, const std::string& used);

// The settings file; an empty path restores the default.
void SetSettingsFilePath(const std::string& path);
std::string SettingsFilePath();
std::string DefaultSettingsFilePath();

// Whether an application object exists. Without one every settings call answers as above and
// touches no file. Set by default.
void SetSettingsApplicationPresent(bool present);
bool SettingsApplicationPresent();

// Whether changes reach the settings file (set by default). A batch run turns it off: every value
// written from then on is kept in memory, where later reads of the process find it, and the
// settings file is never written; values not written are still read from the file.
void SetSettingsPersisted(bool persisted);
bool SettingsPersisted();

// How texts are kept in the settings file so that any text reads back unchanged: '%', control
// characters, 0xFF, '=' (in keys) and blanks at either end are written as %XX. Exposed for tests.
std::string EncodeSettingsText(const std::string& text, bool isKey);
std::string DecodeSettingsText(const std::string& text);

}  // namespace kw::core
