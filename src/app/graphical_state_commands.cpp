/*
 * Registers a factory for each of four command classes under the script name the class itself
 * reports.
 */
#include "app/graphical_state_commands.h"

#include <memory>

#include "app/animation_draw_size_command.h"
#include "app/camera_view_command.h"
#include "app/default_folders_command.h"
#include "app/view_options_command.h"
#include "pipeline/command_catalogue.h"

namespace kw::app {

namespace {
template <typename T>
void Add() {
  // Built just to read the name; the factory makes a new object on each call.
  const T prototype;
  SetCommandFactory(prototype.ScriptName(), [] { return std::make_unique<T>(); });
}
}  // namespace

void RegisterGraphicalStateCommandFactories() {
  Add<CCommandSetDefaultFolders>();
  Add<CCommandSetViewOptions>();
  Add<CCommandSetCameraPerspective>();
  Add<CCommandSignalSetAnimationDrawSize>();
}

}  // namespace kw::app
