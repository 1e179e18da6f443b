// Registration of the metric commands with the command catalogue.
#pragma once

namespace kw::commands {
// Gives the catalogue a factory for every metric command (the DFT ones excepted); call before
// RegisterAllCommands.
void AddMetricCommandFactories();
}  // namespace kw::commands
