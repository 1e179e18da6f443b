// Reads arbitrary bytes as a mount table and checks that every share found is well formed.
#include "platform/network_mounts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Traps when a parsed server has no name or no shares, or a share lacks a name, an absolute mount
// point or a network type. The splitter's results go unchecked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const kw::platform::NetworkServer& server : kw::platform::ParseNetworkMounts(text)) {
    if (server.name.empty() || server.shares.empty()) __builtin_trap();
    for (const kw::platform::NetworkShare& share : server.shares) {
      if (share.name.empty() || share.mountPoint.empty() || share.mountPoint.front() != '/') __builtin_trap();
      if (!kw::platform::IsNetworkFileSystemType(share.type)) __builtin_trap();
    }
  }
  std::string server, share;
  // The size test comes first so that data[0] is never read from an empty input, which takes nfs.
  kw::platform::SplitNetworkSource(size > 0 && (data[0] & 1) ? "cifs" : "nfs", text, server, share);
  kw::platform::SplitNetworkSource("davfs", text, server, share);
  return 0;
}
