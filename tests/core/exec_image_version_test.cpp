/*
 * Checks that the process-wide version object is created once and reports the executable name and
 * version text made from the build's constants.
 */
#include "core/exec_image_version.h"

#include <gtest/gtest.h>

#include "kestrova_version.h"

namespace {

TEST(ExecImageVersion, NameIsTheTitleWithExePaddedTo28AndVersionFromTheBuild) {
  CExecImageVersion& version = CreateExecImageVersion();
  EXPECT_EQ(&CreateExecImageVersion(), &version);  // one per process
  EXPECT_EQ(g_pExecImageVersion, &version);
  EXPECT_EQ(version.GetExecutableName(), std::string(KESTROVA_APP_TITLE) + ".exe");
  EXPECT_EQ(version.executableFileName.size(), 28u);
  const size_t n = version.GetExecutableName().size();
  // The rest of the field must be NUL characters; this needs a name of at most 28, since 28 - n is
  // unsigned.
  EXPECT_EQ(version.executableFileName.substr(n), std::string(28 - n, '\0'));
  EXPECT_EQ(version.GetVersionText(),
            std::to_string(KESTROVA_VERSION_MAJOR) + "." + std::to_string(KESTROVA_VERSION_MINOR) + "." +
                std::to_string(KESTROVA_VERSION_PATCH) + "." + std::to_string(KESTROVA_VERSION_BUILD));
}

}  // namespace
