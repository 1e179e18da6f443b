// GoogleTest main for Qt tests: the QApplication exists only when tests run, not when they are listed.
#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>

#include "platform_qt/guarded_application.h"
#include "platform_qt/numeric_locale.h"
#include "support/private_temp_dir.h"
#include "support/test_result.h"

// The leak checker skips what system libraries (fonts, GL, X, D-Bus) leave behind, also when the
// tests run without LSAN_OPTIONS (which, when set, takes precedence).
extern "C" const char* __lsan_default_options() {
  return "suppressions=" KESTROVA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

// The leak check follows the thread-local blocks of libraries loaded at run time by watching
// __tls_get_addr, and now and then records a range that is no block (seen on the main thread: from
// 0x1a26 to 0x800002b28, in a program with the GL driver and Qt's plug-ins loaded); its scan then
// crashes at exit. Our code's thread-locals lie in the program's own block, which is still scanned.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  kw::test::PrivateTempDir temp;
  // As the program does: a handler that runs out of memory ends said, and the program goes on.
  kw::platform::GuardedApplication app(argc, argv);
  // As the program does: numbers stay in the C locale whatever the environment's locale. The
  // system's reasons (strerror) the tests compare are those of the C locale too, where the program
  // gives them in the user's language.
  kw::platform::KeepNumbersInTheCLocale();
  std::setlocale(LC_MESSAGES, "C");
  return kw::test::TestRunResult(RUN_ALL_TESTS());
}
