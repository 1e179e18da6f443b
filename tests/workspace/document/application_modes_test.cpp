/*
 * Drives the document's mode switches and its refresh, and checks what reached the main frame and
 * the workspace's globals. A test first builds the document fixture and then a recording frame,
 * which installs itself as the document's frame. The document calls back into it, and the test
 * reads the recorded values afterwards. Active file, selection and current model pass through
 * global lists, so a test sets them before the switch it examines. Writing to the frame's fields
 * between two switches stands for what the user does with the mouse.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "document_fixture.h"
#include "workspace/document/mode_frame.h"
#include "workspace/workspace_model.h"
#include "workspace/object_records.h"

namespace {
// A main frame that records what the modes and the refresh do.
class RecordingFrame : public IModeFrame {
 public:
  // SetFrame hands back the frame it replaces and the destructor reinstalls it, so frames must be
  // destroyed in the reverse order of their creation.
  RecordingFrame() : previous_(kw::document::SetFrame(this)) {}
  ~RecordingFrame() override { kw::document::SetFrame(previous_); }

  // Every window exists unless a test lists it as missing.
  bool Exists(FrameWindow window) const override { return !missing.count(window); }
  // A window that was never shown or hidden counts as hidden.
  bool IsVisible(FrameWindow window) const override {
    auto it = visible.find(window);
    return it != visible.end() && it->second;
  }
  void Show(FrameWindow window, bool show) override { visible[window] = show; }
  void DockBars() override { ++docks; }
  void RestartViewTimer(int32_t ms) override { timers.push_back(ms); }
  void SelectModeTab(int32_t mode) override { tabSelected = mode; }
  void GetSplitterColumns(int32_t& a, int32_t& b) const override {
    a = c0;
    b = c1;
  }
  int32_t DataTreeBarWidth() const override { return treeWidth; }
  void SetSplitterColumns(int32_t a, int32_t b) override {
    c0 = a;
    c1 = b;
  }
  // The fourth argument is not recorded, so no test can depend on it.
  void SetViewFrames(int32_t first, int32_t last, int32_t current, int32_t) override {
    frames = {first, last, current};
  }
  int32_t AnimationSliderPosition() const override { return slider; }
  // Puts the speed back to 2 as well, which lets a test tell a speed kept across a reset from one
  // that was lost.
  void ResetAnimationControls() override { slider = 0, speed = 2; }
  void SetAnimationSliderPosition(int32_t p) override { slider = p; }
  int32_t AnimationSpeedPosition() const override { return speed; }
  void SetAnimationSpeedPosition(int32_t p) override { speed = p; }
  void SetVideoFile(const std::string& name) override { video = name; }
  void FillDataTree() override { ++treeFills; }
  // -1 says that the mode has no tab.
  int32_t ModeTab(int32_t mode) const override { return tabs.count(mode) ? tabs.at(mode) : -1; }
  // The new tab's index is the number of texts before the push: with the seven initial tabs it is
  // 7.
  void AppendModeTab(int32_t mode, const std::string& text, int32_t) override {
    tabs[mode] = static_cast<int32_t>(tabTexts.size());
    tabTexts.push_back(text);
  }
  // The mode must have a tab, as at() throws otherwise. The other indexes stay as they are, which
  // fits a tab taken off the end.
  void RemoveModeTab(int32_t mode) override {
    tabTexts.erase(tabTexts.begin() + tabs.at(mode));
    tabs.erase(mode);
  }

  std::set<FrameWindow> missing;
  std::map<FrameWindow, bool> visible;
  int docks = 0;
  std::vector<int32_t> timers;
  int32_t tabSelected = -1;
  // Starting widths that the expected split in the event processing test is computed from.
  int32_t c0 = 500, c1 = 700, treeWidth = 200;
  std::vector<int32_t> frames;
  int32_t slider = 0;
  int32_t speed = 2;  // the bar's reset puts it back to 2
  // Not empty, so a test can tell a video name set to "" from one that was never set.
  std::string video = "unset";
  int treeFills = 0;
  // Maps a mode to its tab's position, which need not follow the mode's number: mode 7 stands
  // first, at 0. The positions must match tabTexts below.
  std::map<int32_t, int32_t> tabs = {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 0}, {10, 6}};
  std::vector<std::string> tabTexts = {"Workspace", "Events", "Models", "Real-Time", "Old KINARM", "Simulation", "PCA"};

 private:
  IModeFrame* previous_;
};

// A frame whose model bar names a model of its own (none while it is not filled).
class ModelBarFrame : public RecordingFrame {
 public:
  // An empty name means that the bar has no selection.
  std::string SelectedModelName() const override { return barName; }
  void AppendBuildModelResults(IWorkspaceLinkModel& model) override { results.push_back(model.GetName()); }
  std::string barName;
  std::vector<std::string> results;
};

// Records each request to show or hide its dialogs and counts the flag clearings, so a test can
// tell which of several models a mode switch worked on.
class BuilderModel : public KWObject, public IWorkspaceLinkModel {
 public:
  explicit BuilderModel(std::string name) : name_(std::move(name)) {}
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  void ShowHideModelBuilderDialogs(bool show) override { dialogs.push_back(show); }
  void ClearFlags() override { ++cleared; }
  std::vector<bool> dialogs;
  int cleared = 0;

 private:
  std::string name_;
};

// Only its presence in the document's object list matters, so the serializing methods do nothing.
class ReportItem : public KWObject, public IWorkspaceReportItem {
 public:
  void SerializeTemplate(CArchive&) override {}
  void SerializeTemplateRaw(CRawStream&) override {}
};
}  // namespace

// The document starts in workspace mode, so the first switch asks for the mode it is already in.
// Passing true forces the full switch: the timer list then holds one entry, which shows that the
// first call started none.
TEST(ApplicationModes, SameModeOnlyRedocks) {
  DocumentFixture f;
  RecordingFrame frame;
  f.document->SwitchToMode(kModeWorkspace, false);
  EXPECT_EQ(frame.docks, 1);
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_EQ(frame.tabSelected, -1);
  f.document->SwitchToMode(kModeWorkspace, true);
  EXPECT_EQ(frame.timers, std::vector<int32_t>{2});
  EXPECT_EQ(frame.tabSelected, kModeWorkspace);
  EXPECT_TRUE(frame.IsVisible(FrameWindow::WorkspaceStatusBar));
  EXPECT_FALSE(frame.IsVisible(FrameWindow::MainSplitter));
  EXPECT_FALSE(frame.IsVisible(FrameWindow::EditEventsBar));
}

// Event processing activates the selected trial and the model builder clears it again. With
// ALL_FILES selected, report mode leaves no file active even though the workspace has just one.
TEST(ApplicationModes, ActiveFileFollowsTheSelection) {
  DocumentFixture f;
  RecordingFrame frame;
  ZIdCapDataFile* walk = f.AddTrial("/data/walk.c3d", 30);
  g_pWorkspaceFileList->SetSelection("/data/walk.c3d", false);
  f.document->SwitchToMode(kModeEventProcessing, false);
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), walk);
  f.document->SwitchToMode(kModeModelBuilder, false);
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), nullptr);
  g_pWorkspaceFileList->SetSelection("ALL_FILES", false);
  f.document->SwitchToMode(kModeReport, false);
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), nullptr);
}

TEST(ApplicationModes, EventProcessingSplitIsRememberedAcrossVisits) {
  DocumentFixture f;
  RecordingFrame frame;
  f.document->SwitchToMode(kModeEventProcessing, false);
  // The first visit has no remembered split, so it is computed from the tree and both columns:
  // 1400 / 2 = 700.
  EXPECT_EQ(frame.c0, 700);  // (200 + 500 + 700) / 2
  frame.c0 = 333;            // the user drags the splitter
  // Real-time mode overwrites the columns, so 333 can come back only if it was stored on leaving
  // event processing.
  f.document->SwitchToMode(kModeRealTime, false);
  EXPECT_EQ(frame.c0, 2560);
  EXPECT_EQ(frame.c1, 0);
  f.document->SwitchToMode(kModeEventProcessing, false);
  EXPECT_EQ(frame.c0, 333);
}

TEST(ApplicationModes, SimulationTimerAndTaggedTesterFile) {
  DocumentFixture f;
  RecordingFrame frame;
  f.document->SwitchToMode(kModeSimulation, false);
  // The list covers the whole switch: the usual restart with 2, then a second one with 15 for the
  // simulation.
  EXPECT_EQ(frame.timers, (std::vector<int32_t>{2, 15}));
  ZIdCapDataFile* rod = f.AddTrial("/data/rod.c3d", 10, {"Quorvin"});
  f.AddTrial("/data/other.c3d", 10, {"Tarvel"});
  f.AddTrial("/data/other2.c3d", 10, {"Tarvel"});
  // A single trial carries the tag, so the mode activates it and also makes it the selection.
  f.document->SwitchToMode(kModeQuorvin, false);
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), rod);
  EXPECT_EQ(g_pWorkspaceFileList->GetSelectionText(), "/data/rod.c3d");
  // Drops the selection left by the previous mode, so that only the tags can decide which file is
  // chosen.
  g_pWorkspaceFileList->SetSelection("ALL_FILES", false);
  f.document->SwitchToMode(kModeTarvel, false);
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), nullptr);  // two tagged files: none chosen
}

TEST(ApplicationModes, TheLocatorTrialIsReadiedAtItsLastFrameAtTheChosenSpeed) {
  DocumentFixture f;
  RecordingFrame frame;
  ZIdCapDataFile* jigs = f.AddTrial("/data/jigs.c3d", 250, {"Tarvel"});
  jigs->SetVideoFileName("jigs.avi");
  // A speed other than the reset value of 2; finding 4 afterwards shows that it outlived the reset
  // of the controls.
  frame.speed = 4;
  f.document->SelectTarvelTrial(jigs);
  // First, last and current frame: the trial opens on its last one.
  EXPECT_EQ(frame.frames, (std::vector<int32_t>{1, 250, 250}));
  EXPECT_EQ(frame.slider, 250);
  EXPECT_EQ(frame.speed, 4);
  EXPECT_EQ(frame.video, "jigs.avi");
  EXPECT_TRUE(f.document->m_bSceneReady);
  // Without a trial the bar is simply reset.
  f.document->SelectTarvelTrial(nullptr);
  EXPECT_EQ(frame.frames, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(frame.speed, 2);
  EXPECT_EQ(frame.video, "");
}

// What the tester's hooks were told, in order.
std::vector<std::string> g_testerCalls;

TEST(ApplicationModes, TesterModeTurnsItsPagesPortraitAndShowsTheFirstTesterTrial) {
  DocumentFixture f;
  RecordingFrame frame;
  kw::document::TesterModeHooks& hooks = kw::document::TesterMode();
  // hooks refers to the shared hooks, so a copy is kept and written back at the end of the test.
  const kw::document::TesterModeHooks saved = hooks;
  // The log is global and outlives a test, so it is emptied before use.
  g_testerCalls.clear();
  hooks.setReportPortrait = [] { g_testerCalls.push_back("portrait"); };
  // Captures nothing and therefore writes to the global log. A null trial is logged as "none",
  // which keeps that call visible in the order of calls.
  hooks.selectTrial = [](ZIdCapDataFile* trial) { g_testerCalls.push_back(trial != nullptr ? trial->GetFileName() : "none"); };
  f.AddTrial("/data/plain.c3d", 10);
  // No tester trial: the panes show none.
  f.document->SwitchToMode(kModeQuorvin, false);
  EXPECT_EQ(g_testerCalls, (std::vector<std::string>{"portrait", "none"}));
  // Of two tester trials the first one becomes active and is shown.
  f.AddTrial("/data/rod1.c3d", 10, {"Quorvin"});
  f.AddTrial("/data/rod2.c3d", 10, {"Quorvin"});
  g_testerCalls.clear();
  // The document is already in this mode, so the switch must be forced for the hooks to run again.
  f.document->SwitchToMode(kModeQuorvin, true);
  EXPECT_EQ(g_testerCalls, (std::vector<std::string>{"portrait", "/data/rod1.c3d"}));
  ASSERT_NE(g_pWorkspaceFileList->GetActiveFile(), nullptr);
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile()->GetFileName(), "/data/rod1.c3d");
  // An active file is shown as it is; the locator mode is none of the tester's business.
  ZIdCapDataFile* plain = g_pWorkspaceFileList->FindFileNoLoad("/data/plain.c3d");
  g_pWorkspaceFileList->SetActiveFile(plain);
  g_pWorkspaceFileList->SetSelection("/data/plain.c3d", false);
  g_testerCalls.clear();
  f.document->SwitchToMode(kModeQuorvin, true);
  // Adds nothing to the log, so the expected list ends with the forced switch before it.
  f.document->SwitchToMode(kModeTarvel, false);
  EXPECT_EQ(g_testerCalls, (std::vector<std::string>{"portrait", "/data/plain.c3d"}));
  hooks = saved;
}

TEST(ModelessRefresh, FramesSliderVideoAndSceneFlag) {
  DocumentFixture f;
  RecordingFrame frame;
  // With no active file the refresh falls back to frames 1 to 1, an empty video name and a scene
  // that is not ready.
  f.document->UpdateModelessDialogs();
  EXPECT_EQ(frame.frames, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(frame.video, "");
  EXPECT_FALSE(f.document->m_bSceneReady);
  EXPECT_EQ(frame.treeFills, 0);  // hidden data tree is not refilled

  ZIdCapDataFile* walk = f.AddTrial("/data/walk.c3d", 30);
  walk->SetVideoFileName("walk.avi");
  g_pWorkspaceFileList->SetActiveFile(walk);
  // A position inside the trial's 1 to 30 has to survive the refresh as the current frame.
  frame.slider = 17;
  // The refresh fills the tree only while its bar is visible, so the count goes from 0 to 1 here.
  frame.Show(FrameWindow::DataTreeBar, true);
  f.document->UpdateModelessDialogs();
  EXPECT_EQ(frame.frames, (std::vector<int32_t>{1, 30, 17}));
  EXPECT_EQ(frame.slider, 17);
  EXPECT_EQ(frame.video, "walk.avi");
  EXPECT_TRUE(f.document->m_bSceneReady);
  EXPECT_EQ(frame.treeFills, 1);
}

TEST(ModelessRefresh, ReportViewerTabFollowsTheReportItems) {
  DocumentFixture f;
  RecordingFrame frame;
  f.document->UpdateModelessDialogs();
  EXPECT_EQ(frame.ModeTab(kModeReport), -1);
  f.document->m_ObjList.Add(new ReportItem);
  f.document->UpdateModelessDialogs();
  // The seven initial tabs take 0 to 6, so the report tab is appended at 7.
  EXPECT_EQ(frame.ModeTab(kModeReport), 7);
  EXPECT_EQ(frame.tabTexts.back(), "Report Viewer");
  // A second refresh with the same items must not append the tab again.
  f.document->UpdateModelessDialogs();
  EXPECT_EQ(frame.tabTexts.size(), 8u);

  // Without report items the next refresh takes the tab away and leaves the others in place.
  f.document->m_ObjList.DeleteAll();
  f.document->UpdateModelessDialogs();
  EXPECT_EQ(frame.ModeTab(kModeReport), -1);
  EXPECT_EQ(frame.tabTexts.size(), 7u);
  EXPECT_EQ(frame.tabTexts.back(), "PCA");
}

// The Models and Real-Time modes work on the model the model bar names, and on the current model
// while the bar names none of the workspace (a model a script made before the bar was filled).
TEST(ApplicationModes, TheModelModesFindTheModelTheBarDoesNotNameYet) {
  // Both models are in the document for all three cases. An empty name and a name no model has
  // lead to the current model, scripted; a name that matches leads to other, although scripted is
  // still the current one.
  DocumentFixture f;
  ModelBarFrame frame;
  auto* scripted = new BuilderModel("/cal/scripted.c3d");
  auto* other = new BuilderModel("/cal/other.c3d");
  f.document->m_ObjList.Add(scripted);
  f.document->m_ObjList.Add(other);
  const struct {
    std::string bar;
    BuilderModel* expected;
  } cases[] = {{"", scripted}, {"/cal/gone.c3d", scripted}, {"/cal/other.c3d", other}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bar);
    frame.barName = c.bar;
    frame.results.clear();
    scripted->dialogs.clear();
    other->dialogs.clear();
    // Set again ahead of each mode under test, so a model picked by an earlier switch does not
    // decide the result. In the third case it also shows that the bar's name wins over the current
    // model.
    g_pWorkspaceModelList->currentModel = scripted;
    f.document->SwitchToMode(kModeWorkspace, false);
    // Starts from an ordinary width, so a 2560 found after the switch could only come from that
    // switch.
    frame.c0 = 500;
    f.document->SwitchToMode(kModeModelBuilder, false);
    EXPECT_EQ(frame.results, std::vector<std::string>{c.expected->GetName()});
    EXPECT_EQ(c.expected->dialogs, std::vector<bool>{true});
    EXPECT_NE(frame.c0, 2560) << "a model was found: the 3D view is not made full width";
    f.document->SwitchToMode(kModeWorkspace, false);
    g_pWorkspaceModelList->currentModel = scripted;
    // Compared as a difference, since the earlier switches in the loop may already have cleared
    // the flags.
    const int cleared = c.expected->cleared;
    f.document->SwitchToMode(kModeRealTime, false);
    EXPECT_GT(c.expected->cleared, cleared);
  }
}
