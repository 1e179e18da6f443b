/*
 * Compares the current thread with the one the application object lives on; the debug assertion
 * prints the sink's name and aborts on a mismatch.
 */
#include "platform_qt/interface_thread.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace kw::platform {

bool OnInterfaceThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application == nullptr || QThread::currentThread() == application->thread();
}

void AssertInterfaceThread(const char* sink) {
#ifndef NDEBUG
  if (OnInterfaceThread()) return;
  std::fprintf(stderr, "Fatal: %s was called outside the user-interface thread.\n", sink);
  // Flushed first, because abort need not write out buffered streams.
  std::fflush(stderr);
  std::abort();
#else
  (void)sink;
#endif
}

}  // namespace kw::platform
