// An independent reading of a C3D file's bytes for the tests: the 512-byte header, every parameter
// record (group, name, type, dimensions, data bytes, description) and the records of the data
// section, walked without the library's reader.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kw::test {

struct RawParameter {
  int type = 0;
  std::vector<int> dimensions;
  std::string data;
  std::string description;
  size_t dataPos = 0;  // where the data lie in the file (not compared)
  bool operator==(const RawParameter& o) const {
    return type == o.type && dimensions == o.dimensions && data == o.data && description == o.description;
  }
  // The rows of a character parameter, trailing blanks removed.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    const size_t width = dimensions.empty() ? 0 : static_cast<size_t>(dimensions[0]);
    for (size_t at = 0; width > 0 && at + width <= data.size(); at += width) {
      std::string text = data.substr(at, width);
      text.erase(text.find_last_not_of(' ') + 1);
      out.push_back(text);
    }
    return out;
  }
};

struct RawC3D {
  std::string header;                              // the first 512 bytes
  std::map<std::string, RawParameter> parameters;  // "GROUP:NAME", names upper-cased
  std::vector<std::string> groups;
  int processor = 1;
  bool ok = false;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string UpperText(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

inline RawC3D ParseRawC3D(const std::string& bytes) {
  RawC3D out;
  if (bytes.size() < 512) return out;
  out.header = bytes.substr(0, 512);
  const size_t start = (static_cast<uint8_t>(bytes[0]) - 1) * size_t{512};
  if (start + 4 > bytes.size()) return out;
  const auto at = [&](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : uint8_t{0}; };
  out.processor = at(start + 3) - 83;
  const size_t end = std::min(bytes.size(), start + at(start + 2) * size_t{512});
  const auto word = [&](size_t i) {
    return out.processor == 3 ? static_cast<uint16_t>(at(i) << 8 | at(i + 1)) : static_cast<uint16_t>(at(i) | at(i + 1) << 8);
  };
  std::map<int, std::string> groupNames;
  std::vector<std::pair<int, std::pair<std::string, RawParameter>>> records;
  size_t pos = start + 4;
  while (pos + 2 <= end) {
    const int nameLength = std::abs(static_cast<int8_t>(at(pos)));
    if (nameLength == 0) break;
    const int id = static_cast<int8_t>(at(pos + 1));
    const std::string name = UpperText(bytes.substr(pos + 2, static_cast<size_t>(nameLength)));
    const size_t offsetPos = pos + 2 + static_cast<size_t>(nameLength);
    const uint16_t offset = word(offsetPos);
    if (id < 0) {
      groupNames[-id] = name;
      out.groups.push_back(name);
    } else {
      RawParameter p;
      p.type = static_cast<int8_t>(at(offsetPos + 2));
      const int count = at(offsetPos + 3);
      size_t values = 1;
      for (int d = 0; d < count; ++d) {
        p.dimensions.push_back(at(offsetPos + 4 + static_cast<size_t>(d)));
        values *= p.dimensions.back();
      }
      const size_t dataPos = offsetPos + 4 + static_cast<size_t>(count);
      const size_t size = values * static_cast<size_t>(std::abs(p.type));
      if (dataPos + size <= bytes.size()) p.data = bytes.substr(dataPos, size);
      p.dataPos = dataPos;
      const size_t descriptionAt = dataPos + size;
      if (descriptionAt < bytes.size()) p.description = bytes.substr(descriptionAt + 1, at(descriptionAt));
      records.push_back({id, {name, p}});
    }
    if (offset == 0) break;
    pos = offsetPos + offset;
  }
  for (auto& [id, record] : records) out.parameters[groupNames[id] + ":" + record.first] = record.second;
  out.ok = true;
  return out;
}

inline RawC3D ReadRawC3D(const std::string& path) { return ParseRawC3D(ReadFileBytes(path)); }

// The data section as the header lays it out: from the block of word 9, frames of point records
// (four words each, of 4 bytes when the scale of words 7-8 is negative, else 2) followed by the
// analog words of word 2, for the frames of words 4 and 5.
struct RawFrames {
  std::string bytes;
  size_t start = 0;
  size_t word = 2;
  int points = 0;
  int analogWords = 0;
  int frames = 0;
  size_t FrameSize() const {
    return (4 * static_cast<size_t>(points) + static_cast<size_t>(analogWords)) * word;
  }
  std::string Point(int frame, int slot) const {
    return bytes.substr(
        start + static_cast<size_t>(frame) * FrameSize() + static_cast<size_t>(slot) * 4 * word, 4 * word);
  }
  std::string Analog(int frame) const {
    return bytes.substr(
        start + static_cast<size_t>(frame) * FrameSize() + 4 * static_cast<size_t>(points) * word,
        static_cast<size_t>(analogWords) * word);
  }
  // Every frame, as the file holds it (the padding of the last block left out).
  std::string All() const { return bytes.substr(start, static_cast<size_t>(frames) * FrameSize()); }
  // x, y, z of a point in a frame of an Intel file (processor 1): integer words times the header's
  // scale, or float words; false when the point's fourth word, as a 16-bit integer (the integer
  // value of the float in float data), is negative: the point is not valid in the frame.
  bool IntelPoint(int frame, int slot, float scale, std::array<float, 3>& xyz) const {
    const std::string record = Point(frame, slot);
    for (size_t k = 0; k < 3; ++k) {
      if (word == 4) {
        std::memcpy(&xyz[k], record.data() + 4 * k, 4);
      } else {
        int16_t v = 0;
        std::memcpy(&v, record.data() + 2 * k, 2);
        xyz[k] = static_cast<float>(v) * scale;
      }
    }
    int16_t fourth = 0;
    if (word == 4) {
      float v = 0.0f;
      std::memcpy(&v, record.data() + 12, 4);
      fourth = static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(v) & 0xFFFF));
    } else {
      std::memcpy(&fourth, record.data() + 6, 2);
    }
    return fourth >= 0;
  }
};

// The point scale of an Intel file's header (words 7 and 8).
inline float IntelHeaderScale(const std::string& bytes) {
  float scale = 0.0f;
  if (bytes.size() >= 16) std::memcpy(&scale, bytes.data() + 12, 4);
  return scale;
}

inline RawFrames ParseRawFrames(const std::string& bytes) {
  RawFrames out;
  const RawC3D raw = ParseRawC3D(bytes);
  if (!raw.ok) return out;
  const auto word = [&](size_t i) {
    const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    return raw.processor == 3 ? (a << 8 | b) : (a | b << 8);
  };
  // The scale's sign is the top bit of its stored bytes in every processor kind.
  const bool isFloat = (static_cast<uint8_t>(bytes[raw.processor == 3   ? 12
                                                   : raw.processor == 2 ? 13
                                                                        : 15]) &
                        0x80) != 0;
  out.bytes = bytes;
  out.word = isFloat ? 4 : 2;
  out.points = word(2);
  out.analogWords = word(4);
  out.frames = word(8) - word(6) + 1;
  out.start = (static_cast<size_t>(word(16)) - 1) * 512;
  if (out.start + static_cast<size_t>(std::max(out.frames, 0)) * out.FrameSize() > bytes.size())
    out.frames = 0;
  return out;
}

// What rewriting a file changed outside the records it edits ("GROUP:" stands for every record of
// a group, which may be added), as text: records lost, changed or added, groups added, header
// words and the data section. Word 150 of the header, the events mark the writer always stores, is
// not compared, nor the data's block (word 9 and POINT:DATA_START) when the section needed
// another block.
inline std::vector<std::string> ChangesOutside(const std::string& beforeBytes, const std::string& afterBytes,
                                               std::vector<std::string> edited) {
  std::vector<std::string> out;
  const RawC3D before = ParseRawC3D(beforeBytes), after = ParseRawC3D(afterBytes);
  if (!before.ok || !after.ok) return {"unreadable"};
  const auto blocks = [](const std::string& bytes) {
    return static_cast<uint8_t>(bytes[(static_cast<uint8_t>(bytes[0]) - 1) * size_t{512} + 2]);
  };
  const bool moved = blocks(afterBytes) > blocks(beforeBytes);
  if (moved) edited.push_back("POINT:DATA_START");
  const auto allowed = [&](const std::string& key) {
    for (const std::string& e : edited)
      if (key == e || (e.ends_with(":") && key.starts_with(e))) return true;
    return false;
  };
  for (const auto& [key, record] : before.parameters) {
    if (allowed(key)) continue;
    const auto found = after.parameters.find(key);
    if (found == after.parameters.end())
      out.push_back("lost " + key);
    else if (!(found->second == record))
      out.push_back("changed " + key);
  }
  for (const auto& [key, record] : after.parameters)
    if (!allowed(key) && !before.parameters.contains(key)) out.push_back("added " + key);
  const auto has = [](const std::vector<std::string>& groups, const std::string& group) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
  };
  for (const std::string& group : after.groups)
    if (!has(before.groups, group) && !allowed(group + ":")) out.push_back("added group " + group);
  for (const std::string& group : before.groups)
    if (!has(after.groups, group)) out.push_back("lost group " + group);
  for (size_t word = 1; word <= 256; ++word) {
    if (word == 150 || (moved && word == 9)) continue;
    if (before.header.compare(2 * (word - 1), 2, after.header, 2 * (word - 1), 2) != 0)
      out.push_back("header word " + std::to_string(word));
  }
  if (ParseRawFrames(beforeBytes).All() != ParseRawFrames(afterBytes).All()) out.push_back("data section");
  return out;
}

// The edited records (as for ChangesOutside) that the rewrite left as they were: a record with
// the same bytes, or a group with no record.
inline std::vector<std::string> UnchangedOf(const std::string& beforeBytes, const std::string& afterBytes,
                                            const std::vector<std::string>& edited) {
  std::vector<std::string> out;
  const RawC3D before = ParseRawC3D(beforeBytes), after = ParseRawC3D(afterBytes);
  for (const std::string& key : edited) {
    if (key.ends_with(":")) {
      const auto at = after.parameters.lower_bound(key);
      if (at == after.parameters.end() || !at->first.starts_with(key)) out.push_back(key);
      continue;
    }
    const auto was = before.parameters.find(key), is = after.parameters.find(key);
    if (was == before.parameters.end() || is == after.parameters.end() || was->second == is->second)
      out.push_back(key);
  }
  return out;
}

}  // namespace kw::test
