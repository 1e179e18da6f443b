// Page 392: its controls, the platform list filled from the active file's calibration file at
// each activation (selection cleared), the chosen platform handed to the live computation, and
// the display flag and page switch of the first activation only.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "calibration/calibration_install.h"
#include "calibration/live_rod_force.h"
#include "calibration/tester_model.h"
#include "calibration/ui/realtime_page.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "models/hybrid/hybrid_test_support.h"
#include "support/modal_dialog_driver.h"

namespace {

// Reads the rows from top to bottom, so a comparison with its result checks number, order and text
// at once. An empty list gives an empty QStringList, which is what the case without platforms
// expects.
QStringList Entries(const QListWidget& list) {
  QStringList entries;
  for (int k = 0; k < list.count(); ++k) entries << list.item(k)->text();
  return entries;
}

TEST(QuorvinRealtimePage, ListsThePlatformsAndHandsOnTheChoice) {
  ScratchFolder folder;
  kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
  CreateTextCatalogue();
  kw::calibration::InstallCalibration();
  hybridtest::Workspace workspace;
  g_pWorkspaceModelList = &workspace.models;
  const auto at = [](const std::string&, int32_t) { return hybridtest::Point{0, 0, 0}; };
  hybridtest::Trial standing;
  ZIdCapDataFile* calibration = workspace.Add(standing, at, true);
  hybridtest::Trial pressing;
  pressing.path = "/trials/rod.c3d";
  ZIdCapDataFile* trial = workspace.Add(pressing, at, false);
  // The active file is the pressing trial, while the platform count is set on the standing file.
  // This path is the link by which the page gets from one to the other.
  trial->SetCalibrationFileName(standing.path);
  workspace.files.SetActiveFile(trial);

  CQuorvinRealtimePP page;
  EXPECT_EQ(page.objectName(), "IDD_392");
  EXPECT_EQ(page.windowTitle(), "Streaming");
  EXPECT_EQ(kw::calibration::ui::QuorvinRealtimePage(), &page);
  QListWidget* list = kw::test::Find<QListWidget>(page, "IDC_1987");
  ASSERT_EQ(list, page.PlatformList());
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(kw::test::Find<QPushButton>(page, "IDC_1")->text(), "OK");
  EXPECT_TRUE(kw::test::Find<QPushButton>(page, "IDC_2")->isHidden());
  int switches = 0;
  // The hook takes the place of the sheet: it only counts the requests and switches nothing.
  page.activateInSheet = [&](QWidget& shown) {
    EXPECT_EQ(&shown, &page);
    ++switches;
  };
  kw::calibration::QuorvinLiveDisplay& display = kw::calibration::LiveDisplay();
  // The display is held by reference and shared, so it is reset first. A flag left from elsewhere
  // could otherwise satisfy the checks below.
  display = {};

  // Without a model the list is left as it is.
  list->addItem("kept");
  EXPECT_TRUE(page.OnSetActive());
  EXPECT_EQ(Entries(*list), QStringList{"kept"});
  EXPECT_TRUE(display.display);
  EXPECT_EQ(switches, 1);

  LinkModel_Quorvin model(g_pDataTable);
  workspace.models.currentModel = &model;
  const struct {
    uint16_t platforms;
    QStringList entries;
  } cases[] = {
      {3, {"FP1", "FP2", "FP3"}},
      {12, {"FP1", "FP2", "FP3", "FP4", "FP5", "FP6", "FP7", "FP8", "FP9", "FP10", "FP11", "FP12"}},
      {0, {}},
  };
  // One page passes through 3, 12 and 0 platforms, so an activation that appended rows instead of
  // replacing them would fail at the second case.
  for (const auto& c : cases) {
    calibration->m_ForceItems.used = c.platforms;
    EXPECT_TRUE(page.OnSetActive());
    EXPECT_EQ(Entries(*list), c.entries);
    EXPECT_EQ(list->selectedItems().size(), 0);
    // From the second case on, the round before left row 1 chosen, so -1 shows that the activation
    // cleared the choice.
    EXPECT_EQ(display.selection, -1);
    // Row 1 exists only with two or more entries. Rows count from zero, so it is FP2 and is handed
    // on as 1.
    if (list->count() > 1) {
      list->setCurrentRow(1);
      EXPECT_EQ(display.selection, 1);
    }
  }
  // Later activations never switch the sheet's page again.
  EXPECT_EQ(switches, 1);
  EXPECT_TRUE(display.display);

  // Both globals point at objects local to this test and must be cleared before those are
  // destroyed.
  workspace.models.currentModel = nullptr;
  g_pWorkspaceModelList = nullptr;
  display = {};
  kw::core::SetSettingsFilePath("");
}

}  // namespace
