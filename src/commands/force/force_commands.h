// Gives the Force commands to the command catalogue (by script name); called at start-up before
// the catalogue is filled.
#pragma once

namespace kw::force {
void AddForceCommandFactories();
}  // namespace kw::force
