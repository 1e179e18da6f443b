// The pressure-insole output readers over arbitrary bytes: the file of both insoles and the file of
// one insole. A read file's counts stay in their bounds and its samples fill its frames.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "importers/insole_readers.h"

namespace {

void CheckSide(const kw::importers::InsolePressures& side) {
  if (side.sensors < 1 || side.sensors > kw::importers::kMaxInsoleSensors || side.frames < 1) __builtin_trap();
  if (side.values.size() != static_cast<size_t>(side.sensors) * static_cast<size_t>(side.frames)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  kw::importers::InsoleRecording recording;
  if (kw::importers::ReadCombinedInsoleText(text, recording, error)) {
    CheckSide(recording.left);
    CheckSide(recording.right);
    if (recording.rate < 1 || recording.left.frames != recording.right.frames) __builtin_trap();
    // Each frame takes a data line, and a line a byte at the least.
    if (static_cast<size_t>(recording.left.frames) > size) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  kw::importers::InsolePressures side;
  int32_t rate = 0;
  std::vector<std::string> warnings;
  error.clear();
  if (kw::importers::ReadSingleInsoleText(text, side, rate, warnings, error)) {
    CheckSide(side);
    if (rate < 1 || static_cast<size_t>(side.frames) > size) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
