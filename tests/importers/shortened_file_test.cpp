// A text file shortened while a reader holds its bytes: the mapped text reads zero bytes past the
// file's new end instead of ending the process with a bus error, and the reading is refused with
// both sizes; a bus error elsewhere still ends the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/scratch_folder.h"
#include "importers/ascii_import.h"
#include "importers/text_bytes.h"

namespace kw::importers {
namespace {

std::string TrcText(size_t bytes) {
  std::string text = "PathFileType\t4\t(X/Y/Z)\tt.trc\n"
                     "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
                     "100\t100\t0\t1\tmm\t100\t1\t0\nFrame#\tTime\tM1\t\t\n\t\tX1\tY1\tZ1\n\n";
  for (int f = 1; text.size() < bytes; ++f)
    text += std::to_string(f) + "\t" + std::to_string((f - 1) * 0.01) + "\t1.25000\t2.50000\t3.75000\n";
  return text;
}

TEST(ShortenedFile, AMappedTextReadsZerosPastTheNewEndAndSaysSo) {
  ScratchFolder folder;
  const std::string path = folder.Write("big.trc", std::string(8u << 20, 'x'));
  FileText text;
  std::string error;
  ASSERT_TRUE(text.Open(path, error)) << error;
  ASSERT_EQ(text.View().size(), 8u << 20);
  std::string reason;
  EXPECT_FALSE(text.Shortened(reason));
  std::filesystem::resize_file(path, 1u << 20);
  // Every byte read again: those past the new end are zeros.
  size_t zeros = 0;
  for (char c : text.View()) zeros += c == '\0';
  EXPECT_EQ(zeros, (8u << 20) - (1u << 20));
  EXPECT_EQ(text.View()[(1u << 20) - 1], 'x');
  ASSERT_TRUE(text.Shortened(reason));
  EXPECT_EQ(reason, "it was shortened while it was read (from 8388608 bytes to 1048576); read it again once it is written whole");
  text.Close();
  // The guard's places are given back: many files in turn map and read.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(text.Open(path, error));
    EXPECT_FALSE(text.Shortened(reason));
  }
}

TEST(ShortenedFile, ATrcShortenedUnderItsReaderIsRefused) {
  ScratchFolder folder;
  const std::string path = folder.Write("walk.trc", TrcText(6u << 20));
  FileText text;
  std::string error;
  ASSERT_TRUE(text.Open(path, error)) << error;
  std::filesystem::resize_file(path, 3u << 20);
  KWAsciiBasedC3DFile frame(text, path);
  EXPECT_FALSE(frame.Succeeded());
  EXPECT_EQ(frame.Error().rfind("it was shortened while it was read (from ", 0), 0u) << frame.Error();
  // Read whole once written whole.
  const std::string whole = folder.Write("walk.trc", TrcText(6u << 20));
  ASSERT_TRUE(text.Open(whole, error));
  KWAsciiBasedC3DFile again(text, whole);
  EXPECT_TRUE(again.Succeeded()) << again.Error();
}

TEST(ShortenedFileDeathTest, ABusErrorOutsideAGuardedTextStillEndsTheProcess) {
  ScratchFolder folder;
  const std::string path = folder.Write("other.bin", std::string(1u << 20, 'y'));
  // A guarded text first, so that the guard is installed.
  FileText text;
  std::string error;
  ASSERT_TRUE(text.Open(path, error));
  EXPECT_EXIT(
      {
        const int fd = ::open(path.c_str(), O_RDONLY);
        auto* p = static_cast<volatile const char*>(::mmap(nullptr, 1u << 20, PROT_READ, MAP_PRIVATE, fd, 0));
        ::ftruncate(::open(path.c_str(), O_WRONLY), 0);
        std::_Exit(p[(1u << 20) - 1]);
      },
      // Killed by the bus error, or ended by a sanitizer's report of it; a zero byte read (exit 0)
      // or the byte itself would mean the fault was taken as the guarded text's.
      [](int status) {
        return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) ||
               (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 'y');
      },
      "");
}

}  // namespace
}  // namespace kw::importers
