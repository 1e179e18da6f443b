// A trial's markers at a frame as the stream server sends them: one target record per marker
// row of the file (metres, with its residual).
#pragma once

#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/motionfile/frame_records.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"

namespace kw::realtime::testing {

inline std::vector<TargetDataV2> MarkersAt(const ZIdCapDataFile& file, int32_t frame) {
  std::vector<TargetDataV2> records;
  for (const std::string& label : file.m_PointLabels) {
    const CRow* row = g_pDataTable->FindSignal(file.GetFileName(), label, SignalTypes::TARGET, false, "");
    if (row == nullptr || row->componentsStored < 4) continue;
    const size_t at = static_cast<size_t>(frame - 1) * static_cast<size_t>(row->componentsStored);
    if (at + 4 > row->samples.size()) continue;
    TargetDataV2& record = records.emplace_back();
    record.SetName(label);
    record.x = row->samples[at];
    record.y = row->samples[at + 1];
    record.z = row->samples[at + 2];
    record.residual = row->samples[at + 3];
  }
  return records;
}

}  // namespace kw::realtime::testing
