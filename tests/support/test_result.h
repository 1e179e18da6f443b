// The exit code of a test run: 77 when every test that ran was skipped and none failed, which
// ctest shows as skipped (each ctest test runs one suite); otherwise RUN_ALL_TESTS's result.
#pragma once

#include <gtest/gtest.h>

namespace kw::test {

inline constexpr int kAllSkippedExitCode = 77;

inline int TestRunResult(int result) {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  if (result == 0 && unit.failed_test_count() == 0 && unit.successful_test_count() == 0 &&
      unit.skipped_test_count() > 0)
    return kAllSkippedExitCode;
  return result;
}

}  // namespace kw::test
