// The one rule by which a command asks before it acts outside the workspace (starts a program,
// writes or runs what a pipeline it did not get from the user tells it to).
#pragma once

#include <string>

class CCommandBase;

namespace kw::pipeline {

// True, without asking, when the command's pipeline came from the user (typed, opened or pasted);
// for a pipeline from a workspace file, a library or a meta-command file, what the user answers to
// the confirmation naming what the command is about to do (PipelineInteraction's
// ConfirmExternalProgram); false when no one answers (a batch run).
bool ConfirmedForOrigin(const CCommandBase& command, const std::string& what);

}  // namespace kw::pipeline
