/*
 * Builds lists of file or signal names and stores each as a parameter on the command that made it,
 * under the name the user gave in PARAMETER_NAME. The three commands differ in their source: a
 * bounded walk over folders on disk, the data table rows of the selected files, or the workspace
 * file list filtered by tag or selection. Each Execute gathers its items, logs them and hands them
 * to StorePipelineParameterList, which does the storing for all three.
 */
#include "pipeline/list_commands.h"

#include <deque>
#include <filesystem>

#include "core/paths.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/file_patterns.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"

namespace fs = std::filesystem;
using kw::pipeline::EqualsNoCase;

namespace kw::pipeline {

// Walks with a queue instead of recursion, so all folders of one level are searched before the
// next level. Reaching a limit still returns what was found so far, with truncated set.
std::vector<std::string> FindFilesBreadthFirst(std::string folder, const std::string& mask, bool subfolders,
                                               bool& truncated) {
  truncated = false;
  std::vector<std::string> results;
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  std::deque<std::string> queue = {folder};
  size_t visited = 0;
  while (!queue.empty()) {
    const std::string current = queue.front();
    queue.pop_front();
    // A folder that is missing, or has vanished since it was queued, is skipped and does not count
    // towards the limit.
    if (!PathFolderExists(current)) continue;
    // With the limit at 20000, the 20000th existing folder is still searched and the 20001st ends
    // the walk.
    if (++visited > kMaxListedFolders) {
      truncated = true;
      break;
    }
    std::vector<std::string> entries;
    if (subfolders) {
      ListMatchingFiles(current + "*", entries);
      for (const std::string& entry : entries) {
        std::error_code error;
        // symlink_status looks at the link itself, so a linked folder is not queued and a link to
        // a parent cannot make the walk go round in circles. An entry that cannot be queried is
        // not queued either.
        if (fs::is_directory(fs::symlink_status(NativePath(entry), error))) queue.push_back(entry + "/");
      }
    }
    ListMatchingFiles(current + mask, entries);
    for (const std::string& entry : entries) {
      std::error_code error;
      // Here status follows links, so a link to a folder is left out of the results and a link to
      // a file is kept. A link whose target is missing does not count as a directory and stays in
      // as well.
      if (fs::is_directory(fs::status(NativePath(entry), error))) continue;
      // Tested before adding, so a search that finds exactly 100000 files is complete; truncated
      // is set only when one more turns up.
      if (results.size() >= kMaxListedFiles) {
        truncated = true;
        return results;
      }
      results.push_back(entry);
    }
  }
  return results;
}

// The parameter is added here, not in a constructor, because its name is known only once
// PARAMETER_NAME has a value. The order matters: the list is set, the script text is rebuilt from
// it, and that text is then parsed back into the command. The parse gets a copy, not the command's
// own string. The list may be empty when signal names or tagged files are stored.
void StorePipelineParameterList(CCommandBase& command, const std::string& name, const std::vector<std::string>& items) {
  command.AddParameter(name, PARAM_TEXT, "", true);
  command.SetListValue(name, items);
  command.RefreshScriptText();
  std::string text = command.GetScriptText();
  ParseCommandText(text, command);
}

}  // namespace kw::pipeline

// ---- Set_Pipeline_Parameter_To_List_Of_Files ----

CCommandCreateGlobalParameterSetToKWOFiles::CCommandCreateGlobalParameterSetToKWOFiles() {
  SetNames({"Set_Pipeline_Parameter_To_List_Of_Files", "Set_Pipeline_Parameter_To_List_Of_KWO_Files",
            "Create_Global_Parameter_Set_To_KWO_Files"});
  Description = "Creates a pipeline parameter and sets its value to a file list of KWO files from disk.";
  AddParameter("PARAMETER_NAME", PARAM_TEXT, "", false);
  // One parameter under two names: Execute reads it as FOLDER, while EditParameters reads and
  // writes it as KWO_FOLDER.
  AddAliasedParameter({"FOLDER", "KWO_FOLDER"}, "", PARAM_TEXT, false);
  AddParameter("SEARCH_SUBFOLDERS", PARAM_SWITCH, "FALSE", true);
  AddParameter("FILE_MASK", PARAM_TEXT, "*.kwo", true);
}

std::unique_ptr<CCommandBase> CCommandCreateGlobalParameterSetToKWOFiles::CreateInstance() const {
  return std::make_unique<CCommandCreateGlobalParameterSetToKWOFiles>();
}

// A cancelled dialog returns before the first SetValue, so the command keeps its values and its
// text.
bool CCommandCreateGlobalParameterSetToKWOFiles::EditParameters() {
  if (!kw::pipeline::HasCommandDialog<ParameterToFilesDialogValues>()) return EditParametersAsText();
  // The values are matched by position to fileMask, parameterName, rootFolder and
  // includeSubfolders. Three of them are strings, so reordering the struct's fields would still
  // compile and mix them up.
  ParameterToFilesDialogValues values{GetValue("FILE_MASK"), GetValue("PARAMETER_NAME"), GetValue("KWO_FOLDER"),
                                      GetBoolValue("SEARCH_SUBFOLDERS")};
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  SetValue("PARAMETER_NAME", values.parameterName);
  SetValue("KWO_FOLDER", values.rootFolder);
  SetValue("SEARCH_SUBFOLDERS", values.includeSubfolders ? "TRUE" : "FALSE");
  SetValue("FILE_MASK", values.fileMask);
  // The cached text must be rebuilt after the last SetValue, or it would still show the values
  // from before the dialog.
  RefreshScriptText();
  return true;
}

void ParameterToFilesDialogValues::BrowseRootFolder() {
  const std::optional<std::string> chosen =
      kw::platform::UserInterface().BrowseForFolder("Select a directory", rootFolder);
  // An empty answer is treated like a cancel, which also guarantees that back() below has a
  // character to read.
  if (!chosen || chosen->empty()) return;
  rootFolder = *chosen;
  if (rootFolder.back() != '/' && rootFolder.back() != '\\') rootFolder += '/';
}

// An empty mask or folder fails the command. A truncated search only warns, and its partial list
// is stored.
bool CCommandCreateGlobalParameterSetToKWOFiles::Execute(CProcessingLog& log, bool) {
  const std::string name = GetValue("PARAMETER_NAME");
  const std::string folder = GetValue("FOLDER");
  const std::string mask = GetValue("FILE_MASK");
  if (mask.empty()) {
    log.AddString("\tError! Processing aborted because the FILE_MASK is empty", LOG_INFORMATION);
    return false;
  }
  // An empty folder would walk the whole file system from its root.
  if (folder.empty()) {
    log.AddString("\tError! Processing aborted because the FOLDER is empty", LOG_INFORMATION);
    return false;
  }
  bool truncated = false;
  const std::vector<std::string> files =
      kw::pipeline::FindFilesBreadthFirst(folder, mask, GetBoolValue("SEARCH_SUBFOLDERS"), truncated);
  if (truncated) {
    log.AddString(FormatStdString("\tWarning! The search below %s was stopped after %zu folders or %zu files.",
                                  folder.c_str(), kw::pipeline::kMaxListedFolders, kw::pipeline::kMaxListedFiles),
                  LOG_WARNING);
  }
  if (!log.IsOff()) {
    for (size_t i = 0; i < files.size(); ++i) {
      log.AddString(i == 0 ? FormatStdString("\t%s=\t%s", name.c_str(), files[i].c_str())
                           : FormatStdString("\t\t\t%s", files[i].c_str()),
                    LOG_INFORMATION);
    }
  }
  // Finding nothing counts as success but stores no parameter, unlike the two other list commands,
  // which store an empty list.
  if (files.empty()) {
    log.AddString("\tNo Files Were Found", LOG_INFORMATION);
    return true;
  }
  kw::pipeline::StorePipelineParameterList(*this, name, files);
  return true;
}

// ---- Set_Pipeline_Parameter_To_List_Of_Signal_Names ----

CCommandCreateGlobalParameterSetToSignalNames::CCommandCreateGlobalParameterSetToSignalNames() {
  SetNames({"Set_Pipeline_Parameter_To_List_Of_Signal_Names"});
  Description = "Creates a pipeline parameter and sets its value to the signals of a specified TYPE and FOLDER.";
  AddParameter("PARAMETER_NAME", PARAM_TEXT, "", false);
  AddParameter("SIGNAL_TYPE", PARAM_TEXT, "", false);
  AddParameter("SIGNAL_FOLDER", PARAM_TEXT, "ORIGINAL", true);
}

std::unique_ptr<CCommandBase> CCommandCreateGlobalParameterSetToSignalNames::CreateInstance() const {
  return std::make_unique<CCommandCreateGlobalParameterSetToSignalNames>();
}

// A missing type or folder fails the command, while surplus ones are ignored after a warning. With
// no file selected it logs a message, goes on, stores an empty list and returns true.
bool CCommandCreateGlobalParameterSetToSignalNames::Execute(CProcessingLog& log, bool) {
  const std::string name = GetValue("PARAMETER_NAME");
  std::vector<std::string> types, folders;
  GetListValue("SIGNAL_TYPE", types);
  if (types.empty()) {
    log.AddString("\tWarning! Command Aborted. SIGNAL_TYPE was not specified", LOG_INFORMATION);
    return false;
  }
  if (types.size() > 1) {
    log.AddString("\tWarning! Only one SIGNAL_TYPE can be specified; using the first SIGNAL_TYPE", LOG_INFORMATION);
  }
  const SignalType type = SignalTypeFromName(types.front());
  GetListValue("SIGNAL_FOLDER", folders);
  if (folders.empty()) {
    log.AddString("\tWarning! Command Aborted. SIGNAL_FOLDER was not specified", LOG_INFORMATION);
    return false;
  }
  if (folders.size() > 1) {
    log.AddString("\tWarning! Only one SIGNAL_FOLDER can be specified; using the first SIGNAL_FOLDER", LOG_INFORMATION);
  }
  const std::string& folder = folders.front();

  std::vector<std::string> names;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) log.AddMessage(21025);
  for (int32_t i = 0; files && i < files->GetSelectedCount(); ++i) {
    const std::string fileName = files->GetSelectedName(i);
    files->FindFile(fileName);  // reads a file that is only indexed in a workspace library
    int32_t entry = 0;
    // A selected file without an entry in the data table adds no names and does not stop the
    // others.
    if (!g_pDataTable || !g_pDataTable->FindFileEntry(fileName, entry)) continue;
    const DataTableFileEntry::RowList* rows = g_pDataTable->FileEntries[static_cast<size_t>(entry)]->Slot(type);
    if (type <= 0 || !rows) continue;
    for (const auto& row : *rows) {
      if (!EqualsNoCase(FolderNameFromFlag(row->processed, row->folder), folder)) continue;
      bool present = false;
      // Names are compared without regard to case, so a signal found in several files is listed
      // once, in the spelling and at the position of its first appearance. "Ankle" followed by
      // "ANKLE" gives only "Ankle".
      for (const std::string& n : names) present = present || EqualsNoCase(n, row->signalName);
      if (!present) names.push_back(row->signalName);
    }
  }
  log.AddString(FormatStdString("\t%s= ", name.c_str()), LOG_SEPARATOR);
  if (!log.IsOff()) {
    for (const std::string& n : names) log.AddString(FormatStdString("\t         \t%s", n.c_str()), LOG_SEPARATOR);
  }
  kw::pipeline::StorePipelineParameterList(*this, name, names);
  return true;
}

// ---- Set_Pipeline_Parameter_To_List_Of_Tagged_Files ----

CCommandCreateGlobalParameterSetToTagValue::CCommandCreateGlobalParameterSetToTagValue() {
  SetNames({"Set_Pipeline_Parameter_To_List_Of_Tagged_Files", "Create_Global_Parameter_Set_To_Tag"});
  Description = "Creates a pipeline parameter and sets its value to the files tagged by TAG_NAME unless "
                "GET_FROM_CURENT_TAG is set to TRUE.";
  AddParameter("PARAMETER_NAME", PARAM_TEXT, "", false);
  AddParameter("TAG_NAME", PARAM_TEXT, "", false);
  AddParameter("GET_CURRENT_SELECTED_FILES", PARAM_SWITCH, "false", true);
  AddParameter("USE_SHORT_FILENAMES", PARAM_SWITCH, "false", true);
}

std::unique_ptr<CCommandBase> CCommandCreateGlobalParameterSetToTagValue::CreateInstance() const {
  return std::make_unique<CCommandCreateGlobalParameterSetToTagValue>();
}

// GET_CURRENT_SELECTED_FILES decides the source: when it is true, TAG_NAME is not read at all.
// Without a workspace file list the stored list is empty and the command still returns true.
bool CCommandCreateGlobalParameterSetToTagValue::Execute(CProcessingLog& log, bool) {
  const std::string name = GetValue("PARAMETER_NAME");
  const bool current = GetBoolValue("GET_CURRENT_SELECTED_FILES");
  const bool shortNames = GetBoolValue("USE_SHORT_FILENAMES");
  auto textOf = [&](const ZIdCapDataFile& file) { return shortNames ? file.GetShortFileName() : file.GetFileName(); };
  std::vector<std::string> items;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files && !current) {
    std::string tag = GetValue("TAG_NAME");
    // This comparison is case-sensitive: "all_files" is looked up as an ordinary tag name.
    if (tag == "ALL_FILES") tag.clear();
    for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) {
      // Looks at each registered file through the lookup that does not load, so testing a tag does
      // not read the whole workspace in.
      const ZIdCapDataFile* file = files->FindFileNoLoad(files->sortedNames[static_cast<size_t>(i)]);
      if (file && file->IsInFileSet(tag)) items.push_back(textOf(*file));
    }
  } else if (files) {
    for (int32_t i = 0; i < files->GetSelectedCount(); ++i) {
      const std::string selected = files->GetSelectedName(i);
      int32_t index = 0;
      // FindFile is called only for names the sorted list knows. A selected name without a file
      // goes into the list as it stands, even when short names were asked for.
      const ZIdCapDataFile* file = files->FindSortedName(selected, index) ? files->FindFile(selected) : nullptr;
      items.push_back(file ? textOf(*file) : selected);
    }
  }
  if (!log.IsOff()) {
    for (size_t i = 0; i < items.size(); ++i) {
      log.AddString(i == 0 ? FormatStdString("\t%s=      \t%s", name.c_str(), items[i].c_str())
                           : FormatStdString("\t         \t%s", items[i].c_str()),
                    LOG_INFORMATION);
    }
  }
  kw::pipeline::StorePipelineParameterList(*this, name, items);
  return true;
}
