// The conventional gait model on the Helen Hayes markers: calibrated and built on a synthetic
// standing trial, posed over a synthetic 10,000-frame walk (the pelvis progressing and swaying,
// each leg swinging about its hip): the segment poses with the joint-centre targets they publish,
// and the whole per-file pipeline. Frames per second are reported as "frames/s".
// Goals: at least 100,000 frames/s for the poses and 50,000 for the pipeline.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "bench_workspace.h"
#include "core/processing_log.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "models/classic/vcm_model.h"
#include "models/classic/vcm_test_support.h"
#include "models/gait_subject.h"
#include "platform/scripted_user_interface.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace {

using Point = std::array<float, 3>;
constexpr int32_t kGaitFrames = 10000;

// A marker at a frame of the walk (frame 0: standing): the legs' markers swing about the hip in
// opposite phase, the knee bending the shank and foot markers further; the whole subject
// progresses along +y.
Point Place(const std::string& label, const Point& standing, int32_t frame) {
  if (frame == 0) return standing;
  const float t = static_cast<float>(frame) / 100.0f;
  Point p = standing;
  if (label != "SACR" && label.substr(1) != "ASI") {
    const float phase = label[0] == 'L' ? 3.14159f : 0.0f;
    const auto swing = [&](float angle, float pivotY, float pivotZ) {
      const float c = std::cos(angle), s = std::sin(angle);
      const float y = p[1] - pivotY, z = p[2] - pivotZ;
      p[1] = pivotY + c * y - s * z;
      p[2] = pivotZ + s * y + c * z;
    };
    const bool belowKnee = label.substr(1) == "TIB" || label.substr(1) == "ANK" || label.substr(1) == "TOE";
    if (belowKnee) swing(-0.5f * (1.0f + std::sin(6.0f * t + phase)) * 0.6f, -0.01f, 0.50f);
    swing(0.4f * std::sin(6.0f * t + phase), -0.02f, 0.88f);
  }
  p[0] += 0.01f * std::sin(3.0f * t);
  p[1] += 1.2f * t;
  return p;
}

std::unique_ptr<C3DFile> Trial(CDataTable& table, const std::string& path, int32_t frames, bool standing) {
  const std::map<std::string, Point> markers = gaitsubject::StandingMarkers();
  return vcmtest::MakeC3DTrial(table, path, vcmtest::Labels(markers), frames,
                               [&markers, standing](const std::string& label, int32_t frame) {
                                 return Place(label, markers.at(label), standing ? 0 : frame);
                               });
}

// The workspace (the model finds its calibration file through the registry), the two trials and
// the model built on the standing one.
struct GaitModel {
  GaitModel() {
    table = new CDataTable;  // the object list deletes the process's table when it goes
    objects = std::make_unique<CObjList>();
    models = std::make_unique<CWorkspaceModelList>(*objects);
    files = std::make_unique<CWorkspaceFileList>(*objects, *models);
    const Installed installed(*this);
    C3DFile* standing = Trial(*table, "/bench/standing.c3d", 100, true).release();
    files->AddFileToWorkspace(standing);
    SetCalibrationFileFlag(standing, true);
    walk = Trial(*table, "/bench/walk.c3d", kGaitFrames, false).release();
    files->AddFileToWorkspace(walk);
    auto created = std::make_unique<LinkModel_VCM>(table);
    model = created.get();
    model->SetName(standing->GetFileName());
    model->SetCalibrationFilePath(standing->GetFileName());
    objects->Add(std::move(created));
    model->CalibrateFromStaticTrial(standing, 1);
    model->SetSubjectMass(70.0);
    model->RunSetUpSteps();
    walk->SetModelName(model->GetName());
  }
  ~GaitModel() {
    const Installed installed(*this);
    files.reset();
    models.reset();
    objects.reset();
  }
  // The process's workspace is this one while it lives.
  struct Installed : benchmodels::WorkspaceScope {
    explicit Installed(GaitModel& g) : benchmodels::WorkspaceScope(g.table, g.files.get(), g.models.get()) {}
  };
  kw::platform::ScriptedUserInterface ui;
  std::unique_ptr<CObjList> objects;
  std::unique_ptr<CWorkspaceModelList> models;
  std::unique_ptr<CWorkspaceFileList> files;
  CDataTable* table = nullptr;
  C3DFile* walk = nullptr;
  LinkModel_VCM* model = nullptr;
};

GaitModel& Model() {
  static GaitModel gait;
  return gait;
}

// Anchor: a floor of 100,000 frames/s on one core; BM_ConventionalGaitPipeline runs beside it.
void BM_ConventionalGaitPoses(benchmark::State& state) {
  GaitModel& g = Model();
  const GaitModel::Installed installed(g);
  CProcessingLog log;
  for (auto _ : state) {
    g.model->Initialize(*g.walk, log);  // fresh pose buffers, as the pipeline starts them
    g.model->ComputeModelPose(*g.walk, log);
    log.entries.clear();
    benchmark::DoNotOptimize(g.walk->GetSegmentResidual(kGaitFrames, 1));
  }
  int posed = 0;
  for (size_t s = 1; s < g.model->segments.size(); ++s)
    posed += g.walk->GetSegmentResidual(kGaitFrames / 2, static_cast<int32_t>(s)) >= 0.0f;
  state.counters["segments posed"] = posed;
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kGaitFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConventionalGaitPoses)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ConventionalGaitPipeline(benchmark::State& state) {
  GaitModel& g = Model();
  const GaitModel::Installed installed(g);
  CProcessingLog log;
  for (auto _ : state) {
    g.model->ComputePoseForFile(g.walk, log);
    log.entries.clear();
    benchmark::DoNotOptimize(g.walk->GetSegmentResidual(kGaitFrames, 1));
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kGaitFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConventionalGaitPipeline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
