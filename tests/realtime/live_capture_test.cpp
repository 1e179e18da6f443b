// Where the live capture places frames whose numbers or times jump, and frames whose times no
// longer tell frames apart: a jump as long as the time that passed is a pause of the source, one
// that comes at once is a stray number; single-precision times of a long stream place nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "fake_transport.h"
#include "platform/scripted_user_interface.h"
#include "realtime/live_capture.h"

namespace kw::realtime {
namespace {

// Frame k of the source: marker M at x = k.
void KeepFrame(LiveCapture& capture, int32_t k, const LiveFramePlace& place, float rate) {
  capture.Keep({testing::Target("M", static_cast<float>(k), 0.0f, 0.0f)}, place, rate);
}

std::vector<std::string> Warnings(const LiveCapture& capture, float rate) {
  std::string bytes, error;
  std::vector<std::string> warnings;
  EXPECT_TRUE(capture.TrialBytes(rate, 1000.0f, bytes, error, &warnings)) << error;
  return warnings;
}

TEST(LiveCapture, AJumpOfTheNumbersIsAPauseWhenTheTimeThatPassedCoversIt) {
  constexpr float kRate = 100.0f;
  for (const bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "4 s without frames" : "the next frame at once");
    LiveCapture capture;
    for (int32_t k = 1; k <= 50; ++k) KeepFrame(capture, k, {k, -1.0, k / 100.0}, kRate);
    // Frame 451 comes 4 s on (400 frame periods), or 10 ms on with the same number.
    KeepFrame(capture, 451, {451, -1.0, paused ? 4.51 : 0.51}, kRate);
    if (paused) {
      // The pause is longer than the capture: only the frame after it is kept.
      EXPECT_EQ(capture.FrameCount(), 1u);
      EXPECT_EQ(Warnings(capture, kRate), std::vector<std::string>{});
    } else {
      EXPECT_EQ(capture.FrameCount(), 51u);
      const std::vector<std::string> warnings = Warnings(capture, kRate);
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0].rfind("Warning! The source's frame numbers jumped further on than the time that passed "
                                  "allows at 1 frame of the captured trial (at frame 51: 451 after 50)",
                                  0),
                0u)
          << warnings[0];
    }
  }
}

// A plug-in's times without numbers: they place frames while single precision tells the frames
// apart (a pause stays as missing frames); after 20,000 s at 1,000 frames a second it does not, and
// the frames follow one another, none lost, nothing made up.
TEST(LiveCapture, TimesPlaceFramesWhileTheirPrecisionTellsThemApart) {
  {
    LiveCapture capture;
    for (int32_t k = 0; k < 20; ++k) KeepFrame(capture, k, {-1, (k < 10 ? k : k + 30) / 100.0, k / 100.0}, 100.0f);
    EXPECT_EQ(capture.FrameCount(), 50u);
    EXPECT_EQ(Warnings(capture, 100.0f), std::vector<std::string>{});
  }
  LiveCapture capture;
  for (int32_t k = 0; k < 100; ++k) {
    const float seconds = 20000.0f + static_cast<float>(k) / 1000.0f;
    KeepFrame(capture, k, {-1, seconds, k / 1000.0}, 1000.0f);
  }
  EXPECT_EQ(capture.FrameCount(), 100u);
  EXPECT_EQ(Warnings(capture, 1000.0f), std::vector<std::string>{});
}

// Frames that hold more markers than the capture keeps: the trial keeps the first 1,024 names and
// says how many positions it left out, naming the first.
TEST(LiveCapture, MarkersBeyondItsRoomAreSaid) {
  LiveCapture capture;
  for (int32_t k = 0; k < 2; ++k) {
    std::vector<TargetDataV2> records;
    for (size_t m = 0; m < LiveCapture::kMarkers + 3; ++m)
      records.push_back(testing::Target("T" + std::to_string(m), 1.0f, 0.0f, 0.0f));
    capture.Keep(records, {k, -1.0, k / 100.0}, 100.0f);
  }
  EXPECT_EQ(capture.Names().size(), LiveCapture::kMarkers);
  EXPECT_EQ(Warnings(capture, 100.0f),
            std::vector<std::string>{"Warning! The stream's frames held more markers than the 1024 a captured trial "
                                     "keeps: 6 marker positions are not in the trial (the first, of T1024, at frame 1)."});
}

// A child process writes a captured trial's C3D bytes to its file in order, as a capture writer does,
// and is killed (SIGKILL) once it has written the chosen count: the file the kill leaves, opened
// with the program's C3D reader, is refused with the reason, or opens with its whole frames (each
// as written) and a warning where frames the file declares are not there; never a frame made up.
TEST(LiveCapture, AFileCutByAKillOpensWithItsWholeFramesOrIsRefused) {
  kw::platform::ScriptedUserInterface ui;
  constexpr float kRate = 100.0f;
  constexpr int32_t kFrames = 40;
  LiveCapture capture;
  for (int32_t k = 1; k <= kFrames; ++k)
    capture.Keep({testing::Target("M", static_cast<float>(k), 1.0f, 2.0f), testing::Target("N", 5.0f, 6.0f, 7.0f)},
                 {k, -1.0, k / kRate}, kRate);
  std::string bytes, error;
  ASSERT_TRUE(capture.TrialBytes(kRate, 1.0f, bytes, error)) << error;  // (in metres)
  // The frames' size: each marker (ORIGIN, M, N) 4 floats.
  CDataTable wholeTable;
  C3DFile whole(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &wholeTable,
                "whole.c3d");
  ASSERT_TRUE(whole.ReadSucceeded()) << whole.GetReadError();
  ASSERT_EQ(whole.m_FrameCount, kFrames);
  const size_t perFrame = static_cast<size_t>(whole.m_PointsUsed) * 4 * 4;
  // The header's word 9: the data's first 512-byte block.
  const size_t dataStart =
      (static_cast<size_t>(static_cast<uint8_t>(bytes[16])) + 256 * static_cast<uint8_t>(bytes[17]) - 1) * 512;
  ASSERT_GE(bytes.size(), dataStart + static_cast<size_t>(kFrames) * perFrame);
  struct Cut {
    const char* name;
    size_t at;
    int32_t frames;  // -1: refused
  };
  const Cut cuts[] = {
      {"in the header", 100, -1},
      {"in the parameters", 512 + 40, -1},
      {"before the first frame", dataStart, -1},
      {"in the first frame", dataStart + perFrame / 2, -1},
      {"after ten whole frames", dataStart + 10 * perFrame, 10},
      {"in frame 11", dataStart + 10 * perFrame + perFrame / 2, 10},
      {"one byte short of the last frame's end", dataStart + kFrames * perFrame - 1, kFrames - 1},
      {"not at all", bytes.size(), kFrames},
  };
  ScratchFolder folder;
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    const std::string path = folder.File("capture.c3d");
    std::filesystem::remove(path);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The writer: the bytes in order, 512 at a time, up to the cut; then it waits for its end.
      close(ready[0]);
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      for (size_t done = 0; fd >= 0 && done < cut.at;) {
        const ssize_t n = write(fd, bytes.data() + done, std::min<size_t>(512, cut.at - done));
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      const char written = 1;
      (void)!write(ready[1], &written, 1);
      for (int k = 0; k < 100; ++k) pause();
      _exit(0);
    }
    close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    EXPECT_EQ(poll(&wait, 1, 10000), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(std::filesystem::file_size(path), cut.at);

    CDataTable table;
    C3DFile file(path, &table, "capture.c3d");
    if (cut.frames < 0) {
      EXPECT_FALSE(file.ReadSucceeded());
      EXPECT_FALSE(file.GetReadError().empty());
      continue;
    }
    ASSERT_TRUE(file.ReadSucceeded()) << file.GetReadError();
    EXPECT_EQ(file.m_FrameCount, cut.frames);
    const CRow* m = table.FindSignal("capture.c3d", "M", SignalTypes::TARGET, false, "");
    const CRow* n = table.FindSignal("capture.c3d", "N", SignalTypes::TARGET, false, "");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(n, nullptr);
    for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
      EXPECT_EQ(m->GetValue(f, 0), static_cast<float>(f)) << "frame " << f;
      EXPECT_EQ(n->GetValue(f, 2), 7.0f) << "frame " << f;
    }
    const std::vector<std::string>& warnings = file.GetReadWarnings();
    if (cut.frames == kFrames) {
      EXPECT_EQ(warnings, std::vector<std::string>{});
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find("declares 40 frames but holds only " + std::to_string(cut.frames)), std::string::npos)
          << warnings[0];
    }
  }
}

}  // namespace
}  // namespace kw::realtime
