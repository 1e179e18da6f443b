#include "core/simd_level.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kw::core {
namespace {

// -1: no level forced.
std::atomic<int> g_forced{-1};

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

}  // namespace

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

ScopedSimdLevel::ScopedSimdLevel(SimdLevel level)
    : previous_(g_forced.exchange(SimdLevelSupported(level) ? static_cast<int>(level)
                                                            : static_cast<int>(SimdLevel::Portable))) {}

ScopedSimdLevel::~ScopedSimdLevel() {
  g_forced.store(previous_);
}

}  // namespace kw::core
