// C3D trials for the device models, written with our C3D writer and read back: the built-in rod standing tilted on a plate with one distractor, and two
// jigs lying on turned plates among distractors, with the jig file that describes them.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "calibration/rod_definition.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"

namespace devicetrials {

using Point = std::array<float, 3>;

// Writes a C3D trial of the labels with our C3D writer; each marker's position from positionOf.
inline bool WriteC3D(const std::string& path, const std::vector<std::string>& labels, int32_t frames,
                     const std::function<Point(const std::string&, int32_t)>& positionOf) {
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path, &table, 2);
  table.AddFileEntry(file->m_FileName);
  file->SetPointRate(100.0f);
  file->SetFrameRange(1, frames);
  for (const std::string& label : labels) {
    file->CreateEmptyTarget(false, label, "");
    CRow* row = table.FindSignal(file->m_FileName, label, SignalTypes::TARGET, false, "");
    for (int32_t f = 1; f <= frames && row != nullptr; ++f) {
      const Point p = positionOf(label, f);
      for (int c = 0; c < 3; ++c) row->SetValue(f, c, p[static_cast<size_t>(c)]);
      row->SetValue(f, 3, 0.0f);
      row->SetValue(f, 4, 0.0f);
    }
  }
  file->UpdateParameterGroups();
  return file->SaveC3D(path);
}

// The C3D file at path read into the table under name (the path when empty); null when unreadable.
inline C3DFile* ReadC3D(CDataTable& table, const std::string& path, const std::string& name = {}) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto file = std::make_unique<C3DFile>(std::span<const uint8_t>(bytes), &table, name.empty() ? path : name);
  return file->m_OpenStatus == 0 && !bytes.empty() ? file.release() : nullptr;
}

// The built-in rod tilted 10 degrees about x, its bottom tip at (0.3, 0.6, 0.002), swaying a
// little about z; marker labels Q1 to Q5 in a mixed role order and the distractor Z1.
inline bool WriteRodTrial(const std::string& path, int32_t frames = 12) {
  static const std::pair<const char*, int> kRoles[] = {{"Q1", kw::calibration::kLeftMiddle},
                                                       {"Q2", kw::calibration::kRightTop},
                                                       {"Q3", kw::calibration::kLeftBottom},
                                                       {"Q4", kw::calibration::kLeftTop},
                                                       {"Q5", kw::calibration::kRightBottom}};
  const kw::calibration::RodDefinition rod = kw::calibration::BuiltInRod();
  return WriteC3D(path, {"Q1", "Q2", "Z1", "Q3", "Q4", "Q5"}, frames, [rod](const std::string& label, int32_t f) -> Point {
    if (label == "Z1") return {1.2f, -0.4f, 0.7f};
    Point local{};
    for (const auto& [name, role] : kRoles)
      if (label == name) local = rod.positions[static_cast<size_t>(role)];
    const double tilt = 10.0 * 3.14159265358979323846 / 180.0, sway = 0.02 * f;
    const double y = std::cos(tilt) * local[1] - std::sin(tilt) * local[2];
    const double z = std::sin(tilt) * local[1] + std::cos(tilt) * local[2];
    return {static_cast<float>(std::cos(sway) * local[0] - std::sin(sway) * y + 0.3),
            static_cast<float>(std::sin(sway) * local[0] + std::cos(sway) * y + 0.6), static_cast<float>(z + 0.002)};
  });
}

// Two jigs (mm in their plate's frame) and where their plates lie: a turn about z and an origin.
struct PlacedJig {
  const char* name;
  const char* prefix;
  std::array<Point, 4> markers;
  double yaw;
  Point origin;
};
inline const std::array<PlacedJig, 2>& PlacedJigs() {
  static const std::array<PlacedJig, 2> jigs = {
      PlacedJig{"Left", "L", {Point{220, 0, 0}, Point{0, 160, 0}, Point{-210, 0, 25}, Point{0, -240, 15}}, 0.4, {0.5f, 0.7f, 0.0f}},
      PlacedJig{"Right", "R", {Point{240, 0, 0}, Point{0, 130, 0}, Point{-190, 0, 35}, Point{0, -210, 5}}, -0.9, {1.3f, 0.7f, 0.002f}}};
  return jigs;
}

inline std::string JigFileText() {
  std::string text = "[Jigs]\nJig1=Left\nJig2=Right\n";
  for (const PlacedJig& jig : PlacedJigs()) {
    text += std::string("[") + jig.name + "]\n";
    for (size_t k = 0; k < 4; ++k)
      for (size_t c = 0; c < 3; ++c)
        text += std::string(1, "XYZ"[c]) + std::to_string(k + 1) + "=" + std::to_string(jig.markers[k][c]) + "\n";
  }
  return text;
}

// The jig trial: labels L1..L4 and R1..R4 mixed with the distractors D1 and D2.
inline bool WriteJigTrial(const std::string& path, int32_t frames = 8) {
  return WriteC3D(path, {"D1", "R3", "L2", "L4", "R1", "D2", "L1", "R4", "L3", "R2"}, frames,
                 [](const std::string& label, int32_t) -> Point {
                   if (label[0] == 'D') return {0.25f * (label[1] - '0'), -0.6f, 0.9f};
                   const PlacedJig& jig = PlacedJigs()[label[0] == 'L' ? 0 : 1];
                   const Point& mm = jig.markers[static_cast<size_t>(label[1] - '1')];
                   const double x = mm[0] * 0.001, y = mm[1] * 0.001;
                   return {static_cast<float>(std::cos(jig.yaw) * x - std::sin(jig.yaw) * y + jig.origin[0]),
                           static_cast<float>(std::sin(jig.yaw) * x + std::cos(jig.yaw) * y + jig.origin[1]),
                           static_cast<float>(mm[2] * 0.001 + jig.origin[2])};
                 });
}

}  // namespace devicetrials
