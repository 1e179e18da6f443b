// The SON reader over arbitrary bytes: opening checks every block, and reading every ADC channel
// to its end stays inside the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "importers/son_file.h"
#include "platform/scripted_user_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kw::platform::ScriptedUserInterface ui;
  kw::importers::SonFileReader file;
  std::string error;
  if (file.OpenBytes(std::string(reinterpret_cast<const char*>(data), size), error) < 0) return 0;
  float buffer[100];
  for (int c = 0; c < file.ChannelCount(); ++c) {
    const int32_t end = file.LastTime(c);
    int32_t at = -1;
    int64_t start = 0;
    for (int round = 0; round < 1000 && start <= end; ++round) {
      const int n = file.ReadAdc(c, buffer, 100, static_cast<int32_t>(start), end, at);
      if (n < 0 || n > 100) __builtin_trap();
      if (n == 0) break;
      const int64_t interval = file.SampleInterval(c);
      if (interval <= 0) break;
      start = static_cast<int64_t>(at) + n * interval;
    }
  }
  return 0;
}
