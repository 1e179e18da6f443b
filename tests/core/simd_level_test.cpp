#include "core/simd_level.h"

#include <gtest/gtest.h>

#include <string>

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

// Under KESTROVA_SIMD (the kernel tests run once per path so) the kernels use the path it names, the
// widest the processor has when the setting is absent.
TEST(SimdLevel, TheKernelsUseTheLevelTheSettingNames) {
  SimdLevel requested = SimdLevel::Portable;
  if (!kw::core::RequestedSimdLevel(requested)) {
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2})
      if (kw::core::SimdLevelSupported(level)) {
        EXPECT_EQ(kw::core::ActiveSimdLevel(), level);
        return;
      }
    EXPECT_EQ(kw::core::ActiveSimdLevel(), SimdLevel::Portable);
    return;
  }
  if (!kw::core::SimdLevelSupported(requested)) GTEST_SKIP() << kw::core::SimdSettingProblem();
  EXPECT_EQ(kw::core::ActiveSimdLevel(), requested);
}

}  // namespace
