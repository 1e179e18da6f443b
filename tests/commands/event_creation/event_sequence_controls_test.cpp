// The event-sequence controls and the signal picker cascade over a two-file signal table.
#include "commands/event_creation/event_sequence_controls.h"

#include <gtest/gtest.h>

#include "data/data_table.h"
#include "data/row.h"

using kw::events::EventSequenceControls;
using kw::events::SignalPickerCascade;

namespace {

void Add(CDataTable& table, const std::string& file, const std::string& name, SignalType type, bool processed = false,
         const std::string& folder = "") {
  auto* row = new CRow(file, name, folder, type, processed ? 1 : 0);
  ASSERT_TRUE(table.AddSignal(row));
}

// Two files and GLOBAL: events RHS (both files), LHS, lower-case rhs (GLOBAL); targets, an analog and a metric.
struct TwoFiles {
  TwoFiles() {
    Add(table, "/a.c3d", "RHS", SignalTypes::EVENT_LABEL);
    Add(table, "/a.c3d", "LHS", SignalTypes::EVENT_LABEL);
    Add(table, "/b.c3d", "RHS", SignalTypes::EVENT_LABEL);
    Add(table, "GLOBAL", "rhs", SignalTypes::EVENT_LABEL);
    Add(table, "/a.c3d", "LASI", SignalTypes::TARGET);
    Add(table, "/b.c3d", "RASI", SignalTypes::TARGET);
    Add(table, "/b.c3d", "RASI", SignalTypes::TARGET, true, "SMOOTH");
    Add(table, "/a.c3d", "EMG", SignalTypes::ANALOG);
    Add(table, "GLOBAL", "MEAN", SignalTypes::METRIC, true);
    // The index as BuildSignalIndex leaves it for the selected files.
    table.IndexTypeNames = {"EVENT_LABEL", "TARGET", "ANALOG", "FORCE", "METRIC"};
    table.IndexFolders.assign(SignalTypes::LAST_SLOT + 1, {});
    table.IndexSignalNames.assign(SignalTypes::LAST_SLOT + 1, {});
    table.IndexFolders[SignalTypes::EVENT_LABEL] = {"ORIGINAL"};
    table.IndexSignalNames[SignalTypes::EVENT_LABEL] = {{"LHS", "RHS"}};
    table.IndexFolders[SignalTypes::TARGET] = {"ORIGINAL", "SMOOTH"};
    table.IndexSignalNames[SignalTypes::TARGET] = {{"LASI", "RASI"}, {"RASI"}};
    table.IndexFolders[SignalTypes::ANALOG] = {"ORIGINAL"};
    table.IndexSignalNames[SignalTypes::ANALOG] = {{"EMG"}};
    table.IndexFolders[SignalTypes::METRIC] = {"PROCESSED"};
    table.IndexSignalNames[SignalTypes::METRIC] = {{"MEAN"}};
    table.IndexValid = true;
  }
  CDataTable table;
};

TEST(EventSequenceControls, DefinedEventsAndTheListRules) {
  TwoFiles files;
  EventSequenceControls controls;
  controls.definedEvents = {"RHS", "START"};
  controls.SetLists({"", "RHS", "", "LHS"}, {""});
  EXPECT_EQ(controls.sequence, (std::vector<std::string>{"RHS", "LHS"}));  // empty items dropped
  EXPECT_TRUE(controls.excluded.empty());
  EXPECT_EQ(controls.FillDefinedEvents(&files.table), 4u);
  EXPECT_EQ(controls.definedEvents, (std::vector<std::string>{"RHS", "START", "LHS", "rhs"}));
  EXPECT_EQ(controls.ShownDefinedEvents(), (std::vector<std::string>{"LHS", "RHS", "rhs", "START"}));

  controls.AddToSequence("RHS");  // a label may occur twice in a sequence
  EXPECT_EQ(controls.sequence.size(), 3u);
  EXPECT_EQ(controls.AddToExcluded("rhs"), kw::events::kExcludeInSequenceMessage);  // ignoring case
  EXPECT_TRUE(controls.excluded.empty());
  EXPECT_EQ(controls.AddToExcluded("START"), "");
  EXPECT_EQ(controls.AddToExcluded("start"), "");  // already excluded: ignored
  EXPECT_EQ(controls.AddToExcluded("ALPHA"), "");
  EXPECT_EQ(controls.ShownExcluded(), (std::vector<std::string>{"ALPHA", "START"}));
  controls.RemoveFromExcluded("START");  // by text, whatever its shown position
  EXPECT_EQ(controls.excluded, (std::vector<std::string>{"ALPHA"}));

  EXPECT_EQ(controls.MoveSequenceEntry(0, -1), 0u);  // nothing before the first
  EXPECT_EQ(controls.MoveSequenceEntry(2, 5), 2u);   // nothing after the last
  EXPECT_EQ(controls.MoveSequenceEntry(2, -3), 1u);
  EXPECT_EQ(controls.sequence, (std::vector<std::string>{"RHS", "RHS", "LHS"}));
  controls.RemoveFromSequence(2);
  controls.RemoveFromSequence(7);
  EXPECT_EQ(controls.sequence, (std::vector<std::string>{"RHS", "RHS"}));

  EventSequenceControls none;
  EXPECT_EQ(none.FillDefinedEvents(nullptr), 0u);
}

TEST(SignalPickerCascade, TypeFolderNameAndComponents) {
  TwoFiles files;
  SignalPickerCascade picker(&files.table);
  picker.showComponents = true;
  picker.FillChoiceLists();
  // The first fill leaves out EVENT_LABEL and METRIC unless offered; components preset to X.
  EXPECT_EQ(picker.type.items, (std::vector<std::string>{"TARGET", "ANALOG"}));  // FORCE has no folder
  EXPECT_EQ(picker.component.text, "1 (X)");
  EXPECT_EQ(picker.signal.components, (std::vector<std::string>{"X"}));

  picker.ShowCurrentValues();  // no type chosen: the type box offers every type with folders
  EXPECT_NE(std::find(picker.type.items.begin(), picker.type.items.end(), "METRIC"), picker.type.items.end());
  EXPECT_EQ(picker.type.selected, -1);

  const auto target = std::find(picker.type.items.begin(), picker.type.items.end(), "TARGET");
  ASSERT_NE(target, picker.type.items.end());
  picker.TypeSelected(static_cast<int>(target - picker.type.items.begin()));
  EXPECT_EQ(picker.signal.type, SignalTypes::TARGET);
  // An empty folder becomes the type's first folder.
  ASSERT_FALSE(picker.folder.items.empty());
  EXPECT_EQ(picker.signal.folder, picker.folder.items[0]);
  EXPECT_EQ(picker.folder.selected, 0);
  picker.NameSelected(0);
  picker.signal.components = {"X", "Y"};
  picker.ShowCurrentValues();
  EXPECT_EQ(picker.component.selected, -1);
  EXPECT_EQ(picker.component.text, "X + Y");
  picker.signal.components = {"Z"};
  picker.ShowCurrentValues();
  EXPECT_EQ(picker.component.text, "3 (Z)");
  // Choosing the second folder offers its names.
  picker.FolderSelected(1);
  EXPECT_EQ(picker.signal.folder, "SMOOTH");
  EXPECT_EQ(picker.name.items, (std::vector<std::string>{"RASI"}));
  EXPECT_EQ(picker.signal.name, "");

  // The same type again keeps folder and name; another clears them.
  const std::string name = picker.signal.name;
  picker.TypeSelected(picker.type.selected);
  EXPECT_EQ(picker.signal.name, name);
  const auto analog = std::find(picker.type.items.begin(), picker.type.items.end(), "ANALOG");
  picker.TypeSelected(static_cast<int>(analog - picker.type.items.begin()));
  EXPECT_EQ(picker.signal.name, "");
  EXPECT_TRUE(picker.signal.components.empty());

  // A stored name the workspace lacks is still shown and selected; typed texts go into the pick.
  picker.signal = {SignalTypes::TARGET, "ORIGINAL", "GONE", {}};
  picker.ShowCurrentValues();
  EXPECT_EQ(picker.name.text, "GONE");
  picker.TypeEdited("NOT_A_TYPE");
  EXPECT_EQ(picker.signal.type, 0);
  picker.ComponentEdited("R");
  EXPECT_EQ(picker.signal.components, (std::vector<std::string>{"R"}));
}

}  // namespace
