/*
 * Checks how a motion file turns frame texts, time texts and event names into frames and times,
 * and how it picks time windows out of event rows. Frames count from 1 and times from 0, so frame
 * n at rate r lies at (n - 1) / r. Each test builds a fixture, adds event rows where it needs them
 * and queries the file directly. Texts that are neither numbers nor EOF forms go to an installed
 * evaluator, and event sequences go to an installed search; both outlive the file, so a test that
 * sets one must clear it again. Failures show as kMissing for times and -999999 for frames.
 */
#include <gtest/gtest.h>

#include "data/motionfile/motion_file_services.h"
#include "data/signal_types.h"
#include "motion_file_fixture.h"

namespace {
using kw::data::kMissing;

// Installs an expression evaluator that knows a few texts, and removes it afterwards.
class ScopedEvaluator {
 public:
  // Returning false means the text is unknown, while "MISSING" is known and evaluates to the
  // missing number, so both ways to fail can be tested. Texts must match exactly, including case.
  ScopedEvaluator() {
    kw::motionfile::SetExpressionEvaluator([](const std::string& text, const std::string&, double& value) {
      if (text == "10+2")
        value = 12.0;
      else if (text == "ZERO")
        value = 0.0;
      else if (text == "HALF")
        value = 0.5;
      else if (text == "MISSING")
        value = -999999.0;
      else if (text == "NEG")
        value = -7.9;
      else
        return false;
      return true;
    });
  }
  // Clears the evaluator instead of restoring an earlier one, so two of these must not be nested.
  ~ScopedEvaluator() { kw::motionfile::SetExpressionEvaluator(nullptr); }
};
}  // namespace

TEST(FrameTimes, TimeToFrame) {
  // With rate 8, a time of 0.0625 s is exactly half a frame in binary, so rounding is tested on a
  // true tie. Halves go away from zero before the 1 is added: 0.5 becomes 1 and gives frame 2, and
  // -0.5 becomes -1 and gives frame 0.
  MotionFileFixture f("C:\\t.c3d", 300, 8.0f);
  EXPECT_EQ(f.file->TimeToFrame(0.0f, false), 1);
  EXPECT_EQ(f.file->TimeToFrame(0.0625f, false), 2);
  EXPECT_EQ(f.file->TimeToFrame(-0.0625f, false), 0);
  f.file->m_PointRate = 100.0f;
  f.file->m_AnalogSamplesPerFrame = 10;
  f.file->m_AnalogRate = 50.0f;
  // The analog rate comes from point rate times samples per frame, 100 * 10, and the stored 50 is
  // ignored. 0.0125 s is 12.5 samples, rounded to 13, plus 1.
  EXPECT_EQ(f.file->TimeToFrame(0.0125f, true), 14);  // 1000 Hz
  f.file->m_PointRate = 0.0f;
  // Without a point rate the product is useless, so the stored rate of 50 counts: 1 s * 50 + 1 =
  // 51.
  EXPECT_EQ(f.file->TimeToFrame(1.0f, true), 51) << "the stored analog rate";
}

TEST(FrameTimes, FrameTextToTime) {
  ScopedEvaluator evaluator;
  MotionFileFixture f("C:\\t.c3d", 300, 100.0f);
  f.file->m_AnalogSamplesPerFrame = 10;
  EXPECT_FLOAT_EQ(f.file->FrameTextToTime("eof", 100.0f), 2.99f);
  // At the analog rate EOF is the last sample, 300 * 10 = 3000, which lies at 2999 / 1000 s.
  EXPECT_FLOAT_EQ(f.file->FrameTextToTime("EOF", 1000.0f), 2.999f);
  EXPECT_FLOAT_EQ(f.file->FrameTextToTime("1", 100.0f), 0.0f);
  // Frame 0 is not refused as a number; it lies one frame before time 0.
  EXPECT_FLOAT_EQ(f.file->FrameTextToTime("0", 100.0f), -0.01f);
  // A frame is a whole number (an exponent too), EOF or EOF-N; a number with decimals is none.
  EXPECT_FLOAT_EQ(f.file->FrameTextToTime(" 11 ", 100.0f), 0.1f);
  EXPECT_FLOAT_EQ(f.file->FrameTextToTime("1e1", 100.0f), 0.09f);
  EXPECT_FLOAT_EQ(f.file->FrameTextToTime("EOF-10", 100.0f), 2.89f);
  // The 10 is counted in units of the given rate: at 1000 Hz it takes off ten samples, 3000 - 10 =
  // 2990, not ten point frames.
  EXPECT_FLOAT_EQ(f.file->FrameTextToTime("eof - 10", 1000.0f), 2.989f);
  for (const char* none : {" 11.9 ", "1,5", "12abc", "EOF5", "EOF-1.5"})
    EXPECT_EQ(f.file->FrameTextToTime(none, 100.0f), kMissing) << none;
  EXPECT_EQ(f.file->FrameTextToTime("1", 0.0f), kMissing);
  EXPECT_EQ(f.file->FrameTextToTime("EOF", -1.0f), kMissing);
  EXPECT_FLOAT_EQ(f.file->FrameTextToTime("10+2", 100.0f), 0.11f);
  // A zero from the evaluator counts as missing here, although the literal text "0" above is a
  // valid frame. FrameTextToFrame accepts the same zero.
  EXPECT_EQ(f.file->FrameTextToTime("ZERO", 100.0f), kMissing);
  EXPECT_EQ(f.file->FrameTextToTime("MISSING", 100.0f), kMissing);
  EXPECT_EQ(f.file->FrameTextToTime("UNKNOWN", 100.0f), kMissing);
}

TEST(FrameTimes, FrameTextToFrame) {
  ScopedEvaluator evaluator;
  MotionFileFixture f("C:\\t.c3d", 300, 100.0f);
  f.file->m_AnalogSamplesPerFrame = 10;
  EXPECT_EQ(f.file->FrameTextToFrame("12.5", 100.0f), -999999);
  EXPECT_EQ(f.file->FrameTextToFrame("-2.5", 100.0f), -999999);
  // The value decides, not the spelling: 5.1e1 contains a point but is the whole number 51.
  EXPECT_EQ(f.file->FrameTextToFrame("5.1e1", 100.0f), 51);
  EXPECT_EQ(f.file->FrameTextToFrame("EOF-10", 100.0f), 290);
  EXPECT_EQ(f.file->FrameTextToFrame("Eof", 100.0f), 300);
  EXPECT_EQ(f.file->FrameTextToFrame("EOF", 1000.0f), 3000);
  EXPECT_EQ(f.file->FrameTextToFrame("10+2", 100.0f), 12);
  // An evaluated value may have decimals, unlike a typed one, and is cut toward zero: -7.9 becomes
  // -7.
  EXPECT_EQ(f.file->FrameTextToFrame("NEG", 100.0f), -7);
  EXPECT_EQ(f.file->FrameTextToFrame("ZERO", 100.0f), 0);
  EXPECT_EQ(f.file->FrameTextToFrame("UNKNOWN", 100.0f), -999999);
  EXPECT_EQ(f.file->FrameTextToFrame("5", 0.0f), -999999);
}

TEST(FrameTimes, TimeTexts) {
  ScopedEvaluator evaluator;
  // 301 frames put the last one at 300 / 100 = 3 s exactly.
  MotionFileFixture f("C:\\t.c3d", 301, 100.0f);
  // EOF is timed with the file's own point rate, so the rate of 0 passed in does no harm.
  EXPECT_FLOAT_EQ(f.file->TimeTextToTime("EOF", 0.0f), 3.0f);
  // kMissing is accepted as the rate when a time is read, whereas -1 on the next line is refused.
  EXPECT_FLOAT_EQ(f.file->TimeTextToTime("1.25", kMissing), 1.25f);
  EXPECT_EQ(f.file->TimeTextToTime("1.25", -1.0f), kMissing);
  EXPECT_FLOAT_EQ(f.file->TimeTextToTime("HALF", 0.0f), 0.5f);
  EXPECT_EQ(f.file->TimeTextToTime("ZERO", 0.0f), kMissing);

  // EOF gives the frame count directly; the rate of 7 plays no part.
  EXPECT_EQ(f.file->TimeTextToFrame("eof", 7.0f), 301);
  EXPECT_EQ(f.file->TimeTextToFrame("0.125", 100.0f), 14);
  EXPECT_EQ(f.file->TimeTextToFrame("0.5", 0.0f), 1) << "rate 0 is allowed";
  EXPECT_EQ(f.file->TimeTextToFrame("0.5", -1.0f), -999999);
  EXPECT_EQ(f.file->TimeTextToFrame("HALF", 100.0f), 51);
  // An evaluated zero is a valid time in this method and gives frame 1, while TimeTextToTime above
  // reports it as missing.
  EXPECT_EQ(f.file->TimeTextToFrame("ZERO", 100.0f), 1);
  EXPECT_EQ(f.file->TimeTextToFrame("MISSING", 100.0f), -999999);
}

TEST(FrameTimes, NoEvaluatorMeansMissing) {
  // No ScopedEvaluator on purpose: this test relies on the others having cleared theirs.
  MotionFileFixture f;
  EXPECT_EQ(f.file->FrameTextToTime("10+2", 100.0f), kMissing);
  EXPECT_EQ(f.file->TimeTextToFrame("10+2", 100.0f), -999999);
}

TEST(Events, EventTextToFrame) {
  MotionFileFixture f("C:\\t.c3d", 300, 100.0f);
  EXPECT_EQ(f.file->EventTextToFrame("25"), 25);
  EXPECT_EQ(f.file->EventTextToFrame("LON"), -999999);
  f.AddRow("25", SignalTypes::EVENT_LABEL, false, {0.5f, 1.0f});
  f.AddRow("LON", SignalTypes::EVENT_LABEL, false, {0.123f});
  f.AddRow("EMPTY", SignalTypes::EVENT_LABEL, false, {});
  // Only the first time of the event is used: 0.5 s * 100 + 1 = 51.
  EXPECT_EQ(f.file->EventTextToFrame("25"), 51) << "the event wins over the number";
  EXPECT_EQ(f.file->EventTextToFrame("lon"), 13);
  // An event that exists but has no times gives the missing frame.
  EXPECT_EQ(f.file->EventTextToFrame("EMPTY"), -999999);
  // A file that is not tied to a table refuses even a plain number.
  ZIdCapDataFile unbound;
  EXPECT_EQ(unbound.EventTextToFrame("25"), -999999);
}

// start and end are input as well as output. kMissing starts the search, and each further call
// continues from the window found before, so they must not be reset inside the loop. Three events
// give two windows, the end of one being the start of the next.
TEST(Events, BoundedTimesStepThroughCycles) {
  MotionFileFixture f("C:\\t.c3d", 300, 100.0f);
  f.AddRow("RON", SignalTypes::EVENT_LABEL, false, {0.5f, 1.5f, 2.5f});
  float start = kMissing;
  float end = kMissing;
  std::vector<std::pair<float, float>> windows;
  while (f.file->GetEventBoundedTimes("RON", "RON", start, end)) windows.emplace_back(start, end);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0], std::make_pair(0.5f, 1.5f));
  EXPECT_EQ(windows[1], std::make_pair(1.5f, 2.5f));
}

TEST(Events, BoundedTimesTakeTheLastStartBeforeTheEnd) {
  MotionFileFixture f;
  f.AddRow("ON", SignalTypes::EVENT_LABEL, false, {1.0f, 1.2f});
  f.AddRow("OFF", SignalTypes::EVENT_LABEL, false, {1.5f});
  f.AddRow("NONE", SignalTypes::EVENT_LABEL, false, {});
  float start = kMissing;
  float end = kMissing;
  ASSERT_TRUE(f.file->GetEventBoundedTimes("ON", "OFF", start, end));
  // The window begins at 1.2, not 1.0, because the latest "ON" before the "OFF" at 1.5 is taken.
  EXPECT_FLOAT_EQ(start, 1.2f);
  EXPECT_FLOAT_EQ(end, 1.5f);
  EXPECT_FALSE(f.file->GetEventBoundedTimes("ON", "OFF", start, end));
  start = end = kMissing;
  EXPECT_FALSE(f.file->GetEventBoundedTimes("ON", "NONE", start, end));
  EXPECT_EQ(start, kMissing);
}

TEST(Events, BoundedTimesFromFrameNumbers) {
  MotionFileFixture f("C:\\t.c3d", 100, 100.0f);
  float start = kMissing;
  float end = kMissing;
  ASSERT_TRUE(f.file->GetEventBoundedTimes("10", "50", start, end));
  EXPECT_FLOAT_EQ(start, 0.09f);
  EXPECT_FLOAT_EQ(end, 0.49f);
  // Frame numbers describe a single window, so continuing from it finds no other.
  EXPECT_FALSE(f.file->GetEventBoundedTimes("10", "50", start, end));
  // Values other than kMissing are put in first so that the reset on failure can be seen.
  start = end = 1.0f;
  EXPECT_FALSE(f.file->GetEventBoundedTimes("50", "10", start, end));
  EXPECT_EQ(start, kMissing);
  EXPECT_EQ(end, kMissing);
  start = end = 1.0f;
  EXPECT_FALSE(f.file->GetEventBoundedTimes("10", "101", start, end)) << "past the last frame";
}

TEST(Events, SequencesGoThroughTheSearch) {
  MotionFileFixture f;
  std::vector<std::string> seen;
  // The search captures a local vector by reference, so it has to be removed before the test
  // returns.
  kw::motionfile::SetEventSequenceSearch([&](int32_t mode, float& start,
                                             const std::vector<std::string>& names, const std::string& path,
                                             const std::vector<std::string>&, float& end, float eof) {
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(path, "C:\\trials\\walk01.c3d");
    EXPECT_EQ(eof, -1.0f);
    seen = names;
    start = 1.0f;
    end = 2.0f;
    return true;
  });
  float start = kMissing;
  float end = kMissing;
  EXPECT_FALSE(f.file->GetEventSequenceTimes("", {"X"}, "B", {}, start, end));
  EXPECT_TRUE(f.file->GetEventSequenceTimes("A", {"X", "Y"}, "B", {}, start, end));
  // The start name, the names in between and the end name reach the search as one ordered list.
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "X", "Y", "B"}));
  EXPECT_EQ(end, 2.0f);
  kw::motionfile::SetEventSequenceSearch(nullptr);
  EXPECT_FALSE(f.file->FindEventSequenceTimes(start, end, {"A"}, {}, 3.0f));
}

TEST(Events, TimeInRange) {
  MotionFileFixture f;
  f.AddRow("HS", SignalTypes::EVENT_LABEL, false, {1.0f, 2.0f});
  float t = 0.0f;
  // The flag decides whether an event exactly at the range start counts: with true the event at
  // 1.0 is found, with false the search goes on to 2.0.
  EXPECT_TRUE(f.file->FindEventTimeInRange("HS", 1.0f, 3.0f, true, t));
  EXPECT_EQ(t, 1.0f);
  EXPECT_TRUE(f.file->FindEventTimeInRange("HS", 1.0f, 3.0f, false, t));
  EXPECT_EQ(t, 2.0f);
  // With false the end is left out too, so the event at exactly 2.0 is not found.
  EXPECT_FALSE(f.file->FindEventTimeInRange("HS", 1.0f, 2.0f, false, t));
  EXPECT_FALSE(f.file->FindEventTimeInRange("TO", 0.0f, 9.0f, true, t));
}

TEST(FrameTimes, HugeValuesSaturate) {
  MotionFileFixture f("C:\\t.c3d", 100, 100.0f);
  // The product is far beyond 32 bits and is held at the largest frame number.
  EXPECT_EQ(f.file->TimeToFrame(1e30f, false), INT32_MAX);
  EXPECT_EQ(f.file->TimeTextToFrame("1e30", 100.0f), INT32_MAX);
  EXPECT_EQ(f.file->FrameTextToFrame("-1e9", 100.0f), -1000000000);
  EXPECT_EQ(f.file->FrameTextToFrame("-1e30", 100.0f), -999999) << "no whole number a frame can be";
  EXPECT_EQ(f.file->EventTextToFrame("99999999999999"), INT32_MAX);
}
