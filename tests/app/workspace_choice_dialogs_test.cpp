/*
 * Drives three modal dialogs through their named controls and checks the fields and results they
 * leave behind. RunModal keeps a dialog open while its callback plays the user, so checks inside
 * the callback see the live state and checks after it see the final one. The callback has to end
 * the dialog itself, by clicking IDC_1 or calling reject().
 */
#include "app/workspace_choice_dialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include "support/modal_dialog_driver.h"

namespace {

using kw::test::Click;
using kw::test::Find;
using kw::test::RunModal;

TEST(FilesAlreadyOpenDialog, ExactlyOneChoiceHolds) {
  CFilesAlreadyOpen dialog;
  RunModal(dialog, [&] {
    EXPECT_TRUE(dialog.insert);
    EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_1363")->isChecked());
    Click(dialog, "IDC_1362");
    Click(dialog, "IDC_1");
  });
  EXPECT_FALSE(dialog.closeFirst);
  EXPECT_TRUE(dialog.merge);
  EXPECT_FALSE(dialog.insert);
}

TEST(SelectFilesDialog, ListsNeitherCalibrationNorLibraryFilesAndNeedsASelection) {
  int a = 0, b = 0, c = 0;
  // The first flag keeps lib.c3d out of the list and the second keeps cal.c3d out; walk.c3d has
  // neither, so one row is left.
  CSelectFilesFromWorkspaceDlg dialog({{"C:\\d\\cal.c3d", "cal.c3d", false, true, &a},
                                       {"C:\\d\\lib.c3d", "lib.c3d", true, false, &b},
                                       {"C:\\d\\walk.c3d", "walk.c3d", false, false, &c}},
                                      false);
  const int result = RunModal(dialog, [&] {
    EXPECT_EQ(dialog.windowTitle(), "Select Motion Files from Current Workspace (KWO)");
    auto* list = Find<QListWidget>(dialog, "IDC_2155");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "walk.c3d");
    // With no row selected this click must leave the dialog open; the same click after the
    // selection accepts it.
    Click(dialog, "IDC_1");
    EXPECT_TRUE(dialog.isVisible());
    list->item(0)->setSelected(true);
    Click(dialog, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.chosenNames, (std::vector<std::string>{"C:\\d\\walk.c3d"}));
  EXPECT_EQ(dialog.chosenFiles, (std::vector<void*>{&c}));
}

TEST(AboutOpenGLDialog, ShowsTheStringsAndEndsWithZero) {
  kw::app::OpenGLStrings strings;
  strings.vendor = "Mesa";
  CDlgAboutOGL dialog(strings);
  const int result = RunModal(dialog, [&] {
    EXPECT_EQ(dialog.windowTitle(), "About OpenGL");
    EXPECT_EQ(Find<QLabel>(dialog, "IDC_2201")->text(), "Mesa");
    EXPECT_EQ(Find<QLabel>(dialog, "IDC_2204")->text(), "Some GLU Version");
    dialog.reject();
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
