// The sinks' check that they run on the user-interface thread: nothing there; elsewhere (a live
// frame's thread) a debug build stops at once, naming the sink.
#include <gtest/gtest.h>

#include <thread>

#include "platform_qt/interface_thread.h"

namespace {

TEST(InterfaceThread, OnlyTheApplicationsThreadIsTheInterfaceThread) {
  EXPECT_TRUE(kw::platform::OnInterfaceThread());
  kw::platform::AssertInterfaceThread("The test's window");
  bool elsewhere = true;
  std::thread([&] { elsewhere = kw::platform::OnInterfaceThread(); }).join();
  EXPECT_FALSE(elsewhere);
}

#ifndef NDEBUG
TEST(InterfaceThreadDeathTest, ASinkReachedFromAnotherThreadStopsTheProgramNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([] { kw::platform::AssertInterfaceThread("The model results window"); }).join(),
               "The model results window was called outside the user-interface thread");
}
#endif

}  // namespace
