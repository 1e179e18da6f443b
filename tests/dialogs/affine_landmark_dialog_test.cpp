// Dialog 393 offscreen: Add_Landmark_Using_Affine_Scaling's editor hands back the full model name
// whatever the list shows, maps its sorted list by item data, and Cancel changes nothing.
#include "dialogs/affine_landmark_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_test_support.h"

namespace {

// The location texts all differ, so a control bound to the wrong coordinate would show. The
// segment RSK is not among the names the tests offer.
kw::models::AffineLandmarkForm StartForm() {
  kw::models::AffineLandmarkForm form;
  form.calibrationFile = "/lab/b/zeta.c3d";
  form.segmentName = "RSK";
  form.landmarkName = "JC";
  form.landmarkLocation = {"1", "2", "3"};
  form.markers[0] = {"1", "0", "0"};
  form.scaleAxial = true;
  return form;
}

// Listed out of order on purpose of the check: zeta is entry 0 here but row 1 in the sorted combo,
// so a row number used as an index would pick the wrong model.
const std::vector<AffineDialogModel> kModels = {{"/lab/b/zeta.c3d", "zeta.c3d"}, {"/lab/a/alpha.c3d", "alpha.c3d"}};

TEST(AffineLandmarkDialog, ShortNamesShownFullNamesHandedBack) {
  CCommandAddAffineLandmarkDlg dialog(StartForm(), kModels, {"Right Shank", "Left Shank"}, false);
  RunModal(dialog, [](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_393");
    auto* models = Control<QComboBox>(d, "IDC_1029");
    ASSERT_EQ(models->count(), 2);
    EXPECT_EQ(models->itemText(0), "alpha.c3d");  // sorted
    EXPECT_EQ(models->currentText(), "zeta.c3d");
    EXPECT_EQ(Control<QLineEdit>(d, "IDC_1747")->text(), "2");
    EXPECT_TRUE(Control<QCheckBox>(d, "IDC_1022")->isChecked());
    Click(d, "IDOK");
  });
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // An untouched OK must return an equal form, including the segment name that the offered list
  // lacks.
  EXPECT_EQ(dialog.Form(), StartForm());

  CCommandAddAffineLandmarkDlg picked(StartForm(), kModels, {}, false);
  RunModal(picked, [](QDialog& d) {
    // Row 0 is alpha.c3d, entry 1 of kModels; the full path expected below proves the mapping.
    Control<QComboBox>(d, "IDC_1029")->setCurrentIndex(0);
    Control<QLineEdit>(d, "IDC_2001")->clear();
    Control<QCheckBox>(d, "IDC_1023")->setChecked(true);
    Click(d, "IDOK");
  });
  EXPECT_EQ(picked.Form().calibrationFile, "/lab/a/alpha.c3d");
  EXPECT_EQ(picked.Form().markers[0][2], "");
  EXPECT_TRUE(picked.Form().scaleML);
}

TEST(AffineLandmarkDialog, AnUnknownNameIsKeptAndCancelChangesNothing) {
  kw::models::AffineLandmarkForm form = StartForm();
  form.calibrationFile = "/elsewhere/static.c3d";
  CCommandAddAffineLandmarkDlg dialog(form, kModels, {}, true);
  RunModal(dialog, [](QDialog& d) {
    // The last constructor argument switches the list to full names.
    EXPECT_EQ(Control<QComboBox>(d, "IDC_1029")->itemText(0), "/lab/a/alpha.c3d");
    Click(d, "IDOK");
  });
  EXPECT_EQ(dialog.Form().calibrationFile, "/elsewhere/static.c3d");

  // EditParameters opens the dialog through an installed hook, which the last line of the test
  // clears again so that it does not outlast the test.
  kw::dialogs::InstallAffineLandmarkDialog();
  kw::models::CCommandAddQelvoDatabaseLandmark command;
  command.SetValue("LANDMARK_NAME", "JC");
  command.SetValue("QELVO_MARKER1", "1+0+0");
  const std::string text = command.GetScriptText();
  // Starts as true, so the false expected below must come from EditParameters.
  bool accepted = true;
  WithDialog([&] { accepted = command.EditParameters(); }, [](QDialog& d) {
    Control<QLineEdit>(d, "IDC_1998")->setText("OTHER");
    Click(d, "IDCANCEL");
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(command.GetValue("LANDMARK_NAME"), "JC");
  // Comparing the whole script text also catches a parameter that Cancel might add.
  EXPECT_EQ(command.GetScriptText(), text);

  WithDialog([&] { accepted = command.EditParameters(); }, [](QDialog& d) {
    Control<QLineEdit>(d, "IDC_2001")->clear();
    Click(d, "IDOK");
  });
  EXPECT_TRUE(accepted);
  // Clearing the third coordinate turns "1+0+0" into "1+0": the empty last part leaves no trailing
  // plus.
  EXPECT_EQ(command.GetValue("QELVO_MARKER1"), "1+0");
  EXPECT_EQ(command.GetValue("SCALE_ML"), "FALSE");
  kw::models::SetAffineLandmarkDialog(nullptr);
}

}  // namespace
