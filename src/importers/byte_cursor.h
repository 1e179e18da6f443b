// Little-endian values read from bytes held in memory, each read checked against the bytes left:
// the binary readers take every size and offset from the data through it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kw::importers {

static_assert(std::endian::native == std::endian::little, "values are copied as stored");

class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes, size_t position = 0) : bytes_(bytes), pos_(position) {}

  size_t Position() const { return pos_; }
  size_t Size() const { return bytes_.size(); }
  size_t Left() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }
  bool Has(uint64_t count) const { return count <= Left(); }
  // Moves to a position within the bytes (false, unmoved, past the end).
  bool Seek(uint64_t position) {
    if (position > bytes_.size()) return false;
    pos_ = static_cast<size_t>(position);
    return true;
  }
  bool Skip(uint64_t count) {
    if (!Has(count)) return false;
    pos_ += static_cast<size_t>(count);
    return true;
  }
  bool Bytes(size_t count, std::string_view& out) {
    if (!Has(count)) return false;
    out = bytes_.substr(pos_, count);
    pos_ += count;
    return true;
  }
  bool U8(uint8_t& v) { return Read(v); }
  bool I8(int8_t& v) { return Read(v); }
  bool U16(uint16_t& v) { return Read(v); }
  bool I16(int16_t& v) { return Read(v); }
  bool U32(uint32_t& v) { return Read(v); }
  bool I32(int32_t& v) { return Read(v); }
  bool I64(int64_t& v) { return Read(v); }
  bool F32(float& v) { return Read(v); }
  bool F64(double& v) { return Read(v); }

  // The value of type T at an absolute offset (false past the end); the position stays.
  template <typename T>
  static bool At(std::string_view bytes, size_t offset, T& value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return true;
  }

 private:
  template <typename T>
  bool Read(T& value) {
    if (!At(bytes_, pos_, value)) return false;
    pos_ += sizeof(T);
    return true;
  }

  std::string_view bytes_;
  size_t pos_ = 0;
};

// The text of a fixed field up to its first NUL.
inline std::string TextUpToNul(std::string_view field) {
  const size_t nul = field.find('\0');
  return std::string(field.substr(0, nul));
}

}  // namespace kw::importers
