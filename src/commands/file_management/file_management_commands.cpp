/*
 * Hands the command classes of this folder to the catalogue, one RegisterFactory call per class.
 * Each call carries the type alone; script names, parameters and defaults come from the class's
 * own constructor, as the rename and repair commands show with SetNames and AddParameter. A new
 * command therefore needs its header included above and its own line in the function below.
 */
#include "commands/file_management/file_management_commands.h"

#include "commands/file_management/animate_multiple_files.h"
#include "commands/file_management/c3d_edit_commands.h"
#include "commands/file_management/c3d_label_commands.h"
#include "commands/file_management/file_command_support.h"
#include "commands/file_management/file_rename_command.h"
#include "commands/file_management/file_repair_commands.h"
#include "commands/file_management/imu_rotations_command.h"
#include "commands/file_management/resampling_commands.h"
#include "commands/file_management/rotation_targets_commands.h"
#include "commands/file_management/selection_tag_commands.h"
#include "commands/file_management/trial_display_commands.h"
#include "commands/file_management/trial_parameters_command.h"
#include "commands/file_management/workspace_file_commands.h"

namespace kw::files {

void AddFileManagementCommandFactories() {
  RegisterFactory<CCommandFileNew>();
  RegisterFactory<CCommandSetAnimateMultipleFiles>();
  RegisterFactory<CCommandFileSave>();
  RegisterFactory<CCommandFileSaveAs>();
  RegisterFactory<CCommandCloseFile>();
  RegisterFactory<CCommandSelectActiveFile>();
  RegisterFactory<CCommandAssignTagsToFile>();
  RegisterFactory<CCommandCombineTags>();
  RegisterFactory<CCommandRemoveTags>();
  RegisterFactory<CCommandLoadKWOLibrary>();
  RegisterFactory<CCommandUnloadKWOLibrary>();
  RegisterFactory<CCommandModifyPointParameters>();
  RegisterFactory<CCommandModifyPointRate>();
  RegisterFactory<CCommandModifySubjectParameters>();
  RegisterFactory<CCommandModifyTrialParameters>();
  RegisterFactory<CCommandModifyAnalogParameters>();
  RegisterFactory<CCommandModifyC3DManufacturer>();
  RegisterFactory<CCommandCopyAnalogDescriptionsToAnalogLabels>();
  RegisterFactory<CCommandCopyPointDescriptionsToPointLabels>();
  RegisterFactory<CCommandRemovePrefixFromPointLabels>();
  RegisterFactory<CCommandFileUpsamplePointToAnalogRate>();
  RegisterFactory<CCommandFileResampleDataRate>();
  // Scripts reach this class as File_Rename or Rename_File, the two names set in its constructor.
  RegisterFactory<CCommandFileRenameFile>();
  // Class name and script name differ here: this one answers to Open_MAC_C3DFile and Fix_MAC_File,
  // the next to Open_Peak_C3DFile and Fix_Peak_File. Both derive from CCommandFixCaptureFile and
  // are told apart by the kind number their constructors pass to it.
  RegisterFactory<CCommandFixMACFile>();
  RegisterFactory<CCommandFixPeakFile>();
  RegisterFactory<CCommandFixMAC_Eva7_C3DFile>();
  RegisterFactory<CCommandFixHulbosC3DFile>();
  RegisterFactory<CCommandGetTargetLocationFromParameter>();
  RegisterFactory<CCommandHighlightGolfAxes>();
  RegisterFactory<CCommandFileCreateTrackingTargetsForLinkModelBasedRotations>();
  RegisterFactory<CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromVelocity>();
  RegisterFactory<CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU>();
}

}  // namespace kw::files
