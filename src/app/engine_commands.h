// The engine's command classes: every command library's factories for the catalogue (the batch
// benchmark's engine-only anchor registers these alone).
#pragma once

namespace kw::app {

// Gives the catalogue a factory for every command class of the engine's libraries.
void AddEngineCommandFactories();

}  // namespace kw::app
