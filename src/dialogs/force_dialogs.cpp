/*
 * Registers the force dialogs through one call that runs the installers of the three included
 * dialog headers in turn.
 */
#include "dialogs/force_dialogs.h"

#include "dialogs/force_platform_dialog.h"
#include "dialogs/force_structure_dialog.h"
#include "dialogs/segment_assignment_dialogs.h"

namespace kw::dialogs {

void InstallForceDialogs() {
  InstallForceStructureDialog();
  InstallForcePlatformDialogs();
  InstallSegmentAssignmentDialogs();
}

}  // namespace kw::dialogs
