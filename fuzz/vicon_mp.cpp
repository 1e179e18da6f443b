// A subject-parameter (.mp) file from arbitrary bytes: the first-line test and the layout reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/vicon_mp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)kw::core::IsViconMpText(text);
  std::vector<kw::core::MpParameter> parameters;
  std::vector<std::string> notes;
  (void)kw::core::ReadViconMpText(text, parameters, &notes);
  return 0;
}
