#include "core/on_demand_library.h"

#include <dlfcn.h>

namespace kw::core {

bool OnDemandLibrary::Load(std::string& error) {
  std::call_once(once_, [this] {
    // Bound now: a function missing in the library is reported here, not as a crash when first
    // called. Local: its symbols never stand in for those of the program or of other libraries.
    handle_ = ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* reason = ::dlerror();
      failure_ = "the library " + file_ + " could not be loaded (" + (reason != nullptr ? reason : "no reason given") + ")";
    }
  });
  if (handle_ == nullptr) error = failure_;
  return handle_ != nullptr;
}

void* OnDemandLibrary::Address(const char* name, std::string& error) {
  if (!Load(error)) return nullptr;
  void* address = ::dlsym(handle_, name);
  if (address == nullptr) error = "the library " + file_ + " has no function " + name;
  return address;
}

}  // namespace kw::core
