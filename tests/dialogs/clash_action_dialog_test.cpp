#include "dialogs/clash_action_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialog_test_support.h"
#include "platform/scripted_user_interface.h"

// The dialog of the template: the clashing name shown, "Ignore Duplicate Files" checked, the
// suffix "Copy" hidden until "Append Suffix " is chosen; no close box, OK only.
TEST(ClashActionDialog, OpensOnIgnoreAndAnswersTheChoice) {
  QtClashActionDlg dialog("C:\\trials\\walk1.c3d");
  const int result = RunModal(dialog, [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Filename Clash");
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Control<QLabel>(d, "IDC_1217")->text(), "C:\\trials\\walk1.c3d");
    EXPECT_TRUE(Control<QRadioButton>(d, "IDC_1216")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(d, "IDC_1215")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(d, "IDC_1214")->text(), "Copy");
    EXPECT_TRUE(Control<QLineEdit>(d, "IDC_1214")->isHidden());
    EXPECT_TRUE(Control<QLabel>(d, "IDC_1218")->isHidden());
    EXPECT_EQ(d.findChild<QPushButton*>("IDC_2"), nullptr);
    Control<QPushButton>(d, "IDC_1")->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.Answer(), std::nullopt);
}

TEST(ClashActionDialog, AppendShowsTheSuffixAndRefusesAnEmptyOne) {
  kw::platform::ScriptedUserInterface ui;
  QtClashActionDlg dialog("walk1.c3d");
  RunModal(dialog, [&](QDialog& d) {
    Control<QRadioButton>(d, "IDC_1215")->click();
    auto* suffix = Control<QLineEdit>(d, "IDC_1214");
    EXPECT_FALSE(suffix->isHidden());
    EXPECT_FALSE(Control<QLabel>(d, "IDC_1218")->isHidden());
    suffix->clear();
    Control<QPushButton>(d, "IDC_1")->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "You must specify a suffix to append to filenames!!!");
    suffix->setText("Second");
    Control<QPushButton>(d, "IDC_1")->click();
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(dialog.Answer(), std::optional<std::string>("Second"));

  QtClashActionDlg escaped("walk1.c3d");  // closed without OK: as its initial choice, ignore
  RunModal(escaped, [](QDialog& d) {
    Control<QRadioButton>(d, "IDC_1215")->click();
    d.reject();
  });
  EXPECT_EQ(escaped.Answer(), std::nullopt);
}

// A long clashing name shows whole, on the dialog: the dialog widens for it, its OK button
// staying at the right edge; one wider than the screen is shortened in the middle, whole in its
// tool tip.
TEST(ClashActionDialog, ALongNameShowsWholeOnTheDialog) {
  const std::string longName = "/home/biomechanist/Gait laboratory sessions 2026/sample26/Standing_Hybrid_2.c3d";
  const std::string tooLong = "/" + std::string(400, 'x') + "/Standing_Hybrid_2.c3d";
  for (const std::string& name : {longName, tooLong}) {
    QtClashActionDlg dialog(name);
    QLabel* shown = Control<QLabel>(dialog, "IDC_1217");
    SCOPED_TRACE(name.size());
    EXPECT_TRUE(dialog.rect().contains(shown->geometry()));
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), shown->width());
    EXPECT_GE(shown->height(), shown->fontMetrics().height());
    auto* ok = Control<QPushButton>(dialog, "IDC_1");
    EXPECT_TRUE(dialog.rect().contains(ok->geometry()));
    EXPECT_GT(ok->x() + ok->width(), dialog.width() * 3 / 4);
    if (name == longName) {
      EXPECT_EQ(shown->text().toStdString(), name);
    } else {
      EXPECT_EQ(shown->toolTip().toStdString(), name);
      EXPECT_TRUE(shown->text().endsWith("Standing_Hybrid_2.c3d"));
    }
  }
}
