// The KINARM model on a synthetic two-arm trial of 100,000 frames (1 kHz, one analog sample per
// frame): opened through the dispatcher, which makes and assigns the model, then the whole
// per-file pipeline (poses, planar kinematics and the arms' torques). Frames per second are
// reported as "frames/s".
// Goal: at least 100,000 frames/s.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/processing_log.h"
#include "importers/dispatcher.h"
#include "models/devices/kinarm_test_support.h"
#include "platform/scripted_user_interface.h"
#include "workspace/document/document_globals.h"

namespace {

constexpr int kKinarmFrames = 100000;

struct KinarmBench {
  KinarmBench() {
    kinarmtest::TrialSpec spec;
    spec.frames = kKinarmFrames;
    kinarmtest::AddDeviceParameters(spec);
    kinarmtest::AddArmMotion(spec);
    const std::string path = kinarmtest::WriteTrial(workspace.scratch.File("AB0012.c3d"), spec);
    g_bAutoKinarmSegments = true;
    std::string name;
    CProcessingLog log;
    kw::importers::OpenFileByExtension(path, kw::importers::kMaskC3D, name, 0, "", &log);
    g_bAutoKinarmSegments = false;
    model = workspace.Model("AB_kinarm_visit1");
    trial = workspace.files->FindFile(path);
  }
  kw::platform::ScriptedUserInterface ui;
  kinarmtest::KinarmWorkspace workspace;
  LinkModel_HybridKinarm* model = nullptr;
  ZIdCapDataFile* trial = nullptr;
};

void BM_KinarmPipeline(benchmark::State& state) {
  static KinarmBench bench;
  if (bench.model == nullptr || bench.trial == nullptr) {
    state.SkipWithError("the synthetic KINARM trial made no model");
    return;
  }
  CProcessingLog log;
  for (auto _ : state) {
    bench.model->ComputePoseForFile(bench.trial, log);
    log.entries.clear();
    benchmark::DoNotOptimize(bench.trial->GetSegmentResidual(kKinarmFrames, 1));
  }
  state.counters["segments"] = static_cast<double>(bench.model->segments.size());
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(kKinarmFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_KinarmPipeline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
