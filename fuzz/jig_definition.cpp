// Arbitrary bytes read as a platform locator's jig definition file: every jig read has four
// markers, and the number of jigs is the number of keys of section "Jigs".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calibration/jig_definition.h"
#include "core/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> messages;
  CIniFile ini(false);
  ini.ParseText(bytes, messages);
  const std::vector<kw::calibration::JigDefinition> jigs = kw::calibration::ParseJigDefinitions(ini);
  if (jigs.size() != static_cast<size_t>(ini.GetKeyCount("Jigs"))) __builtin_trap();
  return 0;
}
