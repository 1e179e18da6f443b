// An independent reading of a C3D file's bytes for the tests: the 512-byte header and every
// parameter record (group, name, type, dimensions, data bytes), walked without the library's reader.
#pragma once

#include <cstdint>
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
  bool operator==(const RawParameter&) const = default;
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

}  // namespace kw::test
