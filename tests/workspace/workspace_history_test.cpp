/*
 * Checks how the workspace history gains entries when it is saved and read, with each
 * parameterized test run for the archive and the raw flavour. The fixture swaps in a clock and a
 * program version, so dates, times and versions are predictable. Save and Load both go through
 * SerializeRecords, which itself adds an entry, so the expected counts include more than the tests
 * add by hand.
 */
#include <gtest/gtest.h>

#include "record_test_support.h"
#include "workspace/workspace_history.h"

namespace {

class HistoryTest : public ::testing::TestWithParam<Flavour> {
 protected:
  HistoryTest() {
    savedTime = CWorkspaceHistory::localTime;
    savedVersion = CWorkspaceHistory::programVersion;
    // Each successful call is one second later than the last, from 9:05:00, so a time tells which
    // call made the entry. The month counts from zero, so 11 gives December and the date 20261216.
    // The lambda holds this, so the destructor must put the saved function back.
    CWorkspaceHistory::localTime = [this]() -> std::optional<std::tm> {
      if (!clockWorks) return std::nullopt;
      std::tm t{};
      t.tm_year = 2026 - 1900;
      t.tm_mon = 11;
      t.tm_mday = 16;
      t.tm_hour = 9;
      t.tm_min = 5;
      t.tm_sec = seconds++;
      return t;
    };
    CWorkspaceHistory::programVersion = [] { return 5.1414f; };
  }
  ~HistoryTest() override {
    CWorkspaceHistory::localTime = savedTime;
    CWorkspaceHistory::programVersion = savedVersion;
  }
  // Changes the history as well as writing it, since a save leaves its own entry.
  std::string Save(CWorkspaceHistory& history) {
    return WriteBlock(GetParam(), [&](RecordIo& io) { history.SerializeRecords(io); });
  }
  void Load(CWorkspaceHistory& history, const std::string& bytes) {
    // A failed assertion returns from Load only; the calling test carries on.
    ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { history.SerializeRecords(io); }));
  }

  bool clockWorks = true;
  int seconds = 0;
  decltype(CWorkspaceHistory::localTime) savedTime;
  decltype(CWorkspaceHistory::programVersion) savedVersion;
};

TEST_P(HistoryTest, ConsecutiveSavesLeaveTheLatest) {
  CWorkspaceHistory history;
  history.AddEntryForPath("a.kwo", CWorkspaceHistory::kindOpen);
  Save(history);
  const std::string bytes = Save(history);
  ASSERT_EQ(history.GetCount(), 2);
  // The open entry takes 90500, the first save 90501 and the second 90502. The second save
  // replaces the first one's entry, so two remain.
  EXPECT_EQ(history.kinds, (std::vector<int16_t>{0, 1}));
  EXPECT_EQ(history.times.back(), 90502);
  EXPECT_EQ(history.dates.back(), 20261216);

  CWorkspaceHistory read;
  Load(read, bytes);
  ASSERT_EQ(read.GetCount(), 3);  // the two stored entries and this Open
  EXPECT_EQ(read.kinds, (std::vector<int16_t>{0, 1, 0}));
  EXPECT_EQ(read.paths[0], "a.kwo");
  EXPECT_EQ(read.times[1], 90502);
  EXPECT_FLOAT_EQ(read.versions[1], 5.1414f);

  Load(read, bytes);  // a second workspace read into the same document
  // The second read appends the stored 0 and 1, then closes with 2, an insert, because the history
  // already held entries.
  EXPECT_EQ(read.kinds, (std::vector<int16_t>{0, 1, 0, 0, 1, 2}));
}

TEST_P(HistoryTest, OldFileGivesTheOpenEntryAlone) {
  CWorkspaceHistory stored;
  stored.AddEntryForPath("a.kwo", CWorkspaceHistory::kindOpen);
  const std::string bytes = Save(stored);
  if (GetParam() == Flavour::raw) GTEST_SKIP() << "the raw header carries the current version";
  CWorkspaceHistory read;
  // The version set here marks the file as old, not the bytes, which do hold stored entries.
  read.m_FileVersion = 20061231;
  Load(read, bytes);
  ASSERT_EQ(read.GetCount(), 1);
  EXPECT_EQ(read.kinds[0], CWorkspaceHistory::kindOpen);
}

TEST_P(HistoryTest, FailedClockGivesDateZeroAndTimeMinus10101) {
  clockWorks = false;
  CWorkspaceHistory history;
  history.AddEntryForPath("x", CWorkspaceHistory::kindInsert);
  EXPECT_EQ(history.dates[0], 0);
  // Hour, minute and second of -1 packed like any other time: -10000 - 100 - 1.
  EXPECT_EQ(history.times[0], -10101);
  EXPECT_EQ(CWorkspaceHistory::KindName(2), "Insert");
}

TEST_P(HistoryTest, DamagedCountEndsTheRead) {
  CWorkspaceHistory stored;
  std::string bytes = Save(stored);
  // Saving an empty history stores one entry, so the count record to look for holds 1. Its
  // replacement claims 1073741824 entries, far more than the bytes contain.
  const std::string count = RecordBytes().IntRecord(CWorkspaceHistory::kTag, 1).bytes;
  const size_t at = bytes.find(count);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, count.size(), RecordBytes().IntRecord(CWorkspaceHistory::kTag, 1 << 30).bytes);
  CWorkspaceHistory read;
  EXPECT_FALSE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { read.SerializeRecords(io); }));
  EXPECT_LE(read.GetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, HistoryTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

TEST(ProgramVersion, CombinesMajorThirdAndSpecialBuild) {
  // 5 + 0.14 + 0.0014 gives 5.1414.
  EXPECT_FLOAT_EQ(CWorkspaceHistory::ProgramVersion(5, 14, "14"), 5.1414f);
  EXPECT_FLOAT_EQ(CWorkspaceHistory::ProgramVersion(3, 0, ""), 3.0f);
}

}  // namespace
