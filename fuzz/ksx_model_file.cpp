// A six-degree-of-freedom model file from arbitrary text, read into a model of a standing trial as the program
// reads one: parsed (every kept statement a reader's pass could take, the whole-file check of the
// segment axes), applied by the model's reader with its build, then written; what was written must
// read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ModelFileApplyInput<LinkModel_KSX, fuzzing::KsxWorkspace>(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
