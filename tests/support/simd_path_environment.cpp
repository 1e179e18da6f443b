// The kernel tests run once per vector path, the path forced by KESTROVA_SIMD (cmake/TestSuites.cmake
// registers each suite once per path): a run asked for a path this processor lacks is skipped,
// saying so, rather than testing another path under its name.
#include <gtest/gtest.h>

#include "core/simd_level.h"

namespace {

class SimdPathEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    if (*kw::core::SimdSettingProblem()) GTEST_SKIP() << kw::core::SimdSettingProblem();
  }
};

const testing::Environment* const g_simdPath = testing::AddGlobalTestEnvironment(new SimdPathEnvironment);

}  // namespace
