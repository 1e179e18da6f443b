#pragma once

// The vector instruction sets the hot kernels are built for, chosen at run time: the program is one
// binary that runs on any x86-64, and a kernel compiled for a wider set runs only where the CPU has it.
//
// A kernel is written once as a template over its lane count and instantiated in entry points marked
// KW_TARGET_AVX2 or KW_TARGET_AVX512 (which compile everything they call, inlined, for that set);
// the portable entry point is the plain instantiation. The kernel picks its entry point with
// KW_SIMD_DISPATCH(kernel, name, ...), by its SimdPathChoice: the path measured fastest for its
// real work on this kind of processor (a table built into the program), the same in every process.

#include <span>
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

const char* SimdLevelName(SimdLevel level);
// The level's name as KESTROVA_SIMD takes it ("portable", "avx2", "avx512").
const char* SimdLevelKey(SimdLevel level);

// The kernels that have more than one vector path, each choosing its own.
enum class SimdKernel {
  ZeroLagFilter,        // data/zero_lag_filter.h
  RealFft,              // numerics/real_fft.h
  FourierSums,          // numerics/fourier.h: the recurrences' sums and series
  FourierCoefficients,  // numerics/fourier.h: the coefficients over times of any spacing
  RigidBodyFits,        // numerics/rigid_body_fit.h: the fits of a block in lanes
  FloatCopy,            // core/float_copy.h (Shift_Frames' copies)
  C3dDecode,            // data/c3d/c3d_block_decode.h
};
constexpr int kSimdKernelCount = 7;
// The kernel's name in labels and messages ("zero-lag filter", "float copy", ...).
const char* SimdKernelName(SimdKernel kernel);

// A processor as the path table knows it: its vendor ("AuthenticAMD", "GenuineIntel"), family and
// model as CPUID gives them (the extended fields added in), and the paths it runs.
struct ProcessorKind {
  std::string vendor;
  int family = 0;
  int model = 0;
  bool avx2 = false;
  bool avx512 = false;
  bool Runs(SimdLevel level) const;
};
// This processor (read once).
const ProcessorKind& ThisProcessor();
// "AuthenticAMD family 26 model 2, avx512 avx2 portable".
std::string ProcessorKindText(const ProcessorKind& processor);

// A kernel's paths measured on one kind of processor over one of its real works (the benchmark the
// row names, its paths run side by side), in any one unit per row; 0 for a path not measured (an
// entry point that runs a narrower one's code is not measured).
struct MeasuredSimdPaths {
  const char* vendor;
  int family;
  int model;  // kAnyModel: every model of the family without a row of its own
  SimdKernel kernel;
  const char* work;
  double portable, avx2, avx512;
};
constexpr int kAnyModel = -1;

// The table built into the program (core/simd_path_table.cpp).
std::span<const MeasuredSimdPaths> BuiltInSimdPathTable();

// A wider path is taken over a narrower one only when it is faster by more than this share of the
// narrower one's time: the slower clock some processors run wide vectors at lasts past the kernel's
// own calls and slows the code after them, which the kernel's own time does not show.
constexpr double kWiderPathMargin = 0.05;

// The time of one path over the same work.
struct SimdTiming {
  SimdLevel level;
  double seconds;
};

// Of paths timed over the same work, the one to run: the narrowest unless a wider one beats it by
// the margin, and so on up (each wider one against the best taken so far). Portable when empty.
SimdLevel FastestSimdLevel(std::span<const SimdTiming> timings);

// The path a kernel runs by default on `processor`: of the table's rows for the kernel on the
// processor's vendor and family, those of its model (or, when it has none, those of kAnyModel), each
// path the processor runs and every row measured weighed by its times' geometric mean over the rows
// (each work counting alike), and FastestSimdLevel of those. Where the table has no such row (or
// none of a path the processor runs), the unmeasured default: AVX2 where the processor has it
// (measured the fastest or within reach of it for every kernel on every processor in the table,
// and never slower than the portable code there), else portable. The same processor always gives
// the same answer.
SimdLevel ChooseSimdPath(SimdKernel kernel, const ProcessorKind& processor, std::span<const MeasuredSimdPaths> table);
SimdLevel UnmeasuredSimdPath(const ProcessorKind& processor);

// The path of one kernel. By default the one ChooseSimdPath gives for this processor over the
// built-in table, the same in every process on one machine; a forced path (ScopedSimdLevel, or
// KESTROVA_SIMD naming one) is followed instead. A KESTROVA_SIMD that names none is ignored, the
// first kernel to run saying so on the standard error stream. Every path gives the same results to the kernel's
// documented tolerance, which its tests check.
class SimdPathChoice {
 public:
  explicit SimdPathChoice(SimdKernel kernel);
  SimdPathChoice(const SimdPathChoice&) = delete;
  SimdPathChoice& operator=(const SimdPathChoice&) = delete;

  // The path the kernel runs now.
  SimdLevel Active() const;
  // The path it runs when none is forced.
  SimdLevel Default() const { return default_; }
  SimdKernel Kernel() const { return kernel_; }
  const char* KernelName() const { return SimdKernelName(kernel_); }

 private:
  SimdKernel kernel_;
  SimdLevel default_;
};

// The kernel's choice, one for the process.
SimdPathChoice& SimdPathOf(SimdKernel kernel);

// "<kernel> ran <path>, picks <path>": a benchmark's label, saying which path its figure is of and
// which one the program takes when none is forced.
std::string SimdPathLabel(const SimdPathChoice& choice);
std::string SimdPathLabel(SimdKernel kernel);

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
// By the path of a kernel (a kw::core::SimdKernel).
#define KW_SIMD_DISPATCH(kernel, name, ...) \
  KW_SIMD_DISPATCH_AT(::kw::core::SimdPathOf(kernel).Active(), name, __VA_ARGS__)
