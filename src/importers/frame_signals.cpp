#include "importers/frame_signals.h"

#include <algorithm>
#include <memory>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"

namespace kw::importers {

CRow* AddFileRow(C3DFile& file, CDataTable& table, const std::string& signal, const std::string& folder,
                 SignalType type, bool processed, int components, std::vector<float> samples) {
  auto row = std::make_unique<CRow>(file.GetFileName(), signal, folder, type, processed ? 1 : 0);
  row->componentsStored = row->componentsUsed = components;
  row->samples = std::move(samples);
  row->rate = row->pointRate = file.GetPointRate();
  if (!table.AddSignal(row.get())) return nullptr;
  return row.release();
}

void AddFrameSignals(C3DFile& file, CDataTable& table) {
  const size_t frames = static_cast<size_t>(std::max(file.m_FrameCount, 0));
  const double r = file.GetPointRate();
  const size_t s = std::max<size_t>(file.m_AnalogSamplesPerFrame, 1);
  std::vector<float> numbers(frames), times(frames), analogTimes(frames * s);
  for (size_t i = 0; i < frames; ++i) {
    numbers[i] = static_cast<float>(i + 1);
    times[i] = static_cast<float>(static_cast<double>(i) / r);
    for (size_t k = 0; k < s; ++k)
      analogTimes[i * s + k] =
          static_cast<float>(static_cast<double>(k) / (static_cast<double>(s) * r) + static_cast<double>(i) / r);
  }
  AddFileRow(file, table, "FRAMES", "", SignalTypes::FRAME_NUMBERS, false, 1, std::move(numbers));
  AddFileRow(file, table, table.TimeSignalName, "", SignalTypes::FRAME_NUMBERS, false, 1, std::move(times));
  if (CRow* row = AddFileRow(file, table, table.AnalogTimeSignalName, "", SignalTypes::FRAME_NUMBERS, false, 1,
                             std::move(analogTimes)))
    row->rate = file.GetAnalogRate();
}

}  // namespace kw::importers
