/*
 * Opens the frame range dialog and the IMU input dialog modally and works their controls by object
 * name from a callback. Each dialog is built on a values structure held by the test, which reads
 * that same structure again once RunModal returns. That shows both what OK writes and what Cancel
 * leaves alone. Message boxes are collected by a ScriptedUserInterface, and file choices come from
 * a replaceable openFileDialog function.
 */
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

// Start 1 and end equal to the last frame open the dialog on the whole file. endFrame is what the
// dialog edits, while lastFrame stays the limit: FileOf(50, false) allows 1 to 50.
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
  // Index 0 gives kUpTo19 and index 1 gives k20To22, while an untouched box gives k23AndNewer, so
  // the preset is neither of the first two entries.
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
      // The second click must undo the first: subtalarZero is expected to be true in this case as
      // in the others.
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
  // A value other than the 0 the export form returns, so the check at the end can tell whether OK
  // in the range form leaves the hidden export fields alone.
  values.lumbarTilt = 3.0f;
  CGOMFrameDialog dialog(values);
  const int result = RunModal(dialog, [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Inverse Kinematics Frame Range");
    EXPECT_TRUE(Control<QWidget>(d, "IDC_5150")->isHidden());
    // 60 lies past last frame 50 while the start edit still holds 1, which gives the "1 to 60" of
    // the message.
    Control<QLineEdit>(d, "IDC_1746")->setText("60");
    Click(d, "IDC_1");
    // A refused OK must keep the dialog open, since the same dialog is then corrected to 10 to 20
    // and accepted.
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

TEST(ImuInputDialog, ListsFilesByPathOpensOnTheCommandsFilesAndGivesThemBackOnOk) {
  // Names sort apart from their paths; a name held twice shows its folder.
  ImuInputValues values;
  // a.c3d and A.c3d count as one name held twice, so both show their folder. Case is ignored in
  // the order too: a plain byte sort would put A.c3d first.
  values.loadedFiles = {"/a/z.c3d", "/b/a.c3d", "/c/A.c3d"};
  values.floorFile = "/raw/floor.bin";
  values.c3dFile = "/a/z.c3d";
  const auto items = kw::dialogs::ImuFileItems(values.loadedFiles);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], std::make_pair(std::string("a.c3d (/b)"), std::string("/b/a.c3d")));
  EXPECT_EQ(items[1], std::make_pair(std::string("A.c3d (/c)"), std::string("/c/A.c3d")));
  EXPECT_EQ(items[2].first, "z.c3d");

  CNIOSH_IMU_DIALOG dialog(values);
  // The title alone decides the answer: the motion file gets a path and other browses act as
  // cancelled. The empty standingFile at the end shows that a cancelled browse fills in nothing.
  dialog.openFileDialog = [](const std::string& title) -> std::optional<std::string> {
    if (title == "IMU Motion File") return std::string("/raw/motion.bin");
    return std::nullopt;  // cancelled
  };
  const int result = RunModal(dialog, [&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "REZOV IMU Input");
    EXPECT_EQ(Text(d, "IDC_5282"), "/raw/floor.bin");
    EXPECT_EQ(Control<QComboBox>(d, "IDC_5287")->currentText(), "z.c3d");
    // Entry 0 reads "a.c3d (/b)", but the command must get the path behind it, /b/a.c3d, not the
    // shown text.
    Control<QComboBox>(d, "IDC_5287")->setCurrentIndex(0);
    Click(d, "IDC_5291");
    Click(d, "IDC_5286");
    // The edits only show what "..." chose.
    EXPECT_TRUE(Control<QLineEdit>(d, "IDC_5284")->isReadOnly());
    Click(d, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(values.c3dFile, "/b/a.c3d");
  EXPECT_EQ(values.motionFile, "/raw/motion.bin");
  EXPECT_EQ(values.floorFile, "/raw/floor.bin");
  EXPECT_EQ(values.standingFile, "");

  // Cancel gives nothing back; without loaded files the list is empty and the file is kept.
  ImuInputValues kept;
  kept.c3dFile = "/gone/walk.c3d";
  CNIOSH_IMU_DIALOG cancelling(kept);
  cancelling.openFileDialog = [](const std::string&) { return std::optional<std::string>("/raw/other.bin"); };
  EXPECT_EQ(RunModal(cancelling,
                     [&](QDialog& d) {
                       EXPECT_EQ(Control<QComboBox>(d, "IDC_5287")->count(), 0);
                       // A browse before Cancel gives the dialog something to lose: /raw/other.bin
                       // must not reach kept.floorFile.
                       Click(d, "IDC_5285");
                       Click(d, "IDC_2");
                     }),
            QDialog::Rejected);
  EXPECT_EQ(kept.floorFile, "");
  // With an empty list there is no current entry to turn into a path, and OK must not read that as
  // a choice of no file.
  CNIOSH_IMU_DIALOG accepting(kept);
  RunModal(accepting, [&](QDialog& d) { Click(d, "IDC_1"); });
  EXPECT_EQ(kept.c3dFile, "/gone/walk.c3d");
}

}  // namespace
