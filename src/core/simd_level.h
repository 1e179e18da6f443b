#pragma once

// The vector instruction sets the hot kernels are built for, chosen at run time: the program is one
// binary that runs on any x86-64, and a kernel compiled for a wider set runs only where the CPU has it.
//
// A kernel is written once as a template over its lane count and instantiated in entry points marked
// KW_TARGET_AVX2 or KW_TARGET_AVX512 (which compile everything they call, inlined, for that set);
// the portable entry point is the plain instantiation. The kernel picks its entry point with
// KW_SIMD_DISPATCH (or ActiveSimdLevel()).

#include <atomic>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace kw::core {

enum class SimdLevel { Portable = 0, Avx2 = 1, Avx512 = 2 };

// Whether this CPU runs code of the level (Portable always).
bool SimdLevelSupported(SimdLevel level);

// The widest level this CPU runs, at most the one the environment variable KESTROVA_SIMD names
// ("portable", "avx2" or "avx512"), read once. A level the CPU lacks is never run: the first call
// says so on the standard error stream (as it does for a value that names no level) and the kernels
// use the widest level below it that the CPU runs.
SimdLevel BestSimdLevel();

// The level KESTROVA_SIMD names, when it names one; false when it is unset or names none.
bool RequestedSimdLevel(SimdLevel& level);
// Why KESTROVA_SIMD is not followed as it stands (empty when it is, or unset).
const char* SimdSettingProblem();
// The same for a value of the setting (null: unset).
std::string SimdSettingProblemOf(const char* value);

// The level the kernels without a SimdPathChoice use: the best one, or the one a ScopedSimdLevel
// forces (tests).
SimdLevel ActiveSimdLevel();

const char* SimdLevelName(SimdLevel level);
// The level's name as KESTROVA_SIMD takes it ("portable", "avx2", "avx512").
const char* SimdLevelKey(SimdLevel level);

// The time of one path over the same work.
struct SimdTiming {
  SimdLevel level;
  double seconds;
};

// A wider path is taken over a narrower one only when it is faster by more than this share of the
// narrower one's time: the slower clock some processors run wide vectors at lasts past the kernel's
// own calls and slows the code after them, which the kernel's own time does not show.
constexpr double kWiderPathMargin = 0.05;

// Of paths timed over the same work, the one to run: the narrowest unless a wider one beats it by
// the margin, and so on up (each wider one against the best taken so far). Portable when empty.
SimdLevel FastestSimdLevel(std::span<const SimdTiming> timings);

// Times each level with `timedCall(level)` (seconds of one call of the work on that level) and
// returns FastestSimdLevel of their best times: the levels one after another, narrowest first, each
// given one untimed call and then `rounds` timed ones. A wide path's clock drop (or its recovery)
// then falls on its own calls, not on those of the path timed before it. Used at a kernel's first
// call; also the seam by which tests feed timings to the choice.
SimdLevel ChooseSimdLevelByTiming(std::span<const SimdLevel> levels, const std::function<double(SimdLevel)>& timedCall,
                                  int rounds);

// The levels this processor runs that a kernel measures between: those from AVX2 up, narrowest
// first; a single level (the widest there is) where it has one of them or none. (AVX2 is taken over
// portable by rule: it runs the same work in vectors twice as wide, with fused multiply-adds.)
std::vector<SimdLevel> MeasuredSimdLevels();

// The path of a kernel whose widest path may be slower than a narrower one on some processors (a
// kernel with a layout of its own per width: wider vectors, more lanes in flight, a larger buffer).
// By default the kernel runs, of the paths MeasuredSimdLevels gives, the one that was fastest over
// its probe (a small call of the kernel on a path, made at the kernel's first call: timed only where
// the processor has more than one wide path, then kept for the process). A forced path
// (ScopedSimdLevel, or KESTROVA_SIMD naming one) is followed instead. Kernels whose wider entry
// points run the narrower code take ActiveSimdLevel() as they are. Every path gives the same results
// to the kernel's documented tolerance, which its tests check.
class SimdPathChoice {
 public:
  using Probe = void (*)(SimdLevel level);
  SimdPathChoice(const char* kernel, Probe probe) : kernel_(kernel), probe_(probe) {}
  SimdPathChoice(const SimdPathChoice&) = delete;
  SimdPathChoice& operator=(const SimdPathChoice&) = delete;

  // The path the kernel runs now.
  SimdLevel Active();
  // The path it runs when none is forced (measured at the first call that needs it).
  SimdLevel Default();
  // The fastest of `levels` (each supported) over the probe, timed now as at the first call; kept
  // nowhere (a benchmark's measure of what the choice costs).
  SimdLevel Measure(std::span<const SimdLevel> levels) const;
  const char* Kernel() const { return kernel_; }

 private:
  const char* kernel_;
  Probe probe_;
  std::once_flag once_;
  std::atomic<int> chosen_{-1};
};

// The level the kernels without a SimdPathChoice run when none is forced: the widest this
// processor has.
SimdLevel DefaultSimdLevel();

// "<kernel> ran <path>, picks <path>": a benchmark's label, saying which path its figure is of and
// which one the program takes when none is forced; without a choice, of the kernels that take
// ActiveSimdLevel() ("<kernel>" names them).
std::string SimdPathLabel(SimdPathChoice& choice);
std::string SimdPathLabel(const char* kernel);

// Makes the kernels of this process use `level` (which must be supported) while it lives, so that a
// test can run every path over the same data and compare. Not for concurrent use.
class ScopedSimdLevel {
 public:
  explicit ScopedSimdLevel(SimdLevel level);
  ~ScopedSimdLevel();
  ScopedSimdLevel(const ScopedSimdLevel&) = delete;
  ScopedSimdLevel& operator=(const ScopedSimdLevel&) = delete;

 private:
  int previous_;
};

// W doubles side by side (W = 1: a plain double). Use W of the set the code is compiled for (2 portable,
// 4 AVX2, 8 AVX-512): a wider vector is split by the compiler through the stack.
template <int W>
struct DoubleVector {
  typedef double type __attribute__((vector_size(8 * W)));
};
template <>
struct DoubleVector<1> {
  using type = double;
};

// W floats side by side, as DoubleVector. (An alias template carrying the vector attribute loses it
// in g++ 12, which then computes one lane: the type is made inside a class template.)
template <int W>
struct FloatVector {
  typedef float type __attribute__((vector_size(4 * W)));
};

static_assert(sizeof(DoubleVector<4>::type) == 32 && sizeof(FloatVector<8>::type) == 32,
              "the vector types hold W lanes");

}  // namespace kw::core

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KW_SIMD_TARGETS 1
// flatten: every call made inside is inlined and so compiled for the entry point's set; what cannot
// be inlined stays a call to the portable code.
#define KW_TARGET_AVX2 __attribute__((target("avx2,fma"), flatten))
#define KW_TARGET_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl,avx2,fma"), flatten))
#else
#define KW_SIMD_TARGETS 0
#endif

// Returns name##Avx512(...), name##Avx2(...) or name##Portable(...) as the level says (the portable
// one only where the wider entry points are not built).
#if KW_SIMD_TARGETS
#define KW_SIMD_DISPATCH_AT(level, name, ...)                           \
  switch (level) {                                                      \
    case ::kw::core::SimdLevel::Avx512:                                 \
      return name##Avx512(__VA_ARGS__);                                 \
    case ::kw::core::SimdLevel::Avx2:                                   \
      return name##Avx2(__VA_ARGS__);                                   \
    default:                                                            \
      return name##Portable(__VA_ARGS__);                               \
  }
#else
#define KW_SIMD_DISPATCH_AT(level, name, ...) return name##Portable(__VA_ARGS__)
#endif
// By the active level, or by a kernel's SimdPathChoice.
#define KW_SIMD_DISPATCH(name, ...) KW_SIMD_DISPATCH_AT(::kw::core::ActiveSimdLevel(), name, __VA_ARGS__)
#define KW_SIMD_DISPATCH_CHOSEN(choice, name, ...) KW_SIMD_DISPATCH_AT((choice).Active(), name, __VA_ARGS__)
