// The tree's event-label commands and highlights: Highlight_Event_Label's icons, delete, rename
// and merge, copy through Event_Copy, and the guard of the Edit Events window.
#include "datatree/event_label_commands.h"

#include "commands/data_management/data_management_fixture.h"
#include "commands/event_creation/event_between.h"
#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_management/create_event_editor.h"
#include "commands/event_management/event_management_commands.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"
#include "support/full_section.h"

namespace {

using Strings = std::vector<std::string>;
using kw::datatree::DataTree;

struct EventCommandsFirst {
  EventCommandsFirst() {
    kw::events::AddEventCreationCommandFactories();
    kw::events::AddEventManagementCommandFactories();
  }
};

// The program's views over the tree, with the graph panes' highlights recorded.
struct PaneRecordingViews : kw::datatree::DataTreeEventViews {
  using DataTreeEventViews::DataTreeEventViews;
  void SetGraphPanesEventHighlight(const std::string& label, bool add) override {
    const auto at = std::find(panes.begin(), panes.end(), label);
    if (add && at == panes.end()) panes.push_back(label);
    if (!add && at != panes.end()) panes.erase(at);
  }
  Strings panes;
};

struct Pending : IEventEditorState {
  bool HasPendingEdits() const override { return pending; }
  void Refresh() override { ++refreshes; }
  bool pending = false;
  int refreshes = 0;
};

class TreeEventCommandsTest : private EventCommandsFirst, public DataManagementTest {
 protected:
  TreeEventCommandsTest() : views(tree) {
    for (C3DFile* file : {a, b}) file->m_FrameCount = 200;
    previousViews_ = kw::events::SetEventViews(&views);
    kw::events::SetEventEditorState(&editor);
  }
  ~TreeEventCommandsTest() override {
    kw::events::SetEventViews(previousViews_);
    kw::events::SetEventEditorState(nullptr);
  }
  static void Label(const std::string& file, const std::string& name, const std::vector<float>& times) {
    kw::events::FindOrAddEventLabel(file, name)->samples = times;
  }
  int32_t EventNode(const std::string& name) const {
    return tree.model.FindSignalNode("EVENT_LABEL", "ORIGINAL", name);
  }
  int32_t Image(const std::string& name) const {
    const int32_t node = EventNode(name);
    return node >= 0 ? tree.model.Nodes()[static_cast<size_t>(node)].image : -1;
  }
  static std::vector<float> TimesOf(const std::string& file, const std::string& name) {
    const CRow* label = kw::events::FindEventLabel(file, name);
    return label ? kw::events::EventTimes(*label) : std::vector<float>{};
  }

  kw::platform::ScriptedUserInterface boxes;
  kw::pipeline::ScriptedCommandDialog<RenameEventValues> renameDialog;
  kw::pipeline::ScriptedCommandDialog<CopyEventDialogValues> copyDialog;
  DataTree tree;
  PaneRecordingViews views;
  Pending editor;

 private:
  IEventViews* previousViews_ = nullptr;
};

}  // namespace

TEST_F(TreeEventCommandsTest, HighlightEventLabelGivesTheTreeItsIcons) {
  Label(kA, "RHS", {0.1f});
  Label(kA, "LHS", {0.6f});
  tree.Refresh();
  RunText("Highlight_Event_Label\n/EVENT_LABEL=RHS+LHS\n;\n");
  EXPECT_TRUE(Logged("\tEvent :\t\t\tRHS\t\tLHS"));
  EXPECT_EQ(Image("RHS"), 4);
  EXPECT_EQ(Image("LHS"), 5);
  EXPECT_EQ(views.panes, (Strings{"RHS", "LHS"}));
  // Again, in another case and with a label no file holds: one entry each, the new one recorded.
  RunText("Highlight_Event_Label\n/EVENT_LABEL=rhs+RHS+XYZ\n;\n");
  EXPECT_EQ(tree.model.highlightedEvents, (Strings{"RHS", "LHS", "XYZ"}));
  EXPECT_EQ(tree.model.highlightedEventNodes.back(), -1);
  EXPECT_EQ(views.panes, (Strings{"RHS", "LHS", "rhs", "XYZ"}));  // the panes compare exactly
  // A fill keeps the highlights and their images.
  tree.Refresh();
  EXPECT_EQ(Image("LHS"), 5);
}

TEST_F(TreeEventCommandsTest, DeleteRemovesTheLabelEverywhereAndRecolours) {
  const Strings names = {"E1", "E2", "E3", "E4", "E5"};
  for (const std::string& name : names) {
    Label(kA, name, {0.1f});
    Label(kB, name, {0.2f});
  }
  tree.Refresh();
  for (const std::string& name : names) tree.model.AddHighlightedEvent(name), views.panes.push_back(name);
  tree.model.RecolourHighlightedEvents(0);
  // No keeps everything; pending edits refuse before the question.
  boxes.boxAnswers.push_back(kw::platform::IDNO);
  EXPECT_FALSE(kw::datatree::DeleteContextEvent(tree, EventNode("E3")));
  EXPECT_EQ(boxes.boxes.back().text, "Are you sure you want to remove event label E3 from ALL_FILES?");
  editor.pending = true;
  EXPECT_FALSE(kw::datatree::DeleteContextEvent(tree, EventNode("E3")));
  EXPECT_EQ(boxes.boxes.back().text, kw::datatree::kCommitBeforeDeletingEvents);
  editor.pending = false;
  EXPECT_TRUE(kw::events::FindEventLabel(kA, "E3"));

  EXPECT_TRUE(kw::datatree::DeleteContextEvent(tree, EventNode("E3")));
  EXPECT_FALSE(kw::events::FindEventLabel(kA, "E3"));
  EXPECT_FALSE(kw::events::FindEventLabel(kB, "E3"));
  EXPECT_EQ(EventNode("E3"), -1);
  EXPECT_EQ(tree.model.highlightedEvents, (Strings{"E1", "E2", "E4", "E5"}));
  EXPECT_EQ(Image("E4"), 6);
  EXPECT_EQ(Image("E5"), 7);
  EXPECT_EQ(views.panes, (Strings{"E1", "E2", "E4", "E5"}));
  EXPECT_GE(editor.refreshes, 1);
}

TEST_F(TreeEventCommandsTest, RenameOrMergeInEveryFile) {
  Label(kA, "RHS", {0.10f, 0.50f});
  Label(kA, "LHS", {0.105f, 0.80f});
  Label(kB, "LHS", {0.30f});
  tree.Refresh();
  tree.model.AddHighlightedEvent("LHS");
  tree.model.AddHighlightedEvent("RTO");
  views.panes = {"LHS", "RTO"};

  // A fresh name in b, a merge in a: the time within half a frame of RHS 0.10 is dropped and said.
  renameDialog.Accept([](RenameEventValues& v) { v.newName = "RHS"; });
  EXPECT_TRUE(kw::datatree::RenameContextEvent(tree, EventNode("LHS")));
  EXPECT_EQ(renameDialog.shown.back().oldName, "LHS");
  EXPECT_EQ(TimesOf(kA, "RHS"), (std::vector<float>{0.10f, 0.50f, 0.80f}));
  EXPECT_FALSE(kw::events::FindEventLabel(kA, "LHS"));
  EXPECT_EQ(TimesOf(kB, "RHS"), std::vector<float>{0.30f});
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_NE(boxes.boxes.back().text.find("/data/a.c3d: 1"), std::string::npos) << boxes.boxes.back().text;
  // Merged: the old name's highlight goes and the new one is not highlighted.
  EXPECT_EQ(tree.model.highlightedEvents, Strings{"RTO"});
  EXPECT_EQ(views.panes, Strings{"RTO"});

  // A fresh name keeps the highlight, moved to the end.
  tree.model.highlightedEvents = {"RHS", "RTO"};
  tree.model.highlightedEventNodes = {EventNode("RHS"), -1};
  renameDialog.Accept([](RenameEventValues& v) { v.newName = "HEEL"; });
  kw::datatree::RenameContextEvent(tree, EventNode("RHS"));
  EXPECT_EQ(tree.model.highlightedEvents, (Strings{"RTO", "HEEL"}));
  EXPECT_EQ(TimesOf(kA, "HEEL").size(), 3u);

  // Letter case only, Cancel, or an empty name: nothing changes.
  for (int answer = 0; answer < 3; ++answer) {
    if (answer == 0) renameDialog.Accept([](RenameEventValues& v) { v.newName = "heel"; });
    if (answer == 1) renameDialog.Cancel([](RenameEventValues& v) { v.newName = "OTHER"; });
    if (answer == 2) renameDialog.Accept([](RenameEventValues& v) { v.newName = ""; });
    EXPECT_FALSE(kw::datatree::RenameContextEvent(tree, EventNode("HEEL"))) << answer;
    EXPECT_EQ(kw::events::FindEventLabel(kA, "HEEL")->signalName, "HEEL");
  }
  editor.pending = true;
  const size_t shown = renameDialog.shown.size();
  EXPECT_FALSE(kw::datatree::RenameContextEvent(tree, EventNode("HEEL")));
  EXPECT_EQ(renameDialog.shown.size(), shown);
  EXPECT_EQ(boxes.boxes.back().text, kw::datatree::kCommitBeforeRenamingEvents);
}

// A merge or rename in a trial whose parameter section is full is refused for that trial whole (its
// labels as they were), said in one "Error!" box however many times had no room; the other trial's
// merge stands.
TEST_F(TreeEventCommandsTest, RenameOrMergeOnAFullSectionIsRefusedWholeInOneBox) {
  FillParameterSection(*a, 0);
  Label(kA, "RHS", {0.10f, 0.50f});
  Label(kA, "LHS", {0.30f, 0.70f, 0.90f});
  Label(kB, "RHS", {0.20f});
  Label(kB, "LHS", {0.40f, 1.60f});
  tree.Refresh();
  for (const char* newName : {"RHS", "A_MUCH_LONGER_NAME_THAN_ANY_THE_SECTION_HOLDS"}) {
    SCOPED_TRACE(newName);
    boxes.boxes.clear();
    renameDialog.Accept([&](RenameEventValues& v) { v.newName = newName; });
    EXPECT_TRUE(kw::datatree::RenameContextEvent(tree, EventNode("LHS")));
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.boxes.back().text;
    const std::string& text = boxes.boxes[0].text;
    EXPECT_EQ(text.rfind("Error! /data/a.c3d is left with its events as they were: ", 0), 0u) << text;
    EXPECT_EQ(text.find("/data/b.c3d"), std::string::npos) << text;
    EXPECT_EQ(TimesOf(kA, "RHS"), (std::vector<float>{0.10f, 0.50f}));
    EXPECT_EQ(TimesOf(kA, "LHS"), (std::vector<float>{0.30f, 0.70f, 0.90f}));
    const bool merge = std::string(newName) == "RHS";
    if (!merge) EXPECT_FALSE(kw::events::FindEventLabel(kA, newName));
    EXPECT_EQ(TimesOf(kB, newName).size(), merge ? 3u : 2u);
    EXPECT_FALSE(kw::events::FindEventLabel(kB, "LHS"));
    // b again, for the next name.
    if (merge) {
      kw::events::RemoveEventLabelRow(*kw::events::FindEventLabel(kB, "RHS"));
      Label(kB, "LHS", {0.40f, 1.60f});
      tree.Refresh();
    }
  }
}

TEST_F(TreeEventCommandsTest, CopyRunsEventCopyFromTheDialog) {
  Label(kA, "RHS", {0.10f, 0.50f});
  tree.Refresh();
  copyDialog.Accept([](CopyEventDialogValues& v) {
    v.newEventName = "rhs_late";
    v.frameOffset = "3";
    v.timeOffset = "0.5";  // not taken
  });
  EXPECT_TRUE(kw::datatree::CopyContextEvent(tree, EventNode("RHS")));
  const CopyEventDialogValues& shown = copyDialog.shown.back();
  EXPECT_EQ(shown.eventName, "RHS");
  EXPECT_EQ(shown.frameOffset, "0");
  EXPECT_FALSE(shown.showPercentOffset);
  EXPECT_TRUE(shown.showSequenceControls);
  const std::vector<float> copied = TimesOf(kA, "RHS_LATE");
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_NEAR(copied[0], 0.13f, 1e-6f);
  EXPECT_NE(EventNode("RHS_LATE"), -1);  // the tree was refilled

  // A copy that copied nothing says why in the results window, and is no success.
  kw::pipeline::ScriptedPipelineInteraction results;
  copyDialog.Accept([](CopyEventDialogValues& v) {
    v.newEventName = "rhs_gone";
    v.frameOffset = "5000";
  });
  EXPECT_FALSE(kw::datatree::CopyContextEvent(tree, EventNode("RHS")));
  EXPECT_EQ(EventNode("RHS_GONE"), -1);
  ASSERT_EQ(results.results.size(), 1u);
  EXPECT_TRUE(results.results[0].log.HasErrorLine());
  bool said = false;
  for (const CProcessingLogEntry& entry : results.results[0].log.entries)
    said = said || entry.text.find("Event_Copy: nothing was copied: each event RHS") != std::string::npos;
  EXPECT_TRUE(said);

  copyDialog.Cancel();
  EXPECT_FALSE(kw::datatree::CopyContextEvent(tree, EventNode("RHS")));
  editor.pending = true;
  EXPECT_FALSE(kw::datatree::CopyContextEvent(tree, EventNode("RHS")));
  EXPECT_EQ(boxes.boxes.back().text, kw::datatree::kCommitBeforeCopyingEvents);
}

// A GLOBAL:: name is GLOBAL's event label, in any case of the prefix: a trial's label renamed so
// keeps its name and its events, whether GLOBAL holds that label (no merge into it) or not (no row
// out of reach of the name), and one box names every trial that kept it.
TEST_F(TreeEventCommandsTest, RenameToAGlobalNameKeepsEveryTrialsLabel) {
  Label(kA, "LHS", {0.30f, 0.70f});
  Label(kB, "LHS", {0.40f});
  ASSERT_NE(kw::events::FindOrAddEventLabel("GLOBAL", "RHS"), nullptr);
  tree.Refresh();
  tree.model.AddHighlightedEvent("LHS");
  for (const char* newName : {"GLOBAL::RHS", "global:: NEW"}) {
    SCOPED_TRACE(newName);
    boxes.boxes.clear();
    renameDialog.Accept([&](RenameEventValues& v) { v.newName = newName; });
    EXPECT_FALSE(kw::datatree::RenameContextEvent(tree, EventNode("LHS")));
    EXPECT_EQ(TimesOf(kA, "LHS"), (std::vector<float>{0.30f, 0.70f}));
    EXPECT_EQ(TimesOf(kB, "LHS"), std::vector<float>{0.40f});
    EXPECT_TRUE(kw::events::FindEventLabel("GLOBAL", "RHS")->samples.empty());
    EXPECT_EQ(kw::events::FindEventLabel("GLOBAL", "NEW"), nullptr);
    EXPECT_EQ(kw::events::FindEventLabel(kA, "NEW"), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Error! " + std::string(newName) +
                  " names an event label of GLOBAL, which an event label of a file cannot "
                  "take; LHS keeps its name in:\n/data/a.c3d\n/data/b.c3d");
    EXPECT_EQ(tree.model.highlightedEvents, Strings{"LHS"});
  }
}
