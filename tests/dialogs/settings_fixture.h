// A temporary settings file for the dialog tests that read and write settings.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/settings.h"

// Gives each instance an empty folder under the system's temporary directory, points the settings
// file into it, and deletes the folder again on destruction.
class TemporarySettings {
 public:
  TemporarySettings() {
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("kestrova_dialogs_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    kw::core::SetSettingsApplicationPresent(true);
    kw::core::SetSettingsFilePath((folder_ / "settings.ini").string());
    WriteProfileStdString("Recent Folder", "ConfigurationPath", folder_.string() + "/");
  }
  ~TemporarySettings() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  TemporarySettings(const TemporarySettings&) = delete;
  TemporarySettings& operator=(const TemporarySettings&) = delete;

 private:
  std::filesystem::path folder_;
};
