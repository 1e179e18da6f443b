// The pipeline commands that change the shell's graphical state: Set_Default_Folders,
// Set_View_Options, Set_Camera_Perspective and Set_Animation_Draw_Size.
#pragma once

namespace kw::app {
// Gives the command catalogue their classes in place of the placeholders; call before
// RegisterAllCommands.
void RegisterGraphicalStateCommandFactories();
}  // namespace kw::app
