// Workspaces that more than one run uses, through the batch program: a library read by one run
// while another replaces it, a workspace two runs save, a trial that reaches a run under two
// names. Every "Error!" a run says, whoever says it, ends the run with the status 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/safe_write.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

class BatchSharedWorkspaceTest : public BatchTest {
 protected:
  // A library folder holding walks.kwo, a workspace of the walking trial, and the settings that
  // name it as the library.
  std::string MakeLibrary() {
    const std::string library = settings.folder.File("lib") + "/";
    fs::create_directories(library);
    const std::string workspace = library + "walks.kwo";
    const std::string save = Write("save_library.kss", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n");
    std::string out;
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + save + "' --batch", out), 0) << out;
    std::ofstream(ConfigFile(), std::ios::binary) << "[Recent Folder]\r\nKWOLibraryPath=" + library + "\r\n";
    return workspace;
  }
  // The program's path, for a command line inside a script.
  static std::string Program() { return KESTROVA_PROGRAM; }
};

// A child that holds the lock of the folder of file and stops; returned once it has stopped.
pid_t StoppedLockHolder(const std::string& file) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    // Out of reach of the hang-up and continue the system sends a stopped process in a group left
    // without a parent outside it: either would free the lock.
    setpgid(0, 0);
    signal(SIGHUP, SIG_IGN);
    const kw::core::FolderLock lock(file, true);
    (void)!write(ready[1], "x", 1);
    for (;;) raise(SIGSTOP);
  }
  char byte = 0;
  (void)!read(ready[0], &byte, 1);
  close(ready[0]);
  close(ready[1]);
  int status = 0;
  waitpid(holder, &status, WUNTRACED);
  return holder;
}

void EndHolder(pid_t holder) {
  if (holder <= 0) return;
  ::kill(holder, SIGKILL);
  int status = 0;
  waitpid(holder, &status, 0);
}

}  // namespace

// The "Error!" lines that no command logs (the library's, its workspace reader's) count as a
// command's do: each of these runs ends with 1 and says why once; the same run over an intact
// library ends with 0.
TEST_F(BatchSharedWorkspaceTest, EveryErrorLineOfARunGivesTheStatusOne) {
  const std::string workspace = MakeLibrary();
  const std::string intact = settings.folder.File("intact.kwo");
  fs::copy_file(workspace, intact);
  fs::copy_file(workspace + ".kwx", intact + ".kwx");
  auto restore = [&] {
    fs::copy_file(intact, workspace, fs::copy_options::overwrite_existing);
    fs::copy_file(intact + ".kwx", workspace + ".kwx", fs::copy_options::overwrite_existing);
  };
  const std::string load = Write("load.kss", "Load_KWO_Library\n;\n");
  const std::string cut = settings.folder.File("cut.kwo");
  {
    const std::string bytes = ReadAll(intact);
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  struct Case {
    const char* what;
    std::function<pid_t()> arrange;  // a process to end afterwards, or 0
    std::string script;
    std::string said;  // the start of the line that says why; empty for a run without an error
  };
  const std::string folder = fs::path(workspace).parent_path().string();
  const std::vector<Case> cases = {
      {"an intact library", [] { return pid_t{0}; }, load, ""},
      {"a library folder held by a stopped program", [&] { return StoppedLockHolder(workspace); }, load,
       "Error! The index " + workspace + ".kwx was not loaded: the folder lock of " + folder + " is held by process "},
      {"a library workspace cut short",
       [&] {
         fs::copy_file(cut, workspace, fs::copy_options::overwrite_existing);
         return pid_t{0};
       },
       load, "Error! The index " + workspace + ".kwx was not loaded: it did not describe the workspace file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    const pid_t holder = c.arrange();
    std::string out;
    const int status = Batch("-s '" + c.script + "' --batch", out);
    EndHolder(holder);
    EXPECT_EQ(status, c.said.empty() ? 0 : 1) << out;
    if (c.said.empty()) {
      EXPECT_EQ(out.find("Error!"), std::string::npos) << out;
      continue;
    }
    const size_t at = out.find(c.said);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(c.said, at + 1), std::string::npos) << "said twice:\n" << out;
  }
}

}  // namespace batch
