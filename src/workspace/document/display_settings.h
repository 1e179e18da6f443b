// The display and convention settings that the workspace document reads once at construction and
// that the setting commands change: date format, modelling conventions, force-platform
// corrections and thresholds, and the folder of the configuration INI files.
#pragma once

#include <string>

struct DisplaySettings {
  bool useEuropeanDates = false;          // "GUI_Properties" "UseEuropean"
  bool checkForcePlatformOffset = true;   // "laboratory" "checkFpOffset"
  bool useBiomechanicsConventions = true; // "GUI_Properties" "UseBiomechanicsConventions"
  double objectHeightOnForcePlatforms = 0.0;  // "dimensions" "fpOffset", metres
  float minimumForcePlatformValue = 20.0f;    // "ForcePlatform" "FPMin"
  float segmentDistance = 0.2f;               // "ForcePlatform" "Segment_Distance", metres
  std::string calMatrixStore = "BYROW";       // "ForcePlatform" "CalMatrixStore"
  std::string configurationFolder;            // "Recent Folder" "ConfigurationPath"
};

// The process-wide values (what the document read or a command last wrote).
DisplaySettings& GetDisplaySettings();

// Reads the keys in table order into GetDisplaySettings(), resolving (and storing, when empty)
// the configuration folder.
void ReadDisplaySettings();

// The conversions of the stored texts (a number read whole by the number rule: 0 for any other text).
bool CheckFpOffsetFromText(const std::string& text);
double FpOffsetMetresFromText(const std::string& text);
std::string CalMatrixStoreFromText(const std::string& text);

// The configuration folder, ending with a separator: the stored "ConfigurationPath" or, when it is
// empty, the "config" folder of the shared application data (then written back to the setting).
std::string ResolveConfigurationFolder();

// Opens g_pSegmentNamesIni and g_pCustomTextIni from the configuration folder (sorted; a file that
// cannot be read gives an empty object). Existing objects are replaced.
void OpenConfigurationIniFiles(const std::string& folder);

// The setting commands: write the key in its stored form and set the value in memory.
void SetUseEuropeanDates(bool on);
void SetUseBiomechanicsConventions(bool on);
void SetCheckForcePlatformOffset(bool on);
void SetObjectHeightOnForcePlatforms(double metres);
void SetMinimumForcePlatformValue(float value);
void SetSegmentDistance(float value);
