// Each test process works in a temporary folder of its own: TMPDIR (which ::testing::TempDir() and
// std::filesystem::temp_directory_path() read) names a fresh folder under the system's for as long
// as the object lives, and the folder goes with everything in it at the end. Two runs of the suite
// on one machine, or two suites of one binary at once, then never meet in fixed file names. The
// folder also holds the user's home, configuration, data and cache folders (HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME): the tests, the programs they start and the libraries they load
// (Qt's shader cache, for one) neither read nor write the files of whoever runs them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kw::test {

class PrivateTempDir {
 public:
  PrivateTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrova-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;  // the tests then share the system's folder
    folder_ = pattern;
    ::setenv("TMPDIR", folder_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder_ + "/cache").c_str(), 1);
    std::error_code made;
    if (std::filesystem::create_directory(folder_ + "/home", made)) ::setenv("HOME", (folder_ + "/home").c_str(), 1);
  }
  ~PrivateTempDir() {
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

 private:
  std::string folder_;
};

}  // namespace kw::test
