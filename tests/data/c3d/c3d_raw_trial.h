// Small C3D files written byte by byte from the format's public description (Intel, float data),
// with the knobs a test needs to store what other writers store: POINT:FRAMES as a float or a
// wrapped word, POINT:LONG_FRAMES, the TRIAL fields, rates that cannot be rates, a broken "next"
// offset. One marker M1 (X = frame number, Y = 2 x (frame - 1), Z = 100 + (frame - 1) mod 7, a gap
// where asked) and one analog channel A1 (sample s of frame f: 1000 f + s), or the channels A1, A2 ...
// with the samples and the further groups a test gives; and a one-frame trial of any count of
// unlabelled points and channels (CountTrial).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace c3draw {

struct Records;

struct Options {
  int frames = 200;
  float rate = 100.0f;
  int spf = 5;
  std::optional<float> pointRate;   // POINT:RATE (default: rate)
  std::optional<float> headerRate;  // the header's rate (default: rate)
  enum class Frames { Word, Float, None } framesKind = Frames::Word;
  std::optional<int64_t> framesValue;  // POINT:FRAMES (default: frames; a word keeps its low 16 bits)
  std::optional<float> longFrames;     // POINT:LONG_FRAMES
  std::optional<std::pair<int64_t, int64_t>> trial;  // TRIAL:ACTUAL_START_FIELD, ACTUAL_END_FIELD
  std::optional<int> headerLast;                      // default: frames, 65535 past a word
  // The record (0-based, groups first) whose "next" offset is replaced by the value.
  std::optional<std::pair<int, int>> brokenOffset;
  std::pair<int, int> gap{-1, -1};  // frames [first, last) (0-based) where M1 is missing
  bool event = false;               // EVENT group: "Foot Strike" at 0.5 s
  int channels = 1;                 // A1, A2 ...
  std::optional<float> genScale;    // ANALOG:GEN_SCALE (default 1)
  std::vector<float> scales;        // ANALOG:SCALE of each channel (default 1)
  // Sample s of frame f (both from 0) of channel c (from 0), as stored (default 1000 (f + 1) + s).
  std::function<float(int c, int f, int s)> analog;
  // Groups and parameters after the standard ones (group ids from 5 are free).
  std::function<void(Records&)> more;
  bool analogUsed = true;  // ANALOG:USED (without it the header's words give the channels)
};

inline void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutF(std::string& s, float v) {
  char b[4];
  std::memcpy(b, &v, 4);
  s.append(b, 4);
}

// A parameter section's records: groups and parameters in the order added.
struct Records {
  struct Record {
    int id;
    std::string name;
    std::string body;  // after the offset word
  };
  std::vector<Record> list;
  void Group(int id, const std::string& name) { list.push_back({-id, name, std::string(1, '\0')}); }
  void Param(int id, const std::string& name, int type, const std::vector<int>& dims, const std::string& data) {
    std::string body;
    body += static_cast<char>(type);
    body += static_cast<char>(dims.size());
    for (int d : dims) body += static_cast<char>(d);
    body += data;
    body += '\0';
    list.push_back({id, name, body});
  }
  void Ints(int id, const std::string& name, const std::vector<int>& values) {
    std::string data;
    for (int v : values) Put16(data, v);
    Param(id, name, 2, values.size() == 1 ? std::vector<int>{} : std::vector<int>{static_cast<int>(values.size())}, data);
  }
  void Floats(int id, const std::string& name, const std::vector<float>& values, std::vector<int> dims = {}) {
    std::string data;
    for (float v : values) PutF(data, v);
    if (dims.empty() && values.size() > 1) dims = {static_cast<int>(values.size())};
    Param(id, name, 4, dims, data);
  }
  void Text(int id, const std::string& name, const std::string& text) {
    Param(id, name, -1, {static_cast<int>(text.size()), 1}, text);
  }
  // A list of texts, each padded to the longest.
  void Texts(int id, const std::string& name, const std::vector<std::string>& texts) {
    std::size_t width = 1;
    for (const std::string& t : texts) width = std::max(width, t.size());
    std::string data;
    for (const std::string& t : texts) data += t + std::string(width - t.size(), ' ');
    Param(id, name, -1, {static_cast<int>(width), static_cast<int>(texts.size())}, data);
  }
  // Whole numbers laid out in the dimensions given (first varying fastest).
  void IntArray(int id, const std::string& name, const std::vector<int>& values, const std::vector<int>& dims) {
    std::string data;
    for (int v : values) Put16(data, v);
    Param(id, name, 2, dims, data);
  }
  std::string Bytes(std::optional<std::pair<int, int>> broken) const {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Record& r = list[i];
      out += static_cast<char>(r.name.size());
      out += static_cast<char>(r.id);
      out += r.name;
      int offset = static_cast<int>(r.body.size()) + 2;
      if (broken && broken->first == static_cast<int>(i)) offset = broken->second;
      Put16(out, offset);
      out += r.body;
    }
    return out + std::string(2, '\0');
  }
};

inline std::string Trial(const Options& o) {
  Records p;
  p.Group(1, "POINT");
  p.Group(2, "ANALOG");
  if (o.trial) p.Group(3, "TRIAL");
  if (o.event) p.Group(4, "EVENT");
  p.Ints(1, "USED", {1});
  p.Floats(1, "SCALE", {-0.1f});
  p.Floats(1, "RATE", {o.pointRate.value_or(o.rate)});
  p.Ints(1, "DATA_START", {0});  // set below
  const int64_t frames = o.framesValue.value_or(o.frames);
  if (o.framesKind == Options::Frames::Word) p.Ints(1, "FRAMES", {static_cast<int>(frames & 0xFFFF)});
  if (o.framesKind == Options::Frames::Float) p.Floats(1, "FRAMES", {static_cast<float>(frames)});
  if (o.longFrames) p.Floats(1, "LONG_FRAMES", {*o.longFrames});
  p.Text(1, "LABELS", "M1");
  p.Text(1, "UNITS", "mm");
  if (o.analogUsed) p.Ints(2, "USED", {o.channels});
  p.Floats(2, "RATE", {o.pointRate.value_or(o.rate) * static_cast<float>(o.spf)});
  std::vector<float> scales = o.scales;
  scales.resize(static_cast<std::size_t>(o.channels), 1.0f);
  p.Floats(2, "SCALE", scales);
  p.Ints(2, "OFFSET", std::vector<int>(static_cast<std::size_t>(o.channels), 0));
  p.Floats(2, "GEN_SCALE", {o.genScale.value_or(1.0f)});
  if (o.channels == 1) {
    p.Text(2, "LABELS", "A1");
  } else {
    std::vector<std::string> labels;
    for (int c = 0; c < o.channels; ++c) labels.push_back("A" + std::to_string(c + 1));
    p.Texts(2, "LABELS", labels);
  }
  if (o.trial) {
    const auto words = [](int64_t v) { return std::vector<int>{static_cast<int>(v % 65535), static_cast<int>(v / 65535)}; };
    p.Ints(3, "ACTUAL_START_FIELD", words(o.trial->first));
    p.Ints(3, "ACTUAL_END_FIELD", words(o.trial->second));
  }
  if (o.event) {
    p.Ints(4, "USED", {1});
    p.Text(4, "LABELS", "Foot Strike");
    p.Floats(4, "TIMES", {0.0f, 0.5f}, {2, 1});
  }
  if (o.more) o.more(p);
  std::string body = p.Bytes(o.brokenOffset);
  const int blocks = static_cast<int>((body.size() + 4 + 511) / 512);
  const int dataStart = 2 + blocks;
  const std::size_t at = body.find("DATA_START") + 10 + 4;  // past the name, offset, type, no dimensions
  body[at] = static_cast<char>(dataStart & 0xFF);
  body[at + 1] = static_cast<char>(dataStart >> 8);
  std::string section = std::string{1, 0x50, static_cast<char>(blocks), 84} + body;
  section.resize(static_cast<std::size_t>(blocks) * 512, '\0');

  std::string header;
  header += static_cast<char>(2);
  header += static_cast<char>(0x50);
  Put16(header, 1);
  Put16(header, o.spf * o.channels);
  Put16(header, 1);
  Put16(header, o.headerLast.value_or(o.frames > 65535 ? 65535 : o.frames));
  Put16(header, 0);
  PutF(header, -0.1f);
  Put16(header, dataStart);
  Put16(header, o.spf);
  PutF(header, o.headerRate.value_or(o.rate));
  header.resize(512, '\0');

  std::string data;
  data.reserve(static_cast<std::size_t>(o.frames) * (16 + 4 * o.spf * o.channels) + 512);
  for (int f = 0; f < o.frames; ++f) {
    const bool missing = f >= o.gap.first && f < o.gap.second;
    PutF(data, static_cast<float>(f + 1));
    PutF(data, 2.0f * static_cast<float>(f));
    PutF(data, 100.0f + static_cast<float>(f % 7));
    PutF(data, missing ? -1.0f : static_cast<float>((3 << 8) + 7));
    for (int s = 0; s < o.spf; ++s)
      for (int c = 0; c < o.channels; ++c)
        PutF(data, o.analog ? o.analog(c, f, s) : 1000.0f * static_cast<float>(f + 1) + static_cast<float>(s));
  }
  data.resize((data.size() + 511) / 512 * 512, '\0');
  return header + section + data;
}

// The header block of a trial of one frame of float data at 100 Hz, one sample a frame: its point
// and analog counts (words past 32767 unsigned) and the block its data start at.
inline std::string OneFrameHeader(int points, int channels, int dataStart) {
  std::string header{2, 0x50};
  Put16(header, points);
  Put16(header, channels);
  Put16(header, 1);
  Put16(header, 1);
  Put16(header, 0);
  PutF(header, -0.1f);
  Put16(header, dataStart);
  Put16(header, 1);
  PutF(header, 100.0f);
  header.resize(512, '\0');
  return header;
}

// One frame of float data without labels, its POINT:USED and ANALOG:USED the words given (a count
// past 32767 stored unsigned, as other programs store it) and the header's words the same counts.
// Point i's X is i, channel c's sample c.
inline std::string CountTrial(int points, int channels) {
  Records p;
  p.Group(1, "POINT");
  p.Group(2, "ANALOG");
  p.Ints(1, "USED", {points});
  p.Floats(1, "SCALE", {-0.1f});
  p.Floats(1, "RATE", {100.0f});
  p.Ints(1, "DATA_START", {0});  // set below
  p.Ints(1, "FRAMES", {1});
  p.Ints(2, "USED", {channels});
  p.Floats(2, "RATE", {100.0f});
  p.Floats(2, "GEN_SCALE", {1.0f});
  std::string body = p.Bytes(std::nullopt);
  const int blocks = static_cast<int>((body.size() + 4 + 511) / 512);
  const int dataStart = 2 + blocks;
  const std::size_t at = body.find("DATA_START") + 10 + 4;
  body[at] = static_cast<char>(dataStart & 0xFF);
  body[at + 1] = static_cast<char>(dataStart >> 8);
  std::string section = std::string{1, 0x50, static_cast<char>(blocks), 84} + body;
  section.resize(static_cast<std::size_t>(blocks) * 512, '\0');
  const std::string header = OneFrameHeader(points, channels, dataStart);
  std::string data;
  for (int i = 0; i < points; ++i) {
    for (float v : {static_cast<float>(i), 0.0f, 0.0f, 0.0f}) PutF(data, v);
  }
  for (int c = 0; c < channels; ++c) PutF(data, static_cast<float>(c));
  data.resize((data.size() + 511) / 512 * 512, '\0');
  return header + section + data;
}

}  // namespace c3draw
