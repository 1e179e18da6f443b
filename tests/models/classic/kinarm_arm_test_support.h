// Synthetic robot-arm trials (SHOANG/ELBANG and the optional channels) written with our C3D
// writer and read back into a signal table.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
  std::size_t leaveFree = 0;  // FILL records leave about this many bytes of a 255-block section (0: none)
};

// Fills the section with FILL:F1 ... texts until about leave bytes of 255 blocks are left.
inline void FillSection(C3DFile& file, std::size_t leave) {
  const auto free = [&] {
    int needed = 0;
    const uint8_t* end = file.FindEndOfRecords(needed);
    return end ? 255u * 512u - static_cast<std::size_t>(end - file.ParameterBytes().data()) - 1 : 0;
  };
  for (int part = 1; free() > leave + 12; ++part) {
    const std::string name = "F" + std::to_string(part);
    const std::size_t room = free() - leave;
    const bool list = room >= 255 + 9 + name.size() + 255;
    const bool written =
        list ? file.WriteTextListParameter(name, "FILL",
                                           std::vector<std::string>(std::min<std::size_t>(255, (room - 9 - name.size()) / 255),
                                                                    std::string(255, 'f')),
                                           255, "") != nullptr
             : file.WriteTextParameter(name, "FILL", std::string(std::min<std::size_t>(255, room - 8 - name.size()), 'f'),
                                       "") != nullptr;
    if (!written) return;
  }
}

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
    if (trial.leaveFree > 0) FillSection(*file, trial.leaveFree);
    if (!file->SaveC3D(path)) return nullptr;
  }
  table.AddFileEntry(path);
  auto file = std::make_unique<C3DFile>(path, &table, "trial");
  if (file->m_FrameCount != trial.frames) return nullptr;
  return file;
}

}  // namespace armtest
