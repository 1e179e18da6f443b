// The Compute Dimensions page (offscreen): its controls by id, the tester trials listed in both
// lists with the stored names selected again, and the later steps disabled until the earlier
// ones have succeeded.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "calibration/ui/compute_dimensions_page.h"
#include "models/hybrid/hybrid_test_support.h"

namespace {

TEST(ComputeDimensionsPage, ListsTesterTrialsAndGatesTheSteps) {
  hybridtest::Workspace workspace;
  CQuorvinComputeDimensionsPP page;
  EXPECT_EQ(page.objectName(), "IDD_388");
  EXPECT_EQ(page.windowTitle(), "Compute Dimensions");
  EXPECT_EQ(kw::calibration::ui::QuorvinComputeDimensionsPage(), &page);
  auto* top = page.findChild<QComboBox*>("IDC_1028");
  auto* bottom = page.findChild<QComboBox*>("IDC_1029");
  auto* merge = page.findChild<QPushButton*>("IDC_2006");
  auto* modify = page.findChild<QPushButton*>("IDC_2007");
  auto* topStatus = page.findChild<QLabel*>("IDC_2005");
  ASSERT_TRUE(top && bottom && merge && modify && topStatus);
  EXPECT_TRUE(page.OnSetActive());
  EXPECT_EQ(top->count(), 0);  // no tester trials
  page.OnComputeTopTip();      // nothing selected: nothing happens
  EXPECT_EQ(topStatus->text(), "Static");

  const auto still = [](const std::string&, int32_t) { return std::array<float, 3>{0, 0, 0}; };
  hybridtest::Trial spec;
  spec.frames = 2;
  spec.labels = {"M1"};
  for (const char* path : {"/trials/a.c3d", "/trials/b.c3d", "/trials/c.c3d"}) {
    spec.path = path;
    ZIdCapDataFile* file = workspace.Add(spec, still, false);
    if (spec.path != "/trials/b.c3d") file->AddTag("Quorvin");
  }
  page.RefreshControls();
  ASSERT_EQ(top->count(), 2);
  EXPECT_EQ(bottom->itemText(1), "/trials/c.c3d");
  bottom->setCurrentIndex(1);
  EXPECT_EQ(page.State().state.bottomTrialName, "/trials/c.c3d");
  page.RefreshControls();
  EXPECT_EQ(bottom->currentIndex(), 1);
  EXPECT_EQ(top->currentIndex(), -1);
  // A trial without a device model: the compute button changes nothing visible.
  top->setCurrentIndex(0);
  page.OnComputeTopTip();
  EXPECT_EQ(topStatus->text(), "Static");
  EXPECT_FALSE(merge->isEnabled());
  EXPECT_FALSE(modify->isEnabled());
}

}  // namespace
