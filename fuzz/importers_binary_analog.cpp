// The ANB and DATAPAC readers over arbitrary bytes (a DATAPAC header and its data share them).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "importers/binary_analog_readers.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kw::platform::ScriptedUserInterface ui;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kw::importers::AnbFile anb;
  kw::importers::AnbRefusal refusal;
  if (kw::importers::ParseAnbFile(bytes, anb, refusal)) {
    std::vector<float> scales;
    // Builds one scale per entry of rangesMv, in the same order, so the two lists stay parallel.
    for (int32_t range : anb.rangesMv) scales.push_back(kw::importers::AnbScaleForRange(range));
    std::vector<std::vector<float>> channels;
    // Asks for one sample more than the header states, to exercise the end of the data. The cast
    // comes before the addition, so the sum is made in size_t.
    kw::importers::ReadAnbSamples(anb, scales, static_cast<size_t>(anb.samplesPerChannel) + 1, channels);
    if (channels.size() != anb.Channels()) __builtin_trap();
  }
  kw::importers::DatapacHeader header;
  std::string error;
  if (kw::importers::ParseDatapacHeader(bytes, header, error)) {
    std::vector<std::vector<float>> channels;
    // The channel count is compared with the header's names only after a successful read; a
    // refusal here is accepted as it is.
    if (kw::importers::ReadDatapacSamples(bytes, header, channels, error) && channels.size() != header.names.size())
      __builtin_trap();
  }
  return 0;
}
