/*
 * Loads jig marker coordinates from an INI file: the configured path goes to ReadJigTable, which
 * reads the file and has ParseJigDefinitions turn it into jigs.
 */
#include "calibration/jig_definition.h"

#include "core/ini_file.h"
#include "core/message_boxes.h"
#include "core/settings.h"
#include "core/strings.h"

namespace kw::calibration {

std::vector<JigDefinition> ParseJigDefinitions(const CIniFile& ini) {
  std::vector<JigDefinition> jigs;
  // The count is also the last number asked for, so the keys must run from 1 without a gap; a
  // missing one gives a jig with an empty name.
  const int count = ini.GetKeyCount("Jigs");
  for (int i = 1; i <= count; ++i) {
    JigDefinition jig;
    jig.name = ini.GetString("Jigs", FormatStdString("Jig%d", i), "");
    for (int k = 0; k < 4; ++k) {
      for (int c = 0; c < 3; ++c) {
        // For k = 2 and c = 1 the key is "Y3", stored in markers[2][1].
        const std::string key = FormatStdString("%c%d", "XYZ"[c], k + 1);
        jig.markers[static_cast<size_t>(k)][static_cast<size_t>(c)] = ini.GetFloat(jig.name, key, 0.0f);
      }
    }
    jigs.push_back(std::move(jig));
  }
  return jigs;
}

std::vector<JigDefinition> ReadJigTable(const std::string& path) {
  if (path.empty()) return {};
  CIniFile ini(false);
  std::vector<std::string> messages;
  if (!ini.Read(path, messages)) return {};
  std::vector<JigDefinition> jigs = ParseJigDefinitions(ini);
  // The coordinates that are no number, which are 0, in one box.
  std::string faults;
  // Asked after parsing, because that is when the coordinates are read as numbers.
  for (const std::string& fault : ini.NumberFaults()) faults += (faults.empty() ? "" : "\n") + fault;
  if (!faults.empty()) ShowMessageBox(faults, kw::platform::WindowHandle{}, 0, kw::platform::MB_OK);
  return jigs;
}

std::vector<JigDefinition> ReadConfiguredJigs() {
  return ReadJigTable(GetProfileStdString(kTarvelSection, kTarvelJigIniKey));
}

}  // namespace kw::calibration
