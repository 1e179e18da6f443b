#include "view3d/scene/time_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kw::view3d {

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

}  // namespace kw::view3d
