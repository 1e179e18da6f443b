/*
 * Registers one factory for each command class listed below, through the AddCommandFactory
 * template. The class is the template argument, so its full declaration has to be included above.
 */
#include "commands/file_save_export/file_save_export_commands.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/file_save_export/animation_export_commands.h"
#include "commands/file_save_export/export_c3d_command.h"
#include "commands/file_save_export/output_signals_command.h"
#include "commands/file_save_export/polygon_export_command.h"
#include "commands/file_save_export/tool_export_commands.h"

namespace kw::exporters {

// No command object is passed in here; the template receives the type alone. A new export command
// of this group needs its own line here and its header above.
void AddFileSaveExportCommandFactories() {
  kw::events::AddCommandFactory<CCommandOutputSignals>();
  kw::events::AddCommandFactory<CCommandExportC3DFile>();
  kw::events::AddCommandFactory<CCommandExportAnimationFrame>();
  kw::events::AddCommandFactory<CCommandExportAnimationToVideo>();
  kw::events::AddCommandFactory<CCommandExport3DSSPP>();
  kw::events::AddCommandFactory<CCommandExportAcclaim>();
  kw::events::AddCommandFactory<CCommandExportFbx>();
  kw::events::AddCommandFactory<CCommandExportHtr>();
  kw::events::AddCommandFactory<CCommandExportPolygonC3DFile>();
  kw::events::AddCommandFactory<CCommandTestAnimationExport>();
}

}  // namespace kw::exporters
