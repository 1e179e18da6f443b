// KINARM and Lokomat segments defined by HYBRID_SEGMENT, written into a model template, and made
// again of their kinds when the template is applied to another model.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "data/data_table.h"
#include "models/devices/device_models.h"
#include "models/devices/segment_kinarm.h"
#include "models/devices/segment_lokomat.h"
#include "models/hybrid/hybrid_model.h"
#include "pipeline/pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

// Takes two device segments through a round trip: commands define them in one model, its template
// is saved and applied to a second model, and that model's template must match the first text
// exactly. DeviceKindsInstalled is the first base of the fixture, so factories and device kinds
// are registered before PipelineTest is constructed and the kinds are removed only after the
// workspace member is gone. Control passes between the models through currentModel, which
// NewCurrentModel points at the model it has just made.
struct DeviceKindsInstalled {
  DeviceKindsInstalled() {
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::InstallDeviceModels();
  }
  ~DeviceKindsInstalled() { kw::models::RemoveDeviceModels(); }
};

class DeviceSegmentTemplate : private DeviceKindsInstalled, public PipelineTest {
 protected:
  DeviceSegmentTemplate() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    // The calibration file shares its table with the models, and its path is the one
    // NewCurrentModel gives them.
    workspace.AddCalibration("/trials/static.c3d")->m_pDataTable = g_pDataTable;
  }
  LinkModel_Hybrid* NewCurrentModel() {
    auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    // The raw pointer is taken before the move, which leaves created empty; the object list owns
    // the model from then on.
    LinkModel_Hybrid* model = created.get();
    model->SetName("/trials/static.c3d");
    model->SetCalibrationFilePath("/trials/static.c3d");
    workspace.objects->Add(std::move(created));
    g_pWorkspaceModelList->currentModel = model;
    return model;
  }
  std::string SavedTemplate(const std::string& name) {
    const std::string path = scratch.File(name);
    RunText("Save_Model_Template\n/MODEL_TEMPLATE=" + path + "\n;\n");
    // Binary mode keeps line endings as written, so the texts compare byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  WorkspaceFixture workspace;
};

TEST_F(DeviceSegmentTemplate, KinarmAndLokomatSegmentsKeepTheirKindsThroughATemplate) {
  LinkModel_Hybrid* model = NewCurrentModel();
  // The types are given in mixed case here, while the saved template is expected to hold them in
  // capitals. Lists joined by + pair up by position: Angle goes with RightHipPot as a SIGNAL,
  // Joint with Right_Lokomat_Hip as a LANDMARK.
  RunText(
      "Set_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE=70\n;\n"
      "HYBRID_SEGMENT\n/TYPE=kinarm\n/NAME=RK1\n/REFERENCE_OBJECT=Proximal "
      "Joint\n/REFERENCE_OBJECT_NAMES=SHO\n"
      "/REFERENCE_OBJECT_TYPES=TARGET\n/TRACKING_TYPES=TARGET\n/TRACKING_NAMES=S1\n;\n"
      "HYBRID_SEGMENT\n/TYPE=Lokomat\n/NAME=RL1\n/REFERENCE_OBJECT=Angle+Joint\n"
      "/REFERENCE_OBJECT_NAMES=RightHipPot+Right_Lokomat_Hip\n/REFERENCE_OBJECT_TYPES=SIGNAL+LANDMARK\n"
      "/TRACKING_TYPES=TARGET\n/TRACKING_NAMES=S2\n;\n");
  ASSERT_EQ(ErrorCount(), 0) << (log.entries.empty() ? std::string() : log.entries.back().text);
  ASSERT_NE(dynamic_cast<CSegment_KINARM*>(model->FindHybridSegment("RK1")), nullptr);
  ASSERT_NE(dynamic_cast<CSegment_LOKOMAT*>(model->FindHybridSegment("RL1")), nullptr);

  // Applying a template builds the model, and a built Lokomat link is kinematic only: build this
  // one too, so that both texts describe built models.
  RunText("Build_Model\n;\n");
  const std::string text = SavedTemplate("devices.mdh");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_NE(text.find("/TYPE=KINARM"), std::string::npos);
  EXPECT_NE(text.find("/TYPE=LOKOMAT"), std::string::npos);

  // From here the commands act on this empty second model, so segments found in it must come from
  // the template.
  LinkModel_Hybrid* copy = NewCurrentModel();
  RunText("Apply_Model_Template\n/MODEL_TEMPLATE=" + scratch.File("devices.mdh") + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  // The cast gives null for a missing segment and for one of another class, so the assertions
  // below check presence and kind together.
  const auto* arm = dynamic_cast<CSegment_KINARM*>(copy->FindHybridSegment("RK1"));
  const auto* hip = dynamic_cast<CSegment_LOKOMAT*>(copy->FindHybridSegment("RL1"));
  ASSERT_NE(arm, nullptr);
  ASSERT_NE(hip, nullptr);
  EXPECT_EQ(hip->GetAngleSignal(), "RightHipPot");
  // Saves the copy, still the current model; comparing whole texts also catches differences in
  // properties not checked by name above.
  EXPECT_EQ(SavedTemplate("again.mdh"), text);
}

}  // namespace
