// A batch run: "kestrova file... -s script --batch" opens the files and runs the script as the
// Workshop's Execute Pipeline does, with no window at all (a headless session: no main frame,
// bars, model builder or modeless windows), writes the processing log to the standard output and
// ends with an exit status: 0 when the run logged no "Error!" line, 1 when it did (whoever wrote it:
// a command, the runner, or a message of the library, a reader or a plug-in, which a batch run
// takes into its log), 2 when the
// script or a file could not be read, no script was named or the script holds no command.
// Nobody can answer a prompt: each one is an "Error!" line, answered as Cancel. Settings are read
// but never written. The first file named is the run's trial (TRIAL_NAME, TRIAL_FOLDER).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CProcessingLog;

namespace kw::app {

inline constexpr int kBatchSucceeded = 0;
inline constexpr int kBatchLoggedErrors = 1;
inline constexpr int kBatchUnreadable = 2;

// Where a batch run's lines go instead of the standard output (each line without its line end).
using BatchLinePrinter = std::function<void(const std::string&)>;

class HeadlessSession;

// A batch run's workspace kept for several scripts: what RunBatch does for its one script, the
// files opened once and every script then run on that workspace as "kestrova --batch" runs its
// script (the trial's parameters, prompts as errors, unknown commands named), each with the exit
// status its own lines earn. One at a time in a process.
class BatchSession {
 public:
  // print: where the lines go (the standard output when empty).
  explicit BatchSession(BatchLinePrinter print = {});
  ~BatchSession();
  BatchSession(const BatchSession&) = delete;
  BatchSession& operator=(const BatchSession&) = delete;

  // Opens the files as the command line does (the first ever named is the run's trial); false,
  // after an Error! line, when not every one could be read.
  bool OpenFiles(const std::vector<std::string>& files);
  // Loads and runs the script; its exit status (errors of opening the files count in the first).
  int RunScript(const std::string& script);
  HeadlessSession& Session();
  // At its end the session leaves the workspace to the process's end (HeadlessSession).
  void LeaveWorkspaceToExit();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::string trial_;
  int openingErrors_ = 0;
  int outsideCounted_ = 0;  // the "Error!" lines said outside a log that a script's status counted
  bool workspaceToExit_ = false;
};

// Runs the program as a batch run; returns the exit status. With workspaceToExit, the run's
// workspace (its trials, models and pipelines) is left to the process's end rather than freed
// piece by piece on return: for a program that returns from main at once.
int RunBatch(int argc, char** argv, bool workspaceToExit = false);

// The exit status of a run whose log holds errorLines "Error!" lines, with prompts that no one
// answered and whose inputs were all read (or not).
int BatchExitStatus(bool inputsRead, int errorLines, int unansweredPrompts);

}  // namespace kw::app
