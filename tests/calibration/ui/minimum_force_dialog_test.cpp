// Dialog 463: the tester's minimum force shown and saved as typed, the general minimum shown and
// never saved, Cancel keeping the old value.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "calibration/tester_evaluation.h"
#include "calibration/ui/minimum_force_dialog.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "platform/scripted_user_interface.h"
#include "support/modal_dialog_driver.h"

namespace {

QLineEdit* Edit(QDialog& dialog, const char* name) { return kw::test::Find<QLineEdit>(dialog, name); }

TEST(QuorvinMinimumForceDialog, ShowsAndSavesTheTestersMinimum) {
  ScratchFolder folder;
  kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
  kw::platform::ScriptedUserInterface ui;
  const struct {
    const char* name;
    const char* typed;
    const char* button;
    const char* stored;
    float newtons;
  } cases[] = {
      {"OK saves the text", "35", "IDC_1", "35", 35.0f},
      {"Cancel keeps it", "50", "IDC_2", "35", 35.0f},
      {"3e2 is 300 N", "3e2", "IDC_1", "3e2", 300.0f},
      // A text that is no number is refused, and the stored minimum stays (once its leading digits).
      {"a unit after the number", "35N", "IDC_1", "3e2", 300.0f},
      {"a decimal comma", "1,5", "IDC_1", "3e2", 300.0f},
      {"a cut exponent", "1e", "IDC_1", "3e2", 300.0f},
      {"an empty text reads as 20 N", "", "IDC_1", "", 20.0f},
  };
  bool fresh = true;
  for (const auto& c : cases) {
    CQuorvinFPMinDlg dialog;
    EXPECT_EQ(dialog.objectName(), "IDD_463");
    kw::test::RunModal(dialog, [&] {
      ASSERT_NE(Edit(dialog, "IDC_1746"), nullptr);
      if (fresh) {
        // A fresh installation shows 20.0 in both.
        EXPECT_EQ(Edit(dialog, "IDC_1746")->text(), "20.0");
        EXPECT_EQ(Edit(dialog, "IDC_1747")->text(), "20.0");
      }
      Edit(dialog, "IDC_1746")->setText(c.typed);
      Edit(dialog, "IDC_1747")->setText("99");
      kw::test::Click(dialog, c.button);
    });
    fresh = false;
    EXPECT_EQ(GetProfileStdString("Quorvin", "MinimumForce"), c.stored) << c.name;
    EXPECT_FLOAT_EQ(kw::calibration::QuorvinMinimumForce(), c.newtons) << c.name;
    EXPECT_EQ(GetProfileStdString("ForcePlatform", "FPMin"), "") << c.name;
  }
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0].text, "Error! Minimum Force holds \"35N\", which is not a number; nothing was changed.");
  kw::core::SetSettingsFilePath("");
}

}  // namespace
