// The plantar-pressure text reader over arbitrary bytes: a read text's channels hold one sample per
// frame, and the recording fills the importers' motion-file model.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "importers/c3d_model.h"
#include "importers/parotec_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kw::importers::ParotecRecording recording;
  std::string error;
  if (!kw::importers::ParseParotecText(text, recording, error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (recording.frames < 1 || !(recording.rate > 0.0f)) __builtin_trap();
  for (const kw::importers::ParotecChannel& channel : recording.channels)
    if (channel.samples.size() != static_cast<size_t>(recording.frames)) __builtin_trap();
  kw::importers::c3d model;
  kw::importers::FillParotecModel(recording, model);
  return 0;
}
