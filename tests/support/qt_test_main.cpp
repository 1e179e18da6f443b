// GoogleTest main for Qt tests: the QApplication exists only when tests run, not when they are listed.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/private_temp_dir.h"
#include "support/test_result.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KW_TEST_LEAK_CHECK 1
#endif
#endif

#ifdef KW_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>

#include <chrono>
#include <filesystem>
#include <thread>
#endif

// The leak checker skips what system libraries (fonts, GL, X, D-Bus) leave behind, also when the
// tests run without LSAN_OPTIONS (which, when set, takes precedence).
extern "C" const char* __lsan_default_options() {
  return "suppressions=" KESTROVA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

namespace {

#ifdef KW_TEST_LEAK_CHECK
int ThreadCount() {
  std::error_code error;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++count;
  return count;
}

// The leak check stops every thread to scan its stack, and a thread that ends meanwhile can crash
// it. Qt's threads are detached, so one the tests ended (a file watcher, a worker) may still be
// finishing, and the D-Bus connection's thread ends only with the static destructors, while the
// check at exit runs. So the check runs here, once the number of threads has stayed the same for a
// while (at most two seconds), with the remaining ones waiting in their event loops.
void CheckLeaksWithSteadyThreads() {
  using namespace std::chrono_literals;
  int steady = 0;
  int last = ThreadCount();
  for (int i = 0; i < 100 && steady < 3; ++i) {
    std::this_thread::sleep_for(20ms);
    const int now = ThreadCount();
    steady = now == last ? steady + 1 : 0;
    last = now;
  }
  __lsan_do_leak_check();  // the check at exit then does not run again
}
#endif

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  kw::test::PrivateTempDir temp;
  QApplication app(argc, argv);
  const int result = kw::test::TestRunResult(RUN_ALL_TESTS());
#ifdef KW_TEST_LEAK_CHECK
  CheckLeaksWithSteadyThreads();
#endif
  return result;
}
