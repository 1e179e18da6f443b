#include "core/simd_level.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <utility>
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
      {"AVX-512 faster within the margin", {{SimdLevel::Avx2, 1.0}, {SimdLevel::Avx512, 0.97}}, SimdLevel::Avx2},
      {"AVX-512 as fast", {{SimdLevel::Avx512, 1.0}, {SimdLevel::Avx2, 1.0}}, SimdLevel::Avx2},
      {"widest first, faster", {{SimdLevel::Avx512, 0.3}, {SimdLevel::Portable, 2.0}, {SimdLevel::Avx2, 1.0}},
       SimdLevel::Avx512},
      {"AVX2 slower than portable", {{SimdLevel::Avx2, 1.5}, {SimdLevel::Portable, 1.0}}, SimdLevel::Portable},
      {"the widest against the best so far", {{SimdLevel::Portable, 1.0}, {SimdLevel::Avx2, 2.0}, {SimdLevel::Avx512, 0.98}},
       SimdLevel::Portable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kw::core::FastestSimdLevel(c.timings), c.chosen);
  }
}

// The timing at a kernel's first call: the paths narrowest first, each given one untimed call and
// then three timed ones of which the best counts (a wide path's first calls run while its clock
// drops), whatever order the paths were given in.
TEST(SimdLevel, ThePathsAreTimedNarrowestFirstTheirBestCallCounting) {
  struct Case {
    const char* name;
    std::map<SimdLevel, std::vector<double>> seconds;  // each path's calls, the untimed one first
    SimdLevel chosen;
  };
  const Case cases[] = {
      {"AVX-512 slow until its clock settles, then faster",
       {{SimdLevel::Avx2, {9.0, 1.0, 1.1, 1.0}}, {SimdLevel::Avx512, {9.0, 3.0, 0.60, 0.62}}},
       SimdLevel::Avx512},
      {"AVX-512 slower in every call", {{SimdLevel::Avx2, {9.0, 5.0, 5.4, 5.1}}, {SimdLevel::Avx512, {1.0, 11.2, 13.2, 12.0}}},
       SimdLevel::Avx2},
      {"one slow AVX2 call does not decide", {{SimdLevel::Avx2, {1.0, 4.0, 1.0, 1.0}}, {SimdLevel::Avx512, {1.0, 0.99, 0.99, 0.99}}},
       SimdLevel::Avx2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SimdLevel> calls;
    std::map<SimdLevel, std::size_t> made;
    const std::vector<SimdLevel> levels = {SimdLevel::Avx512, SimdLevel::Avx2};
    const SimdLevel chosen = kw::core::ChooseSimdLevelByTiming(
        levels,
        [&](SimdLevel level) {
          calls.push_back(level);
          const std::vector<double>& script = c.seconds.at(level);
          return script.at(made[level]++);
        },
        3);
    EXPECT_EQ(chosen, c.chosen);
    const std::vector<SimdLevel> order = {SimdLevel::Avx2, SimdLevel::Avx2, SimdLevel::Avx2, SimdLevel::Avx2,
                                          SimdLevel::Avx512, SimdLevel::Avx512, SimdLevel::Avx512, SimdLevel::Avx512};
    EXPECT_EQ(calls, order);
  }
}

// A kernel's choice: timed once, at its first need, only where the processor has more than one
// wide path (elsewhere the widest it has, unprobed), then kept; a forced path is followed.
TEST(SimdLevel, AKernelsPathIsProbedOnceAndAForcedPathFollowed) {
  static int probes = 0;
  static std::vector<SimdLevel> probed;
  probes = 0;
  probed.clear();
  kw::core::SimdPathChoice choice("test kernel", [](SimdLevel level) {
    ++probes;
    probed.push_back(level);
  });
  const std::vector<SimdLevel> levels = kw::core::MeasuredSimdLevels();
  ASSERT_FALSE(levels.empty());
  for (SimdLevel level : levels) EXPECT_TRUE(kw::core::SimdLevelSupported(level));
  const SimdLevel chosen = choice.Default();
  EXPECT_NE(std::find(levels.begin(), levels.end(), chosen), levels.end());
  if (levels.size() == 1) {
    EXPECT_EQ(chosen, levels.front());
    EXPECT_EQ(probes, 0);
  } else {
    EXPECT_EQ(probes, static_cast<int>(4 * levels.size()));
    for (SimdLevel level : probed) EXPECT_TRUE(kw::core::SimdLevelSupported(level));
  }
  const int made = probes;
  EXPECT_EQ(choice.Default(), chosen);
  EXPECT_EQ(probes, made) << "the choice is kept";
  for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
    if (!kw::core::SimdLevelSupported(level)) continue;
    const kw::core::ScopedSimdLevel forced(level);
    EXPECT_EQ(choice.Active(), level);
    EXPECT_EQ(kw::core::SimdPathLabel(choice),
              std::string("test kernel ran ") + kw::core::SimdLevelKey(level) + ", picks " +
                  kw::core::SimdLevelKey(chosen));
  }
  SimdLevel requested = SimdLevel::Portable;
  if (kw::core::RequestedSimdLevel(requested))
    EXPECT_EQ(choice.Active(), kw::core::BestSimdLevel()) << "KESTROVA_SIMD is followed";
  else
    EXPECT_EQ(choice.Active(), chosen);
}

}  // namespace
