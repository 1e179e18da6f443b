// What a MATLAB-language session printed, from arbitrary bytes: the reply parser of request 3 of
// the session "n1" (its markers are in the dictionary).
#include <cstdint>
#include <string_view>

#include "plugins/matlab_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view output(reinterpret_cast<const char*>(data), size);
  kw::plugins::SessionReply reply;
  const kw::plugins::ReplyState state = kw::plugins::ParseSessionReply(output, "n1", 3, reply);
  if (state == kw::plugins::ReplyState::Complete && reply.output.size() + reply.error.size() > size) __builtin_trap();
  return 0;
}
