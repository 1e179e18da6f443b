// The generated float trial the C3D benchmarks read: 100 points, 32 analog channels at 10 samples
// per frame, 100 Hz, as many frames as asked (20,000 make 57.6 MB, 100,000 make 288 MB).
#pragma once

#include <memory>
#include <string>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace kw::bench {

inline constexpr int kTrialPoints = 100;
inline constexpr int kTrialChannels = 32;
inline constexpr int kTrialSamplesPerFrame = 10;

// Builds the trial in `table` and saves it to `path`; the file object stays with the caller.
inline std::unique_ptr<C3DFile> WriteGeneratedTrial(CDataTable& table, const std::string& path, int frames) {
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty("bench.c3d", &table, 10);
  C3DFile& f = *file;
  table.AddFileEntry(f.m_FileName);
  f.SetPointRate(100.0f);
  f.SetAnalogToPointRatio(kTrialSamplesPerFrame);
  f.SetAnalogRate(100.0f * kTrialSamplesPerFrame);
  f.SetFrameRange(1, frames);
  for (int p = 0; p < kTrialPoints; ++p) {
    const std::string name = "M" + std::to_string(p);
    f.CreateEmptyTarget(false, name, "");
    CRow* row = table.FindSignal(f.m_FileName, name, SignalTypes::TARGET, false, "");
    for (int fr = 0; fr < frames; ++fr) {
      float* s = &row->samples[static_cast<std::size_t>(fr) * 5];
      s[0] = 0.001f * static_cast<float>(fr);
      s[1] = 0.01f * static_cast<float>(p);
      s[2] = 1.0f;
      s[3] = 0.5f;
      s[4] = 1.0f;
    }
  }
  for (int c = 0; c < kTrialChannels; ++c) {
    f.AddAnalogChannel("A" + std::to_string(c), "", "V", 0.01f);
    CRow* row = table.FindSignal(f.m_FileName, "A" + std::to_string(c), SignalTypes::ANALOG, false, "");
    for (std::size_t i = 0; i < row->samples.size(); ++i) row->samples[i] = static_cast<float>(i % 100);
  }
  f.UpdateParameterGroups();
  if (!f.SaveC3D(path)) return nullptr;
  return file;
}

}  // namespace kw::bench
