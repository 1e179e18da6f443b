#include "core/out_of_memory.h"

#include "core/message_boxes.h"

namespace kw::core {

std::string OutOfMemoryText(const std::string& action) {
  return "Error! " + action +
         ": its work needs more memory than the program could have; it stopped, and what it made may be incomplete.";
}

void ShowOutOfMemory(const std::string& action) {
  ShowMessageBox(OutOfMemoryText(action), nullptr, 0,
                 kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION | kw::platform::MB_NOWAIT);
}

std::string ThreadFaultReason(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "its work needs more memory than the program could have";
  } catch (const std::length_error&) {
    return "its work needs more memory than the program could have";
  } catch (const std::exception& e) {
    return e.what()[0] != '\0' ? e.what() : "an unnamed error";
  } catch (...) {
  }
  return "an unnamed error";
}

}  // namespace kw::core
