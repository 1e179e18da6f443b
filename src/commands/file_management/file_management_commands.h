// Registration of the file, tag and C3D editing commands with the catalogue.
#pragma once

namespace kw::files {
// Gives every command class of this library to the catalogue (call before RegisterAllCommands).
void AddFileManagementCommandFactories();
}  // namespace kw::files
