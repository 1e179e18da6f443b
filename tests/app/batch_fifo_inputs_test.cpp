// Every file a command is given, named as a FIFO no one writes: no run waits on it, and no run
// calls it missing without saying what it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_commands.h"
#include "core/scratch_folder.h"
#include "core/text_catalogue.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"
#include "kestrova_test_paths.h"

namespace fs = std::filesystem;

namespace {

struct FileParameter {
  std::string command;
  std::string parameter;
};

bool NamesAFile(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper.find("FILE") != std::string::npos && upper.find("TYPE") == std::string::npos;
}

// Every parameter of the catalogue's commands that names a file.
std::vector<FileParameter> CatalogueFileParameters() {
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  std::vector<FileParameter> found;
  for (const auto& prototype : catalogue.Prototypes)
    for (const CCommandParameter& parameter : prototype->Parameters)
      if (NamesAFile(parameter.CanonicalName())) found.push_back({prototype->ScriptName(), parameter.CanonicalName()});
  return found;
}

// What the system says of a FIFO given as a file to read (platform/file_access.h).
constexpr const char* kFifoReason = "is not a regular file (a FIFO)";

// A line of the run's log, other than the script's own, that names the file and says it is not
// there ("" when there is none).
std::string CalledMissing(const std::string& log, const std::string& path) {
  static const std::regex missing("not found|could not be found|could not find|could not open|does not exist|"
                                  "is not present|cannot be found|no such file",
                                  std::regex::icase);
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find(path) != std::string::npos && line.rfind('/', 0) != 0 && std::regex_search(line, missing))
      return line;
  return {};
}

// Parameters that name a trial or model open in the workspace, looked up there and never opened:
// "not found" is their reason.
bool NamesAnOpenEntry(const FileParameter& p) {
  static const std::set<std::string> open = {
      "Add_Functional_Joint_Landmark MOTION_FILE", "Assign_Tags_To_Files MOTION_FILE_NAMES",
      "Export_Polygon_C3DFile OLD_FILE_NAME",      "File_Close FILE_NAME",
      "Select_Active_File FILE_NAME"};
  return p.parameter == "CALIBRATION_FILE" || open.count(p.command + " " + p.parameter) != 0;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BatchFifoInputsTest, NoCommandWaitsOnAFifoNamedForOneOfItsFiles) {
  const fs::path trial = fs::path(KESTROVA_SAMPLES) / "Walking_Hybrid_2.c3d";
  ASSERT_TRUE(fs::exists(trial)) << trial;
  const std::vector<FileParameter> parameters = CatalogueFileParameters();
  ASSERT_GT(parameters.size(), 40u);
  ScratchFolder scratch;
  const fs::path home = fs::path(scratch.path()) / "home";
  fs::create_directories(home / "config/Kestrova");

  std::vector<std::string> failures(parameters.size());
  std::atomic<size_t> next{0};
  auto run = [&](size_t i) {
    const FileParameter& p = parameters[i];
    const fs::path folder = fs::path(scratch.path()) / (p.command + "_" + p.parameter);
    fs::create_directories(folder);
    const fs::path fifo = folder / "waits.txt";
    if (::mkfifo(fifo.c_str(), 0644) != 0) {
      failures[i] = "no FIFO could be made";
      return;
    }
    std::ofstream(folder / "run.kss", std::ios::binary) << p.command << "\n/" << p.parameter << "=" << fifo.string()
                                                        << "\n;\n";
    // A run that waits on the FIFO is ended after 60 s (exit 124 from timeout).
    const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" +
                                home.string() + "' XDG_CONFIG_HOME='" + home.string() + "/config' XDG_DATA_HOME='" +
                                home.string() + "/data' ASAN_OPTIONS=detect_leaks=0 timeout -s KILL 60 '" +
                                std::string(KESTROVA_PROGRAM) + "' '" + trial.string() +
                                "' -s run.kss --batch > run.log 2>&1";
    const int raw = std::system(command.c_str());
    const std::string log = ReadAll(folder / "run.log");
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) == 137) {
      failures[i] = "the run did not end by itself (it waited on the FIFO)";
    } else if (WEXITSTATUS(raw) > 1) {
      failures[i] = "the run ended with exit " + std::to_string(WEXITSTATUS(raw)) + "\n" + log.substr(0, 2000);
    } else if (const std::string line = CalledMissing(log, fifo.string());
               !line.empty() && log.find(kFifoReason) == std::string::npos && !NamesAnOpenEntry(p)) {
      failures[i] = "the FIFO is called missing, and its reason is not given: " + line;
    }
  };
  std::vector<std::future<void>> workers;
  for (int w = 0; w < 8; ++w)
    workers.push_back(std::async(std::launch::async, [&] {
      for (size_t i = next++; i < parameters.size(); i = next++) run(i);
    }));
  for (auto& worker : workers) worker.get();
  for (size_t i = 0; i < parameters.size(); ++i)
    EXPECT_TRUE(failures[i].empty()) << parameters[i].command << " /" << parameters[i].parameter << ": " << failures[i];
}

}  // namespace
