/*
 * Picks which vector path, portable, AVX2 or AVX-512, a numeric kernel runs. The processor is
 * asked once what it is and can run, and each kernel's default comes from the measured times in a
 * table whose rows match that processor. When a kernel asks, a level forced by a ScopedSimdLevel
 * comes first, then one named in KESTROVA_SIMD, then the default. Processor facts, defaults and
 * the setting's effect on kernels are kept in function statics, so after first use only the forced
 * level still changes a path.
 */
#include "core/simd_level.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#endif

namespace kw::core {
namespace {

// -1: no level forced.
std::atomic<int> g_forced{-1};

// What the processor says of itself, asked once: three questions (each costs a trap to the host
// on a virtual machine, some microseconds), not the dozens the compiler's run-time library asks.
struct CpuIdentity {
  std::string vendor;
  int family = 0;
  int model = 0;
  bool avx2 = false;    // AVX2 and FMA, their registers kept by the system
  bool avx512 = false;  // AVX-512 F, DQ and VL, likewise
};

// Without KW_SIMD_TARGETS the record stays empty, so only the portable path counts as supported.
const CpuIdentity& Identity() {
  static const CpuIdentity identity = [] {
    CpuIdentity id;
#if KW_SIMD_TARGETS
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(0, a, b, c, d);
    const unsigned maxLeaf = a;
    char vendor[13];
    // The vendor's twelve characters come in the order EBX, EDX, ECX and without a terminator.
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    vendor[12] = '\0';
    id.vendor = vendor;
    if (maxLeaf < 1) return id;
    __cpuid(1, a, b, c, d);
    const int family = static_cast<int>((a >> 8) & 0xF), model = static_cast<int>((a >> 4) & 0xF);
    // The extended fields count only for certain base families: base family 0xF with extended 0x8
    // gives 0x17 (23), and base model 0xA with extended 0x9 gives 0x9A (154) in family 6.
    id.family = family == 0xF ? family + static_cast<int>((a >> 20) & 0xFF) : family;
    id.model = family == 0x6 || family == 0xF ? model + (static_cast<int>((a >> 16) & 0xF) << 4) : model;
    const bool fma = (c >> 12) & 1, osxsave = (c >> 27) & 1, avx = (c >> 28) & 1;
    // xgetbv faults unless the system has enabled it (osxsave), so this test must stay ahead of
    // it. Vendor, family and model are already filled in when it returns here.
    if (!osxsave || !avx || maxLeaf < 7) return id;
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    // The system must save the wide registers at a task switch: bits 1 and 2 cover XMM and YMM,
    // bits 5 to 7 add the AVX-512 masks and ZMM parts.
    const bool ymm = (lo & 0x6) == 0x6, zmm = (lo & 0xE6) == 0xE6;
    __cpuid_count(7, 0, a, b, c, d);
    id.avx2 = ymm && fma && ((b >> 5) & 1);
    // Built on avx2, so a processor reported with AVX-512 has AVX2 and FMA as well.
    id.avx512 = id.avx2 && zmm && ((b >> 16) & 1) && ((b >> 17) & 1) && ((b >> 31) & 1);
#endif
    return id;
  }();
  return identity;
}

}  // namespace

// These spellings are also what KESTROVA_SIMD is matched against, so changing one changes the
// accepted settings.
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
  switch (level) {
    case SimdLevel::Portable:
      return true;
    case SimdLevel::Avx2:
      return Identity().avx2;
    case SimdLevel::Avx512:
      return Identity().avx512;
    default:
      return false;
  }
}

namespace {

// The match is exact, case included: "avx2" is found, "AVX2" is not. On false, level keeps what
// the caller put there.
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

// An empty result means there is nothing to report; callers test just the first character.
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

// The setting is a cap, not a demand: avx512 on a processor with only AVX2 gives AVX2 and one line
// on stderr. The comparison needs the enumerators to rise from Portable to Avx512.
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
  // Narrow paths come first, so a wider one has to earn its place against the best so far. With a
  // margin of 0.05, times 1.00, 0.90 and 0.87 give AVX2: 0.90 is below 0.95, but 0.87 is not below
  // 0.855.
  std::stable_sort(sorted.begin(), sorted.end(), [](const SimdTiming& a, const SimdTiming& b) {
    return static_cast<int>(a.level) < static_cast<int>(b.level);
  });
  SimdTiming best = sorted.front();
  for (std::size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i].level != best.level && sorted[i].seconds < best.seconds * (1.0 - kWiderPathMargin)) best = sorted[i];
  return best.level;
}

const char* SimdKernelName(SimdKernel kernel) {
  switch (kernel) {
    case SimdKernel::ZeroLagFilter:
      return "zero-lag filter";
    case SimdKernel::RealFft:
      return "real FFT";
    case SimdKernel::FourierSums:
      return "Fourier sums";
    case SimdKernel::FourierCoefficients:
      return "Fourier coefficients";
    case SimdKernel::RigidBodyFits:
      return "rigid-body fits";
    case SimdKernel::FloatCopy:
      return "float copy";
    case SimdKernel::C3dDecode:
      return "C3D decode";
  }
  return "kernel";
}

// Answers from the record rather than the running machine, so a path can be worked out for any
// described processor.
bool ProcessorKind::Runs(SimdLevel level) const {
  switch (level) {
    case SimdLevel::Avx2:
      return avx2;
    case SimdLevel::Avx512:
      return avx512;
    default:
      return true;
  }
}

const ProcessorKind& ThisProcessor() {
  static const ProcessorKind processor = [] {
    ProcessorKind kind;
    kind.vendor = Identity().vendor;
    kind.family = Identity().family;
    kind.model = Identity().model;
    kind.avx2 = SimdLevelSupported(SimdLevel::Avx2);
    kind.avx512 = SimdLevelSupported(SimdLevel::Avx512);
    return kind;
  }();
  return processor;
}

std::string ProcessorKindText(const ProcessorKind& processor) {
  std::string text = (processor.vendor.empty() ? std::string("unknown vendor") : processor.vendor) + " family " +
                     std::to_string(processor.family) + " model " + std::to_string(processor.model) + ",";
  for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2, SimdLevel::Portable})
    if (processor.Runs(level)) text += std::string(" ") + SimdLevelKey(level);
  return text;
}

// AVX-512 is not taken without a measurement, even where the processor has it.
SimdLevel UnmeasuredSimdPath(const ProcessorKind& processor) {
  return processor.avx2 ? SimdLevel::Avx2 : SimdLevel::Portable;
}

namespace {

double MeasuredTime(const MeasuredSimdPaths& row, SimdLevel level) {
  switch (level) {
    case SimdLevel::Avx2:
      return row.avx2;
    case SimdLevel::Avx512:
      return row.avx512;
    default:
      return row.portable;
  }
}

}  // namespace

SimdLevel ChooseSimdPath(SimdKernel kernel, const ProcessorKind& processor, std::span<const MeasuredSimdPaths> table) {
  std::vector<const MeasuredSimdPaths*> rows;
  // Rows for the exact model win; those for any model are read only when there are none.
  for (int model : {processor.model, kAnyModel}) {
    for (const MeasuredSimdPaths& row : table)
      if (row.kernel == kernel && row.family == processor.family && row.model == model &&
          processor.vendor == row.vendor)
        rows.push_back(&row);
    if (!rows.empty()) break;
  }
  std::vector<SimdTiming> timings;
  for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
    if (rows.empty() || !processor.Runs(level)) continue;
    double logSum = 0.0;
    bool measured = true;
    for (const MeasuredSimdPaths* row : rows) {
      const double time = MeasuredTime(*row, level);
      // Written as a negation so that NaN counts as unmeasured, like zero. One such row drops the
      // level, since means over different rows could not be compared.
      if (!(time > 0.0)) {
        measured = false;
        break;
      }
      logSum += std::log(time);
    }
    // The geometric mean weighs ratios, not sizes: times 1 and 4 give 2, so a long benchmark does
    // not drown a short one.
    if (measured) timings.push_back({level, std::exp(logSum / static_cast<double>(rows.size()))});
  }
  return timings.empty() ? UnmeasuredSimdPath(processor) : FastestSimdLevel(timings);
}

namespace {

// Whether KESTROVA_SIMD names a level (read once). A value that names none is ignored, and the
// first kernel to ask says so, as BestSimdLevel does of a level the processor lacks.
bool SettingNamesLevel() {
  static const bool named = [] {
    SimdLevel level = SimdLevel::Portable;
    if (RequestedSimdLevel(level)) return true;
    if (*SimdSettingProblem())
      std::fprintf(stderr, "%s; each vector kernel takes its own path\n", SimdSettingProblem());
    return false;
  }();
  return named;
}

}  // namespace

SimdPathChoice::SimdPathChoice(SimdKernel kernel)
    : kernel_(kernel), default_(ChooseSimdPath(kernel, ThisProcessor(), BuiltInSimdPathTable())) {}

SimdLevel SimdPathChoice::Active() const {
  // Relaxed order is enough, as the number stands alone and publishes no other data.
  const int forced = g_forced.load(std::memory_order_relaxed);
  if (forced >= 0) return static_cast<SimdLevel>(forced);
  if (!SettingNamesLevel()) return default_;
  return BestSimdLevel();  // also says once why a setting is not followed
}

SimdPathChoice& SimdPathOf(SimdKernel kernel) {
  // The entries must stand in the order of the enumerators, because the kernel's value is the
  // index; one out of place would hand a kernel another's choice.
  static SimdPathChoice choices[kSimdKernelCount] = {
      SimdPathChoice(SimdKernel::ZeroLagFilter), SimdPathChoice(SimdKernel::RealFft),
      SimdPathChoice(SimdKernel::FourierSums),   SimdPathChoice(SimdKernel::FourierCoefficients),
      SimdPathChoice(SimdKernel::RigidBodyFits), SimdPathChoice(SimdKernel::FloatCopy),
      SimdPathChoice(SimdKernel::C3dDecode)};
  return choices[static_cast<int>(kernel)];
}

// Active is read when the label is built, so a forced level shows only while its scope lasts.
std::string SimdPathLabel(const SimdPathChoice& choice) {
  return std::string(choice.KernelName()) + " ran " + SimdLevelKey(choice.Active()) + ", picks " +
         SimdLevelKey(choice.Default());
}

std::string SimdPathLabel(SimdKernel kernel) {
  return SimdPathLabel(SimdPathOf(kernel));
}

// The forced level holds for every kernel and thread of the process. An unsupported level becomes
// portable, so Active can return it unchecked.
ScopedSimdLevel::ScopedSimdLevel(SimdLevel level)
    : previous_(g_forced.exchange(SimdLevelSupported(level) ? static_cast<int>(level)
                                                            : static_cast<int>(SimdLevel::Portable))) {}

ScopedSimdLevel::~ScopedSimdLevel() {
  // Puts back the outer scope's level, or -1 if there was none, so scopes must end in the reverse
  // order of their start.
  g_forced.store(previous_);
}

}  // namespace kw::core
