// The Qt dialogs of the program's own commands, installed into the command-dialog seam
// (pipeline/command_dialogs.h) by the program's session. A library whose commands have dialogs
// adds its installation call to InstallProgramCommandDialogs.
#pragma once

namespace kw::app {

// Installs every command dialog of the program; RemoveProgramCommandDialogs removes them all.
void InstallProgramCommandDialogs();
void RemoveProgramCommandDialogs();

}  // namespace kw::app
