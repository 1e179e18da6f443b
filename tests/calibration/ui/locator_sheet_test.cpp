// The locator's pages (offscreen): the Jig Dimensions page reads the configured jig file into a
// sorted list and shows the chosen jig's coordinates, a cancelled browse empties it, and "Update
// Jigs" copies the table into the locator model; the Assignments page refuses without a locator
// trial and assigns jigs to platforms.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "calibration/calibration_install.h"
#include "calibration/jig_segment.h"
#include "calibration/locator_model.h"
#include "calibration/ui/locator_sheet.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "models/hybrid/hybrid_test_support.h"
#include "workspace/document/document_globals.h"

namespace {

class LocatorPagesTest : public ::testing::Test {
 protected:
  LocatorPagesTest() {
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    kw::calibration::InstallCalibration();
    g_pWorkspaceModelList = &workspace.models;
  }
  ~LocatorPagesTest() override {
    g_pWorkspaceModelList = nullptr;
    kw::core::SetSettingsFilePath("");
  }
  ScratchFolder folder;
  hybridtest::Workspace workspace;
};

TEST_F(LocatorPagesTest, JigDimensionsReadShowAndUpdate) {
  const std::string path =
      folder.Write("jigs.ini", "[Jigs]\nJig1=Right\nJig2=Left\n[Right]\nX1=25.4\n[Left]\nX1=12.5\nY1=-7\nZ4=3\n");
  WriteProfileStdString("Tarvel", "TarvelJigIniFile", path);
  CTarvelJigDimensionsPP page;
  EXPECT_EQ(page.objectName(), "IDD_389");
  EXPECT_TRUE(page.OnSetActive());
  EXPECT_EQ(page.PathEdit()->text().toStdString(), path);
  ASSERT_EQ(page.JigList()->count(), 2);
  EXPECT_EQ(page.JigList()->item(0)->text(), "Left");  // sorted, though the file lists Right first
  page.JigList()->setCurrentRow(0);
  EXPECT_EQ(page.Coordinate(0)->text(), "12.5");
  EXPECT_EQ(page.Coordinate(1)->text(), "-7.0");
  EXPECT_EQ(page.Coordinate(11)->text(), "3.0");
  page.JigList()->clearSelection();
  EXPECT_EQ(page.Coordinate(0)->text(), "");

  LinkModel_Tarvel model(g_pDataTable);
  CSegment_Tarvel* left = model.SetJig("Left", {});
  workspace.models.currentModel = &model;
  page.OnOK();
  EXPECT_EQ(left->markerLocations[0][1], -7.0f);
  EXPECT_EQ(model.FindBodySegment("Right"), nullptr);  // no segment is created

  // A cancelled browse empties the list; the edit keeps the setting and Update Jigs changes nothing.
  page.chooseFile = [](const std::string&) { return std::string(); };
  page.OnBrowseJigFile();
  EXPECT_EQ(page.JigList()->count(), 0);
  EXPECT_EQ(page.PathEdit()->text().toStdString(), path);
  left->markerLocations[0][1] = 1;
  page.OnOK();
  EXPECT_EQ(left->markerLocations[0][1], 1.0f);
  workspace.models.currentModel = nullptr;
}

TEST_F(LocatorPagesTest, AssignmentsRefuseWithoutALocatorTrialAndAssignJigs) {
  CTarvelAssignmentsPP page;
  EXPECT_FALSE(page.OnSetActive());  // no active file
  hybridtest::Trial spec;
  spec.path = "/trials/jigs.c3d";
  spec.frames = 2;
  spec.labels = {"P2", "P1"};
  ZIdCapDataFile* trial = workspace.Add(spec, [](const std::string&, int32_t) { return std::array<float, 3>{0, 0, 0}; },
                                        false);
  workspace.files.SetActiveFile(trial);
  EXPECT_FALSE(page.OnSetActive());  // not a locator trial
  trial->AddTag("Tarvel");
  EXPECT_TRUE(page.OnSetActive());
  ASSERT_EQ(page.MarkerList(0)->count(), 2);
  EXPECT_EQ(page.MarkerList(0)->itemText(0), "P1");

  LinkModel_Tarvel model(g_pDataTable);
  CSegment_Tarvel* a = model.SetJig("A", {});
  model.SetJig("B", {});
  a->trackingTargetNames = {"P2", "Q", "P1", "P2"};
  workspace.models.currentModel = &model;
  page.JigList()->addItems({"A", "B"});
  page.PlatformList()->addItems({"FP1", "FP2"});
  page.JigList()->setCurrentRow(0);  // no platform selected: nothing changes
  EXPECT_EQ(a->assignedPlatform, "");
  page.PlatformList()->setCurrentRow(1);
  page.JigList()->setCurrentRow(0);
  EXPECT_EQ(a->assignedPlatform, "FP2");
  EXPECT_EQ(page.MarkerList(0)->currentText(), "P2");
  EXPECT_EQ(page.MarkerList(1)->currentIndex(), -1);  // "Q" is not among the trial's labels
  EXPECT_EQ(page.MarkerList(2)->currentText(), "P1");
  page.PlatformList()->setCurrentRow(0);  // nothing on FP1: the jig list loses its selection
  EXPECT_TRUE(page.JigList()->selectedItems().isEmpty());
  EXPECT_EQ(page.MarkerList(0)->currentText(), "P2");
  // The lists search after their first entry: "p" shows P2 before it wraps round to P1.
  a->trackingTargetNames[3] = "p";
  page.PlatformList()->setCurrentRow(1);
  EXPECT_EQ(page.MarkerList(3)->currentText(), "P2");
  workspace.models.currentModel = nullptr;
}

}  // namespace
