/*
 * Registers the signal-process commands, one AddCommandFactory call for each command class; a
 * class that joins this group needs its own call here and its header among the includes, since the
 * template is instantiated with the complete type.
 */
#include "commands/signal_process/signal_process_commands.h"

#include "commands/signal_math/signal_command_support.h"
#include "commands/signal_process/coordinate_commands.h"
#include "commands/signal_process/gap_filling.h"
#include "commands/signal_process/path_distances.h"
#include "commands/signal_process/set_data_values.h"

namespace kw::commands {

void AddSignalProcessCommandFactories() {
  AddCommandFactory<CCommandDistanceAlongPath>();
  AddCommandFactory<CCommandDistancePerpendicularToPath>();
  AddCommandFactory<CCommandDistanceParallelToPath>();
  AddCommandFactory<CCommandInterpolate>();
  AddCommandFactory<CCommandReplace>();
  AddCommandFactory<CCommandSetDataToNewValues>();
  AddCommandFactory<CCommandTransformDataCoordinateSystem>();
  AddCommandFactory<CCommandRemoveSlope>();
}

}  // namespace kw::commands
