// The document's commands on the frame's windows, the 3D view and the report view, the plug-in
// folder, the tutorials page and the clearing of the workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "document_fixture.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/view_state.h"

namespace {
// Stands in for the frame and writes most requests as short strings into calls, so a test can
// compare both what was asked and in which order. It installs itself on construction and puts the
// former frame back on destruction, so it must end before whatever owned that one.
class WindowFrame : public IModeFrame {
 public:
  WindowFrame() : previous_(kw::document::SetFrame(this)) {}
  ~WindowFrame() override { kw::document::SetFrame(previous_); }

  // Each window exists unless a test lists it in missing.
  bool Exists(FrameWindow window) const override { return !missing.count(window); }
  bool IsVisible(FrameWindow window) const override {
    // A window that was never shown or set counts as hidden. The lookup uses find because
    // operator[] would insert an entry and cannot be used in a const method.
    auto it = visible.find(window);
    return it != visible.end() && it->second;
  }
  void Show(FrameWindow window, bool show) override {
    // Keeping the new state lets a second toggle see the effect of the first.
    visible[window] = show;
    calls.push_back("show " + std::to_string(static_cast<int>(window)) + (show ? " on" : " off"));
  }
  // Only logs the request and leaves visible alone, so a test that needs the bar shown has to set
  // that itself.
  void ShowEditEventsBar(int32_t how) override { calls.push_back("edit events " + std::to_string(how)); }
  void RefreshCameraPerspectiveWindow() override { calls.push_back("camera refresh"); }
  void ShowActiveFilesWindow(const std::vector<std::string>& names, const std::string& title) override {
    activeNames = names;
    activeTitle = title;
  }
  void UpdateAllViews() override { calls.push_back("views"); }
  void Set2dPage(int32_t page) override { calls.push_back("page " + std::to_string(page)); }
  void Layout2dPage(int32_t page) override { calls.push_back("layout " + std::to_string(page)); }
  void Set2dZoom(int32_t percent) override { calls.push_back("zoom " + std::to_string(percent)); }
  void ShowReportZoom(int32_t percent) override { calls.push_back("bar " + std::to_string(percent)); }
  void ResetDigitizingPointerPage() override { calls.push_back("digitizing page"); }
  void ResetQuorvinPages() override { calls.push_back("tester pages"); }

  std::set<FrameWindow> missing;
  std::map<FrameWindow, bool> visible;
  std::vector<std::string> calls;
  std::vector<std::string> activeNames;
  std::string activeTitle;

 private:
  IModeFrame* previous_;
};

// Builds the same text as WindowFrame::Show logs; the two formats must change together.
std::string ShowCall(FrameWindow window, bool on) {
  return "show " + std::to_string(static_cast<int>(window)) + (on ? " on" : " off");
}

// Gives the commands a 3D view for the length of a scope. Before it is constructed and after it
// ends the global pointer is null, which is the state the "no 3D view" calls rely on.
struct ViewStateInstalled {
  ViewStateInstalled() { g_pView3dState = &view; }
  ~ViewStateInstalled() { g_pView3dState = nullptr; }
  CView3dState view;
};
}  // namespace

TEST(WindowCommands, WindowTogglesAskTheFrame) {
  DocumentFixture f;
  WindowFrame frame;
  f.document->OnToggleEditEvents();
  // The hidden bar was asked for with 3; marked visible by hand, the next toggle asks with 0. The
  // explicit hide command then sends 1, so hiding and toggling off are different requests.
  frame.visible[FrameWindow::EditEventsBar] = true;
  f.document->OnToggleEditEvents();
  f.document->OnHideEditEvents();
  f.document->OnToggleCreateEvent();
  // The first toggle went through Show, which marked the window visible, so this one turns it off.
  f.document->OnToggleCreateEvent();
  f.document->OnSetCameraPerspective();
  f.document->OnPreferences();
  EXPECT_EQ(
      frame.calls,
      (std::vector<std::string>{
          "edit events 3", "edit events 0", "edit events 1", ShowCall(FrameWindow::CreateEventWindow, true),
          ShowCall(FrameWindow::CreateEventWindow, false), "camera refresh",
          ShowCall(FrameWindow::CameraPerspectiveWindow, true), ShowCall(FrameWindow::OptionsSheet, true)}));

  f.AddTrial("/data/walk1.c3d", 10);
  f.AddTrial("/data/walk2.c3d", 10);
  // Two files are registered but one is selected, which shows that the window lists the selection
  // and not the whole workspace.
  g_pWorkspaceFileList->SelectFiles("", {"/data/walk2.c3d"});
  f.document->OnViewActiveFiles();
  EXPECT_EQ(frame.activeNames, std::vector<std::string>{"/data/walk2.c3d"});
  EXPECT_EQ(frame.activeTitle, "Active Motion Files");
}

TEST(WindowCommands, RealTimeFullScreenOnlyInRealTimeModeWithTheBasicBar) {
  DocumentFixture f;
  WindowFrame frame;
  frame.visible[FrameWindow::RealTimeBiofeedbackBar] = true;
  // The wrong mode alone must stop the command, since the basic bar exists at this point.
  g_ApplicationMode = kModeEventProcessing;
  f.document->OnToggleRealTimeFullScreen();
  EXPECT_TRUE(frame.calls.empty());
  g_ApplicationMode = kModeRealTime;
  // Now the mode is right and only the missing bar stops the command.
  frame.missing.insert(FrameWindow::RealTimeBasicBar);
  f.document->OnToggleRealTimeFullScreen();
  EXPECT_TRUE(frame.calls.empty());
  frame.missing.clear();
  // The first toggle hides the visible biofeedback bar and the second brings it back.
  f.document->OnToggleRealTimeFullScreen();
  EXPECT_FALSE(frame.visible[FrameWindow::RealTimeBiofeedbackBar]);
  f.document->OnToggleRealTimeFullScreen();
  EXPECT_TRUE(frame.visible[FrameWindow::RealTimeBiofeedbackBar]);
  // The mode is a global that outlives this test, so it is put back by hand.
  g_ApplicationMode = kModeWorkspace;
}

TEST(WindowCommands, TargetLabelsCycleThroughThreeStates) {
  DocumentFixture f;
  f.document->OnToggleTargetLabels();  // no 3D view: nothing happens
  ViewStateInstalled installed;
  std::array<bool, 2>& labels = installed.view.targetLabels;
  // Starting with both flags off, each call moves one step: first flag only, second flag only,
  // then both off again.
  const std::vector<std::array<bool, 2>> cycle = {{true, false}, {false, true}, {false, false}};
  for (const auto& expected : cycle) {
    f.document->OnToggleTargetLabels();
    EXPECT_EQ(labels, expected);
  }
  // Starting from a state set directly, three steps must lead back to it, so the cycle depends on
  // the flags alone and not on a hidden counter.
  labels = {false, true};
  for (int i = 0; i < 3; ++i) f.document->OnToggleTargetLabels();
  EXPECT_EQ(labels, (std::array<bool, 2>{false, true}));
}

TEST(WindowCommands, ForceVectorSizeSteps) {
  DocumentFixture f;
  ViewStateInstalled installed;
  installed.view.forceVectorLength = 250.0f;
  // Cleared first so that the last check sees only what the two size commands do.
  f.document->SetModifiedFlag(false);
  f.document->OnIncreaseForceVectorSize();
  EXPECT_FLOAT_EQ(installed.view.forceVectorLength, 300.0f);
  f.document->OnDecreaseForceVectorSize();
  // The steps are factors and do not cancel out: 250 * 1.2 = 300, then 300 * 0.8 = 240, which is
  // 250 * 0.96.
  EXPECT_FLOAT_EQ(installed.view.forceVectorLength, 250.0f * 0.96f);
  EXPECT_FALSE(f.document->IsModified());
}

TEST(WindowCommands, ResetCameraAfterRotatingAndPanning) {
  DocumentFixture f;
  f.document->OnResetCamera();  // no 3D view: nothing happens
  ViewStateInstalled installed;
  CView3dCamera& camera = installed.view.camera;
  camera.centre = {120.0f, -40.0f, 900.0f};
  camera.zoom = 7.5f;
  camera.pan = 33.0f;
  camera.tilt = -12.0f;
  // Filled beforehand so that the check for an empty orientation proves the reset dropped it.
  camera.orientation.assign(16, 0.5f);
  f.document->OnResetCamera();
  EXPECT_EQ(camera.centre, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(camera.zoom, 2.0f);
  EXPECT_EQ(camera.pan, 0.0f);
  EXPECT_EQ(camera.tilt, 0.0f);
  // The orientation is freed and rebuilt by the next drawing projection.
  EXPECT_TRUE(camera.orientation.empty());
  EXPECT_TRUE(camera.rebuildOrientation);

  std::vector<bool> projections;
  // With a projection callback set, the reset calls it at once. The checks inside prove the order:
  // the orientation is already freed and the rebuild flag raised when it runs.
  installed.view.setupProjection = [&](CView3dCamera& c, bool picking) {
    projections.push_back(picking);
    EXPECT_TRUE(c.orientation.empty());
    EXPECT_TRUE(c.rebuildOrientation);
    c.orientation.assign(16, 0.0f);
    c.rebuildOrientation = false;
  };
  camera.pan = 5.0f;
  f.document->OnResetCamera();
  // Exactly one call, with picking off. The 16 values set by the callback must survive, so the
  // reset may not clear the orientation after calling it.
  EXPECT_EQ(projections, std::vector<bool>{false});
  EXPECT_EQ(camera.orientation.size(), 16u);
}

TEST(WindowCommands, TesterReportPagesAndZoomReachTheViews) {
  DocumentFixture f;
  WindowFrame frame;
  f.document->OnQuorvinReportPage(2);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"page 2", "layout 2"}));
  frame.calls.clear();
  f.document->m_ReportZoom = 30;
  f.document->OnReportZoomOut();  // 26 to 30 stay, the bar and the view are still set
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"bar 30", "zoom 30", "views"}));
  // At 25 zooming out, and at 100 zooming in, nothing reaches the frame: the count stays at the
  // three calls left from the step at 30.
  f.document->m_ReportZoom = 25;
  f.document->OnReportZoomOut();
  f.document->m_ReportZoom = 100;
  f.document->OnReportZoomIn();
  EXPECT_EQ(frame.calls.size(), 3u);
}

TEST(WindowCommands, PluginPathMessageOnlyWhenTheFolderChanges) {
  DocumentFixture f;
  const char* kMessage = "New plugin path will take effect the next time you start Kestrova.";
  // No answer is queued, so the prompt counts as cancelled: it is shown, but no message follows.
  f.document->OnSetPluginPath();  // cancelled
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_EQ(f.ui.prompts, std::vector<std::string>{"Select the location of the plugins directory"});

  f.ui.textAnswers.push_back(f.temp.Path("plugins"));
  f.document->OnSetPluginPath();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, kMessage);
  EXPECT_EQ(f.ui.boxes[0].style, kw::platform::MB_OK);
  // The answer had no trailing slash; the stored path gets one.
  EXPECT_EQ(GetProfileStdString("Recent Folder", "PluginPath"), f.temp.Path("plugins") + "/");

  // The same answer without its slash must still match the stored path that has one, so no second
  // message appears.
  f.ui.textAnswers.push_back(f.temp.Path("plugins"));
  f.document->OnSetPluginPath();  // the folder already stored
  EXPECT_EQ(f.ui.boxes.size(), 1u);
}

TEST(WindowCommands, TutorialsOpenThePageOfTheConfiguredHost) {
  DocumentFixture f;
  // With no host configured a message names the missing setting and no page is opened.
  f.document->OnHelpTutorials();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_NE(f.ui.boxes[0].text.find("TutorialsHost"), std::string::npos);
  EXPECT_TRUE(f.ui.openedAddresses.empty());

  // A value holding a slash, a question mark, a space and a colon is not accepted as a host name:
  // another message appears and still nothing opens.
  WriteProfileStdString("Settings", "TutorialsHost", "evil.example/x?y file:");
  f.document->OnHelpTutorials();
  EXPECT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_TRUE(f.ui.openedAddresses.empty());

  // Blanks around the host are dropped, then the scheme and the fixed page path are put around it.
  // The box count stays at 2, so this call shows no message.
  WriteProfileStdString("Settings", "TutorialsHost", " www.kestrova.example ");
  f.document->OnHelpTutorials();
  EXPECT_EQ(f.ui.boxes.size(), 2u);
  ASSERT_EQ(f.ui.openedAddresses.size(), 1u);
  EXPECT_EQ(f.ui.openedAddresses[0], (std::pair<std::string, std::string>{
                                         "open", "https://www.kestrova.example/support/tutorials.htm"}));
}

TEST(WindowCommands, FileNewClearsTheReadOnlyWorkspaceThroughEveryPage) {
  DocumentFixture f;
  WindowFrame frame;
  f.document->OnFileNew();  // empty, no path: nothing asked
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_TRUE(frame.calls.empty());

  f.AddTrial("/data/walk1.c3d", 10);
  f.document->SetModifiedFlag(true);
  g_bReadOnlyWorkspace = true;  // opened read only: nothing can be saved, so no save question
  g_ApplicationMode = kModeReport;
  f.document->SetTitle("walk");
  // Answering no must leave everything as it was: the file, the title and the read-only flag.
  f.ui.boxAnswers.push_back(kw::platform::IDNO);
  f.document->OnFileNew();
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);
  EXPECT_EQ(f.document->GetTitle(), "walk");
  EXPECT_TRUE(g_bReadOnlyWorkspace);

  // Answering yes empties the list and also resets the title, the modified flag, the read-only
  // flag and the mode, so this test needs no cleanup of the mode it set.
  f.ui.boxAnswers.push_back(kw::platform::IDYES);
  f.document->OnFileNew();
  EXPECT_EQ(f.ui.boxes.back().text, "Are you sure you want to close all open files?");
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
  EXPECT_FALSE(g_bReadOnlyWorkspace);
  EXPECT_EQ(g_ApplicationMode, kModeWorkspace);
  EXPECT_EQ(f.document->GetTitle(), "Untitled");
  EXPECT_FALSE(f.document->IsModified());
  // Gives the index of the first matching call, or calls.size() when there is none; hence the
  // bound is asserted before views + 1 is used as an index.
  auto at = [&](const std::string& call) {
    return std::find(frame.calls.begin(), frame.calls.end(), call) - frame.calls.begin();
  };
  // The views are redrawn just before the main splitter shows; the pages follow.
  const auto views = static_cast<size_t>(at("views"));
  ASSERT_LT(views + 1, frame.calls.size());
  EXPECT_EQ(frame.calls[views + 1], ShowCall(FrameWindow::MainSplitter, true));
  EXPECT_LT(views, static_cast<size_t>(at("digitizing page")));
  EXPECT_LT(at("digitizing page"), at("tester pages"));
}
