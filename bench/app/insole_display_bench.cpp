// The insole display painting offscreen: two 99-sensor insoles over a 10,000-frame trial, played
// forward one frame at a time, each frame read from the raw signals' window and painted into an
// image, in frames per second.
// Goal: at least 60 frames a second (a display's refresh).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <memory>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "dialogs/insole_display_window.h"
#include "support/insole_trial.h"

namespace {

void BM_InsoleDisplayFrames(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "insole_display_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);  // kept for the run
  CDataTable table;
  std::unique_ptr<C3DFile> trial = C3DFile::CreateEmpty("/bench/absent/insoles.c3d", &table, 10);
  table.AddFileEntry(trial->m_FileName);
  trial->SetPointRate(100.0f);
  trial->SetFrameRange(1, 10000);
  if (!kw::test::AddInsoleSignals(*trial, table, 99, [](int32_t s, int32_t f) {
        return static_cast<float>((s * 37 + f * 11) % 300);
      })) {
    state.SkipWithError("no insole signals");
    return;
  }
  CInsoleDisplayWindow window;
  window.Load(trial.get(), &table);
  int32_t frame = 0;
  for (auto _ : state) {
    frame = frame % 10000 + 1;
    window.SetFrame(1, frame);
    const QImage picture = window.Picture();
    benchmark::DoNotOptimize(picture.constBits());
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsoleDisplayFrames)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();

}  // namespace
