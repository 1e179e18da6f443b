// Byte strings written by hand in tests: Hex("0A 2F 31 01") and text pieces joined with +.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kw::test {

inline std::string Hex(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// Little-endian int32 and int16 as bytes, and a tagged record (tag, type code, value bytes), for
// building record streams by hand.
inline std::string I32(std::int32_t v) {
  std::string b;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
  return b;
}
inline std::string I16(std::int16_t v) { return I32(v).substr(0, 2); }
inline std::string Rec(std::int32_t tag, std::int16_t code, const std::string& value) {
  return I32(tag) + I16(code) + value;
}
// Two record tags the record tests write and look for.
inline constexpr std::int32_t kTag = 20050823;
inline constexpr std::int32_t kOther = 20000522;

// A file in the temporary folder, removed when the object goes.
class TempFile {
 public:
  explicit TempFile(const std::string& name)
      : m_path((std::filesystem::temp_directory_path() / name).string()) {}
  ~TempFile() { std::remove(m_path.c_str()); }
  const std::string& Path() const { return m_path; }
  void Write(const std::string& bytes) const { std::ofstream(m_path, std::ios::binary) << bytes; }
  std::string Read() const {
    std::ifstream in(m_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string m_path;
};

}  // namespace kw::test
