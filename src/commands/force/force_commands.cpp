/*
 * Hands the force command classes to the command catalogue, one template call per class.
 */
#include "commands/force/force_commands.h"

#include "commands/force/combined_forces.h"
#include "commands/force/fix_force_platform.h"
#include "commands/force/force_command_support.h"
#include "commands/force/force_structure_parameters.h"
#include "commands/force/force_threshold.h"
#include "commands/force/ini_parameter_import.h"
#include "commands/force/modify_one_force_platform.h"
#include "commands/force/platform_corners.h"
#include "commands/force/segment_assignments.h"
#include "commands/force/update_force_corners.h"

namespace kw::force {

void AddForceCommandFactories() {
  // The class is the template argument, so one of the headers above must define it. A new force
  // command needs its header included and its own line here, because nothing in this function
  // finds classes by itself.
  AddCommandFactory<CCommandFixForcePlatform>();
  AddCommandFactory<CCommandSetForcePlatformThreshold>();
  AddCommandFactory<CCommandCombineForcePlatformSignals>();
  AddCommandFactory<CCommandModifyCombinedForces>();
  AddCommandFactory<CCommandModifyForceStructure>();
  AddCommandFactory<CCommandLocateForcePlatformCorners>();
  AddCommandFactory<CCommandAddCustomForceAndCOP>();
  AddCommandFactory<CCommandDeleteSegmentAssignmentToForce>();
  AddCommandFactory<CCommandUpdateForceCorners>();
  AddCommandFactory<CCommandModifyOneForcePlatform>();
  AddCommandFactory<CCommandFileImportParametersFromINIFile>();
}

}  // namespace kw::force
