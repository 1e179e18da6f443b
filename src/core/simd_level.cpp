#include "core/simd_level.h"

#include <atomic>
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

SimdLevel BestSimdLevel() {
  static const SimdLevel best = [] {
    // KESTROVA_SIMD=portable|avx2 caps the level (to measure one path against another).
    int cap = static_cast<int>(SimdLevel::Avx512);
    if (const char* wanted = std::getenv("KESTROVA_SIMD")) {
      for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512})
        if (std::strcmp(wanted, SimdLevelKey(level)) == 0) cap = static_cast<int>(level);
    }
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2})
      if (static_cast<int>(level) <= cap && SimdLevelSupported(level)) return level;
    return SimdLevel::Portable;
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
