// Where a pipeline's commands came from; decides whether outside programs may start unasked.
#pragma once

namespace kw::pipeline {

enum class PipelineOrigin {
  User,           // typed, opened or pasted by the user, a script file the user runs (also with -s)
  WorkspaceFile,  // the recalc pipeline of a workspace file
  Library,        // a workspace file read for a workspace library
};

// The one rule for every command that starts outside code (Call_EXE, the plug-in commands, the
// MATLAB session commands): it asks the user first when its command came with a file the user
// opened for its data (a workspace's recalc pipeline, a library workspace), and starts unasked
// when the user runs it. A script run by Call_Script and the body of a meta-command take the
// origin of the pipeline that runs them, so both kinds of origin reach through them.
constexpr bool OutsideCodeNeedsConfirmation(PipelineOrigin origin) { return origin != PipelineOrigin::User; }

}  // namespace kw::pipeline
