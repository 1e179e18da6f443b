/*
 * Checks how a motion file reads and writes named signals one frame at a time. The per-segment
 * accessors take a row slot owned by the caller: a null slot is looked up in the table and filled
 * in, and later calls reuse it, which is why the tests watch the slot as well as the values.
 * Frames count from 1, and a read outside the data gives kMissing. The last test covers single
 * samples of targets, landmarks and analog channels, with raw and processed rows side by side.
 */
#include <gtest/gtest.h>

#include "data/signal_types.h"
#include "motion_file_fixture.h"

namespace {
using kw::data::kMissing;
}

TEST(SegmentSignals, ReadingAMissingQuantityLeavesTheSlotEmpty) {
  MotionFileFixture f;
  CRow* slot = nullptr;
  float v[3] = {1, 1, 1};
  f.file->GetCGPos("Thigh", 3, &slot, v);
  EXPECT_EQ(slot, nullptr);
  for (float c : v) EXPECT_EQ(c, kMissing);
}

TEST(SegmentSignals, WritingGrowsTheRowWithZeros) {
  MotionFileFixture f("C:\\t.c3d", 5, 100.0f);
  CRow* slot = nullptr;
  const float v[3] = {1.5f, 2.5f, 3.5f};
  f.file->SetCGPos("Thigh", 10, &slot, v);
  ASSERT_NE(slot, nullptr);
  // Frame 10 of a three-component signal needs 10 * 3 = 30 floats, although the file has only 5
  // frames. Its first component lands at (10 - 1) * 3 = 27.
  EXPECT_EQ(slot->samples.size(), 30u);
  EXPECT_EQ(slot->samples[27], 1.5f);
  EXPECT_EQ(slot->samples[29], 3.5f);
  EXPECT_EQ(slot->rate, 100.0f);
  EXPECT_EQ(slot->pointRate, 100.0f);
  EXPECT_EQ(slot->type, SignalTypes::KINETIC_KINEMATIC);
  EXPECT_TRUE(slot->processed);
  EXPECT_EQ(slot->folder, "Thigh");

  CRow* readSlot = nullptr;
  float out[3];
  f.file->GetCGPos("THIGH", 7, &readSlot, out);
  EXPECT_EQ(readSlot, slot);
  // Frame 7 was filled with zeros when the row grew, so it reads as 0 and not as kMissing. Frame
  // 11 lies past the end and does read as missing.
  EXPECT_EQ(out[0], 0.0f);
  f.file->GetCGPos("Thigh", 10, &readSlot, out);
  EXPECT_EQ(out[1], 2.5f);
  for (int frame : {0, 11, -5}) {
    f.file->GetCGPos("Thigh", frame, &readSlot, out);
    for (float c : out) EXPECT_EQ(c, kMissing) << frame;
  }
  // Frame 0 or below is ignored by the writer instead of writing before the data.
  f.file->SetCGPos("Thigh", 0, &slot, v);
  EXPECT_EQ(slot->samples.size(), 30u);
}

TEST(SegmentSignals, RowRateIsOneWithoutPointRate) {
  MotionFileFixture f("C:\\t.c3d", 4, 0.0f);
  CRow* slot = nullptr;
  const float v[3] = {1, 2, 3};
  f.file->SetModelCenterOfMass(1, &slot, v);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->rate, 1.0f);
  EXPECT_EQ(slot->folder, "Model");
  EXPECT_EQ(slot->signalName, "CenterOfMass");
}

TEST(SegmentSignals, ReadAtEntryNeedsAllThreeComponents) {
  MotionFileFixture f("C:\\t.c3d", 2);
  // Five floats hold all of frame 1 but only two components of frame 2, at indices 3 and 4. What a
  // read of frame 2 returns then depends on whether the slot is already set.
  CRow* row = f.AddRow("Angle", SignalTypes::KINETIC_KINEMATIC, true, {1, 2, 3, 4, 5}, "Knee");
  int32_t entry = 0;
  ASSERT_TRUE(f.table.FindFileEntry("C:\\t.c3d", entry));
  CRow* slot = nullptr;
  float v[3];
  f.file->GetAngleAt("Knee", 1, entry, &slot, v);  // lookup, then per component
  EXPECT_EQ(slot, row);
  EXPECT_EQ(v[2], 3.0f);
  f.file->GetAngleAt("Knee", 2, entry, &slot, v);  // cached: frame 2 lacks its third float
  for (float c : v) EXPECT_EQ(c, kMissing);
  slot = nullptr;
  f.file->GetAngleAt("Knee", 2, entry, &slot, v);  // lookup path reads component by component
  EXPECT_EQ(v[0], 4.0f);
  EXPECT_EQ(v[1], 5.0f);
  EXPECT_EQ(v[2], kMissing);
}

TEST(SegmentSignals, UnboundFileDoesNothing) {
  ZIdCapDataFile file;
  CRow* slot = nullptr;
  const float v[3] = {1, 2, 3};
  file.SetAngVel("Foot", 1, &slot, v);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(file.GetTargetSample(1, 1, 0, true), kMissing);
  EXPECT_EQ(file.GetAnalogSample(1, 1, 0, false), kMissing);
}

TEST(SingleSamples, TargetsLandmarksAndAnalog) {
  MotionFileFixture f;
  f.AddTarget("LHEE", {{1, 2, 3, 0}, {4, 5, 6, 0}});
  f.AddTarget("LHEE", {{7, 8, 9, 0}, {10, 11, 12, 0}}, true);
  EXPECT_EQ(f.file->GetTargetSample(1, 2, 0, false), 4.0f);
  EXPECT_EQ(f.file->GetTargetSample(1, 2, 0, true), 10.0f);
  // The lookup by name takes no processed flag: it ignores case and returns 9 from the processed
  // row, not 3 from the raw one.
  EXPECT_EQ(f.file->GetTargetSampleByName("lhee", 1, 2), 9.0f);
  EXPECT_EQ(f.file->GetTargetSample(2, 1, 0, true), kMissing) << "past the labels";
  for (int c = 0; c <= 4; ++c) EXPECT_EQ(f.file->GetTargetSample(0, 1, c, true), 0.0f);
  EXPECT_EQ(f.file->GetTargetSample(0, 1, 5, true), kMissing);
  EXPECT_EQ(f.file->GetTargetSample(1, 0, 0, true), kMissing);
  EXPECT_EQ(f.file->GetTargetSample(1, 3, 0, true), kMissing) << "past the data";
  EXPECT_EQ(f.file->GetTargetSampleByName("ORIGIN", 1, 4), 0.0f);
  EXPECT_EQ(f.file->GetTargetSampleByName("", 1, 0), kMissing);

  // Only a raw landmark row exists, so the request for processed data below has to fall back to
  // it.
  f.AddRow("LASI", SignalTypes::LANDMARK, false, {0.5f, 0.6f, 0.7f, 0, 0});
  EXPECT_EQ(f.file->GetLandmarkSample("LASI", 1, 1, true), 0.6f);

  f.file->m_AnalogLabels = {"EMG1", "FZ1"};
  f.file->m_AnalogSamplesPerFrame = 10;
  std::vector<float> analog(50);
  for (size_t i = 0; i < analog.size(); ++i) analog[i] = static_cast<float>(i);
  f.AddRow("FZ1", SignalTypes::ANALOG, false, analog);
  // Channels and frames count from 1 and the sample within a frame from 0, so the index is (3 - 1)
  // * 10 + 4 = 24. Frame 6 would start at 50, just past the last index 49.
  EXPECT_EQ(f.file->GetAnalogSample(2, 3, 4, false), 24.0f);
  EXPECT_EQ(f.file->GetAnalogSample(2, 6, 0, false), kMissing);
  EXPECT_EQ(f.file->GetAnalogSample(3, 1, 0, false), kMissing) << "no such channel";
  EXPECT_EQ(f.file->GetAnalogSample(0, 1, 0, false), kMissing);
  EXPECT_EQ(f.file->GetAnalogSample(2, 1, -1, false), kMissing);
}
