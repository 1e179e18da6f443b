// Digitizing points and functional joints as older files hold them: records a version lacks keep
// their defaults without a word, repeated names are kept once, settings out of range are
// corrected and counts beyond the file refuse the read. (The round trips of both flavours are the
// model's, in hybrid_persistence_test.)
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "models/hybrid/digitizing_point.h"
#include "models/hybrid/functional_joint.h"
#include "platform/scripted_user_interface.h"

namespace {

// Records written one after another by the callback.
std::string Records(const std::function<void(CRawStream&)>& write) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  write(stream);
  return stream.WrittenBytes();
}

template <typename T>
bool Read(const std::string& bytes, int version, T& item) {
  CRawStream stream;
  stream.OpenMemory(bytes);
  RawRecordIo io(stream);
  item.Serialize(io, version);
  return !io.Failed();
}

TEST(DigitizingRecords, PointsOfOlderFiles) {
  kw::platform::ScriptedUserInterface ui;
  // Before the calibration flag: a point serves the calibration only.
  const std::string bytes = Records([](CRawStream& s) {
    s.WriteStringRecord(20070724, "RFLE");
    s.WriteIntRecord(20070724, 3);
    for (const char* target : {"T1", "t1", "T2"}) s.WriteStringRecord(20070724, target);
    s.WriteStringRecord(20070727, "knee.wav");
    s.WriteIntRecord(20070921, 2);
    s.WriteStringRecord(20070921, "/trials/pointer.c3d");
  });
  CDigitizingPoint point;
  point.calibrationOnly = false;
  ASSERT_TRUE(Read(bytes, 20080709, point));
  EXPECT_EQ(point.trackingTargets, (std::vector<std::string>{"T1", "T2"}));
  EXPECT_TRUE(point.calibrationOnly);
  EXPECT_EQ(point.eventIndex, 2);
  EXPECT_EQ(point.trialName, "/trials/pointer.c3d");
  // Before the event records: no event.
  point.eventIndex = 5;
  ASSERT_TRUE(Read(bytes, 20070920, point));
  EXPECT_EQ(point.eventIndex, kPointNotAssociated);
  EXPECT_EQ(point.soundPrompt, "knee.wav");
  EXPECT_TRUE(ui.boxes.empty());
  // A target count the bytes cannot hold refuses the read.
  for (const int32_t count : {-1, 100000}) {
    const std::string bad = Records([count](CRawStream& s) {
      s.WriteStringRecord(20070724, "RFLE");
      s.WriteIntRecord(20070724, count);
    });
    EXPECT_FALSE(Read(bad, 20080710, point)) << count;
  }
}

TEST(DigitizingRecords, JointsOfOlderFilesWithSettingsOutOfRange) {
  kw::platform::ScriptedUserInterface ui;
  const auto joint = [](float radius, int32_t iterations) {
    return Records([=](CRawStream& s) {
      s.WriteStringRecord(20070622, "RHJC");
      s.WriteBoolRecord(20070622, false);
      s.WriteBoolRecord(20070622, true);
      s.WriteStringRecord(20070622, "");
      s.WriteIntRecord(20070622, 4);
      for (const char* name : {"P1", "P2", "p1", "P3"}) s.WriteStringRecord(20070622, name);
      s.WriteStringRecord(20070622, "RTH");
      s.WriteIntRecord(20070622, 0);
      s.WriteBoolRecord(20070622, true);
      s.WriteBoolRecord(20070719, false);
      s.WriteFloatRecord(20070622, std::nanf(""));
      s.WriteFloatRecord(20070622, radius);
      s.WriteFloatRecord(20070622, 0.0f);
      s.WriteFloatRecord(20070622, 0.2f);
      s.WriteIntRecord(20070622, 0);
      s.WriteIntRecord(20070622, iterations);
      s.WriteIntRecord(20070622, -3);
    });
  };
  CFunctionalJoint read;
  read.firstFrame = 7;
  read.motionFile = "/old.c3d";
  ASSERT_TRUE(Read(joint(-1.0f, 0), 20071017, read));
  EXPECT_EQ(read.trackingMarkerNames, (std::vector<std::string>{"P1", "P2", "P3"}));
  EXPECT_EQ(read.trackingMarkerFolders, (std::vector<std::string>(3, "ORIGINAL")));
  EXPECT_EQ(read.trackingMarkerTypes.size(), 3u);
  EXPECT_EQ(read.trackingMarkerProcessed.size(), 3u);
  EXPECT_TRUE(read.otherMarkerFolders.empty());
  EXPECT_TRUE(read.computeAxis);
  const CFunctionalJoint defaults;
  EXPECT_EQ(read.minimumHelicalAngle, defaults.minimumHelicalAngle);
  EXPECT_EQ(read.searchRadius, defaults.searchRadius);
  EXPECT_EQ(read.rateOfVolumeReduction, defaults.rateOfVolumeReduction);
  EXPECT_EQ(read.approximateCombinations, defaults.approximateCombinations);
  EXPECT_EQ(read.iterations, defaults.iterations);
  EXPECT_EQ(read.minimumValuesInRadius, defaults.minimumValuesInRadius);
  EXPECT_FLOAT_EQ(read.axisDistance, 0.2f);
  // Before the frame range: none.
  EXPECT_EQ(read.firstFrame, -1);
  EXPECT_EQ(read.motionFile, "");
  ASSERT_TRUE(Read(joint(0.3f, 12), 20071017, read));
  EXPECT_FLOAT_EQ(read.searchRadius, 0.3f);
  EXPECT_EQ(read.iterations, 12);
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
