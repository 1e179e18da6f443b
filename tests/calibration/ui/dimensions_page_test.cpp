// The rod Dimensions page (offscreen): refused without a tester trial; the defaults shown for a
// tester trial without a rod; an edit marked "#"; a rod file saved and browsed back in, and one
// that cannot be written reported.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "calibration/rod_definition.h"
#include "calibration/ui/dimensions_page.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "models/hybrid/hybrid_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

TEST(DimensionsPage, DefaultsEditsAndRodFiles) {
  ScratchFolder folder;
  kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
  kw::platform::ScriptedUserInterface ui;
  hybridtest::Workspace workspace;
  CQuorvinDimensionsPP page;
  EXPECT_EQ(page.objectName(), "IDD_368");
  EXPECT_EQ(page.windowTitle(), "Dimensions");
  EXPECT_FALSE(page.OnSetActive());  // no active file

  hybridtest::Trial spec;
  spec.path = "/trials/rod.c3d";
  spec.frames = 2;
  spec.labels = {"M1"};
  ZIdCapDataFile* trial = workspace.Add(spec, [](const std::string&, int32_t) { return std::array<float, 3>{0, 0, 0}; },
                                        false);
  workspace.files.SetActiveFile(trial);
  EXPECT_FALSE(page.OnSetActive());  // not a tester trial, and none open: no active file
  EXPECT_EQ(workspace.files.GetActiveFile(), nullptr);
  trial->AddTag("Quorvin");
  workspace.files.SetActiveFile(trial);
  ASSERT_TRUE(page.OnSetActive());
  QLineEdit* rightTopX = page.findChild<QLineEdit*>("IDC_1892");
  ASSERT_NE(rightTopX, nullptr);
  EXPECT_EQ(rightTopX->text(), "0.16");
  EXPECT_EQ(page.findChild<QLineEdit*>("IDC_1904")->text(), "0.0024");
  EXPECT_TRUE(page.findChild<QLabel*>("IDC_1966")->isHidden());
  page.findChild<QLineEdit*>("IDC_1906")->setText("1.5");
  EXPECT_FALSE(page.findChild<QLabel*>("IDC_1982")->isHidden());

  const std::string path = folder.File("rod.ini");
  page.chooseFile = [&](bool, const std::string&) { return path; };
  page.OnSaveIni();
  EXPECT_EQ(kw::calibration::CurrentRodFilePath(), path);
  bool complete = false;
  EXPECT_FLOAT_EQ(kw::calibration::ReadRodDefinitionFile(path, complete).length, 1.5f);
  EXPECT_TRUE(complete);
  page.findChild<QLineEdit*>("IDC_1906")->setText("9");
  page.OnBrowseIni();  // loads the file back (no rod to update)
  EXPECT_EQ(page.findChild<QLineEdit*>("IDC_1906")->text(), "1.500000");
  EXPECT_EQ(page.findChild<QLineEdit*>("IDC_1880")->text().toStdString(), path);
  // A file that cannot be written says so.
  EXPECT_TRUE(ui.boxes.empty());
  const std::string unwritable = folder.File("no_such_folder/rod.ini");
  page.chooseFile = [&](bool, const std::string&) { return unwritable; };
  page.OnSaveIni();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Error! The rod file " + unwritable + " could not be written.");
  kw::core::SetSettingsFilePath("");
}

}  // namespace
