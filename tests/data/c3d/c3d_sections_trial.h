// A small float C3D trial with every section the reader reads frame by frame: the point and analog
// section of c3d_raw_trial.h (M1, A1 with two samples a frame) and ROTATION (R1, R2), EMG (EMG1,
// EMG2, three samples a frame) and PRESSURE (S1, S2) sections, laid out in the order asked, each
// from the start of a block. Every stored value is a number other than 0, known from its place.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "c3d_raw_trial.h"

namespace c3dsections {

inline constexpr int kRotations = 2;
inline constexpr int kEmgChannels = 2;
inline constexpr int kEmgRatio = 3;
inline constexpr int kSensors = 2;

// Value i of item k in frame f (from 0) of a section, as stored.
inline float Stored(const std::string& group, int k, int f, int i) {
  const float base = group == "ROTATION" ? 1000.0f : group == "EMG" ? 2000.0f : 3000.0f;
  return base + 100.0f * static_cast<float>(f + 1) + 20.0f * static_cast<float>(k) + static_cast<float>(i) + 1.0f;
}

struct Section {
  std::size_t offset = 0;  // in the file
  std::size_t perFrame = 0;
};

struct Layout {
  std::string bytes;
  std::map<std::string, Section> sections;  // POINT, ROTATION, EMG, PRESSURE
};

inline std::size_t PerFrame(const std::string& group) {
  if (group == "POINT") return 16 + 2 * 4;  // M1 and two samples of A1
  if (group == "ROTATION") return kRotations * 17 * 4;
  if (group == "EMG") return kEmgChannels * kEmgRatio * 4;
  return kSensors * 16 * 4;
}

inline std::string Records(const std::string& group, int frames) {
  std::string data;
  for (int f = 0; f < frames; ++f) {
    if (group == "ROTATION")
      for (int r = 0; r < kRotations; ++r)
        for (int i = 0; i < 17; ++i) c3draw::PutF(data, Stored(group, r, f, i));
    if (group == "EMG")
      for (int s = 0; s < kEmgRatio; ++s)
        for (int c = 0; c < kEmgChannels; ++c) c3draw::PutF(data, Stored(group, c, f, s));
    if (group == "PRESSURE")
      for (int k = 0; k < kSensors; ++k)
        for (int v = 0; v < 16; ++v) c3draw::PutF(data, Stored(group, k, f, v));
  }
  return data;
}

// frames written in every section; the sections in the order given (POINT among them), each padded
// to its block's end but the last, which ends with its frames. declared: the count the header and
// POINT:FRAMES give (the frames written by default).
inline Layout Sections(int frames, const std::vector<std::string>& order, std::optional<int> declared = {}) {
  c3draw::Options o;
  o.frames = frames;
  o.spf = 2;
  o.framesValue = declared;
  if (declared) o.headerLast = *declared;
  std::map<std::string, int> blocks;
  o.more = [&](c3draw::Records& p) {
    p.Group(5, "ROTATION");
    p.Ints(5, "USED", {kRotations});
    p.Ints(5, "DATA_START", {blocks["ROTATION"]});
    p.Group(6, "EMG");
    p.Ints(6, "USED", {kEmgChannels});
    p.Ints(6, "RATIO", {kEmgRatio});
    p.Ints(6, "DATA_START", {blocks["EMG"]});
    p.Group(7, "PRESSURE");
    p.Ints(7, "USED", {kSensors});
    p.Ints(7, "DATA_START", {blocks["PRESSURE"]});
  };
  // The first pass gives where the data begin (the records' sizes do not change with their values).
  const std::string first = c3draw::Trial(o);
  const int dataStart = static_cast<uint8_t>(first[16]) + 256 * static_cast<uint8_t>(first[17]);
  const std::size_t base = (static_cast<std::size_t>(dataStart) - 1) * 512;
  std::map<std::string, std::string> data;
  data["POINT"] = first.substr(base, static_cast<std::size_t>(frames) * PerFrame("POINT"));
  for (const char* g : {"ROTATION", "EMG", "PRESSURE"}) data[g] = Records(g, frames);
  Layout layout;
  std::string tail;
  for (const std::string& g : order) {
    tail.resize((tail.size() + 511) / 512 * 512, '\0');
    blocks[g] = static_cast<int>((base + tail.size()) / 512 + 1);
    layout.sections[g] = {base + tail.size(), PerFrame(g)};
    tail += data[g];
  }
  std::string bytes = c3draw::Trial(o).substr(0, base) + tail;
  // The point and analog section is where the header's word 9 says.
  bytes[16] = static_cast<char>(blocks["POINT"] & 0xFF);
  bytes[17] = static_cast<char>(blocks["POINT"] >> 8);
  layout.bytes = std::move(bytes);
  return layout;
}

}  // namespace c3dsections
