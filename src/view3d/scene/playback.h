// Playback stepping: one step of the animation per timer tick. How many frames the active motion
// file moves (a held step button, the speed factor per tick in "Draw Every Frame", or the frames
// due by clock time in "Capture Rate"), the move with one wrap between the first and the last
// frame, and bringing the playback bar's controls into line. The bar, the view and the clock are
// interfaces, so that the stepping runs headless with an injected clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kw::view3d {

// The frames of a motion file that playback moves: current, first and last (1-based), and its
// stored point rate (0: none stored).
struct PlaybackFrames {
  int32_t current = 1;
  int32_t first = 1;
  int32_t last = 1;
  float pointRate = 0.0f;
};

// The playback bar's controls, as the stepping uses them.
class IPlaybackBar {
 public:
  virtual ~IPlaybackBar() = default;
  virtual int32_t SpeedPosition() const = 0;
  virtual void ShowSpeed(const std::string& text) = 0;
  // Checks "Capture Rate" when on and "Draw Every Frame" when off.
  virtual void ShowCaptureRate(bool on) = 0;
  // The play button: 1 playing, 0 paused; whenever it changed, its picture shows it.
  virtual int32_t PlayState() const = 0;
  virtual void SyncPlayButton(bool playing) = 0;
  // True while a play range is dragged on the frame slider.
  virtual bool RangeDragging() const { return false; }
  virtual void SetSliderRange(int32_t first, int32_t last) = 0;
  virtual void SetSliderPosition(int32_t frame) = 0;
  virtual void SetSliderTickFrequency(int32_t frames) = 0;
  // The whole number the box's text reads as by the number rule (nothing for another text, so that
  // the box is written again) and its new text.
  virtual std::optional<int32_t> BoxNumber(int32_t box) const = 0;
  virtual void SetBoxText(int32_t box, const std::string& text) = 0;
  virtual void SetTimeText(int32_t label, const std::string& text) = 0;
};
inline constexpr int32_t kCurrentFrameBox = 1074;
inline constexpr int32_t kFirstFrameBox = 1076;
inline constexpr int32_t kLastFrameBox = 1075;
inline constexpr int32_t kCurrentTimeLabel = 5175;
inline constexpr int32_t kEndTimeLabel = 5176;

// What the stepping reads and sets of the 3D view and the other displays of the frame.
class IPlaybackView {
 public:
  virtual ~IPlaybackView() = default;
  virtual bool CaptureRate() const = 0;
  // "Draw Every Frame" and "Capture Rate" clear and set it.
  virtual void SetCaptureRate(bool /*on*/) {}
  virtual int32_t FramesMoving() const = 0;
  virtual void SetFramesMoving(int32_t frames) = 0;
  virtual void SetCurrentFrame(int32_t frame) = 0;
  virtual void SetSimulationFlags(bool loop, bool biDirectional) = 0;
  virtual bool VideoShown() const { return false; }
  // The 2D graph view's frame line.
  virtual void ShowGraphFrame(int32_t /*frame*/) {}
  // The pressure-insole view, when it is open and shown.
  virtual void ShowPressureFrame(int32_t /*step*/, int32_t /*frame*/) {}
};

// The speed factor of a speed-slider position: 0.25, 0.5, 1, 2, 3, 5; any other position 2.
float PlaybackSpeedFactor(int32_t position);

class PlaybackStepper {
 public:
  // clock: milliseconds of a steady clock, above 0.
  explicit PlaybackStepper(std::function<int64_t()> clock);

  // One step on the active file's frames (null: no active file). Nothing before Reset ran.
  void AdvanceFrame(IPlaybackBar& bar, IPlaybackView& view, PlaybackFrames* file);
  // The bar's reset for a new active file: from then on AdvanceFrame works.
  void Reset() { reset_ = true; }
  bool IsReset() const { return reset_; }

  // Set while a step button is held: +1 forward, -1 backward, 0 none.
  int32_t stepRequest = 0;
  // The clock value at which synchronised video was last restarted.
  int64_t videoRestartTick = 0;

  // The clock value from which the frames still due are counted (0 while not started).
  int64_t StartTick() const;

 private:
  std::function<int64_t()> clock_;
  bool reset_ = false;
  bool speedShown_ = false;
  float shownSpeed_ = 0.0f;
  float accumulator_ = 0.0f;
  // Clock-driven playback: the frames due are counted from an anchor, so that whole frames are
  // taken and the remainder carries on exactly; a new speed or rate moves the anchor.
  double anchor_ = 0.0;
  int64_t consumed_ = 0;
  float anchorFactor_ = 0.0f;
  float anchorRate_ = 0.0f;
  int32_t shownCurrent_ = 0, shownFirst_ = 0, shownLast_ = 0;
  float shownRate_ = 0.0f;
  int32_t shownPlayState_ = -1;
};

}  // namespace kw::view3d
