// Insole signals built straight into a trial, without files: a recording at the trial's point
// rate (one sample per frame) of two insoles of a grid sole, through the import's own steps.
#pragma once

#include <cstdint>
#include <string>

#include "commands/file_open_import/insole_import.h"
#include "core/processing_log.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/insole_readers.h"
#include "support/insole_texts.h"

namespace kw::test {

// Both insoles get sensors sensors, pressure(s, f) at frame f + 1 (no trigger: no shift).
inline bool AddInsoleSignals(C3DFile& trial, CDataTable& table, int32_t sensors, const InsolePressureFn& pressure) {
  kw::insole::InsoleImportData data;
  const int32_t frames = trial.m_FrameCount;
  for (auto* side : {&data.recording.left, &data.recording.right}) {
    side->sensors = sensors;
    side->frames = frames;
    for (int32_t f = 0; f < frames; ++f)
      for (int32_t s = 0; s < sensors; ++s) side->values.push_back(pressure(s, f));
  }
  data.recording.rate = static_cast<int32_t>(trial.GetPointRate() + 0.5f);
  std::string error;
  if (!kw::importers::ReadSoleDefinitionText(SoleDefinitionText(GridSole(sensors)), sensors, data.left, error))
    return false;
  data.right = data.left;
  kw::insole::InsoleSignalRows rows;
  CProcessingLog log;
  return kw::insole::BuildInsoleSignals(trial, data, table, rows, log);
}

}  // namespace kw::test
