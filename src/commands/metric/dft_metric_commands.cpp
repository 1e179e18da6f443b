/*
 * Registers a factory with the command catalogue for each of the three DFT command classes, in one
 * call and without keeping state.
 */
#include "commands/metric/dft_metric_commands.h"

#include "commands/metric/dft_metrics.h"
#include "commands/signal_math/signal_command_support.h"

namespace kw::commands {

void AddDftMetricCommandFactories() {
  AddCommandFactory<CCommandComputeDftCoefficients>();
  AddCommandFactory<CCommandConstructSignalFromDftCoefficients>();
  AddCommandFactory<CCommandComputePowerFromDftCoefficients>();
}

}  // namespace kw::commands
