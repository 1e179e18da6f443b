// The values of a C3D data section as signal samples and back: the record of a point (three
// coordinates and the residual and camera word) as the five samples of a target row, and an analog
// word as one analog sample. The reader decodes with these and the writer encodes with them; a save
// decodes the words of the file read to tell whether one can be written again as it was.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/c3d/c3d_layout.h"

namespace c3d {

// Integer data are rounded to the nearest count, so that reading and saving again never drifts.
inline int16_t TruncateToShort(float v) {
  if (!std::isfinite(v)) return 0;
  const double t = std::round(static_cast<double>(v));
  return static_cast<int16_t>(static_cast<int32_t>(std::clamp(t, -2147483648.0, 2147483647.0)) & 0xFFFF);
}

// Whether an integer data word holds the count v rounds to: a signed word from -32768 to 32767, an
// unsigned one from 0 to 65535. A value past it is written missing (a point) or clamped (an analog
// sample), never as the low 16 bits of its count, and the save says so.
inline bool WordHolds(float v, bool isUnsigned) {
  if (!std::isfinite(v)) return false;
  const double t = std::round(static_cast<double>(v));
  return isUnsigned ? t >= 0.0 && t <= 65535.0 : t >= -32768.0 && t <= 32767.0;
}

// Bytes of one data word: 4 in float data (a negative point scale), else 2.
inline std::size_t DataWordSize(bool isFloat) {
  return isFloat ? 4 : 2;
}

// The five samples of a point's record: x, y, z times factor (kMissing for a point that is not
// valid in the frame), the residual (-1 when not valid) and the camera mask.
template <int Kind, bool IsFloat>
inline void DecodePointRecord(const uint8_t* q, float scale, float factor, float* out) {
  constexpr std::size_t word = IsFloat ? 4 : 2;
  const float residual = DecodeResidual(Kind, q + 3 * word, scale);
  out[3] = residual;
  out[4] = DecodeCameraMask(Kind, q + 3 * word, scale);
  if (residual < 0.0f) {
    out[0] = out[1] = out[2] = kMissing;
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const float v = IsFloat ? ReadFloatAs(Kind, q + i * word)
                            : static_cast<float>(ReadShortAs(Kind, q + i * word)) * scale;
    out[i] = v * factor;
  }
  // A coordinate that is not a number is never a valid sample.
  if (!std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[2])) {
    out[0] = out[1] = out[2] = kMissing;
    out[3] = -1.0f;
    out[4] = 0.0f;
  }
}

// One analog sample: (word - offset) * gain; kMissing when that is not a number. repairCounts reads
// the word as a signed count without the offset.
template <int Kind, bool IsFloat>
inline float DecodeAnalogWord(const uint8_t* q, bool isUnsigned, bool repairCounts, float gain,
                              float offset) {
  float value;
  if (repairCounts) {
    value = static_cast<float>(ReadShortAs(Kind, q)) * gain;
  } else {
    float word;
    if constexpr (IsFloat) {
      word = ReadFloatAs(Kind, q);
    } else {
      const uint16_t w = ReadWordAs(Kind, q);
      word = isUnsigned ? static_cast<float>(w) : static_cast<float>(static_cast<int16_t>(w));
    }
    value = (word - offset) * gain;
  }
  return std::isfinite(value) ? value : kMissing;
}

// The record of a point from its five samples; factor is never 0. A missing or non-finite
// coordinate makes the point invalid in the frame (its coordinates are then written as 0). True
// when a valid point is written invalid because a coordinate is past what its units hold.
template <int Kind, bool IsFloat>
inline bool EncodePointRecord(float scale, float factor, const float* s, uint8_t* p) {
  constexpr std::size_t word = IsFloat ? 4 : 2;
  float r = s[3];
  bool unheld = false;
  for (int k = 0; k < 3 && r >= 0.0f; ++k) {
    const float v = s[k];
    const bool held = std::isfinite(v / factor) && (IsFloat || scale == 0.0f || WordHolds(v / factor / scale, false));
    if (v == kMissing || !held) {
      unheld = v != kMissing && std::isfinite(v);
      r = -1.0f;
    }
  }
  for (int k = 0; k < 3; ++k) {
    const float v = r >= 0.0f ? s[k] / factor : 0.0f;
    if constexpr (IsFloat)
      WriteFloatAsT<Kind>(p + k * word, v);
    else
      WriteWordAsT<Kind>(p + k * word,
                         static_cast<uint16_t>(TruncateToShort(scale != 0.0f ? v / scale : 0.0f)));
  }
  EncodeFourthValueT<Kind>(p + 3 * word, scale, r < 0.0f ? -1.0f : r, s[4]);
  return unheld;
}

// The word of an analog sample: sample / gain + offset (the offset alone when the gain is 0). An
// integer word holds the nearest count it can; true when that is not the sample's (clamped).
template <int Kind, bool IsFloat>
inline bool EncodeAnalogWord(float gain, float offset, float v, uint8_t* p, bool isUnsigned) {
  const float count = (gain != 0.0f ? v / gain : 0.0f) + offset;
  if constexpr (IsFloat) {
    WriteFloatAsT<Kind>(p, count);
    return false;
  } else {
    // A missing sample (no integer word means missing) is written as the nearest count, unsaid.
    const double low = isUnsigned ? 0.0 : -32768.0, high = isUnsigned ? 65535.0 : 32767.0;
    const double t = std::isfinite(count) ? std::clamp(std::round(static_cast<double>(count)), low, high) : 0.0;
    WriteWordAsT<Kind>(p, static_cast<uint16_t>(static_cast<int32_t>(t) & 0xFFFF));
    return v != kMissing && std::isfinite(v) && !WordHolds(count, isUnsigned);
  }
}

// The encoders for a processor kind and data format known only at run time.
inline bool EncodePointRecord(int kind, bool isFloat, float scale, float factor, const float* s, uint8_t* p) {
  switch (kind) {
    case kDec:
      return isFloat ? EncodePointRecord<kDec, true>(scale, factor, s, p)
                     : EncodePointRecord<kDec, false>(scale, factor, s, p);
    case kMips:
      return isFloat ? EncodePointRecord<kMips, true>(scale, factor, s, p)
                     : EncodePointRecord<kMips, false>(scale, factor, s, p);
    default:
      return isFloat ? EncodePointRecord<kIntel, true>(scale, factor, s, p)
                     : EncodePointRecord<kIntel, false>(scale, factor, s, p);
  }
}

inline bool EncodeAnalogWord(int kind, bool isFloat, float gain, float offset, float v, uint8_t* p,
                             bool isUnsigned) {
  switch (kind) {
    case kDec:
      return isFloat ? EncodeAnalogWord<kDec, true>(gain, offset, v, p, isUnsigned)
                     : EncodeAnalogWord<kDec, false>(gain, offset, v, p, isUnsigned);
    case kMips:
      return isFloat ? EncodeAnalogWord<kMips, true>(gain, offset, v, p, isUnsigned)
                     : EncodeAnalogWord<kMips, false>(gain, offset, v, p, isUnsigned);
    default:
      return isFloat ? EncodeAnalogWord<kIntel, true>(gain, offset, v, p, isUnsigned)
                     : EncodeAnalogWord<kIntel, false>(gain, offset, v, p, isUnsigned);
  }
}

// The decoders for a processor kind and data format known only at run time.
inline void DecodePointRecordAs(int kind, bool isFloat, const uint8_t* q, float scale, float factor,
                                float* out) {
  switch (kind) {
    case kDec:
      isFloat ? DecodePointRecord<kDec, true>(q, scale, factor, out)
              : DecodePointRecord<kDec, false>(q, scale, factor, out);
      break;
    case kMips:
      isFloat ? DecodePointRecord<kMips, true>(q, scale, factor, out)
              : DecodePointRecord<kMips, false>(q, scale, factor, out);
      break;
    default:
      isFloat ? DecodePointRecord<kIntel, true>(q, scale, factor, out)
              : DecodePointRecord<kIntel, false>(q, scale, factor, out);
      break;
  }
}

inline float DecodeAnalogWordAs(int kind, bool isFloat, const uint8_t* q, bool isUnsigned, float gain,
                                float offset) {
  switch (kind) {
    case kDec:
      return isFloat ? DecodeAnalogWord<kDec, true>(q, isUnsigned, false, gain, offset)
                     : DecodeAnalogWord<kDec, false>(q, isUnsigned, false, gain, offset);
    case kMips:
      return isFloat ? DecodeAnalogWord<kMips, true>(q, isUnsigned, false, gain, offset)
                     : DecodeAnalogWord<kMips, false>(q, isUnsigned, false, gain, offset);
    default:
      return isFloat ? DecodeAnalogWord<kIntel, true>(q, isUnsigned, false, gain, offset)
                     : DecodeAnalogWord<kIntel, false>(q, isUnsigned, false, gain, offset);
  }
}

// Whether two runs of samples hold the same bits.
inline bool SameBits(const float* a, const float* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(float)) == 0;
}

}  // namespace c3d
