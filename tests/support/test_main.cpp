// GoogleTest main for the engine tests.
#include <gtest/gtest.h>

#include "support/test_result.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return kw::test::TestRunResult(RUN_ALL_TESTS());
}
