// The devices library makes the robot-arm model: the factory for the menu item, the class of its
// workspace code for the workspace readers.
#include <gtest/gtest.h>

#include "data/data_table.h"
#include "models/classic/kinarm_arm_model.h"
#include "models/devices/device_models.h"
#include "workspace/model_factory.h"
#include "workspace/object_records.h"

namespace {

TEST(KinArmFactory, MenuKindAndWorkspaceCodeMakeTheRobotArmModel) {
  // Installed twice, as a process that installs them for every program it starts: the layers
  // below do not take the devices' place.
  kw::models::InstallDeviceModels();
  kw::models::InstallDeviceModels();
  CDataTable* previous = g_pDataTable;
  CDataTable table;
  g_pDataTable = &table;
  ASSERT_TRUE(kw::workspace::ModelFactory()->Makes(LinkModelKind::KinArm));
  std::unique_ptr<KWObject> made = kw::workspace::ModelFactory()->Create(LinkModelKind::KinArm);
  auto* model = dynamic_cast<LinkModel_KinArm*>(made.get());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->segments.size(), 8u);
  EXPECT_EQ(kw::workspace::ItemClass(kw::workspace::kLinkModelKinArm), RUNTIME_CLASS(LinkModel_KinArm));
  made.reset();
  g_pDataTable = previous;
}

}  // namespace
