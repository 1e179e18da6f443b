/*
 * Keeps the document's display settings in step between the stored profile and one in-memory
 * DisplaySettings object. ReadDisplaySettings fills that object from the profile, turning missing
 * or unusable entries into defaults. The setters write the profile and then the object, so both
 * must change together. Force-platform height is stored in millimetres but held in metres, and the
 * conversion happens at this boundary. OpenConfigurationIniFiles separately replaces the two
 * global INI objects.
 */
#include "workspace/document/display_settings.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "core/strings.h"
#include "platform/program_folders.h"

namespace {
constexpr const char* kGui = "GUI_Properties";
constexpr const char* kRecentFolder = "Recent Folder";

// A stored number a float holds, by the number rule; whenNone for none ("1,5", "12abc", "1e39").
float StoredFloat(const char* section, const char* key, float whenNone) {
  const std::optional<double> stored = GetProfileNumberStd(section, key);
  // The range check comes before the cast because converting a double beyond float's range is
  // undefined behaviour.
  if (!stored || !kw::core::FitsPrecision(*stored, kw::core::NumberPrecision::kSingle)) return whenNone;
  return static_cast<float>(*stored);
}

// Six decimals are kept, so 0.2 is stored as "0.200000". Finer digits are lost when the setting is
// next read, while the value in memory keeps them until then.
std::string FormatF(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

bool SettingEqualsNoCase(const std::string& a, const std::string& b) {
  return CompareNoCase(a, b) == 0;
}
}  // namespace

DisplaySettings& GetDisplaySettings() {
  // Built on the first call with the defaults of the struct, which hold until ReadDisplaySettings
  // runs.
  static DisplaySettings settings;
  return settings;
}

bool CheckFpOffsetFromText(const std::string& text) {
  // Only "false", in any case, turns the check off; an empty text, "0" or "no" leaves it on.
  return text.empty() || !SettingEqualsNoCase(text, "false");
}

double FpOffsetMetresFromText(const std::string& text) {
  double millimetres = 0.0;
  // Text that is not a number or does not fit a double means no offset. "25" gives 0.025.
  if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kDouble, millimetres) != kw::core::NumberReading::kFits)
    return 0.0;
  return millimetres / 1000.0;
}

std::string CalMatrixStoreFromText(const std::string& text) {
  // Any text other than BYCOLUMN falls back to BYROW, and "bycolumn" comes out in capitals, so
  // callers meet just these two spellings.
  return SettingEqualsNoCase(text, "BYCOLUMN") ? "BYCOLUMN" : "BYROW";
}

std::string ResolveConfigurationFolder() {
  std::string folder = GetProfileStdStringDefault(kRecentFolder, "ConfigurationPath", "");
  if (!folder.empty()) return folder;
  folder = kw::platform::CommonAppDataFolder() + "config/";
  WriteProfileStdString(kRecentFolder, "ConfigurationPath", folder);
  return folder;
}

// The old objects are deleted, so pointers copied earlier from the two globals must not be used
// after this call.
void OpenConfigurationIniFiles(const std::string& folder) {
  std::vector<std::string> messages;
  auto open = [&](const char* name) {
    auto* ini = new CIniFile(true);
    // The name is appended directly, so the folder must already end with a separator. The messages
    // go into a local vector and are dropped on return.
    ini->Read(folder + name, messages);
    return ini;
  };
  delete g_pSegmentNamesIni;
  g_pSegmentNamesIni = open("segment_names.ini");
  delete g_pCustomTextIni;
  g_pCustomTextIni = open("custom_text.ini");
}

void ReadDisplaySettings() {
  DisplaySettings& s = GetDisplaySettings();
  s.useEuropeanDates = GetProfileIntStd(kGui, "UseEuropean", 0) != 0;
  s.checkForcePlatformOffset = CheckFpOffsetFromText(GetProfileStdStringDefault("laboratory", "checkFpOffset", "true"));
  s.useBiomechanicsConventions = GetProfileIntStd(kGui, "UseBiomechanicsConventions", 1) != 0;
  // A missing key reads as empty text, which converts to a height of 0.
  s.objectHeightOnForcePlatforms = FpOffsetMetresFromText(GetProfileStdStringDefault("dimensions", "fpOffset", ""));
  s.minimumForcePlatformValue = StoredFloat("ForcePlatform", "FPMin", 20.0f);
  s.segmentDistance = StoredFloat("ForcePlatform", "Segment_Distance", 0.2f);
  s.calMatrixStore = CalMatrixStoreFromText(GetProfileStdStringDefault("ForcePlatform", "CalMatrixStore", "BYROW"));
  // This step can also write to the profile, when no folder was stored yet.
  s.configurationFolder = ResolveConfigurationFolder();
}

void SetUseEuropeanDates(bool on) {
  WriteProfileIntStd(kGui, "UseEuropean", on ? 1 : 0);
  GetDisplaySettings().useEuropeanDates = on;
}

void SetUseBiomechanicsConventions(bool on) {
  WriteProfileIntStd(kGui, "UseBiomechanicsConventions", on ? 1 : 0);
  GetDisplaySettings().useBiomechanicsConventions = on;
}

void SetCheckForcePlatformOffset(bool on) {
  WriteProfileStdString("laboratory", "checkFpOffset", on ? "true" : "false");
  GetDisplaySettings().checkForcePlatformOffset = on;
}

void SetObjectHeightOnForcePlatforms(double metres) {
  // The inverse of FpOffsetMetresFromText: 0.025 is stored as "25.000000" and read back as 0.025.
  WriteProfileStdString("dimensions", "fpOffset", FormatF(metres * 1000.0));
  GetDisplaySettings().objectHeightOnForcePlatforms = metres;
}

void SetMinimumForcePlatformValue(float value) {
  WriteProfileStdString("ForcePlatform", "FPMin", FormatF(value));
  GetDisplaySettings().minimumForcePlatformValue = value;
}

void SetSegmentDistance(float value) {
  WriteProfileStdString("ForcePlatform", "Segment_Distance", FormatF(value));
  GetDisplaySettings().segmentDistance = value;
}
