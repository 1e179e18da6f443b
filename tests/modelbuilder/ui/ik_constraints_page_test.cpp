// The IK Constraints page over a model with a built shank: its editing controls hidden, the
// flags, tolerances and optimiser written into the model, the build event sequence edited, Build
// Model refused with the linkage rule's messages, linkages renamed; the rotation order dialog.
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>

#include "controls/resizable_bases.h"
#include "controls/results_windows.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/row.h"
#include "dialogs/command_form.h"
#include "modelbuilder/ui/builder_pages_fixture.h"
#include "modelbuilder/ui/ik_constraints_page.h"
#include "modelbuilder/ui/ik_rotation_dialog.h"
#include "support/modal_dialog_driver.h"

namespace {

using namespace buildertest;
using kw::modelbuilder::BuilderSheet;
using kw::modelbuilder::ui::CGomConstraintsPP;

class IKConstraintsPage : public BuilderPageTest {
 protected:
  // Makes the page the current tab and returns it. Tests that need a certain starting state in the
  // model set it before calling this.
  CGomConstraintsPP& Show() {
    CGomConstraintsPP& page = *bar->ConstraintsPage();
    bar->Sheet(BuilderSheet::Segments)->Tabs()->setCurrentWidget(&page);
    return page;
  }
  // Returns null when the page has no control with that id, which is why some callers assert
  // before using the result.
  QWidget* Control(QWidget& page, int id) { return page.findChild<QWidget*>(Q(kw::controls::ControlName(id))); }
  QListWidget* List(QWidget& page, int id) { return page.findChild<QListWidget*>(Q(kw::controls::ControlName(id))); }
  // The ASSERT leaves only this helper, not the test that called it, so after a failed pick the
  // test goes on with the former selection. The match is exact and must be unique.
  void Pick(QListWidget* list, const char* text) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text;
    list->setCurrentItem(items.front());
  }
};

TEST_F(IKConstraintsPage, TheEditingControlsAreHiddenAndTheSettingsReachTheModel) {
  CGomConstraintsPP& page = Show();
  EXPECT_EQ(page.CurrentLink(), -1) << "no linkage";
  for (int id : {2246, 1033, 2185, 2184, 2266, 5188, 1247, 2068, 2073}) {
    // Existence is checked first: a control that is missing altogether would not prove that the
    // page hides it.
    ASSERT_NE(Control(page, id), nullptr) << id;
    EXPECT_TRUE(Control(page, id)->isHidden()) << id;
  }
  EXPECT_FALSE(page.ParentBox()->isEnabled());
  EXPECT_TRUE(page.TrackWithoutCheckingCheck()->isHidden()) << "shown only while its flag is on";
  EXPECT_EQ(page.ToleranceEdit(0)->text(), "1e-12");

  Type(page.ToleranceEdit(1), "2.5e-6");
  EXPECT_FLOAT_EQ(model->xTolerance, 2.5e-6f);
  // No plain decimal number of 0 or more that a float holds: the tolerance stays.
  for (const char* text : {"small", "0x10", "1,5", "1e39", "nan", "-1e-6"}) {
    Type(page.ToleranceEdit(1), text);
    EXPECT_FLOAT_EQ(model->xTolerance, 2.5e-6f) << text;
  }
  ASSERT_TRUE(Choose(page.OptimiserBox(), "QUASI_NEWTON"));
  // The optimiser is chosen by its text but stored in the model as a number, and QUASI_NEWTON must
  // give 1.
  EXPECT_EQ(model->ikOptimizer, 1);
  ASSERT_TRUE(Choose(page.AlgorithmBox(), "Inverse Kinematics"));
  EXPECT_EQ(model->GetPoseMethod(), 1);
  page.AnnealingCheck()->click();
  EXPECT_TRUE(model->startWithSimulatedAnnealing);
  page.FitCheck()->click();
  EXPECT_FALSE(model->fitCalibrationFile);
  // Pins the starting value, because the click below toggles. Starting from 1, it must give 0 and
  // so enable the event list.
  ASSERT_EQ(model->ikUseAllFrames, 1);
  EXPECT_FALSE(List(page, 1413)->isEnabled()) << "the build uses all frames";
  page.AllFramesCheck()->click();
  EXPECT_EQ(model->ikUseAllFrames, 0);
  EXPECT_TRUE(List(page, 1413)->isEnabled());
  EXPECT_TRUE(workspace.document->IsModified());

  // New Linkage and Rename put underscores for blanks; Rename refuses another linkage's name.
  page.askLinkageName = [] { return std::string("right leg"); };
  Click(page, 5259);
  page.askLinkageName = [] { return std::string("left leg"); };
  Click(page, 5259);
  ASSERT_EQ(model->ikLinks.size(), 2u);
  // A new linkage becomes the current one, so the renames below act on index 1, the left leg.
  EXPECT_EQ(page.CurrentLink(), 1);
  page.askLinkageName = [] { return std::string("right leg"); };
  Click(page, 5299);
  // The typed name becomes right_leg, which the linkage at index 0 already has, so the rename is
  // refused and left_leg stays.
  EXPECT_EQ(model->ikLinks[1]->name, "left_leg");
  page.askLinkageName = [] { return std::string("both legs"); };
  Click(page, 5299);
  EXPECT_EQ(model->ikLinks[1]->name, "both_legs");
  EXPECT_EQ(page.LinkageBox()->itemText(1), "both_legs");
}

TEST_F(IKConstraintsPage, TheEventSequenceTakesAnEventTwiceAndTheExclusionsOnce) {
  for (const char* name : {"RHS", "LHS"})
    ASSERT_TRUE(g_pDataTable->AddSignal(new CRow(model->calibrationFilePath, name, "", SignalTypes::EVENT_LABEL, 0)));
  // A sequence holding one empty string is not an empty list. The first event added must take the
  // place of that entry, so two clicks give two entries and not three.
  model->ikEventSequence = {""};
  // With all frames in use the page disables the sequence list, so this has to be off for the
  // sequence to be edited.
  model->ikUseAllFrames = 0;
  CGomConstraintsPP& page = Show();
  QListWidget* defined = List(page, 1410);
  ASSERT_NE(defined, nullptr);
  ASSERT_EQ(defined->count(), 2);
  Pick(defined, "RHS");
  Click(page, 1411);
  Click(page, 1411);
  EXPECT_EQ(model->ikEventSequence, (std::vector<std::string>{"RHS", "RHS"})) << "the empty entry replaced";
  Pick(defined, "LHS");
  Click(page, 1415);
  Click(page, 1415);
  EXPECT_EQ(model->ikExcludedEvents, (std::vector<std::string>{"LHS"}));
  Pick(defined, "RHS");
  // RHS is in the sequence by now, so excluding it must raise the message and leave the exclusions
  // at one entry.
  Click(page, 1415);
  ASSERT_FALSE(workspace.ui.boxes.empty());
  EXPECT_EQ(workspace.ui.boxes.back().text, kw::events::kExcludeInSequenceMessage);
  EXPECT_EQ(model->ikExcludedEvents.size(), 1u);
  // Selects the second of two equal entries. One click must remove a single entry, not every entry
  // of that name.
  List(page, 1413)->setCurrentRow(1);
  Click(page, 1412);
  EXPECT_EQ(model->ikEventSequence, (std::vector<std::string>{"RHS"}));
}

TEST_F(IKConstraintsPage, BuildModelRefusesASegmentInTwoLinkagesWithTheRulesMessages) {
  for (const char* name : {"A", "B"}) {
    model->AddIKLink(name);
    // The same segment goes into both linkages, which is the conflict the build must refuse.
    model->ikLinks.back()->segmentNames.push_back("RSK");
  }
  Shank()->ikParentName = "LAB";
  // Switched on only so that the check after the click can see that Build Model turns it off, even
  // though the build is refused.
  model->useBayesianPose = true;
  CGomConstraintsPP& page = Show();
  Click(page, 2245);
  EXPECT_FALSE(model->useBayesianPose);
  CProcessingResultsModelessDlg* results = nullptr;
  // The results window is modeless and is not handed back by the page, so it is looked up among
  // the application's top-level windows.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<CProcessingResultsModelessDlg*>(window)) results = dialog;
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->isVisible());
  std::vector<std::string> lines;
  for (const CProcessingLogEntry& entry : results->Messages().Entries()) lines.push_back(entry.text);
  // The expected text is made from the message catalogue with the segment's name. It must appear
  // twice, ahead of the closing line.
  const std::string repeat = FormatMessageText1(24255, "RSK");
  EXPECT_EQ(lines, (std::vector<std::string>{repeat, repeat, "The model cannot be built. Please fix the IK constraints."}));
}

TEST_F(IKConstraintsPage, TheRotationOrderDialogStoresUnitAxes) {
  kw::modelbuilder::ui::CDialogIKRotationOrder dialog("RSK");
  Shank()->ikParentName = "LAB";
  const int result = kw::test::RunModal(dialog, [&] {
    EXPECT_EQ(dialog.ParentEdit()->text(), "LAB");
    EXPECT_EQ(dialog.AxisEdit(0, 0)->text(), " 1.0000");
    // The third direction is typed as 0, 0, 2. Its length is 2, so it must be stored as 0, 0, 1 in
    // the last three of the nine values. The second direction is set to zeros next; having no
    // length to divide by, it must come back as zeros.
    for (int c = 0; c < 3; ++c) dialog.AxisEdit(2, c)->setText(c == 2 ? "2" : "0");
    for (int c = 0; c < 3; ++c) dialog.AxisEdit(1, c)->setText("0");
    kw::test::Click(dialog, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(Shank()->ikRotationAxes, (std::array<float, 9>{1, 0, 0, 0, 0, 0, 0, 0, 1})) << "a zero row stays zero";
  // Fills the fields again from the stored axes, so the 2 typed above now reads 1.0000. The
  // leading blank belongs to the format.
  dialog.Fill();
  EXPECT_EQ(dialog.AxisEdit(2, 2)->text(), " 1.0000");
  // A segment the model does not have: OK leaves the dialog open.
  kw::modelbuilder::ui::CDialogIKRotationOrder missing("RXX");
  // Visibility has to be read inside the callback, while the dialog is still running; once the
  // modal run is over the dialog is closed either way.
  bool open = false;
  kw::test::RunModal(missing, [&] {
    kw::test::Click(missing, "IDC_1");
    open = missing.isVisible();
  });
  EXPECT_TRUE(open);
  // A component that is no plain decimal number a float holds is named, the dialog stays open and
  // the axes as they were.
  const std::array<float, 9> axes = Shank()->ikRotationAxes;
  for (const char* text : {"1e39", "0,5", "abc"}) {
    SCOPED_TRACE(text);
    workspace.ui.boxes.clear();
    kw::modelbuilder::ui::CDialogIKRotationOrder odd("RSK");
    kw::test::RunModal(odd, [&] {
      // Rows count from 0 here but from 1 in the message, so a bad value in row 1 is reported as
      // rotation direction 2.
      odd.AxisEdit(1, 2)->setText(text);
      kw::test::Click(odd, "IDC_1");
      open = odd.isVisible();
    });
    EXPECT_TRUE(open);
    ASSERT_EQ(workspace.ui.boxes.size(), 1u);
    EXPECT_EQ(workspace.ui.boxes[0].text.rfind(std::string("Error! Rotation direction 2 holds \"") + text + "\"", 0), 0u)
        << workspace.ui.boxes[0].text;
    EXPECT_EQ(Shank()->ikRotationAxes, axes);
  }
}

}  // namespace
