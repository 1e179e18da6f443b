#include "dialogs/force_dialogs.h"

#include "dialogs/force_platform_dialog.h"
#include "dialogs/force_structure_dialog.h"

namespace kw::dialogs {

void InstallForceDialogs() {
  InstallForceStructureDialog();
  InstallForcePlatformDialogs();
}

}  // namespace kw::dialogs
