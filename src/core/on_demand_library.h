// A system library mapped the first time a command needs it instead of at the program's start, so
// that a run which never needs it pays neither for it nor for the chain of libraries it loads in
// turn. Its functions are bound by name into typed pointers; a library that cannot be mapped, or
// lacks a function, gives a reason that names it, and the caller fails with that reason.
#pragma once

#include <mutex>
#include <string>

namespace kw::core {

class OnDemandLibrary {
 public:
  // file: the library's file name as the system loader looks it up, e.g. "libz.so.1".
  explicit OnDemandLibrary(std::string file) : file_(std::move(file)) {}
  OnDemandLibrary(const OnDemandLibrary&) = delete;
  OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

  const std::string& File() const { return file_; }

  // Maps the library on the first call; every later call gives the first call's outcome. False
  // with the reason (which names the library).
  bool Load(std::string& error);

  // Sets function to the library's export of that name (mapping the library first); false with
  // the reason, function then null.
  template <typename Function>
  bool Bind(const char* name, Function*& function, std::string& error) {
    function = reinterpret_cast<Function*>(Address(name, error));
    return function != nullptr;
  }

 private:
  void* Address(const char* name, std::string& error);

  std::string file_;
  std::once_flag once_;
  void* handle_ = nullptr;
  std::string failure_;
};

}  // namespace kw::core
