/*
 * Checks platform records and lists: the cleared state, the byte layout, what assignment copies,
 * the axes derived from corners, the zero offsets and the tables that depend on platform type.
 * Tests build their own records and share just a constant set of floor corners. In the geometry
 * tests the corners go in first, because the axes are worked out from them. In the zero offset
 * tests the samples arrive as an array of channel pointers, and a record picks from it by channel
 * numbers counted from 1.
 */
#include "force/force_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The parameter c is really a pointer, so the byte count has to come from the member; sizeof(c)
// would copy a few bytes.
void SetCorners(CForceItem& p, const float c[4][3]) {
  std::memcpy(p.corners, c, sizeof(p.corners));
}

// Seen from above these corners run clockwise, so the edge product (-0.4, 0, 0) x (0, 0.6, 0)
// points down. That is why plate z is down while the up vector is +z.
const float kFloorCorners[4][3] = {{0.2f, -0.3f, 0}, {-0.2f, -0.3f, 0}, {-0.2f, 0.3f, 0}, {0.2f, 0.3f, 0}};

}  // namespace

TEST(ForceItems, ClearedRecord) {
  CForce_Item_Parameters p;
  EXPECT_EQ(p.type, -1);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(p.channels[k], 0);
    EXPECT_EQ(p.channelScales[k], 1.0f);
    EXPECT_EQ(p.zeroOffsets[k], 0.0f);
  }
  CForceItem item;
  EXPECT_TRUE(item.useForKinetics);
  EXPECT_EQ(item.up[2], 1.0f);
}

TEST(ForceItems, RecordBytesAreLittleEndianAtFixedOffsets) {
  CForce_Item_Parameters p;
  p.type = 2;
  p.channels[11] = 0x0102;
  p.origin[0] = 1.0f;
  p.calMatrix[0] = -2.0f;
  p.recordZeroRange[1] = 10;
  p.zeroOffsets[11] = 0.5f;
  const auto bytes = ForceItemParametersToBytes(p);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0);
  // channels[11] starts at 2 + 11 * 2 = 24, low byte first. For the floats below, + 3 picks the
  // last of four bytes, which holds the sign and the upper exponent bits.
  EXPECT_EQ(bytes[24], 0x02);
  EXPECT_EQ(bytes[25], 0x01);
  EXPECT_EQ(bytes[28 + 3], 0x3f);  // scale 1.0f = 0x3f800000
  EXPECT_EQ(bytes[76 + 3], 0x3f);
  EXPECT_EQ(bytes[136 + 3], 0xc0);  // -2.0f = 0xc0000000
  EXPECT_EQ(bytes[714], 10);
  EXPECT_EQ(bytes[760 + 3], 0x3f);  // 0.5f = 0x3f000000
  CForce_Item_Parameters back;
  ASSERT_TRUE(ForceItemParametersFromBytes(bytes.data(), bytes.size(), back));
  EXPECT_EQ(std::memcmp(&back, &p, sizeof(p)), 0);
  // The last float starts at 760 and ends at 764, so 763 bytes are one short and must be refused.
  EXPECT_FALSE(ForceItemParametersFromBytes(bytes.data(), 763, back));
}

TEST(ForceItems, AssignmentKeepsUseForKinetics) {
  CForceItem a, b;
  a.type = 4;
  a.useForKinetics = true;
  b.useForKinetics = false;
  // Assignment copies the record but leaves the target's own useForKinetics; the list assignment
  // below likewise keeps the target's threshold and originZOffset.
  b = a;
  EXPECT_EQ(b.type, 4);
  EXPECT_FALSE(b.useForKinetics);

  CForceItems list1, list2;
  list1.used = 1;
  list1.items.resize(1);
  list1.threshold = 5.0f;
  list2.threshold = 30.0f;
  list2.originZOffset = 0.1;
  list2 = list1;
  EXPECT_EQ(list2.used, 1);
  EXPECT_EQ(list2.items.size(), 1u);
  EXPECT_EQ(list2.threshold, 30.0f);
  EXPECT_EQ(list2.originZOffset, 0.1);
}

TEST(ForceItems, FloorGeometry) {
  CForceItem p;
  SetCorners(p, kFloorCorners);
  p.origin[2] = -0.04f;
  p.ComputeGeometry();
  EXPECT_FLOAT_EQ(p.up[0], 0.0f);
  EXPECT_FLOAT_EQ(p.up[1], 0.0f);
  EXPECT_FLOAT_EQ(p.up[2], 1.0f);
  EXPECT_EQ(p.GetDominantNormalAxis(), 3);
  const float expected[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  for (int i = 0; i < 9; ++i) {
    EXPECT_FLOAT_EQ(p.rotation[i], expected[i]);
    EXPECT_FLOAT_EQ(p.rotationCopy[i], expected[i]);
  }
  // R turns (0, 0, -0.04) into (0, 0, 0.04), and the centre is 0, which leaves -0.04.
  EXPECT_FLOAT_EQ(p.translation[2], -0.04f);  // centre - R (0, 0, -0.04)
  float v[3] = {1, 2, 3};
  p.RotateToLab(v);
  EXPECT_FLOAT_EQ(v[1], -2.0f);
  EXPECT_FLOAT_EQ(p.GetPlateCenter()[0], 0.0f);
}

TEST(ForceItems, WallPlatformAndDegenerateCorners) {
  CForceItem wall;
  const float c[4][3] = {{0, 0.2f, 0.3f}, {0, -0.2f, 0.3f}, {0, -0.2f, -0.3f}, {0, 0.2f, -0.3f}};
  SetCorners(wall, c);
  // No ComputeGeometry call comes before this, so the answer comes from the corners and not from
  // the stored up vector. The corner order gives +x here and -z for the floor, yet both axis
  // numbers are positive.
  EXPECT_EQ(wall.GetDominantNormalAxis(), 1);
  CForceItem none;  // all corners at the origin
  EXPECT_EQ(none.GetDominantNormalAxis(), -1);
  none.ComputeGeometry();  // must not divide by zero
  // The cleared value of 1 has been replaced by zero. The comparison accepts either sign of zero
  // but would fail on NaN.
  EXPECT_EQ(none.up[2], -0.0f);
}

TEST(ForceItems, ZeroRangeNormalisation) {
  std::vector<float> channel(100);
  for (int i = 0; i < 100; ++i) channel[i] = static_cast<float>(i);
  const float* data[1] = {channel.data()};
  struct Case {
    int16_t first, last;
    int16_t normFirst, normLast;
    float offset;
  } cases[] = {
      {5, 3, 0, 0, 0.0f},       // last < first
      {0, 0, 0, 0, 0.0f},       // no range
      {0, 4, 1, 4, 7.5f},       // first 0 becomes 1: samples 0..15
      {2, 2, 2, 2, 5.5f},       // samples 4..7
      {24, 40, 24, 40, 95.5f},  // beyond the end: only samples 92..99
      {30, 40, 30, 40, 0.0f},   // entirely beyond
  };
  // With 4 samples per frame, frames first..last cover samples 4 * (first - 1) to 4 * last - 1.
  // Sample i holds the value i, so frames 2..2 average 4..7 to 5.5. A range past the end keeps its
  // stored numbers; just the samples read are cut off.
  for (const Case& c : cases) {
    CForceItem p;
    p.type = 2;
    p.channels[0] = 1;
    p.channels[1] = 2;  // beyond the channel count
    p.zeroRange[0] = c.first;
    p.zeroRange[1] = c.last;
    p.ComputeZeroOffsets(data, 1, 100, 4);
    EXPECT_EQ(p.zeroRange[0], c.normFirst) << c.first << ".." << c.last;
    EXPECT_EQ(p.zeroRange[1], c.normLast);
    EXPECT_FLOAT_EQ(p.zeroOffsets[0], c.offset) << c.first << ".." << c.last;
    EXPECT_EQ(p.zeroOffsets[1], 0.0f);
  }
}

// The longest zero range a file gives (32767 frames) of a channel at a raw converter offset: the
// offset is the channel's mean (summed in float it drifts by whole counts).
TEST(ForceItems, ZeroOffsetOfALongRangeIsTheChannelsMean) {
  const int perFrame = 20, frames = 32767;
  std::vector<float> channel(static_cast<size_t>(perFrame) * frames);
  // The sum reaches about 1.34e9, where neighbouring floats are 128 apart, so a float total could
  // not take in single samples of about 2047 exactly.
  for (size_t i = 0; i < channel.size(); ++i) channel[i] = i % 2 == 0 ? 2047.25f : 2047.75f;
  const float* data[1] = {channel.data()};
  CForceItem p;
  p.type = 2;
  p.channels[0] = 1;
  p.zeroRange[0] = 1;
  p.zeroRange[1] = frames;
  p.ComputeZeroOffsets(data, 1, static_cast<int>(channel.size()), perFrame);
  EXPECT_FLOAT_EQ(p.zeroOffsets[0], 2047.5f);
}

TEST(ForceItems, ListZeroOffsetsFallBackToBaselines) {
  CForceItems list;
  list.used = 2;
  list.EnsureItems();
  list.items[0].type = 2;
  list.items[0].channels[0] = 2;
  list.items[0].zeroRange[0] = 0;
  list.items[0].zeroRange[1] = 0;
  list.items[1].type = 2;
  list.items[1].channels[0] = 1;
  list.items[1].zeroRange[0] = 1;
  list.items[1].zeroRange[1] = 1;
  std::vector<float> ch1 = {4, 6}, ch2 = {1, 1};
  const float* data[2] = {ch1.data(), ch2.data()};
  // Item 0 has no range and takes the baseline of channel 2, which is 200. Item 1 averages frame
  // 1, samples 4 and 6, and ignores its baseline of 100.
  list.ComputeZeroOffsets(data, 2, 2, 2, {100.0f, 200.0f});
  EXPECT_EQ(list.items[0].zeroOffsets[0], 200.0f);
  EXPECT_EQ(list.items[1].zeroOffsets[0], 5.0f);
}

TEST(ForceItems, TypeVocabulary) {
  std::vector<std::string> names;
  GetForcePlatformTypeNames(names);
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names[0], "1  (Explicit)");
  EXPECT_EQ(names[10], "100 (Lokomat Load Cell)");
  EXPECT_EQ(ForcePlatformIndexToType(0), 1);
  // An index past the table falls back to type 1, whereas an unknown type gives index -1.
  EXPECT_EQ(ForcePlatformIndexToType(11), 1);
  EXPECT_EQ(ForcePlatformIndexToType(10), 100);
  EXPECT_EQ(ForcePlatformTypeToIndex(100), 10);
  EXPECT_EQ(ForcePlatformTypeToIndex(666), -1);

  std::vector<std::string> labels;
  GetForcePlatformChannelLabels(10, labels);
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels[0], "Fy1");
  EXPECT_EQ(labels[5], "Fz1");
  EXPECT_EQ(labels[6], "");
  labels.clear();
  GetForcePlatformChannelLabels(100, labels);
  EXPECT_EQ(labels[6], "POT");
  labels.clear();
  GetForcePlatformChannelLabels(666, labels);
  EXPECT_TRUE(labels.empty());

  // A nonzero first argument takes precedence over the type's default, except for the polynomial
  // rows: 4 with type 2 still gives 0.
  EXPECT_EQ(GetForcePlatformChannelCount(0, 6), 12);
  EXPECT_EQ(GetForcePlatformChannelCount(8, 2), 8);
  EXPECT_EQ(GetCalMatrixRows(0, 9), 6);
  EXPECT_EQ(GetCalMatrixColumns(0, 9), 12);
  EXPECT_EQ(GetCalMatrixRows(3, 2), 3);
  EXPECT_EQ(GetCopPolynomialRowLength(0, 7), 6);
  EXPECT_EQ(GetCopPolynomialRowLength(4, 2), 0);
}

TEST(ForceItems, StorageOrderAndMomentElements) {
  EXPECT_TRUE(IsColumnOrder("bycolumn"));
  EXPECT_FALSE(IsColumnOrder("BY COLUMN"));
  EXPECT_FALSE(IsColumnOrder("BYCOLUMNS"));
  // Type 4 and type 5 take the opposite index as the moment index under the same order word, so
  // the type and the order are both needed.
  EXPECT_TRUE(IsMomentCalMatrixElement(4, 0, 3, "BYROW"));
  EXPECT_FALSE(IsMomentCalMatrixElement(4, 3, 0, "BYROW"));
  EXPECT_TRUE(IsMomentCalMatrixElement(4, 3, 0, "bycolumn"));
  EXPECT_TRUE(IsMomentCalMatrixElement(5, 3, 0, "BYROW"));
  EXPECT_FALSE(IsMomentCalMatrixElement(6, 11, 11, "BYROW"));

  float m[144];
  for (float& v : m) v = 1.0f;
  // Elements stay 12 apart per row even though the block is 6 by 8, so row 3 starts at m[36].
  ScaleMomentCalMatrixElements(6, 8, m, 0.001f, "BYROW", 5);
  EXPECT_EQ(m[2 * 12 + 7], 1.0f);
  EXPECT_EQ(m[3 * 12 + 0], 0.001f);
  EXPECT_EQ(m[5 * 12 + 7], 0.001f);
  EXPECT_EQ(m[6 * 12 + 0], 1.0f);  // outside the block

  std::vector<float> shown;
  GetCalMatrixDisplayValues(4, 6, 6, shown, m, 1000.0f, "BYROW");
  EXPECT_EQ(shown.size(), 36u);
  shown.clear();
  GetCalMatrixDisplayValues(2, 6, 6, shown, m, 1.0f, "BYROW");
  EXPECT_EQ(shown.size(), 144u);
  shown.clear();
  GetCalMatrixDisplayValues(55, 6, 6, shown, m, 1.0f, "BYROW");
  EXPECT_EQ(shown.size(), 1u);
}
