// A six-degree-of-freedom model file from arbitrary text, read into a model of a standing leg:
// the classic model file's shared passes and the model's own (weight, landmarks, muscles, scale,
// height), the distal ends completed from one side, and the build. A text that reads and can be
// written is written again: what was written must read back, and from the second cycle on the
// writer's bytes must stay the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic_fuzz_support.h"
#include "core/text_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool catalogue = (CreateTextCatalogue(), true);
  (void)catalogue;
  static kw::platform::ScriptedUserInterface ui;
  ui.boxes.clear();
  fuzzing::LegModelFileInput<LinkModel_KSX>(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
