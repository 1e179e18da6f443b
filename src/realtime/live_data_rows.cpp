#include "realtime/live_data_rows.h"

#include <algorithm>
#include <cstring>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "realtime/realtime_engine.h"

namespace kw::realtime {

namespace {

constexpr float kMissing = -999999.0f;

bool Before(const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }

// The position of the name in the sorted list, inserted when new and there is room; -1 when it is
// new and the rows are full.
int64_t NamePosition(std::vector<std::string>& names, const std::string& name, bool room, bool& inserted) {
  inserted = false;
  const auto at = std::lower_bound(names.begin(), names.end(), name, Before);
  if (at != names.end() && *at == name) return at - names.begin();
  if (!room) return -1;
  inserted = true;
  // The position comes from the insertion's own result: the insertion may move the list.
  const auto placed = names.insert(at, name);
  return placed - names.begin();
}

void SetNoData(LiveDataRow& row) {
  row.cells[3] = kNoDataText;
  row.cells[4].clear();
  row.cells[5].clear();
}

}  // namespace

std::string LiveNumberText(double value) { return FormatStdString("%7.5g", value); }

void CLiveDataRows::Reset() {
  targetNames_.clear();
  analogNames_.clear();
  rows_.clear();
  timeText_.clear();
}

LiveDataRow& CLiveDataRows::RowAt(size_t index) {
  if (index >= rows_.size()) rows_.resize(index + 1);
  return rows_[index];
}

void CLiveDataRows::Update(CRealTimeEngine& engine) {
  if (paused) return;
  if (!started_ || generation_ != engine.liveGeneration) {
    Reset();
    started_ = true;
    generation_ = engine.liveGeneration;
  }
  const TargetFrameV2& targets = showPipelineData ? engine.DelayedTargets() : engine.CurrentTargets();
  const AnalogFrameV2& analogs = showPipelineData ? engine.DelayedAnalogs() : engine.CurrentAnalogs();
  const std::array<double, 5> times = engine.RecentFrameTimes();
  timeText_ = FormatStdString("Time: %.3f", showPipelineData ? times[2] : times[4]);

  // Targets: a row per name ever seen, in name order; absent ones show "No Data".
  std::vector<char> seen;
  const auto room = [&] { return targetNames_.size() + analogNames_.size() < kMaxRows; };
  std::vector<std::pair<size_t, const TargetDataV2*>> targetRows;
  for (const TargetDataV2& record : targets.records) {
    bool inserted = false;
    const int64_t position = NamePosition(targetNames_, record.GetName(), room(), inserted);
    if (position < 0) continue;
    if (inserted) {
      for (auto& entry : targetRows)
        if (entry.first >= static_cast<size_t>(position)) ++entry.first;
      rows_.insert(rows_.begin() + position, LiveDataRow{{"Target", "Original", record.GetName(), "", "", ""}});
    }
    targetRows.emplace_back(static_cast<size_t>(position), &record);
  }
  seen.assign(targetNames_.size(), 0);
  for (const auto& [position, record] : targetRows) {
    seen[position] = 1;
    LiveDataRow& row = RowAt(position);
    if (record->valid != 0 && record->x != kMissing) {
      row.cells[3] = LiveNumberText(record->x);
      row.cells[4] = LiveNumberText(record->y);
      row.cells[5] = LiveNumberText(record->z);
    } else {
      SetNoData(row);
    }
  }
  for (size_t k = 0; k < targetNames_.size(); ++k)
    if (seen[k] == 0) SetNoData(RowAt(k));

  // Analog channels, after the target rows.
  const size_t analogStart = targetNames_.size();
  std::vector<std::pair<size_t, const AnalogDataV2*>> analogRows;
  for (const AnalogDataV2& record : analogs.records) {
    bool inserted = false;
    const int64_t position = NamePosition(analogNames_, record.GetName(), room(), inserted);
    if (position < 0) continue;
    if (inserted) {
      for (auto& entry : analogRows)
        if (entry.first >= static_cast<size_t>(position)) ++entry.first;
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(analogStart) + position,
                   LiveDataRow{{"Analog", "Original", record.GetName(), "", "", ""}});
    }
    analogRows.emplace_back(static_cast<size_t>(position), &record);
  }
  seen.assign(analogNames_.size(), 0);
  for (const auto& [position, record] : analogRows) {
    seen[position] = 1;
    LiveDataRow& row = RowAt(analogStart + position);
    if (record->valid != 0) {
      row.cells[3] = LiveNumberText(record->value);
      row.cells[4].clear();
      row.cells[5].clear();
    } else {
      SetNoData(row);
    }
  }
  for (size_t k = 0; k < analogNames_.size(); ++k)
    if (seen[k] == 0) SetNoData(RowAt(analogStart + k));

  // The real-time result signals at the newest of their frames.
  size_t next = analogStart + analogNames_.size();
  int32_t entryIndex = -1;
  CDataTable& table = engine.Table();
  if (showPipelineData && table.FindFileEntry(kRealTimeFileName, entryIndex)) {
    const DataTableFileEntry& entry = *table.FileEntries[static_cast<size_t>(entryIndex)];
    const size_t frames = static_cast<size_t>(engine.BufferedFrameCount());
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT && next < kMaxRows; ++type) {
      for (const auto& signal : entry.TypeSlots[static_cast<size_t>(type)]) {
        if (next >= kMaxRows) break;
        LiveDataRow& row = RowAt(next++);
        row.cells[0] = SignalTypeName(type);
        row.cells[1] = FolderNameFromFlag(signal->processed, signal->folder);
        row.cells[2] = signal->signalName;
        const size_t components = static_cast<size_t>(std::max(signal->componentsStored, 1));
        const size_t first = (frames - 1) * components;
        const std::vector<float>& samples = signal->samples;
        if (first >= samples.size() || samples[first] == kMissing) {
          SetNoData(row);
          continue;
        }
        for (size_t c = 0; c < 3; ++c) {
          if (c < components)
            row.cells[3 + c] = LiveNumberText(first + c < samples.size() ? samples[first + c] : kMissing);
          else
            row.cells[3 + c].clear();
        }
      }
    }
  }
  if (rows_.size() > next) rows_.resize(next);
}

}  // namespace kw::realtime
