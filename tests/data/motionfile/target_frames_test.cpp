/*
 * Checks the calls that gather all targets or analog channels of one frame into a list of records.
 * Targets are read either for a single frame or through the next-frame calls, which keep the row
 * of each label between calls, and both ways must give the same sorted list. The tests shape the
 * fixture by adding labels and rows that are short, repeated, deleted or processed, then compare
 * names, values and validity. The last tests cover display modes per point and the writer for
 * one-component signals.
 */
#include <gtest/gtest.h>

#include "data/signal_types.h"
#include "motion_file_fixture.h"

namespace {
using kw::data::kMissing;

int32_t EntryOf(MotionFileFixture& f) {
  int32_t entry = -1;
  f.table.FindFileEntry(f.file->GetFileName(), entry);
  return entry;
}

std::vector<std::string> Names(const std::vector<TargetDataV2>& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.GetName());
  return names;
}
}  // namespace

TEST(TargetFrames, RecordsSortedByNameWithValidity) {
  MotionFileFixture f("C:\\t.c3d", 3);
  f.AddTarget("RHEE", {{1, 2, 3, 0}, {4, 5, 6, -1}, {7, 8, 9, 0}});
  f.AddTarget("LHEE", {{10, 20, 30, 0.5f}, {40, 50, 60, 0}, {70, 80, 90, 0}});
  f.AddTarget("NOSIGNAL", {});
  // Adding the target made both a label and a row; deleting the row leaves a label without data,
  // which must yield no record.
  f.table.DeleteSignal("NOSIGNAL", SignalTypes::TARGET, f.file->GetFileName(), false, "");
  std::vector<TargetDataV2> out;
  f.file->GetTargetsAtFrame(out, EntryOf(f), 2, false);
  ASSERT_EQ(Names(out), (std::vector<std::string>{"LHEE", "RHEE"}));
  EXPECT_TRUE(out[0].valid);
  EXPECT_FALSE(out[1].valid) << "residual -1";
  // An invalid record still carries the stored position and residual, so callers have to look at
  // valid before using the coordinates.
  EXPECT_EQ(out[1].x, 4.0f);
  EXPECT_EQ(out[1].z, 6.0f);
  EXPECT_EQ(out[1].residual, -1.0f);
  EXPECT_EQ(out[1].uniqueId, -1);

  for (int frame : {0, 4}) {
    std::vector<TargetDataV2> none;
    f.file->GetTargetsAtFrame(none, EntryOf(f), frame, false);
    EXPECT_TRUE(none.empty()) << frame;
  }
}

TEST(TargetFrames, ShortSignalStopsTheScan) {
  MotionFileFixture f("C:\\t.c3d", 3);
  f.AddTarget("A", {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}});
  // B has data for frame 1 only. At frame 3 the scan ends there, and C is left out although it has
  // a value for that frame.
  f.AddTarget("B", {{1, 1, 1, 0}});
  f.AddTarget("C", {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}});
  std::vector<TargetDataV2> out;
  f.file->GetTargetsAtFrame(out, EntryOf(f), 3, false);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"A"}));
}

TEST(TargetFrames, ProcessedPreferenceFallsBack) {
  MotionFileFixture f("C:\\t.c3d", 1);
  f.AddTarget("A", {{1, 1, 1, 0}});
  f.AddTarget("B", {{2, 2, 2, 0}});
  f.AddTarget("A", {{9, 9, 9, 0}}, true);
  std::vector<TargetDataV2> out;
  f.file->GetTargetsAtFrame(out, EntryOf(f), 1, true);
  // A has a processed row and gives 9; B has only a raw one and falls back to 2 instead of being
  // dropped.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].x, 9.0f);
  EXPECT_EQ(out[1].x, 2.0f);
}

TEST(TargetFrames, LabelsShorterThanPointsUsed) {
  MotionFileFixture f("C:\\t.c3d", 1);
  f.AddTarget("A", {{1, 1, 1, 0}});
  // The loop over points has to stop at the end of the label list; trusting this count would index
  // far past it.
  f.file->m_PointsUsed = 200;  // more than the labels read
  std::vector<TargetDataV2> out;
  f.file->GetTargetsAtFrame(out, EntryOf(f), 1, false);
  f.file->GetTargetsAtNextFrame(out, EntryOf(f), 1, false);
  EXPECT_EQ(out.size(), 1u);
}

TEST(TargetFrames, NextFrameCache) {
  MotionFileFixture f("C:\\t.c3d", 10);
  std::vector<std::array<float, 4>> frames;
  for (int i = 1; i <= 10; ++i) frames.push_back({float(i), 0, 0, 0});
  f.AddTarget("A", frames);
  std::vector<TargetDataV2> out;
  f.file->GetTargetsAtNextFrameOfFile(out, 5, false);
  ASSERT_EQ(f.file->m_TargetFrameRows.size(), 2u);  // ORIGIN and A
  CRow* cached = f.file->m_TargetFrameRows[1];
  // A processed row appearing between consecutive frames is not seen until the cache is rebuilt.
  f.AddTarget("A", frames, true)->samples[5 * 5] = 99.0f;
  // The 99 sits at index 25, the first float of frame 6 at five floats a frame. Reading 6 as x
  // therefore shows that the cached raw row is still in use, even though processed data is asked
  // for.
  for (int frame : {6, 7}) {
    out.clear();
    f.file->GetTargetsAtNextFrameOfFile(out, frame, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, float(frame));
    EXPECT_EQ(f.file->m_TargetFrameRows[1], cached);
  }
  out.clear();
  f.file->GetTargetsAtNextFrameOfFile(out, 9, true);  // a jump rebuilds
  EXPECT_NE(f.file->m_TargetFrameRows[1], cached);
  out.clear();
  // Going back to frame 6 now reads the processed row picked up by the rebuild, and the remembered
  // frame moves back as well.
  f.file->GetTargetsAtNextFrameOfFile(out, 6, true);
  EXPECT_EQ(out[0].x, 99.0f);
  EXPECT_EQ(f.file->m_LastTargetFrame, 6);
}

// Frame after frame, the records equal those of a one-frame read: sorted, one per repeated label,
// and only the labels before a row that ends early once the frames pass its end.
TEST(TargetFrames, NextFramesMatchOneFrameReads) {
  MotionFileFixture f("C:\\t.c3d", 3);
  f.AddTarget("RHEE", {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}});
  f.AddTarget("LHEE", {{10, 0, 0, 0}, {20, 0, 0, -1}, {30, 0, 0, 0}});
  f.AddTarget("RHEE", {});  // a repeated label reads the same row
  f.AddTarget("SHORT", {{100, 0, 0, 0}, {200, 0, 0, 0}});
  f.AddTarget("C", {{5, 0, 0, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}});
  const std::vector<std::vector<std::string>> expected = {
      {"C", "LHEE", "RHEE", "SHORT"}, {"C", "LHEE", "RHEE", "SHORT"}, {"LHEE", "RHEE"}};
  std::vector<TargetDataV2> next;
  for (int32_t frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    std::vector<TargetDataV2> one;
    f.file->GetTargetsAtFrame(one, EntryOf(f), frame, false);
    next.clear();
    f.file->GetTargetsAtNextFrame(next, EntryOf(f), frame, false);
    // At frame 3 SHORT has run out, so C is lost although it sorts first by name: the cut follows
    // the order of the labels, and sorting applies only to the records that were read.
    EXPECT_EQ(Names(next), expected[static_cast<size_t>(frame - 1)]);
    ASSERT_EQ(Names(next), Names(one));
    for (size_t i = 0; i < one.size(); ++i) {
      EXPECT_EQ(next[i].x, one[i].x) << one[i].GetName();
      EXPECT_EQ(next[i].valid, one[i].valid) << one[i].GetName();
      EXPECT_EQ(next[i].rate, one[i].rate) << one[i].GetName();
    }
  }
}

TEST(TargetFrames, LongLabelsAreCut) {
  TargetDataV2 record;
  record.SetName(std::string(2000, 'x'));
  // Names longer than 1023 characters are truncated instead of overrunning the record.
  EXPECT_EQ(record.GetName().size(), 1023u);
  std::vector<TargetDataV2> list;
  record.SetName("  B ");
  InsertSortedTargetData(list, record);
  record.SetName("A");
  InsertSortedTargetData(list, record);
  record.x = 5.0f;
  record.SetName("B");
  // The first "B" was given with blanks around it. They are trimmed, so this insert meets an equal
  // name and replaces that record, leaving two entries with x = 5 in the second.
  InsertSortedTargetData(list, record);
  ASSERT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(list[1].x, 5.0f);
}

TEST(AnalogFrames, OneRecordPerChannelWithASignal) {
  MotionFileFixture f("C:\\t.c3d", 2);
  f.file->m_AnalogLabels = {"FX1", "FY1", "FZ1"};
  f.file->m_AnalogUsed = 3;
  f.file->m_AnalogSamplesPerFrame = 2;
  f.AddRow("FX1", SignalTypes::ANALOG, false, {1, 2, 3, 4});
  // At two samples per frame FZ1 ends after frame 1. A row that is too short still gives a record,
  // marked invalid with rate -1, while FY1 has no row and gives none. FX1 reads index (2 - 1) * 2
  // = 2, the value 3.
  f.AddRow("FZ1", SignalTypes::ANALOG, false, {5, 6});
  std::vector<AnalogDataV2> out;
  f.file->GetAnalogsAtFrame(out, EntryOf(f), 2, false);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].GetName(), "FX1");
  EXPECT_EQ(out[0].value, 3.0f);
  EXPECT_TRUE(out[0].valid);
  EXPECT_EQ(out[1].value, kMissing);
  EXPECT_FALSE(out[1].valid);
  EXPECT_EQ(out[1].rate, -1.0f);
}

TEST(PointDisplayModes, SetAndGet) {
  ZIdCapDataFile file;
  for (int i = 1; i <= 10; ++i) file.m_PointLabels.push_back("P" + std::to_string(i));
  // Three entries cover points 0 to 2, so P2 has mode 2. Setting point 10 must stretch the list to
  // 11 entries with zeros between, and an unknown name must leave its size alone.
  file.m_PointDisplayModes = {0, 1, 2};
  file.SetPointDisplayMode("UNKNOWN", 3);
  EXPECT_EQ(file.m_PointDisplayModes.size(), 3u);
  file.SetPointDisplayMode("p10", 3);
  EXPECT_EQ(file.m_PointDisplayModes.size(), 11u);
  EXPECT_EQ(file.GetPointDisplayMode("P10"), 3);
  EXPECT_EQ(file.GetPointDisplayMode("P5"), 0);
  EXPECT_EQ(file.GetPointDisplayMode("P2"), 2);
  EXPECT_EQ(file.GetPointDisplayMode("NONE"), 0);
}

TEST(KineticKinematicSample, CreatesOneComponentRow) {
  MotionFileFixture f("C:\\t.c3d", 4, 0.0f);
  CRow* slot = nullptr;
  f.file->SetKineticKinematicSample(&slot, 2, "Thigh", "SegResidual", 0.75f);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->componentsStored, 1);
  // The new row spans all 4 frames of the file at once, with zeros around the written frame. Frame
  // 6 later stretches it to 6 values, and frame 0 is ignored.
  EXPECT_EQ(slot->samples, (std::vector<float>{0, 0.75f, 0, 0}));
  EXPECT_EQ(slot->rate, 1.0f);
  f.file->SetKineticKinematicSample(&slot, 6, "Thigh", "SegResidual", 1.0f);
  EXPECT_EQ(slot->samples.size(), 6u);
  f.file->SetKineticKinematicSample(&slot, 0, "Thigh", "SegResidual", 9.0f);
  EXPECT_EQ(slot->samples.size(), 6u);
}

TEST(AnalogFrames, FramesOutsideTheFileGiveNoRecords) {
  MotionFileFixture f("C:\\t.c3d", 2);
  f.file->m_AnalogLabels = {"FX1"};
  f.file->m_AnalogUsed = 1;
  f.file->m_AnalogSamplesPerFrame = 1;
  f.AddRow("FX1", SignalTypes::ANALOG, false, {1, 2});
  // Frame 3 is one past the end of this two-frame file. Unlike a short row inside the file, such a
  // frame gives no records at all, not even invalid ones.
  for (int frame : {0, -3, 3}) {
    std::vector<AnalogDataV2> out;
    f.file->GetAnalogsAtFrame(out, EntryOf(f), frame, false);
    EXPECT_TRUE(out.empty()) << frame;
  }
}
