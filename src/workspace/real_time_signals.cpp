#include "workspace/real_time_signals.h"

const TargetFrameV2& IRealTimeSignals::CurrentTargets() const {
  static const TargetFrameV2 empty;
  return empty;
}

const AnalogFrameV2& IRealTimeSignals::CurrentAnalogs() const {
  static const AnalogFrameV2 empty;
  return empty;
}

namespace kw::workspace {
namespace {
IRealTimeSignals* g_realTime = nullptr;
}
IRealTimeSignals* RealTimeSignals() { return g_realTime; }
IRealTimeSignals* SetRealTimeSignals(IRealTimeSignals* signals) {
  IRealTimeSignals* previous = g_realTime;
  g_realTime = signals;
  return previous;
}
}  // namespace kw::workspace
