// Work that needs more memory than the process can have: the allocator's refusal
// (std::bad_alloc) or a container asked to grow past what it can hold (std::length_error). Such
// work stops, said with the action's name, and the program goes on with what it holds: it must
// never end the program and with it every result not yet saved. Nor must any other error an action
// throws: the window's actions and events end said, whatever stopped them (RunWindowAction).
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace kw::core {

// "Error! <action>: its work needs more memory than the program could have; it stopped, and what it
// made may be incomplete."
std::string OutOfMemoryText(const std::string& action);

// Runs work; null when it ran through, else what it threw, caught here whatever it is.
template <class Work>
std::exception_ptr RunCatchingAll(Work&& work) noexcept {
  try {
    work();
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

// Whether what was thrown is work that ran out of memory.
bool IsOutOfMemory(const std::exception_ptr& error);

// The error line of an action that stopped on what it threw: OutOfMemoryText for work that ran out
// of memory, else "Error! <action>: its work failed (<reason>); it stopped, and what it made may be
// incomplete."
std::string ActionStoppedText(const std::string& action, const std::exception_ptr& error);

// The error message of an action of the window that stopped on what it threw, shown waiting for no
// answer once the events waiting are handled. Throws nothing: with no memory even for the message,
// nothing is shown.
void ShowActionStopped(const std::string& action, const std::exception_ptr& error) noexcept;

// What the program does besides the message when an action stopped (the window gives back the wait
// cursors the action took and can no longer give back itself); null for nothing. Returns the
// previous one.
using AfterActionStopped = void (*)();
AfterActionStopped SetAfterActionStopped(AfterActionStopped after);

// Runs an action of the window: whatever its work throws (out of memory, or any other error) ends
// it, an error message naming the action is shown and false returned; the program goes on.
template <class Work>
bool RunWindowAction(const std::string& action, Work&& work) {
  const std::exception_ptr error = RunCatchingAll(work);
  if (!error) return true;
  ShowActionStopped(action, error);
  return false;
}

// Runs the work of a scope's end (a destructor that shows what the scope gathered, or completes
// what it began), given the exceptions in flight when the scope began (std::uncaught_exceptions()):
// what the work throws while the scope unwinds on another exception (no memory left) is dropped, so
// that one goes on to be said and nothing ends the program; at an ordinary end it is thrown on,
// from a destructor declared noexcept(false).
template <class Work>
void RunAtScopeEnd(int exceptionsAtStart, Work&& work) {
  const std::exception_ptr error = RunCatchingAll(work);
  if (error && std::uncaught_exceptions() <= exceptionsAtStart) std::rethrow_exception(error);
}

// Runs the body of a thread the program started (any thread but the window's) to its end: whatever
// escapes the body is caught here, at the thread's edge, and returned to be carried to the thread
// that waits for it or owns the work, which throws it again or says it. (An exception escaping a
// thread's function ends the program at once, with every result not yet saved.) Null when the
// body ran through.
template <class Body>
std::exception_ptr RunThreadBody(Body&& body) noexcept {
  return RunCatchingAll(body);
}

// Why a kept exception stopped its work, for a message: "its work needs more memory than the
// program could have" for work that ran out of memory, else what the exception says.
std::string ThreadFaultReason(const std::exception_ptr& error);

}  // namespace kw::core
