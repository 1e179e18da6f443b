// The tester's pages over an opened rod trial (offscreen): the marker page's and the Dimensions
// page's Update, and the Compute Dimensions page's Modify, refill the data tree from a rebuilt
// signal index and redraw the views; Browse for INI has the active tester model's rod read the
// chosen rod file again and its trial rerun.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include "calibration/rod_dimension_pages.h"
#include "calibration/rod_trial_fixture.h"
#include "calibration/ui/dimensions_page.h"
#include "calibration/ui/marker_assignment_page.h"
#include "core/ini_file.h"
#include "workspace/document/mode_frame.h"

namespace {

// What the results refresh reaches: the data tree (with the index as rebuilt) and the views.
class RecordingWindows : public IWorkspaceViews, public IModeFrame {
 public:
  RecordingWindows() : views_(kw::workspace::SetViews(this)), frame_(kw::document::SetFrame(this)) {}
  ~RecordingWindows() override {
    kw::workspace::SetViews(views_);
    kw::document::SetFrame(frame_);
  }
  void ShowWaitCursor(bool on) override { waiting += on ? 1 : -1; }
  void RefreshAllEvents() override { ++events; }
  void FillDataTree() override {
    ++fills;
    fillsUnderWait += waiting > 0;
  }
  void UpdateAllViews() override { ++redraws; }
  void Clear() { waiting = events = fills = fillsUnderWait = redraws = 0; }
  int waiting = 0, events = 0, fills = 0, fillsUnderWait = 0, redraws = 0;

 private:
  IWorkspaceViews* views_;
  IModeFrame* frame_;
};

class TesterPagesRefresh : public rodtest::RodTrialTest {
 protected:
  TesterPagesRefresh() {
    trial = rodtest::RodTrialFile(kPath).release();
    workspace.files.AddFileToWorkspace(trial);
    model = kw::calibration::OpenQuorvinTrial(*trial, kPath);
    workspace.files.SetActiveFile(trial);
    windows.Clear();  // what the opening did
  }
  // A result overwritten, so that a rerun shows by bringing it back.
  void SpoilTipDifference() { Result("QV_TipDiff_MEAN", SignalTypes::METRIC)->samples[0] = 5.0f; }
  bool Rerun() { return std::fabs(Metric("QV_TipDiff_MEAN") - 0.004f) < 2e-4f; }

  static constexpr const char* kPath = "/trials/rod_trial.c3d";
  LinkModel_Quorvin* model = nullptr;
  RecordingWindows windows;
};

TEST_F(TesterPagesRefresh, UpdateAndModifyShowTheResultsInTheDataTreeAndViews) {
  ASSERT_NE(model, nullptr);
  // Marker page: a duplicate refreshes nothing; Update reruns the trial and refreshes once.
  CQuorvinMarkerPP markers;
  ASSERT_TRUE(markers.OnSetActive());
  QListWidget& topRight = *markers.MarkerList(kw::calibration::kListTopRight);
  const int assigned = topRight.currentRow();
  topRight.setCurrentRow(markers.MarkerList(kw::calibration::kListTopLeft)->currentRow());
  markers.OnOK();
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(windows.fills, 0);
  EXPECT_EQ(windows.redraws, 0);
  topRight.setCurrentRow(assigned);
  SpoilTipDifference();
  markers.OnOK();
  EXPECT_TRUE(Rerun());
  EXPECT_EQ(windows.fills, 1);
  EXPECT_EQ(windows.fillsUnderWait, 1);
  EXPECT_EQ(windows.events, 1);
  EXPECT_EQ(windows.redraws, 1);
  EXPECT_EQ(windows.waiting, 0);

  // Dimensions page: Update writes the rod, reruns and refreshes.
  CQuorvinDimensionsPP dimensions;
  ASSERT_TRUE(dimensions.OnSetActive());
  dimensions.findChild<QLineEdit*>("IDC_1906")->setText("1.25");  // length
  SpoilTipDifference();
  dimensions.OnOK();
  EXPECT_FLOAT_EQ(model->rod->rodLength, 1.25f);
  EXPECT_TRUE(Rerun());
  EXPECT_EQ(windows.fills, 2);
  EXPECT_EQ(windows.redraws, 2);

  // Modify: with an active file the active trial is recomputed and shown; without one, neither.
  kw::calibration::RodComputePage compute;
  compute.state.topTrialName = compute.state.bottomTrialName = kPath;
  kw::calibration::ModifyRodComputePageDimensions(compute);
  EXPECT_EQ(windows.fills, 3);
  EXPECT_EQ(windows.redraws, 3);
  workspace.files.SetActiveFile(nullptr);
  kw::calibration::ModifyRodComputePageDimensions(compute);
  EXPECT_EQ(windows.fills, 3);
  EXPECT_EQ(windows.redraws, 3);
}

TEST_F(TesterPagesRefresh, BrowseForIniReloadsTheActiveTesterModelsRod) {
  ASSERT_NE(model, nullptr);
  kw::calibration::RodDefinition longer = kw::calibration::BuiltInRod();
  longer.length = 1.1f;
  const std::string rodFile = folder.Write("longer.ini", kw::calibration::RodDefinitionIni(longer).ToText());
  CQuorvinDimensionsPP page;
  page.chooseFile = [&](bool, const std::string&) { return rodFile; };
  // No active file, so Update has nothing to write: only the reload reaches the rod. A model that
  // is not the active one keeps its rod.
  workspace.files.SetActiveFile(nullptr);
  workspace.models.currentModel = nullptr;
  page.OnBrowseIni();
  EXPECT_FLOAT_EQ(model->rod->rodLength, 1.0f);
  EXPECT_EQ(windows.fills, 0);

  workspace.models.currentModel = model;
  SpoilTipDifference();
  page.OnBrowseIni();
  EXPECT_FLOAT_EQ(model->rod->rodLength, 1.1f);
  EXPECT_EQ(model->rod->rodFile, rodFile);
  EXPECT_TRUE(Rerun());
  EXPECT_EQ(windows.fills, 1);
  EXPECT_EQ(windows.redraws, 1);
  EXPECT_FALSE(page.findChild<QLineEdit*>("IDC_1906")->text().isEmpty());
}

// The marker page's Update writes the minimum force under the rule of the minimum force window: a
// text that is no number ("35N", "1,5", a cut exponent, "nan") was stored and then gated the
// evaluation at its leading digits (35 N, 1 N) or at 0 N. Refused with a box naming it, the setting,
// the markers and the results stay; a number or an empty text (20 N) is taken.
TEST_F(TesterPagesRefresh, TheMarkerPagesMinimumForceIsHeldToTheWindowsRule) {
  ASSERT_NE(model, nullptr);
  CQuorvinMarkerPP markers;
  ASSERT_TRUE(markers.OnSetActive());
  QLineEdit* minimum = markers.findChild<QLineEdit*>("IDC_1886");
  ASSERT_NE(minimum, nullptr);
  const struct {
    const char* typed;
    const char* stored;  // nullptr: refused, the setting as it was
  } cases[] = {{"35N", nullptr}, {"1,5", nullptr}, {"1e", nullptr}, {"nan", nullptr}, {"abc", nullptr},
               {"3e1", "3e1"},   {" 25 ", " 25 "}, {"", "20.0"}};  // an empty setting reads as 20.0
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui.boxes.clear();
    ASSERT_TRUE(kw::calibration::SetQuorvinMinimumForceText("20.0"));
    minimum->setText(c.typed);
    SpoilTipDifference();
    markers.OnOK();
    if (c.stored == nullptr) {
      EXPECT_EQ(kw::calibration::QuorvinMinimumForceText(), "20.0");
      EXPECT_FALSE(Rerun());
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_NE(ui.boxes[0].text.find(std::string("\"") + c.typed + "\""), std::string::npos) << ui.boxes[0].text;
    } else {
      EXPECT_EQ(kw::calibration::QuorvinMinimumForceText(), c.stored);
      EXPECT_TRUE(Rerun());
      EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
    }
  }
}

}  // namespace
