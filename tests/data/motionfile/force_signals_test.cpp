/*
 * Checks how force platform and force structure signals are computed from analog channels and read
 * back by address. The fixture binds a motion file to a signal table; a test adds channels, then
 * platforms that refer to them by number, runs ComputeForcePlatformSignals and looks up the
 * resulting FP and FS rows. The trial has 3 point frames at 100 Hz with 10 analog samples each, so
 * a full signal has 30 samples. Channels start out constant, so a load can be checked at whichever
 * sample is convenient.
 */
#include "data/motionfile/force_signals.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace {

using kw::data::kMissing;
const char* const kWalkPath = "C:/trials/walk.c3d";

class ForceSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    table.AddFileEntry(kWalkPath);
    file.m_pDataTable = &table;
    file.m_FileName = kWalkPath;
    file.m_PointRate = 100.0f;
    file.m_FrameCount = 3;
    file.m_AnalogSamplesPerFrame = 10;
    file.m_AnalogRate = 1000.0f;
    file.m_PointUnitFactor = 0.001f;
  }

  // Analog channel with a constant value at a rate.
  void AddChannel(const std::string& label, float value, float rate = 1000.0f, bool processed = false) {
    if (!processed) {
      // The label list gives a channel its number, so only raw rows extend it; a processed row
      // shares the label and number of its raw channel.
      file.m_AnalogLabels.push_back(label);
      file.m_AnalogUsed = static_cast<uint16_t>(file.m_AnalogLabels.size());
    }
    auto row = std::make_unique<CRow>(kWalkPath, label, "", SignalTypes::ANALOG, processed ? 1 : 0);
    row->componentsStored = row->componentsUsed = 1;
    row->rate = rate;
    row->samples.assign(30, value);
    ASSERT_TRUE(table.AddSignal(row.get()));
    row.release();
  }

  // A type-2 floor platform reading channels first..first+5.
  void AddType2Platform(int firstChannel) {
    CForceItem item;
    item.type = 2;
    // Channel numbers start at 1: after AddType2Channels("A"), channel 1 is A0 and the vertical
    // force A2 is channel 3.
    for (int k = 0; k < 6; ++k) item.channels[k] = static_cast<int16_t>(firstChannel + k);
    item.origin[2] = -0.04f;
    // This corner order turns the plate's y and z axes against the laboratory's while x stays, so
    // a plate force of (10, 20, -500) becomes (10, -20, 500).
    const float c[4][3] = {{0.2f, -0.3f, 0}, {-0.2f, -0.3f, 0}, {-0.2f, 0.3f, 0}, {0.2f, 0.3f, 0}};
    for (int i = 0; i < 4; ++i)
      for (int r = 0; r < 3; ++r) item.corners[i][r] = c[i][r];
    // With a range of 0 to 0 no offset is taken. Averaging these constant channels would give the
    // values themselves, and subtracting that would leave no force.
    item.zeroRange[0] = item.zeroRange[1] = 0;
    file.m_ForceItems.items.push_back(item);
    file.m_ForceItems.used = static_cast<uint16_t>(file.m_ForceItems.items.size());
  }

  void AddType2Channels(const std::string& stem) {
    const float values[6] = {10, 20, -500, 5, -10, 2};  // moments in N mm
    for (int k = 0; k < 6; ++k) AddChannel(stem + std::to_string(k), values[k]);
  }

  CRow* Row(const std::string& name, SignalType type) {
    return table.FindSignal(kWalkPath, name, type, false, "");
  }

  // Declared before the file so that it is destroyed after it: the file's destructor removes its
  // rows through its table pointer.
  CDataTable table;
  ZIdCapDataFile file;
};

}  // namespace

TEST(ForceSignalNames, Patterns) {
  EXPECT_EQ(ForcePlatformSignalName(12), "FP12");
  EXPECT_EQ(ForceStructureSignalName(2, 3), "FS2_3");
  // 1000 / 120 is 8.33, rounded to 8 samples per point frame. A missing rate must give a result
  // below 1, not a usable count.
  EXPECT_EQ(ForcePlatformRatio(1000.0f, 120.0f), 8);
  EXPECT_LT(ForcePlatformRatio(kMissing, 100.0f), 1);
}

TEST_F(ForceSignals, PlatformSignalsFromAnalogChannels) {
  AddType2Channels("A");
  AddType2Platform(1);
  file.ComputeForcePlatformSignals();
  CRow* force = Row("FP1", SignalTypes::FORCE);
  CRow* cop = Row("FP1", SignalTypes::COFP);
  CRow* moment = Row("FP1", SignalTypes::FREEMOMENT);
  ASSERT_TRUE(force && cop && moment);
  EXPECT_EQ(force->rate, 1000.0f);
  EXPECT_EQ(force->pointRate, 100.0f);
  ASSERT_EQ(force->GetFrameCount(), 30);
  EXPECT_NEAR(force->GetValue(30, 2), 500.0f, 1e-3f);
  EXPECT_NEAR(force->GetValue(1, 1), -20.0f, 1e-4f);
  // In plate axes, with moments in N m and the origin's z of -0.04: x = (10 * -0.04 + 0.01) / -500
  // = 0.00078 and y = (20 * -0.04 + 0.005) / -500 = 0.00159, which changes sign in the laboratory.
  // The free moment is 0.002 - 0.00078 * 20 + 0.00159 * 10 = 0.0023 and changes sign too.
  EXPECT_NEAR(cop->GetValue(7, 0), 0.00078f, 1e-7f);
  EXPECT_NEAR(cop->GetValue(7, 1), -0.00159f, 1e-7f);
  EXPECT_NEAR(moment->GetValue(7, 2), -0.0023f, 1e-7f);

  // A rebuild refills the same rows.
  file.ComputeForcePlatformSignals();
  // Callers may keep a row pointer, as the sample readers below do in their cache argument, so a
  // rebuild must not replace the row.
  EXPECT_EQ(Row("FP1", SignalTypes::FORCE), force);

  CRow* cache = nullptr;
  // Frame 3, component 2, sample 9 of the frame counted from 0: (3 - 1) * 10 + 9 is index 29, the
  // last sample. The call also leaves the row it found in the cache.
  EXPECT_NEAR(file.GetForceSample(3, 0, 1, 2, 9, 0, cache), 500.0f, 1e-3f);
  EXPECT_EQ(cache, force);
  EXPECT_NEAR(file.GetForceSample(2, 0, 1, 0, 0, 0, cache), 10.0f, 1e-4f);
  EXPECT_EQ(file.GetForceSample(1, 0, 1, 3, 0, 0, cache), kMissing);  // three components stored
  EXPECT_NEAR(file.GetNamedCopSample("FP1", 1, 0), 0.00078f, 1e-7f);
}

TEST_F(ForceSignals, InvalidAddressesLeaveTheCache) {
  AddType2Channels("A");
  AddType2Platform(1);
  file.ComputeForcePlatformSignals();
  CRow* cache = nullptr;
  // Component 4, frame 0, sample -1 and platform 0 are out of range in turn, and the cache stays
  // null after all of them. Component 3 is different: it is a valid address, as structure rows
  // store a fourth value.
  EXPECT_EQ(file.GetForceSample(1, 0, 1, 4, 0, 0, cache), kMissing);
  EXPECT_EQ(file.GetForceSample(0, 0, 1, 0, 0, 0, cache), kMissing);
  EXPECT_EQ(file.GetCopSample(1, 0, 1, 0, -1, 0, cache), kMissing);
  EXPECT_EQ(file.GetFreeMomentSample(1, 0, 0, 0, 0, 0, cache), kMissing);
  EXPECT_EQ(cache, nullptr);
  EXPECT_EQ(file.GetNamedForceSample("", 1, 0), kMissing);
}

TEST_F(ForceSignals, RateMismatchAndMissingChannels) {
  AddType2Channels("A");
  AddChannel("FAST", 1.0f, 2000.0f);
  AddType2Platform(1);
  AddType2Platform(1);
  file.m_ForceItems.items[1].channels[3] = 7;  // the 2000 Hz channel
  AddType2Platform(1);
  file.m_ForceItems.items[2].channels[0] = 40;  // beyond the analog channels: no force
  file.ComputeForcePlatformSignals();
  EXPECT_EQ(Row("FP2", SignalTypes::FORCE)->rate, kMissing);
  EXPECT_TRUE(Row("FP2", SignalTypes::FORCE)->samples.empty());
  // A platform its parameters cannot compute has every sample missing, at the analog rate.
  for (SignalType type : {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT}) {
    const CRow* row = Row("FP3", type);
    EXPECT_EQ(row->rate, file.GetAnalogRate());
    ASSERT_EQ(row->samples.size(), static_cast<size_t>(file.m_FrameCount) * file.m_AnalogSamplesPerFrame * 3);
    EXPECT_TRUE(std::all_of(row->samples.begin(), row->samples.end(), [](float v) { return v == kMissing; }));
  }
}

TEST_F(ForceSignals, RatioOfNonMultipleRates) {
  file.m_PointRate = 120.0f;
  // A count taken from this field would give 27 samples; the expected 24 follows from the channel
  // rate and the point rate.
  file.m_AnalogSamplesPerFrame = 9;
  AddType2Channels("A");
  AddType2Platform(1);
  file.ComputeForcePlatformSignals();
  EXPECT_EQ(Row("FP1", SignalTypes::FORCE)->GetFrameCount(), 24);  // round(1000 / 120) = 8 per frame
}

TEST_F(ForceSignals, ProcessedAnalogPreferredWhenAsked) {
  AddType2Channels("A");
  AddChannel("A2", -1000.0f, 1000.0f, true);  // processed Fz
  AddType2Platform(1);
  // Only A2 has a processed row, so the other five channels still come from their raw rows. The
  // result must follow this flag both ways when the signals are computed again.
  table.UseProcessedAnalogs = 1;
  file.ComputeForcePlatformSignals();
  EXPECT_NEAR(Row("FP1", SignalTypes::FORCE)->GetValue(1, 2), 1000.0f, 1e-3f);
  table.UseProcessedAnalogs = 0;
  file.ComputeForcePlatformSignals();
  EXPECT_NEAR(Row("FP1", SignalTypes::FORCE)->GetValue(1, 2), 500.0f, 1e-3f);
}

TEST_F(ForceSignals, StructureOutputs) {
  AddType2Channels("A");
  AddType2Platform(1);
  CForceStructureItem structure;
  structure.inputPlatforms = {1};
  CStructureSurface top;
  const float c[4][3] = {{1, 1, 0.3f}, {-1, 1, 0.3f}, {-1, -1, 0.3f}, {1, -1, 0.3f}};
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 3; ++r) top.corners[i][r] = c[i][r];
  structure.surfaces = {top};
  file.m_ForceStructureItems.items = {structure};
  file.ComputeForcePlatformSignals();

  CRow* cop = Row("FS1_1", SignalTypes::COFP);
  ASSERT_NE(cop, nullptr);
  EXPECT_EQ(cop->componentsStored, 4);
  EXPECT_EQ(cop->GetFrameCount(), 30);
  EXPECT_NEAR(cop->GetValue(5, 2), 0.3f, 1e-5f);
  EXPECT_EQ(cop->GetValue(5, 3), 0.0f);  // surface index
  EXPECT_NEAR(Row("FS1_1", SignalTypes::FORCE)->GetValue(5, 2), 500.0f, 1e-3f);
  // A platform that feeds a structure loses this flag, and gets it back below once the structure
  // no longer names it as input.
  EXPECT_FALSE(file.m_ForceItems.items[0].useForKinetics);

  // A missing input platform: every output sample is missing.
  file.m_ForceStructureItems.items[0].inputPlatforms = {3};
  file.ComputeForcePlatformSignals();
  EXPECT_EQ(Row("FS1_1", SignalTypes::FORCE), nullptr);
  EXPECT_EQ(Row("FS1_3", SignalTypes::FORCE)->GetValue(30, 0), kMissing);
  EXPECT_TRUE(file.m_ForceItems.items[0].useForKinetics);
}

TEST_F(ForceSignals, NoPlatformsKeepsStructureSignals) {
  // With no platforms defined, computing must leave an existing structure row alone, whereas in
  // the test above a stale one is removed.
  auto row = std::make_unique<CRow>(kWalkPath, "FS1_1", "", SignalTypes::FORCE, 0);
  ASSERT_TRUE(table.AddSignal(row.get()));
  row.release();
  file.ComputeForcePlatformSignals();
  EXPECT_NE(Row("FS1_1", SignalTypes::FORCE), nullptr);
}

TEST_F(ForceSignals, ShortAnalogRowsReadAsZerosBeyondTheirEnd) {
  AddType2Channels("A");
  CRow* fz = table.FindSignal(kWalkPath, "A2", SignalTypes::ANALOG, false, "");
  ASSERT_NE(fz, nullptr);
  fz->samples.resize(5);  // the first half frame only
  AddType2Platform(1);
  file.m_ForceItems.items[0].zeroRange[0] = 1;
  file.m_ForceItems.items[0].zeroRange[1] = 3;  // averages over all 30 samples, 25 of them absent
  file.ComputeForcePlatformSignals();
  // Five samples of -500 and 25 zeros average to -83.3; averaging only the samples present would
  // give -500.
  EXPECT_NEAR(file.m_ForceItems.items[0].zeroOffsets[2], -500.0f * 5 / 30, 1e-3f);
  CRow* force = Row("FP1", SignalTypes::FORCE);
  EXPECT_EQ(force->GetFrameCount(), 30);
  EXPECT_EQ(force->GetValue(30, 0), 0.0f);  // unloaded once the vertical channel ends
}

TEST_F(ForceSignals, ChannelsFasterThanTheFileGiveEverySample) {
  // Six 2000 Hz channels in a 1000 Hz file: 20 samples per point frame, 60 in all. The vertical
  // channel loads the plate in the second half only, which lies past the file's 30 samples.
  AddType2Channels("A");
  for (int k = 0; k < 6; ++k) {
    CRow* row = table.FindSignal(kWalkPath, "A" + std::to_string(k), SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr);
    row->rate = 2000.0f;
    row->samples.assign(60, row->samples[0]);
    if (k == 2)
      for (int i = 0; i < 30; ++i) row->samples[static_cast<size_t>(i)] = 0.0f;
  }
  AddType2Platform(1);
  file.ComputeForcePlatformSignals();
  CRow* force = Row("FP1", SignalTypes::FORCE);
  ASSERT_NE(force, nullptr);
  EXPECT_EQ(force->rate, 2000.0f);
  ASSERT_EQ(force->GetFrameCount(), 60);
  EXPECT_EQ(force->GetValue(10, 2), 0.0f);  // unloaded: below the threshold
  for (int i : {31, 45, 60}) EXPECT_NEAR(force->GetValue(i, 2), 500.0f, 1e-3f) << i;
}

// A platform whose loads push out of the plate (a positive Fz in plate coordinates) reads as no
// force, as the threshold rules; the file keeps the largest such load to warn of it. A load into
// the plate, noise below the threshold or 20 N, and a plate pushed both ways but mostly into it
// are no such platform.
TEST_F(ForceSignals, LoadsPushingOutOfThePlateAreNoted) {
  struct Case {
    const char* what;
    std::vector<float> fz;  // per frame, 10 samples each
    float threshold;
    float noted;
  };
  // In the last case 50 N out of the plate passes the threshold, but the 600 N into it is larger,
  // so nothing is noted. With a threshold of 0 a floor of 20 N still applies and keeps the 15 N
  // noise out.
  const Case cases[] = {
      {"a load into the plate", {-500, -600, 0}, 20.0f, 0.0f},
      {"a load out of the plate", {500, 600, 0}, 20.0f, 600.0f},
      {"noise below the threshold", {15, -5, 0}, 20.0f, 0.0f},
      {"noise below 20 N with no threshold", {15, -5, 0}, 0.0f, 0.0f},
      {"mostly into the plate", {-600, 50, 0}, 20.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one file, so the analog rows, labels and platforms of the previous case go
    // first. Without that the platform list would grow and the check for a single entry below
    // would fail.
    table.DeleteTypeInFile(kWalkPath, SignalTypes::ANALOG);
    file.m_AnalogLabels.clear();
    file.m_ForceItems.items.clear();
    AddType2Channels("A");
    CRow* fz = Row("A2", SignalTypes::ANALOG);
    ASSERT_NE(fz, nullptr);
    // Ten samples per frame, so i / 10 spreads the three values over the 30 samples.
    for (size_t i = 0; i < fz->samples.size(); ++i) fz->samples[i] = c.fz[i / 10];
    AddType2Platform(1);
    file.m_ForceItems.threshold = c.threshold;
    file.ComputeForcePlatformSignals();
    ASSERT_EQ(file.m_ReversedPlatformLoads.size(), 1u);
    EXPECT_EQ(file.m_ReversedPlatformLoads[0], c.noted);
    EXPECT_EQ(ReversedPlatformLoadText(file, 1).empty(), c.noted == 0.0f);
    if (c.noted > 0.0f) {
      EXPECT_NE(ReversedPlatformLoadText(file, 1).find(
                    "force platform 1 pushes out of the plate under load (up to 600 N"),
                std::string::npos);
      EXPECT_EQ(Row("FP1", SignalTypes::FORCE)->GetValue(15, 2), 0.0f) << "the samples read as no force";
    }
  }
}
