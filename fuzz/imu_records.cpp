// Decodes arbitrary bytes as a raw inertial-sensor recording: one frame per 0x21 byte, every
// channel of every frame and sensor either missing or a 10-bit value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/file_management/imu_rotations_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kw::files::ImuRecording recording = kw::files::DecodeImuRecords(bytes);
  size_t marks = 0;
  for (const char c : bytes) marks += static_cast<uint8_t>(c) == 0x21 ? 1 : 0;
  const size_t cells = marks * kw::files::kImuSensorCount;
  if (static_cast<size_t>(recording.frames) != marks || recording.x.size() != cells || recording.y.size() != cells ||
      recording.z.size() != cells)
    std::abort();
  for (const auto* channel : {&recording.x, &recording.y, &recording.z})
    for (const float v : *channel)
      if (v != -999999.0f && (v < 0.0f || v > 1023.0f)) std::abort();
  return 0;
}
