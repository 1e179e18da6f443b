// The workspace's file list: finding a file among 100 and 5,000, selecting by tag among 100 and
// 2,000, importing a signal text of 1,000 rows. Goals: a find under 10 us, a selection under 10 ms,
// the import under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/signal_text.h"

namespace {

// Builds a populated workspace and publishes it through process globals, so two instances must not
// overlap. The model list is made from the object list and the file list from both, which is why
// they are built in that order and released in reverse.
struct Workspace {
  explicit Workspace(int files) {
    g_pDataTable = new CDataTable;
    objects = std::make_unique<CObjList>();
    models = std::make_unique<CWorkspaceModelList>(*objects);
    list = std::make_unique<CWorkspaceFileList>(*objects, *models);
    g_pWorkspaceFileList = list.get();
    // The workspace that was current is kept so that the destructor can put it back.
    previous = kw::data::SetWorkspace(list.get());
    for (int i = 0; i < files; ++i) {
      auto* file = new ZIdCapDataFile;
      // Folder and tag follow from the index: file 20 becomes Subject003\Trial00020.c3d (20 % 17 =
      // 3) and, being even, is tagged Right.
      file->m_FileName = FormatStdString("C:\\Data\\Subject%03d\\Trial%05d.c3d", i % 17, i);
      file->m_Tags = {i % 2 ? "Left" : "Right"};
      file->m_pDataTable = g_pDataTable;
      file->m_FrameCount = 1000;
      file->m_PointRate = 100.0f;
      file->m_AnalogSamplesPerFrame = 10;
      list->AddFileToWorkspace(file);
    }
  }
  ~Workspace() {
    // Both globals stop pointing at the list before it is destroyed.
    kw::data::SetWorkspace(previous);
    g_pWorkspaceFileList = nullptr;
    list.reset();
    models.reset();
    objects.reset();
  }
  std::unique_ptr<CObjList> objects;
  std::unique_ptr<CWorkspaceModelList> models;
  std::unique_ptr<CWorkspaceFileList> list;
  IWorkspaceServices* previous = nullptr;
};

// A command looks every selected file up by name on every run.
void BM_FindFileByName(benchmark::State& state) {
  Workspace workspace(static_cast<int>(state.range(0)));
  int i = 0;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The stride scatters the lookups: with n = 100 they begin at 0, 19, 38. k % 17 rebuilds the
    // folder given by the constructor, so 19 asks for subject002.
    const int k = (i++ * 7919) % n;
    benchmark::DoNotOptimize(
        workspace.list->FindFile(FormatStdString("c:\\data\\subject%03d\\trial%05d.c3d", k % 17, k)));
  }
}
BENCHMARK(BM_FindFileByName)->Arg(100)->Arg(5000);

// Odd files carry Left, so half of the 100 or 2,000 files have the tag.
void BM_SelectTag(benchmark::State& state) {
  Workspace workspace(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    workspace.list->SetSelection("LEFT", false);
    benchmark::DoNotOptimize(workspace.list->GetSelectedCount());
  }
}
BENCHMARK(BM_SelectTag)->Arg(100)->Arg(2000);

void BM_ImportSignalText(benchmark::State& state) {
  Workspace workspace(1);
  const std::string file = workspace.list->GetRegisteredNameAt(0);
  std::string text = "\t" + file + "\t" + file + "\t" + file + "\n\tLHEE\tLHEE\tLHEE\n\tTARGET\tTARGET\tTARGET\n"
                     "\tORIGINAL\tORIGINAL\tORIGINAL\nFRAME\tX\tY\tZ\n";
  for (int r = 1; r <= state.range(0); ++r) text += FormatStdString("%d\t%f\t%f\t%f\n", r, r * 0.1, r * 0.2, r * 0.3);
  CProcessingLog log;
  for (auto _ : state) {
    // Without this the log could carry entries from one iteration into the next.
    log.entries.clear();
    benchmark::DoNotOptimize(ImportTabDelimitedText(text, log));
  }
}
BENCHMARK(BM_ImportSignalText)->Arg(1000);

}  // namespace
