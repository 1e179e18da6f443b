// The 3D view's timer: each tick lets the frame driver step, renders and re-arms the timer (at
// the display's pace while the animation moves, 1 ms in the scenes that fetch frames, 500 ms when
// the picture is still); and the frame arithmetic of simulation playback.
#pragma once

#include <cstdint>

namespace kw::view3d {

inline constexpr int32_t kFastTickMs = 1;
inline constexpr int32_t kIdleTickMs = 500;
// The period while live frames arrive by themselves (about a display's refresh).
inline constexpr int32_t kDisplayTickMs = 16;

// Scene modes of the 3D view.
enum SceneMode : int32_t {
  kSceneFrontal = 0,
  kSceneSagittal = 1,
  kSceneBuilding = 2,
  kSceneAnimation = 3,
  kSceneAxes = 4,
  kSceneSimulation = 5,
  kSceneRealTime = 6,
  kSceneWalker = 7,
};

// The period of the next tick: fast in the simulation, real-time and walker scenes; at the
// display's pace while frames move or the bar plays (a picture drawn more often is never seen, and
// the frames due follow the clock, not the ticks); otherwise idle.
int32_t NextTickPeriod(int32_t framesMoved, bool barPlaying, int32_t sceneMode);

// What steps the frames at each tick: the animation control bar, or a bar that drives its own
// frames (the simulation bars).
class IFrameDriver {
 public:
  virtual ~IFrameDriver() = default;
  virtual void StepFrame() = 0;
  // Exactly one frame on, wrapping round the play range (a recording steps so).
  virtual void StepOneFrame() { StepFrame(); }
  // True while the driver plays.
  virtual bool Playing() const { return false; }
};

// One step of simulation playback over frames f .. f + n: c += d; past f + n with the loop flag
// back to f, with the bi-directional flag to f + n - 1 turning back (d = -1), else held at f + n
// (d = 0); below f forward again from f (d = 1).
void StepSimulationFrame(int32_t first, int32_t count, bool loop, bool biDirectional, int32_t& current,
                         int32_t& step);

// The synchronised video's time of a frame in milliseconds: (frame - 1) x 1000 / rate, truncated.
int32_t VideoTimeOfFrame(int32_t frame, float pointRate);

}  // namespace kw::view3d
