// Reads arbitrary bytes as each of the digitizing pointer's files: a rigid-body file's marker
// count, a pointer INI file, a landmarks INI file (with each landmark's definition lines) and the
// pointer event script. A pointer file accepted names both tip markers and six offsets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "digitizing/pointer_files.h"
#include "digitizing/pointer_signals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (kw::digitizing::RigMarkerCount(bytes) < 0) std::abort();

  std::vector<std::string> messages;
  CIniFile ini(false);
  ini.ParseText(bytes, messages);
  kw::digitizing::PointerDefinition definition;
  if (kw::digitizing::ParsePointerIni(ini, definition)) {
    if (definition.tipMarkers.size() < 2 || definition.tipMarkers[0].empty() || definition.tipMarkers[1].empty() ||
        definition.offsets.size() != 6)
      std::abort();
  }
  for (const auto& landmark : kw::digitizing::ParseLandmarksIni(ini)) {
    const std::vector<std::string> lines = kw::digitizing::LandmarkDefinitionLines(landmark);
    if (lines.size() < 2) std::abort();
  }
  for (const auto& entry : kw::digitizing::ParsePointerEventScript(bytes))
    if (entry.name.empty()) std::abort();
  return 0;
}
