// GoogleTest main for the engine tests.
#include <gtest/gtest.h>

#include "support/private_temp_dir.h"
#include "support/test_result.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests ends here, before the temporary directory is made and without the exit code
  // being remapped.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  kw::test::PrivateTempDir temp;
  return kw::test::TestRunResult(RUN_ALL_TESTS());
}
