#include "app/program_command_dialogs.h"

#include "app/camera_view_dialog.h"
#include "pipeline/command_dialogs.h"

namespace kw::app {

void InstallProgramCommandDialogs() {
  // The segment list stays empty until a model source exists.
  InstallCameraPerspectiveDialog(nullptr);
}

void RemoveProgramCommandDialogs() { kw::pipeline::RemoveCommandDialogs(); }

}  // namespace kw::app
