// A signal table with one bound motion file, and helpers that add rows to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"

class MotionFileFixture {
 public:
  explicit MotionFileFixture(const std::string& path = "C:\\trials\\walk01.c3d", int32_t frames = 100,
                             float rate = 100.0f) {
    file = std::make_unique<ZIdCapDataFile>();
    file->m_pDataTable = &table;
    file->m_FileName = path;
    file->m_FrameCount = frames;
    file->m_PointRate = rate;
  }

  // Adds a row with the samples given (frame-major) and returns it.
  CRow* AddRow(const std::string& name, SignalType type, bool processed, const std::vector<float>& samples,
               const std::string& folder = "") {
    auto* row = new CRow(file->m_FileName, name, folder, type, processed ? 1 : 0);
    row->samples = samples;
    if (!table.AddSignal(row)) {
      delete row;
      return nullptr;
    }
    return row;
  }

  // Adds a point label and its TARGET row: one (x, y, z, residual, mask) per frame.
  CRow* AddTarget(const std::string& label, const std::vector<std::array<float, 4>>& frames,
                  bool processed = false) {
    if (!processed) {
      file->m_PointLabels.push_back(label);
      file->m_PointsUsed = static_cast<uint16_t>(file->m_PointLabels.size() - 1);
    }
    std::vector<float> samples;
    for (const auto& f : frames) samples.insert(samples.end(), {f[0], f[1], f[2], f[3], 0.0f});
    return AddRow(label, SignalTypes::TARGET, processed, samples);
  }

  CDataTable table;
  std::unique_ptr<ZIdCapDataFile> file;
};
