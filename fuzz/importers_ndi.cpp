// The NDI readers over arbitrary bytes: Dudozazer marker files, V# and O# analog files, Aurora
// tracker text, Aurora tool exports and NDO names.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "importers/ndi_readers.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kw::platform::ScriptedUserInterface ui;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  kw::importers::DudozazerRecording recording;
  if (kw::importers::ParseDudozazerFile(bytes, recording, error) &&
      recording.coordinates.size() != static_cast<size_t>(recording.frames) * recording.markers * 3)
    __builtin_trap();
  kw::importers::NdiAnalogHeader header;
  if (kw::importers::ParseNdiAnalogHeader(bytes, header, error)) {
    // As many records as the file holds, and some past them (read as missing).
    const auto records = kw::importers::ReadNdiAnalogRecords(bytes, header, static_cast<size_t>(header.frames) + 2);
    if (records.size() != static_cast<size_t>(header.Channels())) __builtin_trap();
  }
  kw::importers::AuroraRecording aurora;
  if (kw::importers::ParseAuroraText(bytes, aurora, error)) {
    for (const kw::importers::AuroraPort& port : aurora.ports)
      if (port.origin.size() != static_cast<size_t>(aurora.frames) * 3) __builtin_trap();
  }
  {
    // The tool export merged with itself: every sample placed in the rows, or passed over.
    std::vector<kw::importers::AuroraToolFile> tools(2, kw::importers::ParseAuroraToolText(bytes, 0.01f));
    const size_t rows = kw::importers::PlaceAuroraToolSamples(tools);
    for (const kw::importers::AuroraToolFile& tool : tools)
      for (const kw::importers::AuroraToolSample& sample : tool.samples)
        if (sample.row != SIZE_MAX && sample.row >= rows) __builtin_trap();
  }
  kw::importers::ReadNdoNames(bytes, 1000);
  return 0;
}
