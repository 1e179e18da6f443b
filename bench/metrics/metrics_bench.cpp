// Metric commands run through the pipeline: Metric_Mean with its mean and deviation rows over 200
// markers of 10,000 frames and 50 stride instances, and the per-frame convex hull.
// Goals: Metric_Mean under 100 ms; the convex hulls under 200 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "commands/event_creation/event_services.h"
#include "commands/metric/metric_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

// Times pipeline scripts against one synthetic in-memory trial that both benchmarks share. The
// first call to Shared() builds the workspace, registers the commands and points the process-wide
// globals at it. Each benchmark then hands its script to RunScript, which parses it once and times
// only the repeated runs. Whatever a run leaves in the signal table is still there for later runs.
constexpr int kMarkers = 200;
constexpr int kFrames = 10000;
constexpr float kRate = 100.0f;
const char* const kFile = "/bench/walk.c3d";

struct Workspace {
  Workspace() : models(objects), files(objects, models) {
    CreateTextCatalogue();
    kw::commands::AddSignalMathCommandFactories();
    kw::commands::AddMetricCommandFactories();
    RegisterAllCommands(catalogue);
    kw::data::SetWorkspace(&files);
    g_pWorkspaceFileList = &files;
    g_pWorkspaceModelList = &models;
    g_pDataTable = new CDataTable;  // the object list deletes it
    kw::events::InstallEventSearches();
    auto* file = new ZIdCapDataFile;
    file->m_FileName = kFile;
    file->m_FrameCount = kFrames;
    file->m_PointRate = kRate;
    file->m_pDataTable = g_pDataTable;
    files.AddFileToWorkspace(file);
    files.SetSelection("ALL_FILES", false);
    for (int m = 0; m < kMarkers; ++m) {
      auto* row = new CRow(kFile, "M" + std::to_string(m), "", SignalTypes::TARGET, 0);
      row->componentsStored = 5;
      row->componentsUsed = 3;
      row->rate = kRate;
      row->samples.resize(static_cast<size_t>(kFrames) * 5);
      // Samples lie frame after frame, five floats each, so frame 2 starts at index 10. The marker
      // number shifts the phase of x and sets a constant z, while y is the same for all markers.
      for (int f = 0; f < kFrames; ++f) {
        float* v = row->samples.data() + static_cast<size_t>(f) * 5;
        const float t = static_cast<float>(f) / kRate;
        v[0] = std::sin(t + static_cast<float>(m));
        v[1] = std::cos(2.0f * t);
        v[2] = static_cast<float>(m);
        v[3] = v[4] = 0.0f;
      }
      g_pDataTable->AddSignal(row);
    }
    // Eight corners of a box that breathes, the hull's vertices.
    for (int i = 0; i < 8; ++i) {
      auto* row = new CRow(kFile, "C" + std::to_string(i), "", SignalTypes::TARGET, 0);
      row->componentsStored = 5;
      row->componentsUsed = 3;
      row->rate = kRate;
      row->samples.resize(static_cast<size_t>(kFrames) * 5);
      for (int f = 0; f < kFrames; ++f) {
        float* v = row->samples.data() + static_cast<size_t>(f) * 5;
        const float scale = 100.0f + 10.0f * std::sin(static_cast<float>(f) / 50.0f);
        // The three bits of i choose the corner: i = 5 (binary 101) gives (scale, 0, scale). C0
        // stays at the origin while the edge length varies between 90 and 110.
        v[0] = scale * static_cast<float>(i & 1);
        v[1] = scale * static_cast<float>((i >> 1) & 1);
        v[2] = scale * static_cast<float>((i >> 2) & 1);
        v[3] = v[4] = 0.0f;
      }
      g_pDataTable->AddSignal(row);
    }
    // 51 heel strikes: 50 strides.
    auto* strikes = new CRow(kFile, "RHS", "", SignalTypes::EVENT_LABEL, 0);
    strikes->componentsStored = strikes->componentsUsed = 1;
    // Event rows hold times in seconds, one value each. They run from 1.0 to 1.0 + 1.9 * 50 =
    // 96.0, inside the 100 seconds that 10,000 frames at 100 Hz cover.
    for (int i = 0; i <= 50; ++i) strikes->samples.push_back(1.0f + 1.9f * static_cast<float>(i));
    g_pDataTable->AddSignal(strikes);
  }
  // Declaration order matters: models and files are constructed from objects, and files from
  // models too, so objects must be built first and is destroyed after them.
  CObjList objects;
  CWorkspaceModelList models;
  CWorkspaceFileList files;
  CCommandCatalogue catalogue;
};

Workspace& Shared() {
  static Workspace workspace;
  return workspace;
}

void RunScript(benchmark::State& state, const std::string& text) {
  // Must come before the script is loaded, since the constructor registers the command factories
  // and sets the globals.
  Shared();
  CPipeline pipeline;
  pipeline.LoadScriptText(text);
  CProcessingLog log;
  for (auto _ : state) {
    // Emptied on each pass so entries don't pile up over the iterations.
    log.entries.clear();
    pipeline.Run(nullptr, log, false, false);
  }
}

void BM_MetricMeanWithMeanAndStdDev(benchmark::State& state) {
  RunScript(state,
            "Metric_Mean\n/RESULT_METRIC_NAME=_MEAN_STRIDE\n/APPLY_AS_SUFFIX_TO_SIGNAL_NAME=TRUE\n"
            "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=\n/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=TRUE\n;\n");
  state.SetItemsProcessed(state.iterations() * kMarkers * kFrames);
}
BENCHMARK(BM_MetricMeanWithMeanAndStdDev)->Unit(benchmark::kMillisecond);

void BM_ConvexHullPerFrame(benchmark::State& state) {
  RunScript(state,
            "Compute_Volume_Of_A_Convex_Hull\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=C0+C1+C2+C3+C4+C5+C6+C7\n"
            "/RESULT_NAME=HULL\n;\n");
  // An item here is one frame with its hull, not one marker frame as in the metric benchmark.
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ConvexHullPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
