// Memory over a day-long stream: frame datagrams at 1,000 frames a second of stream time go through
// the program's streaming client (its datagram path, over a transport without sockets, as fast as
// the engine applies them) into the real-time engine, which applies each as it arrives, with a
// biofeedback pipeline whose commands take turns at rows: a live expression, threshold events on
// its rises and falls, the mean and the maximum of each cycle into one metric, the marker's value
// at its rises and at its falls into another, and a bar graph of the first, drawn each frame with
// a line graph of the graph pipeline. After a warm-up of 2 simulated minutes (the rows' windows,
// the rate measure's 30 s and the capture's 250 frames filled) it streams one simulated hour (3.6
// million frames; KESTROVA_STREAM_MINUTES gives other minutes) and reports the heap's growth per
// simulated hour (heap_bytes_per_hour: mallinfo2's bytes in use, small and mapped, at the end less
// at the start, scaled to an hour), the resident size's (resident_bytes_per_hour), the highest heap
// above the start at ten checks (heap_peak_bytes; each check is said on the error stream), the
// live rows' history entries at the end and the frames applied a second. Anchor: the floor, 0 bytes of growth. Goal: under 1 MiB per simulated
// hour after the warm-up (the label says "goal met" or "goal NOT MET", beside the machine).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "machine_text.h"
#include "null_draw_sink.h"
#include "pipeline/command_catalogue.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/fake_transport.h"
#include "realtime/realtime_engine.h"
#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "realtime/support/turn_taking_pipeline.h"

namespace {

constexpr double kRate = 1000.0;
constexpr int64_t kWarmUpFrames = 120000;  // 2 simulated minutes
constexpr double kGoalBytesPerHour = 1024.0 * 1024.0;

// Frame f: marker M at 1 in the second half of every 100 frames, else 0, and a heel moving on a
// one-second cycle.
std::string FrameDatagram(int64_t f) {
  const float phase = 2.0f * 3.14159265f * static_cast<float>(f % 1000) / 1000.0f;
  std::vector<TargetDataV2> targets = {LiveTarget("M", static_cast<float>((f - 1) / 50 % 2), 0.0f, 0.0f),
                                       LiveTarget("HEEL", 0.1f, 0.2f * std::sin(phase), 0.1f + 0.05f * std::sin(phase))};
  return kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(targets), static_cast<int32_t>(f));
}

double HeapBytes() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd);
}

double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

size_t HistoryEntries(kw::realtime::CRealTimeEngine& engine) {
  size_t entries = 0;
  int32_t file = 0;
  if (!engine.Table().FindFileEntry(kRealTimeFileName, file)) return 0;
  for (const SignalType type : {SignalTypes::DERIVED, SignalTypes::METRIC, SignalTypes::EVENT_LABEL})
    for (int32_t k = 0;; ++k) {
      const CRow* row = engine.Table().GetSignalAt(file, type, k);
      if (row == nullptr) break;
      entries += row->history.size();
    }
  return entries;
}

void BM_StreamMemoryPerSimulatedHour(benchmark::State& state) {
  CCommandCatalogue catalogue;
  kw::realtime::testing::RegisterLivePipelineCommands(catalogue);
  const char* minutesText = std::getenv("KESTROVA_STREAM_MINUTES");
  const int64_t minutes = minutesText != nullptr && std::atoll(minutesText) > 0 ? std::atoll(minutesText) : 60;
  const int64_t frames = minutes * 60 * static_cast<int64_t>(kRate);
  for (auto _ : state) {
    kw::realtime::testing::FakeTransport transport;
    kw::realtime::CStreamingClient client(&transport);
    kw::realtime::CRealTimeEngine engine;
    engine.SetClient(&client);
    engine.SetModel(nullptr);
    engine.cameraFrameRate = static_cast<float>(kRate);
    int64_t applied = 0;
    client.clock = [&applied] { return static_cast<double>(applied) / kRate; };
    engine.processingPipeline.LoadScriptText(kw::realtime::testing::TurnTakingPipeline() +
                                             "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=CYCLE\n/EVENT_SEQUENCE=UP+UP\n;\n");
    engine.graphPipeline.LoadScriptText(std::string("Biofeedback_Graph\n/SIGNAL_NAME=MX\n/SIGNAL_TYPE=DERIVED\n") +
                                        "/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_COMPONENT=X\n;\n");
    for (auto* graph : kw::realtime::GraphCommandsOf(engine.processingPipeline)) graph->LoadGraphInfoFromParameters();
    engine.ReloadGraphDescriptions();
    if (!client.Connect("127.0.0.1", kw::realtime::kServerPipelineScript)) {
      state.SkipWithError("the client did not connect over the transport without sockets");
      return;
    }
    transport.DeliverMessage("<acquire3d><connect broadcastport=\"12100\" /></acquire3d>");
    bench::NullDrawSink sink;
    engine.SetFrameAppliedHandler([&] {
      ++applied;
      engine.DrawOverlays(sink);
    });
    int64_t sent = 0;
    const auto stream = [&](int64_t count) {
      for (int64_t k = 0; k < count; ++k) transport.DeliverDatagram(FrameDatagram(++sent));
    };
    stream(kWarmUpFrames);
    const double heapStart = HeapBytes(), residentStart = ResidentBytes();
    double peak = 0.0;
    const auto started = std::chrono::steady_clock::now();
    for (int check = 1; check <= 10; ++check) {
      stream(frames * check / 10 - frames * (check - 1) / 10);
      const double above = HeapBytes() - heapStart;
      peak = std::max(peak, above);
      std::fprintf(stderr, "stream memory: %.1f simulated minutes after the warm-up, heap %+.0f bytes\n",
                   static_cast<double>(frames * check / 10) / kRate / 60.0, above);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double hours = static_cast<double>(frames) / kRate / 3600.0;
    const double heapPerHour = (HeapBytes() - heapStart) / hours;
    state.counters["heap_bytes_per_hour"] = heapPerHour;
    state.counters["resident_bytes_per_hour"] = (ResidentBytes() - residentStart) / hours;
    state.counters["heap_peak_bytes"] = peak;
    state.counters["history_entries"] = static_cast<double>(HistoryEntries(engine));
    state.counters["simulated_minutes"] = static_cast<double>(minutes);
    state.counters["frames_applied"] = static_cast<double>(applied);
    state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
    state.counters["lost"] = static_cast<double>(client.FramesLost() + client.FramesNotTaken() + client.FramesOutOfSequence());
    state.SetLabel(bench::MachineText() + (heapPerHour < kGoalBytesPerHour ? "; goal met" : "; goal NOT MET"));
    engine.SetFrameAppliedHandler(nullptr);
    client.Disconnect();
  }
}
BENCHMARK(BM_StreamMemoryPerSimulatedHour)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
