/*
 * Puts one factory per command class of this folder into the command catalogue, so that scripts
 * can create folder, renaming, merging, mean and removal commands.
 */
#include "commands/data_management/data_management_commands.h"

#include "commands/data_management/folder_commands.h"
#include "commands/data_management/merge_data.h"
#include "commands/data_management/global_mean.h"
#include "commands/data_management/representative_signal.h"
#include "commands/data_management/remove_signals.h"
#include "commands/data_management/rename_signals.h"
#include "commands/signal_math/signal_command_support.h"

namespace kw::commands {

// A new command class of this folder needs its include above and its own line here, or this
// function gives the catalogue no factory for it.
void AddDataManagementCommandFactories() {
  AddCommandFactory<CCommandCopyFolder>();
  AddCommandFactory<CCommandRenameFolder>();
  AddCommandFactory<CCommandDeleteFolder>();
  AddCommandFactory<CCommandRenameSignal>();
  AddCommandFactory<CCommandMergeData>();
  AddCommandFactory<CCommandGlobalNormalizedSignalMean>();
  AddCommandFactory<CCommandFindRepresentativeSignal>();
  AddCommandFactory<CCommandRemoveSignals>();
  AddCommandFactory<CCommandRemovePigSignals>();
}

}  // namespace kw::commands
