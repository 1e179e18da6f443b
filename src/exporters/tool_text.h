// What the tool-export writers share: text built line by line with the line end its consumer
// reads, numbers as printf's "%f" writes them, and the small 3 x 3 algebra of segment poses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/number_text.h"
#include "core/safe_write.h"
#include "numerics/missing_value.h"

namespace kw::exporters {

using ToolVector = std::array<float, 3>;
using ToolMatrix = std::array<float, 9>;  // row-major: element [r][c] at 3r + c
inline constexpr ToolMatrix kToolIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// One segment's pose at one frame: rotation and origin (metres), residual -999999 when missing.
struct SegmentPose {
  ToolMatrix rotation = kToolIdentity;
  ToolVector origin{};
  float residual = kw::numerics::kMissing;
  bool Present() const { return residual != kw::numerics::kMissing; }
};

// Text written line by line, each line closed by "\r\n" (crlf) or "\n".
// Whether two files that belong together are of one write: a reader tells a pair left of two
// exports (a save cut short between the renames of its files) by the stamp one names of the other.
enum class PairCheck { matches, differs, unstamped };
// The check of a second file that names the first's contents in a line starting stampLine (the
// 16 hexadecimal digits of kw::core::ContentHashText after it).
inline PairCheck CheckStampLine(std::string_view second, std::string_view stampLine, std::string_view first) {
  const size_t at = second.find(stampLine);
  if (at == std::string_view::npos) return PairCheck::unstamped;
  const std::string_view named = second.substr(at + stampLine.size(), 16);
  return named == kw::core::ContentHashText(first) ? PairCheck::matches : PairCheck::differs;
}

class ToolText {
 public:
  explicit ToolText(bool crlf) : eol_(crlf ? "\r\n" : "\n") {}
  void Line(std::string_view line) {
    text_.append(line);
    text_.append(eol_);
  }
  void Append(std::string_view part) { text_.append(part); }
  void EndLine() { text_.append(eol_); }
  void Reserve(std::size_t bytes) { text_.reserve(bytes); }
  const std::string& Text() const { return text_; }
  std::string Take() { return std::move(text_); }

 private:
  const char* eol_;
  std::string text_;
};

// printf("%f") of the value (a float widened to double, as printf receives it).
inline std::string F6(double value) { return kw::core::FormatFixed(value, 6); }

// printf("%.<decimals>f") right-aligned in width characters (printf "%<width>.<decimals>f").
inline std::string FixedWidth(double value, int decimals, std::size_t width) {
  std::string text = kw::core::FormatFixed(value, decimals);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// A * B of row-major matrices, in floats.
inline ToolMatrix ToolMultiply(const ToolMatrix& a, const ToolMatrix& b) {
  ToolMatrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 3; ++k) s += a[3 * i + k] * b[3 * k + j];
      r[3 * i + j] = s;
    }
  return r;
}

inline ToolMatrix ToolTranspose(const ToolMatrix& a) {
  return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]};
}

// M * v in floats.
inline ToolVector ToolApply(const ToolMatrix& m, const ToolVector& v) {
  ToolVector r{};
  for (int i = 0; i < 3; ++i) r[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
  return r;
}

inline ToolVector ToolSubtract(const ToolVector& a, const ToolVector& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

}  // namespace kw::exporters
