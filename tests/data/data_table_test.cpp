/*
 * Checks CDataTable and its search helpers mostly by comparing them with something slower and
 * simpler: std::sort, std::lower_bound, a plain scan, or adding rows one at a time. The tests that
 * build a table first build a FakeWorkspace, which stands in for the selection, the open motion
 * files and the count of modifications. Rows go in as raw pointers, and the table owns a row once
 * AddSignal returns true; after false it is still the caller's. Random data comes from generators
 * with fixed seeds, so a failure can be repeated.
 */
#include "data/data_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "core/strings.h"
#include "data/table_search.h"
#include "data/text_fold.h"
#include "fake_workspace.h"

using kw::data::kMissing;
using kw::data::testing::FakeMotionFile;
using kw::data::testing::FakeWorkspace;

namespace {

constexpr const char* kFile = "C:\\data\\walk.c3d";

// The returned row has no owner until a table takes it. The folder comes last here so that it can
// be left out, while CRow's constructor takes it before the type.
CRow* NewRow(const std::string& file, const std::string& name, SignalType type, bool processed = false,
             const std::string& folder = "") {
  return new CRow(file, name, folder, type, processed ? 1 : 0);
}

// Adds a row the test expects the table to take.
CRow* Add(CDataTable& table, CRow* row) {
  // A refusal is recorded as a failure and the row is still returned, because ASSERT_TRUE cannot
  // be used in a function that returns a value.
  EXPECT_TRUE(table.AddSignal(row));
  return row;
}

// Gives the rows of one slot in stored order as text: "P:A/F" is the processed row A in folder F,
// "O:B/" an unprocessed row B without a folder. An unknown file gives an empty list. The type must
// be one that has a slot, since the slot pointer is used unchecked.
std::vector<std::string> SlotNames(CDataTable& table, const std::string& file, SignalType type) {
  std::vector<std::string> names;
  int32_t entry = 0;
  if (!table.FindFileEntry(file, entry)) return names;
  for (const auto& row : *table.FileEntries[static_cast<size_t>(entry)]->Slot(type))
    names.push_back((row->processed ? "P:" : "O:") + row->signalName + "/" + row->folder);
  return names;
}

// Makes short names from few characters so that equal names, and names differing in letter case
// alone, turn up often. The characters '_' and '[' lie between 'Z' and 'a' in ASCII, so they sort
// after the letters under upper-case folding and before them under lower-case folding; a mix-up of
// the two foldings changes the order.
std::string RandomName(std::mt19937& random) {
  static const std::string kChars = "abAB_[z";
  std::uniform_int_distribution<int> length(1, 4);
  // Both ends of the distribution can be drawn, hence the size less one.
  std::uniform_int_distribution<size_t> pick(0, kChars.size() - 1);
  std::string name;
  for (int i = length(random); i > 0; --i) name += kChars[pick(random)];
  return name;
}

}  // namespace

// SortedSearch asks its callback how the item at an index compares with the key: negative before,
// zero equal, positive after. Whether or not it finds the key, it must give the position of the
// first item not below it, which is where the key would be inserted.
TEST(SortedSearch, MatchesLowerBoundForEverySize) {
  std::mt19937 random(3);
  for (int n = 0; n <= 40; ++n) {
    std::vector<int> items;
    // Exactly one of 2i and 2i+1 goes in, so the list has gaps. With 0, 3, 4 the keys 1 and 2 are
    // both missing and both belong at position 1, while key 3 is found there.
    for (int i = 0; i < n; ++i) items.push_back(2 * i + static_cast<int>(random() % 2));
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    // The largest possible item is 2n-1, so the keys run from one below every item to two above
    // them all, and reach both ends of the search.
    for (int key = -1; key <= 2 * n + 1; ++key) {
      // Starting at -1 exposes a search that never writes the position, even for the empty list,
      // where 0 is expected.
      int32_t position = -1;
      const bool found = kw::data::SortedSearch(
          static_cast<int64_t>(items.size()),
          [&](int64_t i) {
            return items[static_cast<size_t>(i)] < key ? -1 : (items[static_cast<size_t>(i)] > key);
          },
          position);
      const auto bound = std::lower_bound(items.begin(), items.end(), key);
      EXPECT_EQ(position, bound - items.begin()) << "n=" << n << " key=" << key;
      EXPECT_EQ(found, bound != items.end() && *bound == key);
    }
  }
}

// The slot order and every lookup agree with std::sort under the same comparison, for tables of
// 0, 1, 2 and many rows.
TEST(DataTable, SlotsAreSortedAndSearchedLikeAReference) {
  std::mt19937 random(11);
  // Small counts reach the edges of the search; with 300 draws from so few characters, duplicates
  // and close neighbours are common.
  for (int count : {0, 1, 2, 300}) {
    FakeWorkspace workspace;
    CDataTable table;
    std::vector<CRow> reference;
    for (int i = 0; i < count; ++i) {
      const bool processed = random() % 2 == 0;
      // Folders are given to processed rows alone, which lets the random lookups at the end of
      // this test judge unprocessed rows by name.
      const std::string folder = processed && random() % 3 == 0 ? RandomName(random) : "";
      CRow* row = NewRow(kFile, RandomName(random), SignalTypes::ANALOG, processed, folder);
      // The answer is worked out from the reference before the table is asked, so AddSignal is
      // checked against a result it had no part in.
      const bool duplicate = std::any_of(reference.begin(), reference.end(),
                                         [&](const CRow& r) { return CompareRowIdentity(r, *row) == 0; });
      EXPECT_EQ(table.AddSignal(row), !duplicate);
      // A refused row was not taken over, so it must be deleted here; deleting an accepted one
      // would free it twice.
      if (duplicate) {
        delete row;
      } else {
        // The reference holds copies, so sorting it leaves the table's own rows alone.
        reference.push_back(*row);
      }
    }
    std::sort(reference.begin(), reference.end(),
              [](const CRow& a, const CRow& b) { return CompareRowIdentity(a, b) < 0; });
    std::vector<std::string> expected;
    for (const CRow& r : reference)
      expected.push_back((r.processed ? "P:" : "O:") + r.signalName + "/" + r.folder);
    EXPECT_EQ(SlotNames(table, kFile, SignalTypes::ANALOG), expected) << count;
    for (const CRow& r : reference) {
      // The upper-cased name shows that lookups ignore letter case. Identities are unique in the
      // reference, so the row found must compare equal to the one asked for.
      const CRow* found = table.FindSignal(kFile, kw::data::ToUpper(r.signalName), SignalTypes::ANALOG,
                                           r.processed, r.folder);
      ASSERT_NE(found, nullptr) << r.signalName;
      EXPECT_EQ(CompareRowIdentity(*found, r), 0);
    }
    // Random names test misses as well as hits. For an unprocessed row the folder word "ORIGINAL"
    // means no folder, so a hit depends on the name alone.
    for (int i = 0; i < 50; ++i) {
      const std::string name = RandomName(random);
      const bool exists = std::any_of(reference.begin(), reference.end(), [&](const CRow& r) {
        return !r.processed && kw::data::CompareLowerFold(r.signalName, name) == 0;
      });
      EXPECT_EQ(table.FindSignal(kFile, name, SignalTypes::ANALOG, false, "ORIGINAL") != nullptr, exists)
          << name;
    }
  }
}

// A slot holding rows of one side only (all processed, all not, or both): each row is found on its
// own side and nowhere on the other.
TEST(DataTable, LookupsOfEachSideInOneSidedSlots) {
  // Unprocessed rows sort before processed ones. One-sided slots put the border between the two at
  // an end of the slot, and {false, true} puts it in the middle.
  for (const std::vector<bool>& sides : {std::vector<bool>{true}, {false}, {true, true}, {false, true}}) {
    FakeWorkspace workspace;
    CDataTable table;
    for (size_t i = 0; i < sides.size(); ++i)
      Add(table, NewRow(kFile, "M" + std::to_string(i), SignalTypes::TARGET, sides[i]));
    for (size_t i = 0; i < sides.size(); ++i) {
      const std::string name = "M" + std::to_string(i);
      EXPECT_NE(table.FindSignal(kFile, name, SignalTypes::TARGET, sides[i], ""), nullptr)
          << name << sides[i];
      EXPECT_EQ(table.FindSignal(kFile, name, SignalTypes::TARGET, !sides[i], ""), nullptr)
          << name << sides[i];
    }
  }
}

// A batch takes exactly the rows that adding them one at a time in list order would take: the first
// of equal identities, nothing without a slot; into an empty slot, into a filled one, across files.
// A lookup remembers where it found its row; rows added or removed in between move the others, and
// each lookup must still give the row of its own identity or nothing.
TEST(DataTable, LookupsInTableOrderStayRightWhileRowsComeAndGo) {
  FakeWorkspace workspace;
  CDataTable table;
  // The slot starts as O:B, O:D, O:F, P:B_S, P:D_S, P:F_S, so each side has rows before and after
  // the ones that later change.
  for (const char* name : {"B", "D", "F"}) {
    Add(table, NewRow(kFile, name, SignalTypes::ANALOG));
    Add(table, NewRow(kFile, std::string(name) + "_S", SignalTypes::ANALOG, true));
  }
  // Returns the side and the stored name of the row found, so a hit on a wrong neighbour shows up
  // in the failure text.
  const auto find = [&](const std::string& name, bool processed) {
    const CRow* row = table.FindSignal(kFile, name, SignalTypes::ANALOG, processed, "");
    return row ? (row->processed ? "P:" : "O:") + row->signalName : std::string("none");
  };
  // These first lookups give the table something to remember before the rows start to move; the
  // order of the steps below matters for that reason.
  EXPECT_EQ(find("b", false), "O:B");
  EXPECT_EQ(find("B_S", true), "P:B_S");
  Add(table, NewRow(kFile, "C", SignalTypes::ANALOG));  // lands where D was
  EXPECT_EQ(find("D", false), "O:D");
  EXPECT_EQ(find("C", false), "O:C");
  EXPECT_EQ(find("D_S", false), "none");  // the processed name under the other flag
  EXPECT_EQ(find("D_S", true), "P:D_S");
  // With C added, the unprocessed rows are B, C, D, F. Removing D moves F from index 3 to 2, so
  // index 2 now holds a different row from before.
  table.DeleteSignal("D", SignalTypes::ANALOG, kFile, false, "");
  EXPECT_EQ(find("D", false), "none");
  EXPECT_EQ(find("F", false), "O:F");
  // Removing B_S moves F_S from index 5 to 4, while B, in front of the gap, keeps its place.
  table.DeleteSignal("B_S", SignalTypes::ANALOG, kFile, true, "");
  EXPECT_EQ(find("F_S", true), "P:F_S");
  EXPECT_EQ(find("B_S", true), "none");
  EXPECT_EQ(find("B", false), "O:B");
}

// Walks that alternate sources and their results (named unlike them, so they sort apart), repeated
// while rows are added, deleted, renamed and moved between types and files and whole entries are
// dropped: every lookup gives what a scan of the slot for the identity gives, whatever it
// remembered of the walk before.
TEST(DataTable, RepeatedWalksFindWhatAScanFindsWhileTheTableChanges) {
  FakeWorkspace workspace;
  CDataTable table;
  std::mt19937 random(7);
  const std::vector<std::string> files = {kFile, "other.c3d"};
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("EMG" + std::to_string(i));
  // The reference lookup: it goes through entries and rows one by one, relies on no order and
  // remembers nothing. It returns the row's address, so the comparison below asks for the very
  // same row and not just an equal one.
  const auto scan = [&](const std::string& file, const std::string& name, SignalType type, bool processed,
                        const std::string& folder) -> const CRow* {
    for (const auto& entry : table.FileEntries) {
      if (!kw::data::EqualsNoCase(entry->FileName, file)) continue;
      for (const auto& row : *entry->Slot(type))
        if (row->processed == processed && kw::data::CompareLowerFold(row->signalName, name) == 0 &&
            kw::data::CompareLowerFold(row->folder, folder) == 0)
          return row.get();
      return nullptr;
    }
    return nullptr;
  };
  const auto pick = [&](const std::vector<std::string>& list) { return list[random() % list.size()]; };
  // Each round makes one random change and then walks the names twice, so what was remembered in
  // one round meets a changed table in the next.
  for (int round = 0; round < 60; ++round) {
    const std::string file = pick(files);
    const std::string name = pick(names);
    const bool processed = random() % 2 == 0;
    const std::string folder = processed && random() % 4 == 0 ? "F" : "";
    // Two of the six cases add rows, which keeps the table from running empty under the cases that
    // delete, move or drop them.
    switch (random() % 6) {
      case 0:
      case 1:
        // Even turns make an unprocessed row with a plain name, odd turns a processed one with
        // "_S" added. The drawn folder is passed to all four.
        for (int i = 0; i < 4; ++i) {
          CRow* row =
              NewRow(pick(files), pick(names) + (i % 2 ? "_S" : ""), SignalTypes::ANALOG, i % 2, folder);
          if (!table.AddSignal(row)) delete row;
        }
        break;
      case 2:
        table.DeleteSignal(name, SignalTypes::ANALOG, file, processed, folder);
        break;
      // The new name may already be taken, in which case the row keeps its old one. The scan
      // afterwards accepts either outcome, so nothing has to be predicted here.
      case 3:
        if (CRow* row = table.FindSignal(file, name, SignalTypes::ANALOG, processed, folder))
          table.RenameSignal(pick(names) + (processed ? "_S" : ""), row);
        break;
      // A row that moves to EMG leaves the ANALOG slot, the one the walks search, so positions
      // remembered there can go stale.
      case 4:
        if (CRow* row = table.FindSignal(file, name, SignalTypes::ANALOG, processed, folder))
          table.MoveSignalToType(row, SignalTypes::EMG);
        break;
      case 5: {
        // One time in three an existing entry is erased directly from the list, with no call that
        // could tell the table about it; otherwise the entry is renamed to the other file's name,
        // which merges the two when both exist.
        int32_t entry = 0;
        if (random() % 3 == 0 && table.FindFileEntry(file, entry))
          table.FileEntries.erase(table.FileEntries.begin() + entry);
        else
          table.RenameFileEntry(file, file == kFile ? "other.c3d" : kFile);
        break;
      }
    }
    // The walk takes about half the names, in a fixed order, so it differs from round to round but
    // is the same for both repeats.
    std::vector<std::string> walk;
    for (const std::string& n : names)
      if (random() % 2 == 0) walk.push_back(n);
    // The first pass may leave remembered positions behind and the second can follow them; both
    // must agree with the scan.
    for (int repeat = 0; repeat < 2; ++repeat) {
      for (const std::string& n : walk) {
        for (const bool result : {false, true}) {
          // The result's name is asked for as "EMG3_s" while it is stored as "EMG3_S", so whatever
          // is remembered must also match without regard to case.
          const std::string key = result ? kw::data::ToUpper(n) + "_s" : n;
          EXPECT_EQ(table.FindSignal(file, key, SignalTypes::ANALOG, result, folder),
                    scan(file, key, SignalTypes::ANALOG, result, folder))
              << "round " << round << " " << file << " " << key;
        }
      }
    }
  }
}

// AddSignals must give the same result as calling AddSignal for each row in list order: of several
// rows with one identity the first is taken, and a row without a slot is refused. One table gets
// the batch, the other gets copies one at a time, and both the taken rows and the final order are
// compared.
TEST(DataTable, AddSignalsTakesWhatAddingEachInTurnTakes) {
  std::mt19937 random(5);
  struct Case {
    const char* what;
    int count;
    bool prefill;
    bool mixed;
  };
  for (const Case& c : {Case{"empty slot", 200, false, false}, Case{"filled slot", 200, true, false},
                        Case{"files and types", 200, false, true}, Case{"one row", 1, false, false},
                        Case{"no rows", 0, false, false}}) {
    FakeWorkspace workspace;
    CDataTable batch;
    CDataTable single;
    std::vector<std::unique_ptr<CRow>> rows;
    for (int i = 0; i < c.count; ++i) {
      const bool processed = random() % 4 == 0;
      const std::string folder = processed && random() % 2 == 0 ? RandomName(random) : "";
      const std::string file = c.mixed && random() % 2 == 0 ? "other.c3d" : kFile;
      // Type 50 is above the last slot, 26, so such a row is refused both ways and stays in the
      // list.
      const SignalType type = c.mixed && random() % 3 == 0 ? SignalType{50} : SignalTypes::TARGET;
      rows.emplace_back(NewRow(file, RandomName(random), type, processed, folder));
    }
    // Both tables get their own equal rows first. Names match without regard to case, so an
    // unprocessed "A" drawn for this file is then refused because of "a".
    if (c.prefill) {
      for (const char* name : {"a", "B", "zz"}) {
        Add(batch, NewRow(kFile, name, SignalTypes::TARGET));
        Add(single, NewRow(kFile, name, SignalTypes::TARGET));
      }
    }
    std::vector<bool> taken;
    for (const auto& row : rows) {
      // A row can belong to one table, so the second table works on copies and the originals are
      // kept for the batch.
      auto copy = std::make_unique<CRow>(*row);
      taken.push_back(single.AddSignal(copy.get()));
      // The pointer is released only after the table took the row; otherwise the copy is freed at
      // the end of the loop body.
      if (taken.back()) copy.release();
    }
    // The addresses are noted before the batch runs, to show later that a refused row is still the
    // same object at the same index.
    std::vector<CRow*> order;
    for (const auto& row : rows) order.push_back(row.get());
    // A taken row leaves a null pointer at its index and a refused one stays, so the caller can
    // see from the list which rows it still owns.
    batch.AddSignals(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i] == nullptr, taken[i]) << c.what << " row " << i;
      if (rows[i]) EXPECT_EQ(rows[i].get(), order[i]) << c.what;
    }
    // In the cases without a second file "other.c3d" has no entry, and both lists are empty.
    for (const std::string file : {kFile, "other.c3d"})
      EXPECT_EQ(SlotNames(batch, file, SignalTypes::TARGET), SlotNames(single, file, SignalTypes::TARGET))
          << c.what << " " << file;
  }
}

TEST(DataTable, FileEntriesSortByUpperCaseFolding) {
  FakeWorkspace workspace;
  CDataTable table;
  std::mt19937 random(5);
  // A new table already holds the GLOBAL entry, so the expected list starts with it.
  std::vector<std::string> names{"GLOBAL"};
  for (int i = 0; i < 200; ++i) {
    const std::string name = RandomName(random);
    // Adding a name that exists in another letter case makes no second entry, and the first
    // spelling stays, just as the expected list keeps the first.
    table.AddFileEntry(name);
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return kw::data::EqualsNoCase(n, name); }))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return kw::data::CompareUpperFold(a, b) < 0; });
  ASSERT_EQ(table.FileEntries.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(table.FileEntries[i]->FileName, names[i]);

  // Tells the two foldings apart: '_' comes after 'B' but before 'b' in ASCII, so AB sorts before
  // A_1 only when folded to upper case.
  CDataTable small;
  small.AddFileEntry("A_1");
  small.AddFileEntry("AB");
  int32_t a1 = 0, ab = 0;
  ASSERT_TRUE(small.FindFileEntry("a_1", a1));
  ASSERT_TRUE(small.FindFileEntry("ab", ab));
  EXPECT_LT(ab, a1);
  // The entries are AB, A_1 and GLOBAL, so the missing ZZZ belongs at 3, one past the last. A
  // failed search still reports that position, and LastEntryIndex then holds it too, so neither
  // may be used as an index without checking the result.
  int32_t index = 0;
  EXPECT_FALSE(small.FindFileEntry("ZZZ", index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(small.LastEntryIndex, 3);
}

TEST(DataTable, NewTableAndGlobalNames) {
  FakeWorkspace workspace;
  CDataTable table;
  ASSERT_EQ(table.FileEntries.size(), 1u);
  EXPECT_EQ(table.FileEntries[0]->FileName, "GLOBAL");
  // Slots exist for types 1 to 26, and the types on either side give null.
  for (SignalType t = 1; t <= 26; ++t) EXPECT_TRUE(table.FileEntries[0]->Slot(t)->empty());
  EXPECT_EQ(table.FileEntries[0]->Slot(0), nullptr);
  EXPECT_EQ(table.FileEntries[0]->Slot(27), nullptr);
  EXPECT_EQ(table.TimeSignalName, "TIME");
  EXPECT_EQ(table.AnalogTimeSignalName, "ANALOGTIME");
  EXPECT_EQ(table.UseProcessedTargets, 1);
  EXPECT_EQ(table.UseProcessedAnalogs, 0);
  EXPECT_EQ(table.ResultsWindowMode, 1);

  // The prefix in the name overrides the file argument, so the row is found whatever file is asked
  // for.
  CRow* frames = Add(table, NewRow("GLOBAL", "FRAMES", SignalTypes::FRAME_NUMBERS));
  EXPECT_EQ(table.FindSignal("anything.c3d", "GLOBAL::FRAMES", SignalTypes::FRAME_NUMBERS, false, ""),
            frames);
  // The same holds when adding: the row is given a file name but is stored under GLOBAL. The
  // lookups then differ in the prefix's case and in blanks around the name, and none of that
  // matters.
  CRow* x = Add(table, NewRow(kFile, "GLOBAL::x", SignalTypes::METRIC, true));
  for (const char* name : {"global::x", "GLOBAL::x", "GLOBAL:: x "})
    EXPECT_EQ(table.FindSignal(kFile, name, SignalTypes::METRIC, true, "PROCESSED"), x) << name;
  // An empty file, an empty name or a type without a slot gives null. The row x does exist in
  // GLOBAL, so the last two misses are due to the type alone.
  EXPECT_EQ(table.FindSignal("", "x", SignalTypes::METRIC, true, ""), nullptr);
  EXPECT_EQ(table.FindSignal("GLOBAL", "", SignalTypes::METRIC, true, ""), nullptr);
  EXPECT_EQ(table.FindSignal("GLOBAL", "x", -1, true, ""), nullptr);
  EXPECT_EQ(table.FindSignal("GLOBAL", "x", 27, true, ""), nullptr);
}

// The prefix counts with both colons, in any letter case and after leading blanks. Blanks around
// the rest are trimmed only when the prefix is there: "GLOBAL:: x " would give "x", while " x "
// comes back unchanged.
TEST(DataTable, TheGlobalPrefixRule) {
  struct Case {
    const char* name;
    bool global;
    const char* without;
  };
  const Case cases[] = {
      {"GLOBAL::x", true, "x"},      {"global::x", true, "x"},       {"Global::x", true, "x"},
      {"  GLOBAL::x", true, "x"},    {"\tglobal:: x \r", true, "x"}, {"GLOBAL::", true, ""},
      {"GLOBAL:x", false, "GLOBAL:x"}, {"GLOBAL:", false, "GLOBAL:"}, {"GLOBAL", false, "GLOBAL"},
      {"GLOBAL;:x", false, "GLOBAL;:x"}, {"GLOBALS::x", false, "GLOBALS::x"}, {"x GLOBAL::y", false, "x GLOBAL::y"},
      {"", false, ""},               {"G", false, "G"},              {" x ", false, " x "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasGlobalPrefix(c.name), c.global) << c.name;
    EXPECT_EQ(WithoutGlobalPrefix(c.name), c.without) << c.name;
  }
}

// A row made by a GLOBAL:: name is found by that very name and by the plain GLOBAL one; the same
// name given again meets that row.
TEST(DataTable, AGlobalNameFindsTheRowItMade) {
  FakeWorkspace workspace;
  for (const char* name : {"GLOBAL::m", "global::m", " Global::m", "GLOBAL:: m", "GLOBAL::m "}) {
    // Every spelling leads to the same identity, m in GLOBAL, so each needs a table of its own.
    CDataTable table;
    CRow* row = Add(table, NewRow(kFile, name, SignalTypes::METRIC, true));
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->fileName, "GLOBAL") << name;
    EXPECT_EQ(table.FindSignal(kFile, name, SignalTypes::METRIC, true, ""), row) << name;
    EXPECT_EQ(table.FindSignal("GLOBAL", "m", SignalTypes::METRIC, true, ""), row) << name;
    auto* again = new CRow(kFile, name, "", SignalTypes::METRIC, 1);
    if (table.AddSignal(again))
      ADD_FAILURE() << name << " made a second row of the same identity";
    else
      delete again;
  }
}

// A row of a file keeps its name when given a GLOBAL:: one (no lookup of that name would reach
// it); a GLOBAL row takes the name after the prefix.
TEST(DataTable, ARenameToAGlobalNameOnlyInGlobal) {
  FakeWorkspace workspace;
  CDataTable table;
  CRow* own = Add(table, NewRow(kFile, "m", SignalTypes::METRIC, true));
  CRow* global = Add(table, NewRow("GLOBAL", "g", SignalTypes::METRIC, true));
  for (const char* name : {"GLOBAL::n", "global::n", " Global::n"}) {
    // The refusal comes back as false and leaves the row where it was, still found under its old
    // name.
    EXPECT_FALSE(table.RenameSignal(name, own)) << name;
    EXPECT_EQ(own->signalName, "m") << name;
    EXPECT_EQ(table.FindSignal(kFile, "m", SignalTypes::METRIC, true, ""), own) << name;
  }
  // The prefix and the blanks are dropped before the name is stored, so "global:: n " becomes "n".
  EXPECT_TRUE(table.RenameSignal("global:: n ", global));
  EXPECT_EQ(global->signalName, "n");
  EXPECT_EQ(table.FindSignal(kFile, "GLOBAL::n", SignalTypes::METRIC, true, ""), global);
  EXPECT_TRUE(table.RenameSignal("GLOBAL::N", global));  // a change of case alone leaves the name
  EXPECT_EQ(global->signalName, "n");
}

TEST(DataTable, IdentityOrderAndDuplicates) {
  FakeWorkspace workspace;
  CDataTable table;
  Add(table, NewRow(kFile, "KneeAngle", SignalTypes::DERIVED, true));
  Add(table, NewRow(kFile, "Knee_Angle", SignalTypes::DERIVED, true));
  Add(table, NewRow(kFile, "Zeta", SignalTypes::DERIVED, false));
  // Unprocessed rows come first, then names by lower-case folding. '_' is below 'a', so Knee_Angle
  // precedes KneeAngle; the upper-case folding used for file entries would swap them.
  EXPECT_EQ(SlotNames(table, kFile, SignalTypes::DERIVED),
            (std::vector<std::string>{"O:Zeta/", "P:Knee_Angle/", "P:KneeAngle/"}));
  // The flag is set by hand so that a call which clears it can be noticed.
  table.IndexValid = true;
  const int modified = workspace.modifiedCount;
  CRow duplicate(kFile, "KNEEANGLE", "", SignalTypes::DERIVED, 1);
  EXPECT_FALSE(table.AddSignal(&duplicate));  // stays the caller's (on the stack here)
  // Even a refused duplicate counts as a modification of the workspace, while the index stays
  // valid because no row changed.
  EXPECT_EQ(workspace.modifiedCount, modified + 1);
  EXPECT_TRUE(table.IndexValid);
  EXPECT_EQ(SlotNames(table, kFile, SignalTypes::DERIVED).size(), 3u);
  // Rows on the stack are possible here because the table must refuse them; an accepted one would
  // be owned by the table and freed by it.
  CRow noSlot(kFile, "x", "", 50, 0);
  EXPECT_FALSE(table.AddSignal(&noSlot));
  EXPECT_FALSE(table.AddSignal(nullptr));
}

TEST(DataTable, FolderWordsInLookups) {
  FakeWorkspace workspace;
  CDataTable table;
  CRow* processed = Add(table, NewRow(kFile, "RKNE", SignalTypes::TARGET, true));
  CRow* user = Add(table, NewRow(kFile, "RKNE", SignalTypes::TARGET, true, "ORIGINAL"));
  CRow* original = Add(table, NewRow(kFile, "RKNE", SignalTypes::TARGET, false));
  // For a processed row the word "processed" means no folder, in any letter case.
  EXPECT_EQ(table.FindSignal(kFile, "rkne", SignalTypes::TARGET, true, "processed"), processed);
  // "ORIGINAL" is an ordinary folder name for a processed row but means no folder for an
  // unprocessed one, so the same word leads to two different rows. The leading blank is ignored.
  EXPECT_EQ(table.FindSignal(kFile, "RKNE", SignalTypes::TARGET, true, " ORIGINAL"), user);
  EXPECT_EQ(table.FindSignal(kFile, "RKNE", SignalTypes::TARGET, false, "ORIGINAL"), original);
  EXPECT_EQ(table.FindSignal(kFile, "RKNE", SignalTypes::TARGET, true, "Other"), nullptr);
}

TEST(DataTable, GetSignalSampleFallsBackToTheUnprocessedRow) {
  FakeWorkspace workspace;
  CDataTable table;
  CRow* analog = Add(table, NewRow(kFile, "EMG1", SignalTypes::ANALOG));
  // Each sample equals its own index, so the value returned tells which index was read.
  for (int i = 0; i < 40; ++i) analog->samples.push_back(static_cast<float>(i));
  CRow* found = nullptr;
  // Frames count from 1: frame 3 with 10 samples per frame and offset 4 reads index (3-1)*10+4 =
  // 24. The processed row asked for does not exist, so the unprocessed one is used and handed back
  // in found.
  EXPECT_EQ(table.GetSignalSample(kFile, "EMG1", SignalTypes::ANALOG, true, "", 3, 10, 4, 0, found), 24.0f);
  EXPECT_EQ(found, analog);
  // Frame 5 would start at index 40, one past the last sample, and frame 0 lies before the first;
  // both give the missing value.
  EXPECT_EQ(table.GetSignalSample(kFile, "EMG1", SignalTypes::ANALOG, true, "", 5, 10, 0, 0, found),
            kMissing);
  EXPECT_EQ(table.GetSignalSample(kFile, "EMG1", SignalTypes::ANALOG, false, "", 0, 10, 0, 0, found),
            kMissing);
  EXPECT_EQ(table.GetSignalSample(kFile, "NONE", SignalTypes::ANALOG, true, "", 1, 1, 0, 0, found), kMissing);
  // A failed lookup clears found, so a row left there by an earlier call cannot be taken for the
  // result.
  EXPECT_EQ(found, nullptr);
}

TEST(DataTable, GetSignalAtChecksEveryIndex) {
  FakeWorkspace workspace;
  CDataTable table;
  // GLOBAL is the sole entry, at index 0, and holds one row; each call below puts one argument out
  // of range.
  CRow* row = Add(table, NewRow("GLOBAL", "a", SignalTypes::METRIC));
  EXPECT_EQ(table.GetSignalAt(0, SignalTypes::METRIC, 0), row);
  EXPECT_EQ(table.GetSignalAt(0, SignalTypes::METRIC, 1), nullptr);
  EXPECT_EQ(table.GetSignalAt(0, SignalTypes::METRIC, -1), nullptr);
  EXPECT_EQ(table.GetSignalAt(-1, SignalTypes::METRIC, 0), nullptr);
  EXPECT_EQ(table.GetSignalAt(1, SignalTypes::METRIC, 0), nullptr);
  EXPECT_EQ(table.GetSignalAt(0, 0, 0), nullptr);
  EXPECT_EQ(table.GetSignalAt(0, 99, 0), nullptr);
}

TEST(DataTable, FileRowsListASlotInOrderAndNothingWithoutOne) {
  FakeWorkspace workspace;
  CDataTable table;
  CRow* b = Add(table, NewRow(kFile, "b", SignalTypes::TARGET));
  CRow* a = Add(table, NewRow(kFile, "a", SignalTypes::TARGET));
  Add(table, NewRow(kFile, "c", SignalTypes::ANALOG));
  // b was added first, so the result shows slot order and not the order of adding.
  EXPECT_EQ(FileRows(&table, kFile, SignalTypes::TARGET), (std::vector<CRow*>{a, b}));
  EXPECT_TRUE(FileRows(&table, "C:\\data\\other.c3d", SignalTypes::TARGET).empty());
  EXPECT_TRUE(FileRows(&table, kFile, 0).empty());
  EXPECT_TRUE(FileRows(nullptr, kFile, SignalTypes::TARGET).empty());
}

TEST(DataTable, RenameSignal) {
  FakeWorkspace workspace;
  FakeMotionFile& file = workspace.Open(kFile);
  CDataTable table;
  CRow* marker = Add(table, NewRow(kFile, "RKNE", SignalTypes::TARGET));
  Add(table, NewRow(kFile, "LKNE", SignalTypes::TARGET));
  table.IndexValid = true;
  // A new name that differs in letter case alone changes nothing: the old spelling stays, the
  // index stays valid and the motion file hears nothing.
  table.RenameSignal("rkne", marker);
  EXPECT_EQ(marker->signalName, "RKNE");
  EXPECT_TRUE(table.IndexValid);
  EXPECT_TRUE(file.pointRenames.empty());

  table.RenameSignal("  AKNE ", marker);
  EXPECT_EQ(marker->signalName, "AKNE");
  EXPECT_FALSE(table.IndexValid);
  // The slot is sorted by name, so a rename also moves the row: RKNE stood after LKNE, AKNE stands
  // before it.
  EXPECT_EQ(SlotNames(table, kFile, SignalTypes::TARGET), (std::vector<std::string>{"O:AKNE/", "O:LKNE/"}));
  ASSERT_EQ(file.pointRenames.size(), 1u);
  // The open motion file is told the old name and the trimmed new one, which keeps its point
  // labels in step with the table.
  EXPECT_EQ(file.pointRenames[0], (std::pair<std::string, std::string>{"RKNE", "AKNE"}));

  CRow* channel = Add(table, NewRow(kFile, "Ch1", SignalTypes::ANALOG));
  table.RenameSignal("Force1", channel);
  ASSERT_EQ(file.analogRenames.size(), 1u);
  // Processed rows have no counterpart to rename in the motion file, so the count of point renames
  // stays at 1.
  CRow* processed = Add(table, NewRow(kFile, "P", SignalTypes::TARGET, true));
  table.RenameSignal("Q", processed);
  EXPECT_EQ(file.pointRenames.size(), 1u);
  // When the open file is not a C3D file the row is still renamed, but the file gets no call.
  file.c3d = false;
  table.RenameSignal("BKNE", marker);
  EXPECT_EQ(marker->signalName, "BKNE");
  EXPECT_EQ(file.pointRenames.size(), 1u);
  table.RenameSignal("x", nullptr);
}

// Mend: a rename onto an existing identity leaves the row in place, owned by the table.
TEST(DataTable, RenameSignalOntoAnExistingNameLeavesBothRows) {
  FakeWorkspace workspace;
  FakeMotionFile& file = workspace.Open(kFile);
  CDataTable table;
  CRow* a = Add(table, NewRow(kFile, "A", SignalTypes::TARGET));
  CRow* b = Add(table, NewRow(kFile, "B", SignalTypes::TARGET));
  table.RenameSignal("B", a);
  EXPECT_EQ(a->signalName, "A");
  EXPECT_EQ(table.FindSignal(kFile, "A", SignalTypes::TARGET, false, ""), a);
  EXPECT_EQ(table.FindSignal(kFile, "B", SignalTypes::TARGET, false, ""), b);
  // The motion file hears of a rename only once the table has accepted it; otherwise its label
  // would no longer match the row.
  EXPECT_TRUE(file.pointRenames.empty());
}

TEST(DataTable, MoveSignalToType) {
  FakeWorkspace workspace;
  CDataTable table;
  CRow* row = Add(table, NewRow(kFile, "Angle", SignalTypes::LINK_MODEL_BASED, true));
  table.MoveSignalToType(row, SignalTypes::DERIVED);
  EXPECT_EQ(row->type, SignalTypes::DERIVED);
  // The same row object now sits in the other slot, so pointers to it stay valid across the move.
  EXPECT_EQ(table.FindSignal(kFile, "Angle", SignalTypes::DERIVED, true, ""), row);
  EXPECT_EQ(table.FindSignal(kFile, "Angle", SignalTypes::LINK_MODEL_BASED, true, ""), nullptr);
}

// Mend: a move onto a taken identity, or to a type without a slot, leaves the row where it was.
TEST(DataTable, MoveSignalToTypeKeepsTheRowOnClashOrWithoutSlot) {
  FakeWorkspace workspace;
  CDataTable table;
  CRow* row = Add(table, NewRow(kFile, "Angle", SignalTypes::LINK_MODEL_BASED, true));
  CRow* other = Add(table, NewRow(kFile, "ANGLE", SignalTypes::DERIVED, true));
  // Angle and ANGLE are one identity, so the move is refused and the row keeps its type as well as
  // its slot.
  table.MoveSignalToType(row, SignalTypes::DERIVED);
  EXPECT_EQ(row->type, SignalTypes::LINK_MODEL_BASED);
  EXPECT_EQ(table.FindSignal(kFile, "Angle", SignalTypes::LINK_MODEL_BASED, true, ""), row);
  EXPECT_EQ(table.FindSignal(kFile, "Angle", SignalTypes::DERIVED, true, ""), other);
  table.MoveSignalToType(row, SignalTypes::JOINT_ANGLE);
  EXPECT_EQ(row->type, SignalTypes::LINK_MODEL_BASED);
  EXPECT_EQ(table.FindSignal(kFile, "Angle", SignalTypes::LINK_MODEL_BASED, true, ""), row);
}

TEST(DataTable, RenameFileEntryMovesTheRows) {
  FakeWorkspace workspace;
  CDataTable table;
  CRow* row = Add(table, NewRow("B.c3d", "RKNE", SignalTypes::TARGET));
  // The old name is matched without regard to case, and the rows' own file names change along with
  // the entry's.
  table.RenameFileEntry("b.C3D", "A.c3d");
  ASSERT_EQ(table.FileEntries.size(), 2u);
  EXPECT_EQ(table.FileEntries[0]->FileName, "A.c3d");
  EXPECT_EQ(row->fileName, "A.c3d");
  EXPECT_EQ(table.FindSignal("a.c3d", "RKNE", SignalTypes::TARGET, false, ""), row);
  // The new name finds the entry being renamed itself; this must change the spelling and not count
  // as a clash with another entry.
  table.RenameFileEntry("A.c3d", "a.C3D");  // letter case only
  EXPECT_EQ(table.FileEntries[0]->FileName, "a.C3D");
  table.RenameFileEntry("missing", "x");
  EXPECT_EQ(table.FileEntries.size(), 2u);
}

// Mend: renaming onto an existing entry merges into it; only clashing rows stay behind under the
// old name, so no two entries share a name and no row is lost.
TEST(DataTable, RenameFileEntryOntoAnExistingEntryNeverDuplicatesIt) {
  FakeWorkspace workspace;
  CDataTable table;
  CRow* moved = Add(table, NewRow("old.c3d", "A", SignalTypes::TARGET));
  CRow* clash = Add(table, NewRow("old.c3d", "B", SignalTypes::TARGET));
  CRow* stays = Add(table, NewRow("new.c3d", "B", SignalTypes::TARGET));
  // The target's existing spelling wins: rows that move take "new.c3d", not the "NEW.c3d" given
  // here.
  table.RenameFileEntry("old.c3d", "NEW.c3d");
  std::vector<std::string> names;
  for (const auto& entry : table.FileEntries) names.push_back(entry->FileName);
  EXPECT_EQ(names, (std::vector<std::string>{"GLOBAL", "new.c3d", "old.c3d"}));
  EXPECT_EQ(table.FindSignal("new.c3d", "A", SignalTypes::TARGET, false, ""), moved);
  EXPECT_EQ(moved->fileName, "new.c3d");
  EXPECT_EQ(table.FindSignal("new.c3d", "B", SignalTypes::TARGET, false, ""), stays);
  EXPECT_EQ(table.FindSignal("old.c3d", "B", SignalTypes::TARGET, false, ""), clash);

  CDataTable whole;
  Add(whole, NewRow("old.c3d", "A", SignalTypes::TARGET));
  whole.AddFileEntry("new.c3d");
  whole.RenameFileEntry("old.c3d", "new.c3d");
  // With no clash every row moves and the old entry goes too, leaving GLOBAL and new.c3d.
  EXPECT_EQ(whole.FileEntries.size(), 2u);
  EXPECT_NE(whole.FindSignal("new.c3d", "A", SignalTypes::TARGET, false, ""), nullptr);
}

TEST(DataTable, Deletions) {
  FakeWorkspace workspace;
  CDataTable table;
  Add(table, NewRow(kFile, "A", SignalTypes::DERIVED, true));
  Add(table, NewRow(kFile, "A", SignalTypes::DERIVED, true, "F"));
  Add(table, NewRow(kFile, "B", SignalTypes::DERIVED, false));
  // "TRUE" is one more word for no folder on a processed row, so the A without a folder goes and
  // the one in F stays.
  table.DeleteSignal("a", SignalTypes::DERIVED, kFile, true, "TRUE");
  EXPECT_EQ(SlotNames(table, kFile, SignalTypes::DERIVED), (std::vector<std::string>{"O:B/", "P:A/F"}));
  // A type without a slot or an empty file name deletes nothing.
  table.DeleteSignal("A", -1, kFile, true, "f");
  table.DeleteSignal("A", SignalTypes::DERIVED, "", true, "f");
  EXPECT_EQ(SlotNames(table, kFile, SignalTypes::DERIVED).size(), 2u);
  int32_t entry = 0;
  ASSERT_TRUE(table.FindFileEntry(kFile, entry));
  // DeleteSignalAt takes the row position first and then the entry, unlike GetSignalAt, which
  // starts with the entry. A position or entry out of range is ignored.
  table.DeleteSignalAt(5, entry, SignalTypes::DERIVED);
  table.DeleteSignalAt(0, 9, SignalTypes::DERIVED);
  EXPECT_EQ(SlotNames(table, kFile, SignalTypes::DERIVED).size(), 2u);
  CRow* row = table.FindSignal(kFile, "A", SignalTypes::DERIVED, true, "F");
  ASSERT_NE(row, nullptr);
  // The row removes itself, and the table frees it, so the pointer must not be used after this
  // call.
  row->DeleteFromTable(table);
  EXPECT_EQ(SlotNames(table, kFile, SignalTypes::DERIVED), (std::vector<std::string>{"O:B/"}));
  table.IndexValid = true;
  const int modified = workspace.modifiedCount;
  table.DeleteTypeInFile(kFile, SignalTypes::DERIVED);
  EXPECT_TRUE(SlotNames(table, kFile, SignalTypes::DERIVED).empty());
  EXPECT_FALSE(table.IndexValid);
  // Clearing a whole type makes the index invalid but, unlike AddSignal, does not count as a
  // modification.
  EXPECT_EQ(workspace.modifiedCount, modified);
  EXPECT_TRUE(table.FindFileEntry(kFile, entry));  // the entry stays
}

TEST(DataTable, RemoveSignalFromSelection) {
  FakeWorkspace workspace;
  FakeMotionFile& walk = workspace.Open("walk.c3d");
  walk.modelName = "model.mdh";
  walk.virtualPlatformName = "VFP";
  walk.virtualPlatform = true;
  FakeMotionFile& text = workspace.Open("text.txt");
  text.c3d = false;
  // The selection names one file twice in different letter case and also has a file that is not
  // C3D, an empty name and a lower-case "global"; the call has to cope with all of them.
  workspace.selection = {"walk.c3d", "WALK.c3d", "text.txt", "", "global"};
  CDataTable table;
  Add(table, NewRow("walk.c3d", "VFP", SignalTypes::FORCE, true));
  Add(table, NewRow("walk.c3d", "VFP", SignalTypes::COFP, true));
  Add(table, NewRow("walk.c3d", "vfp", SignalTypes::FREEMOMENT, true));
  Add(table, NewRow("model.mdh", "VFP", SignalTypes::FORCE, true));
  Add(table, NewRow("text.txt", "VFP", SignalTypes::FORCE, true));
  Add(table, NewRow("GLOBAL", "VFP", SignalTypes::FORCE, true));
  // The name is also that of the file's virtual platform, so removing its FORCE row clears the
  // platform flag and takes the COFP and FREEMOMENT rows with it. The row under the file's model
  // goes as well, and so does the one in GLOBAL.
  EXPECT_TRUE(table.RemoveSignalFromSelection("VFP", SignalTypes::FORCE, true, "PROCESSED"));
  EXPECT_FALSE(walk.virtualPlatform);
  EXPECT_EQ(table.FindSignal("walk.c3d", "VFP", SignalTypes::COFP, true, ""), nullptr);
  EXPECT_EQ(table.FindSignal("walk.c3d", "VFP", SignalTypes::FREEMOMENT, true, ""), nullptr);
  EXPECT_EQ(table.FindSignal("model.mdh", "VFP", SignalTypes::FORCE, true, ""), nullptr);
  EXPECT_EQ(table.FindSignal("GLOBAL", "VFP", SignalTypes::FORCE, true, ""), nullptr);
  // The text file is selected too, but its row stays because it is not a C3D file.
  EXPECT_NE(table.FindSignal("text.txt", "VFP", SignalTypes::FORCE, true, ""), nullptr);
  // Nothing is left to remove this time, and the result says so; the row kept for the text file
  // does not count.
  EXPECT_FALSE(table.RemoveSignalFromSelection("VFP", SignalTypes::FORCE, true, "PROCESSED"));
}

// The table's allocation-free folding agrees with the core's CompareNoCase.
TEST(DataTable, UpperFoldingAgreesWithCompareNoCase) {
  std::mt19937 random(17);
  // The two functions need to agree on the sign alone, not on the size of the number they return.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (int i = 0; i < 2000; ++i) {
    std::string a = RandomName(random), b = RandomName(random);
    // Every third name gets a byte from 0x80 up, outside ASCII, which is negative where char is
    // signed and would then sort differently if one side compared it as unsigned.
    if (i % 3 == 0) a.push_back(static_cast<char>(0x80 + i % 100));
    EXPECT_EQ(sign(kw::data::CompareUpperFold(a, b)), sign(CompareNoCase(a, b))) << a << " " << b;
  }
}
