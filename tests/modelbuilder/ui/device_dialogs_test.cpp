// The KINARM channel and Lokomat signal windows as forms over a model whose standing trial has
// analog channels: a chosen channel is stored at once, spelled as in the trial; the radius fields
// follow the segment's geometry and store what is typed.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "controls/object_names.h"
#include "expression/named_metrics.h"
#include "modelbuilder/ui/device_dialogs.h"
#include "models/devices/kinarm_test_support.h"
#include "models/devices/segment_lokomat.h"

namespace {

using namespace kw::modelbuilder::ui;

template <typename T>
T* DeviceControl(QWidget& parent, int id) {
  return parent.findChild<T*>(QString::fromStdString(kw::controls::ControlName(id)));
}

struct DeviceModel {
  DeviceModel() {
    kinarmtest::TrialSpec spec;
    spec.frames = 3;
    for (const char* label : {"Right_l1Ang", "SHOVEL", "RightHipPot"}) spec.channels[label] = [](double) { return 0.1f; };
    const std::string path = kinarmtest::WriteTrial(workspace.scratch.File("trial.c3d"), spec);
    auto* trial = new C3DFile(path, g_pDataTable, path);
    SetCalibrationFileFlag(trial, true);
    workspace.files->AddFileToWorkspace(trial);
    auto created = std::make_unique<LinkModel_HybridKinarm>(g_pDataTable);
    model = created.get();
    model->SetName(path);
    workspace.objects->Add(std::move(created));
    workspace.models->currentModel = model;
    for (const char* name : {"RAR", "RK1"})
      model->segments.push_back(std::make_unique<CSegment_KINARM>(model, name, 70.0f, model->labOrientation.data()));
    model->segments.push_back(std::make_unique<CSegment_LOKOMAT>(model, "RL1", 70.0f, model->labOrientation.data()));
  }
  kinarmtest::KinarmWorkspace workspace;
  LinkModel_HybridKinarm* model = nullptr;
};

TEST(DeviceDialogs, KinarmChannelsAreStoredAtOnceInTheTrialsSpelling) {
  DeviceModel fixture;
  auto* arm = dynamic_cast<CSegment_KINARM*>(fixture.model->FindSegment("RAR"));
  arm->angleChannel.clear();
  CHybridKINARMSegmentMarkersDlg dialog;
  EXPECT_EQ(dialog.objectName().toStdString(), kw::controls::DialogName(323));
  dialog.Attach("RAR");
  QComboBox* angle = DeviceControl<QComboBox>(dialog, 1028);
  ASSERT_NE(angle, nullptr);
  ASSERT_EQ(angle->count(), 3);
  EXPECT_EQ(angle->currentIndex(), -1);
  const int label = angle->findText("RIGHT_L1ANG");
  ASSERT_GE(label, 0);
  angle->setCurrentIndex(label);
  EXPECT_EQ(arm->angleChannel, "Right_l1Ang");
  // The next refresh finds it again; clearing the choice empties the channel.
  dialog.RefreshChannels();
  EXPECT_EQ(angle->currentIndex(), label);
  angle->setCurrentIndex(-1);
  EXPECT_EQ(arm->angleChannel, "");
  // Typing a velocity channel stores the text as typed.
  DeviceControl<QComboBox>(dialog, 1030)->setEditText("none");
  EXPECT_EQ(arm->angularVelocityChannel, "none");

  // The upper arm is a cone frustum: its radii are editable, and text that is no number gives 0.
  QLineEdit* proximal = DeviceControl<QLineEdit>(dialog, 1736);
  ASSERT_NE(proximal, nullptr);
  EXPECT_TRUE(proximal->isEnabled());
  EXPECT_EQ(proximal->text().toStdString(), "0.050000");
  proximal->setText("wide");
  EXPECT_EQ(arm->proximalRadius, 0.0f);
  EXPECT_EQ(fixture.model->modelMetrics.GetItemValue("RAR_Proximal_Radius"), 0.0);
  DeviceControl<QLineEdit>(dialog, 1036)->setText("0.07");
  EXPECT_FLOAT_EQ(arm->distalRadius, 0.07f);
  // A device link is not: its fields are disabled.
  dialog.Attach("RK1");
  EXPECT_FALSE(proximal->isEnabled());
}

TEST(DeviceDialogs, LokomatAngleIsChosenFromTheChannelsInOrder) {
  DeviceModel fixture;
  auto* hip = dynamic_cast<CSegment_LOKOMAT*>(fixture.model->FindSegment("RL1"));
  ASSERT_EQ(hip->GetAngleSignal(), "RightHipPot");
  CHybridLOKOMATSignalsDlg dialog;
  EXPECT_EQ(dialog.objectName().toStdString(), kw::controls::DialogName(345));
  dialog.Attach("RL1");
  EXPECT_EQ(DeviceControl<QLabel>(dialog, 1782)->text().toStdString(), "Lokomat Segment : RL1");
  QComboBox* angle = DeviceControl<QComboBox>(dialog, 1028);
  EXPECT_EQ(angle->currentText().toStdString(), "RIGHTHIPPOT");
  // The trial's channels in file order: RightHipPot, Right_l1Ang, SHOVEL.
  ASSERT_EQ(angle->count(), 3);
  EXPECT_EQ(angle->currentIndex(), 0);
  angle->setCurrentIndex(2);
  EXPECT_EQ(hip->GetAngleSignal(), "SHOVEL");
}

}  // namespace
