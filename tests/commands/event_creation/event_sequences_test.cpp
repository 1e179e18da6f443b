/*
 * Checks the search for event sequences, which turns an ordered list of label names into time
 * ranges from the first event to the last, and the frame offsets computed from a range.
 * FindEventSequenceRanges finds one range per call: start goes in as the time to search after and
 * comes out as the start of the match, so repeated calls walk through the file. Two tests use
 * fixed events, while a random one holds the search against a second implementation.
 */
#include "commands/event_creation/event_sequences.h"

#include <gtest/gtest.h>

#include <random>

#include "commands/event_fixture.h"

namespace {

using Ranges = std::vector<std::pair<float, float>>;

// With 300 frames at 100 Hz, frame f lies at (f - 1) / 100 s.
class EventSequencesTest : public EventTest {
 protected:
  EventSequencesTest() { file = AddFile(kWalkTrial, 300, 100.0f); }
  static Ranges All(const std::vector<std::string>& names, const std::vector<std::string>& exclusions = {}) {
    return FindAllEventSequenceRanges(names, kWalkTrial, exclusions);
  }
  ZIdCapDataFile* file = nullptr;
};

}  // namespace

TEST_F(EventSequencesTest, InstancesOfSequences) {
  AddLabel(kWalkTrial, "RHS", {0.5f, 1.5f, 2.5f});
  AddLabel(kWalkTrial, "RTO", {0.8f, 1.9f});
  AddLabel(kWalkTrial, "LHS", {1.0f, 2.0f});
  AddLabel(kWalkTrial, "LTO", {1.2f});
  AddLabel(kWalkTrial, "EMPTY", {});
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> exclusions;
    Ranges expected;
  };
  // Only labels named in the sequence or the exclusions count: RHS to RHS from 0.5 to 1.5 s holds
  // although RTO and LHS lie between. A sequence label out of turn breaks the match, which is why
  // RHS to EOF starts at 2.5 s and not at 0.5 s. With LTO excluded, its event at 1.2 s rules out
  // 0.5 to 1.5 s and leaves 1.5 to 2.5 s.
  const std::vector<Case> cases = {
      {{"BOF", "RHS"}, {}, {{0.0f, 0.5f}}},
      {{"RHS", "EOF"}, {}, {{2.5f, 2.99f}}},  // 2.99 s is the time of frame 300
      {{"RHS", "RTO"}, {}, {{0.5f, 0.8f}, {1.5f, 1.9f}}},  // the last RHS has no RTO after it
      {{"RHS", "RHS"}, {}, {{0.5f, 1.5f}, {1.5f, 2.5f}}},  // instances share events
      {{"RHS"}, {}, {{0.5f, 0.5f}, {1.5f, 1.5f}, {2.5f, 2.5f}}},
      {{"RHS", "RTO", "RHS"}, {}, {{0.5f, 1.5f}, {1.5f, 2.5f}}},
      {{"RHS", "RHS"}, {"LTO"}, {{1.5f, 2.5f}}},
      {{"RHS", "NONE"}, {}, {}},
      {{"RHS", "EMPTY"}, {}, {}},
      {{"RHS", "BOF", "RHS"}, {}, {}},  // BOF in the middle is a label name
      {{"rhs"}, {}, {{0.5f, 0.5f}, {1.5f, 1.5f}, {2.5f, 2.5f}}},  // labels are found ignoring case
      {{"BOF", "EOF"}, {}, {{0.0f, 2.99f}}},
      {{""}, {}, {{0.0f, 0.0f}, {2.99f, 2.99f}}},
      {{"", "RHS"}, {}, {}},
      {{"RHS", ""}, {}, {{2.5f, 2.99f}}},
      {{"RHS", "RHS"}, {"NOT_THERE"}, {{0.5f, 1.5f}, {1.5f, 2.5f}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(All(c.names, c.exclusions), c.expected) << testing::PrintToString(c.names);
  }
  // From start 0.0 BOF is not after the start.
  float start = 0.0f, end = 7.0f;
  EXPECT_FALSE(FindEventSequenceRanges({"BOF", "RHS"}, start, kWalkTrial, {}, end, -1.0f));
  EXPECT_EQ(start, 0.0f);
  // The value 7.0 set above shows that a failed search leaves end alone.
  EXPECT_EQ(end, 7.0f);
  // An EOF time of 0 or more replaces the last frame's time.
  start = end = -1.0f;
  EXPECT_TRUE(FindEventSequenceRanges({"RHS", "EOF"}, start, kWalkTrial, {}, end, 2.75f));
  EXPECT_EQ(end, 2.75f);
  EXPECT_FALSE(FindEventSequenceRanges({"RHS", "EOF"}, start, "/data/none.c3d", {}, end, -1.0f));
}

TEST_F(EventSequencesTest, ExclusionsAndEqualTimes) {
  AddLabel(kWalkTrial, "RHS", {1.0f, 2.0f, 3.0f});
  AddLabel(kWalkTrial, "LHS", {1.5f});
  EXPECT_EQ(All({"RHS", "RHS"}, {"LHS"}), (Ranges{{2.0f, 3.0f}}));

  // Two sequence labels at one time: the label later in the sequence goes first.
  AddLabel(kWalkTrial, "A", {1.0f});
  // At 1.0 s A is ordered before RHS, so no A follows an RHS. In the reverse sequence RHS comes
  // first at 1.0 s, then A, and the RHS at 2.0 s completes the range.
  EXPECT_EQ(All({"RHS", "A"}), Ranges{});
  EXPECT_EQ(All({"A", "RHS"}), (Ranges{{1.0f, 2.0f}}));

  // An excluded event at the time of the first event does not break an instance; at the time of
  // a later event it does.
  AddLabel(kWalkTrial, "X1", {1.0f});
  AddLabel(kWalkTrial, "X2", {2.0f});
  EXPECT_EQ(All({"RHS", "RHS"}, {"X1"}), (Ranges{{1.0f, 2.0f}, {2.0f, 3.0f}}));
  // X2 falls on the last event of 1.0 to 2.0 s and breaks it, but on the first event of 2.0 to 3.0
  // s, which stays.
  EXPECT_EQ(All({"RHS", "RHS"}, {"X2"}), (Ranges{{2.0f, 3.0f}}));
}

TEST_F(EventSequencesTest, MergedSearchAgreesWithTheTimelineBuiltByInsertion) {
  std::mt19937 random(19);
  const std::vector<std::string> names = {"RHS", "RTO", "LHS", "LTO"};
  std::uniform_int_distribution<int> frame(1, 300);
  std::uniform_int_distribution<int> count(0, 8);
  std::uniform_int_distribution<int> pick(0, 3);
  for (int trial = 0; trial < 300; ++trial) {
    for (const std::string& name : names) {
      std::vector<float> times;
      for (int i = count(random); i > 0; --i) times.push_back(static_cast<float>(frame(random) - 1) / 100.0f);
      if (trial % 3 != 0) std::sort(times.begin(), times.end());  // some labels stay unsorted
      AddLabel(kWalkTrial, name, times);
    }
    std::vector<std::string> sequence;
    for (int i = 1 + trial % 3; i > 0; --i) sequence.push_back(names[static_cast<size_t>(pick(random))]);
    if (trial % 5 == 0) sequence.push_back("EOF");
    if (trial % 7 == 0) sequence.insert(sequence.begin(), "BOF");
    std::vector<std::string> exclusions;
    if (trial % 2 == 0) exclusions.push_back(names[static_cast<size_t>(pick(random))]);
    const float eof = trial % 11 == 0 ? 1.5f : -1.0f;  // an EOF before some events
    // Each search keeps its own start and end, so a wrong result of one is not fed into the other.
    float s1 = -1.0f, e1 = -1.0f, s2 = -1.0f, e2 = -1.0f;
    // A label holds at most 8 times and each hit moves start forward, so the walk ends through the
    // break well before 40 steps.
    for (int step = 0; step < 40; ++step) {
      const bool a = FindEventSequenceRanges(sequence, s1, kWalkTrial, exclusions, e1, eof);
      const bool b = kw::events::detail::FindEventSequenceRangesOnFullTimeline(sequence, s2, kWalkTrial,
                                                                               exclusions, e2, eof);
      ASSERT_EQ(a, b) << trial << " " << step;
      ASSERT_EQ(s1, s2) << trial;
      ASSERT_EQ(e1, e2) << trial;
      if (!a) break;
    }
  }
}

TEST_F(EventSequencesTest, RangeOffsets) {
  struct Case {
    std::string frame, time, percent;
    int32_t expected;
    std::string line;
  };
  // The range of 1.0 to 2.0 s is 100 frames long at 100 Hz, so 0.1 s gives 10 and 50 percent gives
  // 50. The frame text wins over time and percent, as the -3 case shows; -999999 stands for no
  // offset.
  const std::vector<Case> cases = {
      {"", "0.1", "", 10, "\tFrame Offset : 10"},
      {"", "", "50", 50, "\tFrame Offset : 50"},
      {"-3", "0.1", "50", -3, "\tFrame Offset : -3"},
      {"", "", "-10", -10, "\tFrame Offset : -10"},
      {"", "", "-5*2", -10, "\tFrame Offset : -5*2 = -10"},  // an expression keeps its sign
      {"2+3", "", "", 5, "\tFrame Offset : 2+3 = 5"},
      {"5-2", "", "", 3, "\tFrame Offset : 5-2 = 3"},  // an expression of number characters only
      {" 1e1 ", "", "", 10, "\tFrame Offset : 10"},
      {"TARGET::ORIGINAL::NOPE", "", "", -999999, "\tFrame Offset : TARGET::ORIGINAL::NOPE = DATA_NOT_FOUND"},
      {"", "", "", -999999, ""},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    EXPECT_EQ(EvaluateRangeOffset(*file, 1.0f, 2.0f, c.frame, c.time, c.percent, log), c.expected) << c.frame;
    if (c.line.empty()) {
      EXPECT_TRUE(log.entries.empty());
    } else {
      EXPECT_TRUE(Logged(c.line)) << c.line;
    }
  }
}
