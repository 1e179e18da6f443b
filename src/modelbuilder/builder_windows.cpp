/*
 * Keeps one process-wide pointer to the installed windows and answers with a do-nothing object
 * while it is null, so callers need no null check.
 */
#include "modelbuilder/builder_windows.h"
#include "workspace/document/model_windows.h"

namespace kw::modelbuilder {

namespace {
IBuilderWindows* g_builderWindows = nullptr;
}  // namespace

IBuilderWindows& BuilderWindows() {
  static IBuilderWindows none;
  kw::document::MakeModelWindows();
  return g_builderWindows != nullptr ? *g_builderWindows : none;
}

// The previous pointer is returned so that it can be put back; nothing here deletes either object.
IBuilderWindows* SetBuilderWindows(IBuilderWindows* windows) {
  IBuilderWindows* previous = g_builderWindows;
  g_builderWindows = windows;
  return previous;
}

}  // namespace kw::modelbuilder
