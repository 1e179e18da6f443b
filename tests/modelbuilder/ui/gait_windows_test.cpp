// The conventional gait bar and the Helen Hayes segment marker dialog as forms: what they show
// for a model and what a user's choice in them writes.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

#include "controls/object_names.h"
#include "models/classic/vcm_test_support.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_kinds.h"
#include "modelbuilder/ui/gait_windows.h"

namespace {

using namespace kw::modelbuilder::ui;

// Finds a control anywhere below the parent by the object name made from its id. The result is
// null when no descendant has both that name and the type T, so a wrong type fails just as a wrong
// id does.
template <typename T>
T* Control(QWidget& parent, int id) {
  return parent.findChild<T*>(QString::fromStdString(kw::controls::ControlName(id)));
}

TEST(GaitWindows, TheBarShowsTheModelsMarkersAndItsDevices) {
  vcmtest::Workspace workspace(vcmtest::StandingMarkersWithKad());
  LinkModel_VCM* model = workspace.NewModel();
  // An ASSERT, because the checks on the device's lists below mean something only for a model that
  // uses the device.
  ASSERT_TRUE(model->useKad);
  CModelVCMAssignTgtsDlgBar bar;
  bar.RefreshFromModel(model);
  QComboBox* rasi = Control<QComboBox>(bar, 1028);
  ASSERT_NE(rasi, nullptr);
  EXPECT_EQ(rasi->currentText().toStdString(), "RASI");
  EXPECT_EQ(Control<QComboBox>(bar, 1258)->currentText().toStdString(), model->rightLeg.kadMarkers.first);
  // The bar is never shown in this test, so isVisible() would be false for its controls in any
  // case; isHidden() tells whether a control was itself hidden.
  EXPECT_FALSE(Control<QComboBox>(bar, 1258)->isHidden());
  EXPECT_TRUE(Control<QCheckBox>(bar, 1248)->isChecked());
  EXPECT_TRUE(Control<QWidget>(bar, 1246)->isHidden()) << "Build Model is not offered";

  // Without the device its lists are hidden.
  model->useKad = false;
  // The flag was changed directly in the model, so the bar has to be refreshed before it can show
  // the change.
  bar.RefreshFromModel(model);
  EXPECT_TRUE(Control<QComboBox>(bar, 1258)->isHidden());
  EXPECT_TRUE(Control<QLabel>(bar, 1282)->isHidden());
}

TEST(GaitWindows, TheMarkerDialogShowsAndSetsTheRolesOfItsSegment) {
  vcmtest::Workspace workspace;
  auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
  LinkModel_Hybrid* model = created.get();
  model->SetName(vcmtest::Workspace::kStanding);
  model->calibrationFilePath = vcmtest::Workspace::kStanding;
  CProcessingLog log;
  kw::models::SetModelMetric(*model, "Mass", "70", log);
  model->CalibrateFromStaticTrial(workspace.standing, 0);
  workspace.objects.Add(std::move(created));
  // Attach is given only the segment's name, so the model that holds the segment must be the
  // current one before the dialog is attached.
  workspace.models.currentModel = model;
  CSegment_Hybrid_Base* pelvis = kw::models::AddHybridSegment(*model, kKindHelenHayes, "RPV");

  CSegmentMarkersDlg dialog(kw::modelbuilder::MarkerDialog::HelenHayes);
  dialog.Attach("RPV");
  EXPECT_EQ(Control<QGroupBox>(dialog, 1396)->title().toStdString(), "RPV");
  EXPECT_EQ(Control<QLabel>(dialog, 1581)->text().toStdString(), "LASI");
  QComboBox* sacrum = Control<QComboBox>(dialog, 1584);
  EXPECT_EQ(sacrum->currentText().toStdString(), "SACR");
  EXPECT_FALSE(Control<QListWidget>(dialog, 1014)->isEnabled()) << "tracks with its calibration targets";

  // A choice in a role box writes the role; clearing the check box offers the tracking list.
  sacrum->setCurrentIndex(sacrum->findText("RTHI"));
  std::string kind, value;
  ASSERT_TRUE(pelvis->GetProperty("SACR", kind, value));
  EXPECT_EQ(kind + ":" + value, "TARGET:RTHI");
  // The segment starts out tracking with its calibration targets, so this one click clears the
  // box. That must reach the segment and enable the list that was disabled above.
  Control<QCheckBox>(dialog, 1621)->click();
  EXPECT_FALSE(pelvis->useCalibrationTargetsForTracking);
  QListWidget* tracking = Control<QListWidget>(dialog, 1014);
  EXPECT_TRUE(tracking->isEnabled());
  EXPECT_GT(tracking->count(), 0);
  // The pointer is cleared while the model still exists. At the end of the scope the dialog goes
  // first and the workspace with the model after it.
  workspace.models.currentModel = nullptr;
}

}  // namespace
