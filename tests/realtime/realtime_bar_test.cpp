// The real-time bar's rules over the test plug-ins (the replay plug-in records its calls), with the
// widgets recorded, and the engine fetching frames from the streaming plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/strings.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "realtime/realtime_bar.h"
#include "realtime/support/captured_trial.h"
#include "replay_plugin.h"
#include "kestrova_test_paths.h"

namespace kw::realtime {
namespace {

using testing::PluginTarget;
using testing::ReplayControls;

class RecordedBar : public IRealTimeBarView {
 public:
  void ClearPlugins() override { plugins.clear(); }
  void AddPlugin(const std::string& name) override { plugins.push_back(name); }
  int FindPlugin(const std::string& name) const override {
    for (size_t k = 0; k < plugins.size(); ++k)
      if (CompareNoCase(plugins[k], name) == 0) return static_cast<int>(k);
    return -1;
  }
  void SelectPluginRow(int row) override { selectedRow = row; }
  void ShowStartStreaming(bool shown) override { startShown = shown; }
  void SetStartStreamingText(const std::string& text) override { startText = text; }
  void ShowConfigure(bool shown) override { configureShown = shown; }
  void ShowPerformCapture(bool shown) override { captureShown = shown; }
  void CheckUnits(float unitsPerMetre) override { checkedUnits = unitsPerMetre; }
  void SetFrameRateText(const std::string& text) override {
    rateText = text;
    ++rateWrites;
  }
  std::string FrameRateText() const override { return rateText; }
  void SetFramesToAverageText(const std::string& text) override { framesText = text; }
  void ShowZeroBaseline(bool shown) override { zeroShown = shown; }
  bool IsVisible() const override { return visible; }
  void ShowStatus(const std::string& text) override { status = text; }
  void ShowCaptureResults(const CProcessingLog& log) override { captureLines = log.entries.size(); }

  std::vector<std::string> plugins;
  int selectedRow = -2, rateWrites = 0;
  bool startShown = true, configureShown = true, captureShown = true, zeroShown = false, visible = true;
  std::string startText, rateText, framesText, status;
  float checkedUnits = 0.0f;
  size_t captureLines = 0;
};

class BarTest : public ::testing::Test {
 protected:
  BarTest() : host(testing::TestPluginHost()), replay(*host) {
    CreateTextCatalogue();
    catalogue = std::make_unique<CCommandCatalogue>();
    RegisterAllCommands(*catalogue);
    engine.SetPluginHost(host.get());
    bar = std::make_unique<CRealTimeBarRules>(&engine, host.get(), &view);
    engine.SetBars(bar.get());
    if (replay.Found()) replay.Clear();
  }
  void SetUp() override { ASSERT_TRUE(replay.Found()) << "ReplayCapture not built in " << testing::TestPluginFolder(); }
  // A new connection to the replay plug-in, emptied, at the rate, its frames numbered from the
  // number (or not numbered) and timed where the place says.
  void Connect(double rate, int32_t firstNumber, bool numbered, ReplayControls::TimePlace place) {
    bar->SelectPlugin("ReplayCapture");
    bar->OnStartStreaming();
    replay.Clear();
    replay.SetRate(static_cast<float>(rate));
    replay.SetFirstNumber(firstNumber);
    replay.SetFrameInfo(numbered, place);
  }
  void ExpectAFrameGivenTwiceIsOneFrame(bool markers);
  std::unique_ptr<kw::plugins::CPluginHost> host;
  ReplayControls replay;
  std::unique_ptr<CCommandCatalogue> catalogue;
  CRealTimeEngine engine;
  RecordedBar view;
  std::unique_ptr<CRealTimeBarRules> bar;
};

TEST_F(BarTest, SelectingAPluginLoadsItAndHandsItItsUnitsAndRate) {
  bar->RefreshPlugins();
  EXPECT_NE(view.FindPlugin("ReplayCapture"), -1);
  EXPECT_NE(view.FindPlugin("CaptureRecorder"), -1);
  EXPECT_EQ(view.FindPlugin("lowpass_filter"), -1);  // not a data-capture plug-in
  EXPECT_EQ(view.rateText, "50");  // in full: as few digits as it needs
  EXPECT_EQ(view.framesText, "10");
  EXPECT_TRUE(view.zeroShown);
  bar->OnPluginSelChange(true, "ReplayCapture");
  EXPECT_EQ(host->LoadedPluginName(), "ReplayCapture");
  // Its command's CAPTURE_UNITS ("mm") checks mm; then the units and the rate go to the plug-in.
  EXPECT_EQ(view.checkedUnits, 1000.0f);
  EXPECT_EQ(replay.Calls(), "units 1000.000000;units 1000.000000;fps 50.000000;");
  EXPECT_TRUE(view.startShown);
  EXPECT_EQ(view.startText, kStartStreamingText);
  EXPECT_TRUE(view.configureShown);
  EXPECT_FALSE(view.captureShown);
  EXPECT_FALSE(host->streaming);
  EXPECT_TRUE(engine.forcePlatforms.reapply);
  // Start twice: start, then stop, and the button says Start again.
  bar->OnStartStreaming();
  EXPECT_TRUE(host->streaming);
  EXPECT_EQ(view.startText, kStopStreamingText);
  bar->OnStartStreaming();
  EXPECT_FALSE(host->streaming);
  EXPECT_EQ(view.startText, kStartStreamingText);
  EXPECT_NE(replay.Calls().find("start;stop;"), std::string::npos);
  bar->OnConfigure();
  EXPECT_NE(replay.Calls().find("configure;"), std::string::npos);
}

TEST_F(BarTest, APluginThatCannotBeStartedStreamsByItselfAndAnUnknownNameStreamsNothing) {
  bar->SelectPlugin("UnitsOnly");
  EXPECT_TRUE(host->streaming);
  EXPECT_FALSE(view.startShown);
  EXPECT_FALSE(view.configureShown);
  // A start that cannot be made keeps the text and says so.
  host->streaming = false;
  view.startText = kStartStreamingText;
  bar->OnStartStreaming();
  EXPECT_FALSE(host->streaming);
  EXPECT_EQ(view.startText, kStartStreamingText);
  EXPECT_EQ(view.status, kStreamNotStartedText);
  bar->SelectPlugin("NoSuchPlugin");
  EXPECT_EQ(bar->SelectedPlugin(), "NoSuchPlugin");
  EXPECT_EQ(host->LoadedModule(), nullptr);
  EXPECT_FALSE(host->streaming);
  EXPECT_FALSE(engine.HasLiveSource());
  EXPECT_FALSE(view.startShown);
  EXPECT_FALSE(view.captureShown);
}

TEST_F(BarTest, DisconnectKeepsTheNameSoRefreshLoadsItAgain) {
  bar->SelectPlugin("ReplayCapture");
  bar->OnStartStreaming();
  bar->OnDisconnect();
  EXPECT_EQ(host->LoadedModule(), nullptr);
  EXPECT_FALSE(host->streaming);
  EXPECT_FALSE(view.startShown);
  EXPECT_EQ(view.selectedRow, -1);
  EXPECT_NE(replay.Calls().find("stop;disconnect;"), std::string::npos);
  EXPECT_EQ(bar->SelectedPlugin(), "ReplayCapture");
  bar->RefreshPlugins();
  EXPECT_EQ(host->LoadedPluginName(), "ReplayCapture");
  // No row selected: the name is forgotten, nothing unloaded.
  bar->OnPluginSelChange(false, "");
  EXPECT_EQ(bar->SelectedPlugin(), "");
  EXPECT_EQ(host->LoadedPluginName(), "ReplayCapture");
}

TEST_F(BarTest, TheEditsTakeOnlyGoodValues) {
  bar->SelectPlugin("ReplayCapture");
  const std::string before = replay.Calls();
  for (const char* bad : {"", "0", "-3", "10000", "abc", "nan", "0x10", "6,5", "60abc"}) bar->OnFrameRateChanged(bad);
  EXPECT_EQ(engine.cameraFrameRate, 50.0f);
  bar->OnFrameRateChanged("120");
  EXPECT_EQ(engine.cameraFrameRate, 120.0f);
  EXPECT_EQ(replay.Calls(), before + "fps 120.000000;");
  view.framesText = "0";
  bar->OnResetZeroBaseline("0");
  EXPECT_EQ(view.framesText, "10");
  EXPECT_TRUE(engine.zeroBaselineRequest);
  bar->OnResetZeroBaseline("25");
  EXPECT_EQ(engine.framesToAverage, 25);
  for (const char* bad : {"6,5", "0x10", "2.5", "1e39"}) {
    view.framesText = bad;
    bar->OnResetZeroBaseline(bad);
    EXPECT_EQ(engine.framesToAverage, 25) << bad;
    EXPECT_EQ(view.framesText, "25") << bad;
  }
  bar->OnUseCalfileForcePlatforms(true);
  EXPECT_EQ(engine.forcePlatforms.source, kw::workspace::kForcesFromCalibrationFile);
  engine.forcePlatforms.reapply = false;
  bar->OnUseCalfileForcePlatforms(false);
  EXPECT_EQ(engine.forcePlatforms.source, kw::workspace::kForcesFromPlugin);
  EXPECT_TRUE(engine.forcePlatforms.reapply);
  bar->OnUnits(100.0f);
  EXPECT_EQ(bar->DistanceScale(), 100.0f);
  EXPECT_NE(replay.Calls().find("units 100.000000;"), std::string::npos);
}

TEST_F(BarTest, TheEnginesStepShowsThePluginsUnitsAndRateWithoutEchoingThem) {
  bar->SelectPlugin("ReplayCapture");
  bar->OnStartStreaming();
  replay.SetConversion(0.01f);
  replay.SetRate(200.0f);
  for (int k = 0; k < 3; ++k)
    replay.AddFrame({PluginTarget("M", 0.1f * k, 0, 0, 0, k / 200.0f)}, {testing::PluginAnalog("A1", 5.0f * k, k / 200.0f)});
  const std::string before = replay.Calls();
  const int writes = view.rateWrites;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(engine.StepFrame()) << k;
  EXPECT_EQ(replay.Calls(), before);  // nothing went back to the plug-in
  EXPECT_EQ(view.checkedUnits, 100.0f);
  EXPECT_EQ(view.rateText, "200");
  EXPECT_EQ(view.rateWrites, writes + 1);  // written once, when it changed
  EXPECT_FLOAT_EQ(engine.forcePlatforms.captureUnitsPerMetre, 100.0f);
  EXPECT_EQ(engine.cameraFrameRate, 200.0f);
  // The plug-in's rate replaced the user's 50, which a warning names.
  EXPECT_EQ(engine.reportedLines,
            std::vector<std::string>{"Warning! The camera frame rate is 50 frames/s, but the plug-in gives 200 frames/s: "
                                     "200 is used."});
  EXPECT_EQ(engine.RecentFrameNumbers()[4], 3);
  EXPECT_FLOAT_EQ(engine.CurrentTargets().records[0].x, 0.2f);
  ASSERT_EQ(engine.CurrentAnalogs().records.size(), 1u);
  EXPECT_EQ(engine.CurrentAnalogs().records[0].value, 10.0f);
  // A failed fetch stops and disconnects the plug-in and says so.
  std::vector<std::string> notes;
  engine.notify = [&notes](const std::string& text) { notes.push_back(text); };
  replay.FailNext(1);
  EXPECT_FALSE(engine.StepFrame());
  EXPECT_FALSE(host->streaming);
  EXPECT_EQ(notes, std::vector<std::string>{kBadPluginReturnText});
  EXPECT_NE(replay.Calls().find("stop;disconnect;"), std::string::npos);
  EXPECT_FALSE(engine.StepFrame());
}

// A plug-in whose frame number never advances (the recorder gives 7 each time) and one that
// starts numbering again lose no captured frame: each such frame follows the one before, and the
// trial says so.
TEST_F(BarTest, APluginsFrameNumbersThatDoNotAdvanceLoseNoCapturedFrame) {
  bar->SelectPlugin("CaptureRecorder");
  bar->OnStartStreaming();
  for (int k = 0; k < 300; ++k) ASSERT_TRUE(engine.StepFrame()) << k;
  testing::CapturedTrial trial = testing::CaptureTrial(engine);
  ASSERT_EQ(trial.error, "");
  EXPECT_EQ(trial.frames, static_cast<int32_t>(LiveCapture::kFrames));
  // Every frame holds the marker.
  EXPECT_EQ(std::count(trial.x.begin(), trial.x.end(), -999999.0f), 0);
  // The recorder's marker names are 1,023 characters long, more than a C3D label holds.
  ASSERT_EQ(trial.warnings.size(), 2u);
  EXPECT_EQ(trial.warnings[0], "Warning! A marker's name is longer than the 255 characters a C3D label holds: the "
                               "trial names it " + std::string(255, 'M') + ".");
  EXPECT_EQ(trial.warnings[1].rfind("Warning! The source's frame numbers did not advance at 250 frames of the captured "
                                    "trial (the first at frame 1: 7 after 7): each follows the frame before it",
                                    0),
            0u)
      << trial.warnings[1];

  // The replay plug-in numbers its frames from 1; cleared, it starts at 1 again, and so do the
  // frames' times.
  bar->SelectPlugin("ReplayCapture");
  bar->OnStartStreaming();
  replay.SetConversion(0.001f);  // millimetres, kept as they come
  const auto replayFrames = [&](int from, int to) {
    for (int k = from; k <= to; ++k)
      replay.AddFrame({PluginTarget("M", static_cast<float>(k), 0, 0, 0, static_cast<float>(k - from) / 120.0f)}, {});
    for (int k = from; k <= to; ++k) ASSERT_TRUE(engine.StepFrame()) << k;
  };
  replayFrames(1, 100);
  replay.Clear();
  replayFrames(101, 150);
  trial = testing::CaptureTrial(engine, "M");
  ASSERT_EQ(trial.error, "");
  ASSERT_EQ(trial.frames, 150);
  for (int32_t f = 1; f <= 150; ++f) EXPECT_EQ(trial.x[static_cast<size_t>(f - 1)], static_cast<float>(f)) << f;
  ASSERT_EQ(trial.warnings.size(), 1u);
  EXPECT_EQ(trial.warnings[0].rfind("Warning! The source's frame numbers went back (as when the source starts again) "
                                    "at 1 frame of the captured trial (at frame 101: 1 after 100)",
                                    0),
            0u)
      << trial.warnings[0];
}

// A plug-in that has streamed for hours at 1,000 frames a second, or at the highest rate taken
// (9,999): its times, in single precision, step by 8 ms after a day, but each frame keeps its own
// number and time in the engine, carried on by the plug-in's frame numbers (a new stream, a day
// on, eleven days on; numbered from 1, or, as a plug-in that has counted since the start, from the
// frames of the time, 864 million after a day at 9,999 frames a second).
TEST_F(BarTest, APluginsFramesKeepTheirTimesAfterADay) {
  bar->SelectPlugin("ReplayCapture");
  bar->OnStartStreaming();
  struct Case {
    double rate;
    double start;
    bool counted;  // numbered from the frames of the start
  };
  const Case cases[] = {{1000.0, 0.0, false},   {1000.0, 86400.0, false}, {1000.0, 1.0e6, false},
                        {1000.0, 86400.0, true}, {9999.0, 86400.0, false}, {9999.0, 86400.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " s at " << c.rate << (c.counted ? ", counted" : ""));
    const double rate = c.rate;
    replay.Clear();
    replay.SetRate(static_cast<float>(rate));
    if (c.counted) replay.SetFirstNumber(static_cast<int32_t>(std::llround(c.start * rate)) + 1);
    engine.Reset();
    constexpr int kCount = 300;
    for (int k = 0; k < kCount; ++k)
      replay.AddFrame({PluginTarget("M", static_cast<float>(k), 0, 0, 0, static_cast<float>(c.start + k / rate))}, {});
    std::vector<int32_t> steps;
    std::vector<double> gaps;
    int32_t number = 0;
    double time = 0.0;
    for (int k = 0; k < kCount; ++k) {
      ASSERT_TRUE(engine.StepFrame()) << k;
      if (k > 0) {
        steps.push_back(engine.frameNumber - number);
        gaps.push_back(engine.FrameTime() - time);
      }
      number = engine.frameNumber;
      time = engine.FrameTime();
    }
    EXPECT_EQ(steps, std::vector<int32_t>(kCount - 1, 1));
    for (const double gap : gaps) EXPECT_NEAR(gap, 1.0 / rate, 1e-6);
    // The frame's time is the plug-in's within its single precision.
    const float last = static_cast<float>(c.start + (kCount - 1) / rate);
    EXPECT_NEAR(engine.FrameTime(), last, std::nextafter(last, 1e30f) - last);
  }
}

TEST_F(BarTest, APluginsFramesWithoutRecordTimesAreTimedByTheirInformationOrNumber) {
  using Place = ReplayControls::TimePlace;
  struct Case {
    bool numbered;
    Place place;
    double start;  // the source's time of the first frame
    bool warned;   // neither a time nor a number
  };
  // (a time alone in single precision tells frames at 1000 frames/s apart for minutes, not a day)
  const Case cases[] = {{true, Place::FrameInformation, 86400.0, false},
                        {false, Place::FrameInformation, 10.0, false},
                        {true, Place::Nowhere, 86400.0, false},
                        {false, Place::Nowhere, 86400.0, true}};
  constexpr double kRate = 1000.0;
  constexpr int kCount = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.numbered ? "numbered" : "not numbered") << ", time place "
                                      << static_cast<int>(c.place));
    // Each case a new connection.
    Connect(kRate, static_cast<int32_t>(std::llround(c.start * kRate)) + 1, c.numbered, c.place);
    engine.reportedLines.clear();
    std::vector<std::string> notified;
    engine.notify = [&notified](const std::string& line) { notified.push_back(line); };
    for (int k = 0; k < kCount; ++k)
      replay.AddFrame({PluginTarget("M", static_cast<float>(k), 0, 0, 0, static_cast<float>(c.start + k / kRate))},
                      {testing::PluginAnalog("A", 1.0f, static_cast<float>(c.start + k / kRate))});
    std::vector<int64_t> numbers;
    std::vector<double> times;
    for (int k = 0; k < kCount; ++k) {
      ASSERT_TRUE(engine.StepFrame()) << k;
      numbers.push_back(engine.frameNumber);
      times.push_back(engine.FrameTime());
    }
    // A stream with a time or a number keeps the source's (a day's frames from 86,400,001); one
    // with neither counts from 0.
    const double first = c.warned ? 0.0 : c.start;
    const int32_t firstNumber = static_cast<int32_t>(std::llround(first * kRate)) + 1;
    for (int k = 0; k < kCount; ++k) {
      EXPECT_EQ(numbers[k], firstNumber + k) << k;
      EXPECT_NEAR(times[k], first + k / kRate, 0.01 / kRate) << k;
    }
    const std::string warning =
        "Warning! The plug-in ReplayCapture gives its frames neither a time nor a frame number: each is taken one "
        "frame period after the one before.";
    const std::vector<std::string> said = c.warned ? std::vector<std::string>{warning} : std::vector<std::string>{};
    const auto naming = [](std::vector<std::string> lines) {
      std::erase_if(lines, [](const std::string& line) { return line.find("ReplayCapture") == std::string::npos; });
      return lines;
    };
    EXPECT_EQ(naming(engine.reportedLines), said);
    EXPECT_EQ(naming(notified), said);
    engine.notify = nullptr;
  }
}

// A fetch that gives no records, number or time is no new frame (none yet, between two frames,
// none after the last): the step applies nothing, and the frame shown, its time and number, the
// live times and their origin (moved on, hours into the stream) and the frames stepped stay; the
// next frame follows on from the last.
TEST_F(BarTest, APluginsEmptyFetchIsNoFrameAndChangesNoTime) {
  using Place = ReplayControls::TimePlace;
  struct Case {
    const char* name;
    bool numbered;
    Place place;
  };
  const Case cases[] = {{"record times", true, Place::Records},
                        {"frame-information times", true, Place::FrameInformation},
                        {"numbers only", true, Place::Nowhere},
                        {"neither", false, Place::Nowhere}};
  constexpr double kRate = 100.0;
  constexpr double kStart = 20000.0;  // past the live times' first span at the rate
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(kRate, static_cast<int32_t>(std::llround(kStart * kRate)) + 1, c.numbered, c.place);
    const double first = c.numbered ? kStart : 0.0;
    int served = 0;
    const auto addFrames = [&](int count) {
      for (int k = 0; k < count; ++k, ++served) {
        const auto t = static_cast<float>(kStart + served / kRate);
        replay.AddFrame({PluginTarget("M", static_cast<float>(served), 0, 0, 0, t)}, {testing::PluginAnalog("A", 1.0f, t)});
      }
    };
    // What the user is shown, in a line.
    const auto shown = [this] {
      std::string text = FormatStdString("stepped %lld, frame %lld at %.4f s, live origin %.4f s, recent",
                                         static_cast<long long>(engine.FramesStepped()),
                                         static_cast<long long>(engine.frameNumber),
                                         engine.FrameTime(), engine.LiveTimeOrigin());
      for (size_t k = 0; k < 5; ++k)
        text += FormatStdString(" %d %.4f", engine.RecentFrameNumbers()[k], engine.RecentFrameTimes()[k]);
      for (const TargetDataV2& record : engine.CurrentTargets().records) text += FormatStdString(", %s %g", record.name, record.x);
      return text;
    };
    const auto emptyFetches = [&](const char* where) {
      SCOPED_TRACE(where);
      const std::string before = shown();
      for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(engine.StepFrame()) << k;
        EXPECT_EQ(shown(), before) << k;
      }
    };
    const auto stepFrames = [&](int from, int to) {
      for (int k = from; k < to; ++k) {
        ASSERT_TRUE(engine.StepFrame()) << k;
        EXPECT_NEAR(engine.FrameTime(), first + k / kRate, 0.002) << k;
        EXPECT_EQ(engine.frameNumber, std::llround(first * kRate) + 1 + k) << k;
      }
    };
    emptyFetches("at the start");
    addFrames(5);
    stepFrames(0, 5);
    if (c.numbered) EXPECT_GT(engine.LiveTimeOrigin(), 0.0);
    emptyFetches("between frames");
    addFrames(5);
    stepFrames(5, 10);
    emptyFetches("after the last frame");
    EXPECT_EQ(replay.FramesServed(), 10);
  }
}

// A plug-in that only numbers its frames is timed from the first number of the connection when
// that is 0, else from 1 (keeping the plug-in's numbers): frames numbered from 0 no longer share a
// time with the next.
TEST_F(BarTest, APluginsNumberedFramesEachTakeTheirOwnTime) {
  constexpr double kRate = 100.0;
  struct Case {
    int32_t firstNumber;
    int32_t shownNumber;  // the first frame's number shown
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2000001, 2000001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstNumber);
    Connect(kRate, c.firstNumber, true, ReplayControls::TimePlace::Nowhere);
    for (int k = 0; k < 5; ++k) replay.AddFrame({PluginTarget("M", static_cast<float>(k), 0, 0, 0, 0.0f)}, {});
    for (int k = 0; k < 5; ++k) {
      ASSERT_TRUE(engine.StepFrame()) << k;
      EXPECT_EQ(engine.frameNumber, c.shownNumber + k) << k;
      EXPECT_NEAR(engine.FrameTime(), (c.shownNumber - 1 + k) / kRate, 1e-9) << k;
    }
  }
}

// A plug-in that only numbers its frames and changes its rate mid-stream (100 frames a second, then
// 50, then 200): each frame after the change is one period of the new rate after the one before
// (on the frames of that rate: within half of one), and the times go on from the frames before.
TEST_F(BarTest, APluginsNumberedFramesCountOnAcrossAChangeOfItsRate) {
  Connect(100.0, 1, true, ReplayControls::TimePlace::Nowhere);
  double before = -0.01;
  int32_t frames = 0;
  for (const double rate : {100.0, 50.0, 200.0}) {
    SCOPED_TRACE(rate);
    replay.SetRate(static_cast<float>(rate));
    for (int k = 0; k < 20; ++k, ++frames) {
      replay.AddFrame({PluginTarget("M", static_cast<float>(frames), 0, 0, 0, 0.0f)}, {});
      ASSERT_TRUE(engine.StepFrame()) << k;
      EXPECT_NEAR(engine.FrameTime() - before, 1.0 / rate, (k == 0 ? 0.5 / rate : 0.0) + 1e-9) << "frame " << frames;
      before = engine.FrameTime();
    }
  }
}

// A plug-in that does not number its frames, streaming for hours at 1,000 frames a second or at
// the highest rate taken: its single-precision times step by 1 ms after 3 hours and by 8 ms after a
// day, yet each frame keeps its own number and time, one frame period after the one before, in the
// live frame, the live times and a captured trial; the times stay within a step of the plug-in's.
// A plug-in that skips frames is timed on within that step, never twice at one time.
TEST_F(BarTest, APluginsFramesWithoutNumbersKeepTheirTimesOverADay) {
  using Place = ReplayControls::TimePlace;
  struct Case {
    double rate;
    double start;
    Place place;
    int every;  // the plug-in gives every this many frames of its source
  };
  const Case cases[] = {{1000.0, 10800.0, Place::Records, 1},         {1000.0, 86400.0, Place::Records, 1},
                        {9999.0, 10800.0, Place::Records, 1},         {9999.0, 86400.0, Place::Records, 1},
                        {1000.0, 86400.0, Place::FrameInformation, 1}, {9999.0, 86400.0, Place::FrameInformation, 1},
                        {1000.0, 86400.0, Place::Records, 3}};
  constexpr int kCount = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " s at " << c.rate << ", time place " << static_cast<int>(c.place)
                                      << ", every " << c.every);
    Connect(c.rate, 1, false, c.place);
    engine.reportedLines.clear();
    const auto plugins = [](double t) { return static_cast<float>(t); };
    for (int k = 0; k < kCount; ++k) {
      const double t = c.start + k * c.every / c.rate;
      replay.AddFrame({PluginTarget("M", static_cast<float>(k), 0, 0, 0, plugins(t))}, {});
    }
    std::vector<double> times;
    std::vector<int64_t> numbers;
    std::vector<int> liveTimesNotOn;  // the frames whose live time is not after the one before
    for (int k = 0; k < kCount; ++k) {
      ASSERT_TRUE(engine.StepFrame()) << k;
      times.push_back(engine.FrameTime());
      numbers.push_back(engine.frameNumber);
      const std::array<double, 5> recent = engine.RecentFrameTimes();
      if (k > 0 && !(recent[4] > recent[3])) liveTimesNotOn.push_back(k);
    }
    EXPECT_EQ(liveTimesNotOn, std::vector<int>{});
    std::vector<int> offPlugins, notOneOn;
    for (int k = 1; k < kCount; ++k) {
      const float plugin = plugins(c.start + k * c.every / c.rate);
      const double step = std::nextafter(plugin, 1e30f) - plugin;
      if (std::fabs(times[k] - plugin) > step + 0.5 / c.rate) offPlugins.push_back(k);
      const bool on = c.every == 1 ? numbers[k] - numbers[k - 1] == 1 && std::fabs(times[k] - times[k - 1] - 1.0 / c.rate) < 1e-6
                                   : numbers[k] > numbers[k - 1] && times[k] > times[k - 1];
      if (!on) notOneOn.push_back(k);
    }
    EXPECT_EQ(offPlugins, std::vector<int>{});
    EXPECT_EQ(notOneOn, std::vector<int>{});
    // No number and no time is said of a plug-in that gives times.
    for (const std::string& line : engine.reportedLines) EXPECT_EQ(line.find("ReplayCapture"), std::string::npos) << line;
    if (c.every != 1) continue;
    const testing::CapturedTrial trial = testing::CaptureTrial(engine, "M");
    ASSERT_EQ(trial.error, "");
    ASSERT_EQ(trial.frames, static_cast<int32_t>(LiveCapture::kFrames));
    for (int32_t f = 0; f < trial.frames; ++f)
      EXPECT_EQ(trial.x[static_cast<size_t>(f)], static_cast<float>(kCount - trial.frames + f)) << f;
  }
}

// A plug-in that sends analog records only (no marker record, no number, no time): each fetch with
// analog samples is a frame, its samples the live analog records, timed by their times or, without
// them, one frame period after the one before (said once); a fetch with none is no frame.
TEST_F(BarTest, APluginsAnalogOnlyFramesAreFrames) {
  using Place = ReplayControls::TimePlace;
  struct Case {
    Place place;
    double start;
    bool warned;
  };
  const Case cases[] = {{Place::Records, 5.0, false}, {Place::Records, 86400.0, false}, {Place::Nowhere, 0.0, true}};
  constexpr double kRate = 1000.0;
  constexpr int kCount = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "time place " << static_cast<int>(c.place) << " from " << c.start);
    Connect(kRate, 1, false, c.place);
    engine.reportedLines.clear();
    EXPECT_FALSE(engine.StepFrame());  // nothing yet
    const int64_t stepped = engine.FramesStepped();
    for (int k = 0; k < kCount; ++k) {
      const auto t = static_cast<float>(c.start + k / kRate);
      replay.AddFrame({}, {testing::PluginAnalog("F1", static_cast<float>(k), t), testing::PluginAnalog("F2", static_cast<float>(-k), t)});
    }
    for (int k = 0; k < kCount; ++k) {
      ASSERT_TRUE(engine.StepFrame()) << k;
      const std::vector<AnalogDataV2>& analogs = engine.CurrentAnalogs().records;
      ASSERT_EQ(analogs.size(), 2u) << k;
      EXPECT_EQ(analogs[0].value, static_cast<float>(k)) << k;
      EXPECT_EQ(analogs[1].value, static_cast<float>(-k)) << k;
      EXPECT_NEAR(engine.FrameTime(), c.start + k / kRate, 1e-6) << k;
      EXPECT_EQ(engine.FramesStepped(), stepped + k + 1);
    }
    EXPECT_FALSE(engine.StepFrame());  // none after the last
    EXPECT_EQ(engine.FramesStepped(), stepped + kCount);
    EXPECT_NEAR(engine.FrameTime(), c.start + (kCount - 1) / kRate, 1e-6);
    const auto naming = [](std::vector<std::string> lines) {
      std::erase_if(lines, [](const std::string& line) { return line.find("ReplayCapture") == std::string::npos; });
      return lines;
    };
    EXPECT_EQ(naming(engine.reportedLines).size(), c.warned ? 1u : 0u);
  }
}

// A plug-in that gives the frame it gave last again (the same records at the same time, as one does
// while no new frame came), its frames unnumbered and timed in their records: the repeat is no new
// frame; the frames keep their values and times, hours on too. Frames k: 0, 0, 1, 2, 2, 2, 3, each
// one analog record or one marker of value k.
void BarTest::ExpectAFrameGivenTwiceIsOneFrame(bool markers) {
  for (const auto& [rate, start] : {std::pair{1000.0, 5.0}, std::pair{100.0, 20000.0}}) {
    SCOPED_TRACE(start);
    Connect(rate, 1, false, ReplayControls::TimePlace::Records);
    const int64_t stepped = engine.FramesStepped();
    for (const int k : {0, 0, 1, 2, 2, 2, 3}) {
      const auto t = static_cast<float>(start + k / rate);
      if (markers) replay.AddFrame({PluginTarget("M", static_cast<float>(k), 0, 0, 0, t)}, {});
      else replay.AddFrame({}, {testing::PluginAnalog("F1", static_cast<float>(k), t)});
    }
    std::vector<float> values;
    for (int fetch = 0; fetch < 7; ++fetch)
      if (engine.StepFrame()) {
        values.push_back(markers ? engine.CurrentTargets().records.at(0).x
                                 : engine.CurrentAnalogs().records.at(0).value);
        EXPECT_NEAR(engine.FrameTime(), start + values.back() / rate, 1e-6);
      }
    EXPECT_EQ(values, (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(engine.FramesStepped(), stepped + 4);
  }
}

TEST_F(BarTest, APluginsAnalogOnlyFrameGivenTwiceIsOneFrame) { ExpectAFrameGivenTwiceIsOneFrame(false); }

TEST_F(BarTest, APluginsMarkerFrameGivenTwiceIsOneFrame) { ExpectAFrameGivenTwiceIsOneFrame(true); }

// The same for numbered marker frames without times: a number given again with the same records,
// once the numbers have advanced, is no new frame (numbers that never advance are the recorder's
// above, each fetch a frame).
TEST_F(BarTest, APluginsNumberedMarkerFrameGivenTwiceIsOneFrame) {
  constexpr double kRate = 100.0;
  Connect(kRate, 1, true, ReplayControls::TimePlace::Nowhere);
  const std::vector<int32_t> numbers = {1, 2, 2, 3, 3, 3, 4};
  replay.SetNumbers(numbers);
  for (const int32_t n : numbers) replay.AddFrame({PluginTarget("M", static_cast<float>(n), 0, 0, 0, 0.0f)}, {});
  const int64_t stepped = engine.FramesStepped();
  std::vector<float> values;
  for (size_t fetch = 0; fetch < numbers.size(); ++fetch)
    if (engine.StepFrame()) {
      values.push_back(engine.CurrentTargets().records.at(0).x);
      EXPECT_NEAR(engine.FrameTime(), (values.back() - 1.0) / kRate, 1e-6);
    }
  EXPECT_EQ(values, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_EQ(engine.FramesStepped(), stepped + 4);
}

// The very first numbered frame given again, before any number has advanced, with its time in the
// records or in the frame information (from 0, or later): the repeat is no new frame. (Without a
// time it cannot be told from numbers that never advance, the recorder's above.)
TEST_F(BarTest, APluginsFirstNumberedFrameGivenTwiceIsOneFrame) {
  using Place = ReplayControls::TimePlace;
  constexpr double kRate = 100.0;
  for (const Place place : {Place::Records, Place::FrameInformation})
    for (const double start : {0.0, 5.0}) {
      SCOPED_TRACE(::testing::Message() << "time place " << static_cast<int>(place) << " from " << start);
      Connect(kRate, 1, true, place);
      const std::vector<int32_t> numbers = {1, 1, 2, 3};
      replay.SetNumbers(numbers);
      for (const int32_t n : numbers)
        replay.AddFrame({PluginTarget("M", static_cast<float>(n), 0, 0, 0, static_cast<float>(start + (n - 1) / kRate))}, {});
      const int64_t stepped = engine.FramesStepped();
      std::vector<float> values;
      for (size_t fetch = 0; fetch < numbers.size(); ++fetch)
        if (engine.StepFrame()) {
          values.push_back(engine.CurrentTargets().records.at(0).x);
          EXPECT_NEAR(engine.FrameTime(), start + (values.back() - 1.0) / kRate, 1e-6);
        }
      EXPECT_EQ(values, (std::vector<float>{1.0f, 2.0f, 3.0f}));
      EXPECT_EQ(engine.FramesStepped(), stepped + 3);
    }
}

// A plug-in's signed 32-bit frame numbers going on past 2^31 - 1 to -2^31 (after 2.49 days at the
// highest rate taken), and on through -1 to 0, are followed: the frames keep their numbers' times
// and places, those timed by their numbers alone and those whose single-precision times the
// numbers carry, and a captured trial holds every frame across the wrap.
TEST_F(BarTest, APluginsFrameNumbersGoOnPastTheSigned32BitWrap) {
  using Place = ReplayControls::TimePlace;
  constexpr double kRate = 9999.0;
  constexpr int kCount = 300;
  struct Case {
    int32_t first;   // the wrap at the 100th frame
    double counted;  // the frames before the first
    Place place;
  };
  const Case cases[] = {{2147483647 - 99, 2147483647.0 - 100, Place::Nowhere},
                        {2147483647 - 99, 2147483647.0 - 100, Place::Records},
                        {-99, 4294967296.0 - 100, Place::Nowhere},
                        {-99, 4294967296.0 - 100, Place::Records}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << ", time place " << static_cast<int>(c.place));
    Connect(kRate, c.first, true, c.place);
    engine.reportedLines.clear();
    const double start = c.counted / kRate;
    for (int k = 0; k < kCount; ++k)
      replay.AddFrame({PluginTarget("M", static_cast<float>(k), 0, 0, 0, static_cast<float>(start + k / kRate))}, {});
    std::vector<double> times;
    for (int k = 0; k < kCount; ++k) {
      ASSERT_TRUE(engine.StepFrame()) << k;
      times.push_back(engine.FrameTime());
    }
    EXPECT_NEAR(times[0], start, 1.0 / 32.0);  // the plug-in's time in single precision
    for (int k = 1; k < kCount; ++k) ASSERT_NEAR(times[k] - times[k - 1], 1.0 / kRate, 1e-6) << k;
    for (const std::string& line : engine.reportedLines) EXPECT_EQ(line.find("ReplayCapture"), std::string::npos) << line;
    const testing::CapturedTrial trial = testing::CaptureTrial(engine, "M");
    ASSERT_EQ(trial.error, "");
    EXPECT_EQ(trial.warnings, std::vector<std::string>{});
    ASSERT_EQ(trial.frames, static_cast<int32_t>(LiveCapture::kFrames));
    for (int32_t f = 0; f < trial.frames; ++f)
      EXPECT_EQ(trial.x[static_cast<size_t>(f)], static_cast<float>(kCount - trial.frames + f)) << f;
  }
}

// A plug-in fetched less often than its frames come (a busy machine's ticks: here every 20th
// frame, 25 ms apart) whose frame counter wraps, past 2^16 or past 2^32: the frames after the wrap
// keep their numbers' times and places, timed by their numbers alone or carried in single
// precision, and a captured trial holds them where their numbers put them, with no warning.
TEST_F(BarTest, APluginsFrameCounterWrapsBetweenFramesFetchedFarApart) {
  using Place = ReplayControls::TimePlace;
  constexpr double kRate = 1000.0;
  constexpr int kCount = 16;
  constexpr int kStep = 20;
  struct Case {
    const char* what;
    int64_t first;    // the counter's first number: it wraps after the 10th frame
    int64_t counter;  // where it wraps
    Place place;
  };
  const Case cases[] = {{"a 16-bit counter, timed by its numbers", 65536 - 190, int64_t{1} << 16, Place::Nowhere},
                        {"a 16-bit counter, timed in its records", 65536 - 190, int64_t{1} << 16, Place::Records},
                        {"a 32-bit counter, timed by its numbers", (int64_t{1} << 32) - 190, int64_t{1} << 32, Place::Nowhere},
                        {"a 32-bit counter, timed in its records", (int64_t{1} << 32) - 190, int64_t{1} << 32, Place::Records}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Connect(kRate, 0, true, c.place);
    std::vector<int32_t> numbers;
    for (int k = 0; k < kCount; ++k)
      numbers.push_back(static_cast<int32_t>(static_cast<uint32_t>((c.first + int64_t{kStep} * k) % c.counter)));
    replay.SetNumbers(numbers);
    // The frames from 20 hours on, where single precision no longer tells them apart.
    const double start = 72000.0;
    for (int k = 0; k < kCount; ++k)
      replay.AddFrame({PluginTarget("M", static_cast<float>(k), 0, 0, 0, static_cast<float>(start + kStep * k / kRate))}, {});
    std::vector<double> times;
    for (int k = 0; k < kCount; ++k) {
      if (k > 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      ASSERT_TRUE(engine.StepFrame()) << k;
      times.push_back(engine.FrameTime());
    }
    for (int k = 1; k < kCount; ++k) EXPECT_NEAR(times[k] - times[k - 1], kStep / kRate, 1e-6) << k;
    const testing::CapturedTrial trial = testing::CaptureTrial(engine, "M");
    EXPECT_EQ(trial.error, "");
    EXPECT_EQ(trial.warnings, std::vector<std::string>{});
    // The newest 250 frames' places: every 20th holds a frame, the last the newest.
    EXPECT_EQ(trial.frames, 241);
    if (trial.frames != 241) continue;
    for (int32_t f = 0; f < trial.frames; ++f)
      EXPECT_EQ(trial.x[static_cast<size_t>(f)], f % kStep == 0 ? static_cast<float>(kCount - 13 + f / kStep) : -999999.0f)
          << f;
  }
}

}  // namespace
}  // namespace kw::realtime
