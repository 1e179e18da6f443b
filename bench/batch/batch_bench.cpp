// Batch runs of a study: 16 trials, each its own `kestrova <trials> -s <script> --batch` process
// (the model of the standing trial, the knee angle of the walk, its export), one at a time and
// P = min(4, cores) at a time through xargs -P; its counters give P, the best time of three runs of
// each and their ratio. Goal: the parallel run within 1.2 / P of the sequential one's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kTrials = 16;

// One folder per trial under a scratch folder: copies of the sample trials and the script.
struct Study {
  Study() {
    root = fs::temp_directory_path() / ("kestrova_batch_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "home");
    const fs::path samples = KESTROVA_SAMPLES;
    std::ofstream list(root / "trials.txt");
    for (int i = 0; i < kTrials; ++i) {
      const fs::path folder = root / ("trial" + std::to_string(i));
      fs::create_directories(folder);
      for (const char* name : {"Standing_Hybrid_2.c3d", "Walking_Hybrid_2.c3d"})
        fs::copy_file(samples / name, folder / name, fs::copy_options::overwrite_existing);
      const std::string standing = (folder / "Standing_Hybrid_2.c3d").string();
      const std::string walking = (folder / "Walking_Hybrid_2.c3d").string();
      std::ofstream(folder / "knee.kss")
          << "Create_Hybrid_Model\n/CALIBRATION_FILE=" << standing << "\n;\nApply_Model_Template\n/MODEL_TEMPLATE="
          << (samples / "lower_body.mdh").string() << "\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" << walking
          << "\n;\nSelect_Active_File\n/FILE_NAME=" << walking
          << "\n;\nCompute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
             "/REFERENCE_SEGMENT=RTH\n;\nExport_Data_To_Ascii_File\n/FILE_NAME="
          << (folder / "knee.txt").string() << "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n";
      list << folder.string() << "\n";
    }
  }
  ~Study() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  // The shell command that runs every trial, parallel at a time; true when all exited 0.
  bool Run(int parallel) const {
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + (root / "home").string() + "' ";
    const std::string one = env + "'" + std::string(KESTROVA_PROGRAM) +
                            "' \"$0/Walking_Hybrid_2.c3d\" -s \"$0/knee.kss\" --batch > \"$0/log.txt\" 2>&1";
    const std::string command = "xargs -P " + std::to_string(parallel) + " -n 1 sh -c '" + Escaped(one) + "' < '" +
                                (root / "trials.txt").string() + "'";
    return std::system(command.c_str()) == 0;
  }
  static std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
  }
  fs::path root;
};

const Study& TheStudy() {
  static const Study study;
  return study;
}

int Parallel() { return static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency()))); }

double sequentialSeconds = 0.0;

void RunStudy(benchmark::State& state, int parallel) {
  const Study& study = TheStudy();
  // The best of the iterations: other work on the machine only ever adds time.
  double seconds = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!study.Run(parallel)) state.SkipWithError("a batch run did not exit 0 (see trial*/log.txt)");
    seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["best_s"] = seconds;
  state.counters["P"] = parallel;
  state.counters["trials"] = kTrials;
  if (parallel == 1) sequentialSeconds = seconds;
  if (parallel > 1 && sequentialSeconds > 0.0) {
    state.counters["ratio"] = seconds / sequentialSeconds;
    state.counters["limit"] = 1.2 / parallel;
  }
}

void BM_SixteenTrialsOneAtATime(benchmark::State& state) { RunStudy(state, 1); }
void BM_SixteenTrialsPAtATime(benchmark::State& state) { RunStudy(state, Parallel()); }

}  // namespace

BENCHMARK(BM_SixteenTrialsOneAtATime)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SixteenTrialsPAtATime)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
