/*
 * Sorts a kept exception by throwing it again and catching it by type, and turns it into the text
 * a user sees. ShowActionStopped joins the parts: it runs the hook set through
 * SetAfterActionStopped, then shows the text that ActionStoppedText builds with IsOutOfMemory and
 * ThreadFaultReason.
 */
#include "core/out_of_memory.h"

#include "core/message_boxes.h"

namespace kw::core {

std::string OutOfMemoryText(const std::string& action) {
  return "Error! " + action +
         ": its work needs more memory than the program could have; it stopped, and what it made may be incomplete.";
}

bool IsOutOfMemory(const std::exception_ptr& error) {
  try {
    // Throwing a null exception_ptr again is undefined, so null skips the throw and falls through
    // to false.
    if (error) std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const std::length_error&) {
    return true;
  } catch (...) {
  }
  return false;
}

std::string ActionStoppedText(const std::string& action, const std::exception_ptr& error) {
  if (IsOutOfMemory(error)) return OutOfMemoryText(action);
  return "Error! " + action + ": its work failed (" + ThreadFaultReason(error) +
         "); it stopped, and what it made may be incomplete.";
}

namespace {
AfterActionStopped g_afterActionStopped = nullptr;
}  // namespace

AfterActionStopped SetAfterActionStopped(AfterActionStopped after) {
  const AfterActionStopped previous = g_afterActionStopped;
  g_afterActionStopped = after;
  return previous;
}

void ShowActionStopped(const std::string& action, const std::exception_ptr& error) noexcept {
  // A try of its own, so that a hook that throws still leaves the message to be shown.
  try {
    if (g_afterActionStopped != nullptr) g_afterActionStopped();
  } catch (...) {
  }
  try {
    ShowMessageBox(ActionStoppedText(action, error), nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION | kw::platform::MB_NOWAIT);
  } catch (...) {
  }
}

std::string ThreadFaultReason(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "its work needs more memory than the program could have";
  } catch (const std::length_error&) {
    return "its work needs more memory than the program could have";
  } catch (const std::exception& e) {
    // The text is copied into the returned string while the exception still lives; an empty what()
    // is replaced.
    return e.what()[0] != '\0' ? e.what() : "an unnamed error";
  } catch (...) {
  }
  return "an unnamed error";
}

}  // namespace kw::core
