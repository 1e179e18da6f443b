// A motion file's markers and analog channels one frame at a time as live-data records, the point
// display modes and the one-component kinetic/kinematic writer.
#include <algorithm>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace {
using kw::data::kMissing;
}

// Prefers the processed row when asked for one and falls back to the unprocessed row of the same
// label, so a processed request can still yield unprocessed samples. Callers skip a label whose
// result is null.
CRow* ZIdCapDataFile::FindTargetRow(int32_t entryIndex, const std::string& label, bool processed) {
  if (m_pDataTable == nullptr || label.empty()) return nullptr;
  CRow* row = nullptr;
  if (processed) row = m_pDataTable->FindSignalInFile(entryIndex, SignalTypes::TARGET, label, true, "");
  if (row == nullptr) row = m_pDataTable->FindSignalInFile(entryIndex, SignalTypes::TARGET, label, false, "");
  return row;
}

void ZIdCapDataFile::AppendTargetRecord(std::vector<TargetDataV2>& out, const CRow& row,
                                        const std::string& label, int32_t frame, bool& stop) {
  // Index of the frame's fourth float, the last one read below, so checking it alone also covers
  // x, y and z. With 4 floats stored per frame, frame 3 gives k = 2 * 4 + 3 = 11, so the row needs
  // at least 12 samples.
  const int64_t k = (static_cast<int64_t>(frame) - 1) * row.componentsStored + 3;
  // A row too short for the frame ends the caller's whole loop, not just this label; records
  // already inserted stay in out.
  if (row.componentsStored < 4 || k >= static_cast<int64_t>(row.samples.size())) {
    stop = true;
    return;
  }
  TargetDataV2 record;
  record.SetName(label);
  const float* values = row.samples.data() + (k - 3);
  record.rate = row.rate;
  // The fourth float decides validity: zero or above is valid, a negative value or NaN is not. The
  // coordinates are copied either way.
  record.valid = values[3] >= 0.0f ? 1 : 0;
  record.x = values[0];
  record.y = values[1];
  record.z = values[2];
  InsertSortedTargetData(out, record);
}

namespace {
// Label indices 0 .. points used, limited to the labels that exist.
int32_t LastLabelIndex(const std::vector<std::string>& labels, int32_t used) {
  // An empty label list gives -1, so the callers' loops, which run while i <= last, do nothing.
  return std::min<int32_t>(used, static_cast<int32_t>(labels.size()) - 1);
}
}  // namespace

// Looks up each label's row again on every call and keeps no state, so frames may be requested in
// any order.
void ZIdCapDataFile::GetTargetsAtFrame(std::vector<TargetDataV2>& out, int32_t entryIndex, int32_t frame,
                                       bool processed) {
  if (frame < 1 || frame > m_FrameCount) return;
  const int32_t last = LastLabelIndex(m_PointLabels, m_PointsUsed);
  for (int32_t i = 0; i <= last; ++i) {
    const std::string& label = m_PointLabels[static_cast<size_t>(i)];
    const CRow* row = FindTargetRow(entryIndex, label, processed);
    if (row == nullptr) continue;
    bool stop = false;
    AppendTargetRecord(out, *row, label, frame, stop);
    if (stop) return;
  }
}

// Searches the table only when a run of consecutive frames starts, then reuses the cached rows.
// The cache holds plain pointers and its test looks only at the frame number, so entryIndex,
// processed and the rows themselves must stay the same throughout a run.
void ZIdCapDataFile::GetTargetsAtNextFrame(std::vector<TargetDataV2>& out, int32_t entryIndex, int32_t frame,
                                           bool processed) {
  if (frame < 1 || frame > m_FrameCount) return;
  const int32_t last = LastLabelIndex(m_PointLabels, m_PointsUsed);
  // After frame 7 only frame 8 reuses the cache; asking for 7 again or for 9 rebuilds it.
  if (frame == 1 || frame != m_LastTargetFrame + 1) {
    // The rows of every label, and the order their records take: sorted by the records' names,
    // each name once with the row of its last label (as inserting them one by one leaves them).
    m_TargetFrameRows.clear();
    m_TargetFrameOrder.clear();
    m_TargetFrameCover = m_FrameCount;
    std::vector<std::pair<std::string, int32_t>> keys;
    for (int32_t i = 0; i <= last; ++i) {
      const std::string& label = m_PointLabels[static_cast<size_t>(i)];
      CRow* row = FindTargetRow(entryIndex, label, processed);
      // Null rows are stored too, which keeps position i of the cache matched to label i.
      m_TargetFrameRows.push_back(row);
      if (row == nullptr) continue;
      const int64_t size = static_cast<int64_t>(row->samples.size());
      // Number of leading frames whose four floats are all present. With 10 samples and 4 stored,
      // (10 - 4) / 4 + 1 = 2: frame 2 ends at index 7, but frame 3 would need index 11. A cover of
      // 0 sends every frame to the slower path below.
      const int64_t cover =
          row->componentsStored < 4 || size < 4 ? 0 : (size - 4) / row->componentsStored + 1;
      m_TargetFrameCover = static_cast<int32_t>(std::min<int64_t>(m_TargetFrameCover, cover));
      keys.emplace_back(TargetRecordName(label), i);
    }
    // The sort must be stable: equal names stay in label order, so the loop below can keep the
    // last of each run. Names A, B, A become (2, A), (1, B).
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < keys.size(); ++k) {
      if (k + 1 < keys.size() && keys[k + 1].first == keys[k].first) continue;
      m_TargetFrameOrder.emplace_back(keys[k].second, std::move(keys[k].first));
    }
  }
  // Set before either path returns, so the next frame can use the cache even if this one stops
  // early.
  m_LastTargetFrame = frame;
  // Existing records in out would need merging, and a short row must stop the output at its label;
  // both cases take the slower path.
  if (out.empty() && frame <= m_TargetFrameCover) {
    // Every row holds the frame: the records go in at the end in their order.
    out.reserve(m_TargetFrameOrder.size());
    for (const auto& [i, name] : m_TargetFrameOrder) {
      const CRow& row = *m_TargetFrameRows[static_cast<size_t>(i)];
      const float* values = row.samples.data() + (static_cast<int64_t>(frame) - 1) * row.componentsStored;
      TargetDataV2& record = out.emplace_back();
      record.SetName(name);
      record.rate = row.rate;
      record.valid = values[3] >= 0.0f ? 1 : 0;
      record.x = values[0];
      record.y = values[1];
      record.z = values[2];
    }
    return;
  }
  out.reserve(out.size() + m_TargetFrameRows.size());
  for (int32_t i = 0; i <= last; ++i) {
    const std::string& label = m_PointLabels[static_cast<size_t>(i)];
    // The label range may have grown since the cache was built. Labels are visited in order, so
    // the new row lands exactly at position i.
    if (static_cast<size_t>(i) >= m_TargetFrameRows.size())
      m_TargetFrameRows.push_back(FindTargetRow(entryIndex, label, processed));
    CRow* row = m_TargetFrameRows[static_cast<size_t>(i)];
    if (row == nullptr) continue;
    bool stop = false;
    AppendTargetRecord(out, *row, label, frame, stop);
    if (stop) return;
  }
}

void ZIdCapDataFile::GetTargetsAtNextFrameOfFile(std::vector<TargetDataV2>& out, int32_t frame,
                                                 bool processed) {
  if (m_pDataTable == nullptr) return;
  int32_t entryIndex = 0;
  if (!m_pDataTable->FindFileEntry(m_FileName, entryIndex)) return;
  GetTargetsAtNextFrame(out, entryIndex, frame, processed);
}

void ZIdCapDataFile::GetAnalogsAtFrame(std::vector<AnalogDataV2>& out, int32_t entryIndex, int32_t frame,
                                       bool processed) {
  if (m_pDataTable == nullptr || frame < 1 || frame > m_FrameCount) return;
  const int32_t last = std::min<int32_t>(m_AnalogUsed, static_cast<int32_t>(m_AnalogLabels.size()) - 1);
  for (int32_t j = 0; j <= last; ++j) {
    const std::string& label = m_AnalogLabels[static_cast<size_t>(j)];
    if (label.empty()) continue;
    CRow* row = nullptr;
    if (processed) row = m_pDataTable->FindSignalInFile(entryIndex, SignalTypes::ANALOG, label, true, "");
    if (row == nullptr)
      row = m_pDataTable->FindSignalInFile(entryIndex, SignalTypes::ANALOG, label, false, "");
    if (row == nullptr) continue;
    AnalogDataV2 record;
    record.SetName(label);
    // Only the first sample of the frame is taken: at 10 samples per frame and one component,
    // frame 3 reads index 20.
    const int64_t index = (static_cast<int64_t>(frame) - 1) * m_AnalogSamplesPerFrame *
                          static_cast<int64_t>(row->componentsStored);
    // Unlike a marker row, a short analog row still gives a record, marked invalid, and the loop
    // goes on.
    record.value = (index < 0 || index >= static_cast<int64_t>(row->samples.size()))
                       ? kMissing
                       : row->samples[static_cast<size_t>(index)];
    record.valid = record.value != kMissing ? 1 : 0;
    out.push_back(record);
  }
}

void ZIdCapDataFile::SetPointDisplayMode(const std::string& label, int32_t mode) {
  const int32_t i = FindTargetIndex(label);
  if (i < 0) return;
  // Grows only as far as this label; the labels in between get mode 0, which is also what the
  // getter returns beyond the end.
  if (m_PointDisplayModes.size() < static_cast<size_t>(i) + 1)
    m_PointDisplayModes.resize(static_cast<size_t>(i) + 1, 0);
  m_PointDisplayModes[static_cast<size_t>(i)] = mode;
}

int32_t ZIdCapDataFile::GetPointDisplayMode(const std::string& label) const {
  const int32_t i = FindTargetIndex(label);
  if (i < 0 || static_cast<size_t>(i) >= m_PointDisplayModes.size()) return 0;
  return m_PointDisplayModes[static_cast<size_t>(i)];
}

void ZIdCapDataFile::SetKineticKinematicSample(CRow** slot, int32_t frame, const std::string& folder,
                                               const std::string& name, float value) {
  if (m_pDataTable == nullptr) return;
  // The caller keeps slot between samples, so the lookup or creation happens only while it is
  // null.
  if (*slot == nullptr) {
    *slot = m_pDataTable->FindSignal(m_FileName, name, SignalTypes::KINETIC_KINEMATIC, true, folder);
    if (*slot == nullptr) {
      auto* row = new CRow(m_FileName, name, folder, SignalTypes::KINETIC_KINEMATIC, 1);
      // Replaces the counts the constructor derived from the type, so that frame f is stored at
      // index f - 1.
      row->componentsStored = 1;
      row->componentsUsed = 1;
      row->samples.assign(static_cast<size_t>(std::max(m_FrameCount, 0)), 0.0f);
      row->rate = GetPointRate();
      row->pointRate = GetPointRate();
      // A refused row is still owned here and must be freed; slot stays null, so the next call
      // tries again.
      if (!m_pDataTable->AddSignal(row)) {
        delete row;
        return;
      }
      *slot = row;
    }
  }
  if (frame >= 1) (*slot)->SetValue(frame, 0, value);
}
