/*
 * Moves a motion file's current frame by one timer tick's worth of playback and updates the bar
 * where the shown values have changed. AdvanceFrame does nothing until Reset has run. After that
 * it takes a step from the held button, the play state, the per-tick factor or the clock, wraps it
 * into the file's range and passes the frame to the view and the bar. The shown fields remember
 * what the controls last received, while anchor_ and consumed_ carry clock playback from one tick
 * to the next.
 */
#include "view3d/scene/playback.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"

namespace kw::view3d {

float PlaybackSpeedFactor(int32_t position) {
  switch (position) {
    case 0:
      return 0.25f;
    case 1:
      return 0.5f;
    case 2:
      return 1.0f;
    case 3:
      return 2.0f;
    case 4:
      return 3.0f;
    case 5:
      return 5.0f;
    default:
      return 2.0f;
  }
}

PlaybackStepper::PlaybackStepper(std::function<int64_t()> clock) : clock_(std::move(clock)) {}

void PlaybackStepper::AdvanceFrame(IPlaybackBar& bar, IPlaybackView& view, PlaybackFrames* file) {
  if (!reset_) return;
  view.SetSimulationFlags(true, false);
  bar.ShowCaptureRate(view.CaptureRate());

  const float factor = PlaybackSpeedFactor(bar.SpeedPosition());
  // speedShown_ forces the first write, whatever factor the slider starts at.
  if (!speedShown_ || factor != shownSpeed_) {
    speedShown_ = true;
    shownSpeed_ = factor;
    bar.ShowSpeed(FormatStdString("%gx", static_cast<double>(factor)));
  }
  int32_t everyFrameStep = 0;
  if (factor >= 1.0f) {
    everyFrameStep = static_cast<int32_t>(factor);
    accumulator_ = 0.0f;
  } else {
    // Slow speeds add up over ticks: at 0.25 the sum reaches 1 on the fourth tick, which then
    // moves one frame.
    accumulator_ += factor;
    if (accumulator_ >= 1.0f) {
      everyFrameStep = 1;
      accumulator_ = 0.0f;
    }
  }
  // The picture shows the state the bar plays by (not the view's frames of the last tick, which
  // the reading of a workspace or a refresh set still while it plays on).
  if (!bar.RangeDragging() && bar.PlayState() != shownPlayState_) {
    bar.SyncPlayButton(bar.PlayState() != 0);
    shownPlayState_ = bar.PlayState();
  }

  if (file == nullptr) {
    bar.SetBoxText(kCurrentFrameBox, "1");
    bar.SetBoxText(kLastFrameBox, "1");
    view.SetCurrentFrame(1);
    view.ShowGraphFrame(1);
    bar.SetSliderRange(1, 1);
    bar.SetBoxText(kCurrentFrameBox, "1");
    bar.SetSliderPosition(1);
    bar.SetTimeText(kCurrentTimeLabel, "");
    bar.SetTimeText(kEndTimeLabel, "");
    return;
  }

  // A rate of 0 counts as 1 frame per second, which keeps the divisions below and in StartTick
  // defined.
  const float rate = file->pointRate == 0.0f ? 1.0f : file->pointRate;
  int32_t step = 0;
  if (stepRequest != 0) {
    step = stepRequest;
    view.SetFramesMoving(stepRequest);
  } else if (bar.PlayState() == 0) {
    // Pausing drops the anchor, so that resuming counts from the new clock value and does not
    // catch up on the pause.
    anchor_ = 0.0;
    consumed_ = 0;
    view.SetFramesMoving(0);
  } else if (!view.VideoShown() && !view.CaptureRate()) {
    step = everyFrameStep;
    view.SetFramesMoving(step);
  } else {
    const int64_t now = clock_();
    if (anchor_ == 0.0) {
      anchor_ = static_cast<double>(now);
      consumed_ = 0;
      anchorFactor_ = factor;
      anchorRate_ = rate;
    } else if (factor != anchorFactor_ || rate != anchorRate_) {
      // StartTick reads consumed_ and the old factor and rate, so it has to run before they are
      // replaced.
      anchor_ = static_cast<double>(StartTick());
      consumed_ = 0;
      anchorFactor_ = factor;
      anchorRate_ = rate;
    }
    // Frames due since the anchor: elapsed motion time over the frame time, truncated.
    const double due = std::trunc((static_cast<double>(now) - anchor_) * factor * rate / 1000.0);
    // Clamped first, because converting a double outside the int64_t range is undefined.
    const int64_t total = static_cast<int64_t>(std::clamp(due, -1e15, 1e15));
    // At 100 frames per second and 1x, 16 ms gives 1 frame due and 32 ms gives 3, so the steps are
    // 1 and then 2.
    const int64_t n = total - consumed_;
    step = static_cast<int32_t>(std::clamp<int64_t>(n, -1000000000, 1000000000));
    consumed_ += step;
    view.SetFramesMoving(1);
  }

  // Added in 64 bits so that a large step cannot overflow. A wrap lands on the end itself: in 1 to
  // 100, frame 98 plus 5 gives 1, not 3.
  int64_t moved = static_cast<int64_t>(file->current) + step;
  if (moved > file->last) {
    moved = file->first;
  } else if (moved < file->first) {
    moved = file->last;
  }
  file->current = static_cast<int32_t>(moved);
  view.SetCurrentFrame(file->current);
  // The graph line is given the new frame (not the one shown before), so that it never lags.
  view.ShowGraphFrame(file->current);
  view.ShowPressureFrame(step, file->current);

  // Compared before shownFirst_ and shownLast_ are updated below, as the slider takes both ends in
  // one call.
  const bool rangeChanged = file->first != shownFirst_ || file->last != shownLast_;
  if (rangeChanged) bar.SetSliderRange(file->first, file->last);
  if (file->current != shownCurrent_) {
    shownCurrent_ = file->current;
    bar.SetSliderPosition(file->current);
    if (bar.BoxNumber(kCurrentFrameBox) != file->current)
      bar.SetBoxText(kCurrentFrameBox, FormatStdString("%d", file->current));
    // Frame 1 is time 0, so frame 101 at 100 frames per second reads 1 s.
    bar.SetTimeText(kCurrentTimeLabel,
                    FormatStdString("%3.3g s", static_cast<double>(file->current - 1) / static_cast<double>(rate)));
  }
  if (file->first != shownFirst_) {
    shownFirst_ = file->first;
    if (bar.BoxNumber(kFirstFrameBox) != file->first) bar.SetBoxText(kFirstFrameBox, FormatStdString("%d", file->first));
  }
  if (file->last != shownLast_) {
    shownLast_ = file->last;
    if (bar.BoxNumber(kLastFrameBox) != file->last) bar.SetBoxText(kLastFrameBox, FormatStdString("%d", file->last));
    bar.SetTimeText(kEndTimeLabel,
                    FormatStdString("%3.3g s", static_cast<double>(file->last - 1) / static_cast<double>(rate)));
  }
  if (rate != shownRate_) {
    shownRate_ = rate;
    bar.SetSliderTickFrequency(static_cast<int32_t>(rate));
  }
}

// With an anchor of 1000, 50 frames consumed and 100 frames per second at 1x, the result is 1500.
int64_t PlaybackStepper::StartTick() const {
  if (anchor_ == 0.0) return 0;
  const double frameTime = 1000.0 / (static_cast<double>(anchorRate_) * anchorFactor_);
  return static_cast<int64_t>(std::trunc(anchor_ + static_cast<double>(consumed_) * frameTime));
}

}  // namespace kw::view3d
