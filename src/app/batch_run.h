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

#include <string>
#include <vector>

class CProcessingLog;

namespace kw::app {

inline constexpr int kBatchSucceeded = 0;
inline constexpr int kBatchLoggedErrors = 1;
inline constexpr int kBatchUnreadable = 2;

// Runs the program as a batch run; returns the exit status. With workspaceToExit, the run's
// workspace (its trials, models and pipelines) is left to the process's end rather than freed
// piece by piece on return: for a program that returns from main at once.
int RunBatch(int argc, char** argv, bool workspaceToExit = false);

// The exit status of a run whose log holds errorLines "Error!" lines, with prompts that no one
// answered and whose inputs were all read (or not).
int BatchExitStatus(bool inputsRead, int errorLines, int unansweredPrompts);

}  // namespace kw::app
