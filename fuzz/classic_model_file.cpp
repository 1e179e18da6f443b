// A conventional gait model file from arbitrary text, read into a model of a standing trial: the
// classic model file's shared passes (read once, then keyword by keyword; SEGMENT and TARGET
// statements) and the model's own statements, then its build. A text that reads and can be
// written is written again: what was written must read back. The first cycle may still change
// the text (the build adds the joint-centre targets, a segment the file made is written whole);
// from the second on the writer's bytes must stay the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic_fuzz_support.h"
#include "core/text_catalogue.h"

namespace {

// The text a new model of the standing trial writes after reading the text; false when it does
// not read or cannot be written.
bool Cycle(const std::string& text, bool setUp, std::string& written) {
  fuzzing::ClassicWorkspace workspace;
  LinkModel_VCM* model = workspace.NewModel(setUp);
  if (!model->ReadModelFileText("fuzz.mod", text)) return false;
  std::string reason;
  return model->ModelFileText(written, reason);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool catalogue = (CreateTextCatalogue(), true);
  (void)catalogue;
  static kw::platform::ScriptedUserInterface ui;
  ui.boxes.clear();
  // Odd sizes read into a model set up first (names matched, built), even ones into a new one.
  std::string first, second, third;
  if (!Cycle(std::string(reinterpret_cast<const char*>(data), size), (size & 1) != 0, first)) return 0;
  if (!Cycle(first, false, second)) __builtin_trap();  // what the model wrote must read back
  if (!Cycle(second, false, third) || third != second) __builtin_trap();
  return 0;
}
