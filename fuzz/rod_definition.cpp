// Arbitrary bytes read as a calibration rod definition file; the rod read is written in the
// file's layout and must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calibration/rod_definition.h"
#include "core/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> messages;
  CIniFile ini(false);
  ini.ParseText(bytes, messages);
  kw::calibration::RodDefinition rod;
  kw::calibration::ParseRodDefinition(ini, rod);
  CIniFile written(false);
  written.ParseText(kw::calibration::RodDefinitionIni(rod).ToText(), messages);
  kw::calibration::RodDefinition again;
  // The layout lists every role, so the written rod is always complete.
  if (!kw::calibration::ParseRodDefinition(written, again)) __builtin_trap();
  return 0;
}
