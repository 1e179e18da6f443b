// Registration of the DFT metric commands with the command catalogue.
#pragma once

namespace kw::commands {
// Gives the catalogue a factory for every command of this folder; call before RegisterAllCommands.
void AddDftMetricCommandFactories();
}  // namespace kw::commands
