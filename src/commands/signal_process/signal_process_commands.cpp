#include "commands/signal_process/signal_process_commands.h"

#include "commands/signal_process/coordinate_commands.h"
#include "commands/signal_process/gap_filling.h"
#include "commands/signal_process/path_distances.h"
#include "commands/signal_process/set_data_values.h"
#include "pipeline/command_catalogue.h"

namespace kw::commands {

namespace {
template <typename T>
void Add() {
  const T prototype;
  SetCommandFactory(prototype.ScriptName(), [] { return std::make_unique<T>(); });
}
}  // namespace

void AddSignalProcessCommandFactories() {
  Add<CCommandDistanceAlongPath>();
  Add<CCommandDistancePerpendicularToPath>();
  Add<CCommandDistanceParallelToPath>();
  Add<CCommandInterpolate>();
  Add<CCommandReplace>();
  Add<CCommandSetDataToNewValues>();
  Add<CCommandTransformDataCoordinateSystem>();
  Add<CCommandRemoveSlope>();
}

}  // namespace kw::commands
