/*
 * Turns one live frame into table rows in two steps: a snapshot copies names and numbers out of
 * the engine, and the rows are then built from that copy alone. Rows lie in three blocks: targets,
 * analog channels, result signals. In the first two, the sorted name list, the last-seen times and
 * the rows run in parallel by index, so an insertion or removal in one must be made in the others.
 * The result block has no names to remember and is rewritten by each update. Targets are settled
 * before analogs because the analog block starts where the target names end.
 */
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

// Byte order, so "B" sorts before "a". The name lists are searched by bisection, so sorting,
// inserting and searching must all use this same comparison, or names already present would be
// missed and inserted twice.
bool Before(const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }

// The position of the name in the sorted list, inserted when new and there is room; -1 when it is
// new and the rows are full.
int64_t NamePosition(std::vector<std::string>& names, const std::string& name, bool room, bool& inserted) {
  // Set on each path, since the caller adds a row and a seen time only when this is true. A known
  // name is found even when the rows are full; room matters only for a new one.
  inserted = false;
  const auto at = std::lower_bound(names.begin(), names.end(), name, Before);
  if (at != names.end() && *at == name) return at - names.begin();
  if (!room) return -1;
  inserted = true;
  // The position comes from the insertion's own result: the insertion may move the list.
  const auto placed = names.insert(at, name);
  return placed - names.begin();
}

// Leaves the first three cells alone, so the row keeps its type, folder and name while its values
// are gone.
void SetNoData(LiveDataRow& row) {
  row.cells[3] = kNoDataText;
  row.cells[4].clear();
  row.cells[5].clear();
}

}  // namespace

// Five significant digits, padded on the left to at least seven characters: 1234.567 gives "
// 1234.6". Large values switch to an exponent and may be wider, as 123456 gives "1.2346e+05".
std::string LiveNumberText(double value) { return FormatStdString("%7.5g", value); }

void CLiveDataRows::Reset() {
  targetNames_.clear();
  analogNames_.clear();
  targetSeen_.clear();
  analogSeen_.clear();
  rows_.clear();
  timeText_.clear();
}

// Grows the list with empty rows up to the index. Growth may move the rows, so a reference from an
// earlier call must not be used after a later one.
LiveDataRow& CLiveDataRows::RowAt(size_t index) {
  if (index >= rows_.size()) rows_.resize(index + 1);
  return rows_[index];
}

void CLiveDataRows::Update(CRealTimeEngine& engine) {
  if (TakeSnapshot(engine, own_)) Update(own_);
}

// On false the snapshot is left as it was, so the caller must not build rows from it as if it were
// new.
bool CLiveDataRows::TakeSnapshot(CRealTimeEngine& engine, LiveDataSnapshot& snapshot) const {
  if (paused) return false;
  snapshot.generation = engine.liveGeneration;
  const TargetFrameV2& targets = showPipelineData ? engine.DelayedTargets() : engine.CurrentTargets();
  const AnalogFrameV2& analogs = showPipelineData ? engine.DelayedAnalogs() : engine.CurrentAnalogs();
  const std::array<double, 5> times = engine.RecentFrameTimes();
  // The stream's time (the recent frames count from the live origin).
  const double time = showPipelineData ? times[2] : times[4];
  // A negative time passes through without the origin, so it stays recognisable as negative
  // instead of becoming a plausible stream time.
  snapshot.time = time < 0.0 ? time : time + engine.LiveTimeOrigin();
  // No more records than the rows can show, in their order; names and validity, then the values.
  const auto copy = [](const auto& records, auto& into, size_t& count, const auto& values) {
    count = std::min(records.size(), kMaxRows);
    // Only ever grows; entries past the count are leftovers of an earlier frame, and readers must
    // stop at the count.
    if (into.size() < count) into.resize(count);
    for (size_t k = 0; k < count; ++k) {
      // The name is a fixed array that may be filled to its last byte without a terminator, so the
      // length is bounded by the array's size.
      into[k].name.assign(records[k].name, ::strnlen(records[k].name, sizeof records[k].name));
      into[k].valid = records[k].valid != 0;
      values(records[k], into[k]);
    }
  };
  copy(targets.records, snapshot.targets, snapshot.targetCount,
       [](const TargetDataV2& record, LiveDataSnapshot::Target& to) {
         to.x = record.x;
         to.y = record.y;
         to.z = record.z;
       });
  copy(analogs.records, snapshot.analogs, snapshot.analogCount,
       [](const AnalogDataV2& record, LiveDataSnapshot::Analog& to) { to.value = record.value; });
  // The real-time result signals at the newest of their frames.
  snapshot.resultCount = 0;
  int32_t entryIndex = -1;
  CDataTable& table = engine.Table();
  // No result rows were asked for, or the table has no real-time entry: the snapshot is still
  // complete, with zero results.
  if (!showPipelineData || !table.FindFileEntry(kRealTimeFileName, entryIndex)) return true;
  const DataTableFileEntry& entry = *table.FileEntries[static_cast<size_t>(entryIndex)];
  const size_t frames = static_cast<size_t>(engine.BufferedFrameCount());
  for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
    for (const auto& signal : entry.TypeSlots[static_cast<size_t>(type)]) {
      if (snapshot.resultCount >= kMaxRows) return true;
      if (snapshot.results.size() <= snapshot.resultCount) snapshot.results.resize(snapshot.resultCount + 1);
      LiveDataSnapshot::Signal& copy = snapshot.results[snapshot.resultCount++];
      copy.type = SignalTypeName(type);
      copy.folder = FolderNameFromFlag(signal->processed, signal->folder);
      copy.name = signal->signalName;
      // At least 1, so that the sample index below still steps by frame when no component count is
      // stored.
      copy.components = static_cast<size_t>(std::max(signal->componentsStored, 1));
      // Samples are stored frame by frame with the components side by side: with 5 buffered frames
      // and 3 components the newest starts at index 12 and takes 12 to 14.
      const size_t first = (frames - 1) * copy.components;
      const std::vector<float>& samples = signal->samples;
      // A signal whose samples do not reach the newest frame counts as no data, as does one whose
      // first component is missing.
      copy.noData = first >= samples.size() || samples[first] == kMissing;
      for (size_t c = 0; c < 3; ++c)
        copy.values[c] = first + c < samples.size() ? samples[first + c] : kMissing;
    }
  }
  return true;
}

void CLiveDataRows::MakeRoomFor(const LiveDataSnapshot& snapshot) {
  const auto known = [](const std::vector<std::string>& names, const std::string& name) {
    return std::binary_search(names.begin(), names.end(), name, Before);
  };
  bool fresh = false;
  for (size_t k = 0; k < snapshot.targetCount && !fresh; ++k) fresh = !known(targetNames_, snapshot.targets[k].name);
  for (size_t k = 0; k < snapshot.analogCount && !fresh; ++k) fresh = !known(analogNames_, snapshot.analogs[k].name);
  // Without a new name nothing goes, so a full table keeps the rows of names that are absent only
  // for a moment.
  if (!fresh) return;
  // The names of the frame, in order.
  std::vector<std::string> targets, analogs;
  for (size_t k = 0; k < snapshot.targetCount; ++k) targets.push_back(snapshot.targets[k].name);
  for (size_t k = 0; k < snapshot.analogCount; ++k) analogs.push_back(snapshot.analogs[k].name);
  // Sorted because the lookup bisects these lists too; a snapshot holds the names in the order of
  // the records.
  std::sort(targets.begin(), targets.end(), Before);
  std::sort(analogs.begin(), analogs.end(), Before);
  std::vector<LiveDataRow> rows;
  // Moves the names that are also in the held list, with their seen times and rows, to new lists.
  // Rows are appended to one shared list, so targets must be kept before analogs. Result rows are
  // not carried over.
  const auto keep = [&](std::vector<std::string>& names, std::vector<double>& seen, const std::vector<std::string>& held,
                        size_t start) {
    std::vector<std::string> kept;
    std::vector<double> keptSeen;
    for (size_t k = 0; k < names.size(); ++k) {
      if (!known(held, names[k])) continue;
      kept.push_back(std::move(names[k]));
      keptSeen.push_back(seen[k]);
      rows.push_back(start + k < rows_.size() ? std::move(rows_[start + k]) : LiveDataRow());
    }
    names.swap(kept);
    seen.swap(keptSeen);
  };
  // Read before the first call shrinks the target names, since the old rows are still laid out by
  // the old count.
  const size_t analogStart = targetNames_.size();
  keep(targetNames_, targetSeen_, targets, 0);
  keep(analogNames_, analogSeen_, analogs, analogStart);
  rows_.swap(rows);
}

void CLiveDataRows::Update(const LiveDataSnapshot& snapshot) {
  if (paused) return;
  // The started flag makes the first snapshot reset too, even if its generation equals the initial
  // 0.
  if (!started_ || generation_ != snapshot.generation) {
    Reset();
    started_ = true;
    generation_ = snapshot.generation;
  }
  timeText_ = FormatStdString("Time: %.3f", snapshot.time);
  // The rows full and a name new to them (a long stream whose markers come and go under names of
  // their own): the rows of the names this frame does not hold make room.
  if (targetNames_.size() + analogNames_.size() >= kMaxRows) MakeRoomFor(snapshot);

  // The names no frame has held for kAbsentSeconds give their rows up (those from the row start).
  const double now = snapshot.time;
  // Closes the gaps in place. With A, B, C and B last seen 1.2 s ago, C moves to index 1, kept
  // ends at 2, and the one spare row at the end of the block is erased, which pulls the blocks
  // after it up by one. An absence of exactly kAbsentSeconds still keeps the row.
  const auto forget = [&](std::vector<std::string>& names, std::vector<double>& seenAt, size_t start) {
    size_t kept = 0;
    for (size_t k = 0; k < names.size(); ++k) {
      if (now - seenAt[k] > kAbsentSeconds) continue;
      if (kept != k) {
        names[kept] = std::move(names[k]);
        seenAt[kept] = seenAt[k];
        if (start + k < rows_.size()) rows_[start + kept] = std::move(rows_[start + k]);
      }
      ++kept;
    }
    if (kept == names.size()) return;
    const size_t end = std::min(rows_.size(), start + names.size());
    if (start + kept < end) rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(start + kept),
                                        rows_.begin() + static_cast<std::ptrdiff_t>(end));
    names.resize(kept);
    seenAt.resize(kept);
  };

  // Targets: a row per name seen lately, in name order; absent ones show "No Data".
  std::vector<char> seen;
  // Evaluated again for each record, as each insertion uses up room. Result rows are not counted,
  // so names take precedence over them.
  const auto room = [&] { return targetNames_.size() + analogNames_.size() < kMaxRows; };
  std::vector<std::pair<size_t, const LiveDataSnapshot::Target*>> targetRows;
  for (size_t k = 0; k < snapshot.targetCount; ++k) {
    const LiveDataSnapshot::Target& record = snapshot.targets[k];
    bool inserted = false;
    const int64_t position = NamePosition(targetNames_, record.name, room(), inserted);
    if (position < 0) continue;
    if (inserted) {
      // Positions noted earlier shift when a name lands at or before them: with B and D listed,
      // record D notes 1; a new A then goes in at 0 and D's note becomes 2.
      for (auto& entry : targetRows)
        if (entry.first >= static_cast<size_t>(position)) ++entry.first;
      // Inserted at the name's own index, which moves the later targets and the whole analog and
      // result blocks down by one.
      rows_.insert(rows_.begin() + position, LiveDataRow{{"Target", "Original", record.name, "", "", ""}});
      targetSeen_.insert(targetSeen_.begin() + position, now);
    }
    targetRows.emplace_back(static_cast<size_t>(position), &record);
  }
  seen.assign(targetNames_.size(), 0);
  for (const auto& [position, record] : targetRows) {
    seen[position] = 1;
    targetSeen_[position] = now;
    LiveDataRow& row = RowAt(position);
    if (record->valid && record->x != kMissing) {
      row.cells[3] = LiveNumberText(record->x);
      row.cells[4] = LiveNumberText(record->y);
      row.cells[5] = LiveNumberText(record->z);
    } else {
      SetNoData(row);
    }
  }
  for (size_t k = 0; k < targetNames_.size(); ++k)
    if (seen[k] == 0) SetNoData(RowAt(k));
  // Runs after this frame's names were stamped with the current time, so only names absent from it
  // can go.
  forget(targetNames_, targetSeen_, 0);

  // Analog channels, after the target rows.
  const size_t analogStart = targetNames_.size();
  // Positions here count from the start of the analog block; the offset is added only when a row
  // is touched.
  std::vector<std::pair<size_t, const LiveDataSnapshot::Analog*>> analogRows;
  for (size_t k = 0; k < snapshot.analogCount; ++k) {
    const LiveDataSnapshot::Analog& record = snapshot.analogs[k];
    bool inserted = false;
    const int64_t position = NamePosition(analogNames_, record.name, room(), inserted);
    if (position < 0) continue;
    if (inserted) {
      for (auto& entry : analogRows)
        if (entry.first >= static_cast<size_t>(position)) ++entry.first;
      rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(analogStart) + position,
                   LiveDataRow{{"Analog", "Original", record.name, "", "", ""}});
      analogSeen_.insert(analogSeen_.begin() + position, now);
    }
    analogRows.emplace_back(static_cast<size_t>(position), &record);
  }
  seen.assign(analogNames_.size(), 0);
  for (const auto& [position, record] : analogRows) {
    seen[position] = 1;
    analogSeen_[position] = now;
    LiveDataRow& row = RowAt(analogStart + position);
    if (record->valid) {
      row.cells[3] = LiveNumberText(record->value);
      row.cells[4].clear();
      row.cells[5].clear();
    } else {
      SetNoData(row);
    }
  }
  for (size_t k = 0; k < analogNames_.size(); ++k)
    if (seen[k] == 0) SetNoData(RowAt(analogStart + k));
  forget(analogNames_, analogSeen_, analogStart);

  // The real-time result signals.
  size_t next = analogStart + analogNames_.size();
  for (size_t k = 0; k < snapshot.resultCount && next < kMaxRows; ++k) {
    const LiveDataSnapshot::Signal& signal = snapshot.results[k];
    LiveDataRow& row = RowAt(next++);
    row.cells[0] = signal.type;
    row.cells[1] = signal.folder;
    row.cells[2] = signal.name;
    if (signal.noData) {
      SetNoData(row);
      continue;
    }
    for (size_t c = 0; c < 3; ++c) {
      if (c < signal.components)
        row.cells[3 + c] = LiveNumberText(signal.values[c]);
      else
        row.cells[3 + c].clear();
    }
  }
  // Cuts the rows left from an earlier update that had more results, or from when result rows were
  // still shown.
  if (rows_.size() > next) rows_.resize(next);
}

}  // namespace kw::realtime
