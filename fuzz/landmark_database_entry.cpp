// A landmark-database entry from arbitrary text, run against a shank model calibrated on a small
// standing trial: the restricted load refuses any command but the affine-scaling landmark, which
// then checks every number, name and marker it is given.

#include <cstdint>
#include <memory>
#include <string>

#include "commands/model_building/landmark_commands.h"
#include "commands/model_building/model_building_commands.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "pipeline/command_catalogue.h"
#include "platform/scripted_user_interface.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

// One calibrated shank model and the workspace around it, reused from input to input. The global
// pointers set here refer to its members, so it has to outlive every entry run; model is a plain
// pointer to the object handed to objects.
struct Setup {
  // Members are initialised in declaration order: objects first, then models, then files, whose
  // constructor takes both. Reordering them would pass members on before they are constructed.
  Setup() : models(objects), files(objects, models) {
    CreateTextCatalogue();
    kw::models::AddModelBuildingCommandFactories();
    RegisterAllCommands(catalogue);
    g_pDataTable = new CDataTable;
    g_pWorkspaceFileList = &files;
    g_pWorkspaceModelList = &models;
    previous = kw::data::SetWorkspace(&files);
    // The standing trial: knee, ankle and three shank markers, still for five frames.
    const struct {
      const char* name;
      float x, y, z;
    } markers[] = {{"KL", 0.05f, 0, 0.5f}, {"KM", -0.05f, 0, 0.5f}, {"AL", 0.04f, 0, 0.1f}, {"AM", -0.04f, 0, 0.1f},
                   {"T1", 0.06f, 0.02f, 0.4f}, {"T2", 0.06f, -0.02f, 0.3f}, {"T3", 0, 0.06f, 0.35f}};
    auto* file = new ZIdCapDataFile;
    file->m_pDataTable = g_pDataTable;
    file->m_FileName = "/trials/static.c3d";
    file->m_FrameCount = 5;
    file->m_PointRate = 100.0f;
    // Label 0 is ORIGIN and the markers follow from index 1, so the seven markers give eight
    // labels and m_PointsUsed becomes 7.
    file->m_PointLabels.assign(1, "ORIGIN");
    g_pDataTable->AddFileEntry(file->m_FileName);
    for (const auto& m : markers) {
      file->m_PointLabels.push_back(m.name);
      auto* row = new CRow(file->m_FileName, m.name, "", SignalTypes::TARGET, 0);
      row->componentsStored = row->componentsUsed = 5;
      // Five values go in per frame, the position and two zeros, so each row ends with 25 samples,
      // in step with the component count of 5.
      for (int f = 0; f < 5; ++f) row->samples.insert(row->samples.end(), {m.x, m.y, m.z, 0.0f, 0.0f});
      g_pDataTable->AddSignal(row);
    }
    file->m_PointsUsed = static_cast<uint16_t>(file->m_PointLabels.size() - 1);
    SetCalibrationFileFlag(file, true);
    files.AddFileToWorkspace(file);
    auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model = created.get();
    model->SetName(file->m_FileName);
    model->calibrationFilePath = file->m_FileName;
    CProcessingLog log;
    kw::models::SetModelMetric(*model, "Mass", "70", log);
    kw::models::HybridSegmentDefinition shank;
    shank.type = "Kestrova";
    shank.name = "RSK";
    // The knee pair lies at z 0.5 and the ankle pair at 0.1, both centred on x 0, so the midpoints
    // of the two ends are 0.4 apart.
    shank.referenceObjects = {{"Lateral Proximal", "TARGET", "KL", false},
                              {"Medial Proximal", "TARGET", "KM", false},
                              {"Lateral Distal", "TARGET", "AL", false},
                              {"Medial Distal", "TARGET", "AM", false}};
    shank.useCalibrationTargetsForTracking = false;
    shank.trackingNames = {"T1", "T2", "T3"};
    shank.trackingTypes = {"TARGET", "TARGET", "TARGET"};
    kw::models::DefineHybridSegment(*model, shank, log);
    // Calibration comes after the marker rows and the segment definition it draws on, and before
    // the build.
    model->CalibrateFromStaticTrial(file, 0);
    model->BuildModel(log);
    // The move leaves created empty, which is why the plain pointer was taken from it earlier.
    objects.Add(std::move(created));
    models.currentModel = model;
  }
  kw::platform::ScriptedUserInterface ui;
  CCommandCatalogue catalogue;
  CObjList objects;
  CWorkspaceModelList models;
  CWorkspaceFileList files;
  IWorkspaceServices* previous = nullptr;
  LinkModel_Hybrid* model = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  // Setup is static, so boxes left by one input would otherwise carry over into the next.
  setup.ui.boxes.clear();
  CProcessingLog log;
  kw::models::RunLandmarkDatabaseEntryText("fuzz-entry.txt", std::string(reinterpret_cast<const char*>(data), size), log);
  // Landmarks the entries add stay few: the model is emptied of them between inputs.
  setup.model->landmarks.clear();
  return 0;
}
