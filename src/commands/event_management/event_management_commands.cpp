/*
 * Registers one factory for each event management command class. A new command needs its own line
 * in AddEventManagementCommandFactories and its header included here, since the factory is made
 * from the complete class.
 */
#include "commands/event_management/event_management_commands.h"

#include <memory>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_management/event_copy.h"
#include "commands/event_management/event_edit.h"
#include "commands/event_management/highlight_event.h"
#include "commands/event_management/vicon_parameter_events.h"
#include "pipeline/command_catalogue.h"

namespace kw::events {

void AddEventManagementCommandFactories() {
  AddCommandFactory<CCommandEventCopy>();
  AddCommandFactory<CCommandEventDelete>();
  AddCommandFactory<CCommandEventModify>();
  AddCommandFactory<CCommandHighlightEventLabel>();
  AddCommandFactory<CCommandImportViconParameterEvents>();
}

}  // namespace kw::events
