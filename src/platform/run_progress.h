// The progress of a long run (Recalc over a workspace): what it is doing now, and whether the user
// asked it to stop (Escape). The program installs one over its status bar; without one nothing is
// shown and nothing stops a run.
#pragma once

#include <string>

namespace kw::platform {

class IRunProgress {
 public:
  virtual ~IRunProgress() = default;
  // A run begins; Step texts follow until End.
  virtual void Begin(const std::string& /*title*/) {}
  // What the run does now (shown once the run has lasted a second).
  virtual void Step(const std::string& /*text*/) {}
  // True when the user asked the run to stop; asked between the run's steps.
  virtual bool StopRequested() { return false; }
  virtual void End() {}
};

// The process-wide one; never null (a do-nothing one until installed).
IRunProgress& RunProgress();
// Installs progress (not owned) and returns the previous one; nullptr restores the do-nothing one.
IRunProgress* SetRunProgress(IRunProgress* progress);

}  // namespace kw::platform
