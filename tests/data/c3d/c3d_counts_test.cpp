// What a C3D file says of its frames, its parameter chain and its rates, read as the program reads
// a file: counts past 65,535 in every way the format stores them (a float POINT:FRAMES,
// POINT:LONG_FRAMES, the TRIAL fields, a wrapped word) and their round trip through a save; a
// broken "next" offset of a parameter record; rates that cannot describe the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "c3d_raw_trial.h"
#include "c3d_trial_fixture.h"
#include "data/c3d/c3d_frame_count.h"

namespace {

using c3draw::Options;

Trial ReadBytes(const std::string& bytes, const std::string& name = "trial.c3d") {
  const fs::path path = TempPath(name);
  WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return Read(path);
}

CRow* Signal(Trial& t, const std::string& name, SignalType type) {
  return t.table->FindSignal(t.file->m_FileName, name, type, false, "");
}

std::string Warnings(const Trial& t) {
  std::string all;
  for (const std::string& w : t.file->GetReadWarnings()) all += w + "\n";
  return all;
}

// Frame f (from 1) of M1 holds X = f millimetres: every frame is where it belongs.
void ExpectFramesWhole(Trial& t, int frames, const std::string& what) {
  ASSERT_TRUE(t.file->ReadSucceeded()) << what << ": " << t.file->GetReadError();
  EXPECT_EQ(t.file->m_FrameCount, frames) << what;
  CRow* m = Signal(t, "M1", SignalTypes::TARGET);
  ASSERT_NE(m, nullptr) << what;
  ASSERT_EQ(m->GetFrameCount(), frames) << what;
  for (int f : {1, frames / 2, frames})
    EXPECT_FLOAT_EQ(m->GetValue(f, 0), 0.001f * static_cast<float>(f)) << what << " frame " << f;
}

}  // namespace

TEST(C3DFrameCounts, EveryWayOfStoringACountPastAWordReadsAndRoundTrips) {
  using F = Options::Frames;
  struct Case {
    const char* what;
    int frames;
    F kind;
    std::optional<int64_t> framesValue;
    std::optional<float> longFrames;
    std::optional<std::pair<int64_t, int64_t>> trial;
    std::optional<int> headerLast;
    bool disagreement;
  };
  const Case cases[] = {
      {"FRAMES a float", 70000, F::Float, {}, {}, {}, 65535, false},
      {"FRAMES a float of 65536", 65536, F::Float, {}, {}, {}, 65535, false},
      {"FRAMES a float, the header's word wrapped", 70000, F::Float, {}, {}, {}, 70000 & 0xFFFF, false},
      {"FRAMES full beside LONG_FRAMES", 70000, F::Word, 65535, 70000.0f, {}, 65535, false},
      {"FRAMES wrapped beside LONG_FRAMES, no TRIAL group", 70000, F::Word, {}, 70000.0f, {}, 65535, false},
      {"FRAMES wrapped beside the TRIAL fields", 70000, F::Word, {}, {}, std::pair<int64_t, int64_t>{1, 70000}, 65535,
       false},
      {"FRAMES full, only the TRIAL fields", 70000, F::Word, 65535, {}, std::pair<int64_t, int64_t>{1, 70000}, 65535,
       false},
      {"no FRAMES, LONG_FRAMES beside a full header", 70000, F::None, {}, 70000.0f, {}, 65535, false},
      {"LONG_FRAMES and the TRIAL fields disagree", 70000, F::Word, 65535, 70000.0f,
       std::pair<int64_t, int64_t>{1, 69000}, 65535, true},
      {"a word below 65535", 40000, F::Word, {}, {}, {}, {}, false},
  };
  for (const Case& c : cases) {
    Options o;
    o.frames = c.frames;
    o.spf = 1;
    o.framesKind = c.kind;
    o.framesValue = c.framesValue;
    o.longFrames = c.longFrames;
    o.trial = c.trial;
    o.headerLast = c.headerLast;
    Trial t = ReadBytes(c3draw::Trial(o));
    ExpectFramesWhole(t, c.frames, c.what);
    if (c.disagreement) {
      EXPECT_NE(Warnings(t).find("POINT:LONG_FRAMES gives 70000 frames, but the TRIAL fields say 69000"),
                std::string::npos)
          << c.what << ": " << Warnings(t);
    } else {
      EXPECT_EQ(Warnings(t), "") << c.what;
    }
    CRow* a = Signal(t, "A1", SignalTypes::ANALOG);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->samples.size(), static_cast<size_t>(c.frames)) << c.what;
    // Saved and read again: the same frames, no word of disagreement.
    Trial back = SavedAndRead(t, "saved.c3d");
    ExpectFramesWhole(back, c.frames, std::string(c.what) + ", saved");
    EXPECT_EQ(Warnings(back), "") << c.what;
  }
}

TEST(C3DFrameCounts, AFloatPastTwoToTheTwentyFourBoundByTheDataOrTheTrialFields) {
  // 16,777,219 frames of one point-free channel: a float holds 16,777,220.
  const int64_t frames = 16777219;
  c3d::FrameCountSources s;
  s.headerCount = 65535;
  s.headerFull = true;
  s.frames = static_cast<double>(static_cast<float>(frames));
  s.framesFloat = true;
  c3d::ResolvedFrameCount r = c3d::ResolveFrameCount(s);
  EXPECT_EQ(r.count, 16777220);
  EXPECT_EQ(r.roundingSlack, 2);
  EXPECT_EQ(r.disagreement, "");
  s.trialCount = frames;
  r = c3d::ResolveFrameCount(s);
  EXPECT_EQ(r.count, frames);
  EXPECT_EQ(r.roundingSlack, 0);
  EXPECT_EQ(r.disagreement, "");
  // The writer's records read back as the same count.
  const c3d::FrameRangeRecords w = c3d::EncodeFrameRange(1, frames);
  EXPECT_EQ(w.headerLast, 65535);
  EXPECT_EQ(w.framesWord, 65535);
  EXPECT_TRUE(w.longFrames && w.trialFieldsNeeded);
  EXPECT_EQ(c3d::TrialFieldValue(w.endField[0], w.endField[1]), frames);
}

TEST(C3DParameterChain, ABrokenNextOffsetIsSaidAndTheRecordsAfterItKept) {
  // Records: POINT, ANALOG, EVENT, then POINT:USED, SCALE, RATE, DATA_START, FRAMES, LABELS ...
  struct Case {
    const char* what;
    int record;
    int offset;
    const char* said;
  };
  const Case cases[] = {
      {"the first record pointing into itself", 0, 1, "the group POINT (record 1, at byte 5) has a \"next\" offset of 1"},
      {"the first record ending the chain", 0, 0, "ends the records where more follow"},
      {"the first record pointing past the section", 0, 60000, "points past the parameter section"},
      {"a later record pointing into itself", 5, 2, "POINT:RATE (record 6"},
      {"a later record ending the chain", 8, 0, "POINT:LABELS (record 9"},
      {"a later record pointing into its neighbour", 4, 11, "POINT:SCALE (record 5"},
  };
  for (const Case& c : cases) {
    Options o;
    o.event = true;
    o.brokenOffset = std::pair<int, int>{c.record, c.offset};
    Trial t = ReadBytes(c3draw::Trial(o), "chain.c3d");
    ASSERT_TRUE(t.file->ReadSucceeded()) << c.what << ": " << t.file->GetReadError();
    EXPECT_NE(Warnings(t).find("Warning! C3D file " + TempPath("chain.c3d").string() +
                               ": the parameter section is damaged: "),
              std::string::npos)
        << c.what << ": " << Warnings(t);
    EXPECT_NE(Warnings(t).find(c.said), std::string::npos) << c.what << ": " << Warnings(t);
    EXPECT_NE(Warnings(t).find("the records after it were found by its own sizes"), std::string::npos) << c.what;
    // The labels, the analog values and the event are all there.
    ExpectFramesWhole(t, 200, c.what);
    CRow* a = Signal(t, "A1", SignalTypes::ANALOG);
    ASSERT_NE(a, nullptr) << c.what;
    EXPECT_FLOAT_EQ(a->samples[7], 2002.0f) << c.what;
    CRow* e = Signal(t, "Foot Strike", SignalTypes::EVENT_LABEL);
    ASSERT_NE(e, nullptr) << c.what;
    EXPECT_EQ(e->samples, std::vector<float>{0.5f}) << c.what;
    // The repaired section saves as a whole chain.
    Trial back = SavedAndRead(t, "chain_saved.c3d");
    EXPECT_EQ(Warnings(back), "") << c.what;
    ExpectFramesWhole(back, 200, std::string(c.what) + ", saved");
  }
}

TEST(C3DRates, ARateThatCannotBeOneNeverMixesPointAndAnalogValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float pointRate;
    float headerRate;
    float rateRead;
    const char* said;
  };
  const Case cases[] = {
      {0.0f, 100.0f, 100.0f, "POINT:RATE of 0 cannot be a frame rate; the header's 100 Hz is used"},
      {-100.0f, 100.0f, 100.0f, "POINT:RATE of -100 cannot be a frame rate"},
      {nan, 100.0f, 100.0f, "POINT:RATE of nan cannot be a frame rate"},
      {inf, 100.0f, 100.0f, "POINT:RATE of inf cannot be a frame rate"},
      {0.0f, 0.0f, 0.0f, "neither POINT:RATE (0) nor the header gives a frame rate"},
      {nan, nan, 0.0f, "neither POINT:RATE (nan) nor the header gives a frame rate"},
  };
  for (const Case& c : cases) {
    Options o;
    o.pointRate = c.pointRate;
    o.headerRate = c.headerRate;
    Trial t = ReadBytes(c3draw::Trial(o), "rates.c3d");
    const std::string what = std::to_string(c.pointRate) + "/" + std::to_string(c.headerRate);
    EXPECT_NE(Warnings(t).find(c.said), std::string::npos) << what << ": " << Warnings(t);
    ExpectFramesWhole(t, 200, what);
    EXPECT_EQ(t.file->m_PointRate, c.rateRead) << what;
    EXPECT_EQ(t.file->m_AnalogSamplesPerFrame, 5) << what;
    // Sample s of frame f is 1000 f + s: five a frame, none of them a coordinate.
    CRow* a = Signal(t, "A1", SignalTypes::ANALOG);
    ASSERT_NE(a, nullptr) << what;
    ASSERT_EQ(a->samples.size(), 1000u) << what;
    for (size_t i : {size_t{0}, size_t{4}, size_t{5}, size_t{999}})
      EXPECT_FLOAT_EQ(a->samples[i], 1000.0f * static_cast<float>(i / 5 + 1) + static_cast<float>(i % 5)) << what;
  }
}

// A group's count is never negative: POINT:USED and ANALOG:USED stored as words above 32767 read
// as the counts another program wrote, each point and channel with its own values.
TEST(C3DCounts, ACountStoredAsAnUnsignedWordReadsWhole) {
  const struct {
    int points, channels;
  } cases[] = {{1, 32767}, {1, 32768}, {1, 65535}, {32768, 1}, {65535, 1}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.points) + " points, " + std::to_string(c.channels) + " channels";
    SCOPED_TRACE(what);
    Trial t = ReadBytes(c3draw::CountTrial(c.points, c.channels));
    ASSERT_TRUE(t.file->ReadSucceeded()) << t.file->GetReadError();
    EXPECT_EQ(static_cast<int>(t.file->m_PointsUsed), c.points);
    EXPECT_EQ(static_cast<int>(t.file->m_AnalogUsed), c.channels);
    const std::vector<CRow*> points = FileRows(t.table.get(), t.file->m_FileName, SignalTypes::TARGET);
    const std::vector<CRow*> channels = FileRows(t.table.get(), t.file->m_FileName, SignalTypes::ANALOG);
    ASSERT_EQ(static_cast<int>(points.size()), c.points);
    ASSERT_EQ(static_cast<int>(channels.size()), c.channels);
    // Every point and channel holds its own value: the largest is the last one's.
    float lastPoint = -1.0f, lastChannel = -1.0f;
    for (CRow* row : points) lastPoint = std::max(lastPoint, row->GetValue(1, 0));
    for (CRow* row : channels) lastChannel = std::max(lastChannel, row->GetValue(1, 0));
    EXPECT_FLOAT_EQ(lastPoint, 0.001f * static_cast<float>(c.points - 1));
    EXPECT_FLOAT_EQ(lastChannel, static_cast<float>(c.channels - 1));
  }
}
