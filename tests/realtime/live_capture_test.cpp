// Where the live capture places frames whose numbers or times jump, and frames whose times no
// longer tell frames apart: a jump as long as the time that passed is a pause of the source, one
// that comes at once is a stray number; single-precision times of a long stream place nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_transport.h"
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

}  // namespace
}  // namespace kw::realtime
