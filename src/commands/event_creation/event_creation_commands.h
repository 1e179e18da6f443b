// Gives the Event Creation commands to the command catalogue (by script name); called at start-up
// before the catalogue is filled.
#pragma once

namespace kw::events {
void AddEventCreationCommandFactories();
}  // namespace kw::events
