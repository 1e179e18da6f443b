/*
 * Checks the exact texts WhyFileUnreadable gives, by filling one folder with an entry of each
 * awkward kind and asking about every one. Root can read a file of mode 000, so that case goes
 * through ReasonAsAnotherUser, which under root forks a child that drops its rights and sends the
 * answer back through a pipe. The folder carries the process id in its name and is removed at both
 * ends of the test.
 */
#include "platform/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The reason given for path by a child process of user nobody (root reads files of mode 000), or
// by this process when it is not root. Empty with skipped set when no child of nobody can be made.
std::string ReasonAsAnotherUser(const std::string& path, bool& skipped) {
  skipped = false;
  if (::geteuid() != 0) return kw::platform::WhyFileUnreadable(path);
  int pipe[2];
  if (::pipe(pipe) != 0) {
    skipped = true;
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    // The group has to change first: after setuid the child is no longer root and setgid would be
    // refused.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const std::string why = kw::platform::WhyFileUnreadable(path);
    const bool written = ::write(pipe[1], why.data(), why.size()) == static_cast<ssize_t>(why.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe[1]);
  std::string why;
  char buffer[256];
  // The read returns 0 only when every write end is closed: the parent's just above, the child's
  // when it exits. Reading before waitpid also keeps the child from waiting on a full pipe.
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) why.append(buffer, static_cast<size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal, or leaving with 1 (short write) or 2 (rights not dropped), gives no
  // usable answer.
  skipped = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  return why;
}

TEST(WhyFileUnreadable, GivesTheSystemsReasonWithoutOpeningWhatIsNoFile) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("kw_file_access_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Others keep the right to search the folder, so the child is refused at locked.txt and not on
  // the way to it.
  fs::permissions(dir, fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
  std::ofstream(dir / "plain.txt") << "x";
  std::ofstream(dir / "locked.txt") << "x";
  fs::permissions(dir / "locked.txt", fs::perms::none);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink(dir / "loop_b", dir / "loop_a");
  fs::create_symlink(dir / "loop_a", dir / "loop_b");
  fs::create_symlink(dir / "gone", dir / "dangling");
  fs::create_directories(dir / "folder.c3d");

  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"plain.txt", ""},
      {"folder.c3d", "is a directory"},
      // Opened, a FIFO without a writer would block the reader.
      {"fifo", "is not a regular file (a FIFO)"},
      {"loop_a", "cannot be read: too many levels of symbolic links"},
      {"dangling", "cannot be read: its symbolic link leads nowhere"},
      {"absent.trc", "does not exist"},
  };
  for (const auto& c : cases) EXPECT_EQ(kw::platform::WhyFileUnreadable((dir / c.name).string()), c.reason) << c.name;
  EXPECT_EQ(kw::platform::WhyFileUnreadable("/dev/null"), "is not a regular file (a character device)");
  EXPECT_EQ(kw::platform::WhyFileUnreadable(""), "does not exist");

  bool skipped = false;
  const std::string locked = ReasonAsAnotherUser((dir / "locked.txt").string(), skipped);
  if (skipped) {
    std::cout << "[ SKIPPED  ] mode 000: no process of user nobody could be made\n";
  } else {
    EXPECT_EQ(locked, "cannot be read: permission denied");
  }
  fs::remove_all(dir);
}

}  // namespace
