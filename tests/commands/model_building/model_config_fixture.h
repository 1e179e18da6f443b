// A workspace for the model set-up commands: a standing trial of a shank with knee markers and a
// reference point, a hybrid model of it (calibrated, built, active) and a walking trial of three
// frames whose frame 2 repeats the standing positions, assigned to the model.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "models/hybrid/hybrid_test_support.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "data/row.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "pipeline/pipeline_fixture.h"

namespace modelconfig {

using Point = std::array<float, 3>;

inline const std::map<std::string, Point>& Markers() {
  static const std::map<std::string, Point> markers = [] {
    std::map<std::string, Point> m = hybridtest::StandingMarkers();
    m["RKNE"] = {0.1f, 0.0f, 0.5f};
    m["LKNE"] = {-0.1f, 0.0f, 0.5f};
    m["REF"] = {0.02f, 0.03f, 0.45f};
    return m;
  }();
  return markers;
}

// The walking trial: frame 2 is the standing pose, the others are shifted along X and turned.
inline Point WalkPosition(const std::string& name, int32_t frame) {
  Point p = Markers().at(name);
  if (frame == 2) return p;
  const float shift = 0.1f * static_cast<float>(frame);
  return {p[0] + shift, p[2] * 0.1f + p[1], p[2]};
}

struct FactoriesFirst {
  FactoriesFirst() {
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
  }
};

class ModelConfigTest : private FactoriesFirst, public PipelineTest {
 protected:
  static constexpr const char* kStanding = "/trials/static.c3d";
  static constexpr const char* kWalk = "/trials/walk.c3d";

  ModelConfigTest() {
    g_pWorkspaceModelList = &workspace.models;
    hybridtest::Trial standingTrial;
    standingTrial.path = kStanding;
    for (const auto& [name, p] : Markers()) standingTrial.labels.push_back(name);
    standing = workspace.Add(standingTrial, [](const std::string& name, int32_t) { return Markers().at(name); }, true);
    hybridtest::Trial walkTrial = standingTrial;
    walkTrial.path = kWalk;
    walkTrial.frames = 3;
    walk = workspace.Add(walkTrial, WalkPosition, false);
    model = NewModel(kStanding, {hybridtest::Shank()});
    walk->SetModelName(model->GetName());
    workspace.files.SetActiveFile(walk);
    g_pWorkspaceModelList->currentModel = model;
  }
  ~ModelConfigTest() override { g_pWorkspaceModelList = nullptr; }

  // A calibrated, built hybrid model of the segments, named after its standing trial and owned by
  // the workspace.
  LinkModel_Hybrid* NewModel(const std::string& name, const std::vector<kw::models::HybridSegmentDefinition>& segments) {
    auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    LinkModel_Hybrid* m = created.get();
    m->SetName(name);
    m->calibrationFilePath = name;
    CProcessingLog setup;
    kw::models::SetModelMetric(*m, "Mass", "70", setup);
    for (const auto& segment : segments) kw::models::DefineHybridSegment(*m, segment, setup);
    if (ZIdCapDataFile* file = workspace.files.FindCalibrationFileByPath(name)) m->CalibrateFromStaticTrial(file, 0);
    m->BuildModel(setup);
    workspace.objects.Add(std::move(created));
    return m;
  }

  // An event label of the walking trial at a 1-based frame.
  void AddEvent(const std::string& label, int32_t frame) {
    auto* row = new CRow(kWalk, label, "", SignalTypes::EVENT_LABEL, 0);
    row->componentsStored = row->componentsUsed = 1;
    row->samples = {static_cast<float>(frame - 1) / walk->GetPointRate()};
    g_pDataTable->AddSignal(row);
  }

  // The error lines of the log, one a line (for failure messages).
  std::string Errors() const {
    std::string text;
    for (const std::string& line : Lines(LOG_ERROR)) text += line + "\n";
    return text;
  }

  CRow* Target(const std::string& file, const std::string& name) {
    return g_pDataTable->FindSignal(file, name, SignalTypes::TARGET, false, "");
  }

  hybridtest::Workspace workspace;
  ZIdCapDataFile* standing = nullptr;
  ZIdCapDataFile* walk = nullptr;
  LinkModel_Hybrid* model = nullptr;
};

// A command's script text with one parameter a line, as scripts are written (parameters are
// separated by blanks here).
inline std::string Script(const std::string& command, const std::string& parameters) {
  std::string text = command;
  for (char c : parameters) text += c == ' ' ? '\n' : c;
  return text + "\n;\n";
}

inline void ExpectNear(const Point& actual, const Point& expected, float tolerance, const std::string& what) {
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " component " << k;
}

}  // namespace modelconfig
