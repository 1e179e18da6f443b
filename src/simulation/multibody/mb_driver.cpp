/*
 * Runs a motion from a given state, one output frame at a time, and turns each outcome code into a
 * line for the user. Start must come first: until it succeeds the run counts as stopped and Step
 * does nothing. State, rates and time stay in the driver between frames, while the equations work
 * on the model shared by the whole process.
 */
#include "simulation/multibody/mb_driver.h"

#include <algorithm>

#include "simulation/multibody/mb_interface.h"

namespace kw::multibody {

// The same err means different things by frame: 2 is the evaluation limit at frame 0 but a lock-up
// at frame 5. The recorded code is read at the time of the call, so the text must be made before
// the error record is cleared.
std::string MbOutcomeText(int err, int frame) {
  const std::string code = std::to_string(MbErrorCode()) + " (routine " + std::to_string(MbErrorRoutine()) + ")";
  if (frame == 0) {
    switch (err) {
      case 0: return {};
      case 1: return "Error! The initial pose could not be assembled: the constraints stay open.";
      case 2: return "Error! The initial pose could not be assembled within 1000 evaluations.";
      case kMbErrRecorded: return "Error! The multibody equations failed while assembling the pose: error " + code + ".";
      default: return "Error! The initial pose could not be assembled.";
    }
  }
  const std::string at = " at frame " + std::to_string(frame) + ".";
  switch (err) {
    case 0: return {};
    case 1: return "Warning! A step was accepted at the minimum step size with its error above the tolerance" + at;
    case 2: return "Error! The integration locked up" + at;
    case 3: return "Error! A constraint error above the tolerance could not be avoided" + at;
    case kMbErrRecorded: return "Error! The multibody equations failed with error " + code + at;
    default: return "Error! The integration failed" + at;
  }
}

// 2 seconds in 100 frames gives 0.02 per step; a frame count of 0 or less gives no frames at all.
MbMotionDriver::MbMotionDriver(double totalTime, int frames, double ctol, double tol)
    : interval_(frames > 0 ? totalTime / frames : 0.0), frames_(std::max(frames, 0)), ctol_(ctol), tol_(tol) {}

int MbMotionDriver::Start(const double* state, const int* lock) {
  std::copy(state, state + kMbStateSize, state_);
  time_ = 0.0;
  frame_ = 0;
  // Makes the first motion step compute the starting rates, which the integrator expects on entry.
  first_ = 1;
  messages_.clear();
  MbInitialize();
  const int none[kMbSpeeds] = {};
  int err = 0;
  MbAssemble(lock != nullptr ? lock : none, &err, 0.0, ctol_ / 100.0, &evaluations_, state_);
  stopped_ = err != 0;
  if (err != 0) messages_.push_back(MbOutcomeText(err, 0));
  return err;
}

int MbMotionDriver::Step() {
  // A 0 is also returned when nothing was done, so a caller's loop has to look at Stopped() or
  // Frame().
  if (stopped_ || frame_ >= frames_) return 0;
  ++frame_;
  int err = 0;
  MbMotionStep(&err, interval_, ctol_, tol_, rates_, state_, &first_, &time_);
  if (err != 0) messages_.push_back(MbOutcomeText(err, frame_));
  if (err != 0 && err != 1) stopped_ = true;
  return err;
}

}  // namespace kw::multibody
