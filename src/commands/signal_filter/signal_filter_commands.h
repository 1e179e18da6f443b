// Registration of the Signal Filter commands with the command catalogue.
#pragma once

namespace kw::commands {
// Gives the catalogue a factory for every command of this folder; call before RegisterAllCommands.
void AddSignalFilterCommandFactories();
}  // namespace kw::commands
