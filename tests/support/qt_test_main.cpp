// GoogleTest main for Qt tests: the QApplication exists only when tests run, not when they are listed.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/test_result.h"

// The leak checker skips what system libraries (fonts, GL, X, D-Bus) leave behind, also when the
// tests run without LSAN_OPTIONS (which, when set, takes precedence).
extern "C" const char* __lsan_default_options() {
  return "suppressions=" KESTROVA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  return kw::test::TestRunResult(RUN_ALL_TESTS());
}
