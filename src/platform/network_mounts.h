// The network file systems mounted on this machine, as servers holding shares: the nearest thing
// this desktop has to a network neighbourhood. Read from the kernel's mount table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kw::platform {

struct NetworkShare {
  std::string name;        // the share's name on its server ("/export/data", "public", ...)
  std::string mountPoint;  // where it is mounted here: the folder that opens it
  std::string type;        // the file-system type ("nfs4", "cifs", ...)
};

struct NetworkServer {
  std::string name;  // host name or address, as the mount names it
  std::vector<NetworkShare> shares;
};

// Whether a mount of this file-system type is a network share.
bool IsNetworkFileSystemType(std::string_view type);

// The server and share a network mount's source names ("host:/path", "//host/share",
// "user@host:path", "[v6::addr]:/path", ...); false when no server can be told.
bool SplitNetworkSource(std::string_view type, std::string_view source, std::string& server,
                        std::string& share);

// Limits of what is read from a mount table.
inline constexpr size_t kMountTableMaxBytes = 4u << 20;
inline constexpr size_t kMountTableMaxLines = 8192;
inline constexpr size_t kMountFieldMaxBytes = 4096;

// The servers of a mount table's text (the /proc/self/mounts format: source, mount point, type,
// options and two numbers per line, with blanks escaped as octal "\040"). Servers keep the order
// they first appear in, shares the order of their mounts. Lines that are malformed, too long or
// not network mounts are skipped; text beyond the limits above is ignored.
std::vector<NetworkServer> ParseNetworkMounts(std::string_view text);

// The servers of the mount table at path (the running process's by default); none when it
// cannot be read.
std::vector<NetworkServer> ReadNetworkMounts(const std::string& path = "/proc/self/mounts");

}  // namespace kw::platform
