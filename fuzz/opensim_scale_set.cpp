// Edits arbitrary bytes as an OpenSim scale-set file: the edit keeps the number of lines and every
// line that holds no <scales> element.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exporters/opensim_files.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t next = text.find('\n', at);
    lines.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string edited = kw::exporters::UpdateOpenSimScaleSet(text, {0.9f, 1.1f, 1.2f, 1.05f, 0.95f});
  const std::vector<std::string> before = Lines(text), after = Lines(edited);
  if (before.size() != after.size()) std::abort();
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i] && before[i].find("scales") == std::string::npos) std::abort();
  return 0;
}
