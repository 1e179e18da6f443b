/*
 * Keeps one borrowed pointer to the installed progress and falls back on a base-class object whose
 * methods do nothing.
 */
#include "platform/run_progress.h"

namespace kw::platform {

namespace {
IRunProgress* g_runProgress = nullptr;
}  // namespace

IRunProgress& RunProgress() {
  static IRunProgress none;
  return g_runProgress != nullptr ? *g_runProgress : none;
}

IRunProgress* SetRunProgress(IRunProgress* progress) {
  IRunProgress* previous = g_runProgress;
  g_runProgress = progress;
  return previous;
}

}  // namespace kw::platform
