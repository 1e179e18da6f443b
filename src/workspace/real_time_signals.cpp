/*
 * Keeps the rows of the live signal table at the width and length the real-time commands expect. A
 * command finds or makes its row with LiveRow, brings its window to length with KeepLiveWindow and
 * then adds the newest frame with AppendLiveFrame. Samples lie frame after frame with the oldest
 * first, so cutting and padding both happen at the front and the newest frame keeps its place at
 * the end. The engine itself is reached through one global pointer, null until one is set.
 */
#include "workspace/real_time_signals.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"

const TargetFrameV2& IRealTimeSignals::CurrentTargets() const {
  // A static, so that the reference returned stays valid after the call.
  static const TargetFrameV2 empty;
  return empty;
}

const AnalogFrameV2& IRealTimeSignals::CurrentAnalogs() const {
  static const AnalogFrameV2 empty;
  return empty;
}

namespace kw::workspace {

namespace {
// A new row of the live table holding samples missing values, the file's entry added when
// missing; null when the table refuses the row.
CRow* AddLiveRow(CDataTable& table, const std::string& name, int32_t type, bool processed, const std::string& folder,
                 int32_t components, size_t samples) {
  int32_t entry = 0;
  if (!table.FindFileEntry(kRealTimeFileName, entry)) table.AddFileEntry(kRealTimeFileName);
  auto created = std::make_unique<CRow>(kRealTimeFileName, name, folder, type, processed ? 1 : 0);
  created->componentsStored = created->componentsUsed = components;
  created->samples.assign(samples, -999999.0f);
  // The row is owned here until the table accepts it, so a refused row is freed on return.
  if (!table.AddSignal(created.get())) return nullptr;
  return created.release();
}
}  // namespace

CRow* LiveRow(IRealTimeSignals& engine, const std::string& name, int32_t type, bool processed,
              const std::string& folder, int32_t components) {
  components = std::max(components, 1);
  const size_t frames = static_cast<size_t>(std::max(engine.BufferedFrameCount(), 0));
  CDataTable& table = engine.Table();
  CRow* row = table.FindSignal(kRealTimeFileName, name, type, processed, folder);
  if (row == nullptr)
    return AddLiveRow(table, name, type, processed, folder, components, frames * static_cast<size_t>(components));
  // Samples laid out for another width cannot be read at the new one, so the whole row is
  // refilled.
  if (row->componentsUsed != components) {
    row->componentsStored = row->componentsUsed = components;
    row->samples.assign(frames * static_cast<size_t>(components), -999999.0f);
  }
  return row;
}

CRow* LiveEventLabel(IRealTimeSignals& engine, const std::string& name) {
  if (!GlobalEventNameRefusal(kRealTimeFileName, name).empty()) return nullptr;
  CDataTable& table = engine.Table();
  if (CRow* row = table.FindSignal(kRealTimeFileName, name, SignalTypes::EVENT_LABEL, false, "")) return row;
  return AddLiveRow(table, name, SignalTypes::EVENT_LABEL, false, "", 1, 0);
}

void FitLiveRowFrames(CRow& row, int32_t frames) {
  const size_t width = static_cast<size_t>(std::max(row.componentsStored, 1));
  const size_t want = static_cast<size_t>(std::max(frames, 0)) * width;
  std::vector<float>& samples = row.samples;
  // Drops a frame that is not whole before counting. With width 3, 10 samples and 4 frames wanted,
  // 9 samples stay and 3 missing values go in front to make 12.
  samples.resize(samples.size() / width * width);
  if (samples.size() > want) samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(want));
  else samples.insert(samples.begin(), want - samples.size(), -999999.0f);
}

void KeepLiveWindow(CRow& row, int32_t frames) {
  const size_t width = static_cast<size_t>(std::max(row.componentsStored, 1));
  const int32_t have = static_cast<int32_t>(row.samples.size() / width);
  // With frames at 5, a row of 7 is cut to 5, a row of 2 is padded to 4 and a row of 4 stays as it
  // is.
  if (have >= frames) FitLiveRowFrames(row, frames);
  else if (have < frames - 1) FitLiveRowFrames(row, frames - 1);
}

void RecordLiveStep(CRow& row, const CProcessingStep& step) {
  for (CProcessingStep& entry : row.history)
    if (SameProcessing(entry, step)) {
      // The count stops at its largest value, since signed overflow is undefined.
      if (entry.runs < std::numeric_limits<int64_t>::max()) ++entry.runs;
      return;
    }
  row.history.push_back(step);
  row.history.back().runs = 1;
}

void AppendLiveFrame(CRow& row, const std::vector<float>& values) {
  row.samples.insert(row.samples.end(), values.begin(), values.end());
}

bool LiveTargetPosition(const IRealTimeSignals& engine, const std::string& name, std::array<float, 3>& position) {
  // The lookup keeps its index in the frame, which the engine owns.
  auto& frame = const_cast<TargetFrameV2&>(engine.DelayedTargets());
  if (frame.records.empty()) return false;
  return FindTargetPosition(name, frame, position[0], position[1], position[2]);
}

namespace {
IRealTimeSignals* g_realTime = nullptr;
}
IRealTimeSignals* RealTimeSignals() { return g_realTime; }
IRealTimeSignals* SetRealTimeSignals(IRealTimeSignals* signals) {
  IRealTimeSignals* previous = g_realTime;
  g_realTime = signals;
  // The engine set before goes back to the caller, who can restore it later.
  return previous;
}
}  // namespace kw::workspace
