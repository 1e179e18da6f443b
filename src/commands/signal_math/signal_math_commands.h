// Registration of the Signal Math commands with the command catalogue.
#pragma once

namespace kw::commands {
// Gives the catalogue a factory for every command of this folder; call before RegisterAllCommands.
void AddSignalMathCommandFactories();
}  // namespace kw::commands
