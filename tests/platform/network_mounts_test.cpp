/*
 * Feeds mount tables as text to ParseNetworkMounts, single sources to SplitNetworkSource and one
 * table file to ReadNetworkMounts. The parser is expected to drop local file systems and to return
 * servers in the order they first appear, each with its shares in table order. Bad lines are left
 * out without spoiling the others, and field length and line count are bounded.
 */
#include "platform/network_mounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace kw::platform;

TEST(NetworkMounts, ServersHoldTheirSharesInMountOrder) {
  // Seven lines make four servers: sysfs and ext4 are dropped, and the two filer lines join
  // although the nas line stands between them.
  const std::string table =
      "sysfs /sys sysfs rw,nosuid 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "filer:/export/home /mnt/home nfs4 rw,vers=4.2 0 0\n"
      "//nas/Public\\040Share /media/nas\\040public cifs rw 0 0\n"
      "filer:/export/data /mnt/data nfs rw 0 0\n"
      "bob@build:/srv /home/bob/build fuse.sshfs rw 0 0\n"
      "\\\\NAS\\scans /mnt/scans smb3 rw 0 0\n";
  const std::vector<NetworkServer> servers = ParseNetworkMounts(table);
  ASSERT_EQ(servers.size(), 4u);
  EXPECT_EQ(servers[0].name, "filer");
  ASSERT_EQ(servers[0].shares.size(), 2u);
  EXPECT_EQ(servers[0].shares[0].name, "/export/home");
  EXPECT_EQ(servers[0].shares[0].mountPoint, "/mnt/home");
  EXPECT_EQ(servers[0].shares[1].type, "nfs");
  EXPECT_EQ(servers[1].name, "nas");
  // In the table a blank is the octal escape \040 (4 * 8 = 32), used in the share as in the mount
  // point.
  EXPECT_EQ(servers[1].shares[0].name, "Public Share");  // escaped blanks
  EXPECT_EQ(servers[1].shares[0].mountPoint, "/media/nas public");
  EXPECT_EQ(servers[2].name, "build");  // the user is not part of the server
  EXPECT_EQ(servers[3].name, "NAS");    // names keep their case: another server than "nas"
  // This source reads \\NAS\scans in the table, so backslashes must split it as slashes do.
  EXPECT_EQ(servers[3].shares[0].name, "scans");
}

TEST(NetworkMounts, SourcesOfEachKind) {
  struct Case {
    const char* type;
    const char* source;
    bool ok;
    const char* server;
    const char* share;
  };
  // For nfs and sshfs the server ends at the colon, but colons within brackets belong to the
  // address: [fe80::1]:/data gives fe80::1. The user ends at the last @, so a@b@host gives host.
  // An SMB share loses its trailing slash but keeps subfolders, and a davfs address loses scheme
  // and port. A 9p source is the server as a whole, with / as its share.
  const Case cases[] = {
      {"nfs", "[fe80::1]:/data", true, "fe80::1", "/data"},
      {"nfs4", "host:", true, "host", "/"},
      {"nfs", "nocolon", false, "", ""},
      {"nfs", ":/path", false, "", ""},
      {"nfs", "[fe80::1/data", false, "", ""},
      {"cifs", "//srv/share/sub/", true, "srv", "share/sub"},
      {"cifs", "//srv", false, "", ""},
      {"cifs", "srv/share", false, "", ""},
      {"smbfs", "//user@srv/home", true, "srv", "home"},
      {"davfs", "https://dav.example.org:8443/remote.php/webdav", true, "dav.example.org",
       "/remote.php/webdav"},
      {"davfs", "https://me@[::1]", true, "::1", "/"},
      {"davfs", "dav.example.org/x", false, "", ""},
      {"9p", "hostshare", true, "hostshare", "/"},
      {"sshfs", "a@b@host:rel/path", true, "host", "rel/path"},
      {"nfs", "ho\x01st:/x", false, "", ""},  // control characters make no server
  };
  for (const Case& c : cases) {
    // Both outputs start stale to prove that they are overwritten, with empty text when the source
    // is refused.
    std::string server = "stale", share = "stale";
    EXPECT_EQ(SplitNetworkSource(c.type, c.source, server, share), c.ok) << c.source;
    EXPECT_EQ(server, c.server) << c.source;
    EXPECT_EQ(share, c.share) << c.source;
  }
}

TEST(NetworkMounts, MalformedAndOversizedLinesAreSkipped) {
  std::string table =
      "filer:/a\n"                          // too few fields
      "filer:/a relative nfs rw 0 0\n"      // a mount point must be absolute
      "filer:/a /mnt/a nfs\n"               // the numbers may be missing
      "filer:/b /mnt/b\\0 nfs rw 0 0\n"     // an escape cut short stays as it is
      "filer:/c /mnt/c\\000x nfs rw 0 0\n"  // a zero byte is never made
      "\t  filer:/d\t/mnt/d   nfs rw 0 0";  // blanks and tabs, no final newline
  // The x's alone fill the limit, so with the 7 bytes of "filer:/" the source is too long and its
  // line is dropped.
  table += "\nfiler:/" + std::string(kMountFieldMaxBytes, 'x') + " /mnt/long nfs rw 0 0\n";
  const std::vector<NetworkServer> servers = ParseNetworkMounts(table);
  ASSERT_EQ(servers.size(), 1u);
  std::vector<std::string> points;
  for (const NetworkShare& share : servers[0].shares) points.push_back(share.mountPoint);
  EXPECT_EQ(points, (std::vector<std::string>{"/mnt/a", "/mnt/b\\0", "/mnt/c\\000x", "/mnt/d"}));
  // Only so many lines are read.
  std::string many;
  // Ten lines more than the limit. They are all alike, so the count below also shows that repeated
  // entries are not merged.
  for (size_t i = 0; i < kMountTableMaxLines + 10; ++i) many += "h:/x /m nfs rw 0 0\n";
  EXPECT_EQ(ParseNetworkMounts(many).front().shares.size(), kMountTableMaxLines);
  EXPECT_TRUE(ParseNetworkMounts("").empty());
}

TEST(NetworkMounts, ReadsATableFileAndNothingWhenItIsMissing) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "kw_mounts.txt";
  std::ofstream(path) << "filer:/export /mnt/export nfs4 rw 0 0\n";
  const std::vector<NetworkServer> servers = ReadNetworkMounts(path.string());
  ASSERT_EQ(servers.size(), 1u);
  EXPECT_EQ(servers[0].shares[0].mountPoint, "/mnt/export");
  std::filesystem::remove(path);
  EXPECT_TRUE(ReadNetworkMounts(path.string()).empty());
  ReadNetworkMounts();  // this machine's own table reads without failing
}

}  // namespace
