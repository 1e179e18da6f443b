#include "data/c3d/c3d_block_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/float_copy.h"
#include "core/simd_level.h"
#include "data/c3d/c3d_layout.h"
#include "data/c3d/c3d_samples.h"

namespace {

using kw::core::ScopedSimdLevel;
using kw::core::SimdLevel;

// Frames of `points` point records and `spf` x `channels` analog words, the point words a mix of
// ordinary values and the ones the decoding treats apart: invalid fourth words (negative, out of
// the 32-bit range, not a number), coordinates that are not numbers or overflow the unit factor.
// With `usual` set, only every 29th record may be unusual: the others are valid and finite, with
// their fourth word a residual and a camera byte below 128.
struct Block {
  bool isFloat = true;
  int points = 0, channels = 0, spf = 0;
  std::size_t frames = 0, perFrame = 0;
  std::vector<uint8_t> bytes;

  Block(bool isFloat_, int points_, int channels_, int spf_, std::size_t frames_, unsigned seed, bool usual = false)
      : isFloat(isFloat_), points(points_), channels(channels_), spf(spf_), frames(frames_) {
    const std::size_t word = isFloat ? 4 : 2;
    perFrame = (4 * static_cast<std::size_t>(points) + static_cast<std::size_t>(spf * channels)) * word;
    bytes.resize(frames * perFrame);
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> pick(0, 15);
    std::uniform_real_distribution<float> value(-2000.0f, 2000.0f);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 3.0e38f, -1.0f, 2147483520.0f,
                              2147483648.0f, -2147483520.0f, 32768.0f + 7.0f, 65535.0f, -0.0f};
    for (std::size_t i = 0; i < frames * perFrame / word; ++i) {
      uint8_t* at = bytes.data() + i * word;
      const int choice = pick(engine);
      if (isFloat) {
        float v = value(engine);
        if (choice == 0) v = specials[std::uniform_int_distribution<int>(0, 10)(engine)];
        if (choice == 1) v = static_cast<float>(std::uniform_int_distribution<int>(0, 0xFFFF)(engine));
        c3d::WriteFloatAs(c3d::kIntel, at, v);
      } else {
        c3d::WriteWordAs(c3d::kIntel, at, static_cast<uint16_t>(std::uniform_int_distribution<int>(0, 0xFFFF)(engine)));
      }
    }
    if (!usual) return;
    // Each unusual record has one word of these: a coordinate not a number or overflowing the factor;
    // a fourth word invalid, out of range, or valid with bits above the camera byte (65541).
    const float unusualFloats[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                   3.0e38f, -1.0f, 2147483648.0f, 32775.0f, 65541.0f, -0.5f};
    const uint16_t unusualWords[] = {0x8000, 0xFFFF, 0x80FF};
    std::uniform_int_distribution<int> fourth(0, 0x7FFF);
    std::uniform_int_distribution<int> coordinate(-30000, 30000);
    std::size_t unusual = 0;
    for (std::size_t f = 0; f < frames; ++f)
      for (int p = 0; p < points; ++p) {
        const bool odd = (f * static_cast<std::size_t>(points) + static_cast<std::size_t>(p)) % 29 == 7;
        const std::size_t u = odd ? unusual++ : 0;
        uint8_t* at = bytes.data() + f * perFrame + static_cast<std::size_t>(p) * 4 * word;
        for (std::size_t i = 0; i < 4; ++i) {
          const int v = i == 3 ? fourth(engine) : coordinate(engine);
          if (isFloat) {
            float value = i == 3 ? static_cast<float>(v) : 0.07f * static_cast<float>(v);
            if (odd && i == (u % 8 < 3 ? u % 3 : 3)) value = unusualFloats[u % 8];
            c3d::WriteFloatAs(c3d::kIntel, at + i * word, value);
          } else {
            const uint16_t value = odd && i == 3 ? unusualWords[u % 3] : static_cast<uint16_t>(v);
            c3d::WriteWordAs(c3d::kIntel, at + i * word, value);
          }
        }
      }
  }
};

constexpr float kUntouched = -12345.0f;

// `count` row starts in one block of storage, each `lead` floats past a 64-byte line plus (spread)
// 4 floats more for each row, so that the rows start at every position in a line, and apart by at
// least `samples` floats and a margin left untouched.
struct RowStorage {
  std::vector<float> storage;
  std::vector<float*> rows;
  std::size_t samples;
  RowStorage(std::size_t count, std::size_t samples_, std::size_t lead, bool spread = true) : samples(samples_) {
    const std::size_t pitch = (samples + 64) / 16 * 16;
    storage.assign(pitch * count + 80, kUntouched);
    float* base = storage.data() + (16 - (reinterpret_cast<uintptr_t>(storage.data()) & 63) / 4) % 16;
    for (std::size_t i = 0; i < count; ++i) rows.push_back(base + pitch * i + 16 + (lead + (spread ? 4 * i : 0)) % 16);
  }
  // The rows' samples one after another; the floats around each row must be as they were.
  std::vector<float> Samples() const {
    std::vector<float> out;
    for (float* row : rows) {
      EXPECT_EQ(row[-1], kUntouched);
      EXPECT_EQ(row[samples], kUntouched);
      out.insert(out.end(), row, row + samples);
    }
    return out;
  }
};

// The point rows decoded as the reader decodes them: DecodeIntelPoints into one array, or
// (streamed) all rows at once into RowStorage, where a row refused (the second of three or more)
// is passed as null and must stay untouched. Point p's unit factor is factor + p.
std::vector<float> DecodePoints(const Block& b, float scale, float factor, bool streamed = false,
                                std::size_t lead = 0) {
  const std::size_t word = b.isFloat ? 4 : 2;
  const std::size_t samples = 5 * b.frames;
  if (!streamed) {
    std::vector<float> out(samples * static_cast<std::size_t>(b.points));
    for (int p = 0; p < b.points; ++p)
      c3d::DecodeIntelPoints(b.isFloat, b.bytes.data() + static_cast<std::size_t>(p) * 4 * word, b.perFrame,
                             b.frames, scale, factor + static_cast<float>(p),
                             out.data() + samples * static_cast<std::size_t>(p));
    return out;
  }
  const RowStorage rows(static_cast<std::size_t>(b.points), samples, lead);
  std::vector<float*> out = rows.rows;
  if (b.points >= 3) out[1] = nullptr;
  std::vector<float> factors;
  for (int p = 0; p < b.points; ++p) factors.push_back(factor + static_cast<float>(p));
  c3d::DecodeIntelPointRowsStreamed(b.isFloat, b.bytes.data(), b.perFrame, b.frames, b.points, scale, factors.data(),
                                    out.data());
  kw::core::FinishStreamedFloats();
  return rows.Samples();
}

// The analog rows decoded as the reader decodes them: DecodeIntelAnalog into one array, or
// (streamed) DecodeIntelAnalogStreamed into RowStorage; `missing` takes what the decoder says of
// samples made missing.
std::vector<float> DecodeAnalog(const Block& b, bool isUnsigned, const std::vector<float>& gains,
                                const std::vector<float>& offsets, bool& missing, bool streamed = false,
                                std::size_t lead = 0, bool spread = true) {
  const std::size_t samples = b.frames * static_cast<std::size_t>(b.spf);
  const std::size_t word = b.isFloat ? 4 : 2;
  const uint8_t* analog = b.bytes.data() + 4 * static_cast<std::size_t>(b.points) * word;
  if (!streamed) {
    std::vector<float> out(samples * static_cast<std::size_t>(b.channels));
    std::vector<float*> rows;
    for (int c = 0; c < b.channels; ++c) rows.push_back(out.data() + samples * static_cast<std::size_t>(c));
    missing = c3d::DecodeIntelAnalog(b.isFloat, isUnsigned, analog, b.perFrame, b.frames, b.spf, b.channels,
                                     gains.data(), offsets.data(), rows.data());
    return out;
  }
  const RowStorage rows(static_cast<std::size_t>(b.channels), samples, lead, spread);
  missing = c3d::DecodeIntelAnalogStreamed(b.isFloat, isUnsigned, analog, b.perFrame, b.frames, b.spf, b.channels,
                                           gains.data(), offsets.data(), rows.rows.data());
  kw::core::FinishStreamedFloats();
  return rows.Samples();
}

// The samples as bits: a not-a-number sample must be the same not-a-number, and -0 stay -0.
void ExpectSameBits(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    ASSERT_EQ(std::memcmp(&got[i], &want[i], sizeof(float)), 0) << i << ": " << got[i] << " vs " << want[i];
}

// The block decoders give, bit for bit, what the word-by-word decoders give, on every instruction
// set the CPU has, for float and integer data, with block and channel counts that leave remainders;
// and each says a sample was made missing exactly where the word-by-word decoding made one (the
// reader counts the samples that are no number only then), with gains of which one is infinite
// and with gains all finite.
TEST(C3DBlockDecode, EveryInstructionSetDecodesAsWordByWord) {
  struct Case {
    bool isFloat;
    int points, channels, spf;
    std::size_t frames;
    bool isUnsigned;
    bool usual = false;
  };
  const Case cases[] = {{true, 5, 19, 3, 37, false},  {false, 3, 16, 10, 24, false}, {false, 4, 9, 2, 13, true},
                        {true, 1, 8, 1, 8, false},    {true, 2, 3, 5, 5, false},     {true, 1, 32, 10, 33, false},
                        {false, 2, 24, 1, 47, false}, {true, 0, 8, 2, 8, false},     {true, 0, 11, 7, 3, false},
                        {true, 4, 8, 1, 100, false},  {false, 4, 16, 2, 100, false},
                        {true, 3, 8, 4, 100, false, true}, {false, 5, 8, 3, 53, false, true}};
  int saidMissing = 0, saidNone = 0;
  for (const Case& c : cases)
  for (const bool infiniteGain : {true, false}) {
    SCOPED_TRACE(testing::Message() << (c.isFloat ? "float" : "integer") << " " << c.points << " points, "
                                    << c.channels << " channels, " << c.frames << " frames" << (c.usual ? ", usual" : "")
                                    << (infiniteGain ? ", an infinite gain" : ""));
    const Block block(c.isFloat, c.points, c.channels, c.spf, c.frames, static_cast<unsigned>(c.frames), c.usual);
    const float scale = c.isFloat ? -0.1f : 0.25f;
    std::vector<float> gains, offsets;
    for (int k = 0; k < c.channels; ++k) {
      gains.push_back(k == 2 && infiniteGain ? std::numeric_limits<float>::infinity()
                                             : 0.01f * static_cast<float>(k + 1));
      offsets.push_back(static_cast<float>(k % 3) - 1.0f);
    }
    // The reference: one record and one word at a time.
    const std::size_t word = c.isFloat ? 4 : 2;
    std::vector<float> points(5 * c.frames * static_cast<std::size_t>(c.points));
    std::vector<float> analog(c.frames * static_cast<std::size_t>(c.spf * c.channels));
    for (int p = 0; p < c.points; ++p)
      for (std::size_t f = 0; f < c.frames; ++f) {
        const uint8_t* q = block.bytes.data() + f * block.perFrame + static_cast<std::size_t>(p) * 4 * word;
        float* out = points.data() + 5 * (c.frames * static_cast<std::size_t>(p) + f);
        const float factor = 1000.0f + static_cast<float>(p);
        c.isFloat ? c3d::DecodePointRecord<c3d::kIntel, true>(q, scale, factor, out)
                  : c3d::DecodePointRecord<c3d::kIntel, false>(q, scale, factor, out);
      }
    const std::size_t samples = c.frames * static_cast<std::size_t>(c.spf);
    for (int ch = 0; ch < c.channels; ++ch)
      for (std::size_t r = 0; r < samples; ++r) {
        const uint8_t* q = block.bytes.data() + (r / static_cast<std::size_t>(c.spf)) * block.perFrame +
                           4 * static_cast<std::size_t>(c.points) * word +
                           ((r % static_cast<std::size_t>(c.spf)) * static_cast<std::size_t>(c.channels) +
                            static_cast<std::size_t>(ch)) * word;
        analog[samples * static_cast<std::size_t>(ch) + r] =
            c.isFloat ? c3d::DecodeAnalogWord<c3d::kIntel, true>(q, c.isUnsigned, false, gains[ch], offsets[ch])
                      : c3d::DecodeAnalogWord<c3d::kIntel, false>(q, c.isUnsigned, false, gains[ch], offsets[ch]);
      }
    const bool anyMissing = std::find(analog.begin(), analog.end(), c3d::kMissing) != analog.end();
    ++(anyMissing ? saidMissing : saidNone);
    for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
      if (!kw::core::SimdLevelSupported(level)) continue;
      SCOPED_TRACE(kw::core::SimdLevelName(level));
      const ScopedSimdLevel scoped(level);
      ExpectSameBits(DecodePoints(block, scale, 1000.0f), points);
      bool missing = !anyMissing;
      ExpectSameBits(DecodeAnalog(block, c.isUnsigned, gains, offsets, missing), analog);
      EXPECT_EQ(missing, anyMissing);
      // Streamed into rows at every position in a line, on the 16-byte grid and off it.
      std::vector<float> pointsStreamed = points;
      if (c.points >= 3) std::fill_n(pointsStreamed.begin() + 5 * static_cast<std::ptrdiff_t>(c.frames),
                                     5 * c.frames, kUntouched);
      for (const std::size_t lead : {0, 1, 4, 8, 12}) {
        SCOPED_TRACE(testing::Message() << "streamed, lead " << lead);
        ExpectSameBits(DecodePoints(block, scale, 1000.0f, true, lead), pointsStreamed);
        missing = !anyMissing;
        ExpectSameBits(DecodeAnalog(block, c.isUnsigned, gains, offsets, missing, true, lead), analog);
        EXPECT_EQ(missing, anyMissing);
        // Every channel's row at the same position in a line.
        missing = !anyMissing;
        ExpectSameBits(DecodeAnalog(block, c.isUnsigned, gains, offsets, missing, true, lead, false), analog);
        EXPECT_EQ(missing, anyMissing);
      }
    }
  }
  // Both answers were asked for.
  EXPECT_GT(saidMissing, 0);
  EXPECT_GT(saidNone, 0);
}

// A block of analog samples all numbers but one, in the middle of the rows a streamed decoding
// stages (every channel's row at one position in a line): that sample comes out missing where its
// value is no number, and the decoder says a sample was made missing (the reader then counts the
// unfit samples), whichever of a not-a-number word, an infinite word, a product past a float's range
// or the missing value itself it is; with none, it says none was.
TEST(C3DBlockDecode, ALoneUnusualAnalogSampleInAStreamedRunIsSaid) {
  constexpr int kChannels = 16, kSpf = 4;
  constexpr std::size_t kFrames = 100, kRow = 203, kChannel = 13;
  struct Case {
    const char* name;
    float word;
    bool missing;
  };
  const Case cases[] = {{"none", 1.5f, false},
                        {"not a number", std::numeric_limits<float>::quiet_NaN(), true},
                        {"infinite", -std::numeric_limits<float>::infinity(), true},
                        {"past a float's range", 3.0e38f, true},
                        {"the missing value", c3d::kMissing / 4.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Block block(true, 0, kChannels, kSpf, kFrames, 11);
    for (std::size_t i = 0; i < block.bytes.size() / 4; ++i)
      c3d::WriteFloatAs(c3d::kIntel, block.bytes.data() + 4 * i, static_cast<float>(i % 1000) * 0.5f - 250.0f);
    c3d::WriteFloatAs(c3d::kIntel,
                      block.bytes.data() + (kRow / kSpf) * block.perFrame + ((kRow % kSpf) * kChannels + kChannel) * 4,
                      c.word);
    const std::vector<float> gains(kChannels, 4.0f), offsets(kChannels, 0.0f);
    std::vector<float> want;
    for (std::size_t ch = 0; ch < kChannels; ++ch)
      for (std::size_t r = 0; r < kFrames * kSpf; ++r)
        want.push_back(c3d::DecodeAnalogWord<c3d::kIntel, true>(
            block.bytes.data() + (r / kSpf) * block.perFrame + ((r % kSpf) * kChannels + ch) * 4, false, false, 4.0f,
            0.0f));
    EXPECT_EQ(want[kChannel * kFrames * kSpf + kRow] == c3d::kMissing, c.missing);
    for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
      if (!kw::core::SimdLevelSupported(level)) continue;
      SCOPED_TRACE(kw::core::SimdLevelName(level));
      const ScopedSimdLevel scoped(level);
      for (const std::size_t lead : {0, 4}) {
        bool missing = !c.missing;
        ExpectSameBits(DecodeAnalog(block, false, gains, offsets, missing, true, lead, false), want);
        EXPECT_EQ(missing, c.missing) << "lead " << lead;
      }
    }
  }
}

}  // namespace
