// The data tree's model over 50 open trials of 200 signals each: the signal index built afresh
// and the nodes filled from it, as every workspace change does; with the Qt libraries, also the
// bar's fill of its tree widget (offscreen).
// Goals: index and model under 10 ms for 10,000 nodes; the bar's fill under 100 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "datatree/data_tree.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

#ifdef KESTROVA_BENCH_QT
#include <QApplication>

#include "datatree/ui/data_tree_bar.h"
#endif

namespace {

constexpr int kTrials = 50;
constexpr int kSignals = 200;

struct Workspace {
  // unique: every signal name is the trial's own, so that the tree holds all 10,000 of them.
  explicit Workspace(bool unique) : models(objects), files(objects, models) {
    kw::data::SetWorkspace(&files);
    g_pWorkspaceFileList = &files;
    g_pWorkspaceModelList = &models;
    g_pDataTable = new CDataTable;  // the object list deletes it
    for (int t = 0; t < kTrials; ++t) {
      const std::string name = "/bench/trial" + std::to_string(t) + ".c3d";
      auto* file = new ZIdCapDataFile;
      file->m_FileName = name;
      file->m_FrameCount = 100;
      file->m_PointRate = 100.0f;
      file->m_pDataTable = g_pDataTable;
      files.AddFileToWorkspace(file);
      // 120 markers as read, 40 of them processed, 20 analog channels, 20 derived signals in a
      // user folder; names overlap between trials as in a real session, a few are the trial's own.
      for (int s = 0; s < kSignals; ++s) {
        SignalType type = SignalTypes::TARGET;
        bool processed = false;
        std::string folder;
        std::string signal = "M" + std::to_string(s % 120);
        if (s >= 120 && s < 160) processed = true;
        if (s >= 160 && s < 180) type = SignalTypes::ANALOG, signal = "EMG" + std::to_string(s);
        if (s >= 180) type = SignalTypes::DERIVED, processed = true, folder = "Angles",
                       signal = "A" + std::to_string(s) + (s % 5 == 0 ? "_" + std::to_string(t) : "");
        if (unique) signal += "_T" + std::to_string(t);
        auto* row = new CRow(name, signal, folder, type, processed ? 1 : 0);
        row->componentsStored = row->componentsUsed = 3;
        row->samples.assign(30, 0.0f);
        g_pDataTable->AddSignal(row);
      }
    }
    files.SetSelection("ALL_FILES", false);
  }
  ~Workspace() {
    kw::data::SetWorkspace(nullptr);
    g_pWorkspaceFileList = nullptr;
    g_pWorkspaceModelList = nullptr;
  }
  CObjList objects;
  CWorkspaceModelList models;
  CWorkspaceFileList files;
};

void BM_IndexAndTreeModel(benchmark::State& state) {
  Workspace workspace(state.range(0) != 0);
  kw::datatree::DataTree tree;
  for (auto _ : state) {
    g_pDataTable->IndexValid = false;
    tree.Refresh();
    benchmark::DoNotOptimize(tree.model.Nodes().size());
  }
  state.counters["nodes"] = static_cast<double>(tree.model.Nodes().size());
}
BENCHMARK(BM_IndexAndTreeModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef KESTROVA_BENCH_QT
// The index, the model and the tree widget's items, as the bar refills after a workspace change.
void BM_DataTreeBarFill(benchmark::State& state) {
  Workspace workspace(state.range(0) != 0);
  kw::datatree::ui::CDataTreeDlg bar;
  for (auto _ : state) {
    g_pDataTable->IndexValid = false;
    bar.RefreshDataTree();
  }
  state.counters["nodes"] = static_cast<double>(bar.Tree().model.Nodes().size());
}
BENCHMARK(BM_DataTreeBarFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef KESTROVA_BENCH_QT
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
