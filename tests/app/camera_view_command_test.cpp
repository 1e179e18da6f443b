// Set_Camera_Perspective: the camera values, the tracking words, the camera window and the
// dialog editor (driven offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>

#include "app/camera_view_command.h"
#include "app/camera_view_dialog.h"
#include "pipeline/scripted_interaction.h"
#include "view3d/scene/camera.h"
#include "support/modal_dialog_driver.h"
#include "graphical_state_fixture.h"

namespace {

using kw::test::Find;
using kw::test::RunModal;

// Records what the command tells the camera window instead of showing one. Tracking choices go to
// a list of their own, so a test can check that no choice was sent while other calls were made.
// The other two calls share one list, which preserves their relative order.
struct CameraWindow : ICameraPerspectiveWindow {
  void SetTrackingChoice(bool on) override { tracking.push_back(on); }
  void RefreshControls() override { calls.push_back("refresh"); }
  void SelectSegment(const std::string& name) override { calls.push_back("select " + name); }
  std::vector<bool> tracking;
  std::vector<std::string> calls;
};

// Puts a plain camera and a recording window where the command looks for the program's own. Each
// test gets a new fixture object, so camera values and recorded calls do not carry over from one
// test to the next.
class CameraPerspectiveTest : public GraphicalStateTest {
 protected:
  // The members are already built when this body runs, so both addresses point at live objects.
  // The window registered before is kept for the destructor to put back.
  CameraPerspectiveTest() {
    g_pView3dCamera = &camera;
    previousWindow = SetCameraPerspectiveWindow(&window);
  }
  // Both globals point into this object and have to be reset before its members go away; otherwise
  // the next user of the camera or window would follow a dangling pointer.
  ~CameraPerspectiveTest() override {
    g_pView3dCamera = nullptr;
    SetCameraPerspectiveWindow(previousWindow);
  }
  // Sets the values on a new command and executes it. A refused name ends this helper through
  // ASSERT_TRUE, but not the calling test. The log is cleared just before Execute, so the last
  // check covers what the command itself logs, which must be nothing.
  void Run(const std::vector<std::pair<std::string, std::string>>& values) {
    CCommandSetCameraPerspective command;
    for (const auto& [name, value] : values) ASSERT_TRUE(command.SetValue(name, value)) << name;
    log.entries.clear();
    EXPECT_TRUE(command.Execute(log, true));
    EXPECT_TRUE(log.entries.empty());
  }

  CView3dCamera camera;
  CameraWindow window;
  ICameraPerspectiveWindow* previousWindow = nullptr;
};

TEST_F(CameraPerspectiveTest, DefaultsGiveAStationaryCameraAtTheOrigin) {
  const CCommandBase* prototype = catalogue.FindPrototype("Set_Camera_Perspective");
  ASSERT_NE(dynamic_cast<const CCommandSetCameraPerspective*>(prototype), nullptr);
  EXPECT_EQ(prototype->Description, "Set the Camera Perspective for the 3D Viewer.");
  ASSERT_EQ(prototype->Parameters.size(), 8u);
  EXPECT_EQ(prototype->Parameters[5].CanonicalName(), "CAMERA_ZOOM");
  EXPECT_EQ(prototype->Parameters[5].TypeCode, PARAM_REAL);

  // Each value differs from the default expected below, so every check proves that the command
  // wrote the field. A camera that already held the defaults would pass even if nothing happened.
  camera = {{1, 2, 3}, 9.0f, 4.0f, 5.0f, true, false};
  Run({});
  EXPECT_FALSE(camera.trackSegment);
  EXPECT_EQ(camera.centre, (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(camera.zoom, 2.0f);
  EXPECT_EQ(camera.pan, 0.0f);
  EXPECT_EQ(camera.tilt, 0.0f);
  EXPECT_TRUE(camera.rebuildOrientation);
  EXPECT_EQ(window.tracking, std::vector<bool>{false});
  EXPECT_TRUE(window.calls.empty());  // no segment given: the segment list is left alone
}

// The parameter asks for a stationary camera, so its word is the reverse of the tracking flag:
// "No" in either case and "false" turn tracking on. Other words, even "0" and "maybe", mean
// stationary.
TEST_F(CameraPerspectiveTest, TrackingWords) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"No", true}, {"NO", true}, {"false", true}, {"0", false}, {"YES", false}, {"maybe", false}};
  for (const auto& [word, tracking] : cases) {
    // Starts from the opposite state, so a word that changed nothing would fail the check.
    camera.trackSegment = !tracking;
    Run({{"USE_STATIONARY_CAMERA", word}});
    EXPECT_EQ(camera.trackSegment, tracking) << word;
    EXPECT_EQ(window.tracking.back(), tracking) << word;
  }
  // An empty word is a third case: the camera keeps its flag and the window is told nothing. The
  // list is cleared first because the loop above filled it.
  window.tracking.clear();
  camera.trackSegment = true;
  Run({{"USE_STATIONARY_CAMERA", ""}});
  EXPECT_TRUE(camera.trackSegment);
  EXPECT_TRUE(window.tracking.empty());
}

// The refresh has to come before the selection, and the shared call list shows that order. Two
// separate lists would also accept the reverse.
TEST_F(CameraPerspectiveTest, SegmentIsSelectedAfterTheWindowRefreshes) {
  Run({{"SEGMENT", "RTA"}});
  EXPECT_EQ(window.calls, (std::vector<std::string>{"refresh", "select RTA"}));
}

TEST_F(CameraPerspectiveTest, PanAndTiltAreDividedByTheMouseSensitivity) {
  // No stored sensitivity: the view's own 0.5.
  Run({{"CAMERA_PAN", "30"}, {"CAMERA_TILT", "-12"}, {"CAMERA_X_CENTER", "0.5"}, {"CAMERA_ZOOM", "abc"}});
  // 30 / 0.5 = 60, and the tilt below is -12 / 0.5 = -24. Centre and zoom are not divided: the 0.5
  // given for the x centre arrives unchanged.
  EXPECT_EQ(camera.pan, 60.0f);
  EXPECT_EQ(camera.tilt, -24.0f);
  EXPECT_EQ(camera.centre[0], 0.5f);
  EXPECT_EQ(camera.zoom, 0.0f);  // not a number
  // The sensitivity is read again on each run, so the same angles now give 30 / 2 = 15 and -12 / 2
  // = -6.
  WriteProfileStdString("Settings", "mouseSensitivity", "2");
  Run({{"CAMERA_PAN", "30"}, {"CAMERA_TILT", "-12"}});
  EXPECT_EQ(camera.pan, 15.0f);
  EXPECT_EQ(camera.tilt, -6.0f);
}

TEST_F(CameraPerspectiveTest, AZeroOrUnusableSensitivityCountsAsOne) {
  // A text that is no number counts as one too, never as its leading digits ("2abc" was 2).
  for (const char* stored : {"0", "-3", "nan", "inf", "x", "2abc", "2,5", "0x2"}) {
    // Reading just the leading digits of "2abc", "2,5" or "2" from similar text would give a pan
    // of 15 instead of 30. Dividing by the stored 0 would give infinity, and by -3 would reverse
    // the turn.
    WriteProfileStdString("Settings", "mouseSensitivity", stored);
    Run({{"CAMERA_PAN", "30"}});
    EXPECT_EQ(camera.pan, 30.0f) << stored;
  }
}

TEST_F(CameraPerspectiveTest, EditorOkWritesTheValuesBackAndCancelKeepsThem) {
  CCommandSetCameraPerspective command;
  command.SetValue("USE_STATIONARY_CAMERA", "FALSE");
  {
    // No dialog installed: nothing to edit with.
    const std::string text = command.GetScriptText();
    EXPECT_FALSE(command.EditParameters());
    EXPECT_EQ(command.GetScriptText(), text);
  }
  // From here on EditParameters finds a dialog and succeeds; the same call above returned false
  // and left the script text alone. Each Accept or Cancel scripts one coming dialog, and shown
  // keeps the values it was opened with, in order.
  kw::pipeline::ScriptedCommandDialog<CameraPerspectiveValues> dialog;
  dialog.Accept();
  EXPECT_TRUE(command.EditParameters());
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_TRUE(dialog.shown[0].tracking);
  // The camera array holds the centre x, y and z, then zoom, pan and tilt, so index 3 is the zoom
  // with its default of 2.
  EXPECT_EQ(dialog.shown[0].camera[3], 2.0f);
  EXPECT_EQ(command.GetValue("USE_STATIONARY_CAMERA"), "FALSE");
  EXPECT_EQ(command.GetValue("CAMERA_ZOOM"), "2");
  EXPECT_EQ(command.GetValue("CAMERA_X_CENTER"), "0");
  EXPECT_NE(command.GetScriptText().find("/CAMERA_ZOOM=2\n"), std::string::npos);

  command.SetValue("USE_STATIONARY_CAMERA", "yes");
  dialog.Accept();
  EXPECT_TRUE(command.EditParameters());
  EXPECT_FALSE(dialog.shown[1].tracking);
  // OK writes the choice back in a fixed spelling, so the "yes" set above becomes "TRUE".
  EXPECT_EQ(command.GetValue("USE_STATIONARY_CAMERA"), "TRUE");

  // The values are changed before the cancel, so this shows that edits made in the dialog are
  // dropped. The pan stays "0", as the earlier OK left it.
  dialog.Cancel([](CameraPerspectiveValues& values) {
    values.camera[4] = 45.0f;
    values.segment = "LTH";
  });
  const std::string text = command.GetScriptText();
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetValue("CAMERA_PAN"), "0");
  EXPECT_EQ(command.GetValue("SEGMENT"), "");
  EXPECT_EQ(command.GetScriptText(), text);
}

TEST_F(CameraPerspectiveTest, DialogInPipelineModeEditsAndAppliesOnOk) {
  CameraPerspectiveValues values;
  values.tracking = true;
  values.camera = {1.0f, 2.0f, 3.0f, 2.0f, 10.0f, 0.0f};
  CSetSegmentPerspectiveDlg* shown = nullptr;
  // EditCameraPerspective blocks in the dialog's own event loop, so the clicks are queued
  // beforehand and run from inside it. The captured locals are still alive then, because the call
  // below has not returned.
  QTimer::singleShot(0, [&] {
    shown = qobject_cast<CSetSegmentPerspectiveDlg*>(QApplication::activeModalWidget());
    if (!shown) return;
    EXPECT_EQ(shown->objectName(), "IDD_253");
    EXPECT_EQ(shown->windowTitle(), "Set Camera Perspective Pipeline Command Dialog");
    EXPECT_EQ(Find<QPushButton>(*shown, "IDC_1334")->text(), "Save Dialog Data To The Pipeline Command");
    EXPECT_EQ(Find<QPushButton>(*shown, "IDC_2")->text(), "Cancel");
    EXPECT_FALSE(Find<QPushButton>(*shown, "IDC_1")->isHidden());
    EXPECT_TRUE(Find<QRadioButton>(*shown, "IDC_1326")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(*shown, "IDC_1332")->text(), "10.000");
    Find<QLineEdit>(*shown, "IDC_1332")->setText("20");
    Find<QRadioButton>(*shown, "IDC_1325")->setChecked(true);
    Find<QPushButton>(*shown, "IDC_1")->click();
  });
  ASSERT_TRUE(kw::app::EditCameraPerspective(values, nullptr, nullptr));
  EXPECT_FALSE(values.tracking);
  EXPECT_EQ(values.camera[4], 20.0f);
  EXPECT_EQ(camera.pan, 40.0f);  // OK applies the values to the view at once (over the sensitivity, 0.5)
  EXPECT_EQ(camera.centre[2], 3.0f);
}

TEST_F(CameraPerspectiveTest, DialogCancelLeavesTheValuesAndTheView) {
  CameraPerspectiveValues values;
  values.camera = {0.0f, 0.0f, 0.0f, 2.0f, 5.0f, 0.0f};
  // A value no edit in this test would produce, so an unwanted write to the view would show up.
  camera.pan = 99.0f;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CSetSegmentPerspectiveDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    Find<QLineEdit>(*dialog, "IDC_1332")->setText("40");
    Find<QRadioButton>(*dialog, "IDC_1326")->setChecked(true);
    Find<QPushButton>(*dialog, "IDC_2")->click();
  });
  EXPECT_FALSE(kw::app::EditCameraPerspective(values, nullptr, nullptr));
  EXPECT_EQ(values.camera[4], 5.0f);
  EXPECT_FALSE(values.tracking);
  EXPECT_EQ(camera.pan, 99.0f);
}

TEST_F(CameraPerspectiveTest, ModelessWindowShowsTheViewAndSavesWithoutClosing) {
  CSetSegmentPerspectiveDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), "Set Camera Perspective in 3D Viewer");
  EXPECT_EQ(Find<QPushButton>(dialog, "IDC_1334")->text(), "Save Current Camera Settings");
  EXPECT_EQ(Find<QPushButton>(dialog, "IDC_2")->text(), "Close");
  EXPECT_TRUE(Find<QPushButton>(dialog, "IDC_1")->isHidden());
  WriteProfileStdString("Settings", "mouseSensitivity", "2");
  camera = {{1, 2, 3}, 4.0f, 5.0f, 6.0f, true, false};
  dialog.RefreshControls();
  // The stored pan of 5 is multiplied by the sensitivity for display: 5 * 2 = 10. Saving divides
  // again, so the pan is still 5 after the click while the zoom takes the typed 3.
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_1332")->text(), "10.000");  // the angle the user gave
  EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_1326")->isChecked());
  Find<QLineEdit>(dialog, "IDC_1331")->setText("3");
  Find<QPushButton>(dialog, "IDC_1334")->click();
  EXPECT_EQ(camera.zoom, 3.0f);
  EXPECT_EQ(camera.pan, 5.0f);
  // The result is still 0, so saving did not accept the dialog.
  EXPECT_EQ(dialog.result(), 0);
}

// Enter in the viewer window turns the 3D view by the typed angles (the view's sensitivity, 0.5
// when none is stored) and leaves the window open.
TEST_F(CameraPerspectiveTest, EnterInTheViewerWindowTurnsTheViewByTheTypedAngles) {
  CSetSegmentPerspectiveDlg dialog;
  dialog.RefreshControls();
  dialog.show();
  Find<QLineEdit>(dialog, "IDC_1331")->setText("3");
  Find<QLineEdit>(dialog, "IDC_1332")->setText("30");
  Find<QLineEdit>(dialog, "IDC_1333")->setText("10");
  QTest::keyClick(Find<QLineEdit>(dialog, "IDC_1333"), Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(camera.zoom, 3.0f);
  EXPECT_TRUE(camera.rebuildOrientation);

  // Builds the view from the stored camera as a check on the final picture, not just the stored
  // numbers. The typed 30 is stored as 30 / 0.5 = 60, and the view has to use the same sensitivity
  // to get back to 30 degrees.
  kw::view3d::SceneCamera view(camera);
  view.mouseSensitivity = kw::view3d::ReadMouseSensitivity();
  kw::view3d::Mat4 projection, modelview;
  view.Perspective(400, 300, projection, modelview);
  const double degrees = 180.0 / 3.14159265358979;
  // Scene y (anterior) turned 30 degrees out of the screen's horizontal; the vertical tilted by 10.
  EXPECT_NEAR(std::acos(modelview[4]) * degrees, 30.0, 0.01);
  // The absolute value leaves the direction of the tilt open; just its size of 10 degrees is
  // checked.
  EXPECT_NEAR(std::fabs(std::atan2(modelview[10], modelview[9])) * degrees, 10.0, 0.01);
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_1332")->text(), "30.000");
}

}  // namespace
