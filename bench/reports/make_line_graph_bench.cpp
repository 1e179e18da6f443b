// Make_Line_Graph with the mean and band of the heel-strike cycles over 20 open copies of the
// sample26 walking trial (the graph is removed again outside the timing).
// Goal: under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "commands/reports/print_report_command.h"
#include "core/processing_log.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "reports/graphs/report_graph.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace {

namespace fs = std::filesystem;
constexpr int kCopies = 20;
// 1-based frames of the right heel strikes set in every copy; three strikes bound two cycles of
// 130 frames each, 120 to 250 and 250 to 380.
constexpr int32_t kStrikes[] = {120, 250, 380};

// The workspace the command runs in. The constructor points the program's globals at this object's
// own members, so it has to stay alive for as long as commands run.
struct TwentyTrials {
  TwentyTrials() {
    const fs::path path = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    g_ApplicationMode = kModeReport;
    g_pObjList = &objects;
    g_pDataTable = new CDataTable;  // the object list deletes it with itself
    g_pWorkspaceFileList = &files;
    g_pWorkspaceModelList = &models;
    previous = kw::data::SetWorkspace(&files);
    // An unreadable or absent trial gives no bytes; ready then stays false and the benchmark skips
    // itself.
    if (bytes.empty()) return;
    for (int i = 0; i < kCopies; ++i) {
      // A separate name for each copy, repeated in its event row below, ties the strikes to their
      // own file.
      const std::string name = "/walk/copy" + std::to_string(i) + ".c3d";
      auto* file = new C3DFile(bytes, g_pDataTable, name);
      files.AddFileToWorkspace(file);
      auto* events = new CRow(name, "RHS", "", SignalTypes::EVENT_LABEL, 0);
      events->componentsStored = events->componentsUsed = 1;
      // Frame 1 is time zero: at a point rate of 100, frame 120 would be stored as 1.19 seconds.
      for (int32_t frame : kStrikes) events->samples.push_back(static_cast<float>(frame - 1) / file->GetPointRate());
      g_pDataTable->AddSignal(events);
    }
    ready = true;
    kw::commands::reports::RegisterReportCommandFactories();
    RegisterAllCommands(catalogue);
    pipeline.LoadScriptText(
        "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
        "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/Y_DATA_COMPONENT=Z\n/USE_EVENT_RANGE=TRUE\n"
        "/START_EVENT_LABEL=RHS\n/END_EVENT_LABEL=RHS\n/GRAPH_MEAN=TRUE\n/GRAPH_STDDEV=TRUE\n;\n");
  }
  ~TwentyTrials() { kw::data::SetWorkspace(previous); }
  void RemoveGraphs() {
    // Runs from the end so that a removal doesn't shift the entries still to be visited.
    for (int32_t i = objects.GetSize() - 1; i >= 0; --i) {
      if (dynamic_cast<ReportGraph2D*>(objects.GetAt(i)) != nullptr) objects.RemoveAt(i);
    }
  }

  // Declaration order matters: models is built from objects, and files from both.
  CObjList objects;
  CWorkspaceModelList models{objects};
  CWorkspaceFileList files{objects, models};
  IWorkspaceServices* previous = nullptr;
  CCommandCatalogue catalogue;
  CPipeline pipeline;
  bool ready = false;
};

void BM_MakeLineGraphMeanAndBandOverTwentyTrials(benchmark::State& state) {
  // Built on the first call and kept, because the library may call this function repeatedly while
  // it settles the iteration count.
  static TwentyTrials* trials = new TwentyTrials;
  if (!trials->ready) {
    state.SkipWithError("the sample26 walking trial is not here");
    return;
  }
  size_t traces = 0;
  for (auto _ : state) {
    // A new log for each run; making and destroying it falls inside the timing.
    CProcessingLog log;
    trials->pipeline.Run(nullptr, log, false, false);
    state.PauseTiming();
    for (int32_t i = 0; i < trials->objects.GetSize(); ++i) {
      if (auto* graph = dynamic_cast<ReportGraph2D*>(trials->objects.GetAt(i))) traces = graph->traces.size();
    }
    // Without this, graphs would pile up in the object list from one iteration to the next.
    trials->RemoveGraphs();
    state.ResumeTiming();
  }
  state.counters["traces"] = static_cast<double>(traces);
}
BENCHMARK(BM_MakeLineGraphMeanAndBandOverTwentyTrials)->Unit(benchmark::kMillisecond);

}  // namespace
