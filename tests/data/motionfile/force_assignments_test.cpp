/*
 * Checks how assignments of forces to body segments are compared, merged and logged, how platforms
 * are recognised from signal names, and how source rows are gathered into result slots. An
 * assignment joins a segment and a frame range with a source, either a platform number or named
 * force, centre of pressure and free moment signals. A slot is one position shared by the three
 * parallel lists of forces, cops and moments; a new one is opened when the frames needed are
 * already taken. The fixture's file has 200 frames with one analog sample each, so frame and
 * sample numbers agree throughout.
 */
#include "data/motionfile/force_assignments.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace {

using kw::data::kMissing;
const char* const kRunPath = "C:/trials/run.c3d";

// Leaves the signal types, folders and names at their defaults, so the result is identified by its
// platform number alone.
CSegmentForceAssignment Platform(int platform, int segment, int first, int last) {
  CSegmentForceAssignment a;
  a.platformNumber = platform;
  a.segmentIndex = segment;
  a.firstFrame = first;
  a.lastFrame = last;
  return a;
}

class ForceAssignments : public ::testing::Test {
 protected:
  void SetUp() override {
    table.AddFileEntry(kRunPath);
    // The file only points to the table, which is declared before it and therefore outlives it.
    file.m_pDataTable = &table;
    file.m_FileName = kRunPath;
    file.m_FrameCount = 200;
    file.m_PointRate = 100.0f;
    file.m_AnalogSamplesPerFrame = 1;
  }

  // Valid only once something has been logged, since back() on an empty list is undefined.
  const std::string& LastLog() const { return log.entries.back().text; }

  CDataTable table;
  ZIdCapDataFile file;
  CProcessingLog log;
};

// A platform-style source row of 3 components with one value per sample.
std::unique_ptr<CRow> SourceRow(SignalType type, int samples, float x, float y, float z, float extra = 0.0f) {
  auto row = std::make_unique<CRow>(kRunPath, "SRC", "", type, 0);
  // A COFP row stores a fourth value per sample beyond the three used ones; the structure test
  // sets it to -1 to mark samples without a surface.
  row->componentsStored = type == SignalTypes::COFP ? 4 : 3;
  row->componentsUsed = 3;
  // Samples are numbered from 1, components from 0.
  for (int t = 1; t <= samples; ++t) {
    row->SetValue(t, 0, x);
    row->SetValue(t, 1, y);
    row->SetValue(t, 2, z);
    if (row->componentsStored == 4) row->SetValue(t, 3, extra);
  }
  return row;
}

}  // namespace

// The result tells how the first range lies against b's 10..50: 5 equal, 1 inside, 2 covering, 3
// overlapping its start, 4 overlapping its end, 0 no conflict. A different known segment still
// conflicts, as 20..30 with segment 3 gives 1, but the unknown segment -1 does not.
TEST(SegmentForceAssignment, Matches) {
  const CSegmentForceAssignment b = Platform(1, 2, 10, 50);
  struct Case {
    int first, last, segment, expected;
  } cases[] = {
      {60, 70, 2, 0}, {10, 50, 2, 5}, {20, 30, 2, 1}, {1, 100, 2, 2},
      {1, 30, 2, 3},  {30, 90, 2, 4}, {20, 30, 3, 1}, {20, 30, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSegmentForceAssignment::Matches(Platform(1, c.segment, c.first, c.last), b), c.expected)
        << c.first << ".." << c.last << " segment " << c.segment;
  // The same range and segment on another platform are no conflict.
  CSegmentForceAssignment other = Platform(2, 2, 10, 50);
  EXPECT_EQ(CSegmentForceAssignment::Matches(other, b), 0);
  // Custom force names are compared without regard to case.
  CSegmentForceAssignment named = b, named2 = b;
  named.forceName = "Fx";
  named2.forceName = "FX";
  EXPECT_EQ(CSegmentForceAssignment::Matches(named, named2), 5);
}

TEST_F(ForceAssignments, ConflictsAreResolvedAndLogged) {
  EXPECT_TRUE(file.AddSegmentForceAssignment(Platform(1, 2, 10, 50), log, "RFT"));
  EXPECT_EQ(LastLog(),
            "\tSegment:\tRFT\tAssign Frames: 10 to 50\n\t\tForce:\tFP1\tCOP:\tFP1\tFreeMoment:\tFP1");
  EXPECT_EQ(log.entries.back().severity, 9);

  // 1..100 covers the existing 10..50, so the old entry is replaced and the list keeps one
  // element.
  EXPECT_TRUE(file.AddSegmentForceAssignment(Platform(1, 2, 1, 100), log, "RFT"));
  ASSERT_EQ(file.m_SegmentForceAssignments.size(), 1u);
  EXPECT_EQ(file.m_SegmentForceAssignments[0].firstFrame, 1);
  EXPECT_EQ(file.m_SegmentForceAssignments[0].lastFrame, 100);
  // rfind with position 0 matches only at the start of the text, so this is a prefix test.
  EXPECT_EQ(LastLog().rfind("\tWarning assignment supercedes existing assignment for Segment:\tRFT\t", 0),
            0u);

  // 50..120 overlaps the end of 1..100, so the existing entry grows to 1..120 instead of a second
  // one being added.
  EXPECT_TRUE(file.AddSegmentForceAssignment(Platform(1, 2, 50, 120), log, "RFT"));
  EXPECT_EQ(file.m_SegmentForceAssignments[0].lastFrame, 120);
  EXPECT_EQ(LastLog().rfind("\tWarning assignment extends existing assignment for Segment:", 0), 0u);

  // 20..30 lies inside 1..120, which segment 2 already holds on this platform. The call still
  // returns true, but only the warning is added; a caller cannot read from the result that its
  // assignment was stored.
  EXPECT_TRUE(file.AddSegmentForceAssignment(Platform(1, 3, 20, 30), log, "LFT"));
  ASSERT_EQ(file.m_SegmentForceAssignments.size(), 1u);
  EXPECT_EQ(LastLog().rfind("\tWarning assignment already exists for Segment:\tLFT", 0), 0u);

  // No conflict with an unknown segment; the list is kept sorted by first frame.
  EXPECT_TRUE(file.AddSegmentForceAssignment(Platform(1, -1, 130, 150), log, "NONE"));
  EXPECT_TRUE(file.AddSegmentForceAssignment(Platform(2, 2, 1, 1), log, "RFT"));
  ASSERT_EQ(file.m_SegmentForceAssignments.size(), 3u);
  // Two entries start at frame 1, and the one added earlier stays in front.
  EXPECT_EQ(file.m_SegmentForceAssignments[0].platformNumber, 1);
  EXPECT_EQ(file.m_SegmentForceAssignments[1].platformNumber, 2);
  EXPECT_EQ(file.m_SegmentForceAssignments[2].firstFrame, 130);
}

TEST_F(ForceAssignments, FrameRangeChecks) {
  // A first frame below 1 is refused without a log entry, unlike the reversed range below, which
  // leaves a warning.
  EXPECT_FALSE(file.AddSegmentForceAssignment(Platform(1, 2, 0, 50), log, "RFT"));
  EXPECT_TRUE(log.entries.empty());
  EXPECT_FALSE(file.AddSegmentForceAssignment(Platform(1, 2, 60, 40), log, "RFT"));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(LastLog(), "\tWarning! No assignment was made because nStartFrame > nEndFrame");
  // The last frame is cut to the file's 200 frames, not refused.
  EXPECT_TRUE(file.AddSegmentForceAssignment(Platform(1, 2, 150, 900), log, "RFT"));
  EXPECT_EQ(file.m_SegmentForceAssignments[0].lastFrame, 200);
  EXPECT_FALSE(file.AddSegmentForceAssignment(Platform(1, 2, 300, 900), log, "RFT"));  // clamped below first
}

TEST_F(ForceAssignments, CustomSignalTexts) {
  CSegmentForceAssignment a = Platform(0, 1, 1, 5);
  a.forceType = SignalTypes::FORCE;
  // The folder texts "false" and "TRUE" are logged as ORIGINAL and PROCESSED, while any other
  // folder text, such as "MINE", is logged as it stands.
  a.forceFolder = "false";
  a.forceName = "F";
  a.copType = SignalTypes::COFP;
  a.copFolder = "TRUE";
  a.copName = "C";
  a.freeMomentType = SignalTypes::FREEMOMENT;
  a.freeMomentFolder = "MINE";
  a.freeMomentName = "M";
  EXPECT_TRUE(file.AddSegmentForceAssignment(a, log, "PEL"));
  EXPECT_NE(LastLog().find(
                "Force:\tFORCE::ORIGINAL::F\tCOP:\tCOFP::PROCESSED::C\tFreeMoment:\tFREEMOMENT::MINE::M"),
            std::string::npos);
}

TEST_F(ForceAssignments, FindPlatformSignals) {
  // Two platforms and one structure exist, so both "fp2" and "FS1_2" name something present.
  file.m_ForceItems.used = 2;
  file.m_ForceStructureItems.items.resize(1);
  CSegmentForceAssignment a;
  a.forceType = SignalTypes::FORCE;
  a.copType = SignalTypes::COFP;
  a.freeMomentType = SignalTypes::FREEMOMENT;
  a.forceName = a.copName = a.freeMomentName = "fp2";
  a.forceFolder = a.copFolder = a.freeMomentFolder = "processed";
  FindPlatformSignalsOfAssignment(file, a);
  // "fp2" is platform 2 without a structure; "FS1_2" below is structure 1 with platform 2.
  EXPECT_EQ(a.platformNumber, 2);
  EXPECT_EQ(a.structureNumber, 0);
  a.forceName = a.copName = a.freeMomentName = "FS1_2";
  FindPlatformSignalsOfAssignment(file, a);
  EXPECT_EQ(a.platformNumber, 2);
  EXPECT_EQ(a.structureNumber, 1);
  a.copFolder = "ORIGINAL";  // mixed folders
  FindPlatformSignalsOfAssignment(file, a);
  // The assignment still held platform 2 from the call before, so a failed recognition must reset
  // it to 0.
  EXPECT_EQ(a.platformNumber, 0);
}

TEST_F(ForceAssignments, PlatformSourcesShareOrOpenSlots) {
  file.m_ForceItems.used = 2;
  // Creates the items for the count set above; the loop and the corner assignments need them to
  // exist.
  file.m_ForceItems.EnsureItems();
  for (auto& item : file.m_ForceItems.items)
    for (int i = 0; i < 3; ++i) item.rotationCopy[4 * i] = 1.0f;
  // Platform 2 lies 1 m higher than platform 1, so the two are not coplanar.
  const float c[4][3] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 3; ++r) {
      file.m_ForceItems.items[0].corners[i][r] = c[i][r];
      file.m_ForceItems.items[1].corners[i][r] = c[i][r] + (r == 2 ? 1.0f : 0.0f);
    }
  auto f1 = SourceRow(SignalTypes::FORCE, 200, 0, 0, 100);
  auto c1 = SourceRow(SignalTypes::COFP, 200, 0.1f, 0, 0);
  auto m1 = SourceRow(SignalTypes::FREEMOMENT, 200, 0, 0, 1);
  auto f2 = SourceRow(SignalTypes::FORCE, 200, 0, 0, 50);
  auto c2 = SourceRow(SignalTypes::COFP, 200, 0.2f, 0, 1);
  auto m2 = SourceRow(SignalTypes::FREEMOMENT, 200, 0, 0, 2);

  std::vector<CRow*> forces, cops, moments;
  ForceSlotKeys keys;
  AccumulatePlatformForceIntoSlots("RESULTS", file, forces, cops, moments, keys, f1.get(), c1.get(), m1.get(),
                                   0, 1, 10, 20);
  // Frames 15..20 are already taken in the first slot by platform 1, and platforms that are not
  // coplanar cannot be combined, so they go to a second slot. Frames 21..30 are free and stay in
  // the first.
  AccumulatePlatformForceIntoSlots("RESULTS", file, forces, cops, moments, keys, f2.get(), c2.get(), m2.get(),
                                   0, 2, 15, 30);
  ASSERT_EQ(forces.size(), 2u);
  EXPECT_EQ(forces[0]->signalName, "FORCE_1");
  EXPECT_EQ(forces[1]->signalName, "FORCE_2");
  EXPECT_EQ(forces[0]->folder, "RESULTS");
  EXPECT_EQ(forces[0]->GetValue(12, 2), 100.0f);
  EXPECT_EQ(forces[1]->GetValue(16, 2), 50.0f);
  EXPECT_EQ(forces[0]->GetValue(25, 2), 50.0f);  // outside platform 1's frames it takes the free slot
  // Frames nobody wrote read as missing in the centre of pressure but as 0 in the force.
  EXPECT_EQ(cops[0]->GetValue(9, 0), kMissing);
  EXPECT_EQ(forces[0]->GetValue(9, 2), 0.0f);
  // The keys remember which platform filled a slot at a frame; the next pass needs this to find
  // its own slot again.
  EXPECT_EQ(keys[0][12][1], 1.0f);
  EXPECT_EQ(keys[0][25][1], 2.0f);

  // A second pass of platform 1 combines with itself on its own slot.
  AccumulatePlatformForceIntoSlots("RESULTS", file, forces, cops, moments, keys, f1.get(), c1.get(), m1.get(),
                                   0, 1, 10, 10);
  // The second pass adds to the first: 100 + 100 = 200 for the force and 1 + 1 = 2 for the moment.
  // Both passes share one centre of pressure, so no extra moment arises.
  EXPECT_EQ(forces[0]->GetValue(10, 2), 200.0f);
  EXPECT_NEAR(moments[0]->GetValue(10, 2), 2.0f, 1e-5f);
}

TEST_F(ForceAssignments, StructureSourceSkipsSamplesWithoutSurface) {
  file.m_ForceItems.used = 1;
  file.m_ForceStructureItems.items.resize(1);
  auto f = SourceRow(SignalTypes::FORCE, 200, 0, 0, 100);
  // The fourth value of -1 applies to all 200 samples, so nothing is written and no slot is
  // opened.
  auto c = SourceRow(SignalTypes::COFP, 200, 0, 0, 0, -1.0f);
  auto m = SourceRow(SignalTypes::FREEMOMENT, 200, 0, 0, 0);
  std::vector<CRow*> forces, cops, moments;
  ForceSlotKeys keys;
  AccumulatePlatformForceIntoSlots("R", file, forces, cops, moments, keys, f.get(), c.get(), m.get(), 1, 1, 1,
                                   200);
  EXPECT_TRUE(forces.empty());
}

TEST_F(ForceAssignments, CustomForceCopiedIntoFreeSlot) {
  auto f = SourceRow(SignalTypes::KINETIC_KINEMATIC, 200, 1, 2, 3);
  auto c = SourceRow(SignalTypes::KINETIC_KINEMATIC, 200, 4, 5, 6);
  // The moment row ends at sample 150, inside the copied range 140..160, to show what happens past
  // the end of one source.
  auto m = SourceRow(SignalTypes::KINETIC_KINEMATIC, 150, 7, 8, 9);
  f->rate = c->rate = m->rate = 100.0f;
  std::vector<CRow*> forces, cops, moments;
  CopyCustomForceIntoSlot(false, "R", file, forces, cops, moments, f.get(), c.get(), m.get(), 0, 140, 160);
  ASSERT_EQ(forces.size(), 1u);
  EXPECT_EQ(forces[0]->GetValue(140, 2), 3.0f);
  EXPECT_EQ(forces[0]->GetValue(139, 2), 0.0f);
  EXPECT_EQ(cops[0]->GetValue(139, 0), kMissing);
  EXPECT_EQ(moments[0]->GetValue(150, 0), 7.0f);
  EXPECT_EQ(moments[0]->GetValue(151, 0), kMissing);  // source row too short

  // Overlapping frames need a second slot; separate frames reuse the first.
  CopyCustomForceIntoSlot(false, "R", file, forces, cops, moments, f.get(), c.get(), m.get(), 0, 150, 170);
  EXPECT_EQ(forces.size(), 2u);
  CopyCustomForceIntoSlot(false, "R", file, forces, cops, moments, f.get(), c.get(), m.get(), 0, 1, 20);
  EXPECT_EQ(forces.size(), 2u);
  EXPECT_EQ(forces[0]->GetValue(10, 0), 1.0f);
  CopyCustomForceIntoSlot(true, "R", file, forces, cops, moments, f.get(), c.get(), m.get(), 0, 1, 20);
  CopyCustomForceIntoSlot(false, "R", file, forces, cops, moments, f.get(), nullptr, m.get(), 0, 1, 20);
  EXPECT_EQ(forces.size(), 2u);
}
