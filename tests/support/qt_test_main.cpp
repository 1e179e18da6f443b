// GoogleTest main for Qt tests: the QApplication exists only when tests run, not when they are listed.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/test_result.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  return kw::test::TestRunResult(RUN_ALL_TESTS());
}
