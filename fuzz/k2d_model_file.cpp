// A planar model file from arbitrary text, read into a planar model of a standing leg:
// the classic model file's shared passes and the model's own (weight, landmarks, muscles, scale,
// height), the distal ends completed from one side, and the build. A text that reads and can be
// written is written again: what was written must read back, and from the second cycle on the
// writer's bytes must stay the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic_fuzz_support.h"
#include "models/classic/k2d_model.h"
#include "core/text_catalogue.h"

namespace {

// The text a new model of the standing leg writes after reading the text; false when it does
// not read or cannot be written.
bool K2dCycle(const std::string& text, std::string& written) {
  fuzzing::KsxWorkspace workspace;
  LinkModel_K2D* model = workspace.NewCalibratedModel<LinkModel_K2D>();
  if (!model->ReadModelFileText(text)) return false;
  std::string reason;
  return model->ModelFileText(written, reason);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool catalogue = (CreateTextCatalogue(), true);
  (void)catalogue;
  static kw::platform::ScriptedUserInterface ui;
  ui.boxes.clear();
  std::string first, second, third;
  if (!K2dCycle(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
  if (!K2dCycle(first, second)) __builtin_trap();  // what the model wrote must read back
  if (!K2dCycle(second, third) || third != second) __builtin_trap();
  return 0;
}
