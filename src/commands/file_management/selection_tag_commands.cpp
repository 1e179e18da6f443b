/*
 * Turns file names, patterns and tags into changes to the workspace's file selection and to the
 * tags held by motion files, and loads or unloads the workspace library. The commands keep no
 * results of their own: they read their parameters, work through global objects such as the
 * workspace file list, and then refresh the selection. Tag edits follow one path: find the files,
 * call AddTag or RemoveTag, mark the document modified if a call reported a change, then refresh
 * the selection. That order lets the refresh see the new tags.
 */
#include "commands/file_management/selection_tag_commands.h"

#include <utility>

#include "core/scoped_value.h"
#include "commands/file_management/file_command_support.h"
#include "core/strings.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/file_patterns.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/workspace_library.h"
#include "workspace/file_list.h"

using kw::files::FindMotionFile;
using kw::files::LogError;

namespace {

// Words that stand for a whole group of files. Select_Active_File neither looks them up nor
// expands them as patterns.
const char* const kKeywords[] = {"ALL_FILES", "GLOBAL", "EACH_KWO_WORKSPACE", "ALL_KWO_GLOBALS"};

// Compares whole words without regard to case, so "all_files" counts and "ALL_FILES2" does not.
bool IsSelectionKeyword(const std::string& text) {
  for (const char* keyword : kKeywords) {
    if (CompareNoCase(text, keyword) == 0) return true;
  }
  return false;
}

// Turns a list of names and patterns into file names. The result can be empty, and each caller
// decides what that means: Assign_Tags_To_Files logs it, Remove_Tags falls back to the selected
// files.
std::vector<std::string> ExpandMotionFiles(const std::vector<std::string>& values) {
  std::vector<std::string> names;
  kw::pipeline::ExpandFileNamePatternList(values, true, false, "", names);
  return names;
}

void UpdateModelessWindows() {
  if (g_pDocument != nullptr) g_pDocument->UpdateModelessDialogs();
}

}  // namespace

namespace kw::files {
// Folds the operands into one running result with no operator precedence. For memberships true,
// false, false and operators OR, AND, the steps are true OR false = true, then true AND false =
// false; giving AND precedence would yield true. No operands give false, and a single operand is
// returned as it is.
std::optional<bool> CombineMemberships(const std::vector<bool>& memberships, const std::vector<std::string>& operators) {
  if (memberships.empty()) return false;
  bool r = memberships[0];
  for (size_t k = 1; k < memberships.size(); ++k) {
    const bool v = memberships[k];
    // Operator k - 1 joins the running result to operand k. When the list is too short the word is
    // empty, matches none of the names below and ends in nullopt instead of reading past the end.
    const std::string word = k - 1 < operators.size() ? operators[k - 1] : std::string();
    if (CompareNoCase(word, "AND") == 0) {
      r = r && v;
    } else if (CompareNoCase(word, "OR") == 0) {
      r = r || v;
    } else if (CompareNoCase(word, "NAND") == 0) {
      r = !(r && v);
    } else if (CompareNoCase(word, "NOR") == 0) {
      r = !(r || v);
    } else if (CompareNoCase(word, "XOR") == 0) {
      r = r != v;
    } else {
      return std::nullopt;
    }
  }
  return r;
}
}  // namespace kw::files

// ============================== Select_Active_File ==============================

CCommandSelectActiveFile::CCommandSelectActiveFile() {
  SetNames({"Select_Active_File"});
  Description = "Makes the specified file name the currently active file.";
  AddAliasedParameter({"FILE_NAME", "FILE"}, "", PARAM_TEXT, false);
}

// The return value depends only on the required parameters. A name that matches nothing is logged
// as a message but does not fail the check.
bool CCommandSelectActiveFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  const bool ok = RequiredParametersGiven(log, properties, *this);
  const std::string value = properties.GetValue("FILE_NAME");
  if (!ok || IsSelectionKeyword(value)) return ok;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  bool found = false;
  if (files != nullptr) {
    for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) {
      if (CompareNoCase(files->GetRegisteredNameAt(i), value) == 0) found = true;
    }
    // Tag names are accepted as well as file names. Pattern expansion comes last and runs only
    // when neither list holds the value.
    for (int32_t i = 0; !found && i < files->GetTagCount(); ++i) {
      if (CompareNoCase(files->GetTagNameAt(i), value) == 0) found = true;
    }
    if (!found) {
      std::vector<std::string> names;
      kw::pipeline::ExpandFileNamePatterns(value, true, false, "", names);
      found = !names.empty();
    }
  }
  if (!found) log.AddMessageArg(25092, value);
  return ok;
}

bool CCommandSelectActiveFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return true;
  std::vector<std::string> values;
  GetListValue("FILE_NAME", values);
  // A lone keyword is handed to SelectFiles unchanged. With two or more values, each goes through
  // expansion, even one that is a keyword.
  const std::vector<std::string> names =
      values.size() == 1 && IsSelectionKeyword(values[0]) ? values : ExpandMotionFiles(values);
  // The old names are cleared first so that the new selection replaces them. The selection is
  // rebuilt before the frame and the modeless windows update, because they should show the new
  // state.
  files->selectedNames.clear();
  files->SelectFiles("", names);
  files->RebuildSelection(true, false);
  kw::document::Frame().UpdateFileList();
  UpdateModelessWindows();
  return true;
}

// ============================== Assign_Tags_To_Files ==============================

CCommandAssignTagsToFile::CCommandAssignTagsToFile() {
  SetNames({"Assign_Tags_To_Files", "Assign_Tag_To_Files", "Assign_Tags_To_File", "Assign_Tag_To_File"});
  Description =
      "Group related files with a descriptive tag.\nMultiple TAGS can be added to each file. Wildcards (*) can be "
      "used for the MOTION_FILE_NAMES.";
  AddParameter("MOTION_FILE_NAMES", PARAM_TEXT, "", true);
  AddParameter("TAGS", PARAM_TEXT, "", true);
}

bool CCommandAssignTagsToFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Has two modes: with files it adds every tag to every file found, and with no files and exactly
// one tag it opens a dialog for that tag.
bool CCommandAssignTagsToFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) {
    kw::files::RefreshFileSelection();
    return true;
  }
  std::vector<std::string> values;
  std::vector<std::string> tags;
  GetListValue("MOTION_FILE_NAMES", values);
  GetListValue("TAGS", tags);
  if (values.empty() && tags.empty()) {
    kw::files::RefreshFileSelection();
    return true;
  }
  if (values.empty() && tags.size() == 1) {
    FileTagsDialogValues dialog{tags[0]};
    const bool answered = kw::pipeline::RunCommandDialog(dialog);
    // The selection and status are refreshed before the answer is examined, so this happens for an
    // unanswered dialog too. Only an answered one marks the document modified.
    kw::files::RefreshFileSelection();
    kw::document::Frame().UpdateWorkspaceStatus();
    if (!answered) {
      LogError(log, "Assign_Tags_To_Files: the Edit File Tags dialog was not answered; no tag was changed.");
      return false;
    }
    kw::files::MarkDocumentModified();
    return true;
  }
  const std::vector<std::string> names = ExpandMotionFiles(values);
  if (names.empty()) log.AddMessageArg(25092, GetValue("MOTION_FILE_NAMES"));
  bool tagsLogged = false;
  bool changed = false;
  for (const std::string& name : names) {
    ZIdCapDataFile* file = FindMotionFile(name);
    if (file == nullptr) {
      // A name that is no motion file but belongs to a calibration file gets its own message.
      // Either way the loop goes on to the next name.
      const bool calibration = g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->FindCalibrationFileByPath(name);
      log.AddMessageArg(calibration ? 25093 : 25092, name);
      continue;
    }
    // AddTag stands on the left of || so that it runs for every tag. With the operands swapped,
    // the first successful change would short-circuit the remaining calls.
    for (const std::string& tag : tags) changed = file->AddTag(tag) || changed;
    if (!tagsLogged) {
      log.AddMessageArg(24030, tags.empty() ? std::string() : tags.back());
      tagsLogged = true;
    }
    log.AddMessageArg(24000, file->GetFileName());
  }
  if (changed) kw::files::MarkDocumentModified();
  kw::files::RefreshFileSelection();
  return true;
}

// ============================== Combine_Tags ==============================

CCommandCombineTags::CCommandCombineTags() {
  SetNames({"Combine_Tags"});
  Description = "Use Boolean Logic to Combine Tags\nOperators: AND, OR, XOR, NAND, NOR";
  AddParameter("ORIGINAL_TAGS", PARAM_TEXT, "", false);
  AddParameter("LOGICAL_OPERATORS", PARAM_TEXT, "", false);
  AddParameter("NEW_TAG", PARAM_TEXT, "", false);
}

bool CCommandCombineTags::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Evaluates the expression once per registered file, whether or not the file is currently
// selected, and adds NEW_TAG where the result is true. A false result removes nothing, so a file
// that already carries NEW_TAG keeps it.
bool CCommandCombineTags::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) {
    kw::files::RefreshFileSelection();
    return true;
  }
  std::vector<std::string> operands;
  std::vector<std::string> operators;
  GetListValue("ORIGINAL_TAGS", operands);
  GetListValue("LOGICAL_OPERATORS", operators);
  if (operands.empty()) {
    log.AddMessage(24165);
    return false;
  }
  if (operators.empty()) {
    log.AddText("\tWarning! There are no logical operators specified", LOG_INFORMATION);
    return false;
  }
  // One operator serves for the whole expression: four tags with a single AND become three ANDs.
  // Two tags need no expansion, since one operator already fits.
  if (operators.size() == 1 && operands.size() > 2) operators.assign(operands.size() - 1, operators[0]);
  // There must be one operator between each pair of neighbours. Three tags with two operators
  // pass; four tags with two operators stop here, before any file is changed.
  if (operators.size() + 1 != operands.size()) {
    log.AddString(FormatStdString("\tError! Processing aborted because the Number of Logical Operators (%d) must be "
                                  "less than the Number of Tags minus 1 (%d)",
                                  static_cast<int>(operators.size()), static_cast<int>(operands.size()) - 1),
                  LOG_INFORMATION);
    return false;
  }
  const std::string newTag = GetValue("NEW_TAG");
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  std::vector<ZIdCapDataFile*> registered;
  if (files != nullptr) {
    for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) {
      if (ZIdCapDataFile* file = files->GetRegisteredFileAt(i)) registered.push_back(file);
    }
  }
  // An operand that no file carries only causes a warning. It then counts as false for each file,
  // which can still produce a true result: NOR of two such tags is true everywhere.
  for (const std::string& operand : operands) {
    bool any = false;
    for (const ZIdCapDataFile* file : registered) any = any || file->IsInFileSet(operand);
    if (!any) log.AddString(FormatStdString("\tWarning! TAG %s does not exist in this set of files", operand.c_str()), LOG_INFORMATION);
  }
  bool changed = false;
  for (ZIdCapDataFile* file : registered) {
    // The memberships are collected before AddTag runs on this file, so NEW_TAG may also be one of
    // the operands.
    std::vector<bool> memberships;
    for (const std::string& operand : operands) memberships.push_back(file->IsInFileSet(operand));
    const std::optional<bool> result = kw::files::CombineMemberships(memberships, operators);
    // An unknown operator gives no value, which is treated as false, so no file is tagged. AddTag
    // again comes before changed so that short-circuiting cannot skip it.
    if (result.value_or(false)) changed = file->AddTag(newTag) || changed;
  }
  if (changed) kw::files::MarkDocumentModified();
  kw::files::RefreshFileSelection();
  return true;
}

// ============================== Remove_Tags ==============================

CCommandRemoveTags::CCommandRemoveTags() {
  SetNames({"Remove_Tags", "Remove_Tag"});
  Description = "Remove tags. Select ALL_FILES, a TAG, or a movement trial";
  AddParameter("MOTION_FILE_NAMES", PARAM_TEXT, "", true);
  AddParameter("TAGS", PARAM_TEXT, "", false);
}

bool CCommandRemoveTags::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Without tags the command stops before touching a file. Without matching files it works on the
// current selection instead, so an unmatched pattern does not mean that nothing is removed.
bool CCommandRemoveTags::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) {
    kw::files::RefreshFileSelection();
    return true;
  }
  std::vector<std::string> values;
  std::vector<std::string> tags;
  GetListValue("MOTION_FILE_NAMES", values);
  GetListValue("TAGS", tags);
  std::vector<std::string> names = ExpandMotionFiles(values);
  if (tags.empty()) {
    log.AddText("\tWarning! There are no tags specified. Processing aborted.", LOG_INFORMATION);
    return false;
  }
  if (names.empty()) {
    log.AddText("\tWarning! There are no files specified using active files", LOG_INFORMATION);
    names = kw::files::SelectedNames();
  }
  bool changed = false;
  for (const std::string& name : names) {
    log.AddMessageArg(24000, name);
    ZIdCapDataFile* file = FindMotionFile(name);
    if (file == nullptr) {
      log.AddMessageArg(25092, name);
      continue;
    }
    // RemoveTag is called for every tag even after a change has been recorded, because it is the
    // left operand of ||.
    for (const std::string& tag : tags) changed = file->RemoveTag(tag) || changed;
  }
  if (changed) kw::files::MarkDocumentModified();
  kw::files::RefreshFileSelection();
  return true;
}

// ============================== Workspace library ==============================

CCommandLoadKWOLibrary::CCommandLoadKWOLibrary() {
  SetNames({"Load_KWO_Library", "Load_KWO_Database"});
  AddParameter("TAG", PARAM_TEXT, "ALL_FILES", true);
}

bool CCommandLoadKWOLibrary::Execute(CProcessingLog& log, bool) {
  if (g_pWorkspaceLibrary == nullptr) {
    LogError(log, "There is no workspace library to load.");
    return false;
  }
  // The command reads the indexes and writes none: one it cannot trust is rebuilt for the run.
  {
    // The override lasts only to the closing brace, so the flag has its former value again before
    // the selection is refreshed.
    const kw::core::ScopedValue writesNone(g_bWriteRebuiltIndexes, false);
    g_pWorkspaceLibrary->LoadAllIndexes();
  }
  kw::files::RefreshFileSelection();
  UpdateModelessWindows();
  return true;
}

CCommandUnloadKWOLibrary::CCommandUnloadKWOLibrary() { SetNames({"Unload_KWO_Library", "Unload_KWO_Database"}); }

// A missing library is not an error here, unlike in the load command: the selection and windows
// are still refreshed and the command succeeds.
bool CCommandUnloadKWOLibrary::Execute(CProcessingLog&, bool) {
  if (g_pWorkspaceLibrary != nullptr) g_pWorkspaceLibrary->UnloadLibraryFiles();
  kw::files::RefreshFileSelection();
  UpdateModelessWindows();
  return true;
}

