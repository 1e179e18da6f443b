/*
 * Maps pointer positions on the slider to frames and keeps the play range in order while its
 * markers are dragged or its limits are typed. Press decides which marker is held, Drag moves it
 * on later calls, and Release lets go.
 */
#include "view3d/scene/time_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kw::view3d {

// On a channel from 10 to 210 with 100 frames, x = 60 gives 50 * 100 / 200 = 25. Positions left of
// the channel give negative frames, and the clamp keeps the conversion to int32_t in range.
int32_t FrameUnderPointer(int32_t x, int32_t channelLeft, int32_t channelRight, int32_t frameCount) {
  const int32_t width = channelRight - channelLeft;
  if (width == 0) return 0;
  const double f = static_cast<double>(x - channelLeft) * static_cast<double>(frameCount) / width;
  return static_cast<int32_t>(std::clamp(std::trunc(f), -2e9, 2e9));
}

void PlayRangeMarkers::Press(int32_t x, bool insideChannel, int32_t channelLeft, int32_t channelRight,
                             int32_t frameCount) {
  startGrabbed = endGrabbed = false;
  if (insideChannel) return;
  const int32_t f = FrameUnderPointer(x, channelLeft, channelRight, frameCount);
  const int32_t dS = std::abs(f - first), dE = std::abs(f - last);
  const int32_t tolerance = std::abs(first - last) / 250 + 5;
  // On a tie the end marker wins. For a range of 1000 frames the tolerance is 9, so a press 8
  // frames away still grabs.
  if (dS < dE) {
    startGrabbed = dS < tolerance;
  } else {
    endGrabbed = dE < tolerance;
  }
}

bool PlayRangeMarkers::Drag(int32_t x, int32_t channelLeft, int32_t channelRight, int32_t frameCount) {
  if (!startGrabbed && !endGrabbed) return false;
  const int32_t f = std::clamp(FrameUnderPointer(x, channelLeft, channelRight, frameCount), 1, std::max(1, frameCount));
  if (startGrabbed) {
    first = f;
    if (f >= last) {
      last = f;
      first = f - 1;
    }
  } else {
    last = f;
    if (f <= first) {
      first = f;
      last = f + 1;
    }
  }
  return true;
}

int32_t CommitFirstFrame(int32_t typed, int32_t minimum, int32_t last) {
  int32_t v = typed < minimum ? minimum : typed;
  if (v >= last) v = last - 1;
  // The lower bound is applied last and wins: with minimum and last both 1, v drops to 0 and
  // returns to 1.
  return std::max(v, std::max(minimum, 1));
}

int32_t CommitLastFrame(int32_t typed, int32_t first, int32_t maximum) {
  int32_t v = typed <= first ? first + 1 : typed;
  // The maximum wins over staying above first.
  return v > maximum ? maximum : v;
}

int32_t ReleasedFrame(int32_t position, int32_t first, int32_t last) {
  if (position < first) return first;
  if (position >= last) return last;
  return position;
}

}  // namespace kw::view3d
