#include "dialogs/force_dialogs.h"

#include "dialogs/force_structure_dialog.h"

namespace kw::dialogs {

void InstallForceDialogs() { InstallForceStructureDialog(); }

}  // namespace kw::dialogs
