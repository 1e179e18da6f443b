/*
 * Runs COrientationDLG by control id in both its modes: built on a laboratory axes target, and
 * built on a segment target. The two fakes supply the start axes and record what the dialog hands
 * back, so the tests judge it by those records, the scripted message boxes and the stored profile
 * strings. In laboratory mode the start axes choose the checked buttons, while the "laboratory"
 * profile strings choose the "default" marks. OK writes those strings when IDC_1008 is ticked,
 * which is why the tests that press OK or read the marks first create a TemporarySettings.
 */
#include "dialogs/orientation_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dialog_test_support.h"
#include "dialogs/document_dialogs.h"
#include "platform/scripted_user_interface.h"
#include "settings_fixture.h"

using namespace kw::dialogs;

namespace {

// ApplyOrientation records the orientation but leaves ap and up alone, so a second dialog on the
// same fake starts from the same axes again. Set ap or up before building the dialog to change the
// starting buttons.
class FakeAxes : public ILaboratoryAxesTarget {
 public:
  AxisVector AnteriorPosterior() const override { return ap; }
  AxisVector Vertical() const override { return up; }
  void ApplyOrientation(const LaboratoryOrientation& orientation) override { applied.push_back(orientation); }
  AxisVector ap{0, 1, 0};
  AxisVector up{0, 0, 1};
  std::vector<LaboratoryOrientation> applied;
};

// Both arrays run +X, -X, +Y, -Y, +Z, -Z, so one index means the same direction in each. The ids
// are not consecutive: IDC_1083 is the first axial button and IDC_1084 the last A/P one.
const char* const kApButtons[6] = {"IDC_1078", "IDC_1079", "IDC_1080", "IDC_1081", "IDC_1082", "IDC_1084"};
const char* const kAxialButtons[6] = {"IDC_1083", "IDC_1085", "IDC_1086", "IDC_1087", "IDC_1088", "IDC_1089"};

// The "default" marks do have consecutive ids in that same order: 1588 to 1593 for A/P and 1594 to
// 1599 for axial.
QString LabelText(QWidget& dialog, int id) {
  return Control<QLabel>(dialog, ("IDC_" + std::to_string(id)).c_str())->text();
}


TEST(OrientationDialog, LaboratoryModeStartsFromTheAxesAndMarksTheDefaults) {
  TemporarySettings settings;
  // The gravity strings carry the opposite sign of the axial axis, so "1" in gravityX means axial
  // -X. The AP strings keep their sign.
  WriteProfileStdString("laboratory", "gravityX", "1");  // marks axial -X
  WriteProfileStdString("laboratory", "AP_Y", "-1");     // marks A/P -Y
  WriteProfileStdString("laboratory", "AP_Z", "0.5");    // marks nothing
  FakeAxes axes;
  // Differs from the stored A/P default (-Y), so buttons taken from the settings instead of the
  // axes would show up below.
  axes.ap = {-1, 0, 0};
  COrientationDLG dialog(axes);
  dialog.InitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_199");
  EXPECT_EQ(dialog.windowTitle(), "Setup Laboratory Coordinate System");
  // IDC_3 and IDC_1 are both OK buttons; laboratory mode shows IDC_1 and segment mode IDC_3.
  EXPECT_TRUE(Control<QWidget>(dialog, "IDC_3")->isHidden());
  EXPECT_FALSE(Control<QWidget>(dialog, "IDC_1")->isHidden());
  EXPECT_EQ(Control<QCheckBox>(dialog, "IDC_1008")->text(), "Make current settings the default orientation");
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_1191")->text(), "Axial Axis");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Control<QRadioButton>(dialog, kApButtons[i])->isChecked(), i == 1) << i;     // -X
    EXPECT_EQ(Control<QRadioButton>(dialog, kAxialButtons[i])->isChecked(), i == 4) << i;  // +Z
    // Index 3 is label 1591, A/P -Y; in the next line index 1 is label 1595, axial -X.
    EXPECT_EQ(LabelText(dialog, 1588 + i), i == 3 ? "default" : "") << i;
    EXPECT_EQ(LabelText(dialog, 1594 + i), i == 1 ? "default" : "") << i;
  }
}

TEST(OrientationDialog, RefusedAxesKeepItOpenAndCancelChangesNothing) {
  TemporarySettings settings;
  kw::platform::ScriptedUserInterface ui;
  FakeAxes axes;
  COrientationDLG dialog(axes);
  const int result = RunModal(dialog, [&](QDialog& d) {
    Click(d, "IDC_1082");  // A/P +Z against axial +Z
    Click(d, "IDC_1008");
    Click(d, "IDC_1");
    EXPECT_TRUE(d.isVisible());
    // The refused OK has left the dialog running, so Cancel is what ends RunModal.
    Click(d, "IDC_2");
  });
  EXPECT_EQ(result, QDialog::Rejected);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Select and Axial Axis at Right Angle to A/P");
  EXPECT_TRUE(axes.applied.empty());
  // The default box was ticked before the refused OK, so empty strings here show that nothing is
  // written ahead of the right angle test.
  EXPECT_EQ(GetProfileStdString("laboratory", "AP_Z"), "");
  EXPECT_EQ(GetProfileStdString("laboratory", "gravityZ"), "");
}

TEST(OrientationDialog, OkAppliesAndStoresTheDefaultsThatTheNextRunMarks) {
  TemporarySettings settings;
  FakeAxes axes;
  {
    // This scope destroys the first dialog, so the marks seen in the next one must come from the
    // stored strings.
    COrientationDLG dialog(axes);
    const int result = RunModal(dialog, [&](QDialog& d) {
      Click(d, "IDC_1078");  // A/P +X
      Click(d, "IDC_1086");  // axial +Y
      Click(d, "IDC_1008");
      Click(d, "IDC_1");
    });
    EXPECT_EQ(result, QDialog::Accepted);
  }
  ASSERT_EQ(axes.applied.size(), 1u);
  EXPECT_EQ(axes.applied[0].anteriorPosterior, (AxisVector{1, 0, 0}));
  EXPECT_EQ(axes.applied[0].axial, (AxisVector{0, 1, 0}));
  // The third axis is A/P x axial: (1,0,0) x (0,1,0) = (0,0,1).
  EXPECT_EQ(axes.applied[0].third, (AxisVector{0, 0, 1}));
  EXPECT_EQ(GetProfileStdString("laboratory", "AP_X"), "1");
  // Axial +Y is stored negated, and the unused component is written as "0" rather than left empty.
  EXPECT_EQ(GetProfileStdString("laboratory", "gravityY"), "-1");
  EXPECT_EQ(GetProfileStdString("laboratory", "gravityZ"), "0");

  COrientationDLG again(axes);
  again.InitDialog();
  EXPECT_EQ(LabelText(again, 1588), "default");  // A/P +X
  EXPECT_EQ(LabelText(again, 1596), "default");  // axial +Y
  // Axial +Z is this dialog's start axis, yet it carries no mark because the stored default is +Y.
  EXPECT_EQ(LabelText(again, 1598), "");

  // Without the default box the axes change but the stored defaults stay.
  const int result = RunModal(again, [&](QDialog& d) {
    Click(d, "IDC_1080");  // A/P +Y
    Click(d, "IDC_1088");  // axial +Z
    Click(d, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  ASSERT_EQ(axes.applied.size(), 2u);
  EXPECT_FALSE(axes.applied[1].makeDefault);
  EXPECT_EQ(GetProfileStdString("laboratory", "AP_X"), "1");
}

TEST(OrientationDialog, F1OpensTheLaboratoryTopicBesideTheHelpFile) {
  // The file name is cut off at the last separator, which may be / or \, and the Help path is
  // joined on with forward slashes.
  EXPECT_EQ(LaboratoryHelpAddress("/opt/kestrova/Kestrova.chm"),
            "/opt/kestrova/Help/Kestrova.chm::/laboratorycoordsystem.htm");
  EXPECT_EQ(LaboratoryHelpAddress("C:\\Kestrova\\Kestrova.chm"),
            "C:\\Kestrova/Help/Kestrova.chm::/laboratorycoordsystem.htm");
  kw::platform::ScriptedUserInterface ui;
  FakeAxes axes;
  COrientationDLG dialog(axes);
  dialog.helpFilePath = "/opt/kestrova/Kestrova.chm";
  RunModal(dialog, [](QDialog& d) {
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&d, &f1);
    // F1 does not end the dialog. sendEvent has delivered the key by the time it returns, so
    // closing here comes after the address was recorded.
    d.reject();
  });
  ASSERT_EQ(ui.openedAddresses.size(), 1u);
  EXPECT_EQ(ui.openedAddresses[0].second, "/opt/kestrova/Help/Kestrova.chm::/laboratorycoordsystem.htm");
}

TEST(OrientationDialog, DocumentDialogsRunItAndReportCancel) {
  TemporarySettings settings;
  FakeAxes axes;
  QtDocumentDialogs dialogs;
  // Cancel goes first; the single applied entry checked after the loop therefore belongs to OK.
  for (const char* button : {"IDC_2", "IDC_1"}) {
    // ModifyLabCoordinateSystem blocks in its own event loop, so the click has to be queued
    // beforehand and runs once that loop is turning.
    QTimer::singleShot(0, [button] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      EXPECT_EQ(modal->objectName(), "IDD_199");
      Control<QAbstractButton>(*modal, button)->click();
    });
    EXPECT_EQ(dialogs.ModifyLabCoordinateSystem(axes), button == std::string("IDC_1")) << button;
  }
  ASSERT_EQ(axes.applied.size(), 1u);  // OK with the start axes applies them unchanged
  EXPECT_EQ(axes.applied[0].anteriorPosterior, (AxisVector{0, 1, 0}));
  EXPECT_EQ(axes.applied[0].axial, (AxisVector{0, 0, 1}));
}

}  // namespace

namespace {

// Unlike FakeAxes it also reports whether a model is active, which decides if the dialog closes
// after storing.
class FakeSegment : public ISegmentOrientationTarget {
 public:
  AxisVector AnteriorPosterior() const override { return ap; }
  AxisVector Axial() const override { return axial; }
  bool HasActiveModel() const override { return model; }
  void Store(const SegmentOrientation& orientation) override { stored.push_back(orientation); }
  AxisVector ap{0, 1, 0}, axial{0, 0, 1};
  bool model = true;
  std::vector<SegmentOrientation> stored;
};

TEST(OrientationDialog, SegmentModeTestsTheRightAngleBeforeStoring) {
  kw::platform::ScriptedUserInterface ui;
  FakeSegment segment;
  COrientationDLG dialog(segment);
  dialog.InitDialog();
  EXPECT_EQ(dialog.windowTitle(), "Segment Orientation (Relative to Lab)");
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_1191")->text(), "Distal to Proximal");
  EXPECT_TRUE(Control<QWidget>(dialog, "IDC_1008")->isHidden());
  EXPECT_TRUE(Control<QWidget>(dialog, "IDC_1")->isHidden());
  EXPECT_FALSE(Control<QWidget>(dialog, "IDC_3")->isHidden());
  EXPECT_TRUE(Control<QWidget>(dialog, "IDC_1588")->isHidden());
  EXPECT_TRUE(Control<QRadioButton>(dialog, kApButtons[2])->isChecked());  // +Y

  Click(dialog, kApButtons[0]);     // A/P +X
  // +X and -X are different buttons but lie on one line, so the pair is refused just as two equal
  // axes are.
  Click(dialog, kAxialButtons[1]);  // axial -X: not at a right angle
  Click(dialog, "IDC_3");
  EXPECT_TRUE(segment.stored.empty()) << "a refused OK stores nothing";
  EXPECT_EQ(ui.boxes.back().text, "Select and Axial Axis at Right Angle to A/P");

  // A/P +X is still checked from the refused attempt, so changing the axial axis alone makes the
  // pair valid.
  Click(dialog, kAxialButtons[4]);  // +Z
  Click(dialog, "IDC_3");
  ASSERT_EQ(segment.stored.size(), 1u);
  const SegmentOrientation& s = segment.stored[0];
  EXPECT_EQ(s.third, (AxisVector{0, -1, 0}));  // +X x +Z
  // Read as three rows of three, the columns are the third axis (0,-1,0), A/P (1,0,0) and axial
  // (0,0,1).
  EXPECT_EQ(s.matrix, (std::array<float, 9>{0, 1, 0, -1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  FakeSegment noModel;
  noModel.model = false;
  COrientationDLG open(noModel);
  open.InitDialog();
  // isVisible is false for a dialog that was never shown, so the last check needs this call.
  open.show();
  Click(open, "IDC_3");
  EXPECT_EQ(noModel.stored.size(), 1u);
  EXPECT_TRUE(open.isVisible()) << "without an active model the dialog stays open";
}

}  // namespace
