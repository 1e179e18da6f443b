// The rows of the live data table, without widgets: one row per target (X, Y, Z), one per analog
// channel (its value) and, on request, one per real-time result signal of the engine's table.
// A name keeps its row while it is absent for a moment (a marker hidden for a while shows "No
// Data"); one that no frame has held for kAbsentSeconds of the stream gives its row up, and so do
// all with a new source (a new connection or plug-in). The rows are capped: when they are full, the
// rows of names a frame does not hold make room for the names new to them. The values of a frame are first copied (TakeSnapshot, under the live data lock:
// names and numbers, no text made) and the rows made from the copy after (no lock needed).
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

// What the table shows of one frame, as copied from the engine.
struct LiveDataSnapshot {
  struct Target {
    std::string name;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool valid = false;
  };
  struct Analog {
    std::string name;
    float value = 0.0f;
    bool valid = false;
  };
  // A real-time result signal at the newest of its frames.
  struct Signal {
    std::string type, folder, name;
    size_t components = 1;
    bool noData = false;
    std::array<float, 3> values{};
  };
  uint64_t generation = 0;
  double time = 0.0;
  std::vector<Target> targets;
  std::vector<Analog> analogs;
  std::vector<Signal> results;
  // The entries in use (the vectors keep their strings for the next copy).
  size_t targetCount = 0, analogCount = 0, resultCount = 0;
};

class CLiveDataRows {
 public:
  static constexpr size_t kMaxRows = 4096;
  static constexpr double kAbsentSeconds = 1.0;

  // The rows of the engine's frame: the current records, or with the pipeline rows the delayed
  // ones with the real-time signals. Does nothing while paused.
  void Update(CRealTimeEngine& engine);
  // The values the rows take of the engine's frame, copied (as many as the rows can show); false
  // while paused.
  bool TakeSnapshot(CRealTimeEngine& engine, LiveDataSnapshot& snapshot) const;
  // The rows of a copied frame.
  void Update(const LiveDataSnapshot& snapshot);
  // Every row and name forgotten.
  void Reset();

  const std::vector<LiveDataRow>& Rows() const { return rows_; }
  const std::string& TimeText() const { return timeText_; }
  bool paused = false;
  bool showPipelineData = false;

 private:
  LiveDataRow& RowAt(size_t index);
  // Rows full: when the frame holds a name new to them, the names it does not hold go.
  void MakeRoomFor(const LiveDataSnapshot& snapshot);
  LiveDataSnapshot own_;

  std::vector<std::string> targetNames_;
  std::vector<std::string> analogNames_;
  // When a frame last held each name (the frame's time), beside the names.
  std::vector<double> targetSeen_, analogSeen_;
  std::vector<LiveDataRow> rows_;
  std::string timeText_;
  uint64_t generation_ = 0;
  bool started_ = false;
};

// A number as the table writes it ("%7.5g").
std::string LiveNumberText(double value);

}  // namespace kw::realtime
