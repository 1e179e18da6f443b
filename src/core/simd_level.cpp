#include "core/simd_level.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kw::core {
namespace {

// -1: no level forced.
std::atomic<int> g_forced{-1};

}  // namespace

const char* SimdLevelKey(SimdLevel level) {
  switch (level) {
    case SimdLevel::Avx2:
      return "avx2";
    case SimdLevel::Avx512:
      return "avx512";
    default:
      return "portable";
  }
}

bool SimdLevelSupported(SimdLevel level) {
#if KW_SIMD_TARGETS
  __builtin_cpu_init();  // the CPU's features, also when asked before the run-time library's start-up
#endif
  switch (level) {
    case SimdLevel::Portable:
      return true;
#if KW_SIMD_TARGETS
    case SimdLevel::Avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SimdLevel::Avx512:
      return SimdLevelSupported(SimdLevel::Avx2) && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
#endif
    default:
      return false;
  }
}

namespace {

bool LevelNamed(const char* value, SimdLevel& level) {
  if (!value) return false;
  for (SimdLevel candidate : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512})
    if (std::strcmp(value, SimdLevelKey(candidate)) == 0) {
      level = candidate;
      return true;
    }
  return false;
}

}  // namespace

bool RequestedSimdLevel(SimdLevel& level) {
  return LevelNamed(std::getenv("KESTROVA_SIMD"), level);
}

std::string SimdSettingProblemOf(const char* value) {
  if (!value) return std::string();
  SimdLevel level = SimdLevel::Portable;
  if (!LevelNamed(value, level))
    return "KESTROVA_SIMD=" + std::string(value) + " names no vector path (portable, avx2 or avx512): ignored";
  if (!SimdLevelSupported(level))
    return "KESTROVA_SIMD=" + std::string(value) + ": this processor has no " + SimdLevelName(level) +
           "; that path is not run";
  return std::string();
}

const char* SimdSettingProblem() {
  static const std::string problem = SimdSettingProblemOf(std::getenv("KESTROVA_SIMD"));
  return problem.c_str();
}

SimdLevel BestSimdLevel() {
  static const SimdLevel best = [] {
    int cap = static_cast<int>(SimdLevel::Avx512);
    SimdLevel requested = SimdLevel::Avx512;
    if (RequestedSimdLevel(requested)) cap = static_cast<int>(requested);
    SimdLevel chosen = SimdLevel::Portable;
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2})
      if (static_cast<int>(level) <= cap && SimdLevelSupported(level)) {
        chosen = level;
        break;
      }
    if (*SimdSettingProblem())
      std::fprintf(stderr, "%s; the vector kernels use the %s path\n", SimdSettingProblem(), SimdLevelName(chosen));
    return chosen;
  }();
  return best;
}

SimdLevel ActiveSimdLevel() {
  const int forced = g_forced.load(std::memory_order_relaxed);
  return forced < 0 ? BestSimdLevel() : static_cast<SimdLevel>(forced);
}

const char* SimdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Avx2:
      return "AVX2";
    case SimdLevel::Avx512:
      return "AVX-512";
    default:
      return "portable";
  }
}

SimdLevel FastestSimdLevel(std::span<const SimdTiming> timings) {
  if (timings.empty()) return SimdLevel::Portable;
  std::vector<SimdTiming> sorted(timings.begin(), timings.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const SimdTiming& a, const SimdTiming& b) {
    return static_cast<int>(a.level) < static_cast<int>(b.level);
  });
  SimdTiming best = sorted.front();
  for (std::size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i].level != best.level && sorted[i].seconds < best.seconds * (1.0 - kWiderPathMargin)) best = sorted[i];
  return best.level;
}

SimdLevel ChooseSimdLevelByTiming(std::span<const SimdLevel> levels, const std::function<double(SimdLevel)>& timedCall,
                                  int rounds) {
  std::vector<SimdLevel> order(levels.begin(), levels.end());
  std::sort(order.begin(), order.end(),
            [](SimdLevel a, SimdLevel b) { return static_cast<int>(a) < static_cast<int>(b); });
  order.erase(std::unique(order.begin(), order.end()), order.end());
  std::vector<SimdTiming> timings;
  for (SimdLevel level : order) {
    timedCall(level);  // untimed: the probe's storage and the path's code come in
    double best = 0.0;
    for (int r = 0; r < std::max(rounds, 1); ++r) {
      const double seconds = timedCall(level);
      if (r == 0 || seconds < best) best = seconds;
    }
    timings.push_back({level, best});
  }
  return FastestSimdLevel(timings);
}

std::vector<SimdLevel> MeasuredSimdLevels() {
  std::vector<SimdLevel> levels;
  for (SimdLevel level : {SimdLevel::Avx2, SimdLevel::Avx512})
    if (SimdLevelSupported(level)) levels.push_back(level);
  if (levels.empty()) levels.push_back(SimdLevel::Portable);
  return levels;
}

namespace {

// Whether KESTROVA_SIMD names a level (read once).
bool SettingNamesLevel() {
  static const bool named = [] {
    SimdLevel level = SimdLevel::Portable;
    return RequestedSimdLevel(level);
  }();
  return named;
}

}  // namespace

SimdLevel SimdPathChoice::Active() {
  const int forced = g_forced.load(std::memory_order_relaxed);
  if (forced >= 0) return static_cast<SimdLevel>(forced);
  const SimdLevel best = BestSimdLevel();  // also says once why a setting is not followed
  return SettingNamesLevel() ? best : Default();
}

SimdLevel SimdPathChoice::Default() {
  const int chosen = chosen_.load(std::memory_order_acquire);
  if (chosen >= 0) return static_cast<SimdLevel>(chosen);
  std::call_once(once_, [this] {
    const std::vector<SimdLevel> levels = MeasuredSimdLevels();
    const SimdLevel level = levels.size() > 1 ? Measure(levels) : levels.back();
    chosen_.store(static_cast<int>(level), std::memory_order_release);
  });
  return static_cast<SimdLevel>(chosen_.load(std::memory_order_acquire));
}

SimdLevel SimdPathChoice::Measure(std::span<const SimdLevel> levels) const {
  return ChooseSimdLevelByTiming(
      levels,
      [this](SimdLevel candidate) {
        const auto start = std::chrono::steady_clock::now();
        probe_(candidate);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      },
      3);
}

SimdLevel DefaultSimdLevel() {
  for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2})
    if (SimdLevelSupported(level)) return level;
  return SimdLevel::Portable;
}

std::string SimdPathLabel(SimdPathChoice& choice) {
  return std::string(choice.Kernel()) + " ran " + SimdLevelKey(choice.Active()) + ", picks " +
         SimdLevelKey(choice.Default());
}

std::string SimdPathLabel(const char* kernel) {
  return std::string(kernel) + " ran " + SimdLevelKey(ActiveSimdLevel()) + ", picks " +
         SimdLevelKey(DefaultSimdLevel());
}

ScopedSimdLevel::ScopedSimdLevel(SimdLevel level)
    : previous_(g_forced.exchange(SimdLevelSupported(level) ? static_cast<int>(level)
                                                            : static_cast<int>(SimdLevel::Portable))) {}

ScopedSimdLevel::~ScopedSimdLevel() {
  g_forced.store(previous_);
}

}  // namespace kw::core
