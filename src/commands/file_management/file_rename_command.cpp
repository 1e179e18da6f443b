/*
 * Renames motion files inside the workspace, either to names given one by one or to names derived
 * from the present paths. Execute turns each EXISTING_FILE_NAME entry into file pointers, works
 * out a new name for each and passes it to RenameFileChecked, which makes the change in
 * g_pWorkspaceFileList and carries it on to the model and the motion files that refer to a
 * calibration file. The selection is kept as text, so Execute saves it before the first rename and
 * puts it back afterwards under the new name. The dialog functions move parameter values to and
 * from a plain struct.
 */
#include "commands/file_management/file_rename_command.h"

#include <algorithm>

#include "commands/file_management/file_command_support.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/file_patterns.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The motion files one EXISTING_FILE_NAME entry names: explicit lookup takes the calibration file
// of that path, else the registered file; the other modes expand the entry as a file selection
// (name, pattern, tag, ALL_FILES).
std::vector<ZIdCapDataFile*> CollectFiles(const std::string& entry, bool explicitLookup) {
  std::vector<ZIdCapDataFile*> found;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return found;
  if (explicitLookup) {
    ZIdCapDataFile* file = files->FindCalibrationFileByPath(entry);
    if (file == nullptr) file = kw::files::FindMotionFile(entry);
    if (file != nullptr) found.push_back(file);
    return found;
  }
  std::vector<std::string> names;
  // A name the expansion yields but FindMotionFile does not know is dropped, so callers get no
  // null pointers.
  kw::pipeline::ExpandFileNamePatterns(entry, true, false, "", names);
  for (const std::string& name : names) {
    if (ZIdCapDataFile* file = kw::files::FindMotionFile(name)) found.push_back(file);
  }
  return found;
}

}  // namespace

namespace kw::files {

std::string ApplySearchReplace(std::string name, const std::vector<std::string>& search,
                               const std::vector<std::string>& replace) {
  for (size_t i = 0; i < search.size(); ++i) {
    // An empty search text is skipped but keeps its index, so the replacements after it stay
    // paired with their own search texts.
    if (search[i].empty()) continue;
    // With the search texts _raw and _old, the single replacement _v1 turns walk_raw_old.c3d into
    // walk_v1_v1.c3d, while an empty list gives walk.c3d. Each pass works on the result of the one
    // before, so a replacement can itself be matched by a later search text.
    const std::string replacement =
        replace.size() == 1 ? replace[0] : (replace.empty() || i >= replace.size() ? std::string() : replace[i]);
    ReplaceAll(name, search[i].c_str(), replacement.c_str());
  }
  return name;
}

std::string RemovePathFromName(std::string name) {
  // C:\data\walk.c3d shrinks to data\walk.c3d and then to walk.c3d. A separator in first position
  // ends the loop, so a path that begins with one comes back unchanged.
  for (size_t at = name.find_first_of("\\/"); at != std::string::npos && at > 0; at = name.find_first_of("\\/")) {
    name.erase(0, at + 1);
  }
  return name;
}

bool RenameFileChecked(ZIdCapDataFile* file, const std::string& newName, CProcessingLog& log) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (file == nullptr || files == nullptr) return false;
  // A copy taken before the rename, because the model and the motion files below are still found
  // by the old name.
  const std::string oldName = file->GetFileName();
  if (newName.empty() || std::all_of(newName.begin(), newName.end(), IsSeparator)) {
    LogWarning(log, "File " + oldName + " not renamed: the new name is empty.");
    return false;
  }
  // The comparison ignores case, so a change from Walk.c3d to walk.c3d counts as no rename and
  // ends here without a log entry.
  if (CompareNoCase(newName, oldName) == 0) return false;
  const bool calibration = IsCalibrationFile(file);
  if ((calibration && files->FindCalibrationFileByPath(newName) != nullptr) || files->FindFile(newName) != nullptr) {
    log.AddString(FormatStdString("\tWarning! File %s not renamed due to an existing conficting file of the same name!",
                                  oldName.c_str()),
                  LOG_INFORMATION);
    return false;
  }
  // Nothing has been changed up to this point, so each refusal above leaves the workspace as it
  // was.
  files->RenameRegisteredFile(oldName, newName);
  if (!calibration) return true;
  IWorkspaceLinkModel* model = FindModel(oldName);
  // The model is found by the calibration file's path, so its name, its calibration path and the
  // file's own model name change together; otherwise a later lookup by the new path would miss it.
  // A model without a static base keeps its name.
  if (model != nullptr && model->HasStaticBase()) {
    model->SetName(newName);
    model->SetCalibrationFilePath(newName);
    file->SetModelName(newName);
  }
  // References are matched by the old calibration name, ignoring case, and get the new calibration
  // and model name together. Library files and files whose data is not loaded are passed over.
  for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) {
    ZIdCapDataFile* motion = files->GetRegisteredFileAt(i);
    if (motion == nullptr || motion->m_FromWorkspaceLibrary || !motion->m_DataLoaded) continue;
    if (CompareNoCase(motion->GetCalibrationFileName(), oldName) != 0) continue;
    motion->SetCalibrationFileName(newName);
    motion->SetModelName(newName);
  }
  return true;
}

}  // namespace kw::files

std::vector<std::string> RenameFileChoices() {
  std::vector<std::string> choices{"ALL_FILES"};
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return choices;
  for (int32_t i = 0; i < files->GetTagCount(); ++i) choices.push_back(files->GetTagNameAt(i));
  for (ZIdCapDataFile* file : files->objectList.MotionFiles()) choices.push_back(file->GetFileName());
  return choices;
}

// ============================== File_Rename ==============================

CCommandFileRenameFile::CCommandFileRenameFile() {
  SetNames({"File_Rename", "Rename_File"});
  Description = "Renames the specified file(s).\n";
  AddParameter("EXISTING_FILE_NAME", PARAM_TEXT, "ALL_FILES", true);
  AddParameter("NEW_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("USE_SEARCH_REPLACE", PARAM_SWITCH, "FALSE", true);
  AddParameter("SEARCH_FOR", PARAM_TEXT, "", true);
  AddParameter("REPLACE_WITH", PARAM_TEXT, "", true);
  AddParameter("REMOVE_FILE_PATH", PARAM_SWITCH, "FALSE", true);
  AddParameter("RENAME_STATIC_CALIBRATION_FILES", PARAM_SWITCH, "TRUE", true);
}

RenameFilesDialogValues CCommandFileRenameFile::DialogValues() const {
  RenameFilesDialogValues values;
  values.existingFileName = GetValue("EXISTING_FILE_NAME");
  values.newFileName = GetValue("NEW_FILE_NAME");
  values.searchFor = GetValue("SEARCH_FOR");
  values.replaceWith = GetValue("REPLACE_WITH");
  values.useSearchReplace = GetBoolValue("USE_SEARCH_REPLACE");
  values.removeFilePath = GetBoolValue("REMOVE_FILE_PATH");
  values.renameCalibrationFiles = GetBoolValue("RENAME_STATIC_CALIBRATION_FILES");
  values.existingChoices = RenameFileChoices();
  return values;
}

// The combo's choices are not stored. The switches go back as the words TRUE and FALSE, and the
// script text is refreshed once all values are in.
void CCommandFileRenameFile::ApplyDialogValues(const RenameFilesDialogValues& values) {
  SetValue("EXISTING_FILE_NAME", values.existingFileName);
  SetValue("NEW_FILE_NAME", values.newFileName);
  SetValue("SEARCH_FOR", values.searchFor);
  SetValue("REPLACE_WITH", values.replaceWith);
  SetValue("USE_SEARCH_REPLACE", values.useSearchReplace ? "TRUE" : "FALSE");
  SetValue("REMOVE_FILE_PATH", values.removeFilePath ? "TRUE" : "FALSE");
  SetValue("RENAME_STATIC_CALIBRATION_FILES", values.renameCalibrationFiles ? "TRUE" : "FALSE");
  RefreshScriptText();
}

bool CCommandFileRenameFile::EditParameters() {
  RenameFilesDialogValues values = DialogValues();
  // The dialog edits a copy of the values, so cancelling leaves the parameters untouched.
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  ApplyDialogValues(values);
  return true;
}

bool CCommandFileRenameFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  std::vector<std::string> existing, newNames, search, replace;
  properties.GetListValue("EXISTING_FILE_NAME", existing);
  properties.GetListValue("NEW_FILE_NAME", newNames);
  properties.GetListValue("SEARCH_FOR", search);
  properties.GetListValue("REPLACE_WITH", replace);
  bool ok = true;
  // Search-and-replace is tested first: with both switches on, its rules are the ones checked, and
  // Execute then does both steps.
  if (properties.GetBoolValue("USE_SEARCH_REPLACE")) {
    if (std::none_of(search.begin(), search.end(), [](const std::string& s) { return !s.empty(); })) {
      log.AddText("\tError! You must supply a search string for the SEARCH_FOR parameter.", LOG_INFORMATION);
      ok = false;
    }
    if (existing.empty()) {
      log.AddText("\tError! You must supply a file tag (ie; ALL_FILES) for the EXISTING_FILE_NAME parameter.",
                  LOG_INFORMATION);
      ok = false;
    } else if (replace.size() > 1 && replace.size() != search.size()) {
      // No replacement or a single one serves any number of search texts; from two on the counts
      // must agree, so three search texts with two replacements are refused.
      log.AddText("\tError! Incorrect number of replacement items specified for the REPLACE_WITH parameter.",
                  LOG_INFORMATION);
      ok = false;
    }
  } else if (properties.GetBoolValue("REMOVE_FILE_PATH")) {
    if (existing.empty()) {
      log.AddText("\tError! You must specify an EXISTING_FILE_NAME parameter!", LOG_INFORMATION);
      ok = false;
    }
    if (!newNames.empty()) {
      log.AddText("\tError! You cannot specify a NEW_FILE_NAME parameter when removing the path!", LOG_INFORMATION);
      ok = false;
    }
  } else if (newNames.size() != existing.size()) {
    // Explicit names are paired by position, so the counts have to be equal. Two empty lists pass,
    // and Execute then has nothing to loop over.
    log.AddText("\tError! The number of NEW_FILE_NAME items does not match the number of EXISTING_FILE_NAME items.",
                LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

// Every return is true, so the result does not tell the caller whether a file was renamed.
bool CCommandFileRenameFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return true;
  std::vector<std::string> existing, newNames, search, replace;
  GetListValue("EXISTING_FILE_NAME", existing);
  GetListValue("NEW_FILE_NAME", newNames);
  GetListValue("SEARCH_FOR", search);
  GetListValue("REPLACE_WITH", replace);
  const bool searchReplace = GetBoolValue("USE_SEARCH_REPLACE");
  const bool removePath = GetBoolValue("REMOVE_FILE_PATH");
  const bool renameCalibration = GetBoolValue("RENAME_STATIC_CALIBRATION_FILES");
  const bool derived = searchReplace || removePath;
  const std::string selection = files->GetSelectionText();
  auto newNameOf = [&](const std::string& path) {
    std::string name = path;
    if (searchReplace) name = kw::files::ApplySearchReplace(name, search, replace);
    if (removePath) name = kw::files::RemovePathFromName(name);
    return name;
  };
  // Several motion files can share one calibration file. Without this list a second visit would
  // derive its name again from the new one, and cal replaced by cal_new would end as cal_new_new.
  std::vector<ZIdCapDataFile*> handledCalibrations;
  std::string restoredSelection = selection;
  bool renamed = false;
  auto rename = [&](ZIdCapDataFile* file, const std::string& newName) {
    const std::string oldName = file->GetFileName();
    if (!kw::files::RenameFileChecked(file, newName, log)) return;
    renamed = true;
    // The selection text follows a file only when it named that file; a tag or another file's name
    // stays as it was.
    if (CompareNoCase(restoredSelection, oldName) == 0) restoredSelection = file->GetFileName();
  };
  for (size_t i = 0; i < existing.size(); ++i) {
    // Explicit names go through explicit lookup, which finds calibration files by their paths too.
    for (ZIdCapDataFile* file : CollectFiles(existing[i], !derived)) {
      // The loop runs over pointers gathered before the first rename of this entry, so changed
      // names do not disturb it.
      if (file->m_FromWorkspaceLibrary) continue;
      const std::string oldName = file->GetFileName();
      const std::string newName = derived ? newNameOf(oldName) : (i < newNames.size() ? newNames[i] : std::string());
      rename(file, newName);
      log.AddTextPair("\tCurrent Name :\t", oldName, LOG_INFORMATION);
      log.AddTextPair("\tNew Name :\t", newName, LOG_INFORMATION);
      // Explicit names rename only the files named; derived names reach the calibration files of
      // the renamed files as well, each once.
      if (!renameCalibration || !derived || IsCalibrationFile(file)) continue;
      // Uses the reference the motion file holds now, which an earlier rename of its calibration
      // file may already have updated. The handled files are therefore compared by pointer, not by
      // name.
      ZIdCapDataFile* calibration = files->FindCalibrationFileByPath(file->GetCalibrationFileName());
      if (calibration == nullptr || calibration->m_FromWorkspaceLibrary) continue;
      if (std::find(handledCalibrations.begin(), handledCalibrations.end(), calibration) != handledCalibrations.end())
        continue;
      handledCalibrations.push_back(calibration);
      // Derived from the calibration file's own path, and sent through the same lambda so that a
      // selection on it follows too.
      rename(calibration, newNameOf(calibration->GetFileName()));
    }
  }
  kw::document::Frame().UpdateFileList();
  files->SetSelection(restoredSelection, false);
  files->RebuildSelection(true, false);
  if (renamed) kw::files::MarkDocumentModified();
  return true;
}
