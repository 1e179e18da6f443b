#include "core/simd_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kw::core::SimdLevel;

// KESTROVA_SIMD's values: a path the processor has is followed silently; one it lacks, and a value
// that names no path, are refused with a line saying why.
TEST(SimdLevel, TheSettingIsFollowedOrRefusedSayingWhy) {
  struct Case {
    const char* value;
    SimdLevel level;  // the path named, when one is
    const char* refusal;
  };
  const bool avx2 = kw::core::SimdLevelSupported(SimdLevel::Avx2);
  const bool avx512 = kw::core::SimdLevelSupported(SimdLevel::Avx512);
  const Case cases[] = {
      {nullptr, SimdLevel::Portable, ""},
      {"portable", SimdLevel::Portable, ""},
      {"avx2", SimdLevel::Avx2, avx2 ? "" : "this processor has no AVX2; that path is not run"},
      {"avx512", SimdLevel::Avx512, avx512 ? "" : "this processor has no AVX-512; that path is not run"},
      {"AVX2", SimdLevel::Portable, "names no vector path"},
      {"sse", SimdLevel::Portable, "names no vector path"},
      {"", SimdLevel::Portable, "names no vector path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    const std::string problem = kw::core::SimdSettingProblemOf(c.value);
    if (*c.refusal == '\0')
      EXPECT_EQ(problem, "");
    else
      EXPECT_NE(problem.find(c.refusal), std::string::npos) << problem;
  }
}

// Under KESTROVA_SIMD (the kernel tests run once per path so) every kernel uses the path it names;
// without it, the path its choice gives for this processor.
TEST(SimdLevel, TheKernelsUseTheLevelTheSettingNames) {
  SimdLevel requested = SimdLevel::Portable;
  const bool named = kw::core::RequestedSimdLevel(requested);
  if (named && !kw::core::SimdLevelSupported(requested)) GTEST_SKIP() << kw::core::SimdSettingProblem();
  for (int k = 0; k < kw::core::kSimdKernelCount; ++k) {
    const kw::core::SimdPathChoice& choice = kw::core::SimdPathOf(static_cast<kw::core::SimdKernel>(k));
    SCOPED_TRACE(choice.KernelName());
    EXPECT_EQ(choice.Active(), named ? requested : choice.Default());
  }
}

using kw::core::SimdTiming;

// The choice among timed paths: the narrowest unless a wider one is faster by more than the margin;
// the order the timings come in does not matter.
TEST(SimdLevel, TheFastestPathIsChosenAWiderOneOnlyByTheMargin) {
  struct Case {
    const char* name;
    std::vector<SimdTiming> timings;
    SimdLevel chosen;
  };
  const Case cases[] = {
      {"none timed", {}, SimdLevel::Portable},
      {"one path", {{SimdLevel::Avx512, 2.0}}, SimdLevel::Avx512},
      {"AVX-512 twice as fast", {{SimdLevel::Avx2, 1.0}, {SimdLevel::Avx512, 0.5}}, SimdLevel::Avx512},
      {"AVX-512 2.4 times slower", {{SimdLevel::Avx2, 5.2}, {SimdLevel::Avx512, 12.4}}, SimdLevel::Avx2},
      {"AVX-512 faster within the margin",
       {{SimdLevel::Avx2, 1.0}, {SimdLevel::Avx512, 0.97}},
       SimdLevel::Avx2},
      {"AVX-512 as fast", {{SimdLevel::Avx512, 1.0}, {SimdLevel::Avx2, 1.0}}, SimdLevel::Avx2},
      {"widest first, faster",
       {{SimdLevel::Avx512, 0.3}, {SimdLevel::Portable, 2.0}, {SimdLevel::Avx2, 1.0}},
       SimdLevel::Avx512},
      {"AVX2 slower than portable",
       {{SimdLevel::Avx2, 1.5}, {SimdLevel::Portable, 1.0}},
       SimdLevel::Portable},
      {"the widest against the best so far",
       {{SimdLevel::Portable, 1.0}, {SimdLevel::Avx2, 2.0}, {SimdLevel::Avx512, 0.98}},
       SimdLevel::Portable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kw::core::FastestSimdLevel(c.timings), c.chosen);
  }
}

using kw::core::MeasuredSimdPaths;
using kw::core::ProcessorKind;
using kw::core::SimdKernel;

// The table's rule: the rows of the processor's vendor, family and model (else of every model of
// the family), each path the processor runs weighed by its times' geometric mean over the works, the
// fastest taken (a wider one by the margin); no row, or none of a path the processor runs: AVX2
// where it has it, else portable.
TEST(SimdLevel, TheTableGivesTheProcessorThePathMeasuredFastestForTheWork) {
  constexpr int kAny = kw::core::kAnyModel;
  const MeasuredSimdPaths table[] = {
      {"TestVendor", 30, 1, SimdKernel::ZeroLagFilter, "in place", 6.0, 2.0, 1.5},
      {"TestVendor", 30, 2, SimdKernel::ZeroLagFilter, "in place", 6.0, 2.0, 1.6},
      {"TestVendor", 30, 2, SimdKernel::ZeroLagFilter, "into rows", 6.0, 2.0, 3.0},
      {"TestVendor", 30, kAny, SimdKernel::ZeroLagFilter, "in place", 6.0, 2.0, 1.0},
      {"TestVendor", 30, 1, SimdKernel::FloatCopy, "copies", 0.17, 0.25, 0.0},
      {"TestVendor", 30, 1, SimdKernel::RealFft, "filter", 0.0, 0.0, 1.0},
      {"TestVendor", 30, 1, SimdKernel::C3dDecode, "read", 2.0, 1.0, 0.97},
  };
  struct Case {
    const char* name;
    ProcessorKind processor;
    SimdKernel kernel;
    SimdLevel chosen;
  };
  const Case cases[] = {
      {"AVX-512 faster on the model's one work", ProcessorKind{"TestVendor", 30, 1, true, true},
       SimdKernel::ZeroLagFilter, SimdLevel::Avx512},
      {"AVX-512 faster on one work, slower on the other (the family's row not counted)",
       ProcessorKind{"TestVendor", 30, 2, true, true}, SimdKernel::ZeroLagFilter, SimdLevel::Avx2},
      {"a model without rows takes the family's", ProcessorKind{"TestVendor", 30, 7, true, true},
       SimdKernel::ZeroLagFilter, SimdLevel::Avx512},
      {"AVX-512 hidden from the processor (a virtual machine)",
       ProcessorKind{"TestVendor", 30, 1, true, false}, SimdKernel::ZeroLagFilter, SimdLevel::Avx2},
      {"no AVX2 either", ProcessorKind{"TestVendor", 30, 1, false, false}, SimdKernel::ZeroLagFilter,
       SimdLevel::Portable},
      {"the portable copy faster", ProcessorKind{"TestVendor", 30, 1, true, true}, SimdKernel::FloatCopy,
       SimdLevel::Portable},
      {"a wider path faster within the margin", ProcessorKind{"TestVendor", 30, 1, true, true},
       SimdKernel::C3dDecode, SimdLevel::Avx2},
      {"only a path the processor lacks measured", ProcessorKind{"TestVendor", 30, 1, true, false},
       SimdKernel::RealFft, SimdLevel::Avx2},
      {"a kernel without rows", ProcessorKind{"TestVendor", 30, 1, true, true}, SimdKernel::FourierSums,
       SimdLevel::Avx2},
      {"another family", ProcessorKind{"TestVendor", 31, 1, true, true}, SimdKernel::ZeroLagFilter,
       SimdLevel::Avx2},
      {"another vendor", ProcessorKind{"OtherVendor", 30, 1, true, true}, SimdKernel::FloatCopy,
       SimdLevel::Avx2},
      {"not in the table, without AVX2", ProcessorKind{"OtherVendor", 6, 60, false, false},
       SimdKernel::FloatCopy, SimdLevel::Portable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " (" + kw::core::ProcessorKindText(c.processor) + ")");
    EXPECT_EQ(kw::core::ChooseSimdPath(c.kernel, c.processor, table), c.chosen);
    EXPECT_EQ(kw::core::ChooseSimdPath(c.kernel, c.processor, table), c.chosen) << "asked again";
  }
}

// Processors of other machines over the built-in table: each kernel takes a path the processor
// runs, AVX-512 only where the table measured it faster there; a processor the table does not know
// takes AVX2 where it has it, else the portable path.
TEST(SimdLevel, AnyProcessorTakesAPathItRunsFromTheBuiltInTable) {
  struct Case {
    const char* name;
    ProcessorKind processor;
    SimdLevel unknown;  // the path of a kernel the table has no figures for on the processor
  };
  const Case cases[] = {
      {"an Intel processor with AVX2 only", ProcessorKind{"GenuineIntel", 6, 158, true, false}, SimdLevel::Avx2},
      {"an Intel processor with AVX-512", ProcessorKind{"GenuineIntel", 6, 85, true, true}, SimdLevel::Avx2},
      {"an Intel processor without AVX2", ProcessorKind{"GenuineIntel", 6, 55, false, false}, SimdLevel::Portable},
      {"an AMD processor of another family", ProcessorKind{"AuthenticAMD", 25, 33, true, false}, SimdLevel::Avx2},
      {"another model of the table's family", ProcessorKind{"AuthenticAMD", 26, 68, true, true}, SimdLevel::Avx2},
      {"the table's processor with AVX-512 hidden (a virtual machine)",
       ProcessorKind{"AuthenticAMD", 26, 2, true, false}, SimdLevel::Avx2},
      {"the table's processor with no vector set shown", ProcessorKind{"AuthenticAMD", 26, 2, false, false},
       SimdLevel::Portable},
      {"a processor that names no vendor", ProcessorKind{"", 0, 0, false, false}, SimdLevel::Portable},
  };
  const auto table = kw::core::BuiltInSimdPathTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " (" + kw::core::ProcessorKindText(c.processor) + ")");
    EXPECT_EQ(kw::core::UnmeasuredSimdPath(c.processor), c.unknown);
    for (int k = 0; k < kw::core::kSimdKernelCount; ++k) {
      const auto kernel = static_cast<SimdKernel>(k);
      SCOPED_TRACE(kw::core::SimdKernelName(kernel));
      const SimdLevel chosen = kw::core::ChooseSimdPath(kernel, c.processor, table);
      EXPECT_TRUE(c.processor.Runs(chosen)) << kw::core::SimdLevelKey(chosen);
      const bool measured = std::any_of(table.begin(), table.end(), [&](const MeasuredSimdPaths& row) {
        return row.kernel == kernel && c.processor.vendor == row.vendor && row.family == c.processor.family &&
               (row.model == c.processor.model || row.model == kw::core::kAnyModel);
      });
      if (!measured) EXPECT_EQ(chosen, c.unknown);
    }
  }
}

// The processor as the program reads it from the processor itself is the one the system describes
// in /proc/cpuinfo: vendor, family, model, and the vector sets with the system's support for them.
TEST(SimdLevel, ThisProcessorIsTheOneTheSystemDescribes) {
  std::ifstream info("/proc/cpuinfo");
  std::string vendor, line;
  int family = -1, model = -1;
  std::set<std::string> flags;
  while (std::getline(info, line) && (vendor.empty() || family < 0 || model < 0 || flags.empty())) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    key.erase(key.find_last_not_of(" \t") + 1);
    const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    if (key == "vendor_id") vendor = value;
    if (key == "cpu family") family = std::stoi(value);
    if (key == "model") model = std::stoi(value);
    if (key == "flags") {
      std::istringstream words(value);
      for (std::string word; words >> word;) flags.insert(word);
    }
  }
  if (vendor.empty() || flags.empty()) GTEST_SKIP() << "/proc/cpuinfo describes no x86 processor here";
  const auto has = [&flags](const char* flag) { return flags.count(flag) > 0; };
  const ProcessorKind& processor = kw::core::ThisProcessor();
  EXPECT_EQ(processor.vendor, vendor);
  EXPECT_EQ(processor.family, family);
  EXPECT_EQ(processor.model, model);
  const bool avx2 = has("avx2") && has("fma");
  EXPECT_EQ(processor.avx2, avx2);
  EXPECT_EQ(processor.avx512, avx2 && has("avx512f") && has("avx512dq") && has("avx512vl"));
  EXPECT_EQ(kw::core::SimdLevelSupported(SimdLevel::Avx2), processor.avx2);
  EXPECT_EQ(kw::core::SimdLevelSupported(SimdLevel::Avx512), processor.avx512);
  EXPECT_TRUE(kw::core::SimdLevelSupported(SimdLevel::Portable));
}

// This processor's kernels take what the built-in table gives it, paths it runs, in any process the
// same (nothing is timed); a forced path is followed and the label names both.
TEST(SimdLevel, EachKernelTakesTheBuiltInTablesPathAndAForcedPathIsFollowed) {
  const ProcessorKind& processor = kw::core::ThisProcessor();
  EXPECT_EQ(processor.avx2, kw::core::SimdLevelSupported(SimdLevel::Avx2));
  EXPECT_EQ(processor.avx512, kw::core::SimdLevelSupported(SimdLevel::Avx512));
  for (int k = 0; k < kw::core::kSimdKernelCount; ++k) {
    const auto kernel = static_cast<SimdKernel>(k);
    const kw::core::SimdPathChoice& choice = kw::core::SimdPathOf(kernel);
    SCOPED_TRACE(choice.KernelName());
    const SimdLevel chosen = kw::core::ChooseSimdPath(kernel, processor, kw::core::BuiltInSimdPathTable());
    EXPECT_EQ(choice.Default(), chosen);
    EXPECT_TRUE(kw::core::SimdLevelSupported(chosen));
    for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
      if (!kw::core::SimdLevelSupported(level)) continue;
      const kw::core::ScopedSimdLevel forced(level);
      EXPECT_EQ(choice.Active(), level);
      EXPECT_EQ(kw::core::SimdPathLabel(kernel), std::string(choice.KernelName()) + " ran " +
                                                     kw::core::SimdLevelKey(level) + ", picks " +
                                                     kw::core::SimdLevelKey(chosen));
    }
  }
}

// Each row of the built-in table names a kernel's work and holds a figure for two paths or more, and
// no work is measured twice on one kind of processor.
TEST(SimdLevel, TheBuiltInTablesRowsAreWhole) {
  const auto table = kw::core::BuiltInSimdPathTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const MeasuredSimdPaths& row = table[i];
    SCOPED_TRACE(std::string(row.vendor) + " " + std::to_string(row.family) + " " +
                 std::to_string(row.model) + " " + row.work);
    EXPECT_GE(static_cast<int>(row.kernel), 0);
    EXPECT_LT(static_cast<int>(row.kernel), kw::core::kSimdKernelCount);
    EXPECT_GE((row.portable > 0) + (row.avx2 > 0) + (row.avx512 > 0), 2);
    EXPECT_FALSE(std::string(row.work).empty());
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(std::string(table[j].vendor) == row.vendor && table[j].family == row.family &&
                   table[j].model == row.model && table[j].kernel == row.kernel &&
                   std::string(table[j].work) == row.work);
  }
}

}  // namespace
