/*
 * Checks the folders derived from environment variables and from the running executable's path,
 * and the version taken from the build. Every folder is expected to end in a slash, so callers can
 * append a name directly. The environment belongs to the whole process, so the test changes it
 * through ScopedEnvironment objects, which undo their changes in reverse order.
 */
#include "platform/program_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kestrova_version.h"

using namespace kw::platform;

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
 public:
  // A null value removes the variable, which is not the same as setting it to empty text.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old text is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(ProgramFolders, XdgVariablesHomeAndTheDataOverride) {
  ScopedEnvironment home("HOME", "/home/tester");
  ScopedEnvironment data("XDG_DATA_HOME", nullptr);
  ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
  ScopedEnvironment overrideDir("KESTROVA_DATA_DIR", nullptr);
  EXPECT_EQ(HomeFolder(), "/home/tester/");
  EXPECT_EQ(CommonAppDataFolder(), "/home/tester/.local/share/Kestrova/");
  EXPECT_EQ(LocalAppDataFolder(), "/home/tester/.local/share/");
  EXPECT_EQ(UserConfigFolder(), "/home/tester/.config/Kestrova/");
  {
    // One value lacks the final slash and the other has it; both results must hold exactly one. At
    // the end of the block the variables are unset again, as the outer objects left them.
    ScopedEnvironment data2("XDG_DATA_HOME", "/xdg/data");
    ScopedEnvironment config2("XDG_CONFIG_HOME", "/xdg/config/");
    EXPECT_EQ(CommonAppDataFolder(), "/xdg/data/Kestrova/");
    EXPECT_EQ(UserConfigFolder(), "/xdg/config/Kestrova/");
  }
  {
    ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");  // ignored, as XDG asks
    EXPECT_EQ(LocalAppDataFolder(), "/home/tester/.local/share/");
  }
  // The override is the complete folder: no Kestrova/ is appended, unlike under XDG_DATA_HOME.
  ScopedEnvironment override2("KESTROVA_DATA_DIR", "/opt/kestrova-data");
  EXPECT_EQ(CommonAppDataFolder(), "/opt/kestrova-data/");
}

TEST(ProgramFolders, ExecutableAndInstallFolders) {
  const std::string exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  const std::string folder = ExecutableFolder();
  // A match of rfind at position 0 means that exe begins with folder.
  EXPECT_EQ(exe.rfind(folder, 0), 0u);
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(exe.find('/', folder.size()), std::string::npos);
  const std::string install = InstallFolder();
  // The install folder is the executable's folder itself or one above it.
  EXPECT_EQ(folder.rfind(install, 0), 0u);
  EXPECT_EQ(InstallSubfolder("models"), install + "models/");
}

TEST(ProgramFolders, VersionComesFromTheBuild) {
  ProgramVersion version = RunningProgramVersion();
  EXPECT_EQ(version.major, KESTROVA_VERSION_MAJOR);
  EXPECT_EQ(version.minor, KESTROVA_VERSION_MINOR);
  EXPECT_EQ(version.patch, KESTROVA_VERSION_PATCH);
  EXPECT_EQ(ApplicationTitle(), "Kestrova");
}

}  // namespace
