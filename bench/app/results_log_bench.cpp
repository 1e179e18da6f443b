// Frames applied while the stream says its lines, the Pipeline Processing Results window shown with
// a session's lines already in its log (the first argument): a thread takes the live data lock
// every millisecond for 3 s, as the frame socket's thread does to apply a frame, and says a line
// every 100 ms, handed to the user-interface thread (which handles events with the lock held, as
// the program's application does) the program's way (second argument 1: by an unlocked call, the
// lines shown without the lock) or, as the anchor, the way before it (0: a queued call, handled with
// the lock held). Counters: the frame thread's longest wait for the lock and its 99th percentile
// (goal: under 1 ms whatever the log's length, 10,000 lines included), and the time showing a line
// takes (line_ms), which grows with the log while its window is rewritten whole.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "controls/results_windows.h"
#include "core/processing_log.h"
#include "realtime/ui/live_lines.h"
#include "realtime/ui/live_locked_application.h"
#include "workspace/live_lock.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_FramesWhileLinesGoToTheShownLog(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "results_log_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (QApplication::instance() == nullptr) new kw::realtime::ui::LiveLockedApplication(argc, argv);  // kept
  if (dynamic_cast<kw::realtime::ui::LiveLockedApplication*>(QApplication::instance()) == nullptr)
    return state.SkipWithError("another benchmark made the application: run this one alone");
  const bool unlocked = state.range(1) != 0;
  CProcessingResultsModelessDlg results("bench");
  results.show();
  CProcessingLog before;
  for (int64_t k = 0; k < state.range(0); ++k)
    before.AddString("Warning! 12 frames of the stream were lost at " + std::to_string(k) + ".00 s of the stream.",
                     LOG_WARNING);
  results.AppendMessages(before);
  results.Refresh();
  double showMs = 0.0;
  int64_t shown = 0;
  const auto show = [&](const std::vector<std::string>& lines) {
    QElapsedTimer timer;
    timer.start();
    CProcessingLog log;
    for (const std::string& line : lines) log.AddString(line, LOG_WARNING);
    results.AppendMessages(log);
    if (results.isVisible()) results.Refresh();
    showMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    shown += static_cast<int64_t>(lines.size());
  };
  kw::realtime::ui::LiveLines lines(&results, show);
  std::vector<double> waits;
  for (auto _ : state) {
    waits.clear();
    std::atomic<bool> done{false};
    std::thread frames([&] {
      for (int k = 0; k < 3000; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const Clock::time_point asked = Clock::now();
        const kw::workspace::LiveLockGuard live;
        waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        if (k % 100 != 0) continue;
        const std::string line = "Warning! 3 frames of the stream were lost at " + std::to_string(k) + " ms.";
        if (unlocked) lines.Say(line);
        else QMetaObject::invokeMethod(&results, [&show, line] { show({line}); }, Qt::QueuedConnection);
      }
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    frames.join();
    QCoreApplication::processEvents();
  }
  std::sort(waits.begin(), waits.end());
  state.counters["wait_max_ms"] = waits.empty() ? 0.0 : waits.back();
  state.counters["wait_p99_ms"] = waits.empty() ? 0.0 : waits[std::min(waits.size() - 1, waits.size() * 99 / 100)];
  state.counters["line_ms"] = shown > 0 ? showMs / static_cast<double>(shown) : 0.0;
}
BENCHMARK(BM_FramesWhileLinesGoToTheShownLog)
    ->ArgNames({"lines", "unlocked"})
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
