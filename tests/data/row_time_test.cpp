/*
 * Checks how a row judges which rate it runs at and how it converts between times, its own frames
 * and the file's point frames. The fixture opens a fake file in a fake workspace, and a row
 * reaches it through the path it carries, so tests change the file's fields to steer the answers.
 * A row with a rate of its own is measured by its own samples; at rate 0 the file's point rate and
 * frame count stand in. Where no answer exists, frames come back as -999999 and times as kMissing.
 */
#include <gtest/gtest.h>

#include "data/row.h"
#include "fake_workspace.h"

using kw::data::kMissing;
using kw::data::testing::FakeMotionFile;
using kw::data::testing::FakeWorkspace;

namespace {

constexpr const char* kTimeFile = "C:\\data\\walk.c3d";

class RowTime : public ::testing::Test {
 protected:
  RowTime() : file(workspace.Open(kTimeFile)) {
    // One second of data: 100 point frames, or 100 * 10 = 1000 analog samples.
    file.pointFrames = 100;
    file.pointRate = 100.0f;
    file.analogRatio = 10;
    file.analogRate = 1000.0f;
  }
  // Makes a zero-filled row of the given number of whole frames, whatever the type's component
  // count. Its pointRate is the row's own copy and doesn't follow later changes to the file's.
  CRow Row(SignalType type, int32_t frames, float rate = 0.0f) {
    CRow row(kTimeFile, "s", "", type, 0);
    row.samples.assign(static_cast<size_t>(frames * row.componentsStored), 0.0f);
    row.rate = rate;
    row.pointRate = 100.0f;
    return row;
  }
  // Must stay declared before the reference below, which is initialized from it.
  FakeWorkspace workspace;
  FakeMotionFile& file;
};

}  // namespace

TEST_F(RowTime, RateTestsJudgeByLength) {
  // Length outweighs type: an ANALOG row within one frame of the file's 100 counts as point rate,
  // and a TARGET row of 1000 doesn't.
  for (int n : {99, 100, 101}) EXPECT_TRUE(Row(SignalTypes::ANALOG, n).IsPointRateSignal()) << n;
  EXPECT_FALSE(Row(SignalTypes::TARGET, 1000).IsPointRateSignal());
  EXPECT_TRUE(Row(SignalTypes::TARGET, 500).IsPointRateSignal());  // neither case: by type
  EXPECT_TRUE(Row(SignalTypes::ANALOG, 1000).IsLengthConsistent());
  // Against 1000 expected samples, 1003 is close enough, while 1011 and 980 are not. TARGET at
  // 1000 and ANALOG at 100 fail because the length belongs to the other kind of signal.
  EXPECT_TRUE(Row(SignalTypes::DERIVED, 1003).IsLengthConsistent());
  EXPECT_FALSE(Row(SignalTypes::DERIVED, 1011).IsLengthConsistent());
  EXPECT_FALSE(Row(SignalTypes::DERIVED, 980).IsLengthConsistent());
  EXPECT_FALSE(Row(SignalTypes::TARGET, 1000).IsLengthConsistent());
  EXPECT_FALSE(Row(SignalTypes::ANALOG, 100).IsLengthConsistent());
  // 20 samples for each of 100 point frames make 2000; 2005 is still within tolerance.
  file.emgRatio = 20;
  EXPECT_TRUE(Row(SignalTypes::EMG, 2000).IsEmgRateSignal());
  EXPECT_FALSE(Row(SignalTypes::ANALOG, 1000).IsEmgRateSignal());
  EXPECT_TRUE(Row(SignalTypes::DERIVED, 2005).IsEmgRateSignal());
  file.rotationRatio = 2;
  file.pressureRatio = 4;
  EXPECT_TRUE(Row(SignalTypes::ROTATION, 200).IsRotationRateSignal());
  EXPECT_TRUE(Row(SignalTypes::PRESSURE, 400).IsPressureRateSignal());
  EXPECT_FLOAT_EQ(Row(SignalTypes::ANALOG, 1).GetFileAnalogRate(), 1000.0f);
  EXPECT_EQ(Row(SignalTypes::ANALOG, 1).GetFileAnalogRatio(), 10);
  // A point rate of zero in an open file reads as 1. The analog rate stays at 1000, so it isn't
  // derived from point rate times ratio.
  file.pointRate = 0.0f;
  EXPECT_FLOAT_EQ(Row(SignalTypes::ANALOG, 1).GetFilePointRate(), 1.0f);
  EXPECT_FLOAT_EQ(Row(SignalTypes::ANALOG, 1).GetFileAnalogRate(), 1000.0f);
}

TEST_F(RowTime, FileNotOpen) {
  CRow landmark("other.c3d", "L", "", SignalTypes::LANDMARK, 0);
  CRow analog("other.c3d", "A", "", SignalTypes::ANALOG, 0);
  // With no file to compare lengths with, the type alone decides.
  EXPECT_TRUE(landmark.IsPointRateSignal());
  EXPECT_FALSE(analog.IsPointRateSignal());
  EXPECT_FALSE(analog.IsLengthConsistent());
  EXPECT_EQ(analog.TimeToFrame(0.5f), -999999);
  EXPECT_EQ(analog.FrameToTime(3), kMissing);
  EXPECT_EQ(analog.TimeToPointFrame(0.5f), -999999);
  // Set to odd values beforehand to show that a failed call leaves its outputs alone.
  int32_t lower = 7, upper = 8;
  float fraction = 0.25f;
  EXPECT_EQ(analog.TimeToBracketingFrames(0.5f, lower, upper, fraction), -999999);
  EXPECT_EQ(lower, 7);
  EXPECT_EQ(fraction, 0.25f);
  // Zero here, not the 1 that stands in for a zero rate in an open file.
  EXPECT_EQ(analog.GetFilePointRate(), 0.0f);
  EXPECT_EQ(analog.GetFileAnalogRatio(), 0);
}

TEST_F(RowTime, TimesAndFrames) {
  const CRow row = Row(SignalTypes::ANALOG, 50, 100.0f);
  int32_t lower = 0, upper = 0;
  float fraction = 0.0f;
  // 0.123 s * 100 Hz + 1 = 13.3, which rounds to frame 13.
  EXPECT_EQ(row.TimeToFrame(0.123f), 13);
  EXPECT_EQ(row.TimeToBracketingFrames(0.123f, lower, upper, fraction), 13);
  EXPECT_EQ(lower, 13);
  EXPECT_EQ(upper, 14);
  EXPECT_NEAR(fraction, 0.3f, 1e-4);
  // At 13.7 the returned frame is the nearer one, 14, but the bracket remains 13 and 14 with the
  // fraction measured from the lower.
  EXPECT_EQ(row.TimeToBracketingFrames(0.127f, lower, upper, fraction), 14);
  EXPECT_EQ(lower, 13);
  EXPECT_EQ(upper, 14);
  EXPECT_NEAR(fraction, 0.7f, 1e-4);
  EXPECT_EQ(row.TimeToFrame(-1.0f), 1);
  EXPECT_EQ(row.TimeToFrame(100.0f), 50);
  // The limit has to apply before the conversion to an integer, which is undefined for a float
  // this large.
  EXPECT_EQ(row.TimeToFrame(1e30f), 50);
  EXPECT_EQ(row.FrameToTime(1), 0.0f);
  EXPECT_EQ(row.FrameToTime(0), 0.0f);
  EXPECT_FLOAT_EQ(row.FrameToTime(11), 0.1f);
  // Frame 500 is held at the last, 50, which lies 49 / 100 s after the first.
  EXPECT_FLOAT_EQ(row.FrameToTime(500), 0.49f);

  const CRow pointRow = Row(SignalTypes::TARGET, 100);  // rate 0: the file's rate and frames
  EXPECT_EQ(pointRow.TimeToFrame(0.5f), 51);
  EXPECT_EQ(pointRow.TimeToFrame(5.0f), 100);
  EXPECT_FLOAT_EQ(pointRow.FrameToTime(200), 0.99f);
}

TEST_F(RowTime, PointFrameOfAFastRow) {
  const CRow row = Row(SignalTypes::ANALOG, 1000, 1000.0f);
  // 0.0131 s is 1.31 point frames past the first, nearest to frame 2; 0.0162 s is 1.62 past it,
  // nearest to 3. Late times stop at the file's 100.
  EXPECT_EQ(row.TimeToPointFrame(0.0131f), 2);
  EXPECT_EQ(row.TimeToPointFrame(0.0162f), 3);
  EXPECT_EQ(row.TimeToPointFrame(10.0f), 100);
}

// Mend: a row at the file's rate (rate 0), or with no stored point rate, has one sample per point
// frame instead of dividing by zero.
TEST_F(RowTime, PointFrameOfARowAtTheFileRateDoesNotDivideByZero) {
  const CRow row = Row(SignalTypes::TARGET, 100);
  EXPECT_EQ(row.TimeToPointFrame(0.5f), 51);
  // 10 Hz against 100 Hz is less than one sample per point frame. The row frame is used as it is:
  // 0.25 * 10 + 1 = 3.5, rounded up to 4.
  CRow slow = Row(SignalTypes::DERIVED, 10, 10.0f);
  EXPECT_EQ(slow.TimeToPointFrame(0.25f), 4);  // row frame 4 of a 10 Hz row
  slow.pointRate = 0.0f;
  EXPECT_EQ(slow.TimeToPointFrame(0.25f), 4);
}

// Mend: a row with a rate of its own and no samples has no frame to convert to.
TEST_F(RowTime, RowWithoutSamplesGivesMissing) {
  const CRow empty = Row(SignalTypes::ANALOG, 0, 100.0f);
  EXPECT_EQ(empty.TimeToFrame(0.3f), -999999);
  EXPECT_EQ(empty.FrameToTime(5), kMissing);
  // Frame 0 is normally raised to frame 1, but here there is no frame 1 either.
  EXPECT_EQ(empty.FrameToTime(0), kMissing);
  EXPECT_EQ(empty.TimeToPointFrame(0.3f), -999999);
  int32_t lower = 0, upper = 0;
  float fraction = 0.0f;
  EXPECT_EQ(empty.TimeToBracketingFrames(0.3f, lower, upper, fraction), -999999);
  // At rate 0 the frame count comes from the file, so that must be emptied too.
  file.pointFrames = 0;
  EXPECT_EQ(Row(SignalTypes::TARGET, 0).TimeToFrame(0.3f), -999999);
}
