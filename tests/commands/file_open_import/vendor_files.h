// Writers of the binary vendor files the import tests and the fuzz seeds use, from their layouts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/archive.h"

namespace kw::test::vendor {

template <typename T>
void Put(std::string& bytes, size_t at, T value) {
  if (bytes.size() < at + sizeof(T)) bytes.resize(at + sizeof(T), '\0');
  std::memcpy(&bytes[at], &value, sizeof(T));
}

// A SON file: clock ticks of 10 µs (time base 1e-5 s, one tick per time unit), channel headers of
// 140 bytes from byte 512 and each ADC channel's blocks after them, linked in order.
struct SonChannel {
  std::string title;
  uint8_t kind = 1;
  int32_t interval = 100;  // time units between samples
  float scale = 6553.6f, offset = 0.0f;
  std::vector<std::pair<int32_t, std::vector<int16_t>>> blocks;  // start time, samples
};

inline std::string SonFile(const std::vector<SonChannel>& channels) {
  std::string bytes(512 + 140 * channels.size(), '\0');
  Put<int16_t>(bytes, 0, 6);
  Put<uint16_t>(bytes, 20, 1);
  Put<int16_t>(bytes, 30, static_cast<int16_t>(channels.size()));
  Put<double>(bytes, 44, 1e-5);
  for (size_t c = 0; c < channels.size(); ++c) {
    const SonChannel& channel = channels[c];
    const size_t at = 512 + 140 * c;
    bytes[at + 108] = static_cast<char>(channel.title.size());
    std::memcpy(&bytes[at + 109], channel.title.data(), channel.title.size());
    bytes[at + 122] = static_cast<char>(channel.kind);
    Put<int32_t>(bytes, at + 102, channel.interval);
    Put<float>(bytes, at + 124, channel.scale);
    Put<float>(bytes, at + 128, channel.offset);
    int32_t last = 0;
    size_t previous = 0;
    for (const auto& [start, samples] : channel.blocks) {
      const size_t block = bytes.size();
      Put<int32_t>(bytes, block + 0, previous == 0 ? -1 : static_cast<int32_t>(previous));
      Put<int32_t>(bytes, block + 4, -1);
      last = start + static_cast<int32_t>(samples.size() - 1) * channel.interval;
      Put<int32_t>(bytes, block + 8, start);
      Put<int32_t>(bytes, block + 12, last);
      Put<int16_t>(bytes, block + 16, static_cast<int16_t>(c));
      Put<int16_t>(bytes, block + 18, static_cast<int16_t>(samples.size()));
      for (int16_t s : samples) bytes.append(reinterpret_cast<const char*>(&s), 2);
      if (previous == 0) Put<int32_t>(bytes, at + 6, static_cast<int32_t>(block));
      else Put<int32_t>(bytes, previous + 4, static_cast<int32_t>(block));
      previous = block;
    }
    Put<int32_t>(bytes, at + 98, last);
  }
  return bytes;
}

inline std::vector<int16_t> Ramp(int16_t from, int count) {
  std::vector<int16_t> values;
  for (int i = 0; i < count; ++i) values.push_back(static_cast<int16_t>(from + i));
  return values;
}

// An NDI V# file: the 256-byte header and frames × items × subframes floats.
inline std::string NdiAnalogFile(int16_t items, int16_t subframes, int32_t frames, float rate, const std::vector<float>& values) {
  std::string bytes(256, '\0');
  bytes[0] = 0x20;
  Put<int16_t>(bytes, 1, items);
  Put<int16_t>(bytes, 3, subframes);
  Put<int32_t>(bytes, 5, frames);
  Put<float>(bytes, 9, rate);
  for (float v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
  return bytes;
}

// An ANB file: the leading zero, records 0 to 6 (channels in record 2, the rate in record 4, the
// ranges in millivolts in record 6), one name record per channel, then the data record's head
// (the count of 4-byte units split in halves) and the interleaved int16 samples.
inline std::string AnbFile(int16_t rate, const std::vector<std::string>& names, const std::vector<int16_t>& ranges,
                           const std::vector<int16_t>& samples, int64_t claimedUnits = -1) {
  std::string bytes(4, '\0');
  auto record = [&](uint8_t type, const std::string& body) {
    std::string padded = body;
    padded.resize((body.size() + 3) / 4 * 4, '\0');
    bytes += static_cast<char>(type);
    bytes += '\0';
    const auto count = static_cast<int16_t>(padded.size() / 4);
    bytes.append(reinterpret_cast<const char*>(&count), 2);
    bytes += padded;
  };
  auto words = [](std::vector<int16_t> values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * 2);
  };
  const auto channels = static_cast<int16_t>(names.size());
  record(0, words({0, 0}));
  record(1, words({0, 0}));
  record(2, words({0, channels}));
  record(9, words({7, 7}));  // a record of another type is stepped over
  record(3, words({0, 0}));
  record(4, words({0, rate}));
  record(5, words({0, 0}));
  record(6, words(ranges));
  for (const std::string& name : names) record(7, name + std::string(1, '\0'));
  const int64_t units = claimedUnits >= 0 ? claimedUnits : static_cast<int64_t>(samples.size()) / 2;
  std::string head(12, '\0');
  head[5] = static_cast<char>(0x81);
  const auto high = static_cast<int16_t>(units / 65536);
  const auto low = static_cast<uint16_t>(units % 65536);
  std::memcpy(&head[8], &high, 2);
  std::memcpy(&head[10], &low, 2);
  return bytes + head + words(samples);
}

// A DATAPAC header: the channel count at byte 70, 15-byte names from 144, int8 scales from 1106
// and the data position at 1184.
inline std::string DatapacHeaderBytes(const std::vector<std::string>& names, const std::vector<int8_t>& scales,
                                      int16_t dataPosition) {
  std::string pbr(1208, '\0');
  pbr[70] = static_cast<char>(names.size());
  for (size_t c = 0; c < names.size(); ++c) {
    std::memcpy(&pbr[144 + 15 * c], names[c].data(), std::min<size_t>(names[c].size(), 15));
    pbr[1106 + c] = static_cast<char>(c < scales.size() ? scales[c] : 1);
  }
  Put<int16_t>(pbr, 1184, dataPosition);
  return pbr;
}

// A BioWare document of the version: its texts, trigger and acquisition records (8 channels of
// frames samples at rate) and the plates, each a class-tagged header and 8 × frames forces stored
// channel after channel (force i of channel c is 100 × plate + c + i ÷ 1000). The trigger record
// is of triggerVersion, with its first value T1 or without it.
inline std::string BioWareFile(int32_t version, int32_t frames, double rate, int plates, int32_t triggerVersion = 2,
                               bool withT1 = true) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ar << version;
    ar.WriteString("trial");
    ar << int32_t{0};
    for (int i = 0; i < (version == 2 ? 7 : 6); ++i) ar.WriteString("");
    ar << int32_t{0};
    ar << triggerVersion;
    if (withT1) ar << int32_t{0};
    ar << 0.0 << int16_t{0} << 0.0 << int32_t{0} << int16_t{0} << int16_t{0} << int16_t{0} << 0.0f << int16_t{0};
    ar << int32_t{1} << int32_t{0} << int32_t{8} << frames << int32_t{1} << int32_t{12} << rate << int32_t{1}
       << int32_t{1} << 1.0f << 1.0f << 0.0;
    if (plates > 0) ar << static_cast<uint16_t>(plates);
    const std::string zeros(400, '\0');
    auto shortText = [&](const std::string& text) {
      ar << static_cast<uint8_t>(text.size());
      ar.Write(text.data(), text.size());
    };
    for (int p = 0; p < plates; ++p) {
      if (p == 0) {
        ar << uint16_t{0xFFFF} << uint16_t{1} << uint16_t{11};
        ar.Write("CPlateEight", 11);
      } else {
        ar << uint16_t{0x8001};
      }
      ar << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{8} << frames << int32_t{0} << int32_t{4096} << rate;
      ar.Write(zeros.data(), 28);
      shortText("maker");
      shortText("ref");
      shortText("serial");
      ar << int32_t{0} << frames;
      ar.Write(zeros.data(), 12);
      ar << 600.0 << 400.0 << 120.0 << 200.0;
      ar.Write(zeros.data(), 24);
      ar << -40.0 << -40.0;
      shortText("");
      shortText("");
      shortText("");
      ar.Write(zeros.data(), 8 + 128 + 128 + 104);
      for (int c = 0; c < 8; ++c)
        for (int i = 0; i < frames; ++i) ar << static_cast<float>(100 * (p + 1) + c + i / 1000.0);
    }
    ar.Close();
  }
  return std::string(memory.Bytes().begin(), memory.Bytes().end());
}

}  // namespace kw::test::vendor
