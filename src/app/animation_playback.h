// The playback of the animation control bar while the 3D view drives it: at every tick of the
// view's timer the playback stepping moves the bar's frames (a steady millisecond clock drives
// "Capture Rate") and writes the frame back through the bar, so that the bar, the active file and
// the view show one frame. The bar keeps its own handlers for play/pause, the step and jump
// buttons, the frame slider and the boxes; the view follows every frame the bar shows.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "view3d/scene/playback.h"
#include "view3d/scene/view_timer.h"
#include "workspace/animation_view.h"

class CAnimationControlDlgBar;
class QLineEdit;

namespace kw::app {

class AnimationPlayback : public QObject,
                          public kw::view3d::IPlaybackBar,
                          public kw::view3d::IFrameDriver,
                          public kw::workspace::IAnimationControl {
  Q_OBJECT
 public:
  // Drives the bar (its own timer stays off) until destroyed.
  AnimationPlayback(CAnimationControlDlgBar& bar, kw::view3d::IPlaybackView& view, std::function<int64_t()> clock = {});
  ~AnimationPlayback() override;

  // The bar's reset for the active file (its frames fixed when unset); stepping starts then.
  void ResetForActiveFile();
  kw::view3d::PlaybackStepper& Stepper() { return stepper_; }

  // --- IFrameDriver ---
  void StepFrame() override;
  void StepOneFrame() override;
  bool Playing() const override;

  // --- IAnimationControl (the export commands) ---
  void SetPlaying(bool playing) override;
  void SetSpeedPosition(int32_t position) override;
  void SetFrameBox(int32_t frame) override;

  // --- IPlaybackBar ---
  int32_t SpeedPosition() const override;
  void ShowSpeed(const std::string& text) override;
  void ShowCaptureRate(bool on) override;
  int32_t PlayState() const override;
  void SyncPlayButton(bool playing) override;
  void SetSliderRange(int32_t first, int32_t last) override;
  bool RangeDragging() const override;
  void SetSliderPosition(int32_t frame) override;
  void SetSliderTickFrequency(int32_t frames) override;
  std::optional<int32_t> BoxNumber(int32_t box) const override;
  void SetBoxText(int32_t box, const std::string& text) override;
  void SetTimeText(int32_t label, const std::string& text) override;

 private:
  QLineEdit* Box(int32_t id) const;

  // The bar is the main frame's: the playback does nothing once it is gone.
  QPointer<CAnimationControlDlgBar> bar_;
  kw::view3d::IPlaybackView& view_;
  kw::view3d::PlaybackStepper stepper_;
};

// Milliseconds of a steady clock, starting above 0.
int64_t SteadyMilliseconds();

}  // namespace kw::app
