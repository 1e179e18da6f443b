// Replacing a file on disk without ever leaving it half written: the new bytes go to a unique
// temporary file in the target's folder, which is synced and then renamed over the target.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace kw::core {

// The step at which a safe write failed.
enum class SafeWriteStage { none, createTemporary, write, flush, rename };

struct SafeWriteResult {
  bool ok = false;
  SafeWriteStage stage = SafeWriteStage::none;
  std::error_code error;  // set where the system reported one
  explicit operator bool() const { return ok; }
  // "Unable to write <path>: <reason>" for a failure, empty for success.
  std::string Describe(const std::string& path) const;
};

// Writes `path` through a unique temporary file created in its folder: `write` receives the
// temporary's path (an empty file that exists) and returns whether it wrote it whole. The
// temporary is then synced to disk, given the target's permissions (a new file gets those of the
// umask) and renamed over `path`. On any failure the target is untouched and no temporary remains.
// A link is followed (the file it names is replaced); a target that exists and is not a regular
// file (a device, a pipe) is written directly, never replaced.
SafeWriteResult SafeWriteFile(const std::string& path, const std::function<bool(const std::string& temporaryPath)>& write);
// The same for bytes held in memory.
SafeWriteResult SafeWriteBytes(const std::string& path, std::string_view bytes);

// For tests, which run as root where permission bits stop nothing: every later safe write fails
// at `stage` (after doing the work before it) until this is called again with SafeWriteStage::none.
void InjectSafeWriteFault(SafeWriteStage stage);

}  // namespace kw::core
