// An arbitrary INI text imported into a fresh C3D parameter section, with and without ignore
// lists: a refused text or a refused import must leave the section's bytes as they were, and an
// accepted import must make every imported key readable from the section.
#include "commands/force/ini_parameter_import.h"

#include <cstddef>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "core/strings.h"
#include "data/c3d/c3d_parameters.h"
#include "core/processing_log.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void Import(const CIniFile& ini, const std::vector<std::string>& groups, const std::vector<std::string>& keys) {
  C3DParameterStore store;
  store.CreateParameterSection(2, 84);
  const std::vector<uint8_t> before = store.ParameterBytes();
  CProcessingLog log;
  if (!kw::force::ImportIniIntoParameters(ini, store, groups, keys, "fuzz.ini", log)) {
    if (store.ParameterBytes() != before) std::abort();
    return;
  }
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    const std::string section = ini.GetSectionName(s);
    if (!groups.empty() && CompareNoCase(section, groups[0]) == 0) continue;
    for (int k = 0; k < ini.GetKeyCount(section); ++k) {
      const std::string key = ini.GetKeyName(s, k);
      if (key.empty() || CompareNoCase(key, "NOTES") == 0 || CompareNoCase(key, "date") == 0) continue;
      if (store.FindParameter(Upper(key), Upper(section)) == nullptr) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Sorting is quadratic in the number of entries: keep to small texts.
  if (size > 8192) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CIniFile ini(true);
  std::string refusal;
  if (!kw::force::ParseImportedIni(bytes, ini, refusal)) {
    if (refusal.empty()) std::abort();
    return 0;
  }
  Import(ini, {}, {});
  const std::string first = ini.GetSectionCount() > 0 ? ini.GetSectionName(0) : std::string();
  Import(ini, {first}, {"date", "NOTES"});
  kw::force::IniPrefix(bytes.substr(0, 64));
  return 0;
}
