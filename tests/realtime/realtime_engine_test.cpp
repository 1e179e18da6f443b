// The real-time engine without a model: frames from the streaming client numbered at the
// engine's rate, the delayed records, the windows of REAL_TIME rows, the live platforms' zero
// baseline, the expressions' live frame and the reset a new source brings.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>

#include "data/row.h"
#include "data/signal_types.h"
#include "fake_transport.h"
#include "force/force_platform_frame.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"

namespace kw::realtime {
namespace {

using testing::FakeTransport;
using testing::Target;

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : client(&transport) {
    engine.SetClient(&client);
    engine.SetModel(nullptr);
  }
  void Connect() {
    ASSERT_TRUE(client.Connect("127.0.0.1", kServerPipelineScript));
    transport.DeliverMessage("<acquire3d><connect broadcastport=\"12100\" /></acquire3d>");
  }
  // The live platforms: one metre square of type 2 on channels 1 to 6, its vertical force
  // channel's zero offset as given.
  void UseOneSquarePlatform(float zeroFz = 0.0f) {
    CForceItem platform;
    platform.type = 2;
    for (int c = 0; c < 6; ++c) platform.channels[c] = static_cast<int16_t>(c + 1);
    platform.corners[0][0] = 0.5f, platform.corners[0][1] = 0.5f;
    platform.corners[1][0] = -0.5f, platform.corners[1][1] = 0.5f;
    platform.corners[2][0] = -0.5f, platform.corners[2][1] = -0.5f;
    platform.corners[3][0] = 0.5f, platform.corners[3][1] = -0.5f;
    platform.zeroOffsets[2] = zeroFz;
    engine.forcePlatforms.platforms.items = {platform};
    engine.forcePlatforms.platforms.used = 1;
  }
  // A frame of the server's, numbered on from the one before.
  void Stream(const std::vector<TargetDataV2>& targets) {
    transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument(targets), ++number));
  }
  int32_t number = 0;
  FakeTransport transport;
  CStreamingClient client;
  CRealTimeEngine engine;
};

TEST_F(EngineTest, ClientFramesAreSortedAndTheDelayedRecordsAreTwoBehind) {
  EXPECT_FALSE(engine.HasLiveSource());
  EXPECT_FALSE(engine.StepFrame());
  Connect();
  EXPECT_TRUE(engine.HasLiveSource());
  EXPECT_FALSE(engine.StepFrame());  // nothing arrived
  for (int k = 1; k <= 3; ++k) {
    Stream({Target("z_last", k, 0, 0), Target("a_first", 10.0f * k, 0, 0)});
    ASSERT_TRUE(engine.StepFrame()) << k;
  }
  ASSERT_EQ(engine.CurrentTargets().records.size(), 2u);
  EXPECT_STREQ(engine.CurrentTargets().records[0].name, "a_first");
  EXPECT_EQ(engine.CurrentTargets().records[0].x, 30.0f);
  ASSERT_EQ(engine.DelayedTargets().records.size(), 2u);
  EXPECT_EQ(engine.DelayedTargets().records[0].x, 10.0f);
  EXPECT_EQ(engine.frameSequence, 3);
  Vector3d position;
  EXPECT_TRUE(engine.FindTargetPosition("A_FIRST", position));
  EXPECT_EQ(position.x, 30.0);
  EXPECT_FALSE(engine.FindTargetPosition("missing", position));
}

// A frame that arrived while no handler was set (a live view closed, or not yet following the
// stream) is applied when a handler is set; the frames after it are then applied as they come
// instead of being dropped behind the one still waiting.
TEST_F(EngineTest, AFrameWaitingWhenAHandlerIsSetIsAppliedAndTheStreamGoesOn) {
  Connect();
  Stream({Target("M", 1, 0, 0)});
  ASSERT_TRUE(client.FramePending());
  int applied = 0;
  engine.SetFrameAppliedHandler([&applied] { ++applied; });
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(client.FramePending());
  for (int k = 2; k <= 4; ++k) {
    Stream({Target("M", static_cast<float>(k), 0, 0)});
    EXPECT_EQ(applied, k) << k;
    ASSERT_EQ(engine.CurrentTargets().records.size(), 1u);
    EXPECT_EQ(engine.CurrentTargets().records[0].x, static_cast<float>(k));
  }
  // Without a handler frames wait for StepFrame again.
  engine.SetFrameAppliedHandler(nullptr);
  Stream({Target("M", 5, 0, 0)});
  EXPECT_EQ(applied, 4);
  EXPECT_TRUE(client.FramePending());
  EXPECT_TRUE(engine.StepFrame());
}

TEST_F(EngineTest, FramesAreNumberedAtTheEnginesRate) {
  engine.cameraFrameRate = 100.0f;
  for (const double t : {0.0, 0.0101, 0.0199, 0.5}) engine.NumberFrame(t);
  const std::array<int32_t, 5> numbers = engine.RecentFrameNumbers();
  EXPECT_EQ(numbers, (std::array<int32_t, 5>{-1, 1, 2, 3, 51}));
  EXPECT_DOUBLE_EQ(engine.RecentFrameTimes()[4], 0.5);
  EXPECT_DOUBLE_EQ(engine.FrameTime(), 0.5);
  engine.NumberFrame(std::nan(""));
  EXPECT_EQ(engine.RecentFrameNumbers()[4], 1);
  // Three days at 9,000 frames a second: more frames than an int32 numbers, and the frame's time,
  // and the recent frames' from the live origin, are still its own.
  engine.Reset();
  engine.cameraFrameRate = 9000.0f;
  for (int k = 0; k < 3; ++k) engine.NumberFrame(3 * 86400.0 + k / 9000.0);
  EXPECT_NEAR(engine.FrameTime(), 3 * 86400.0 + 2 / 9000.0, 1e-9);
  const std::array<int32_t, 5> live = engine.RecentFrameNumbers();
  EXPECT_EQ(live[3] - live[2], 1);
  EXPECT_EQ(live[4] - live[3], 1);
  EXPECT_NEAR(engine.LiveTimeOrigin() + engine.RecentFrameTimes()[4], engine.FrameTime(), 1e-7);
}

// A stream frame's time is the time of the frame before and the server's numbers between them at
// the rate, whenever the client took it: frames lost on the way, one that came while another
// waited, and a new rate move no time after them. The first frame of a numbering (the
// connection's, or one the server started again) takes its arrival.
TEST_F(EngineTest, StreamFramesAreTimedByTheirNumbersNotByWhenTheyWereTaken) {
  engine.cameraFrameRate = 100.0f;
  double now = 0.5;
  client.clock = [&now] { return now; };
  Connect();
  const auto send = [&](int64_t frame, double at) {
    now = at;
    transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({Target("M", 1, 0, 0)}), static_cast<int32_t>(frame)));
  };
  const auto step = [&](int64_t frame, double at) {
    send(frame, at);
    return engine.StepFrame() ? engine.FrameTime() : -1.0;
  };
  EXPECT_DOUBLE_EQ(step(10, 0.5), 0.5);
  // Taken late, then at once.
  EXPECT_DOUBLE_EQ(step(11, 0.9), 0.51);
  EXPECT_DOUBLE_EQ(step(12, 0.91), 0.52);
  // 13 and 14 lost on the way.
  EXPECT_DOUBLE_EQ(step(15, 0.93), 0.55);
  // 17 comes while 16 waits, and is not taken.
  send(16, 1.0);
  send(17, 1.2);
  ASSERT_TRUE(engine.StepFrame());
  EXPECT_DOUBLE_EQ(engine.FrameTime(), 0.56);
  EXPECT_DOUBLE_EQ(step(18, 1.3), 0.58);
  EXPECT_EQ(client.FramesNotTaken(), 1);
  // A new rate counts on from the frame before.
  engine.cameraFrameRate = 200.0f;
  EXPECT_DOUBLE_EQ(step(19, 1.31), 0.585);
  EXPECT_DOUBLE_EQ(step(21, 1.32), 0.595);
  // The server numbers again from 1: the third frame in a row starts the numbering, at its arrival
  // (on the frames of the rate).
  send(1, 4.0);
  send(2, 4.0);
  EXPECT_DOUBLE_EQ(step(3, 5.0012), 5.0);
  EXPECT_DOUBLE_EQ(step(4, 5.3), 5.005);
  EXPECT_EQ(client.FramesOutOfSequence(), 2);
}

TEST_F(EngineTest, RealTimeRowsKeepAWindowOfFramesAndMissSkippedOnes) {
  engine.graphSettings.framesToGraph = 4;
  CRow row("REAL_TIME", "R", "", 1, 0);
  row.componentsStored = 2;
  engine.frameSequence = 1;
  engine.AppendRealTimeSample(row, 1.0f);
  engine.AppendRealTimeSample(row, 2.0f);
  EXPECT_EQ(row.samples, (std::vector<float>{-999999, -999999, -999999, -999999, -999999, -999999, 1, 2}));
  engine.frameSequence = 3;  // frame 2 skipped
  engine.AppendRealTimeSample(row, 5.0f);
  engine.AppendRealTimeSample(row, 6.0f);
  EXPECT_EQ(row.samples, (std::vector<float>{-999999, -999999, 1, 2, -999999, -999999, 5, 6}));
  // Fewer frames to graph keep the newest.
  engine.graphSettings.framesToGraph = 2;
  engine.frameSequence = 4;
  engine.AppendRealTimeSample(row, 7.0f);
  engine.AppendRealTimeSample(row, 8.0f);
  EXPECT_EQ(row.samples, (std::vector<float>{5, 6, 7, 8}));
  engine.graphSettings.framesToGraph = 0;
  EXPECT_EQ(engine.BufferedFrameCount(), 1);
}

// The stream's rate changing mid-stream (faster, slower) is taken within two seconds, and the
// frames after it are spaced at the new rate, the times never going back; a sender that held its frames back and sends them
// faster than the stream runs until it has caught up, and a sender whose frames come in bursts,
// leave the rate. Each case: the server's frames numbered on, arriving (in seconds after the
// connection) when arrival(k) says.
TEST_F(EngineTest, AChangeOfTheStreamsRateIsTakenWithinSecondsAndTimesTheFramesAfterIt) {
  struct Case {
    const char* name;
    std::function<double(int)> arrival;
    double rateBefore;  // the rate at the start
    double rateAfter;   // the rate at the end
    int changedAt;     // the frame the rate changed at (-1: none)
  };
  const Case cases[] = {
      {"100 then 250 frames a second", [](int k) { return k < 300 ? k / 100.0 : 3.0 + (k - 300) / 250.0; }, 100.0, 250.0, 300},
      {"250 then 100 frames a second", [](int k) { return k < 750 ? k / 250.0 : 3.0 + (k - 750) / 100.0; }, 250.0, 100.0, 750},
      {"held back 0.8 s, then caught up at twice the pace",
       [](int k) { return std::max(k / 100.0, k < 300 ? 0.0 : 3.8 + (k - 300) / 200.0); }, 100.0, 100.0, -1},
      {"bursts of 20 frames", [](int k) { return (k / 20 + 1) * 0.2 - 0.001 * (19 - k % 20); }, 100.0, 100.0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Reset();
    engine.reportedLines.clear();
    engine.cameraFrameRate = static_cast<float>(c.rateBefore);
    number = 0;
    Connect();
    const double connected = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    DatagramOrigin origin;
    double changedTime = -1.0, before = -1.0;
    int taken = -1;
    for (int k = 0; k < 1500 && taken < 0; ++k) {
      origin.arrivalSeconds = connected + c.arrival(k);
      transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({Target("M", 1, 0, 0)}), ++number), origin);
      ASSERT_TRUE(engine.StepFrame()) << k;
      EXPECT_GE(engine.FrameTime(), before) << k;
      if (k == c.changedAt) changedTime = c.arrival(k);
      // The frames after the rate was taken are spaced at it.
      if (c.changedAt >= 0 && k > c.changedAt && engine.cameraFrameRate == static_cast<float>(c.rateAfter)) {
        EXPECT_LE(c.arrival(k) - changedTime, 2.0) << k;
        taken = k;
      }
      before = engine.FrameTime();
    }
    if (c.changedAt >= 0) {
      ASSERT_GE(taken, 0) << "the new rate was never taken";
      // Spaced at it once the times meet the count again (the frames timed at the slower rate
      // before a faster one was taken ran ahead: the times go on at half the pace, never back).
      int spaced = 0, k = taken + 1;
      for (; k < taken + 2000 && spaced < 50; ++k) {
        origin.arrivalSeconds = connected + c.arrival(k);
        transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({Target("M", 1, 0, 0)}), ++number), origin);
        ASSERT_TRUE(engine.StepFrame()) << k;
        EXPECT_GE(engine.FrameTime(), before) << k;
        spaced = std::fabs(engine.FrameTime() - before - 1.0 / c.rateAfter) < 1e-9 ? spaced + 1 : 0;
        before = engine.FrameTime();
      }
      EXPECT_EQ(spaced, 50) << "the times never met the count again";
      EXPECT_LE(c.arrival(k) - changedTime, 6.0) << "the times met the count again late";
    }
    EXPECT_EQ(engine.cameraFrameRate, static_cast<float>(c.rateAfter));
    EXPECT_NEAR(client.StreamFrameRate(), c.rateAfter, 1e-9);
    // No rate between the two was taken on the way.
    const auto warned = std::count_if(engine.reportedLines.begin(), engine.reportedLines.end(), [](const std::string& line) {
      return line.find("camera frame rate") != std::string::npos;
    });
    EXPECT_EQ(warned, c.changedAt >= 0 ? 1 : 0);
    client.Disconnect();
  }
}

// A day and more into a stream at 9,000 frames a second (the stream's rates go up to 10,000): the
// server's numbers past a day's frames, or its 32-bit counter (signed or not) wrapping, arriving
// a day or days after the connection. The rate is the stream's, every frame's time is the one its
// number gives, and the engine's frame numbers and its live ones go on by one each frame.
TEST_F(EngineTest, ADayIntoAStreamAtItsHighestRatesKeepsItsTimesNumbersAndRate) {
  constexpr double kRate = 9000.0;
  constexpr int kFrames = 13500;
  const struct {
    const char* name;
    int64_t first;  // the server's number of the first frame here
    bool signed32;  // the counter written as a signed 32-bit number
  } cases[] = {
      {"a day of frames", 86400 * 9000 + 1, false},
      {"a signed 32-bit counter past 2^31 - 1", (int64_t{1} << 31) - 4000, true},
      {"a 32-bit counter past 2^32 - 1", (int64_t{1} << 32) - 4000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Reset();
    engine.reportedLines.clear();
    engine.cameraFrameRate = static_cast<float>(kRate);
    Connect();
    const double connected = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // (the frames arrive as the server's numbers say, a day's numbers a day after the connection,
    // late by up to 0.1 ms)
    const double since = static_cast<double>(c.first) / kRate;
    DatagramOrigin origin;
    double firstTime = -1.0, before = -1.0;
    int64_t frameBefore = -1, offTime = 0, offNumber = 0, offLive = 0;
    for (int k = 0; k < kFrames; ++k) {
      origin.arrivalSeconds = connected + since + k / kRate + 0.00005 * ((k * 7) % 3);
      int64_t number = (c.first + k) % (int64_t{1} << 32);
      if (c.signed32 && number >= (int64_t{1} << 31)) number -= int64_t{1} << 32;
      transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({Target("M", 1, 0, 0)}), number), origin);
      ASSERT_TRUE(engine.StepFrame()) << k;
      if (k == 0) firstTime = engine.FrameTime();
      if (std::fabs(engine.FrameTime() - firstTime - k / kRate) > 1e-9) ++offTime;
      if (k > 0 && engine.frameNumber != frameBefore + 1) ++offNumber;
      if (k > 0 && engine.RecentFrameNumbers()[4] != engine.RecentFrameNumbers()[3] + 1) ++offLive;
      EXPECT_GE(engine.FrameTime(), before);
      before = engine.FrameTime();
      frameBefore = engine.frameNumber;
    }
    EXPECT_NEAR(firstTime, since, 0.01);  // (the test reads the time just after the connection)
    EXPECT_EQ(offTime, 0);
    EXPECT_EQ(offNumber, 0);
    EXPECT_EQ(offLive, 0);
    EXPECT_EQ(client.StreamFrameRate(), kRate);
    EXPECT_EQ(engine.cameraFrameRate, static_cast<float>(kRate));
    EXPECT_EQ(client.FramesOutOfSequence() + client.FramesMissing() + client.DatagramsRefused(), 0) << client.CountsText();
    EXPECT_EQ(std::count_if(engine.reportedLines.begin(), engine.reportedLines.end(),
                            [](const std::string& line) { return line.find("Warning!") != std::string::npos; }),
              0);
    client.Disconnect();
  }
}

// A live table whose rows are deleted and made again all day (a pipeline that makes each frame's
// result row anew): the engine follows the rows the table holds, not every row it ever wrote, and
// a new row starts its own window.
TEST_F(EngineTest, RowsDeletedFromTheLiveTableLeaveNoCursorBehind) {
  engine.graphSettings.framesToGraph = 3;
  Connect();
  CRow* kept = new CRow(kRealTimeFileName, "KEPT", "", SignalTypes::LINK_MODEL_BASED, 1);
  kept->componentsStored = 1;
  ASSERT_TRUE(engine.Table().AddSignal(kept));
  size_t most = 0;
  for (int k = 1; k <= 2000; ++k) {
    Stream({Target("M", static_cast<float>(k), 0, 0)});
    ASSERT_TRUE(engine.StepFrame()) << k;
    engine.Table().DeleteSignal("R" + std::to_string(k - 1), SignalTypes::LINK_MODEL_BASED, kRealTimeFileName, true, "");
    auto* row = new CRow(kRealTimeFileName, "R" + std::to_string(k), "", SignalTypes::LINK_MODEL_BASED, 1);
    row->componentsStored = 1;
    ASSERT_TRUE(engine.Table().AddSignal(row));
    engine.AppendRealTimeSample(*row, static_cast<float>(k));
    EXPECT_EQ(row->samples, (std::vector<float>{-999999, -999999, static_cast<float>(k)})) << k;
    if (k % 2 == 0) engine.AppendRealTimeSample(*kept, static_cast<float>(k));
    most = std::max(most, engine.RowCursorsKept());
  }
  EXPECT_LE(most, 3u);
  // The row written every other frame still misses the frames it skipped.
  EXPECT_EQ(kept->samples, (std::vector<float>{1998, -999999, 2000}));
}

TEST_F(EngineTest, ZeroBaselineAveragesTheFramesToAverage) {
  UseOneSquarePlatform();
  engine.framesToAverage = 2;
  engine.zeroBaselineRequest = true;
  engine.currentAnalogs.records.resize(6);
  for (const float value : {2.0f, 4.0f}) {
    for (AnalogDataV2& a : engine.currentAnalogs.records) a.value = value;
    engine.ComputeFrameForces();
  }
  EXPECT_FALSE(engine.zeroBaselineRequest);
  for (int c = 0; c < 6; ++c) EXPECT_FLOAT_EQ(engine.forcePlatforms.platforms.items[0].zeroOffsets[c], 3.0f) << c;
  // A frame at the baseline gives no force above the threshold: zero, with no centre of pressure.
  for (AnalogDataV2& a : engine.currentAnalogs.records) a.value = 3.0f;
  engine.ComputeFrameForces();
  Vector3d force, cop;
  EXPECT_TRUE(engine.ForceRecord(0, 1, 0, force));
  EXPECT_EQ(force.z, 0.0);
  EXPECT_FALSE(engine.ForceRecord(0, 1, 1, cop));
  // A load does, through the expressions' live frame too.
  engine.currentAnalogs.records[2].value = 3.0f - 500.0f;
  engine.ComputeFrameForces();
  ASSERT_EQ(engine.forcePlatforms.force.size(), 1u);
  EXPECT_TRUE(engine.ForceRecord(0, 1, 0, force));
  EXPECT_FLOAT_EQ(std::fabs(static_cast<float>(force.z)), 500.0f);
  EXPECT_TRUE(engine.ForceRecord(0, 1, 1, cop));
}

// A stream of markers alone carries no platform channel: the live platform has no force (no
// arrow is drawn), not the force of its negated zero baseline.
TEST_F(EngineTest, AFrameWithoutThePlatformsChannelsGivesNoForce) {
  UseOneSquarePlatform(500.0f);
  Connect();
  for (int k = 0; k < 3; ++k) {
    Stream({Target("A", 1, 2, 3)});
    ASSERT_TRUE(engine.StepFrame());
  }
  ASSERT_EQ(engine.forcePlatforms.force.size(), 1u);
  EXPECT_EQ(engine.forcePlatforms.force[0][2], -999999.0f);
  EXPECT_EQ(engine.forcePlatforms.cop[0][0], -999999.0f);
  Vector3d force;
  EXPECT_FALSE(engine.ForceRecord(0, 1, 0, force));
  // Fewer analog records than the platform's channels: no force either.
  engine.currentAnalogs.records.resize(3);
  engine.ComputeFrameForces();
  EXPECT_EQ(engine.forcePlatforms.force[0][2], -999999.0f);
}

TEST_F(EngineTest, ANewSourceStartsTheLiveDataAnew) {
  Connect();
  Stream({Target("A", 1, 2, 3)});
  ASSERT_TRUE(engine.StepFrame());
  const uint64_t generation = engine.liveGeneration;
  engine.Reset();
  EXPECT_GT(engine.liveGeneration, generation);
  EXPECT_TRUE(engine.CurrentTargets().records.empty());
  EXPECT_TRUE(engine.DelayedTargets().records.empty());
  EXPECT_EQ(engine.RecentFrameNumbers()[4], -1);
  // The server ending the connection empties the targets too.
  Stream({Target("A", 1, 2, 3)});
  ASSERT_TRUE(engine.StepFrame());
  transport.ServerCloses();
  EXPECT_TRUE(engine.CurrentTargets().records.empty());
  EXPECT_FALSE(engine.HasLiveSource());
}

}  // namespace
}  // namespace kw::realtime
