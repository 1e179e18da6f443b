// The marker assignment page (offscreen): it refuses activation without a tester trial, names its
// controls by their ids, and every second selection change empties the middle marker's list.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include "calibration/ui/marker_assignment_page.h"
#include "models/hybrid/hybrid_test_support.h"

namespace {

TEST(MarkerAssignmentPage, RefusesWithoutATesterTrial) {
  hybridtest::Workspace workspace;
  CQuorvinMarkerPP page;
  EXPECT_EQ(page.objectName(), "IDD_367");
  EXPECT_EQ(page.windowTitle(), "Marker Asssignment");
  EXPECT_FALSE(page.OnSetActive());  // no active file
  hybridtest::Trial spec;
  spec.path = "/trials/plain.c3d";
  spec.frames = 2;
  spec.labels = {"M1"};
  ZIdCapDataFile* plain = workspace.Add(spec, [](const std::string&, int32_t) { return std::array<float, 3>{0, 0, 0}; },
                                        false);
  workspace.files.SetActiveFile(plain);
  EXPECT_FALSE(page.OnSetActive());  // not tagged as a tester trial
  plain->AddTag("Quorvin");
  EXPECT_TRUE(page.OnSetActive());   // a tester trial, even before its device model exists
  EXPECT_FALSE(page.FillPage());     // no device model: the page keeps its contents
  EXPECT_NE(page.findChild<QListWidget*>("IDC_1890"), nullptr);
  EXPECT_NE(page.findChild<QLineEdit*>("IDC_1886"), nullptr);
}

TEST(MarkerAssignmentPage, SecondMiddleSelectionClearsTheList) {
  CQuorvinMarkerPP page;
  QListWidget* middle = page.MarkerList(kw::calibration::kListMiddleLeft);
  middle->addItems({"M1", "M2", "M3"});
  middle->setCurrentRow(1);
  EXPECT_EQ(middle->selectedItems().size(), 1);
  middle->setCurrentRow(2);
  EXPECT_TRUE(middle->selectedItems().isEmpty());
  middle->setCurrentRow(0);
  EXPECT_EQ(middle->selectedItems().size(), 1);
}

}  // namespace
