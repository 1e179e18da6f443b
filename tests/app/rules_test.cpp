// The shell's decisions without windows: routing, menu keys, modes, start-up, input checks.
#include <gtest/gtest.h>

#include "app/application_modes.h"
#include "app/command_router.h"
#include "core/paths.h"
#include "app/main_menu.h"
#include "app/startup_rules.h"
#include "support/shell_test_support.h"
#include "core/settings.h"

using namespace kw::app;

// The router asks its targets in the order view, document, frame, and the first one with a handler
// for the id ends the search. The vector records each handler that ran, so a second handler
// running for the same id would show up as an extra entry.
TEST(CommandRouter, FirstTargetOnTheRoadHandlesAndUnhandledIsDisabled) {
  CommandTarget view("view"), document("document"), frame("frame");
  std::vector<std::string> ran;
  document.On(32895, [&](int) { ran.push_back("document"); });
  frame.On(32895, [&](int) { ran.push_back("frame"); });
  frame.On(33006, [&](int) { ran.push_back("frame 33006"); });
  view.On(57607, [&](int) { ran.push_back("print"); });
  // The range includes both ends: 8116 still reaches this handler and 8117 finds none. The handler
  // is passed the id, so one function can serve the whole range.
  frame.OnRange(8101, 8116, [&](int id) { ran.push_back("language " + std::to_string(id)); });
  frame.OnUpdate(57634, [](int, CommandUpdate& u) { u.enabled = false; });
  CommandRouter router;
  router.SetTarget(CommandRouter::kView, &view);
  router.SetTarget(CommandRouter::kDocument, &document);
  router.SetTarget(CommandRouter::kFrame, &frame);

  EXPECT_TRUE(router.Dispatch(32895));
  EXPECT_TRUE(router.Dispatch(33006));
  EXPECT_TRUE(router.Dispatch(8116));
  EXPECT_FALSE(router.Dispatch(8117));
  EXPECT_FALSE(router.Dispatch(57634));  // disabled by its update handler
  EXPECT_FALSE(router.Dispatch(33079));  // no handler anywhere
  // Three dispatches succeeded and left three entries. 32895 left only "document" although the
  // frame handles it too, and the refused ids left nothing.
  EXPECT_EQ(ran, (std::vector<std::string>{"document", "frame 33006", "language 8116"}));
  EXPECT_FALSE(router.State(33079).handled);
  EXPECT_FALSE(router.State(33079).enabled);
  // A handler without an update handler is enough to make a command enabled; only the view
  // registered this one.
  EXPECT_TRUE(router.State(57607).enabled);
  // The 3D view as active view has no print entry: print is disabled.
  CommandTarget view3d("3d view");
  // Setting a target replaces the one held in that slot, so the first view's print handler no
  // longer counts although the object still exists.
  router.SetTarget(CommandRouter::kView, &view3d);
  EXPECT_FALSE(router.State(57607).enabled);
}

TEST(MainMenu, TenPopupsInOrder) {
  EXPECT_EQ(MenuPopups(), (std::vector<std::string>{"&File", "&Edit", "&View", "&Model", "&Force",
                                                    "&Analysis", "&Settings", "&KWO Library",
                                                    "P&ipeline", "&Help"}));
}

TEST(MainMenu, EveryKeyShownInAMenuTextReachesThatItem) {
  int keyed = 0;
  for (const MenuItem& item : MenuItems()) {
    // The key is the part after the tab, "F12" in "&Processing Results\tF12". An item without one
    // gives an empty string and is skipped.
    const std::string key = MenuKeyText(item.text);
    if (key.empty()) continue;
    ++keyed;
    bool reaches = false;
    for (const Accelerator& a : Accelerators())
      if (a.key == key) reaches = a.id == item.id;
    EXPECT_TRUE(reaches) << item.text;
  }
  // Guards the loop above, which would pass without checking anything if no menu text yielded a
  // key.
  EXPECT_GE(keyed, 14);
  // The keys whose texts were moved: F12 reaches Processing Results, nothing reaches the Workshop.
  EXPECT_EQ(MenuKeyText("&Processing Results\tF12"), "F12");
  // The first loop accepts any shown key that works; these four items must show no key at all.
  for (const MenuItem& item : MenuItems()) {
    if (item.id == ID_WORKSHOP || item.id == ID_VIEW_PARAMETER_VALUES || item.id == ID_FILE_SAVE_AS ||
        item.id == ID_EDIT_SELECT_ALL) {
      EXPECT_EQ(MenuKeyText(item.text), "") << item.text;
    }
  }
}

TEST(MainMenu, PlainTextsAndOwners) {
  // Only the ampersand that marks the mnemonic is dropped; the three dots stay.
  EXPECT_EQ(MenuPlainText("Save Workspace &As..."), "Save Workspace As...");
  EXPECT_EQ(CommandTitle(33006), "Processing Results");
  EXPECT_EQ(OwnerOf(33079), CommandOwner::kNone);
  EXPECT_EQ(OwnerOf(32895), CommandOwner::kDocument);
  EXPECT_EQ(OwnerOf(32822), CommandOwner::kFrame);
  EXPECT_EQ(CommandPrompt(57600), "Empty the current workspace and create a new workspace");
}

TEST(ModeTabs, TabsWithAndWithoutDataCapturePlugin) {
  ModeTabTable table;
  table.InitTabs(false);
  ASSERT_EQ(table.Tabs().size(), 6u);
  EXPECT_EQ(table.Tabs()[3].label, "Old KINARM");
  // A mode without a tab gives -1. Index 0 is a real tab, so a caller must not test the result as
  // true or false.
  EXPECT_EQ(table.TabOfMode(MODE_REALTIME), -1);
  EXPECT_EQ(table.TabOfMode(MODE_WORKSPACE), 0);
  EXPECT_EQ(table.TabOfMode(MODE_QUORVIN), -1);
  EXPECT_EQ(table.TabOfMode(0), -1);
  // A second call rebuilds the table instead of adding to it: the count goes from 6 to 7, not to
  // 13. Index 3 now means another mode, so an index kept from before the call is stale.
  table.InitTabs(true);
  ASSERT_EQ(table.Tabs().size(), 7u);
  EXPECT_EQ(table.Tabs()[3].label, "Real-Time");
  EXPECT_EQ(table.ModeOfTab(3), MODE_REALTIME);
}

// The Real-Time tab given back without a plug-in takes its start-up place, after appended tabs too.
TEST(ModeTabs, ARestoredStartTabTakesItsPlace) {
  ModeTabTable table;
  table.InitTabs(false);
  EXPECT_EQ(table.AppendTab(MODE_REPORT, kReportTabLabel, kReportTabIcon), 6);
  EXPECT_EQ(table.RestoreStartTab(MODE_REALTIME), 3);
  EXPECT_EQ(table.RestoreStartTab(MODE_REALTIME), 3);  // already there
  // The report tab was appended at 6, and the tab inserted at 3 pushed it to 7.
  EXPECT_EQ(table.RestoreStartTab(MODE_REPORT), 7);    // not a start-up tab: where it is
  EXPECT_EQ(table.RestoreStartTab(MODE_QUORVIN), -1);
  ASSERT_EQ(table.Tabs().size(), 8u);
  // Going from index to mode and back must give the same index, which fails if a mode has two tabs
  // or an insertion leaves the lookup behind.
  for (int index = 0; index < 8; ++index) EXPECT_EQ(table.TabOfMode(table.ModeOfTab(index)), index) << index;
  EXPECT_EQ(table.Tabs()[3].label, "Real-Time");
  EXPECT_EQ(table.Tabs()[4].label, "Old KINARM");
}

TEST(ModeTabs, AppendAndRemoveKeepEveryTabOnItsMode) {
  ModeTabTable table;
  table.InitTabs(false);
  EXPECT_EQ(table.AppendTab(MODE_REPORT, kReportTabLabel, kReportTabIcon), 6);
  EXPECT_EQ(table.AppendTab(MODE_REPORT, kReportTabLabel, kReportTabIcon), 6);  // already there
  // Removing index 2 moves the later tabs down by one, so the report tab goes from 6 to 5.
  // Removing the same mode again finds nothing and returns -1.
  EXPECT_EQ(table.RemoveTab(MODE_MODEL_BUILDER), 2);
  EXPECT_EQ(table.RemoveTab(MODE_MODEL_BUILDER), -1);
  for (size_t i = 0; i < table.Tabs().size(); ++i)
    EXPECT_EQ(table.ModeOfTab(static_cast<int>(i)), table.Tabs()[i].mode);
  EXPECT_EQ(table.ModeOfTab(5), MODE_REPORT);
  EXPECT_EQ(table.Tabs()[5].icon, kReportTabIcon);
}

TEST(ModePanes, WhatEachModeShows) {
  EXPECT_FALSE(PanesForMode(MODE_WORKSPACE, false).mainSplitter);
  EXPECT_TRUE(PanesForMode(MODE_WORKSPACE, false).workspaceStatus);
  EXPECT_TRUE(PanesForMode(MODE_EVENT_PROCESSING, false).view2d);
  EXPECT_TRUE(PanesForMode(MODE_EVENT_PROCESSING, false).dataTree);
  for (int mode : {MODE_REALTIME, MODE_SIMULATION, MODE_PCA}) EXPECT_TRUE(PanesForMode(mode, false).fullWidth3d);
  EXPECT_TRUE(PanesForMode(MODE_MODEL_BUILDER, false).fullWidth3d);
  // The second argument matters for this mode: true takes away the full-width 3D pane that false
  // gives.
  EXPECT_FALSE(PanesForMode(MODE_MODEL_BUILDER, true).fullWidth3d);
  // An unknown mode still gets the main splitter, without the 2D view, file bar or workspace
  // status.
  ModePanes unknown = PanesForMode(42, false);
  EXPECT_TRUE(unknown.mainSplitter);
  EXPECT_FALSE(unknown.view2d || unknown.fileBar || unknown.workspaceStatus);
}

TEST(StartupRules, CommandLineFilesAndScriptSwitch) {
  ScratchSettings settings;
  // The first element is the program name and is not taken as a file. The script switch consumes
  // the argument after it, so run.kss is missing from the files, and trailing blanks are cut from
  // "b.kwo  ".
  CommandLine line = ParseCommandLine({"kestrova", "a.c3d", "/s", "run.kss", "b.kwo  "});
  EXPECT_EQ(line.files, (std::vector<std::string>{"a.c3d", "b.kwo"}));
  EXPECT_EQ(line.script, "run.kss");
  EXPECT_FALSE(line.batch);
  EXPECT_TRUE(line.errors.empty());
  line = ParseCommandLine({"kestrova", "--batch", "a.c3d", "-s", "run.kss"});
  EXPECT_TRUE(line.batch);
  EXPECT_FALSE(line.showSplash);
  EXPECT_EQ(line.files, std::vector<std::string>{"a.c3d"});
  // The switch is case-sensitive, so "/S" is kept as a file. The final "-s" has no argument after
  // it: the script stays empty and one error is recorded, while the file before it is kept.
  line = ParseCommandLine({"kestrova", "a.c3d", "/S", "-s"});
  EXPECT_EQ(line.files, (std::vector<std::string>{"a.c3d", "/S"}));
  EXPECT_EQ(line.script, "");
  ASSERT_EQ(line.errors.size(), 1u);
  EXPECT_EQ(line.errors[0], "Error! \t-s specified with no script filename given!");
  EXPECT_TRUE(line.showSplash);
  EXPECT_FALSE(ParseCommandLine({"kestrova", "-NoLogo"}).showSplash);
  EXPECT_TRUE(ParseCommandLine({"kestrova", "-NoLogo"}).files.empty());
}

TEST(StartupRules, DefaultModelFolder) {
  // A last folder named Release or Debug is replaced by models; any other name gets models inside
  // it. The comparison is case-sensitive, so "release" counts as any other name.
  EXPECT_EQ(DefaultModelPath("/opt/kestrova/Release"), "/opt/kestrova/models/");
  EXPECT_EQ(DefaultModelPath("/opt/kestrova/Debug"), "/opt/kestrova/models/");
  EXPECT_EQ(DefaultModelPath("/opt/kestrova/release"), "/opt/kestrova/release/models/");
  EXPECT_EQ(DefaultModelPath("/opt/kestrova/bin"), "/opt/kestrova/bin/models/");
  ScratchSettings settings;
  // With nothing stored yet, the default is worked out from the program folder and also written to
  // the settings.
  EXPECT_EQ(EnsureModelPathSetting("/opt/k/Release"), "/opt/k/models/");
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ModelPath"), "/opt/k/models/");
  // The scratch folder exists on disk, and a stored path to it is returned unchanged instead of
  // the default.
  const std::string existing = settings.folder.path() + "/";
  WriteProfileStdString("Recent Folder", "ModelPath", existing);
  EXPECT_EQ(EnsureModelPathSetting("/opt/k/Release"), existing);
}

TEST(StartupRules, LargeToolbarIconsSetting) {
  ScratchSettings settings;
  struct Case {
    const char* stored;
    bool large;
  } cases[] = {{"", true}, {"TRUE", true}, {"true", true}, {"FALSE", false}, {"yes", false}};
  // An empty value counts as large icons, and "true" matches in either case. Other text such as
  // "yes" means small icons.
  for (const Case& c : cases) {
    WriteProfileStdString("GUI_Properties", "Large_Toolbar_Icons", c.stored);
    EXPECT_EQ(ReadLargeToolbarIcons(), c.large) << c.stored;
  }
}
