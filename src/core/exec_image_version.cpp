/*
 * Builds the executable's name and version numbers from the version header's macros, and holds
 * them in one object created on first request and reused after that.
 */
#include "core/exec_image_version.h"

#include "kestrova_version.h"

CExecImageVersion* g_pExecImageVersion = nullptr;

namespace {
constexpr size_t kExecutableNameField = 28;
}

CExecImageVersion::CExecImageVersion()
    : executableFileName(std::string(KESTROVA_APP_TITLE) + ".exe"),
      major(KESTROVA_VERSION_MAJOR),
      minor(KESTROVA_VERSION_MINOR),
      patch(KESTROVA_VERSION_PATCH),
      build(KESTROVA_VERSION_BUILD) {
  // A 14-character name gets 14 NULs; one of 28 or more is neither padded nor cut.
  if (executableFileName.size() < kExecutableNameField) executableFileName.resize(kExecutableNameField, '\0');
}

std::string CExecImageVersion::GetExecutableName() const {
  // Without a NUL, find returns npos and substr gives the whole name.
  return executableFileName.substr(0, executableFileName.find('\0'));
}

std::string CExecImageVersion::GetVersionText() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + "." +
         std::to_string(build);
}

CExecImageVersion& CreateExecImageVersion() {
  if (!g_pExecImageVersion) g_pExecImageVersion = new CExecImageVersion();
  return *g_pExecImageVersion;
}
