#include "dialogs/ik_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "dialog_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

using kw::models::IKFrameRangeValues;
using kw::models::OpenSimVersion;

IKFrameRangeValues FileOf(int32_t frames, bool openSim) {
  IKFrameRangeValues values;
  values.fileName = "/trials/walk.c3d";
  values.openSimForm = openSim;
  values.startFrame = 1;
  values.endFrame = frames;
  values.lastFrame = frames;
  return values;
}

TEST(IKFrameDialog, OpenSimFormReturnsItsDefaultsAndTheChosenVersion) {
  struct Case {
    int choice;  // -1: left as shown
    bool clickSubtalarTwice;
    OpenSimVersion version;
  };
  for (const Case& c : {Case{-1, false, OpenSimVersion::k23AndNewer}, Case{1, true, OpenSimVersion::k20To22},
                        Case{0, false, OpenSimVersion::kUpTo19}}) {
    IKFrameRangeValues values = FileOf(120, true);
    CGOMFrameDialog dialog(values);
    const int result = RunModal(dialog, [&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), "OpenSim Export");
      EXPECT_EQ(Text(d, "IDC_2188"), "/trials/walk.c3d");
      EXPECT_EQ(Control<QLabel>(d, "IDC_2189")->text(), "120");
      EXPECT_FALSE(Control<QWidget>(d, "IDC_1028")->isHidden());
      if (c.choice >= 0) Control<QComboBox>(d, "IDC_1028")->setCurrentIndex(c.choice);
      if (c.clickSubtalarTwice) {
        Click(d, "IDC_5149");
        Click(d, "IDC_5149");
      }
      Click(d, "IDC_1");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(values.startFrame, 1);
    EXPECT_EQ(values.endFrame, 120);
    EXPECT_EQ(values.lumbarTilt, 0.0f);
    EXPECT_TRUE(values.subtalarZero);
    EXPECT_EQ(values.filterCutoff, 6.0f);
    EXPECT_EQ(values.version, c.version);
  }
}

TEST(IKFrameDialog, RangeFormHidesTheExportAndRefusesFramesOutsideTheFile) {
  kw::platform::ScriptedUserInterface ui;
  IKFrameRangeValues values = FileOf(50, false);
  values.lumbarTilt = 3.0f;
  CGOMFrameDialog dialog(values);
  const int result = RunModal(dialog, [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Inverse Kinematics Frame Range");
    EXPECT_TRUE(Control<QWidget>(d, "IDC_5150")->isHidden());
    Control<QLineEdit>(d, "IDC_1746")->setText("60");
    Click(d, "IDC_1");
    EXPECT_TRUE(d.isVisible());
    Control<QLineEdit>(d, "IDC_2178")->setText("10");
    Control<QLineEdit>(d, "IDC_1746")->setText("20");
    Click(d, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "The frames 1 to 60 are not a range of frames 1 to 50.");
  EXPECT_EQ(values.startFrame, 10);
  EXPECT_EQ(values.endFrame, 20);
  EXPECT_EQ(values.lumbarTilt, 3.0f);

  // A cleared start frame stands for Cancel; Cancel itself leaves the values.
  IKFrameRangeValues cleared = FileOf(50, true);
  CGOMFrameDialog clearing(cleared);
  RunModal(clearing, [&](QDialog& d) {
    Control<QLineEdit>(d, "IDC_2178")->setText("");
    Click(d, "IDC_1");
  });
  EXPECT_TRUE(cleared.Cancelled());
  IKFrameRangeValues kept = FileOf(50, true);
  CGOMFrameDialog cancelling(kept);
  EXPECT_EQ(RunModal(cancelling, [&](QDialog& d) { Click(d, "IDC_2"); }), QDialog::Rejected);
  EXPECT_EQ(kept.endFrame, 50);
}

}  // namespace
