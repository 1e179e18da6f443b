// A planar model file from arbitrary text, parsed as the planar model's reader takes it (the
// six-degree-of-freedom reader's statements and the whole-file check of the segment axes). No
// model is built (the model tests read and write whole model files), so that the target keeps a
// fuzzing rate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "classic_fuzz_support.h"
#include "models/classic/k2d_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ModelFileParseInput<LinkModel_K2D>(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
