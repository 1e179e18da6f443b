// Where a pipeline's commands came from; decides whether outside programs may start unasked.
#pragma once

namespace kw::pipeline {

enum class PipelineOrigin {
  User,               // typed, opened or pasted by the user
  WorkspaceFile,      // the recalc pipeline of a workspace file
  Library,            // a workspace file read for a workspace library
  MetaCommandFolder,  // a meta-command file of the plug-in folder
};

}  // namespace kw::pipeline
