// The decisions of the animation exports without widgets: the frame-rate choices and frame step
// of the AVI dialog, the video sizes, the recording of a frame range one frame per tick, and the
// video window's seek rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kw::view3d {

// The AVI dialog's frame-rate entries ("%f") for a file of `pointRate` (1 when 0) and the index
// of the entry selected at start.
struct FrameRateChoices {
  std::vector<std::string> entries;
  int32_t selected = 0;
};
FrameRateChoices FrameRateChoicesFor(float pointRate);

// Animation frames per AVI frame for a chosen rate (0: the point rate): trunc(point rate / rate).
// Nothing, and "Invalid frame rate." in error, for a rate above the point rate or below 0.
bool FrameStepFor(float pointRate, double rate, int32_t& step, std::string& error);

// The output sizes of the AVI dialog (index 0 to 7) and of the video export dialog (index 1 to 8
// of its list, 0 being "CUSTOM").
struct VideoSize {
  const char* text;
  int32_t width, height;
};
extern const VideoSize kVideoSizes[8];
// The video dialog's preset index for width and height texts (trimmed in place): 1 to 8 for a
// preset, 0 for custom, -1 when either is empty or the width is not above 0.
int32_t VideoSizePresetIndex(std::string& width, std::string& height);

// A recording of frames start..end, every `divisor`-th frame, while the animation steps one frame
// per tick. Fed with the frame each tick shows, it says whether that frame is written and when the
// recording ends.
class RecordingSession {
 public:
  enum class Step { idle, waiting, write, skip, writeAndFinish, finish };
  void Arm(int32_t startFrame, int32_t endFrame, int32_t divisor);
  void Disarm() { state_ = State::idle; }
  bool Armed() const { return state_ != State::idle; }
  bool Started() const { return state_ == State::started; }
  int32_t StartFrame() const { return start_; }
  int32_t EndFrame() const { return end_; }
  // The frame a tick is about to show.
  Step OnFrame(int32_t frame);

 private:
  enum class State { idle, armed, started };
  State state_ = State::idle;
  int32_t start_ = 1, end_ = 1, divisor_ = 1, last_ = 0;
};

// (The video's time of a frame is VideoTimeOfFrame of view_timer.h.) Whether a playing video restarts at this frame: only at the range's first frame or when it is
// stopped; while paused every step seeks.
enum class VideoAction { none, play, seek };
VideoAction VideoActionFor(bool animating, bool videoPlaying, int32_t frame, int32_t firstFrame);

// The default colour of a synchronised file by its position (0x00BBGGRR).
uint32_t SynchronizedDefaultColour(size_t position);

}  // namespace kw::view3d
