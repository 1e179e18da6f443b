// The calling order of the induced-acceleration analysis over the multibody module: the
// initialisation, the assembly of the initial pose at time 0 and one motion step per output frame,
// with what each driver outcome means for the run. The assembly closes the constraints to a
// hundredth of the constraint tolerance, so that the first steps do not start at the edge of what
// the motion accepts; a step accepted at the minimum step size is a warning for its frame.
#pragma once

#include <string>
#include <vector>

#include "simulation/multibody/mb_model.h"

namespace kw::multibody {

// The line a driver outcome gives: empty for 0; "Warning!" for a motion step's err 1 (the run
// goes on); "Error!" for the rest (the run stops). frame 0 names the assembly.
std::string MbOutcomeText(int err, int frame);

class MbMotionDriver {
 public:
  // frames output frames over totalTime seconds; ctol the constraint tolerance of the motion, tol
  // the integrator's error tolerance.
  MbMotionDriver(double totalTime, int frames, double ctol = 1e-4, double tol = 1e-4);

  // MbInitialize, then the assembly of the positions at time 0 to ctol / 100 (lock: the angle-form
  // variables to keep, null for none). The speeds are those given. Returns MbAssemble's err.
  int Start(const double* state, const int* lock = nullptr);
  // The next output frame (1, 2, ...): MbMotionStep over total time / frames. Returns its err; an
  // err 1 adds its warning, any other non-zero err ends the run.
  int Step();

  const double* State() const { return state_; }
  double Time() const { return time_; }
  int Frame() const { return frame_; }
  int AssemblyEvaluations() const { return evaluations_; }
  bool Stopped() const { return stopped_; }
  // The warning and error lines of the run so far.
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  double interval_;
  int frames_;
  double ctol_, tol_;
  double state_[kMbStateSize] = {};
  double rates_[kMbStateSize] = {};
  double time_ = 0.0;
  int frame_ = 0;
  int first_ = 1;
  int evaluations_ = 0;
  bool stopped_ = true;
  std::vector<std::string> messages_;
};

}  // namespace kw::multibody
