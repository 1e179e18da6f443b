// A batch run: "kestrova file... -s script --batch" opens the files and runs the script through
// the Workshop's Execute Pipeline with no window (the offscreen platform), writes the processing
// log to the standard output and ends with an exit status: 0 when the run logged no "Error!" line,
// 1 when it did, 2 when the script or a file could not be read. Nobody can answer a prompt: each
// one is an "Error!" line, answered as Cancel.
#pragma once

#include <string>
#include <vector>

class CProcessingLog;

namespace kw::app {

inline constexpr int kBatchSucceeded = 0;
inline constexpr int kBatchLoggedErrors = 1;
inline constexpr int kBatchUnreadable = 2;

// Runs the program as a batch run; returns the exit status.
int RunBatch(int argc, char** argv);

// The exit status of a run whose log holds errorLines "Error!" lines, with prompts that no one
// answered and whose inputs were all read (or not).
int BatchExitStatus(bool inputsRead, int errorLines, int unansweredPrompts);

}  // namespace kw::app
