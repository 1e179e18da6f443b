// A real-time engine for the tests of what lower layers do in real time: while it lives it is the
// process's IRealTimeSignals, with live force platforms and the report lines it was told.
#pragma once

#include <string>
#include <vector>

#include "data/data_table.h"
#include "workspace/real_time_signals.h"

class ScopedLiveSignals : public IRealTimeSignals {
 public:
  ScopedLiveSignals() : previous_(kw::workspace::SetRealTimeSignals(this)) {}
  ~ScopedLiveSignals() override { kw::workspace::SetRealTimeSignals(previous_); }
  ScopedLiveSignals(const ScopedLiveSignals&) = delete;
  ScopedLiveSignals& operator=(const ScopedLiveSignals&) = delete;
  CDataTable& Table() override { return table; }
  int32_t BufferedFrameCount() const override { return 1; }
  void AppendRealTimeSample(CRow&, float) override {}
  kw::workspace::RealTimeForcePlatforms* ForcePlatforms() override { return &live; }
  void ReportLine(const std::string& line) override { lines.push_back(line); }

  CDataTable table;
  kw::workspace::RealTimeForcePlatforms live;
  std::vector<std::string> lines;

 private:
  IRealTimeSignals* previous_;
};
