// Starting outside programs without a shell: the command line is cut into arguments, the
// program is spawned directly (searched on PATH when its name holds no '/'), its input is
// /dev/null, and the wait can be cancelled.
#pragma once

#include <string>
#include <vector>

#include "pipeline/interaction.h"

namespace kw::pipeline {

// Cuts a command line at blanks and tabs; double quotes group (and are removed), "" gives an
// empty argument, back-slashes are ordinary characters. Nothing is expanded.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The system runner (posix_spawn and waitpid). A cancel sends SIGTERM, then SIGKILL after a
// second, and waits for the child.
class SystemProcessRunner : public IProcessRunner {
 public:
  ProcessResult Run(const std::vector<std::string>& arguments, bool showWindow,
                    const std::function<bool()>& cancelled) override;
};

// A process-wide cancel request for the program being waited for (set from the user interface,
// cleared when the next program starts).
void RequestProgramCancel();
void ClearProgramCancel();
bool ProgramCancelRequested();

}  // namespace kw::pipeline
