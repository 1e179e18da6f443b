// A seven-segment lower-body hybrid model (pelvis, thighs, shanks, feet) calibrated on a synthetic
// standing trial and posed over a synthetic 10,000-frame walk: the segment poses alone, the
// whole per-file pipeline (poses, landmarks, kinematics, centre of mass; the force steps do
// nothing until the force computations are installed), and inverse kinematics of the seven
// segments as one link by each minimiser. Frames per second are reported as "frames/s".
// Goals: at least 40,000 frames/s for the poses and for the pipeline; inverse kinematics at least
// 2,000 frames/s with the Levenberg-Marquardt minimiser and 1,000 with the quasi-Newton one.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "data/signal_types.h"
#include "models/core/model_based_signals.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

using Point = std::array<float, 3>;
constexpr int32_t kWalkFrames = 10000;

// One segment: its anatomical markers (lateral/medial at both ends) and four tracking markers,
// in the segment's own frame at rest, and where the segment's frame stands in the standing trial.
struct SegmentLayout {
  std::string name;
  Point rest;  // origin in the standing trial
  float length, proximalRadius, distalRadius;
};

const std::vector<SegmentLayout>& Layout() {
  static const std::vector<SegmentLayout> segments = {
      {"RPV", {0.0f, 0.0f, 1.0f}, 0.12f, 0.13f, 0.09f},   {"RTH", {0.09f, 0.0f, 0.9f}, 0.4f, 0.08f, 0.05f},
      {"RSK", {0.09f, 0.0f, 0.5f}, 0.4f, 0.05f, 0.035f},  {"RFT", {0.09f, 0.05f, 0.1f}, 0.18f, 0.04f, 0.03f},
      {"LTH", {-0.09f, 0.0f, 0.9f}, 0.4f, 0.08f, 0.05f},  {"LSK", {-0.09f, 0.0f, 0.5f}, 0.4f, 0.05f, 0.035f},
      {"LFT", {-0.09f, 0.05f, 0.1f}, 0.18f, 0.04f, 0.03f},
  };
  return segments;
}

// Marker positions in the segment frame (x lateral for the right side, z up along the segment).
std::map<std::string, Point> LocalMarkers(const SegmentLayout& s) {
  const float side = s.name[0] == 'L' ? -1.0f : 1.0f;
  return {
      {s.name + "_PL", {side * s.proximalRadius, 0.0f, 0.0f}},
      {s.name + "_PM", {-side * s.proximalRadius, 0.0f, 0.0f}},
      {s.name + "_DL", {side * s.distalRadius, 0.0f, -s.length}},
      {s.name + "_DM", {-side * s.distalRadius, 0.0f, -s.length}},
      {s.name + "_T1", {side * 0.06f, 0.03f, -0.3f * s.length}},
      {s.name + "_T2", {side * 0.07f, -0.02f, -0.5f * s.length}},
      {s.name + "_T3", {side * 0.02f, 0.07f, -0.6f * s.length}},
      {s.name + "_T4", {side * 0.05f, 0.05f, -0.8f * s.length}},
  };
}

// The segment's pose at a frame of the walk: a swing about the medio-lateral axis and a forward
// progression; frame 0 is the standing pose.
Point Place(const SegmentLayout& s, const Point& local, int32_t frame) {
  const float t = static_cast<float>(frame) / 100.0f;
  const float phase = s.name[0] == 'L' ? 3.14159f : 0.0f;
  const float angle = frame == 0 ? 0.0f : 0.4f * std::sin(6.0f * t + phase) * (s.name == "RPV" ? 0.1f : 1.0f);
  const float c = std::cos(angle), sn = std::sin(angle);
  const Point rotated{local[0], c * local[1] - sn * local[2], sn * local[1] + c * local[2]};
  const float forward = frame == 0 ? 0.0f : 1.2f * t;
  return {s.rest[0] + rotated[0], s.rest[1] + rotated[1] + forward, s.rest[2] + rotated[2]};
}

std::unique_ptr<ZIdCapDataFile> Trial(CDataTable& table, const std::string& path, int32_t frames, bool standing) {
  auto file = std::make_unique<ZIdCapDataFile>();
  file->m_pDataTable = &table;
  file->m_FileName = path;
  file->m_FrameCount = frames;
  file->m_PointRate = 100.0f;
  file->m_PointLabels.assign(1, "ORIGIN");
  table.AddFileEntry(path);
  for (const SegmentLayout& s : Layout()) {
    for (const auto& [name, local] : LocalMarkers(s)) {
      file->m_PointLabels.push_back(name);
      auto* row = new CRow(path, name, "", SignalTypes::TARGET, 0);
      row->componentsStored = row->componentsUsed = 5;
      row->rate = row->pointRate = 100.0f;
      row->samples.reserve(static_cast<size_t>(frames) * 5);
      for (int32_t f = 1; f <= frames; ++f) {
        const Point p = Place(s, local, standing ? 0 : f);
        row->samples.insert(row->samples.end(), {p[0], p[1], p[2], 0.0f, 0.0f});
      }
      table.AddSignal(row);
    }
  }
  file->m_PointsUsed = static_cast<uint16_t>(file->m_PointLabels.size() - 1);
  return file;
}

// The seven-segment model, calibrated on the standing trial and built.
std::unique_ptr<LinkModel_Hybrid> BuildLowerBodyModel(CDataTable& table, ZIdCapDataFile& standing) {
auto model = std::make_unique<LinkModel_Hybrid>(&table);
  model->SetName(standing.GetFileName());
  model->calibrationFilePath = standing.GetFileName();
  CProcessingLog log;
  kw::models::SetModelMetric(*model, "Mass", "70", log);
  for (const SegmentLayout& s : Layout()) {
    kw::models::HybridSegmentDefinition d;
    d.type = "Kestrova";
    d.name = s.name;
    d.referenceObjects = {{"Lateral Proximal", "TARGET", s.name + "_PL", false},
                          {"Medial Proximal", "TARGET", s.name + "_PM", false},
                          {"Lateral Distal", "TARGET", s.name + "_DL", false},
                          {"Medial Distal", "TARGET", s.name + "_DM", false}};
    d.useCalibrationTargetsForTracking = false;
    d.trackingNames = {s.name + "_T1", s.name + "_T2", s.name + "_T3", s.name + "_T4"};
    d.trackingTypes.assign(4, "TARGET");
    if (s.name == "RPV") d.depth = 0.15f;
    kw::models::DefineHybridSegment(*model, d, log);
  }
  for (const char* side : {"R", "L"}) {
    CLandmarkItem hip;
    hip.name = std::string(side) + "_HIP";
    hip.segmentName = "RPV";
    hip.usePercentage = false;
    hip.offsetExpressions = {side[0] == 'R' ? "0.09" : "-0.09", "0", "-0.1"};
    kw::models::DefineLandmark(*model, hip, log);
  }
  model->CalibrateFromStaticTrial(&standing, 0);
  model->BuildModel(log);
  return model;
}

struct WalkingModel {
  WalkingModel() {
    standing = Trial(table, "/bench/standing.c3d", 100, true);
    walk = Trial(table, "/bench/walk.c3d", kWalkFrames, false);
    model = BuildLowerBodyModel(table, *standing);
    walk->SetModelName(model->GetName());
  }
  ~WalkingModel() { model.reset(); }
  CDataTable table;
  std::unique_ptr<ZIdCapDataFile> standing, walk;
  std::unique_ptr<LinkModel_Hybrid> model;
};

WalkingModel& Model() {
  static WalkingModel walking;
  return walking;
}

void BM_SegmentPoses(benchmark::State& state) {
  WalkingModel& w = Model();
  CProcessingLog log;
  for (auto _ : state) {
    w.model->Initialize(*w.walk, log);  // fresh pose buffers, as the pipeline starts them
    w.model->ComputeModelPose(*w.walk, log);
    log.entries.clear();
    benchmark::DoNotOptimize(w.walk->GetSegmentResidual(kWalkFrames, 1));
  }
  int posed = 0;
  for (size_t s = 1; s < w.model->segments.size(); ++s) posed += w.walk->GetSegmentResidual(kWalkFrames / 2, static_cast<int32_t>(s)) >= 0.0f;
  state.counters["segments posed"] = posed;
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(kWalkFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SegmentPoses)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PipelineWithoutForces(benchmark::State& state) {
  WalkingModel& w = Model();
  CProcessingLog log;
  for (auto _ : state) {
    w.model->ComputePoseForFile(w.walk.get(), log);
    log.entries.clear();
    benchmark::DoNotOptimize(w.walk->GetSegmentResidual(kWalkFrames, 1));
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(kWalkFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PipelineWithoutForces)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same model with one inverse-kinematics link: the pelvis free on the laboratory, the hips and
// ankles turning about three axes, the knees about one (unfiltered, so the solve alone is timed).
// The six-degree-of-freedom poses the solve starts from are computed once.
struct IKWalkingModel : WalkingModel {
  IKWalkingModel() {
    CProcessingLog log;
    const struct {
      const char* segment;
      const char* parent;
      std::array<bool, 6> free;
    } members[] = {{"RPV", "LAB", {true, true, true, true, true, true}},
                   {"RTH", "RPV", {false, false, false, true, true, true}},
                   {"RSK", "RTH", {false, false, false, true, false, false}},
                   {"RFT", "RSK", {false, false, false, true, true, true}},
                   {"LTH", "RPV", {false, false, false, true, true, true}},
                   {"LSK", "LTH", {false, false, false, true, false, false}},
                   {"LFT", "LSK", {false, false, false, true, true, true}}};
    for (const auto& m : members) {
      kw::models::IKSegmentDefinition d;
      d.segmentName = m.segment;
      d.parentName = m.parent;
      d.linkName = "Body";
      d.free = m.free;
      d.filterFrequency = 0.0f;
      kw::models::DefineIKDegreesOfFreedom(*model, d, log);
    }
    model->BuildModel(log);
    model->Initialize(*walk, log);
    model->ComputeModelPose(*walk, log);
    model->poseMethod = 1;
  }
};

IKWalkingModel& IKModel() {
  static IKWalkingModel walking;
  return walking;
}

// state.range(0): 0 least squares (Levenberg-Marquardt), 1 quasi-Newton. Anchors: a floor of 3,000
// frames/s on one core for Levenberg-Marquardt, and BM_SegmentPoses of the same model and walk run
// beside it (a load on the machine slows both alike).
void BM_InverseKinematics(benchmark::State& state) {
  IKWalkingModel& w = IKModel();
  w.model->ikOptimizer = static_cast<int32_t>(state.range(0));
  CProcessingLog log;
  for (auto _ : state) {
    w.model->ComputeInverseKinematics(w.walk.get(), &log);
    log.entries.clear();
    benchmark::DoNotOptimize(w.walk->GetSegmentResidual(kWalkFrames, 1));
  }
  state.counters["degrees of freedom"] = static_cast<double>(w.walk->m_InverseKinematicsRows.size());
  state.counters["solved to"] = w.walk->m_InverseKinematicsSecond;
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(kWalkFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InverseKinematics)->Arg(0)->Arg(1)->ArgName("quasi_newton")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every model-based signal the seven-segment model offers over a 1,000-frame walk: for the six
// joints angle, velocity, acceleration, helical angle and rotation; for the seven segments the
// centre of gravity, its velocity, the potential and the total energy; the model's centre of mass
// and energy (60 definitions), through the engine and through Compute_Model_Based_Data.
constexpr int32_t kSignalFrames = 1000;

struct NamedDefinition {
  std::string name;
  LinkModelSignalDefinition definition;
};

std::vector<NamedDefinition> SignalDefinitions() {
  std::vector<NamedDefinition> all;
  const auto add = [&all](const std::string& name, int32_t function, const std::string& segment,
                          const std::string& reference) {
    LinkModelSignalDefinition d;
    d.value0 = function;
    d.text1 = segment;
    d.text2 = reference;
    d.text3 = "LAB";
    d.text7 = "XYZ";
    all.push_back({name, d});
  };
  const std::pair<const char*, const char*> joints[] = {{"RTH", "RPV"}, {"RSK", "RTH"}, {"RFT", "RSK"},
                                                         {"LTH", "RPV"}, {"LSK", "LTH"}, {"LFT", "LSK"}};
  for (const auto& [segment, reference] : joints) {
    for (const int32_t function : {SignalTypes::JOINT_ANGLE, SignalTypes::JOINT_VELOCITY, SignalTypes::JOINT_ACCELERATION,
                                   SignalTypes::HELICAL_ANGLE, SignalTypes::JOINT_ROTATION})
      add(std::string(segment) + "_" + SignalTypeName(function), function, segment, reference);
  }
  for (const SegmentLayout& s : Layout()) {
    for (const int32_t function : {SignalTypes::SEG_CGPOSITION, SignalTypes::SEG_VELOCITY, SignalTypes::POTENTIAL_ENERGY,
                                   SignalTypes::SEGMENT_ENERGY_TOTAL})
      add(s.name + "_" + SignalTypeName(function), function, s.name, "LAB");
  }
  add("MODEL_COG", SignalTypes::MODEL_COG, "", "LAB");
  add("MODEL_ENERGY", SignalTypes::MODEL_ENERGY_SCALAR, "", "LAB");
  return all;
}

// A workspace holding the model and a posed 1,000-frame walk, with the model commands registered.
struct SignalWorkspace {
  SignalWorkspace() : table(*new CDataTable) {
    g_pDataTable = &table;  // the object list deletes it
    previousServices = kw::data::SetWorkspace(&files);
    g_pWorkspaceFileList = &files;
    g_pWorkspaceModelList = &models;
    standing = Trial(table, "/bench/standing.c3d", 100, true).release();
    walk = Trial(table, "/bench/walk1000.c3d", kSignalFrames, false).release();
    files.AddFileToWorkspace(walk);
    auto built = BuildLowerBodyModel(table, *standing);
    model = built.get();
    objects.Add(std::move(built));
    models.currentModel = model;
    walk->SetModelName(model->GetName());
    CProcessingLog log;
    model->ComputePoseForFile(walk, log);
    files.SetSelection(walk->GetFileName(), false);
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    RegisterAllCommands(catalogue);
    std::string text;
    for (const NamedDefinition& d : SignalDefinitions()) {
      kw::models::CCommandComputeLinkModelBasedSignal command;
      command.SetParametersFromDefinition(d.definition, d.name);
      text += command.GetScriptText() + "\n";
    }
    pipeline.LoadScriptText(text);
  }
  ~SignalWorkspace() {
    kw::data::SetWorkspace(previousServices);
    g_pWorkspaceFileList = nullptr;
    g_pWorkspaceModelList = nullptr;
    delete standing;
  }
  CDataTable& table;
  CObjList objects;
  CWorkspaceModelList models{objects};
  CWorkspaceFileList files{objects, models};
  IWorkspaceServices* previousServices = nullptr;
  ZIdCapDataFile* standing = nullptr;
  ZIdCapDataFile* walk = nullptr;
  LinkModel_Hybrid* model = nullptr;
  CCommandCatalogue catalogue;
  CPipeline pipeline;
};

SignalWorkspace& Signals() {
  static SignalWorkspace workspace;
  return workspace;
}

void BM_ModelSignalsThroughTheEngine(benchmark::State& state) {
  SignalWorkspace& w = Signals();
  const std::vector<NamedDefinition> definitions = SignalDefinitions();
  for (auto _ : state) {
    for (const NamedDefinition& d : definitions)
      kw::models::ComputeLinkModelSignal(*w.walk, *w.model, d.name, d.definition, true);
  }
  state.counters["definitions"] = static_cast<double>(definitions.size());
  const CRow* knee = w.table.FindSignal(w.walk->GetFileName(), "RSK_JOINT_ANGLE", SignalTypes::LINK_MODEL_BASED, false, "");
  state.counters["knee frames"] = knee != nullptr ? static_cast<double>(knee->samples.size() / 3) : 0.0;
}
BENCHMARK(BM_ModelSignalsThroughTheEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ModelSignalsThroughTheCommands(benchmark::State& state) {
  SignalWorkspace& w = Signals();
  CProcessingLog log;
  int errors = 0;
  for (auto _ : state) {
    w.pipeline.Run(nullptr, log, false, false);
    for (const auto& entry : log.entries) errors += entry.severity == LOG_ERROR;
    log.entries.clear();
  }
  state.counters["commands"] = static_cast<double>(w.pipeline.Commands.size());
  state.counters["errors"] = errors;
}
BENCHMARK(BM_ModelSignalsThroughTheCommands)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
