/*
 * Checks the index that BuildSignalIndex derives from a table's rows for the files in the
 * workspace's selection. A FakeWorkspace supplies that selection, and is constructed before the
 * table. IndexFolders is addressed by signal type, and IndexSignalNames by type and then by the
 * folder's position in IndexFolders, so the two must be read together.
 */
#include <gtest/gtest.h>

#include "data/data_table.h"
#include "fake_workspace.h"

using kw::data::testing::FakeWorkspace;

namespace {

void AddRow(CDataTable& table, const std::string& file, const std::string& name, SignalType type,
            bool processed, const std::string& folder = "") {
  CRow* row = new CRow(file, name, folder, type, processed ? 1 : 0);
  // The table owns a row once it accepts it; a refused row stays with the caller and is deleted
  // here.
  if (!table.AddSignal(row)) delete row;
}

}  // namespace

TEST(SignalIndex, EmptySelectionGivesTheTypesOnly) {
  FakeWorkspace workspace;
  CDataTable table;
  table.BuildSignalIndex();
  ASSERT_EQ(table.IndexTypeIds.size(), 17u);
  EXPECT_EQ(table.IndexTypeIds.front(), SignalTypes::EVENT_LABEL);
  EXPECT_EQ(table.IndexTypeNames[1], "TARGET");
  EXPECT_EQ(table.IndexTypeIds.back(), SignalTypes::PRESSURE);
  // The folder lists are addressed by type id, so there are more of them than the 17 types
  // offered.
  ASSERT_EQ(table.IndexFolders.size(), 27u);
  for (const auto& folders : table.IndexFolders) EXPECT_TRUE(folders.empty());
  EXPECT_TRUE(table.IndexValid);
}

TEST(SignalIndex, FoldersInOrderMetAndNamesSortedOnce) {
  FakeWorkspace workspace;
  workspace.selection = {"a.c3d", "b.c3d", "c.c3d"};
  CDataTable table;
  AddRow(table, "a.c3d", "RKNE", SignalTypes::TARGET, true);
  AddRow(table, "b.c3d", "RKNE", SignalTypes::TARGET, true);
  // Differs from RKNE in letter case alone, so it adds no second name: the first spelling met
  // stays.
  AddRow(table, "c.c3d", "rKne", SignalTypes::TARGET, true);
  AddRow(table, "c.c3d", "LKNE", SignalTypes::TARGET, true, "Filtered");
  AddRow(table, "c.c3d", "ZZ", SignalTypes::TARGET, false);
  AddRow(table, "c.c3d", "Aa", SignalTypes::TARGET, false);
  AddRow(table, "c.c3d", "P", SignalTypes::PARAMETERS, false);
  AddRow(table, "d.c3d", "Hidden", SignalTypes::TARGET, false);
  table.BuildSignalIndex();
  const auto& folders = table.IndexFolders[SignalTypes::TARGET];
  // a.c3d meets PROCESSED first; c.c3d's unprocessed rows sort before its processed ones.
  EXPECT_EQ(folders, (std::vector<std::string>{"PROCESSED", "ORIGINAL", "Filtered"}));
  const auto& names = table.IndexSignalNames[SignalTypes::TARGET];
  EXPECT_EQ(names[0], (std::vector<std::string>{"RKNE"}));
  EXPECT_EQ(names[1], (std::vector<std::string>{"Aa", "ZZ"}));
  EXPECT_EQ(names[2], (std::vector<std::string>{"LKNE"}));
  EXPECT_TRUE(table.IndexFolders[SignalTypes::PARAMETERS].empty());

  // A refused duplicate leaves the index valid; a selection change (the file list marks the
  // index stale) makes the next read rebuild.
  AddRow(table, "a.c3d", "RKNE", SignalTypes::TARGET, true);
  EXPECT_TRUE(table.IndexValid);
  workspace.selection = {"d.c3d"};
  // Assigning the fake's selection does not reach the table, so the test clears the flag itself.
  table.IndexValid = false;
  table.BuildSignalIndex();
  EXPECT_EQ(table.IndexFolders[SignalTypes::TARGET], (std::vector<std::string>{"ORIGINAL"}));
  EXPECT_EQ(table.IndexSignalNames[SignalTypes::TARGET][0], (std::vector<std::string>{"Hidden"}));
}
