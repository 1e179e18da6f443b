// Each Signal Filter command run through the pipeline over 200 analog signals of 10,000 frames at
// 1 kHz. Anchors: the matching scipy and numpy operations on the same data (scipy_counterparts.py,
// numpy on OpenBLAS with one thread; the FFT filter's is scipy.fft in single precision doing its
// work). Goals (scripts/bench-vs-peers runs the pairs side by side): the FFT filter twice its peer,
// the DFT filter at least its peer, Teager-Kaiser 1.5 times, Shift_Frames at least 0.8 of np.roll
// (its copies alone, BM_ShiftFramesCopiesOnly, are the floor), the others at least their peer.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/metric/dft_metric_commands.h"
#include "commands/signal_filter/signal_filter_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "commands/signal_process/signal_process_commands.h"
#include "core/float_copy.h"
#include "core/simd_level.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/sample_memory.h"
#include "data/zero_lag_filter.h"
#include "pipeline/command_catalogue.h"
#include "numerics/fourier.h"
#include "numerics/real_fft.h"
#include "pipeline/pipeline.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

constexpr int kSignals = 200;
constexpr int kFrames = 10000;
constexpr float kRate = 1000.0f;
const char* const kFile = "/bench/trial.c3d";

// One motion file holding the signals EMG0 ... EMG199, and a catalogue with every command.
struct Workspace {
  Workspace() : models(objects), files(objects, models) {
    CreateTextCatalogue();
    kw::commands::AddSignalMathCommandFactories();
    kw::commands::AddSignalFilterCommandFactories();
    kw::commands::AddSignalProcessCommandFactories();
    kw::commands::AddDftMetricCommandFactories();
    RegisterAllCommands(catalogue);
    kw::data::SetWorkspace(&files);
    g_pWorkspaceFileList = &files;
    g_pWorkspaceModelList = &models;
    g_pDataTable = new CDataTable;  // the object list deletes it
    auto* file = new ZIdCapDataFile;
    file->m_FileName = kFile;
    file->m_FrameCount = kFrames;
    file->m_PointRate = kRate;
    file->m_pDataTable = g_pDataTable;
    files.AddFileToWorkspace(file);
    files.SetSelection("ALL_FILES", false);
    // The rows placed as a reader places those of a file it reads (the C3D reader among them).
    const kw::data::SampleArrayPlacement placement(sizeof(float) * kSignals * kFrames);
    for (int s = 0; s < kSignals; ++s) {
      auto* row = new CRow(kFile, "EMG" + std::to_string(s), "", SignalTypes::ANALOG, 0);
      row->rate = kRate;
      row->samples.reserve(kw::data::LineMultipleCapacity(kFrames));
      row->samples.resize(kFrames);
      for (int f = 0; f < kFrames; ++f) {
        const float t = static_cast<float>(f) / kRate;
        row->samples[static_cast<size_t>(f)] = std::sin(6.0f * t + static_cast<float>(s)) +
                                               0.2f * std::sin(300.0f * t) + 0.01f * static_cast<float>(s);
      }
      g_pDataTable->AddSignal(row);
    }
  }
  CObjList objects;
  CWorkspaceModelList models;
  CWorkspaceFileList files;
  CCommandCatalogue catalogue;
};

Workspace& Shared() {
  static Workspace workspace;
  return workspace;
}

// The label of a command's figure: which vector path its kernel ran and which the program picks.
std::string PathOf(const std::string& command) {
  if (command == "Lowpass_Filter" || command == "Highpass_Filter" || command == "Butterworth_Filter")
    return kw::core::SimdPathLabel(kw::core::SimdKernel::ZeroLagFilter);
  if (command == "FFT_Filter") return kw::core::SimdPathLabel(kw::core::SimdKernel::RealFft);
  if (command == "DFT_Filter") return kw::core::SimdPathLabel(kw::core::SimdKernel::FourierSums);
  if (command == "Shift_Frames") return kw::core::SimdPathLabel(kw::core::SimdKernel::FloatCopy);
  return "plain code, one path";
}

void RunCommand(benchmark::State& state, const std::string& command, const std::string& parameters,
                bool logged = true) {
  Shared();
  CPipeline pipeline;
  pipeline.LoadScriptText(command + "\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=\n" + parameters + ";\n");
  CProcessingLog log;
  if (!logged) log.minimumSeverity = 0;  // switched off: no line is formatted or stored
  for (auto _ : state) {
    log.entries.clear();
    pipeline.Run(nullptr, log, false, false);
  }
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
  state.SetLabel(PathOf(command));
}

#define SIGNAL_BENCH(name, command, parameters) \
  void BM_##name(benchmark::State& state) {     \
    RunCommand(state, command, parameters);     \
  }                                             \
  BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)

SIGNAL_BENCH(LowpassFilter, "Lowpass_Filter", "/FREQUENCY_CUTOFF=20\n");
SIGNAL_BENCH(HighpassFilter, "Highpass_Filter", "/FREQUENCY_CUTOFF=20\n");
SIGNAL_BENCH(ButterworthFilter, "Butterworth_Filter",
             "/A0=0.003621681514929\n/A1=0.007243363029857\n/A2=0.003621681514929\n/B1=1.822694925196308\n"
             "/B2=-0.837181651256023\n/NUM_REFLECTED=6\n/TOTAL_BUFFER_SIZE=6\n");
SIGNAL_BENCH(
    OnePassFilter, "Butterworth_Filter_Onepass",
    "/CUTOFF_FREQUENCY=20\n/NUM_REFLECTED_FRAMES=6\n/NUM_BUFFERED_FRAMES=6\n/RESULT_FOLDER=ONEPASS\n");
SIGNAL_BENCH(FftFilter, "FFT_Filter", "/FREQUENCY_CUTOFF=20\n");
SIGNAL_BENCH(DftFilter, "DFT_Filter", "/FREQUENCY_CUTOFF=6\n/BASE_FREQUENCY=0.5\n");
SIGNAL_BENCH(Gcvspl, "GCVSPL", "/ERROR_VARIANCE=1e-6\n/RESULT_FOLDER=SPLINE\n");
SIGNAL_BENCH(AverageFilter, "Average_Filter", "/NUM_WINDOW_FRAMES=11\n");
SIGNAL_BENCH(MovingRms, "Moving_RMS", "/NUM_WINDOW_FRAMES=11\n");
SIGNAL_BENCH(MedianFilter, "Median_Filter", "/NUM_WINDOW_FRAMES=11\n");
SIGNAL_BENCH(TeagerKaiserEnergy, "Teager_Kaiser_Energy", "/RESULT_FOLDER=TKE\n");
SIGNAL_BENCH(ShiftFrames, "Shift_Frames", "/FRAME_SHIFT=25\n/RESULT_SUFFIX=_S\n");

// Shift_Frames run once by a pipeline made for the run (as a batch run makes it): the command's
// first run in its pipeline. FreshLog: with a log of its own for each run, as a single call of
// BM_ShiftFrames has (and a command run from the window): its 800 lines take the texts the log of
// the run before left when it ended, rather than the places a cleared log keeps (a batch run's
// first log has none to take). Anchor: BM_ShiftFrames, whose pipeline and log have run it before.
void ShiftFramesFirstRun(benchmark::State& state, bool freshLog) {
  Shared();
  CProcessingLog shared;
  for (auto _ : state) {
    state.PauseTiming();
    auto pipeline = std::make_unique<CPipeline>();
    pipeline->LoadScriptText("Shift_Frames\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=\n/FRAME_SHIFT=25\n/RESULT_SUFFIX=_S\n;\n");
    auto own = freshLog ? std::make_unique<CProcessingLog>() : nullptr;
    CProcessingLog& log = own ? *own : shared;
    log.entries.clear();
    state.ResumeTiming();
    pipeline->Run(nullptr, log, false, false);
    state.PauseTiming();
    own.reset();
    pipeline.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
  state.SetLabel(PathOf("Shift_Frames"));
}
void BM_ShiftFramesFirstRun(benchmark::State& state) { ShiftFramesFirstRun(state, false); }
void BM_ShiftFramesFirstRunFreshLog(benchmark::State& state) { ShiftFramesFirstRun(state, true); }
BENCHMARK(BM_ShiftFramesFirstRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftFramesFirstRunFreshLog)->Unit(benchmark::kMillisecond);

// Shift_Frames with its log switched off. Anchor: BM_ShiftFrames, whose time less this one is what
// the command's log lines cost.
void BM_ShiftFramesLogOff(benchmark::State& state) {
  RunCommand(state, "Shift_Frames", "/FRAME_SHIFT=25\n/RESULT_SUFFIX=_S\n", false);
}
BENCHMARK(BM_ShiftFramesLogOff)->Unit(benchmark::kMillisecond);

// Shift_Frames making its result rows anew each run, as the first run in a process does: before each
// run the results are deleted and the memory they held is given back to the system, so that the
// run's rows are pages never touched. Anchor: BM_ShiftFrames, whose results are there already; the
// difference is what making the rows costs.
void BM_ShiftFramesFreshResults(benchmark::State& state) {
  Shared();
  CPipeline pipeline;
  pipeline.LoadScriptText("Shift_Frames\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=\n/FRAME_SHIFT=25\n/RESULT_SUFFIX=_F\n;\n");
  CProcessingLog log;
  for (auto _ : state) {
    state.PauseTiming();
    for (int s = 0; s < kSignals; ++s)
      g_pDataTable->DeleteSignal("EMG" + std::to_string(s) + "_F", SignalTypes::ANALOG, kFile, true, "");
    malloc_trim(0);
    log.entries.clear();
    state.ResumeTiming();
    pipeline.Run(nullptr, log, false, false);
  }
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
}
BENCHMARK(BM_ShiftFramesFreshResults)->Unit(benchmark::kMillisecond);

// Shift_Frames' block copies alone, over the rows BM_ShiftFrames reads and writes, with none of the
// command's work per signal around them. Anchor: a floor, the memory traffic of the shift (numpy's
// roll moves the same bytes); BM_ShiftFrames less this is what the command adds.
void BM_ShiftFramesCopiesOnly(benchmark::State& state) {
  Shared();
  CPipeline pipeline;
  pipeline.LoadScriptText("Shift_Frames\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=\n/FRAME_SHIFT=25\n/RESULT_SUFFIX=_S\n;\n");
  CProcessingLog log;
  pipeline.Run(nullptr, log, false, false);
  std::vector<std::pair<const CRow*, CRow*>> rows;
  for (int s = 0; s < kSignals; ++s) {
    const std::string name = "EMG" + std::to_string(s);
    const CRow* source = g_pDataTable->FindSignal(kFile, name, SignalTypes::ANALOG, false, "");
    CRow* result = g_pDataTable->FindSignal(kFile, name + "_S", SignalTypes::ANALOG, true, "");
    if (!source || !result || result->samples.size() != source->samples.size()) {
      state.SkipWithError("Shift_Frames made no results");
      return;
    }
    rows.emplace_back(source, result);
  }
  constexpr size_t kShift = 25;
  for (auto _ : state) {
    for (const auto& [source, result] : rows) {
      float* to = result->samples.data();
      std::fill(to, to + kShift, 0.0f);
      kw::core::CopyFloats(to + kShift, source->samples.data(), source->samples.size() - kShift);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSignals * kFrames);
  state.SetLabel(PathOf("Shift_Frames"));
}
BENCHMARK(BM_ShiftFramesCopiesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
