// The playback of the animation control bar: the bar's controls as the playback stepping uses
// them, and the frame driver that the 3D view's timer steps at every tick (a steady millisecond
// clock drives "Capture Rate"). Play/pause, the step buttons (held: one frame per tick), the jump
// buttons, the frame slider and the three frame boxes change the active file's frames.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "view3d/scene/playback.h"
#include "view3d/scene/view_timer.h"

class CAnimationControlDlgBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace kw::app {

class AnimationPlayback : public QObject, public kw::view3d::IPlaybackBar, public kw::view3d::IFrameDriver {
  Q_OBJECT
 public:
  // activeFrames: the active motion file's frames, null without an active file.
  AnimationPlayback(CAnimationControlDlgBar& bar, kw::view3d::IPlaybackView& view,
                    std::function<kw::view3d::PlaybackFrames*()> activeFrames, std::function<int64_t()> clock = {});

  // The bar's reset for the active file (its frames fixed when unset); stepping starts then.
  void ResetForActiveFile();
  kw::view3d::PlaybackStepper& Stepper() { return stepper_; }

  // --- IFrameDriver ---
  void StepFrame() override;
  bool Playing() const override { return playState_ != 0; }

  // --- IPlaybackBar ---
  int32_t SpeedPosition() const override;
  void ShowSpeed(const std::string& text) override;
  void ShowCaptureRate(bool on) override;
  int32_t PlayState() const override { return playState_; }
  void SyncPlayButton(bool playing) override;
  void SetSliderRange(int32_t first, int32_t last) override;
  void SetSliderPosition(int32_t frame) override;
  void SetSliderTickFrequency(int32_t frames) override;
  int32_t BoxNumber(int32_t box) const override;
  void SetBoxText(int32_t box, const std::string& text) override;
  void SetTimeText(int32_t label, const std::string& text) override;

  void SetPlayState(int32_t state) { playState_ = state; }

 private:
  QLineEdit* Box(int32_t id) const;
  void MoveTo(int32_t frame);

  // The bar is the main frame's: the playback does nothing once it is gone.
  QPointer<CAnimationControlDlgBar> bar_;
  kw::view3d::IPlaybackView& view_;
  std::function<kw::view3d::PlaybackFrames*()> activeFrames_;
  kw::view3d::PlaybackStepper stepper_;
  int32_t playState_ = 1;
  bool writing_ = false;
};

// Milliseconds of a steady clock, starting above 0.
int64_t SteadyMilliseconds();

}  // namespace kw::app
