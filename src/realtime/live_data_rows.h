// The rows of the live data table, without widgets: one row per target (X, Y, Z), one per analog
// channel (its value) and, on request, one per real-time result signal of the engine's table.
// A name once seen keeps its row until the source changes (a new connection or plug-in), and the
// rows are capped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kw::realtime {

class CRealTimeEngine;

struct LiveDataRow {
  // Type, folder, name, value X, value Y, value Z.
  std::array<std::string, 6> cells;
};

inline constexpr const char* kNoDataText = "No Data";

class CLiveDataRows {
 public:
  static constexpr size_t kMaxRows = 4096;

  // The rows of the engine's frame: the current records, or with the pipeline rows the delayed
  // ones with the real-time signals. Does nothing while paused.
  void Update(CRealTimeEngine& engine);
  // Every row and name forgotten.
  void Reset();

  const std::vector<LiveDataRow>& Rows() const { return rows_; }
  const std::string& TimeText() const { return timeText_; }
  bool paused = false;
  bool showPipelineData = false;

 private:
  LiveDataRow& RowAt(size_t index);

  std::vector<std::string> targetNames_;
  std::vector<std::string> analogNames_;
  std::vector<LiveDataRow> rows_;
  std::string timeText_;
  uint64_t generation_ = 0;
  bool started_ = false;
};

// A number as the table writes it ("%7.5g").
std::string LiveNumberText(double value);

}  // namespace kw::realtime
