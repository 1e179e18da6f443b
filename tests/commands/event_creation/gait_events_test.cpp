/*
 * Runs Automatic_Gait_Events as command text and compares the event labels it leaves with
 * hand-computed frames. The fixture supplies a 600-frame file at 100 Hz whose model puts RFT at
 * index 1 and LFT at index 2, so contacts are given by those numbers. Tests fill the file's force
 * assignments, and for pattern recognition the foot's motion too, before the command runs. One
 * test calls the merging step directly, and the last two use recorded trials that are skipped when
 * absent.
 */
#include "commands/event_creation/gait_events.h"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/event_creation/gait_fixture.h"

namespace {

using Intervals = std::vector<std::pair<int32_t, int32_t>>;

class GaitEventsTest : public GaitTest {
 protected:
  GaitEventsTest() {
    file = AddFile(kWalkTrial, 600, 100.0f);
    model = AddFootModel(*file);
  }
  // The argument replaces the default text, so a test passing its own parameters no longer turns
  // USE_TPR off. Each parameter must end in a newline because the closing semicolon follows
  // directly.
  void Gait(const std::string& parameters = "/USE_TPR=FALSE\n") { Run("Automatic_Gait_Events\n" + parameters + ";\n"); }
  // A foot stepping every 100 frames along x, lifted in the middle of each cycle.
  void Walk(const std::string& segment, int32_t phase) {
    // Both ends get identical samples, so the foot travels as a single point.
    for (const char* quantity : {"ProxEndPos", "DistEndPos"}) {
      std::vector<float> samples;
      for (int32_t f = 1; f <= 600; ++f) {
        // The second modulo keeps k in 0 to 99 before the first strike, where % gives a negative
        // result: with phase 20, frame 1 gives -19, then 81.
        const int32_t k = ((f - phase) % 100 + 100) % 100;  // 0 at a heel strike
        // Taking k off first makes the division exact, so it rounds down: frame 1 gives (1 - 20 -
        // 81) / 100 = -1. Plain -19 / 100 would give 0 and make x jump back at the first strike.
        const int32_t cycle = (f - phase - k) / 100;
        const float swing = k >= 60 ? static_cast<float>(k - 60) / 40.0f : 0.0f;  // 60 … 99
        // The cubic starts and ends each swing at zero speed, so x joins the stance smoothly after
        // advancing 1.2 per cycle.
        const float x = 1.2f * (static_cast<float>(cycle) + swing * swing * (3.0f - 2.0f * swing));
        const float z = k >= 60 ? 0.1f * std::sin(3.14159265f * swing) : 0.0f;
        samples.insert(samples.end(), {x, 0.3f * static_cast<float>(f) / 600.0f, z});
      }
      AddSignal(kWalkTrial, quantity, SignalTypes::KINETIC_KINEMATIC, samples, 3, true, segment);
    }
  }
  ZIdCapDataFile* file = nullptr;
  FootModel* model = nullptr;
};

}  // namespace

TEST_F(GaitEventsTest, ContactsOfEachFootMerge) {
  struct Case {
    std::vector<CSegmentForceAssignment> assignments;
    Intervals right, left;
  };
  // Intervals include both end frames and merge only when they share one: 50 and 50 join, 50 and
  // 51 do not. The bridge comes last yet joins two separate contacts, so one pass comparing
  // neighbours in list order is not enough. The fifth case is dropped whole: segment 0 is LAB,
  // platform 0 is no platform, and index 7 has no name.
  const std::vector<Case> cases = {
      {{Contact(1, 1, 10, 50), Contact(1, 2, 50, 90)}, {{10, 90}}, {}},   // touching
      {{Contact(1, 1, 10, 50), Contact(1, 2, 51, 90)}, {{10, 50}, {51, 90}}, {}},
      {{Contact(1, 1, 10, 50), Contact(1, 2, 30, 40)}, {{10, 50}}, {}},   // inside
      {{Contact(2, 1, 10, 20), Contact(2, 2, 40, 50), Contact(2, 3, 15, 45)}, {}, {{10, 50}}},  // a bridge
      {{Contact(0, 1, 10, 20), Contact(1, 0, 30, 40), Contact(7, 1, 50, 60)}, {}, {}},
      {{Contact(3, 1, 10, 20)}, {{10, 20}}, {}},  // "rft" counts as right
  };
  // Looking up RFT returns index 1, so index 3 counts as right only if the assigned segment's own
  // name is compared, ignoring case.
  FootModel named("named", {"LAB", "RFT", "LFT", "rft"});
  for (const Case& c : cases) {
    const FootContacts contacts = CollectFootContacts(c.assignments, named);
    EXPECT_EQ(contacts.right, c.right);
    EXPECT_EQ(contacts.left, c.left);
  }
}

TEST_F(GaitEventsTest, ContactEventsFromTheAssignments) {
  // The left contacts are listed out of time order, yet LON must come out ascending. Frames 120 to
  // 140 belong to both feet and must not merge across them.
  file->m_SegmentForceAssignments = {Contact(1, 1, 1, 50), Contact(1, 2, 120, 180), Contact(2, 1, 300, 600),
                                     Contact(2, 2, 90, 140)};
  Gait();
  EXPECT_EQ(Times(kWalkTrial, "RON"), std::vector<float>{At(120)});  // a contact from frame 1 has no ON
  EXPECT_EQ(Times(kWalkTrial, "ROFF"), (std::vector<float>{At(50), At(180)}));
  EXPECT_EQ(Times(kWalkTrial, "LON"), (std::vector<float>{At(90), At(300)}));
  EXPECT_EQ(Times(kWalkTrial, "LOFF"), std::vector<float>{At(140)});  // none at the last frame
  EXPECT_EQ(kw::events::FindEventLabel(kWalkTrial, "RON")->history.size(), 1u);
  Gait();  // again: nothing new
  EXPECT_EQ(Times(kWalkTrial, "ROFF"), (std::vector<float>{At(50), At(180)}));

  // A file without a model, or without foot contacts, gets nothing.
  ZIdCapDataFile* other = AddFile("/data/other.c3d", 100, 100.0f);
  // Segment 1 is PEL in this model, so the contact belongs to neither foot.
  other->m_SegmentForceAssignments = {Contact(1, 1, 20, 40)};
  AddFootModel(*other, "feetless", {"LAB", "PEL"});
  Gait();
  for (const char* name : {"RON", "ROFF", "LON", "LOFF"}) EXPECT_FALSE(HasLabel("/data/other.c3d", name));

  // Z is selected by default: turning it off leaves no axis, and adding X below makes two.
  Gait("/SELECT_Z=FALSE\n");
  EXPECT_TRUE(Logged("\tError! Either X, Y or Z force plate gravity directional component must be selected for "
                     "Automatic_Gait_Events processing!"));
  Gait("/SELECT_X=TRUE\n");
  EXPECT_TRUE(Logged("Error! Only one gravity directional component may be selected for Automatic_Gait_Events "
                     "processing!"));
}

TEST_F(GaitEventsTest, PatternRecognitionAndSnapping) {
  Walk("RFT", 20);
  // Contacts: the first from a heel strike (the pattern's centre) to the lift of the foot, the next
  // two starting 7 and 8 frames late.
  file->m_SegmentForceAssignments = {Contact(1, 1, 120, 179), Contact(1, 2, 327, 379), Contact(1, 1, 428, 479)};
  // The window is exclusive: 327 lies 7 frames from the strike at 320 and replaces it, while 428
  // lies 8 from 420 and does not.
  Gait("/USE_TPR=TRUE\n/FRAME_WINDOW=8\n");
  // Heel strikes every 100 frames; the one 7 frames from RON moved onto it, the one 8 frames away not.
  EXPECT_EQ(Frames(kWalkTrial, "RHS", 100.0f), (std::vector<int32_t>{20, 120, 220, 327, 420, 520}));
  EXPECT_FALSE(HasLabel(kWalkTrial, "LHS"));  // no left contact, no left pattern
  // Toe-off is the last stance frame, k = 59: 20 + 59 = 79.
  EXPECT_EQ(Frames(kWalkTrial, "RTO", 100.0f), (std::vector<int32_t>{79, 179, 279, 379, 479, 579}));
}

TEST_F(GaitEventsTest, PlatformContactsOfTheSampleTrials) {
  struct Trial {
    std::string file, rightHeel, leftHeel;
    int32_t ron, roff, lon, loff, tolerance;
  };
  const std::vector<Trial> trials = {
      {"c3d.org/sample26/Walking_Hybrid_2.c3d", "R_HEEL", "L_HEEL", 62, 201, 180, 322, 2},
      {"btkdata/others/Gait.c3d", "RHEE", "LHEE", 210, 266, 258, 315, 3},
  };
  for (const Trial& trial : trials) {
    C3DFile* c3d = OpenTrial(trial.file);
    // Skipping leaves the whole test, so later trials are not tried either.
    if (c3d == nullptr) GTEST_SKIP() << "no sample file " << Sample(trial.file);
    AddFootModel(*c3d, trial.file);
    // Must precede the command, which takes its contacts from these assignments.
    AssignPlatformContacts(*c3d, trial.rightHeel, trial.leftHeel);
    const std::string path = c3d->GetFileName();
    Run("Automatic_Gait_Events\n/USE_TPR=FALSE\n;\n");
    const float rate = c3d->GetPointRate();
    // The assertion returns from the lambda only, so a wrong event count for one label still lets
    // the others be checked.
    const auto near = [&](const char* label, int32_t expected) {
      const std::vector<int32_t> frames = Frames(path, label, rate);
      ASSERT_EQ(frames.size(), 1u) << trial.file << " " << label;
      EXPECT_NEAR(frames[0], expected, trial.tolerance) << trial.file << " " << label;
    };
    near("RON", trial.ron);
    near("ROFF", trial.roff);
    near("LON", trial.lon);
    near("LOFF", trial.loff);
  }
}


// A file the platforms cannot give contacts for says which input it lacks, and gets no event.
TEST_F(GaitEventsTest, AFileWithoutContactsSaysWhichInputItLacks) {
  C3DFile* walking = OpenTrial("c3d.org/sample26/Walking_Hybrid_2.c3d");
  if (walking == nullptr) GTEST_SKIP() << "no sample file " << Sample("c3d.org/sample26/Walking_Hybrid_2.c3d");
  // This file has a model but no platform, while the walking trial has platforms but no model yet,
  // so each message names a different lack.
  ZIdCapDataFile* noPlates = AddFile("/data/no_plates.c3d", 100, 100.0f);
  AddFootModel(*noPlates, "feet of the hand-made file");
  workspace.files->SetSelection("ALL_FILES", false);
  const std::string gait = "\tError! Automatic_Gait_Events: no gait events for ";
  struct Case {
    std::string file, missing;
  };
  const Case cases[] = {
      {walking->GetFileName(), "no model is assigned to the file"},
      {noPlates->GetFileName(), "the file has no force platform"},
  };
  Gait("");  // the default parameters
  for (const Case& c : cases) {
    EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(), [&](const auto& entry) {
      // Matches only the start of the entry, leaving any further wording free.
      return entry.text.rfind(gait + c.file + ": " + c.missing, 0) == 0;
    })) << c.file;
    for (const char* name : {"RON", "LON", "RHS", "LHS"}) EXPECT_FALSE(HasLabel(c.file, name)) << c.file;
  }
  // A model whose feet are on no platform.
  AddFootModel(*walking, "feet on no platform");
  // Emptied so that the error count below covers this run alone: the walking trial, the fixture's
  // file and the one without platforms.
  log = CProcessingLog();
  Gait("");
  EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(), [&](const auto& entry) {
    return entry.text.rfind(gait + walking->GetFileName() + ": no segment of the model feet on no platform", 0) == 0;
  }));
  EXPECT_EQ(ErrorCount(), 3);  // with the two hand-made files'
}
