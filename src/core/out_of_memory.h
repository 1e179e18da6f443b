// Work that needs more memory than the process can have: the allocator's refusal
// (std::bad_alloc) or a container asked to grow past what it can hold (std::length_error). Such
// work stops, said with the action's name, and the program goes on with what it holds: it must
// never end the program and with it every result not yet saved.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace kw::core {

// "Error! <action>: its work needs more memory than the program could have; it stopped, and what it
// made may be incomplete."
std::string OutOfMemoryText(const std::string& action);

// Runs work; false when it ran out of memory (then nothing else escapes from it of that kind).
template <class Work>
bool RunWithinMemory(Work&& work) {
  try {
    work();
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return false;
}

// The error message of an action of the window that ran out of memory, shown waiting for no answer
// once the events waiting are handled.
void ShowOutOfMemory(const std::string& action);

// Runs an action of the window: out of memory, an error message naming the action is shown and
// false returned.
template <class Work>
bool RunActionWithinMemory(const std::string& action, Work&& work) {
  if (RunWithinMemory(work)) return true;
  ShowOutOfMemory(action);
  return false;
}

// Runs the body of a thread the program started (any thread but the window's) to its end: whatever
// escapes the body is caught here, at the thread's edge, and returned to be carried to the thread
// that waits for it or owns the work, which throws it again or says it. (An exception escaping a
// thread's function ends the program at once, with every result not yet saved.) Null when the
// body ran through.
template <class Body>
std::exception_ptr RunThreadBody(Body&& body) noexcept {
  try {
    body();
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

// Why a kept exception stopped its work, for a message: "its work needs more memory than the
// program could have" for work that ran out of memory, else what the exception says.
std::string ThreadFaultReason(const std::exception_ptr& error);

}  // namespace kw::core
