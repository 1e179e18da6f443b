#include "core/settings.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ini_file.h"
#include "core/scratch_folder.h"
#include "platform/scripted_user_interface.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override { kw::core::SetSettingsFilePath(folder.File("config/Kestrova.ini")); }
  void TearDown() override {
    kw::core::SetSettingsFilePath("");
    kw::core::SetSettingsApplicationPresent(true);
    kw::core::SetSettingsPersisted(true);
  }
  ScratchFolder folder;
};

TEST_F(Settings, MissingAndEmptyValuesAndDefaults) {
  EXPECT_EQ(GetProfileStdString("Recent Folder", "FilePath"), "");
  EXPECT_EQ(GetProfileStdStringDefault("Recent Folder", "FilePath", "/data/"), "/data/");
  EXPECT_EQ(GetProfileIntStd("GUI_Properties", "ShowGrid", 3), 3);
  ASSERT_TRUE(WriteProfileStdString("Recent Folder", "FilePath", ""));
  EXPECT_EQ(GetProfileStdStringDefault("Recent Folder", "FilePath", "/data/"), "/data/");
}

TEST_F(Settings, ValuesAreSavedAtOnceAndReadBackWithoutCaching) {
  ASSERT_TRUE(WriteProfileStdString("Recent Folder", "ModelPath", "C:\\Kestrova\\models\\"));
  ASSERT_TRUE(WriteProfileIntStd("laboratory", "Gravity", -3));
  EXPECT_EQ(folder.ReadBytes("config/Kestrova.ini"),
            "[Recent Folder]\r\nModelPath=C:\\Kestrova\\models\\\r\n[laboratory]\r\nGravity=-3\r\n");
  EXPECT_EQ(GetProfileStdString("recent folder", "MODELPATH"), "C:\\Kestrova\\models\\");
  EXPECT_EQ(GetProfileIntStd("laboratory", "Gravity", 0), -3);
  ASSERT_TRUE(WriteProfileIntStd("laboratory", "Gravity", 2));
  EXPECT_EQ(GetProfileIntStd("laboratory", "Gravity", 0), 2);

  // A change made to the file outside this process is seen by the next call.
  folder.Write("config/Kestrova.ini", "[Settings]\nUnits=mm\nCount=twelve\n");
  EXPECT_EQ(GetProfileStdString("Settings", "Units"), "mm");
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ModelPath"), "");
  EXPECT_EQ(GetProfileIntStd("Settings", "Count", 9), 9);
  // So is one of the same size at once, and a file removed.
  folder.Write("config/Kestrova.ini", "[Settings]\nUnits=cm\nCount=twelve\n");
  EXPECT_EQ(GetProfileStdString("Settings", "Units"), "cm");
  std::remove(folder.File("config/Kestrova.ini").c_str());
  EXPECT_EQ(GetProfileStdString("Settings", "Units"), "");
}

// A stored whole number is read whole by the number rule ("3e2" is 300); a text that is no whole
// number gives the default, never its leading digits ("1,5" was 1, "12abc" 12).
TEST_F(Settings, AStoredWholeNumberIsReadWhole) {
  const struct {
    const char* stored;
    int read;
  } cases[] = {{"3e2", 300}, {" 7 ", 7}, {"+4", 4}, {"-3", -3}, {"12.0", 12}, {"70000", 70000},
               {"1,5", 9},   {"1.5", 9}, {"1e", 9}, {"12abc", 9}, {"0x10", 9}, {"nan", 9}, {"inf", 9},
               {"", 9},      {"99999999999", 9}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteProfileStdString("Settings", "Count", c.stored));
    EXPECT_EQ(GetProfileIntStd("Settings", "Count", 9), c.read) << '"' << c.stored << '"';
  }
}

TEST_F(Settings, AnyTextReadsBackUnchanged) {
  const std::string texts[] = {" padded ",     "tab\there", "two\r\nlines", "100% sure", "a=b;c",
                               "\xFF\xE9\x01", ""};
  for (const std::string& text : texts) {
    ASSERT_TRUE(WriteProfileStdString("RegInfo", "Address", text));
    EXPECT_EQ(GetProfileStdString("RegInfo", "Address"), text);
  }
  ASSERT_TRUE(WriteProfileStdString("Odd [section]", "key=with;equals", "v"));
  EXPECT_EQ(GetProfileStdString("Odd [section]", "key=with;equals"), "v");
  EXPECT_EQ(GetProfileStdString("Odd [section]", "key"), "");
}

TEST_F(Settings, WithoutAnApplicationObjectNothingIsTouched) {
  ASSERT_TRUE(WriteProfileStdString("Settings", "Units", "mm"));
  kw::core::SetSettingsApplicationPresent(false);
  EXPECT_EQ(GetProfileStdString("Settings", "Units"), "");
  EXPECT_EQ(GetProfileStdStringDefault("Settings", "Units", "cm"), "cm");
  EXPECT_EQ(GetProfileIntStd("Settings", "Units", 4), -9999999);
  EXPECT_FALSE(WriteProfileStdString("Settings", "Units", "m"));
  EXPECT_FALSE(WriteProfileIntStd("Settings", "Count", 1));
  kw::core::SetSettingsApplicationPresent(true);
  EXPECT_EQ(GetProfileStdString("Settings", "Units"), "mm");
}

// Not persisted (a batch run): the file stays byte for byte, the process reads what it wrote and,
// for every other key, what the file holds; persisted again, the kept values are gone.
TEST_F(Settings, NotPersistedTheFileStaysAndTheProcessReadsWhatItWrote) {
  ASSERT_TRUE(WriteProfileStdString("Recent Folder", "FilePath", "/home/me/trials/"));
  ASSERT_TRUE(WriteProfileIntStd("Settings", "Count", 7));
  const std::string before = folder.ReadBytes("config/Kestrova.ini");
  kw::core::SetSettingsPersisted(false);
  EXPECT_TRUE(WriteProfileStdString("Recent Folder", "FilePath", "/tmp/batch/"));
  EXPECT_TRUE(WriteProfileIntStd("Locale", "Module", 3));
  EXPECT_EQ(GetProfileStdString("recent folder", "FILEPATH"), "/tmp/batch/");
  EXPECT_EQ(GetProfileIntStd("Locale", "Module", 0), 3);
  EXPECT_EQ(GetProfileIntStd("Settings", "Count", 0), 7);
  EXPECT_EQ(folder.ReadBytes("config/Kestrova.ini"), before);
  kw::core::SetSettingsPersisted(true);
  EXPECT_EQ(GetProfileStdString("Recent Folder", "FilePath"), "/home/me/trials/");
  EXPECT_EQ(GetProfileIntStd("Locale", "Module", 0), 0);
}

TEST_F(Settings, AFileThatCannotBeWrittenIsReportedAndLeftWhole) {
  ASSERT_TRUE(WriteProfileStdString("Settings", "Units", "mm"));
  kw::core::SetSettingsFilePath(folder.File("config/Kestrova.ini/inside.ini"));  // parent is a file
  EXPECT_FALSE(WriteProfileStdString("Settings", "Units", "m"));
  kw::core::SetSettingsFilePath(folder.File("config/Kestrova.ini"));
  EXPECT_EQ(GetProfileStdString("Settings", "Units"), "mm");
}

// A settings file that cannot be saved (its folder read-only, or a file): the first failed save is
// said once, naming the file and the system's reason; the values are kept for the run, and the
// first save that succeeds later writes them all.
TEST_F(Settings, ValuesNotSavedAreSaidOnceKeptForTheRunAndSavedLater) {
  const std::string path = folder.File("config/Kestrova.ini");
  ASSERT_TRUE(WriteProfileStdString("Settings", "Units", "mm"));
  std::filesystem::remove_all(folder.File("config"));
  folder.Write("config", "a file where the folder should be");
  kw::platform::CapturingUserInterface ui;
  EXPECT_FALSE(WriteProfileStdString("Settings", "Units", "m"));
  EXPECT_FALSE(WriteProfileStdStrings("Other", {{"A", "1"}, {"B", "2"}}));
  EXPECT_FALSE(WriteProfileIntStd("Settings", "Count", 7));
  EXPECT_EQ(GetProfileStdString("Settings", "Units"), "m");
  EXPECT_EQ(GetProfileStdString("other", "b"), "2");
  EXPECT_EQ(GetProfileIntStd("Settings", "Count", 3), 7);
  ASSERT_EQ(ui.requests.size(), 1u);
  EXPECT_EQ(ui.requests[0].text, "Error! The settings were not saved: Unable to write " + path +
                                     ": no temporary file could be created in its folder: Not a directory. The "
                                     "program keeps the settings changed in this run until it ends.");
  std::filesystem::remove(folder.File("config"));
  EXPECT_TRUE(WriteProfileStdString("Settings", "Count", "8"));
  CIniFile ini(false);
  std::vector<std::string> messages;
  std::string bytes;
  ASSERT_TRUE(CIniFile::ReadBytes(path, bytes));
  ini.ParseText(bytes, messages);
  for (const auto& [section, key, value] : {std::tuple{"Settings", "Units", "m"}, std::tuple{"Settings", "Count", "8"},
                                            std::tuple{"Other", "A", "1"}, std::tuple{"Other", "B", "2"}}) {
    const int s = ini.FindSection(section);
    const int k = ini.FindKey(s, key);
    ASSERT_GE(k, 0) << key;
    EXPECT_EQ(ini.GetValue(s, k), value) << key;
  }
  EXPECT_EQ(ui.requests.size(), 1u);
}

// The program killed while it rewrites its settings (the recent files, the window's places, one
// write of many keys): the file holds the old values or the new, each key of one write, never a
// mix or a cut file. The kills fall at moments spread over the writes.
TEST_F(Settings, AKillWhileTheSettingsAreWrittenLeavesTheOldFileOrTheNewWhole) {
  const auto keys = [](int generation) {
    std::vector<std::pair<std::string, std::string>> values;
    for (int k = 1; k <= 40; ++k)
      values.emplace_back("File" + std::to_string(k), "/trials/" + std::to_string(generation) + "/" + std::string(400, 'x'));
    return values;
  };
  ASSERT_TRUE(WriteProfileStdStrings("Recent File List", keys(0)));
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (int generation = 1;; ++generation) (void)WriteProfileStdStrings("Recent File List", keys(generation));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(1500 + 1700 * round));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    const std::string first = GetProfileStdString("Recent File List", "File1");
    ASSERT_EQ(first.rfind("/trials/", 0), 0u) << first;
    for (int k = 2; k <= 40; ++k)
      EXPECT_EQ(GetProfileStdString("Recent File List", "File" + std::to_string(k)), first) << k;
  }
}

// A settings file past the most that is read (a file of gigabytes, a link to a device that never
// ends) is not taken into memory: the program starts with its defaults, says once why, keeps what
// it changes for the run and leaves the file as it is. A file of the limit itself is read.
TEST_F(Settings, AFileTooLargeToReadGivesTheDefaultsSaidOnceAndIsLeftAsItIs) {
  const std::string path = folder.File("config/Kestrova.ini");
  const std::string limit = "it holds more than 16 MiB, the most a settings file may hold";
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a file one byte past the limit", [&] { std::filesystem::resize_file(path, CIniFile::kIniFileLimit + 1); }},
      {"a file of 4 GiB", [&] { std::filesystem::resize_file(path, std::uintmax_t{4} << 30); }},
      {"a link to a device that never ends", [&] {
         std::filesystem::remove(path);
         std::filesystem::create_symlink("/dev/zero", path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    ASSERT_TRUE(WriteProfileStdString("Settings", "Units", "mm"));
    c.make();
    const auto status = std::filesystem::symlink_status(path);
    const auto size = std::filesystem::is_symlink(status) ? 0 : std::filesystem::file_size(path);
    kw::platform::CapturingUserInterface ui;
    EXPECT_EQ(GetProfileStdString("Settings", "Units"), "");
    EXPECT_EQ(GetProfileIntStd("Settings", "Count", 3), 3);
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].text, "Error! The settings file " + path + " was not read: " + limit +
                                       ". The program uses its default settings, and keeps the settings changed in "
                                       "this run until it ends; the file is left as it is.");
    EXPECT_TRUE(WriteProfileStdString("Settings", "Units", "m"));
    EXPECT_EQ(GetProfileStdString("Settings", "Units"), "m");
    EXPECT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), status.type());
    if (!std::filesystem::is_symlink(status)) EXPECT_EQ(std::filesystem::file_size(path), size);
    std::filesystem::remove(path);
    kw::core::SetSettingsPersisted(true);  // (forgets the values kept)
  }
  // The limit itself: the file is read, its last key too.
  {
    std::filesystem::remove(path);
    std::string text = "[Settings]\r\nUnits=cm\r\n;";
    text += std::string(CIniFile::kIniFileLimit - text.size() - 12, 'x') + "\r\nLast=end\r\n";
    ASSERT_EQ(text.size(), CIniFile::kIniFileLimit);
    folder.Write("config/Kestrova.ini", text);
    kw::platform::CapturingUserInterface ui;
    EXPECT_EQ(GetProfileStdString("Settings", "Units"), "cm");
    EXPECT_EQ(GetProfileStdString("Settings", "Last"), "end");
    EXPECT_TRUE(ui.requests.empty());
  }
}

TEST(SettingsPath, DefaultsToTheUserConfigFolder) {
  std::string path = kw::core::DefaultSettingsFilePath();
  EXPECT_NE(path.find("/Kestrova/Kestrova.ini"), std::string::npos) << path;
  EXPECT_EQ(kw::core::SettingsFilePath(), path);
  // In a test process the user configuration folder is the process's own temporary folder: the
  // tests never read or write the settings of whoever runs them.
  const char* temp = std::getenv("TMPDIR");
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(path.rfind(std::string(temp) + "/", 0), 0u) << path;
}

}  // namespace
