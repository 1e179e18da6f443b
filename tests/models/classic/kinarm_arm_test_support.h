// Synthetic robot-arm trials (SHOANG/ELBANG and the optional channels) written with our C3D
// writer and read back into a signal table.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/scratch_folder.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"

namespace armtest {

struct ArmTrial {
  int frames = 50;
  int samplesPerFrame = 1;
  float rate = 100.0f;
  // Channel values by frame index (0-based) and sample within the frame.
  std::map<std::string, std::function<float(int frame, int sample)>> channels;
  std::map<std::string, float> derivedParameters;
};

// Writes the trial and reads it back into the table; null when either step fails.
inline std::unique_ptr<C3DFile> WriteAndOpen(const std::string& path, const ArmTrial& trial, CDataTable& table) {
  {
    CDataTable scratchTable;
    std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path, &scratchTable, 5);
    scratchTable.AddFileEntry(file->m_FileName);
    file->SetPointRate(trial.rate);
    file->SetAnalogToPointRatio(trial.samplesPerFrame);
    file->SetFrameRange(1, trial.frames);
    for (const auto& [label, value] : trial.channels) {
      file->AddAnalogChannel(label, "", "rad", 1.0f);
      CRow* row = scratchTable.FindSignal(file->m_FileName, label, SignalTypes::ANALOG, false, "");
      if (row == nullptr) return nullptr;
      for (size_t i = 0; i < row->samples.size(); ++i)
        row->samples[i] = value(static_cast<int>(i) / trial.samplesPerFrame, static_cast<int>(i) % trial.samplesPerFrame);
    }
    file->UpdateParameterGroups();
    for (const auto& [name, value] : trial.derivedParameters) file->WriteFloatScalar(name, "DERIVED", value, "");
    if (!file->SaveC3D(path)) return nullptr;
  }
  table.AddFileEntry(path);
  auto file = std::make_unique<C3DFile>(path, &table, "trial");
  if (file->m_FrameCount != trial.frames) return nullptr;
  return file;
}

}  // namespace armtest
