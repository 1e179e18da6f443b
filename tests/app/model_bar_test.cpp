// The model bar: the sorted model list, the entry kept across refreshes, the choice of a model in
// the model-builder mode and the bar's widgets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>

#include "app/model_bar.h"
#include "app/main_frame.h"
#include "app/model_bar_list.h"
#include "support/shell_test_support.h"
#include "workspace/open_close.h"
#include "workspace/workspace_fixture.h"

namespace {

using kw::app::CModelBarList;

// Each call is kept as one line of text, so a test can compare the exact order of the bar's
// requests as well as their number. The record grows until a test clears it.
struct BarHost : kw::app::IModelBarHost {
  void ShowHideModelBuilderDialogs(IWorkspaceLinkModel& model, int show) override {
    calls.push_back((show ? "show " : "hide ") + model.GetName());
  }
  void ClearHighlightedItems() override { calls.push_back("clear highlights"); }
  void ResetSelectedSegment() override { calls.push_back("segment 0"); }
  void RefreshSegmentLists() override { calls.push_back("segment lists"); }
  void RefreshPointerPostProcessingPage() override { calls.push_back("pointer page"); }
  std::vector<std::string> calls;
};

// The main frame's side: the mode, and the bar's selected entry while the bar is shown.
struct FrameViews : IWorkspaceViews {
  int32_t CurrentMode() const override { return mode; }
  // Returns false and leaves name untouched unless a bar is set and the mode is 2 or 4. In the
  // default mode 7 the bar therefore gets no selected entry from here.
  bool SelectedModelEntry(std::string& name) const override {
    if (!bar || (mode != 2 && mode != 4)) return false;
    name = bar->SelectedModelName();
    return true;
  }
  int32_t mode = 7;
  const CModelBarList* bar = nullptr;
};

class ModelBarTest : public ShellTest {
 protected:
  ModelBarTest() {
    views.bar = &bar;
    previousViews = kw::workspace::SetViews(&views);
    // Stands in for reading the file: it notes the name and marks the model loaded. The cast
    // relies on the models in the list being FakeModel objects.
    links.loadIndexedModel = [this](IWorkspaceLinkModel& model) {
      loads.push_back(model.GetName());
      static_cast<FakeModel&>(model).loaded = true;
    };
    workspace.models->document = &links;
  }
  // The registered views are a member of this fixture, so the earlier ones must go back before it
  // is destroyed, or a dangling pointer would stay registered.
  ~ModelBarTest() override { kw::workspace::SetViews(previousViews); }

  WorkspaceFixture workspace;
  WorkspaceDocumentLinks links;
  std::vector<std::string> loads;
  BarHost host;
  // Declared after host, so the host it points to is built before it and destroyed after it.
  CModelBarList bar{&host};
  FrameViews views;
  IWorkspaceViews* previousViews = nullptr;
};

TEST_F(ModelBarTest, WithoutModelsTheListIsEmpty) {
  bar.UpdateModelList(5);
  EXPECT_TRUE(bar.ModelNames().empty());
  EXPECT_EQ(bar.Selected(), -1);
  EXPECT_EQ(bar.SelectedModelName(), "");
  // With no entries the last index would be -1; the spin range is held at 0 to 0 instead.
  EXPECT_EQ(bar.SpinLowest(), 0);
  EXPECT_EQ(bar.SpinHighest(), 0);
  EXPECT_FALSE(bar.OnDeltaposModelSpin(1));
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ModelBarTest, NamesAreSortedIgnoringCaseAndTheFirstBecomesCurrent) {
  workspace.AddModel("/cal/b.c3d");
  FakeModel* c = workspace.AddModel("/cal/C.c3d");
  FakeModel* a = workspace.AddModel("/cal/a.c3d");
  ZIdCapDataFile* calibration = workspace.AddCalibration("/cal/a.c3d");
  // Cleared before the refresh, so that making this model current has to go through
  // loadIndexedModel. The single entry expected in loads shows that merely listing b and C reads
  // nothing.
  a->loaded = false;
  bar.UpdateModelList(5);
  // Plain byte order would put "C" (67) before "a" (97).
  EXPECT_EQ(bar.ModelNames(), (std::vector<std::string>{"/cal/a.c3d", "/cal/b.c3d", "/cal/C.c3d"}));
  EXPECT_EQ(bar.Selected(), 0);
  EXPECT_EQ(bar.SelectedModelName(), "/cal/a.c3d");
  EXPECT_EQ(loads, std::vector<std::string>{"/cal/a.c3d"});  // only indexed: read in first
  EXPECT_EQ(workspace.models->currentModel, a);
  EXPECT_EQ(workspace.files->activeCalibrationFile, calibration);
  // The spin range runs backwards: its lowest end is the last index, 2 for three entries, while
  // position 0 is the first entry.
  EXPECT_EQ(bar.SpinLowest(), 2);
  EXPECT_EQ(bar.SpinPosition(), 0);
  EXPECT_TRUE(host.calls.empty());  // not the model-builder mode

  // A current model is the one kept selected.
  workspace.models->currentModel = c;
  bar.UpdateModelList(5);
  EXPECT_EQ(bar.Selected(), 2);
  EXPECT_EQ(bar.SpinPosition(), 2);
}

TEST_F(ModelBarTest, NamesDifferingInCaseAreBothListedAndTheLaterMatchWins) {
  workspace.AddModel("/cal/A.c3d");
  workspace.AddModel("/cal/a.c3d");
  workspace.AddModel("/cal/b.c3d");
  bar.UpdateModelList(5);
  EXPECT_EQ(bar.ModelNames(), (std::vector<std::string>{"/cal/A.c3d", "/cal/a.c3d", "/cal/b.c3d"}));
  bar.OnSelchangeModel(0);
  // Without a current model the refresh has to go by the name kept from the choice of entry 0.
  // "/cal/A.c3d" matches entry 0 and, ignoring case, entry 1 as well, so the selection moves to 1.
  workspace.models->currentModel = nullptr;
  bar.UpdateModelList(5);
  EXPECT_EQ(bar.Selected(), 1);
}

TEST_F(ModelBarTest, EntryTextsFollowTheLongFilenameSetting) {
  workspace.AddModel("/cal/static one.c3d");
  workspace.AddModel("/gone/static two.c3d");
  // Only the first model gets a calibration file, and only its text is shortened to the file name.
  // The second shows its full path under either setting.
  workspace.AddCalibration("/cal/static one.c3d");
  bar.UpdateModelList(5);
  EXPECT_EQ(bar.Texts(), (std::vector<std::string>{"static one.c3d", "/gone/static two.c3d"}));
  WriteProfileIntStd("GUI_Properties", "LongFilename", 1);
  bar.UpdateModelList(5);
  EXPECT_EQ(bar.Texts(), (std::vector<std::string>{"/cal/static one.c3d", "/gone/static two.c3d"}));
}

TEST_F(ModelBarTest, ChoosingInTheModelBuilderSwapsTheBuilderDialogs) {
  views.mode = 2;
  FakeModel* one = workspace.AddModel("/cal/one.c3d");
  FakeModel* two = workspace.AddModel("/cal/two.c3d");
  bar.UpdateModelList(5);
  EXPECT_EQ(host.calls, std::vector<std::string>{"show /cal/one.c3d"});
  host.calls.clear();
  // The refresh may already have cleared flags, so the count is compared with this starting value,
  // not with zero.
  const int clearsBefore = one->flagClears;
  bar.OnSelchangeModel(1);
  // The old model's dialogs are hidden before the new one's are shown, and the segment lists are
  // refreshed only after that swap.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"clear highlights", "segment 0", "hide /cal/one.c3d",
                                                  "show /cal/two.c3d", "segment lists", "pointer page"}));
  EXPECT_GT(one->flagClears, clearsBefore);
  EXPECT_EQ(workspace.models->currentModel, two);
  EXPECT_EQ(bar.SelectedModelName(), "/cal/two.c3d");

  host.calls.clear();
  // Choosing the selected entry again is not skipped: the same model is hidden and shown, and the
  // whole sequence runs.
  bar.OnSelchangeModel(1);  // the same model again
  EXPECT_EQ(host.calls, (std::vector<std::string>{"clear highlights", "segment 0", "hide /cal/two.c3d",
                                                  "show /cal/two.c3d", "segment lists", "pointer page"}));
}

TEST_F(ModelBarTest, OutsideTheModelBuilderOnlyTheCurrentModelIsRead) {
  workspace.AddModel("/cal/one.c3d");
  workspace.AddModel("/cal/two.c3d");
  bar.UpdateModelList(5);
  bar.OnSelchangeModel(1);
  EXPECT_EQ(host.calls, std::vector<std::string>{"pointer page"});
  // An index past the two entries is ignored and the selection stays where it was.
  bar.OnSelchangeModel(7);  // outside the list
  EXPECT_EQ(bar.Selected(), 1);
}

TEST_F(ModelBarTest, SpinStepsStayInsideTheList) {
  for (const char* name : {"/m/1", "/m/2", "/m/3"}) workspace.AddModel(name);
  bar.UpdateModelList(5);
  // A step that would leave the list is refused, not clamped: from 0, -1 gives -1 and fails, +2
  // gives 2 and is taken, then +1 gives 3 and fails.
  EXPECT_FALSE(bar.OnDeltaposModelSpin(-1));
  EXPECT_TRUE(bar.OnDeltaposModelSpin(2));
  EXPECT_EQ(bar.SelectedModelName(), "/m/3");
  EXPECT_FALSE(bar.OnDeltaposModelSpin(1));
  EXPECT_EQ(bar.SpinPosition(), 2);
}

TEST_F(ModelBarTest, BarWidgetsShowTheList) {
  workspace.AddModel("/m/b");
  workspace.AddModel("/m/a");
  CKestrovaModelDlgBar widget(&host);
  EXPECT_EQ(widget.objectName(), "IDD_238");
  auto* combo = widget.findChild<QComboBox*>("IDC_1230");
  auto* spin = widget.findChild<QSpinBox*>("IDC_1231");
  ASSERT_TRUE(combo && spin);
  // Both models already exist, yet the range stays empty until UpdateModelList is called.
  EXPECT_EQ(spin->maximum(), 0);
  widget.UpdateModelList();
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "/m/a");
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(spin->maximum(), 1);
  spin->stepDown();  // the down arrow moves towards the last entry
  EXPECT_EQ(widget.SelectedModelName(), "/m/b");
  EXPECT_EQ(combo->currentIndex(), 1);
  spin->stepUp();
  EXPECT_EQ(widget.SelectedModelName(), "/m/a");
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it by
  // hand.
  emit combo->activated(1);
  EXPECT_EQ(widget.SelectedModelName(), "/m/b");
}

TEST_F(ModelBarTest, TheFrameShowsTheBarInTheModelBuilderAndRealTimeModes) {
  workspace.AddModel("/m/a");
  CMainFrame frame(nullptr, nullptr);
  ASSERT_TRUE(frame.OnCreate());
  CKestrovaModelDlgBar* created = CreateModelBar(frame, &host);
  EXPECT_EQ(frame.Bar(CMainFrame::kModelBar), created);
  EXPECT_EQ(created->SelectedModelName(), "/m/a");
  // A child widget reports isVisible only while its parents are shown, so the frame must be shown
  // before the modes are checked.
  frame.show();
  // Shown and hidden modes alternate, so each switch after the first has to change the bar's
  // visibility.
  for (const auto& [mode, shown] : std::vector<std::pair<int, bool>>{{2, true}, {7, false}, {4, true}, {3, false}}) {
    frame.SwitchToMode(mode, true);
    EXPECT_EQ(created->isVisible(), shown) << mode;
  }
}

}  // namespace
