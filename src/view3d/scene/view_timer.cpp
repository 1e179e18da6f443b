/*
 * Pure arithmetic on its arguments: the view restarts its single-shot timer with the period chosen
 * here, and playback position and direction stay in the caller's variables.
 */
#include "view3d/scene/view_timer.h"

#include <cmath>

namespace kw::view3d {

int32_t NextTickPeriod(int32_t framesMoved, bool barPlaying, int32_t sceneMode) {
  const bool alwaysFast = sceneMode == kSceneSimulation || sceneMode == kSceneRealTime || sceneMode == kSceneWalker;
  if (alwaysFast) return kFastTickMs;
  return framesMoved != 0 || barPlaying ? kDisplayTickMs : kIdleTickMs;
}

void StepSimulationFrame(int32_t first, int32_t count, bool loop, bool biDirectional, int32_t& current,
                         int32_t& step) {
  current += step;
  if (current > first + count) {
    if (loop) {
      current = first;
    } else if (biDirectional) {
      // With first 1 and count 10, stepping from 11 to 12 lands on 10, so frame 11 is not
      // repeated.
      current = first + count - 1;
      step = -1;
    } else {
      current = first + count;
      step = 0;
    }
  }
  // Tested last because a turn with count 0 lands on first - 1.
  if (current < first) {
    step = 1;
    current = first;
  }
}

int32_t VideoTimeOfFrame(int32_t frame, float pointRate) {
  const double rate = pointRate == 0.0f ? 1.0 : pointRate;
  const double t = std::trunc((static_cast<double>(frame) - 1.0) * 1000.0 / rate);
  // Negated so that NaN, whose cast would be undefined, also gives 0.
  if (!(t > -2e9 && t < 2e9)) return 0;
  return static_cast<int32_t>(t);
}

}  // namespace kw::view3d
