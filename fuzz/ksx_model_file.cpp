// A six-degree-of-freedom model file from arbitrary text, parsed as the model's reader takes it:
// the statements of the classic model file's shared passes and the model's own, and the
// whole-file check of the segment axes. No model is built (the model tests read and write whole
// model files), so that the target keeps a fuzzing rate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ModelFileParseInput<LinkModel_KSX>(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
