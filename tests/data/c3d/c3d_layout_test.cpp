#include "data/c3d/c3d_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "data/c3d/c3d_samples.h"

using namespace c3d;

TEST(C3DLayout, FloatCodecsRoundTripInEveryKind) {
  const float values[] = {0.0f, 1.0f, -1.0f, 0.001f, 123456.75f, -3.5e-30f, 3.0e38f, -0.0f};
  for (int kind : {kIntel, kDec, kMips}) {
    for (float v : values) {
      std::array<uint8_t, 4> b{};
      WriteFloatAs(kind, b.data(), v);
      const float back = ReadFloatAs(kind, b.data());
      EXPECT_EQ(back, v) << "kind " << kind << " value " << v;
    }
  }
  // Known byte patterns: 1.0f is 0x3F800000.
  std::array<uint8_t, 4> b{};
  WriteFloatAs(kIntel, b.data(), 1.0f);
  EXPECT_EQ(b, (std::array<uint8_t, 4>{0x00, 0x00, 0x80, 0x3F}));
  WriteFloatAs(kMips, b.data(), 1.0f);
  EXPECT_EQ(b, (std::array<uint8_t, 4>{0x3F, 0x80, 0x00, 0x00}));
  WriteFloatAs(kDec, b.data(), 1.0f);
  EXPECT_EQ(b, (std::array<uint8_t, 4>{0x80, 0x40, 0x00, 0x00}));  // VAX F 1.0 is 0x4080 0x0000
  WriteFloatAs(kDec, b.data(), 0.0f);
  EXPECT_EQ(b, (std::array<uint8_t, 4>{0, 0, 0, 0}));
  WriteFloatAs(kDec, b.data(), -0.0f);
  EXPECT_NE(b, (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(C3DLayout, WordsFollowTheByteOrderOfTheKind) {
  uint8_t b[2];
  WriteWordAs(kMips, b, 0x1234);
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(ReadWordAs(kMips, b), 0x1234);
  WriteWordAs(kDec, b, 0x1234);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(ReadWordAs(7, b), 0x1234);  // unknown kinds are Intel
}

TEST(C3DLayout, FourthValueOfAPoint) {
  uint8_t b[4];
  // Integer data: a negative word is invalid; low byte times scale, high byte the mask.
  WriteShortAs(kIntel, b, -1);
  EXPECT_EQ(DecodeResidual(kIntel, b, 0.1f), -1.0f);
  WriteWordAs(kIntel, b, static_cast<uint16_t>((3 << 8) | 200));
  EXPECT_FLOAT_EQ(DecodeResidual(kIntel, b, 0.5f), 100.0f);
  EXPECT_EQ(DecodeCameraMask(kIntel, b, 0.5f), 3.0f);
  // Float data.
  WriteFloatAs(kIntel, b, -1.0f);
  EXPECT_EQ(DecodeResidual(kIntel, b, -0.1f), -1.0f);
  EXPECT_EQ(DecodeCameraMask(kIntel, b, -0.1f), 0.0f);
  WriteFloatAs(kIntel, b, static_cast<float>((5 << 8) | 20));
  EXPECT_FLOAT_EQ(DecodeResidual(kIntel, b, -0.5f), 10.0f);
  EXPECT_EQ(DecodeCameraMask(kIntel, b, -0.5f), 5.0f);
  WriteFloatAs(kIntel, b, std::nanf(""));
  EXPECT_EQ(DecodeResidual(kIntel, b, -1.0f), -1.0f);
}

TEST(C3DLayout, InvalidPointsAreAlwaysWrittenInvalid) {
  uint8_t b[4];
  // A residual of -1 with scale 3 and mask 0 used to round to word 0: a valid point at the origin.
  for (float scale : {3.0f, 0.01f, 0.0f}) {
    for (float mask : {0.0f, 128.0f, -999999.0f}) {
      EncodeFourthValue(kIntel, b, scale, -1.0f, mask);
      EXPECT_EQ(DecodeResidual(kIntel, b, scale), -1.0f);
    }
  }
  for (int kind : {kIntel, kDec, kMips}) {
    EncodeFourthValue(kind, b, -0.1f, -1.0f, 7.0f);
    EXPECT_EQ(DecodeResidual(kind, b, -0.1f), -1.0f);
    EncodeFourthValue(kind, b, -0.1f, 2.0f, 7.0f);
    EXPECT_NEAR(DecodeResidual(kind, b, -0.1f), 2.0f, 1e-5);
    EXPECT_EQ(DecodeCameraMask(kind, b, -0.1f), 7.0f);
  }
  // A valid integer point with a camera mask of 128 or more stays valid.
  EncodeFourthValue(kIntel, b, 0.5f, 1.0f, 200.0f);
  EXPECT_FLOAT_EQ(DecodeResidual(kIntel, b, 0.5f), 1.0f);
}

TEST(C3DLayout, RecordParsingStaysInsideTheSection) {
  // A parameter whose dimensions promise more data than the section holds.
  std::vector<uint8_t> s = {1, 0x50, 1, 84, 3, 1, 'A', 'B', 'C', 10, 0, 2, 2, 255, 255, 0};
  RecordView r;
  ASSERT_TRUE(ParseRecord(s, kIntel, 4, r));
  EXPECT_FALSE(r.bodyFits);
  // A name running past the end.
  std::vector<uint8_t> t = {1, 0x50, 1, 84, 100, 1, 'A'};
  EXPECT_FALSE(ParseRecord(t, kIntel, 4, r));
  // 255 dimensions of 255 do not overflow the size computation.
  std::vector<uint8_t> u = {1, 0x50, 1, 84, 1, 1, 'A', 0, 0, 4, 255};
  u.insert(u.end(), 255, 255);
  ASSERT_TRUE(ParseRecord(u, kIntel, 4, r));
  EXPECT_FALSE(r.bodyFits);
}

// Integer data: a point coordinate whose count lies past a signed word makes the point missing (and
// is reported), an analog sample past its word is clamped to the nearest (and reported), signed or
// unsigned; values a word holds, at its ends, are written as they are. Never the low 16 bits.
TEST(C3DLayout, IntegerWordsNeverWrapAValueTheyCannotHold) {
  const float scale = 0.5f;
  const struct {
    float x;
    bool held;
  } points[] = {{16383.5f, true}, {-16384.0f, true}, {16384.0f, false}, {-16384.5f, false}, {1e9f, false}};
  for (int kind : {kIntel, kDec, kMips})
    for (const auto& c : points) {
      const float s[5] = {1.0f, c.x, 2.0f, 0.5f, 0.0f};
      std::array<uint8_t, 8> record{};
      EXPECT_EQ(EncodePointRecord(kind, false, scale, 1.0f, s, record.data()), !c.held) << c.x;
      float back[5];
      DecodePointRecordAs(kind, false, record.data(), scale, 1.0f, back);
      if (c.held)
        EXPECT_EQ(back[1], c.x) << kind;
      else
        EXPECT_EQ(back[1], kMissing) << kind << " " << c.x;
    }
  const struct {
    bool isUnsigned;
    float value;  // gain 2, offset 100
    float read;   // as the word reads back
    bool clamped;
  } samples[] = {{false, 2.0f * (32767 - 100), 2.0f * (32767 - 100), false},
                 {false, 2.0f * (32768 - 100), 2.0f * (32767 - 100), true},
                 {false, -2.0f * (32768 + 100), -2.0f * (32768 + 100), false},
                 {false, -1e7f, -2.0f * (32768 + 100), true},
                 {true, 2.0f * (65535 - 100), 2.0f * (65535 - 100), false},
                 {true, 2.0f * (65536 - 100), 2.0f * (65535 - 100), true},
                 {true, -2.0f * 101, -2.0f * 100, true}};
  for (int kind : {kIntel, kDec, kMips})
    for (const auto& c : samples) {
      std::array<uint8_t, 2> word{};
      EXPECT_EQ(EncodeAnalogWord(kind, false, 2.0f, 100.0f, c.value, word.data(), c.isUnsigned), c.clamped)
          << c.value << (c.isUnsigned ? " unsigned" : " signed");
      EXPECT_EQ(DecodeAnalogWordAs(kind, false, word.data(), c.isUnsigned, 2.0f, 100.0f), c.read)
          << c.value << (c.isUnsigned ? " unsigned" : " signed");
    }
}
