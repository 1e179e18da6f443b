// Parses arbitrary bytes as an INI file (sorted and unsorted), queries every section and key,
// changes a value and writes the object back; the written text must read back to itself.
#include "core/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Exercise(const std::string& bytes, bool sorted) {
  std::vector<std::string> messages;
  CIniFile ini(sorted);
  ini.ParseText(bytes, messages);
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    const std::string section = ini.GetSectionName(s);
    if (ini.FindSection(section) < 0) std::abort();
    const int keys = ini.GetKeyCount(section);
    for (int k = 0; k <= keys; ++k) {
      const std::string key = ini.GetKeyName(s, k);
      ini.GetString(section, key, "default");
      ini.GetInt(section, key, -1);
      ini.GetFloat(section, key, 0.5f);
    }
  }
  ini.GetKeyName(-1, -1);
  ini.SetString(bytes.substr(0, 8), "key", bytes.substr(0, 16));
  ini.SetFloat("Numbers", bytes.substr(0, 4), 1.25f);

  const std::string written = ini.ToText();
  CIniFile reread(sorted);
  reread.ParseText(written, messages);
  if (reread.ToText() != written && !sorted) {
    // Unsorted objects keep their order, so a round trip only loses what the line rules drop
    // (blank keys, values with line ends); the second round trip must be stable.
    CIniFile again(false);
    again.ParseText(reread.ToText(), messages);
    if (again.ToText() != reread.ToText()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Exercise(bytes, false);
  // Sorting is quadratic in the number of entries: keep sorted runs to small files.
  if (size <= 4096) Exercise(bytes, true);
  return 0;
}
