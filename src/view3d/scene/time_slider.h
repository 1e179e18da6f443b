// The play-range markers of the animation bar's frame slider without widgets: which marker a
// press grabs and where a drag puts it.
#pragma once

#include <cstdint>

namespace kw::view3d {

// The frame under x on a channel from left to right: trunc((x - left) x frames / (right - left)).
int32_t FrameUnderPointer(int32_t x, int32_t channelLeft, int32_t channelRight, int32_t frameCount);

struct PlayRangeMarkers {
  int32_t first = 1, last = 1;  // the selection (the play range)
  bool startGrabbed = false, endGrabbed = false;

  // A press at x; a press inside the channel (extended 3 pixels down) grabs nothing. A marker is
  // grabbed when the press lies within |first - last| / 250 + 5 frames of it, the nearer first.
  void Press(int32_t x, bool insideChannel, int32_t channelLeft, int32_t channelRight, int32_t frameCount);
  // A drag to x moves the grabbed marker (within 1 .. frameCount), pushing the other one frame
  // away when they would meet. False when no marker is grabbed.
  bool Drag(int32_t x, int32_t channelLeft, int32_t channelRight, int32_t frameCount);
  void Release() { startGrabbed = endGrabbed = false; }
};

// A typed first frame committed: the slider's minimum at least, below the last frame (and 1 or
// more where the range has a single frame).
int32_t CommitFirstFrame(int32_t typed, int32_t minimum, int32_t last);
// A typed last frame committed: above the first frame, the slider's maximum at most.
int32_t CommitLastFrame(int32_t typed, int32_t first, int32_t maximum);
// Where a released thumb leaves the current frame: the range's start left of it, its end at or
// right of it, else where it was released.
int32_t ReleasedFrame(int32_t position, int32_t first, int32_t last);

}  // namespace kw::view3d
