#pragma once

// The vector instruction sets the hot kernels are built for, chosen at run time: the program is one
// binary that runs on any x86-64, and a kernel compiled for a wider set runs only where the CPU has it.
//
// A kernel is written once as a template over its lane count and instantiated in entry points marked
// KW_TARGET_AVX2 or KW_TARGET_AVX512 (which compile everything they call, inlined, for that set);
// the portable entry point is the plain instantiation. The kernel picks its entry point with
// KW_SIMD_DISPATCH (or ActiveSimdLevel()).

#include <string>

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

// The level the kernels use: the best one, or the one a ScopedSimdLevel forces (tests).
SimdLevel ActiveSimdLevel();

const char* SimdLevelName(SimdLevel level);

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

// Returns name##Avx512(...), name##Avx2(...) or name##Portable(...) as the active level says (the
// portable one only where the wider entry points are not built).
#if KW_SIMD_TARGETS
#define KW_SIMD_DISPATCH(name, ...)                                     \
  switch (::kw::core::ActiveSimdLevel()) {                              \
    case ::kw::core::SimdLevel::Avx512:                                 \
      return name##Avx512(__VA_ARGS__);                                 \
    case ::kw::core::SimdLevel::Avx2:                                   \
      return name##Avx2(__VA_ARGS__);                                   \
    default:                                                            \
      return name##Portable(__VA_ARGS__);                               \
  }
#else
#define KW_SIMD_DISPATCH(name, ...) return name##Portable(__VA_ARGS__)
#endif
