// The samples a new user starts from: the sample26 trials, the seven-segment lower-body model as
// a model template written by the program's own template writer, and the gait script that goes on
// from it. With KESTROVA_WRITE_SAMPLES set, the template test writes the template again.
#include "scripted_model_road.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_services.h"
#include "commands/file_management/file_management_commands.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "core/safe_write.h"
#include "models/hybrid/model_template.h"
#include "pipeline/output_paths.h"
#include "workspace/document/document_globals.h"
#include "kestrova_test_paths.h"

namespace road {
namespace {

const fs::path kSamples = KESTROVA_SAMPLES;
const fs::path kTemplate = kSamples / "lower_body.mdh";
const fs::path kScript = kSamples / "lower_body_gait.kss";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct SampleAngle {
  const char* name;
  const char* segment;
  const char* reference;
};
const SampleAngle kSampleAngles[] = {{"RHIP_ANGLE", "RTH", "RPV"},  {"LHIP_ANGLE", "LTH", "RPV"},
                                     {"RKNEE_ANGLE", "RSK", "RTH"}, {"LKNEE_ANGLE", "LSK", "LTH"},
                                     {"RANKLE_ANGLE", "RFT", "RSK"}, {"LANKLE_ANGLE", "LFT", "LSK"}};

class SamplesRoad : public GaitSamplesRoad {
 protected:
  static const CRow* Angle(const std::string& name) {
    return g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::LINK_MODEL_BASED, false, "");
  }
};

// The shipped trials are the sample26 pair; the shipped template is what the template writer
// writes for the road's model (tests/road/road_model.h).
TEST_F(SamplesRoad, TheShippedTemplateIsTheRoadModelAsTheTemplateWriterWritesIt) {
  for (const fs::path& shipped : {kSamples / "Standing_Hybrid_2.c3d", kSamples / "Walking_Hybrid_2.c3d"})
    EXPECT_TRUE(ReadAll(shipped) == ReadAll(SampleFolder() / shipped.filename())) << shipped;
  CProcessingLog log;
  const std::optional<std::string> text = kw::models::ModelTemplateText(*Model(), log);
  ASSERT_TRUE(text.has_value()) << ErrorLines(log);
  if (std::getenv("KESTROVA_WRITE_SAMPLES") != nullptr)
    ASSERT_TRUE(kw::core::SafeWriteBytes(kTemplate.string(), *text));
  EXPECT_EQ(ReadAll(kTemplate), *text) << "write it again with KESTROVA_WRITE_SAMPLES=1";
  EXPECT_EQ(text->find(SampleFolder().string()), std::string::npos) << "the template names no trial of this machine";
}

// Applied to a new model of the standing trial and assigned to the walk, the template gives the
// angles of the road's model, frame by frame; the shipped script then finds the gait events.
TEST_F(SamplesRoad, TheShippedTemplateGivesTheRoadsAnglesAndTheScriptItsGaitEvents) {
  ASSERT_EQ(Errors(), "");
  std::map<std::string, std::vector<float>> road;
  g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
  for (const SampleAngle& angle : kSampleAngles) {
    Run("Compute_Model_Based_Data\n/RESULT_NAME=" + std::string(angle.name) + "\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=" +
        angle.segment + "\n/REFERENCE_SEGMENT=" + angle.reference + "\n;\n");
    const CRow* row = Angle(angle.name);
    ASSERT_NE(row, nullptr) << angle.name << "\n" << Errors();
    road[angle.name] = row->samples;
    const_cast<CRow*>(row)->DeleteFromTable(*g_pDataTable);
  }

  // The shipped script on the walk: a model of the shipped standing trial (the same bytes as the
  // road's) made apart from the road's, the template applied to it, assigned to the walk.
  CPipeline script;
  script.LoadScriptFile(kScript.string());
  ASSERT_FALSE(script.Commands.empty());
  CCommandProperties trial;
  kw::pipeline::AddTrialParameters(trial, (kSamples / "Walking_Hybrid_2.c3d").string());
  script.Run(&trial, log_, false, false);
  EXPECT_EQ(Errors(), "");
  const std::string shipped = (kSamples / "Standing_Hybrid_2.c3d").string();
  auto* copy = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->FindWorkspaceModel(shipped));
  ASSERT_NE(copy, nullptr) << "the script's model of " << shipped;
  EXPECT_EQ(copy->segments.size(), Model()->segments.size());
  EXPECT_EQ(workspace_->Walking()->GetModelName(), copy->GetName());
  for (const SampleAngle& angle : kSampleAngles) {
    ASSERT_NE(Angle(angle.name), nullptr) << angle.name;
    EXPECT_TRUE(Angle(angle.name)->samples == road[angle.name]) << angle.name;
  }
  // The heel strikes and toe offs of the road: both feet's first contacts and the steps after.
  for (const char* label : {"RON", "LON", "RHS", "LHS", "RTO", "LTO"})
    EXPECT_NE(kw::events::FindEventLabel(WalkingPath(), label), nullptr) << label;
  g_pWorkspaceModelList->currentModel = Model();
  Run("Assign_Model_File\n/MOTION_FILE_NAMES=" + WalkingPath() + "\n;\n");
  EXPECT_TRUE(RemoveFileFromWorkspace(shipped));
}

}  // namespace
}  // namespace road
