#include "workspace/real_time_signals.h"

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
