// The executable-version object: the executable's file name (the application title followed
// by ".exe") and the program's version numbers. One per process.
#pragma once

#include <cstdint>
#include <string>

class CExecImageVersion {
 public:
  CExecImageVersion();

  // The title followed by ".exe", padded with NUL bytes to 28 characters when shorter.
  std::string executableFileName;
  int32_t major = 0;
  int32_t minor = 0;
  int32_t patch = 0;
  int32_t build = 0;

  // The executable file name up to its first NUL: the caption of every message box.
  std::string GetExecutableName() const;
  // "major.minor.patch.build".
  std::string GetVersionText() const;
};

// The process-wide object; null until CreateExecImageVersion runs.
extern CExecImageVersion* g_pExecImageVersion;
// Creates the process-wide object when none exists yet and returns it.
CExecImageVersion& CreateExecImageVersion();
