// The functional joint centre search over a hip trial of four thigh markers in the pelvis frame
// (0.5 mm noise): at the joint's default settings and at the command's, over 3,000 frames, and
// over 30,000 frames to show that the memory follows the combinations asked for, not the frames.
// Each case reports the memory it took (case_peak_MB: its peak resident size over the size it began
// with). Goals: the 30,000-frame case within 1.5 times the 3,000-frame case's memory at the same
// combinations; the error under 5 mm; the search at the joint's defaults under 1 s.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "core/processing_log.h"
#include "digitizing/joint_centre_search.h"
#include "digitizing/joint_trials.h"
#include "models/hybrid/functional_joint.h"

namespace {

using namespace kw::digitizing;

std::vector<MarkerFrame> ThighFrames(int n) {
  std::mt19937 engine(3);
  std::normal_distribution<float> noise(0.0f, 0.0005f);
  std::vector<MarkerFrame> frames;
  frames.reserve(static_cast<size_t>(n));
  for (int f = 0; f < n; ++f) {
    // The thigh relative to the pelvis: the laboratory pose with the pelvis taken out.
    const jointtrial::Frame pose = jointtrial::PoseAt(f, n);
    const jointtrial::Frame still = jointtrial::PoseAt(-1, 1);
    const jointtrial::Mat& p = pose.pelvisR;
    const jointtrial::Mat pt{p[0], p[3], p[6], p[1], p[4], p[7], p[2], p[5], p[8]};
    const jointtrial::Mat relative = jointtrial::Multiply(pt, pose.thighR);
    (void)still;
    MarkerFrame frame;
    for (const auto& [name, m] : jointtrial::ThighMarkers()) {
      const jointtrial::Vec local = jointtrial::Add(jointtrial::Apply(relative, m), jointtrial::kHipInPelvis);
      for (float c : local) frame.push_back(c + noise(engine));
    }
    frames.push_back(frame);
  }
  return frames;
}

// The resident size of this process, and its peak since the last ResetPeak, in kB (Linux).
long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}
void ResetPeak() {
  malloc_trim(0);  // what earlier cases freed goes back to the system first
  std::ofstream("/proc/self/clear_refs") << "5";
}

void Search(benchmark::State& state, int frameCount, int combinations) {
  const std::vector<MarkerFrame> frames = ThighFrames(frameCount);
  CFunctionalJoint joint;
  joint.name = "RHJC";
  joint.approximateCombinations = combinations;
  SeededRandomSource random(5);
  IRandomSource* previous = SetSearchRandom(&random);
  float error = 0.0f;
  // The case's own memory: the peak resident size while it runs, over the size it started from.
  ResetPeak();
  const long before = StatusKilobytes("VmRSS:");
  for (auto _ : state) {
    CProcessingLog log;
    std::vector<JointPoint> points, directions;
    ComputeJointCentre(log, joint, frames, points, directions);
    error = jointtrial::Length(jointtrial::Sub(points.front(), jointtrial::kHipInPelvis));
    benchmark::DoNotOptimize(points);
  }
  SetSearchRandom(previous);
  state.counters["error_mm"] = 1000.0 * error;
  state.counters["case_peak_MB"] = static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024.0;
}

void BM_Search3000FramesJointDefaults(benchmark::State& state) { Search(state, 3000, 100000); }
void BM_Search3000FramesCommandDefaults(benchmark::State& state) { Search(state, 3000, 2000000); }
void BM_Search30000FramesJointDefaults(benchmark::State& state) { Search(state, 30000, 100000); }

BENCHMARK(BM_Search3000FramesJointDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search3000FramesCommandDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search30000FramesJointDefaults)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
