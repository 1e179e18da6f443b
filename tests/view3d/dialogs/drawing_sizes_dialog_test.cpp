// The drawing sizes dialog (137): what it shows from the settings, live changes, the spin steps
// and Cancel putting back the sizes it was shown with.
#include "view3d/dialogs/drawing_sizes_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>

#include "core/scratch_folder.h"
#include "core/settings.h"

namespace {

class DrawingSizesDialogTest : public ::testing::Test {
 protected:
  DrawingSizesDialogTest() {
    kw::core::SetSettingsFilePath(folder.File("settings.ini"));
    kw::core::SetSettingsApplicationPresent(true);
    sizes = DrawingSizes::Load();
  }
  ~DrawingSizesDialogTest() override { kw::core::SetSettingsFilePath(""); }
  ScratchFolder folder;
  DrawingSizes sizes;
  int redraws = 0;
};

TEST_F(DrawingSizesDialogTest, DefaultsSpinStepsAndCancel) {
  CSetTargetSizeDlg dialog(sizes, nullptr, [this] { ++redraws; });
  EXPECT_EQ(dialog.objectName(), "IDD_137");
  const char* shown[] = {"0.020000", "0.020000", "0.020000", "0.002500", "0.010000", "0.150000"};
  for (int i = 0; i < DrawingSizes::kCount; ++i)
    EXPECT_EQ(dialog.Box(static_cast<DrawingSizes::Size>(i))->text().toStdString(), shown[i]) << i;
  dialog.ShowDialog();
  auto* up = dialog.findChild<QWidget*>("IDC_1161")->findChild<QToolButton*>("up");
  auto* down = dialog.findChild<QWidget*>("IDC_1161")->findChild<QToolButton*>("down");
  up->click();
  EXPECT_EQ(dialog.Box(DrawingSizes::kTarget)->text(), "0.022000");
  EXPECT_FLOAT_EQ(sizes.Get(DrawingSizes::kTarget), 0.022f);
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "TargetSize"), "0.022000");
  EXPECT_GT(redraws, 0);
  down->click();
  EXPECT_EQ(dialog.Box(DrawingSizes::kTarget)->text(), "0.020000");

  dialog.Box(DrawingSizes::kJoint)->setText("0");
  dialog.Spin(DrawingSizes::kJoint, true);
  EXPECT_EQ(dialog.Box(DrawingSizes::kJoint)->text(), "0.000000") << "zero stays zero";
  dialog.Box(DrawingSizes::kLandmark)->setText("-0.5");
  EXPECT_FLOAT_EQ(sizes.Get(DrawingSizes::kLandmark), -0.5f) << "taken as typed";
  // A text that is no plain decimal number a float holds gives back the size the box had before
  // it was edited (here: when the dialog was shown).
  for (const char* text : {"0,5", "0x10", "abc", "1e39", "nan"}) {
    dialog.Box(DrawingSizes::kLandmark)->setText(text);
    EXPECT_FLOAT_EQ(sizes.Get(DrawingSizes::kLandmark), 0.02f) << text;
  }

  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FLOAT_EQ(sizes.Get(DrawingSizes::kJoint), 0.02f) << "Cancel puts back what the dialog was shown with";
  EXPECT_FLOAT_EQ(sizes.Get(DrawingSizes::kLandmark), 0.02f);
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "LandmarkSize"), "0.020000");

  dialog.ShowDialog();
  dialog.Box(DrawingSizes::kForceCylinderWidth)->setText("0.02");
  dialog.accept();
  EXPECT_FLOAT_EQ(sizes.Get(DrawingSizes::kForceCylinderWidth), 0.02f);
  CSetTargetSizeDlg again(sizes);
  EXPECT_EQ(again.Box(DrawingSizes::kForceCylinderWidth)->text(), "0.020000");
}

}  // namespace
