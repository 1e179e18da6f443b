// A stream from the loopback server through the program's sockets into the engine, as a gait lab
// meets it on a busy machine over a day: frames held back and sent at once, numbers the server
// skipped, a new connection after another, a server counter that wraps. Every wait is bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/row.h"
#include "event_pump.h"
#include "pipeline/command_catalogue.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/support/turn_taking_pipeline.h"
#include "realtime/ui/qt_stream_transport.h"
#include "stream_connect.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {
namespace {

constexpr float kNone = -999999.0f;

// Frame f: marker M at height 1 from frame 51 on, else 0.
std::string MarkerDocument(int64_t f) {
  TargetDataV2 record;
  record.SetName("M");
  record.x = f >= 51 ? 1.0f : 0.0f;
  record.y = 0.0f;
  record.z = 0.0f;
  record.residual = 0.0f;
  return BuildLabDocument({record});
}

// The engine applying the client's frames on arrival, from a loopback server; at the end (also of
// a failed check) the replay stops and no handler outlives the locals it captures.
struct LiveStream {
  QtStreamTransport transport;
  CStreamingClient client{&transport};
  CRealTimeEngine engine;
  std::atomic<int64_t> applied{0};
  std::function<void()> onFrame;
  testing::LoopbackStreamServer server;

  explicit LiveStream(double rate) {
    engine.SetClient(&client);
    engine.cameraFrameRate = static_cast<float>(rate);
  }
  ~LiveStream() { End(); }
  bool Connect() {
    if (!testing::ConnectToServer(client, transport, server)) return false;
    engine.SetFrameAppliedHandler([this] {
      if (onFrame) onFrame();
      ++applied;
    });
    return true;
  }
  // Replays count datagrams (make(k) just before datagram k is sent; an empty one sends nothing
  // the client takes) and waits for them and for frames frames applied or lost.
  void Replay(std::function<std::string(size_t)> make, size_t count, double rate, int64_t frames) {
    server.StartReplay(std::move(make), count, rate);
    testing::PumpWhileProgressing([&] { return server.DatagramsSent() >= count; },
                                  [&] { return static_cast<int64_t>(server.DatagramsSent()); });
    testing::PumpWhileProgressing([&] { return applied + client.FramesLost() >= frames; },
                                  [&] { return applied + client.FramesLost(); });
    server.StopReplay();
  }
  // The same, datagram k sent at secondsOf(k).
  void ReplayAt(std::function<std::string(size_t)> make, size_t count, std::function<double(size_t)> secondsOf,
                int64_t frames) {
    server.StartReplayAt(std::move(make), count, std::move(secondsOf));
    testing::PumpWhileProgressing([&] { return server.DatagramsSent() >= count; },
                                  [&] { return static_cast<int64_t>(server.DatagramsSent()); });
    testing::PumpWhileProgressing([&] { return applied + client.FramesLost() >= frames; },
                                  [&] { return applied + client.FramesLost(); });
    server.StopReplay();
  }
  void End() {
    server.StopReplay();
    client.Disconnect();
    engine.SetFrameAppliedHandler(nullptr);
  }
  bool Said(const std::string& part) {
    const kw::workspace::LiveLockGuard live;
    for (const std::string& line : engine.reportedLines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

// Frames numbered 1 to `frames`, one marker each, sent at the server's times through the stream's
// connection: each frame applied, its number and time.
void ReplayNumberedFrames(LiveStream& stream, size_t frames, const std::function<double(size_t)>& serverSeconds,
                          std::vector<std::pair<int64_t, double>>& times) {
  stream.onFrame = [&] { times.emplace_back(stream.client.TakenFrameNumber(), stream.engine.FrameTime()); };
  ASSERT_TRUE(stream.Connect());
  stream.ReplayAt([](size_t k) { return BuildFrameDatagram(MarkerDocument(1), static_cast<int64_t>(k) + 1); }, frames,
                  serverSeconds, static_cast<int64_t>(frames));
  stream.End();
}

// The server ends its stream and closes the connection while the engine is still behind (a
// pipeline slower than the stream): the frames that came before the close are the stream's last
// ones, applied before the connection ends, none lost.
TEST(BusyStream, TheFramesThatCameBeforeTheServerClosedAreAppliedBeforeTheConnectionEnds) {
  constexpr size_t kFrames = 400;
  LiveStream stream(1000.0);
  stream.onFrame = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
  ASSERT_TRUE(stream.Connect());
  stream.server.StartReplay(
      [](size_t k) { return BuildFrameDatagram(MarkerDocument(static_cast<int64_t>(k) + 1), static_cast<int64_t>(k) + 1); },
      kFrames, 1000.0);
  testing::PumpWhileProgressing([&] { return stream.server.DatagramsSent() >= kFrames; },
                                [&] { return static_cast<int64_t>(stream.server.DatagramsSent()); });
  ASSERT_EQ(stream.server.DatagramsSent(), kFrames);
  const int64_t appliedAtClose = stream.applied;
  stream.server.CloseConnection();
  testing::PumpWhileProgressing([&] { return !stream.client.IsConnected(); }, [&] { return stream.applied.load(); });
  ASSERT_LT(appliedAtClose, static_cast<int64_t>(kFrames));  // frames were still waiting at the close
  const kw::workspace::LiveLockGuard live;
  EXPECT_FALSE(stream.client.IsConnected());
  EXPECT_EQ(stream.applied.load(), static_cast<int64_t>(kFrames)) << stream.client.CountsText();
  EXPECT_EQ(stream.client.FramesLost(), 0);
  ASSERT_FALSE(stream.client.notifications.empty());
  EXPECT_EQ(stream.client.notifications.back(), "The streaming server connection has been closed: the server closed it.");
}

// A server that holds its frames back for a while and then sends all it holds at once: the frames
// came late, not at another rate, and the camera frame rate stays the stated one.
TEST(BusyStream, FramesHeldBackAndSentAtOnceLeaveTheRate) {
  struct Case {
    const char* name;
    double rate;
    size_t frames;
    size_t heldAt;   // the datagram the server holds back (with all after it)
    int heldMs;
  };
  const Case cases[] = {
      {"the first 300 frames sent at once", 1000.0, 1500, 0, 300},
      {"a second and more held back mid-stream", 500.0, 1500, 300, 1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveStream stream(c.rate);
    ASSERT_TRUE(stream.Connect());
    stream.Replay(
        [&c](size_t k) {
          if (k == c.heldAt) std::this_thread::sleep_for(std::chrono::milliseconds(c.heldMs));
          return BuildFrameDatagram(MarkerDocument(static_cast<int64_t>(k) + 1), static_cast<int64_t>(k) + 1);
        },
        c.frames, c.rate, static_cast<int64_t>(c.frames));
    stream.End();
    const kw::workspace::LiveLockGuard live;
    EXPECT_EQ(stream.engine.cameraFrameRate, static_cast<float>(c.rate));
    for (const std::string& line : stream.engine.reportedLines)
      EXPECT_EQ(line.find("camera frame rate"), std::string::npos)
          << line << " (the server fell behind by " << stream.server.MostBehindSeconds() * 1e3 << " ms at most)";
  }
}

// Numbers the server numbered and never sent (the second frame, a stretch, the last but one) are
// counted where the server window shows the stream's counts, and said in the engine's lines.
TEST(BusyStream, FramesTheStreamSkippedAreCountedAndSaid) {
  constexpr double kRate = 1000.0;
  constexpr size_t kFrames = 1000;
  const auto skipped = [](size_t n) { return n == 2 || (n >= 300 && n < 305) || n == 999; };
  LiveStream stream(kRate);
  ASSERT_TRUE(stream.Connect());
  stream.Replay(
      [&](size_t k) {
        const size_t n = k + 1;
        return skipped(n) ? std::string() : BuildFrameDatagram(MarkerDocument(static_cast<int64_t>(n)), static_cast<int64_t>(n));
      },
      kFrames, kRate, static_cast<int64_t>(kFrames) - 7);
  // (frames the socket lost are counted as lost, not as missing)
  EXPECT_NE(stream.client.CountsText().find("7 frames missing"), std::string::npos) << stream.client.CountsText();
  // Said within a second of the frames, the last when the stream goes quiet.
  const std::string total = "never came (7 in all since the connection)";
  EXPECT_TRUE(testing::PumpUntil([&] { return stream.Said(total); }, 60000)) << total;
  EXPECT_TRUE(stream.Said("Warning! 1 frame the streaming server numbered between frame 1 and frame 3 never came"));
}

// The stream's rate changes (slower, faster), or is not the stated camera frame rate from the
// start: once the engine takes the stream's rate, the frames' times are the server's again, the
// frames between the change and its detection leaving no offset in the times of the frames after.
TEST(BusyStream, AChangeOfTheStreamsRateLeavesNoLastingOffsetInTheTimes) {
  struct Case {
    const char* name;
    double camera;  // the stated rate
    double before, after;
    size_t changeAt;  // the first datagram at the rate after
    size_t frames;
  };
  const Case cases[] = {
      {"200 frames a second, then 100", 200.0, 200.0, 100.0, 400, 1000},
      {"100 frames a second, then 200", 100.0, 100.0, 200.0, 200, 1600},
      {"100 frames a second, stated 50", 50.0, 100.0, 100.0, 0, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto serverSeconds = [&c](size_t k) {
      return k < c.changeAt ? static_cast<double>(k) / c.before
                            : static_cast<double>(c.changeAt) / c.before + static_cast<double>(k - c.changeAt) / c.after;
    };
    LiveStream stream(c.camera);
    std::vector<std::pair<int64_t, double>> times;  // each frame applied: its number and time
    ReplayNumberedFrames(stream, c.frames, serverSeconds, times);
    if (HasFatalFailure()) return;
    const kw::workspace::LiveLockGuard live;
    ASSERT_EQ(stream.client.FramesLost(), 0) << "the socket lost frames: the case says nothing";
    ASSERT_EQ(times.size(), c.frames);
    EXPECT_EQ(stream.engine.cameraFrameRate, static_cast<float>(c.after));
    // No frame before the one before: a faster rate taken when the frames since the change were
    // timed at the slower one does not take the times back (they go on at half the pace until
    // they meet the stream's again).
    for (size_t k = 1; k < times.size(); ++k)
      ASSERT_GE(times[k].second, times[k - 1].second) << "frame " << times[k].first << " at " << times[k].second << " s after frame " << times[k - 1].first << " at " << times[k - 1].second << " s";
    // The last second's frames, against the server's times from the first frame: on the frames of
    // the rate after (within half of one), where the change lies told by the frames' arrival (on a
    // busy machine within 20 ms; the frames between the change and its detection timed at the rate
    // before would leave a quarter of a second and more).
    const auto [firstNumber, firstTime] = times.front();
    const double end = serverSeconds(c.frames - 1);
    double worst = 0.0;
    for (const auto& [number, time] : times) {
      const double truth = serverSeconds(static_cast<size_t>(number - 1));
      if (truth < end - 1.0) continue;
      const double error = (time - firstTime) - (truth - serverSeconds(static_cast<size_t>(firstNumber - 1)));
      if (std::fabs(error) > std::fabs(worst)) worst = error;
    }
    const double behind = stream.server.MostBehindSeconds();
    EXPECT_LE(std::fabs(worst), 0.5 / c.after + 0.02)
        << "the times are off by " << worst << " s (the server fell behind by " << behind * 1e3 << " ms at most)";
    // What is left of the change is one offset: from three seconds after it to the end, every frame
    // is off by the same (a residual that grew with the stream's length would spread).
    const double settled = serverSeconds(c.changeAt) + 3.0;
    double least = 1e9, most = -1e9;
    for (const auto& [number, time] : times) {
      const double truth = serverSeconds(static_cast<size_t>(number - 1));
      if (truth < settled) continue;
      const double error = (time - firstTime) - (truth - serverSeconds(static_cast<size_t>(firstNumber - 1)));
      least = std::min(least, error);
      most = std::max(most, error);
    }
    ASSERT_LE(least, most) << "no frame three seconds after the change";
    EXPECT_LT(most - least, 1e-6) << "the offset went from " << least << " s to " << most
                                  << " s (the server fell behind by " << behind * 1e3 << " ms at most)";
  }
}

// A pipeline slower than the stream for a while (a stretch of heavy frames) behind a frame socket
// of a stock system's room: the frames wait in the program's queue and are all applied, in their
// order and at the times their numbers give; with a queue too small for the stretch, those lost
// are counted, the applied and the lost are every frame sent, and the line says after which frame.
TEST(BusyStream, FramesBehindASlowPipelineWaitOrAreCountedAndSaid) {
  struct Case {
    const char* name;
    size_t queueBytes;
    bool loses;
  };
  const Case cases[] = {
      {"the program's queue", QtStreamTransport::kFrameQueueBytes, false},
      {"a queue of 64 KiB", 65536, true},
  };
  constexpr double kRate = 500.0;
  constexpr size_t kFrames = 1500;
  // Forty markers a frame (some kilobytes a datagram).
  const auto document = [](int64_t f) {
    std::vector<TargetDataV2> records(40);
    for (size_t m = 0; m < records.size(); ++m) {
      records[m].SetName(("Marker" + std::to_string(m)).c_str());
      records[m].x = static_cast<float>(f) + 0.125f;
      records[m].y = static_cast<float>(m) * 10.5f;
      records[m].z = 1234.5678f;
      records[m].residual = 0.25f;
    }
    return BuildLabDocument(records);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveStream stream(kRate);
    // The room a process may ask of a stock system (net.core.rmem_max).
    stream.transport.frameSocketBuffer = 212992;
    stream.transport.frameQueueBytes = c.queueBytes;
    std::vector<std::pair<int64_t, double>> times;  // each frame applied: its number and time
    stream.onFrame = [&] {
      const int64_t number = stream.client.TakenFrameNumber();
      times.emplace_back(number, stream.engine.FrameTime());
      // Frames 101 to 400 take 10 ms each: 3 s of work for 0.6 s of the stream.
      if (number > 100 && number <= 400) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    std::vector<std::string> datagrams;
    for (size_t k = 0; k < kFrames; ++k)
      datagrams.push_back(BuildFrameDatagram(document(static_cast<int64_t>(k) + 1), static_cast<int64_t>(k) + 1));
    ASSERT_TRUE(stream.Connect());
    stream.Replay([&](size_t k) { return datagrams[k]; }, kFrames, kRate, static_cast<int64_t>(kFrames));
    stream.End();
    // (a server that fell behind its pace for a while and caught up is no slower stream)
    const double behind = stream.server.MostBehindSeconds();
    const kw::workspace::LiveLockGuard live;
    const int64_t lost = stream.client.FramesLost();
    EXPECT_EQ(static_cast<int64_t>(times.size()) + lost, static_cast<int64_t>(stream.server.DatagramsSent()));
    ASSERT_FALSE(times.empty());
    // In their order, each once, at the times their numbers give.
    int64_t firstGapAfter = -1;
    for (size_t k = 1; k < times.size(); ++k) {
      ASSERT_GT(times[k].first, times[k - 1].first) << "frame " << k;
      if (firstGapAfter < 0 && times[k].first != times[k - 1].first + 1) firstGapAfter = times[k - 1].first;
      EXPECT_NEAR(times[k].second - times[0].second, static_cast<double>(times[k].first - times[0].first) / kRate, 1e-9)
          << "frame " << times[k].first << " (the server fell behind by " << behind * 1e3 << " ms at most)";
    }
    if (!c.loses) {
      EXPECT_EQ(lost, 0) << stream.client.CountsText();
      EXPECT_EQ(times.size(), kFrames);
      continue;
    }
    ASSERT_GT(lost, 0) << "the stretch fit the queue";
    ASSERT_GT(firstGapAfter, 0);
    // The first line of losses says the frame before them, each names the room that was full.
    const std::string room = "before its room for frames waiting to be read (a queue of 0.0625 MiB beside the frame "
                             "socket's buffer) was full.";
    const std::string afterOne = ", after frame " + std::to_string(firstGapAfter) + " (";
    const std::string afterMany = ", the first after frame " + std::to_string(firstGapAfter) + " (";
    std::vector<std::string> lostLines;
    std::string lines;
    for (const std::string& line : stream.engine.reportedLines) {
      if (line.find(" of the stream w") != std::string::npos) lostLines.push_back(line);
      lines += line + "\n";
    }
    ASSERT_FALSE(lostLines.empty()) << lines;
    EXPECT_TRUE(lostLines.front().find(afterOne) != std::string::npos ||
                lostLines.front().find(afterMany) != std::string::npos)
        << "the first losses came after frame " << firstGapAfter << ":\n" << lines;
    for (const std::string& line : lostLines) EXPECT_NE(line.find(room), std::string::npos) << line;
  }
}

// A server that falls behind and, to catch up, sends its current frame at once, skipping a stretch
// of numbers (100 at 500 frames a second, 4,000 at 250) at the next datagram's pace: the stretch is
// missing, the stream goes on over it (the frame that told the skip too, once the next one shows
// it), nothing says its numbers started again, and the frames' times count on by their numbers.
TEST(BusyStream, AStretchTheServerSkippedToCatchUpIsMissingNotANewNumbering) {
  struct Case {
    double rate;
    int64_t skipped;
  };
  for (const Case& c : {Case{500.0, 100}, Case{250.0, 4000}}) {
    SCOPED_TRACE(c.skipped);
    constexpr size_t kFrames = 600;
    constexpr size_t kSkipAt = 300;
    LiveStream stream(c.rate);
    std::vector<std::pair<int64_t, double>> times;  // each frame applied: its number and time
    stream.onFrame = [&] { times.emplace_back(stream.client.TakenFrameNumber(), stream.engine.FrameTime()); };
    ASSERT_TRUE(stream.Connect());
    const auto numberOf = [&c](size_t k) { return static_cast<int64_t>(k) + 1 + (k >= kSkipAt ? c.skipped : 0); };
    stream.Replay([&](size_t k) { return BuildFrameDatagram(MarkerDocument(numberOf(k)), numberOf(k)); }, kFrames, c.rate,
                  static_cast<int64_t>(kFrames));
    stream.End();
    EXPECT_FALSE(stream.Said("started again"));
    EXPECT_FALSE(stream.Said("does not follow"));
    const kw::workspace::LiveLockGuard live;
    ASSERT_EQ(stream.client.FramesLost(), 0) << "the socket lost frames: the case says nothing";
    EXPECT_EQ(stream.applied.load(), static_cast<int64_t>(kFrames));
    EXPECT_EQ(stream.client.FramesMissing(), c.skipped);
    EXPECT_EQ(stream.client.FramesOutOfSequence(), 0);
    // Every frame in its order at the time its number gives, the first after the stretch too.
    ASSERT_EQ(times.size(), kFrames);
    for (size_t k = 0; k < kFrames; ++k) {
      EXPECT_EQ(times[k].first, numberOf(k)) << "frame " << k;
      EXPECT_NEAR(times[k].second - times[0].second, static_cast<double>(numberOf(k) - 1) / c.rate, 1e-9)
          << "frame " << k << " " << stream.client.StreamFrameRate() << " " << stream.engine.cameraFrameRate;
    }
  }
}

// The server window connects again (the engine reset, then the client connected) to a server that
// streams the same rise: the live rows hold the new connection's frames and its one event, none
// of the connection before.
TEST(BusyStream, ANewConnectionStartsTheLiveRowsAnew) {
  CCommandCatalogue catalogue;
  testing::RegisterLivePipelineCommands(catalogue);
  constexpr double kRate = 100.0;
  constexpr size_t kFrames = 80;
  QtStreamTransport transport;
  CStreamingClient client(&transport);
  CRealTimeEngine engine;
  engine.SetClient(&client);
  engine.cameraFrameRate = static_cast<float>(kRate);
  engine.graphSettings.framesToGraph = 200;
  engine.processingPipeline.LoadScriptText(
      "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::M::X\n/RESULT_NAME=MX\n;\n"
      "Event_Threshold\n/RESULT_EVENT_NAME=UP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=MX\n/SIGNAL_FOLDER=PROCESSED\n"
      "/SELECT_X=TRUE\n/THRESHOLD=0.5\n/ON_ASCENT=TRUE\n/FRAME_WINDOW=4\n;\n");
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 2u);
  std::atomic<int64_t> applied{0};
  double firstTime = -1.0;
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE(session == 0 ? "the first connection" : "the second connection");
    testing::LoopbackStreamServer server;
    engine.Reset();
    ASSERT_TRUE(testing::ConnectToServer(client, transport, server));
    applied = 0;
    engine.SetFrameAppliedHandler([&] {
      if (applied++ == 0) firstTime = engine.FrameTime();
    });
    server.StartReplay([](size_t k) { return BuildFrameDatagram(MarkerDocument(static_cast<int64_t>(k) + 1), static_cast<int64_t>(k) + 1); },
                       kFrames, kRate);
    testing::PumpWhileProgressing([&] { return applied >= static_cast<int64_t>(kFrames); }, [&] { return applied.load(); });
    server.StopReplay();
    client.Disconnect();
    engine.SetFrameAppliedHandler(nullptr);
    const kw::workspace::LiveLockGuard live;
    ASSERT_EQ(applied.load(), static_cast<int64_t>(kFrames));
    const CRow* mx = engine.Table().FindSignal(kRealTimeFileName, "MX", SignalTypes::DERIVED, true, "");
    ASSERT_NE(mx, nullptr);
    size_t values = 0;
    for (const float v : mx->samples) values += v != kNone ? 1 : 0;
    // (the pipeline's frame is two behind the newest)
    EXPECT_EQ(values, kFrames - 2);
    const CRow* up = engine.Table().FindSignal(kRealTimeFileName, "UP", SignalTypes::EVENT_LABEL, false, "");
    ASSERT_NE(up, nullptr);
    ASSERT_EQ(up->samples.size(), 1u);
    EXPECT_NEAR(engine.LiveTimeOrigin() + up->samples[0], firstTime + 50.0 / kRate, 0.5 / kRate);
  }
}

// A server's frame counter that wraps (16 bits, 32 bits, a signed 32-bit one past 2^31 - 1 written
// below 0) at 2,000 frames a second, 20 numbers around the wrap never sent: the numbering goes on
// over the wrap, no frame is dropped, nothing says it started again, and the frames' times count on
// by their numbers.
TEST(BusyStream, ACounterThatWrapsGoesOnOverTheWrap) {
  struct Case {
    const char* name;
    int64_t first;  // the number of the first frame
    int64_t wrap;   // where the counter comes back to 0
    bool signed32;  // written as a signed 32-bit number
  };
  const Case cases[] = {
      {"16 bits", 65536 - 410, int64_t{1} << 16, false},
      {"32 bits", (int64_t{1} << 32) - 410, int64_t{1} << 32, false},
      {"signed 32 bits", (int64_t{1} << 31) - 410, int64_t{1} << 32, true},
  };
  constexpr double kRate = 2000.0;
  constexpr size_t kFrames = 2000;
  // (the gap before the rate is known, whatever the machine's load: more steps than a wrap took)
  constexpr size_t kGapFrom = 400, kGap = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveStream stream(kRate);
    std::atomic<double> firstTime{-1.0};
    stream.onFrame = [&] {
      if (firstTime < 0.0) firstTime = stream.engine.FrameTime();
    };
    ASSERT_TRUE(stream.Connect());
    stream.Replay(
        [&c](size_t k) {
          if (k >= kGapFrom && k < kGapFrom + kGap) return std::string();
          int64_t number = (c.first + static_cast<int64_t>(k)) % c.wrap;
          if (c.signed32 && number >= (int64_t{1} << 31)) number -= int64_t{1} << 32;
          return BuildFrameDatagram(MarkerDocument(1), number);
        },
        kFrames, kRate, static_cast<int64_t>(kFrames - kGap));
    stream.End();
    const kw::workspace::LiveLockGuard live;
    EXPECT_EQ(stream.client.FramesOutOfSequence(), 0);
    EXPECT_EQ(stream.applied.load(), static_cast<int64_t>(kFrames - kGap) - stream.client.FramesLost());
    for (const std::string& line : stream.engine.reportedLines)
      EXPECT_EQ(line.find("started again"), std::string::npos) << line;
    EXPECT_NEAR(stream.engine.FrameTime() - firstTime.load(), static_cast<double>(kFrames - 1) / kRate, 0.25 / kRate);
  }
}

// Thirteen days into a stream at 2,000 frames a second the engine's frame number lies past 2^31:
// it goes on a frame at a time, as the stream's frames do.
TEST(BusyStream, TheFrameNumberGoesOnPastThirteenDays) {
  constexpr double kRate = 2000.0;
  constexpr double kStart = 13.0 * 86400.0;
  constexpr size_t kFrames = 400;
  LiveStream stream(kRate);
  std::vector<int64_t> numbers;
  stream.client.clock = [&stream] { return kStart + static_cast<double>(stream.engine.FramesStepped()) / kRate; };
  stream.onFrame = [&] { numbers.push_back(stream.engine.frameNumber); };
  ASSERT_TRUE(stream.Connect());
  stream.Replay([](size_t k) { return BuildFrameDatagram(MarkerDocument(1), static_cast<int64_t>(k) + 1); }, kFrames,
                kRate, static_cast<int64_t>(kFrames));
  stream.End();
  stream.client.clock = nullptr;
  const kw::workspace::LiveLockGuard live;
  ASSERT_EQ(numbers.size(), kFrames - static_cast<size_t>(stream.client.FramesLost()));
  EXPECT_EQ(numbers.front(), std::llround(kStart * kRate) + 1);
  std::vector<size_t> notOn;  // the frames whose number is not after the one before
  for (size_t k = 1; k < numbers.size(); ++k)
    if (numbers[k] <= numbers[k - 1]) notOn.push_back(k);
  EXPECT_EQ(notOn, std::vector<size_t>{});
  EXPECT_EQ(numbers.back() - numbers.front(), static_cast<int64_t>(kFrames) - 1);
}

// A server that falls behind its pace at 400 frames a second (it stalls a second, or sends slower
// until it is 640 ms behind) and catches up gradually: it is no slower or faster stream. Every
// frame's time is the one its number gives at the stream's rate, after the time of the frame
// before, and the camera frame rate stays the stream's.
TEST(BusyStream, AServerThatFallsBehindAndCatchesUpKeepsTheFramesTimes) {
  constexpr double kRate = 400.0;
  struct Case {
    const char* name;
    double seconds;
    std::function<double(double)> late;  // how late the frame due at t is sent
  };
  const Case cases[] = {
      // (sent again at twice the pace from 2 s, caught up at 3 s)
      {"a stall of a second at 1 s", 4.0, [](double t) { return t < 1.0 ? 0.0 : std::max(0.0, 2.0 + (t - 1.0) / 2.0 - t); }},
      {"640 ms behind over 0.8 s, caught up over a second", 3.0,
       [](double t) { return t < 0.8 ? 0.0 : t < 1.6 ? 0.8 * (t - 0.8) : std::max(0.0, 0.64 * (2.6 - t)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t frames = static_cast<size_t>(c.seconds * kRate);
    LiveStream stream(kRate);
    std::vector<std::pair<int64_t, double>> times;  // each frame applied: its number and time
    stream.onFrame = [&] { times.emplace_back(stream.client.TakenFrameNumber(), stream.engine.FrameTime()); };
    ASSERT_TRUE(stream.Connect());
    stream.ReplayAt([](size_t k) { return BuildFrameDatagram(MarkerDocument(1), static_cast<int64_t>(k) + 1); }, frames,
                    [&c](size_t k) { return static_cast<double>(k) / kRate + c.late(static_cast<double>(k) / kRate); },
                    static_cast<int64_t>(frames));
    stream.End();
    const kw::workspace::LiveLockGuard live;
    ASSERT_GT(times.size(), frames / 2);
    EXPECT_EQ(stream.engine.cameraFrameRate, static_cast<float>(kRate));
    EXPECT_FALSE(stream.Said("camera frame rate"));
    double worst = 0.0;
    int64_t worstFrame = 0, back = 0;
    for (size_t k = 1; k < times.size(); ++k) {
      if (times[k].second <= times[k - 1].second) ++back;
      const double error =
          (times[k].second - times[0].second) - static_cast<double>(times[k].first - times[0].first) / kRate;
      if (std::fabs(error) > std::fabs(worst)) worst = error, worstFrame = times[k].first;
    }
    EXPECT_EQ(back, 0) << "frames timed no later than the frame before";
    EXPECT_LE(std::fabs(worst), 0.5 / kRate) << "frame " << worstFrame << " is off by " << worst * 1e3 << " ms (the server fell behind by "
                                            << stream.server.MostBehindSeconds() * 1e3 << " ms more than it was told)";
  }
}

// The wall clock steps (set by hand or by a time service, a machine resumed) while frames wait in
// the frame socket, the frame thread held across the step: numbered or not, no frame's time jumps
// or goes back, each lies where its frame arrived, and the camera frame rate stays the stream's.
TEST(BusyStream, AWallClockStepWhileFramesWaitLeavesTheirTimesAndTheRate) {
  struct Case {
    const char* name;
    int64_t stepNs;
    bool numbered;
  };
  constexpr int64_t kSecond = 1000000000;
  const Case cases[] = {
      {"an hour on", 3600 * kSecond, true},    {"an hour back", -3600 * kSecond, true},
      {"two seconds on", 2 * kSecond, true},   {"two seconds back", -2 * kSecond, true},
      {"an hour on, frames without numbers", 3600 * kSecond, false},
      {"two seconds back, frames without numbers", -2 * kSecond, false},
  };
  constexpr double kRate = 200.0;
  constexpr size_t kFrames = 700;
  const auto steadyNow = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  const auto systemNow = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveStream stream(kRate);
    // From stepAt on the clock shows the step; the frame thread's first reading of the clock from
    // 30 ms before the step on waits until 100 ms after it, the frames that come meanwhile waiting.
    std::atomic<int64_t> stepAt{std::numeric_limits<int64_t>::max()};
    std::atomic<bool> held{false};
    stream.transport.wallClock = [&](int64_t ns) {
      const int64_t at = stepAt.load();
      if (ns >= at - 30000000 && !held.exchange(true))
        std::this_thread::sleep_for(std::chrono::nanoseconds(at + 100000000 - systemNow()));
      return ns >= at ? ns + c.stepNs : ns;
    };
    // Frame k: marker M at x = k; sent at sentAt[k] (the steady clock).
    std::vector<double> sentAt(kFrames, -1.0);
    std::vector<std::pair<double, double>> times;  // each frame applied: its k and time
    stream.onFrame = [&] {
      ASSERT_FALSE(stream.engine.currentTargets.records.empty());
      times.emplace_back(stream.engine.currentTargets.records.front().x, stream.engine.FrameTime());
    };
    ASSERT_TRUE(stream.Connect());
    stepAt = systemNow() + 2 * kSecond;
    stream.Replay(
        [&](size_t k) {
          TargetDataV2 record;
          record.SetName("M");
          record.x = static_cast<float>(k);
          std::string datagram = BuildFrameDatagram(BuildLabDocument({record}), c.numbered ? static_cast<int64_t>(k) + 1 : 0);
          if (!c.numbered) datagram.erase(datagram.find(" frameno=\"0\""), 12);
          sentAt[k] = steadyNow();
          return datagram;
        },
        kFrames, kRate, static_cast<int64_t>(kFrames));
    stream.End();
    stream.transport.wallClock = nullptr;
    const kw::workspace::LiveLockGuard live;
    ASSERT_TRUE(held.load()) << "the clock never reached the step";
    EXPECT_EQ(stream.engine.cameraFrameRate, static_cast<float>(kRate));
    EXPECT_FALSE(stream.Said("camera frame rate"));
    ASSERT_GT(times.size(), kFrames / 4);
    const auto [first, firstTime] = times.front();
    const size_t k0 = static_cast<size_t>(first);
    double worst = 0.0, worstAt = 0.0;
    int64_t back = 0;
    for (size_t i = 1; i < times.size(); ++i) {
      const auto [k, time] = times[i];
      if (time < times[i - 1].second) ++back;
      // Numbered: at the time its number gives; else where it arrived (it is sent within a
      // millisecond or two, as the time it waited would be lost).
      const double truth = c.numbered ? (k - first) / kRate : sentAt[static_cast<size_t>(k)] - sentAt[k0];
      if (std::fabs(time - firstTime - truth) > std::fabs(worst)) worst = time - firstTime - truth, worstAt = k;
    }
    EXPECT_EQ(back, 0) << "frames timed before the frame before";
    EXPECT_LE(std::fabs(worst), c.numbered ? 1e-9 : 0.04) << "frame " << worstAt << " is off by " << worst * 1e3 << " ms";
  }
}

// A server that pauses over a second and resumes at twice its rate: the frames after the pause
// come late as those of a server that held them back, until they come earlier than the rate before
// allows; from then on the new rate times them, none running ahead of the server's time by more
// than the few frames that told the change, none going back, and the last second's on the server's
// times again.
TEST(BusyStream, AServerThatPausesAndResumesFasterRunsNoFrameAheadOfItsTime) {
  struct Case {
    double before, after;
    size_t changeAt;  // the first datagram after the pause
    size_t frames;
  };
  constexpr double kPause = 1.2;
  for (const Case& c : {Case{100.0, 200.0, 200, 1000}, Case{200.0, 400.0, 400, 2000}}) {
    SCOPED_TRACE(c.after);
    const auto serverSeconds = [&c](size_t k) {
      return k < c.changeAt ? static_cast<double>(k) / c.before
                            : static_cast<double>(c.changeAt) / c.before + kPause + static_cast<double>(k - c.changeAt) / c.after;
    };
    LiveStream stream(c.before);
    std::vector<std::pair<int64_t, double>> times;  // each frame applied: its number and time
    ReplayNumberedFrames(stream, c.frames, serverSeconds, times);
    if (HasFatalFailure()) return;
    const kw::workspace::LiveLockGuard live;
    ASSERT_EQ(stream.client.FramesLost(), 0) << "the socket lost frames: the case says nothing";
    ASSERT_EQ(times.size(), c.frames);
    EXPECT_EQ(stream.engine.cameraFrameRate, static_cast<float>(c.after));
    const auto [firstNumber, firstTime] = times.front();
    const double end = serverSeconds(c.frames - 1);
    double ahead = 0.0, last = 0.0;
    int64_t aheadFrame = 0, back = 0;
    for (size_t k = 0; k < times.size(); ++k) {
      const auto [number, time] = times[k];
      if (k > 0 && time < times[k - 1].second) ++back;
      const double truth = serverSeconds(static_cast<size_t>(number - 1)) - serverSeconds(static_cast<size_t>(firstNumber - 1));
      if (time - firstTime - truth > ahead) ahead = time - firstTime - truth, aheadFrame = number;
      if (serverSeconds(static_cast<size_t>(number - 1)) >= end - 1.0)
        last = std::max(last, std::fabs(time - firstTime - truth));
    }
    const double behind = stream.server.MostBehindSeconds();
    EXPECT_EQ(back, 0) << "frames timed before the frame before";
    EXPECT_LE(ahead, 0.1) << "frame " << aheadFrame << " runs " << ahead * 1e3 << " ms ahead of the server's time (the server fell behind by "
                          << behind * 1e3 << " ms at most)";
    EXPECT_LE(last, 0.5 / c.after + 0.02) << "the last second's frames are off by " << last * 1e3 << " ms";
  }
}

}  // namespace
}  // namespace kw::realtime::ui
