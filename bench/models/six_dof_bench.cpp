// The six-degree-of-freedom model with seven segments (pelvis, thighs, shanks, feet), each resting
// on four end markers and tracked by three markers of a synthetic standing trial, posed over a
// synthetic 10,000-frame trial in which every segment turns about its own axis while the subject
// progresses. Frames per second are reported as "frames/s".
// Goal: at least 50,000 frames/s.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "bench_workspace.h"
#include "core/processing_log.h"
#include "data/c3d/c3d_file.h"
#include "models/classic/ksx_model.h"
#include "models/classic/vcm_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

using KsxPoint = std::array<float, 3>;
constexpr int32_t kSixDofFrames = 10000;
constexpr const char* kSixDofCodes[7] = {"RPV", "RTH", "RSK", "RFT", "LTH", "LSK", "LFT"};

// Segment s spans z from top to top - 0.4 at x = 0.3 s: end markers 0.1 apart across it, tracking
// markers off its axis.
std::map<std::string, KsxPoint> SixDofMarkers() {
  std::map<std::string, KsxPoint> markers;
  for (int s = 0; s < 7; ++s) {
    const std::string c = kSixDofCodes[s];
    const float x = 0.3f * static_cast<float>(s), top = 1.0f;
    markers[c + "LP"] = {x + 0.05f, 0.0f, top};
    markers[c + "MP"] = {x - 0.05f, 0.0f, top};
    markers[c + "LD"] = {x + 0.05f, 0.0f, top - 0.4f};
    markers[c + "MD"] = {x - 0.05f, 0.0f, top - 0.4f};
    markers[c + "T1"] = {x + 0.06f, 0.05f, top - 0.1f};
    markers[c + "T2"] = {x + 0.06f, -0.05f, top - 0.2f};
    markers[c + "T3"] = {x + 0.07f, 0.0f, top - 0.3f};
  }
  return markers;
}

std::string SixDofModelText() {
  std::string text = "weight /kgs=70;\n";
  for (const char* code : kSixDofCodes) {
    const std::string c = code;
    text += "segment /seg_name=" + c + (c == "RPV" ? " /depth=0.15;\n" : ";\n");
    for (const char* end : {"lat_prox LP", "med_prox MP", "lat_dist LD", "med_dist MD"}) {
      const std::string e = end;
      text += "target /seg_name=" + c + " /type=" + e.substr(0, 8) + " /pt_no=" + c + e.substr(9) + ";\n";
    }
    for (const char* t : {"T1", "T2", "T3"}) text += "target /seg_name=" + c + " /type=tracking /pt_no=" + c + t + ";\n";
  }
  return text;
}

// A marker at a frame: turned about its segment's vertical axis and carried along +y.
KsxPoint SixDofPlace(const std::string& label, const KsxPoint& p, int32_t frame) {
  if (frame == 0) return p;
  const int s = static_cast<int>(std::lround((p[0] + 0.1f) / 0.3f - 0.34f));
  const float axis = 0.3f * static_cast<float>(s);
  const float a = 0.3f * std::sin(0.05f * static_cast<float>(frame) + static_cast<float>(label.size()));
  const float c = std::cos(a), n = std::sin(a), x = p[0] - axis;
  return {axis + c * x - n * p[1], n * x + c * p[1] + 0.012f * static_cast<float>(frame), p[2]};
}

struct SixDofModel {
  SixDofModel() {
    table = new CDataTable;  // the object list deletes the process's table when it goes
    objects = std::make_unique<CObjList>();
    models = std::make_unique<CWorkspaceModelList>(*objects);
    files = std::make_unique<CWorkspaceFileList>(*objects, *models);
    const benchmodels::WorkspaceScope scope(table, files.get(), models.get());
    const std::map<std::string, KsxPoint> markers = SixDofMarkers();
    const auto trial = [&](const std::string& path, int32_t frames, bool standing) {
      return vcmtest::MakeC3DTrial(*table, path, vcmtest::Labels(markers), frames,
                                   [&markers, standing](const std::string& label, int32_t frame) {
                                     return SixDofPlace(label, markers.at(label), standing ? 0 : frame);
                                   }).release();
    };
    C3DFile* standing = trial("/bench/six_dof_standing.c3d", 20, true);
    files->AddFileToWorkspace(standing);
    SetCalibrationFileFlag(standing, true);
    walk = trial("/bench/six_dof_walk.c3d", kSixDofFrames, false);
    files->AddFileToWorkspace(walk);
    auto created = std::make_unique<LinkModel_KSX>(table);
    model = created.get();
    model->SetName(standing->GetFileName());
    model->SetCalibrationFilePath(standing->GetFileName());
    objects->Add(std::move(created));
    model->CalibrateFromStaticTrial(standing, 1);
    model->ReadModelFileText(SixDofModelText());
    walk->SetModelName(model->GetName());
  }
  ~SixDofModel() {
    const benchmodels::WorkspaceScope scope(table, files.get(), models.get());
    files.reset();
    models.reset();
    objects.reset();
  }
  kw::platform::ScriptedUserInterface ui;
  std::unique_ptr<CObjList> objects;
  std::unique_ptr<CWorkspaceModelList> models;
  std::unique_ptr<CWorkspaceFileList> files;
  CDataTable* table = nullptr;
  C3DFile* walk = nullptr;
  LinkModel_KSX* model = nullptr;
};

void BM_SixDofPoses(benchmark::State& state) {
  static SixDofModel g;
  const benchmodels::WorkspaceScope scope(g.table, g.files.get(), g.models.get());
  CProcessingLog log;
  for (auto _ : state) {
    g.model->Initialize(*g.walk, log);  // fresh pose buffers, as the pipeline starts them
    g.model->ComputeModelPose(*g.walk, log);
    log.entries.clear();
    benchmark::DoNotOptimize(g.walk->GetSegmentResidual(kSixDofFrames, 1));
  }
  int posed = 0;
  for (size_t s = 1; s < g.model->segments.size(); ++s)
    posed += g.walk->GetSegmentResidual(kSixDofFrames / 2, static_cast<int32_t>(s)) >= 0.0f;
  state.counters["segments posed"] = posed;
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kSixDofFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SixDofPoses)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
