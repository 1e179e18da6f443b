/*
 * Copies, renames and deletes a folder of one signal type in the selected files, by way of the
 * shared data table. Copy and rename share their parameter logging and one dialog routine, while
 * delete reads a FOLDER parameter of its own. Each Execute first has its parameters accepted, then
 * makes sure files are selected, and then works file by file, so that a failure in one file is
 * logged and the next file is still handled. After a rename the workspace is told once, so that
 * graphs can follow the folder.
 */
#include "commands/data_management/folder_commands.h"

#include "commands/event_creation/event_labels.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_signals.h"
#include "workspace/file_list.h"
#include "workspace/signal_renames.h"

using kw::pipeline::EqualsNoCase;

namespace kw::datamanagement {

// Splits the text into the processed flag and the normalized user-folder text and builds one name
// from both, so two spellings that yield the same flag and text compare equal.
std::string DisplayFolderName(const std::string& folder) {
  return FolderNameFromFlag(IsProcessedFolderName(folder), NormalizeFolderName(folder));
}

// A missing file list counts as an empty selection. Once this returns false the list exists, which
// is why the Execute methods use g_pWorkspaceFileList without a null test of their own.
bool NoActiveFiles(CProcessingLog& log) {
  if (g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->GetSelectedCount() > 0) return false;
  log.AddMessage(21025);
  return true;
}

}  // namespace kw::datamanagement

using namespace kw::datamanagement;

namespace {

// Logs the three parameter lines the copy and the rename share and returns the type id.
SignalType LogFolderParameters(const CCommandBase& command, CProcessingLog& log) {
  // The parameter names are those of copy and rename; Delete_Folder has other ones and can't use
  // this helper.
  const std::string typeText = command.GetValue("SIGNAL_TYPE");
  log.AddTextPair("\t\tSignal_Type :", typeText, LOG_SEPARATOR);
  log.AddTextPair("\t\tExisting_Folder :", command.GetValue("EXISTING_FOLDER"), LOG_SEPARATOR);
  log.AddTextPair("\t\tNew_Folder :", command.GetValue("NEW_FOLDER_NAME"), LOG_SEPARATOR);
  return SignalTypeFromName(typeText);
}

// The folder dialog over a command's three folder parameters; the text editor until a dialog is
// installed.
bool EditFolderParameters(CCommandBase& command, bool copy) {
  if (!kw::pipeline::HasCommandDialog<FolderDialogValues>()) return command.EditParametersAsText();
  FolderDialogValues values;
  values.type = SignalTypeFromName(command.GetValue("SIGNAL_TYPE"));
  values.sourceFolder = command.GetValue("EXISTING_FOLDER");
  values.destinationFolder = command.GetValue("NEW_FOLDER_NAME");
  // Rename declares no OVERWRITE_EXISTING_SIGNALS parameter, so the switch is read here and
  // written back below for a copy only.
  if (copy) values.overwrite = command.GetBoolValue("OVERWRITE_EXISTING_SIGNALS");
  // ORIGINAL is offered as a source for a copy but not for a rename, in line with CheckParameters
  // of the two commands.
  values.offerOriginal = copy;
  values.showOverwrite = copy;
  // The dialog works on the local values, so cancelling leaves the command's parameters as they
  // were.
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  command.SetValue("SIGNAL_TYPE", SignalTypeName(values.type));
  command.SetValue("EXISTING_FOLDER", values.sourceFolder);
  command.SetValue("NEW_FOLDER_NAME", values.destinationFolder);
  if (copy) command.SetValue("OVERWRITE_EXISTING_SIGNALS", values.overwrite ? "TRUE" : "FALSE");
  // Follows the last SetValue so that the script text is refreshed with all the new values in
  // place.
  command.RefreshScriptText();
  return true;
}

}  // namespace

CCommandCopyFolder::CCommandCopyFolder() {
  SetNames({"Copy_Folder"});
  Description = "Copies the specified folder.";
  AddParameter("SIGNAL_TYPE", PARAM_TEXT, "", false);
  AddParameter("EXISTING_FOLDER", PARAM_TEXT, "", false);
  AddParameter("NEW_FOLDER_NAME", PARAM_TEXT, "", false);
  // With the default, a script that leaves this switch out asks CopyFolder not to overwrite.
  AddParameter("OVERWRITE_EXISTING_SIGNALS", PARAM_SWITCH, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandCopyFolder::CreateInstance() const {
  return std::make_unique<CCommandCopyFolder>();
}

bool CCommandCopyFolder::EditParameters() { return EditFolderParameters(*this, true); }

bool CCommandCopyFolder::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  const std::string destination = properties.GetValue("NEW_FOLDER_NAME");
  // The destination is tested even when a required parameter is missing, so both messages can
  // appear in one check.
  if (EqualsNoCase(destination, "ORIGINAL")) {
    log.AddText("\tError! You cannot copy to the ORIGINAL folder!", LOG_ERROR);
    return false;
  }
  // One comparison of the folders as displayed, here instead of once per file.
  const std::string source = properties.GetValue("EXISTING_FOLDER");
  // Runs only when the required parameters are present, since two empty texts would otherwise be
  // reported as the same folder.
  if (ok && EqualsNoCase(DisplayFolderName(source), DisplayFolderName(destination))) {
    log.AddText("\tError! Source and destination folders are the same!", LOG_ERROR);
    return false;
  }
  return ok;
}

bool CCommandCopyFolder::Execute(CProcessingLog& log, bool) {
  // Rejected parameters and an empty selection both end the command with true, before anything in
  // the table is touched.
  if (!ParametersAccepted(*this, log)) return true;
  if (NoActiveFiles(log)) return true;
  const SignalType type = LogFolderParameters(*this, log);
  const std::string source = GetValue("EXISTING_FOLDER");
  const std::string destination = GetValue("NEW_FOLDER_NAME");
  const bool overwrite = GetBoolValue("OVERWRITE_EXISTING_SIGNALS");
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
    const std::string name = g_pWorkspaceFileList->GetSelectedName(i);
    std::string refusal;
    // The null test comes first, so without a table each file is reported as not copied instead of
    // the pointer being followed. A refused copy doesn't end the loop.
    if (g_pDataTable == nullptr || !g_pDataTable->CopyFolder(source, type, name, destination, overwrite, &refusal))
      log.AddTextPair("\tWarning! Folder not Copied for file : ", name, LOG_INFORMATION);
  }
  return true;
}

CCommandRenameFolder::CCommandRenameFolder() {
  SetNames({"Rename_Folder"});
  Description = "Renames the specified folder.";
  AddParameter("SIGNAL_TYPE", PARAM_TEXT, "", false);
  AddParameter("EXISTING_FOLDER", PARAM_TEXT, "", false);
  AddParameter("NEW_FOLDER_NAME", PARAM_TEXT, "", false);
}

std::unique_ptr<CCommandBase> CCommandRenameFolder::CreateInstance() const {
  return std::make_unique<CCommandRenameFolder>();
}

bool CCommandRenameFolder::EditParameters() { return EditFolderParameters(*this, false); }

bool CCommandRenameFolder::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  if (EqualsNoCase(properties.GetValue("EXISTING_FOLDER"), "ORIGINAL")) {
    log.AddText("\tError! You cannot rename the ORIGINAL folder!", LOG_INFORMATION);
    return false;
  }
  // The table keeps only a user-folder text beside the processed flag, so ORIGINAL as a
  // destination would silently become PROCESSED.
  if (EqualsNoCase(CanonicalFolderName(properties.GetValue("NEW_FOLDER_NAME")), "ORIGINAL")) {
    log.AddText("\tError! You cannot rename a folder to ORIGINAL!", LOG_ERROR);
    return false;
  }
  return ok;
}

bool CCommandRenameFolder::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (NoActiveFiles(log)) return true;
  const SignalType type = LogFolderParameters(*this, log);
  const std::string source = GetValue("EXISTING_FOLDER");
  const std::string destination = GetValue("NEW_FOLDER_NAME");
  // Becomes true with the first file that succeeds and stays so. The workspace is then notified a
  // single time after the loop, even if other files failed.
  bool renamed = false;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
    const std::string name = g_pWorkspaceFileList->GetSelectedName(i);
    if (g_pDataTable == nullptr || !g_pDataTable->RenameFolder(source, destination, name, type))
      log.AddTextPair("\tWarning! Folder not renamed for file : ", name, LOG_INFORMATION);
    else
      renamed = true;
  }
  // The graphs of the folder's signals follow it.
  if (renamed)
    kw::workspace::SignalRenamed(
        {type, source, FolderNameFromFlag(IsProcessedFolderName(destination), NormalizeFolderName(destination)), {}, {}});
  return true;
}

CCommandDeleteFolder::CCommandDeleteFolder() {
  SetNames({"Delete_Folder"});
  Description = "Deletes the specified folder.";
  AddParameter("SIGNAL_TYPE", PARAM_TEXT, "", false);
  AddParameter("FOLDER", PARAM_TEXT, "", false);
}

std::unique_ptr<CCommandBase> CCommandDeleteFolder::CreateInstance() const {
  return std::make_unique<CCommandDeleteFolder>();
}

// Checks presence alone. Which type and folder may not be deleted is decided in Execute, where the
// type is known as an id.
bool CCommandDeleteFolder::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  return ok;
}

// A forbidden type or folder returns false before the loop, so no file is changed. A deletion that
// fails for single files is logged and still returns true.
bool CCommandDeleteFolder::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (NoActiveFiles(log)) return true;
  const std::string typeText = GetValue("SIGNAL_TYPE");
  const SignalType type = SignalTypeFromName(typeText);
  const std::string folder = GetValue("FOLDER");
  const bool original = EqualsNoCase(folder, "ORIGINAL");
  switch (type) {
    case SignalTypes::TARGET:
    case SignalTypes::ANALOG:
    case SignalTypes::FORCE:
    case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT:
    case SignalTypes::FRAME_NUMBERS:
    case SignalTypes::LANDMARK:
      // For these types the ORIGINAL folder is protected and other folders may go: FORCE with
      // "original" is refused, FORCE with "PROCESSED" reaches the loop.
      if (original) {
        log.AddTextPair("\tError! You cannot delete the ORIGINAL folder for Signal Type= ", typeText, LOG_ERROR);
        return false;
      }
      break;
    // Parameters, like the kinetic and kinematic data below, are refused whatever the folder.
    case SignalTypes::PARAMETERS:
      log.AddText("\tError! You cannot delete C3D Parameters!", LOG_ERROR);
      return false;
    case SignalTypes::KINETIC_KINEMATIC:
      log.AddText("\tError! You cannot delete Kinetic_Kinematic data!", LOG_ERROR);
      return false;
    // Deleting ORIGINAL is allowed here and adds just a note to the log, then goes on to the loop.
    case SignalTypes::LINK_MODEL_BASED:
      if (original)
        log.AddText(
            "\tInfo! Deleting LINK_MODEL_BASED siganls does not remove the items in the RECALC Pipeline.",
            LOG_INFORMATION);
      break;
    // Types not listed, EVENT_LABEL among them, are deleted from any folder, ORIGINAL included.
    default:
      break;
  }
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
    const std::string name = g_pWorkspaceFileList->GetSelectedName(i);
    const bool deleted = g_pDataTable != nullptr && g_pDataTable->DeleteFolder(folder, type, name);
    // The event group is rewritten after the deletion, so that it's built from the labels as they
    // are now. This happens whether or not DeleteFolder succeeded.
    if (type == SignalTypes::EVENT_LABEL) {
      if (ZIdCapDataFile* file = g_pWorkspaceFileList->GetSelectedFile(i)) kw::events::RewriteEventGroup(*file);
    }
    if (!deleted) log.AddTextPair("\tError! Folder not deleted for file= ", name, LOG_INFORMATION);
  }
  return true;
}
