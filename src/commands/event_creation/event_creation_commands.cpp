#include "commands/event_creation/event_creation_commands.h"

#include <memory>

#include "commands/event_creation/event_between.h"
#include "commands/event_creation/event_detection.h"
#include "commands/event_creation/explicit_event.h"
#include "commands/event_creation/movement_events.h"
#include "commands/event_creation/onset_event.h"
#include "pipeline/command_catalogue.h"

namespace kw::events {

namespace {

template <typename T>
void Add() {
  const T prototype;
  SetCommandFactory(prototype.ScriptName(), [] { return std::make_unique<T>(); });
}

}  // namespace

void AddEventCreationCommandFactories() {
  Add<CCommandEventGlobalMaximum>();
  Add<CCommandEventGlobalMinimum>();
  Add<CCommandEventMaximum>();
  Add<CCommandEventMinimum>();
  Add<CCommandEventThreshold>();
  Add<CCommandEventExplicit>();
  Add<CCommandEventBetween>();
  Add<CCommandEventOnset>();
  Add<CCommandEventMovementOnset>();
  Add<CCommandEventMovementStop>();
}

}  // namespace kw::events
