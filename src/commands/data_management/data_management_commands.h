// Registration of the data-management commands (folders, renaming, merging and removal of
// signals) with the command catalogue.
#pragma once

namespace kw::commands {
// Gives the catalogue a factory for every command of this folder; call before RegisterAllCommands.
void AddDataManagementCommandFactories();
}  // namespace kw::commands
