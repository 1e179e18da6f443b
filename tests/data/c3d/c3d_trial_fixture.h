// Small C3D trials built the way importers build theirs, saved and read back, for the C3D tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace fs = std::filesystem;

// The test process's own folder for the files it writes, removed with them when it ends.
inline fs::path C3DTestFolder() {
  static const ScratchFolder folder;
  return folder.path();
}

inline fs::path TempPath(const std::string& name) {
  return C3DTestFolder() / name;
}

struct Trial {
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  std::unique_ptr<C3DFile> file;
};

inline float PointValue(int p, int f, int c) {
  return 0.01f * static_cast<float>(p + 1) + 0.001f * f + 0.1f * c;
}
inline float AnalogValue(int c, int s) {
  return static_cast<float>((c + 1) * 10 + (s % 50)) * 0.01f;
}

// A trial built the way importers build theirs: an empty file filled through the editing calls.
inline Trial MakeTrial(int points, int channels, int frames, int spf, float scale,
                const std::string& labelPrefix = "M") {
  Trial t;
  t.file = C3DFile::CreateEmpty("memory.c3d", t.table.get(), 5);
  C3DFile& f = *t.file;
  t.table->AddFileEntry(f.m_FileName);
  f.SetPointRate(100.0f);
  f.SetAnalogToPointRatio(spf);
  f.SetFrameRange(1, frames);
  f.SetPointScale(scale);
  for (int p = 0; p < points; ++p) {
    const std::string name = labelPrefix + std::to_string(p + 1);
    f.CreateEmptyTarget(false, name, "");
    CRow* row = t.table->FindSignal(f.m_FileName, name, SignalTypes::TARGET, false, "");
    for (int fr = 0; fr < frames; ++fr) {
      float* s = &row->samples[static_cast<std::size_t>(fr) * 5];
      if ((fr + p) % 7 == 3) continue;  // a gap: stays missing with residual -1
      for (int c = 0; c < 3; ++c) s[c] = PointValue(p, fr, c);
      s[3] = 0.5f;
      s[4] = 3.0f;
    }
  }
  for (int c = 0; c < channels; ++c) {
    f.AddAnalogChannel("A" + std::to_string(c + 1), "", "V", 0.01f);
    CRow* row =
        t.table->FindSignal(f.m_FileName, "A" + std::to_string(c + 1), SignalTypes::ANALOG, false, "");
    for (std::size_t i = 0; i < row->samples.size(); ++i)
      row->samples[i] = AnalogValue(c, static_cast<int>(i));
  }
  return t;
}

inline Trial Read(const fs::path& path) {
  Trial t;
  t.file = std::make_unique<C3DFile>(path.string(), t.table.get());
  return t;
}

// The trial saved under `name` in the test folder (its parameters brought up to date first) and
// read back.
inline Trial SavedAndRead(Trial& t, const std::string& name) {
  t.file->UpdateParameterGroups();
  const fs::path path = TempPath(name);
  t.file->SaveC3D(path.string());
  return Read(path);
}

inline std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path SavedTrial(const std::string& name, int points, int channels, int frames, int spf, float scale) {
  Trial t = MakeTrial(points, channels, frames, spf, scale);
  t.file->UpdateParameterGroups();
  const fs::path path = TempPath(name);
  t.file->SaveC3D(path.string());
  return path;
}

