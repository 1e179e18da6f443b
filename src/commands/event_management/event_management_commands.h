// Gives the Event Management commands to the command catalogue (by script name); called at start-up
// before the catalogue is filled.
#pragma once

namespace kw::events {
void AddEventManagementCommandFactories();
}  // namespace kw::events
