/*
 * Hands the event command classes to the command catalogue, so that a command can later be created
 * from its script name alone. Fifteen classes go through AddCommandFactory, which is given no
 * name; the last is registered with an explicit name and a lambda that builds it.
 */
#include "commands/event_creation/event_creation_commands.h"

#include <memory>

#include "commands/event_creation/event_between.h"
#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_detection.h"
#include "commands/event_creation/explicit_event.h"
#include "commands/event_creation/gait_events.h"
#include "commands/event_creation/gait_events_no_platform.h"
#include "commands/event_creation/movement_events.h"
#include "commands/event_creation/onset_event.h"
#include "commands/event_creation/orthotrak_events.h"
#include "commands/event_creation/pattern_commands.h"
#include "commands/event_creation/target_patterns.h"
#include "pipeline/command_catalogue.h"

namespace kw::events {

// A class added to this list also needs its header included above: the factory constructs the
// command, so the complete type must be visible here, and a forward declaration would not compile.
void AddEventCreationCommandFactories() {
  AddCommandFactory<CCommandEventGlobalMaximum>();
  AddCommandFactory<CCommandEventGlobalMinimum>();
  AddCommandFactory<CCommandEventMaximum>();
  AddCommandFactory<CCommandEventMinimum>();
  AddCommandFactory<CCommandEventThreshold>();
  AddCommandFactory<CCommandEventExplicit>();
  AddCommandFactory<CCommandEventBetween>();
  AddCommandFactory<CCommandEventOnset>();
  AddCommandFactory<CCommandEventMovementOnset>();
  AddCommandFactory<CCommandEventMovementStop>();
  AddCommandFactory<CCommandEventSaveTPRSignal>();
  AddCommandFactory<CCommandEventTPRFile>();
  AddCommandFactory<CCommandGaitLabeling>();
  AddCommandFactory<CCommandGaitLabelingNoForcePlatform>();
  AddCommandFactory<CCommandEventImportFromOrthotrak>();
  // The command table lists this one under its alias.
  SetCommandFactory("TPR_Signal", [] { return std::make_unique<CCommandEventTPRSignal>(); });
}

}  // namespace kw::events
