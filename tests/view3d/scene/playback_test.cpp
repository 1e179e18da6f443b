#include "view3d/scene/playback.h"

#include <gtest/gtest.h>

#include <map>

#include "core/number_text.h"
#include "view3d/scene/view_timer.h"

namespace {

using kw::view3d::PlaybackFrames;
using kw::view3d::PlaybackStepper;

struct FakeBar : kw::view3d::IPlaybackBar {
  int32_t SpeedPosition() const override { return speed; }
  void ShowSpeed(const std::string& text) override { speedText = text; }
  void ShowCaptureRate(bool on) override { captureShown = on; }
  int32_t PlayState() const override { return play; }
  void SyncPlayButton(bool) override {}
  void SetSliderRange(int32_t first, int32_t last) override { range = {first, last}; }
  void SetSliderPosition(int32_t frame) override { position = frame; }
  void SetSliderTickFrequency(int32_t frames) override { ticks = frames; }
  std::optional<int32_t> BoxNumber(int32_t box) const override {
    auto found = boxes.find(box);
    if (found == boxes.end()) return std::nullopt;
    return kw::core::TypedWholeNumber(found->second);
  }
  void SetBoxText(int32_t box, const std::string& text) override { boxes[box] = text; }
  void SetTimeText(int32_t label, const std::string& text) override { times[label] = text; }

  int32_t speed = 2;
  int32_t play = 1;
  std::string speedText;
  bool captureShown = false;
  std::pair<int32_t, int32_t> range{0, 0};
  int32_t position = 0, ticks = 0;
  std::map<int32_t, std::string> boxes;
  std::map<int32_t, std::string> times;
};

struct FakeView : kw::view3d::IPlaybackView {
  bool CaptureRate() const override { return capture; }
  int32_t FramesMoving() const override { return moving; }
  void SetFramesMoving(int32_t frames) override { moving = frames; }
  void SetCurrentFrame(int32_t frame) override { current = frame; }
  void SetSimulationFlags(bool l, bool b) override { loop = l, bi = b; }
  void ShowGraphFrame(int32_t frame) override { graph = frame; }
  bool capture = false;
  int32_t moving = 0, current = 0, graph = 0;
  bool loop = false, bi = true;
};

class PlaybackTest : public ::testing::Test {
 protected:
  PlaybackTest() : stepper([this] { return now; }) { stepper.Reset(); }
  void Step(int times = 1) {
    for (int i = 0; i < times; ++i) stepper.AdvanceFrame(bar, view, &frames);
  }
  int64_t now = 1000;
  PlaybackStepper stepper;
  FakeBar bar;
  FakeView view;
  PlaybackFrames frames{1, 1, 100, 100.0f};
};

TEST_F(PlaybackTest, EverySpeedPositionAndWrapFollowsTheTable) {
  const struct {
    int32_t speed;
    int32_t current, first, last, request, calls;
    int32_t expected;
    const char* label;
  } cases[] = {
      {0, 10, 1, 100, 0, 4, 11, "0.25x"},   // one frame every fourth call
      {1, 10, 1, 100, 0, 2, 11, "0.5x"},    // every second call
      {4, 99, 1, 100, 0, 1, 1, "3x"},       // past the last frame: the first, not first + 1
      {2, 1, 1, 100, -1, 1, 100, "1x"},     // a held step back at the first frame: the last
      {5, 20, 5, 20, 1, 1, 5, "5x"},        // a held step forward wraps within the play range
      {9, 10, 1, 100, 0, 1, 12, "2x"},      // any other position is 2x
  };
  for (const auto& c : cases) {
    PlaybackStepper s([this] { return now; });
    s.Reset();
    s.stepRequest = c.request;
    bar.speed = c.speed;
    frames = {c.current, c.first, c.last, 100.0f};
    for (int i = 0; i < c.calls; ++i) s.AdvanceFrame(bar, view, &frames);
    EXPECT_EQ(frames.current, c.expected) << c.label;
    EXPECT_EQ(view.current, c.expected) << c.label;
    EXPECT_EQ(view.graph, c.expected) << c.label;  // the graph line gets the new frame
    EXPECT_EQ(bar.speedText, c.label);
  }
}

TEST_F(PlaybackTest, CaptureRateFollowsTheClockAndCarriesTheRemainder) {
  view.capture = true;
  Step();  // the clock starts here
  EXPECT_EQ(frames.current, 1);
  now += 35;
  Step();
  EXPECT_EQ(frames.current, 4);  // 35 ms at 100 Hz: three frames
  EXPECT_EQ(stepper.StartTick(), 1030);
  now += 6;
  Step();
  EXPECT_EQ(frames.current, 5);  // 11 ms since the advanced start
  EXPECT_EQ(view.moving, 1);
  // Pausing forgets the start, so playing again does not jump.
  bar.play = 0;
  Step();
  EXPECT_EQ(stepper.StartTick(), 0);
  EXPECT_EQ(view.moving, 0);
  now += 5000;
  bar.play = 1;
  Step();
  EXPECT_EQ(frames.current, 5);
}

TEST_F(PlaybackTest, CaptureRateAtOneTimesMoves240FramesPerSecondOfA240HertzTrial) {
  view.capture = true;
  frames = {1, 1, 5000, 240.0f};
  Step();
  for (int tick = 0; tick < 1000; ++tick) {
    now += 1;
    Step();
  }
  EXPECT_EQ(frames.current, 241);
  for (int tick = 0; tick < 7; ++tick) {  // uneven ticks, the same total
    now += 143;
    Step();
  }
  EXPECT_EQ(frames.current, 241 + 240);
}

TEST_F(PlaybackTest, ControlsAreWrittenWhenTheyChangeAndWithoutAFileShowFrameOne) {
  frames = {101, 1, 201, 100.0f};
  bar.play = 0;
  Step();
  EXPECT_EQ(bar.boxes[kw::view3d::kCurrentFrameBox], "101");
  EXPECT_EQ(bar.times[kw::view3d::kCurrentTimeLabel], "  1 s");
  EXPECT_EQ(bar.times[kw::view3d::kEndTimeLabel], "  2 s");
  EXPECT_EQ(bar.range, std::make_pair(1, 201));
  EXPECT_EQ(bar.ticks, 100);
  EXPECT_TRUE(view.loop);
  EXPECT_FALSE(view.bi);
  bar.boxes[kw::view3d::kFirstFrameBox] = "keep";
  stepper.AdvanceFrame(bar, view, nullptr);
  EXPECT_EQ(bar.boxes[kw::view3d::kCurrentFrameBox], "1");
  EXPECT_EQ(bar.boxes[kw::view3d::kLastFrameBox], "1");
  EXPECT_EQ(bar.boxes[kw::view3d::kFirstFrameBox], "keep");
  EXPECT_EQ(bar.times[kw::view3d::kCurrentTimeLabel], "");
  EXPECT_EQ(view.current, 1);
  // Before the bar's reset nothing happens.
  PlaybackStepper fresh([this] { return now; });
  view.current = 7;
  fresh.AdvanceFrame(bar, view, &frames);
  EXPECT_EQ(view.current, 7);
}

// Moving frames tick at the display's pace, not at every millisecond (which drew a picture a
// millisecond and kept a core busy).
TEST(ViewTimer, ThePeriodSettlesAtIdleOnlyWhenNothingMoves) {
  using kw::view3d::NextTickPeriod;
  EXPECT_EQ(NextTickPeriod(0, false, 3), 500);
  EXPECT_EQ(NextTickPeriod(1, false, 3), kw::view3d::kDisplayTickMs);
  EXPECT_EQ(NextTickPeriod(-1, false, 2), kw::view3d::kDisplayTickMs);
  EXPECT_EQ(NextTickPeriod(0, true, 3), kw::view3d::kDisplayTickMs);
  for (int mode : {5, 6, 7}) EXPECT_EQ(NextTickPeriod(0, false, mode), 1) << mode;
  EXPECT_EQ(kw::view3d::VideoTimeOfFrame(101, 100.0f), 1000);
  EXPECT_EQ(kw::view3d::VideoTimeOfFrame(2, 3.0f), 333);
}

TEST(ViewTimer, SimulationPlaybackHoldsTurnsOrLoopsAtTheEnd) {
  const struct {
    bool loop, bi;
    int32_t current, step, expectedCurrent, expectedStep;
  } cases[] = {
      {false, false, 20, 1, 20, 0},  // f + n = 20 passed: held at 20
      {false, true, 20, 1, 19, -1},  // turns back at f + n - 1
      {true, false, 20, 1, 10, 1},   // loops to f
      {false, true, 10, -1, 10, 1},  // below f: forward again from f
      {false, false, 15, 1, 16, 1},
  };
  for (const auto& c : cases) {
    int32_t current = c.current, step = c.step;
    kw::view3d::StepSimulationFrame(10, 10, c.loop, c.bi, current, step);
    EXPECT_EQ(current, c.expectedCurrent);
    EXPECT_EQ(step, c.expectedStep);
  }
}

}  // namespace
