/*
 * Turns the text of a mount table into servers with their shares. ReadNetworkMounts gathers the
 * text up to the byte limit, and ParseNetworkMounts walks it line by line: it cuts the fields,
 * filters by file-system type, undoes the octal escapes and has SplitNetworkSource divide the
 * source into server and share. Mounts that give the same server name are gathered under one
 * entry. A line that fails one of these steps is passed over and the walk goes on.
 */
#include "platform/network_mounts.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace kw::platform {

namespace {

constexpr std::array<std::string_view, 12> kNetworkTypes = {
    "nfs",        "nfs4", "cifs",      "smb3",           "smbfs", "sshfs",
    "fuse.sshfs", "9p",   "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2",
};

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

// The kernel writes blank, tab, newline and backslash in names as "\ooo".
std::string Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash without three octal digits after it is kept as ordinary text; the length test
    // comes first so that the digits are not read past the end.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3])) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. "\000" and values from "\400" (256) up fit
      // no usable character and stay as written.
      const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      if (value > 0 && value < 256) {
        out += static_cast<char>(value);
        // Passes the three digits; the loop's own increment passes the backslash.
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// Splits a line at blanks and tabs into at most max fields.
std::vector<std::string_view> Fields(std::string_view line, size_t max) {
  // The fields are views into line, so they hold only as long as the text behind it does.
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size() && fields.size() < max) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave i equal to start, which must not count as an empty
    // field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// "host", "[v6::addr]" or "user@host" up to the separator at end; the user part is dropped and
// the brackets of an address are removed.
std::string HostPart(std::string_view text) {
  // The last '@' counts, so a user name that holds one is dropped whole: "a@b@host" gives "host".
  const size_t at = text.rfind('@');
  if (at != std::string_view::npos) text.remove_prefix(at + 1);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

bool Usable(const std::string& name) {
  return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\';
  });
}

}  // namespace

bool IsNetworkFileSystemType(std::string_view type) {
  return std::find(kNetworkTypes.begin(), kNetworkTypes.end(), type) != kNetworkTypes.end();
}

bool SplitNetworkSource(std::string_view type, std::string_view source, std::string& server,
                        std::string& share) {
  // Cleared before the first test, so that every false return leaves both results empty.
  server.clear();
  share.clear();
  if (source.empty() || source.size() > kMountFieldMaxBytes) return false;
  if (type == "cifs" || type == "smb3" || type == "smbfs") {
    // "//host/share[/sub]", also written with backslashes.
    std::string text(source);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.size() < 3 || text[0] != '/' || text[1] != '/') return false;
    // The search starts behind the two leading slashes. "//nas/public/" gives server "nas" and
    // share "public"; "//nas" leaves the share empty and is refused by the check at the end.
    const size_t slash = text.find('/', 2);
    server = HostPart(
        std::string_view(text).substr(2, slash == std::string::npos ? std::string::npos : slash - 2));
    if (slash != std::string::npos) share = text.substr(slash + 1);
    while (!share.empty() && share.back() == '/') share.pop_back();
  } else if (type == "davfs" || type == "fuse.davfs2") {
    // "https://[user@]host[:port]/path"
    const size_t scheme = source.find("://");
    if (scheme == std::string_view::npos) return false;
    const std::string_view rest = source.substr(scheme + 3);
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (!authority.empty() && authority.front() == '[') {
      const size_t close = authority.find(']');
      // Cuts the port but keeps the brackets, which HostPart takes off: "[fe80::1]:8443" becomes
      // "[fe80::1]", then "fe80::1". Cutting at the first colon would break the address.
      authority = authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1);
    } else {
      authority = authority.substr(0, authority.find(':'));
    }
    server = HostPart(authority);
    share = slash == std::string_view::npos ? std::string("/") : std::string(rest.substr(slash));
  } else if (type == "9p") {
    // A transport tag or the server's address; the share is the whole export.
    server = std::string(source);
    share = "/";
  } else {
    // "host:/path", "user@host:path", "[v6::addr]:/path".
    size_t from = 0;
    const size_t open = source.find('[');
    // A bracket belongs to an address only when it stands before the first colon; in "host:/a[1]"
    // it is part of the path. For "[fe80::1]:/data" the search for the separator then starts at
    // the closing bracket, past the address's own colons.
    if (open != std::string_view::npos && open < source.find(':')) {
      from = source.find(']', open);
      if (from == std::string_view::npos) return false;
    }
    const size_t colon = source.find(':', from);
    if (colon == std::string_view::npos) return false;
    server = HostPart(source.substr(0, colon));
    share = std::string(source.substr(colon + 1));
    if (share.empty()) share = "/";
  }
  if (!Usable(server) || share.empty()) {
    server.clear();
    share.clear();
    return false;
  }
  return true;
}

std::vector<NetworkServer> ParseNetworkMounts(std::string_view text) {
  if (text.size() > kMountTableMaxBytes) text = text.substr(0, kMountTableMaxBytes);
  std::vector<NetworkServer> servers;
  size_t lines = 0;
  size_t start = 0;
  while (start < text.size() && lines < kMountTableMaxLines) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this lands one past the end, which ends the loop.
    start = end + 1;
    // Counted before any test, so skipped lines use up the line limit too.
    ++lines;
    const std::vector<std::string_view> fields = Fields(line, 4);
    if (fields.size() < 3) continue;
    // Lengths are measured on the escaped text; Unescape can only shorten it.
    if (fields[0].size() > kMountFieldMaxBytes || fields[1].size() > kMountFieldMaxBytes ||
        fields[2].size() > 64)
      continue;
    const std::string type(fields[2]);
    if (!IsNetworkFileSystemType(type)) continue;
    const std::string mountPoint = Unescape(fields[1]);
    if (mountPoint.empty() || mountPoint.front() != '/') continue;
    std::string server, share;
    if (!SplitNetworkSource(type, Unescape(fields[0]), server, share)) continue;
    // Names are compared exactly, so "NAS" and "nas" become two servers.
    auto it = std::find_if(servers.begin(), servers.end(),
                           [&](const NetworkServer& s) { return s.name == server; });
    if (it == servers.end()) {
      servers.push_back({server, {}});
      // push_back may move the elements, so the iterator is taken afresh.
      it = servers.end() - 1;
    }
    it->shares.push_back({share, mountPoint, type});
  }
  return servers;
}

std::vector<NetworkServer> ReadNetworkMounts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);  // not an input: the system's table of mounts
  if (!in) return {};
  // The kernel's tables report no size: read in pieces up to the limit.
  std::string text;
  std::array<char, 65536> buffer;
  while (in && text.size() < kMountTableMaxBytes) {
    in.read(buffer.data(),
            static_cast<std::streamsize>(std::min(buffer.size(), kMountTableMaxBytes - text.size())));
    // The last read usually comes up short and sets the stream's fail state, yet its bytes count:
    // gcount tells how many arrived, and the loop ends after they are appended.
    text.append(buffer.data(), static_cast<size_t>(in.gcount()));
  }
  return ParseNetworkMounts(text);
}

}  // namespace kw::platform
