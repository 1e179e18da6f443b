// The real-time engine's signal table as the real-time forms of commands write it: the newest
// frame's values appended to rows of the file "REAL_TIME". Null, and nothing written, while no
// real-time engine runs.
#pragma once

#include <cstdint>

class CDataTable;
class CRow;

inline constexpr const char* kRealTimeFileName = "REAL_TIME";

class IRealTimeSignals {
 public:
  virtual ~IRealTimeSignals() = default;
  virtual CDataTable& Table() = 0;
  // The frames the engine keeps (a new row starts with this many missing frames).
  virtual int32_t BufferedFrameCount() const = 0;
  // Appends one value (one component of the newest frame) to a row of the table.
  virtual void AppendRealTimeSample(CRow& row, float value) = 0;
};

namespace kw::workspace {
IRealTimeSignals* RealTimeSignals();
IRealTimeSignals* SetRealTimeSignals(IRealTimeSignals* signals);
}  // namespace kw::workspace
