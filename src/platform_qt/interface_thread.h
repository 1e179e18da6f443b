// The user-interface thread's own work: windows, and what the engine reaches through the
// interfaces the program installs (results windows, views, message boxes, the model windows), are
// touched only there. A sink that is reached from another thread (a live frame's) stops a debug
// build at once, naming itself, rather than touching a widget that may crash the program later.
#pragma once

namespace kw::platform {

// Whether the caller runs on the application's thread (true without an application).
bool OnInterfaceThread();

// In a debug build, ends the program with a line naming the sink when called off the
// user-interface thread; nothing in a release build.
void AssertInterfaceThread(const char* sink);

}  // namespace kw::platform
