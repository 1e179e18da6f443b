/*
 * Clears or saves the workspace held by g_pDocument and closes motion files by name. The commands
 * share that global document, and those that clear or save it test it for null before use.
 * File_Save writes to the path the document reports and clears the modified flag, while
 * File_Save_As builds and checks a path of its own and leaves the flag alone. After files are
 * cleared or closed, the file list and selection are refreshed so that they don't show files that
 * are gone.
 */
#include "commands/file_management/workspace_file_commands.h"

#include <filesystem>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "core/strings.h"
#include "pipeline/file_patterns.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

using kw::files::LogError;

namespace {
// A path the workspace file can be written to: one with a workspace file's extension.
bool HasWorkspaceExtension(std::string path) {
  // path is a copy, so lower-casing it doesn't alter the caller's text. "Gait.KWO" passes; an
  // empty path fails, which is how File_Save notices a workspace without a file.
  MakeLower(path);
  return path.ends_with(".kwo") || path.ends_with(".kwz") || path.ends_with(".kwt");
}
}  // namespace

// ============================== File_New ==============================

CCommandFileNew::CCommandFileNew() {
  SetNames({"File_New"});
  Description = "Close all open files. Clear the Workspace";
}

bool CCommandFileNew::Execute(CProcessingLog& log, bool) {
  if (g_pDocument == nullptr) {
    LogError(log, "There is no workspace to clear.");
    return false;
  }
  g_pDocument->ClearWorkspace();
  // The files read for the workspace closed may be written again.
  kw::platform::ForgetFilesRead();
  // The frame's list is updated after the clearing and before the selection is rebuilt, so both
  // work from the emptied workspace.
  kw::document::Frame().UpdateFileList();
  if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->RebuildSelection(false, false);
  log.AddMessage(25028);
  return true;
}

// ============================== File_Save ==============================

CCommandFileSave::CCommandFileSave() {
  SetNames({"File_Save"});
  Description = "Save an open kwo file.";
}

bool CCommandFileSave::Execute(CProcessingLog& log, bool) {
  kw::document::Frame().UpdateFileList();
  if (g_pDocument == nullptr) {
    LogError(log, "There is no workspace to save.");
    return false;
  }
  // Its own file, or, while it has none, the file File_Save_As last saved it to.
  const std::string path = g_pDocument->SavedWorkspacePath();
  // Tested before saving, so a path without a workspace extension is never written to.
  if (!HasWorkspaceExtension(path)) {
    LogError(log, "The workspace has not been saved to a file yet: use File_Save_As with a FILE_NAME.");
    return false;
  }
  if (!g_pDocument->SaveWorkspaceFile(path, false)) {  // the log says why, once
    LogError(log, g_pDocument->SaveRefusal());
    return false;
  }
  // Cleared only after a successful save; a refused one leaves the workspace marked as changed.
  g_pDocument->SetModifiedFlag(false);
  return true;
}

// ============================== File_Save_As ==============================

CCommandFileSaveAs::CCommandFileSaveAs() {
  SetNames({"File_Save_As"});
  Description = "Save an open kwo file to a new file name.";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
}

bool CCommandFileSaveAs::Execute(CProcessingLog& log, bool) {
  kw::document::Frame().UpdateFileList();
  std::string path = kw::pipeline::ResolveOutputPath(GetValue("FILE_NAME"));
  if (path.empty()) {
    LogError(log, "File_Save_As: no FILE_NAME was given; nothing was written.");
    return false;
  }
  // Must come before the extension is added: "out/" has none and would otherwise turn into a file
  // named "out/.kwo".
  if (path.back() == '\\' || path.back() == '/') {
    LogError(log, "File_Save_As: FILE_NAME " + path + " names a folder, not a file; nothing was written.");
    return false;
  }
  if (g_pDocument == nullptr) {
    LogError(log, "There is no workspace to save.");
    return false;
  }
  // A file without an extension is not opened as a workspace: it gets the workspace's one.
  if (std::filesystem::path(path).extension().empty()) {
    // Only a missing extension is filled in: "gait" becomes "gait.kwo", while "gait.v2" keeps its
    // name. The log line tells the user that the path differs from the one given.
    const std::string given = GetValue("FILE_NAME");
    path += ".kwo";
    log.AddString("\tFILE_NAME " + given + " has no extension; the workspace is saved as " + path, LOG_INFORMATION);
  }
  // An empty workspace saved over a file would put nothing in place of what it holds.
  std::error_code error;
  // Looks at the final path, after ".kwo" was added. If the existence test itself fails, exists
  // returns false and the save is attempted, so SaveWorkspaceFile gives the verdict.
  if (g_pDocument->IsWorkspaceEmpty() && std::filesystem::exists(path, error)) {
    LogError(log, "File_Save_As: the workspace is empty; " + path + " was not replaced by it.");
    return false;
  }
  if (!g_pDocument->SaveWorkspaceFile(path, false)) {  // the log says why, once
    LogError(log, g_pDocument->SaveRefusal());
    return false;
  }
  log.AddString("\tWorkspace saved to " + path, LOG_INFORMATION);
  return true;
}

// ============================== File_Close ==============================

CCommandCloseFile::CCommandCloseFile() {
  SetNames({"File_Close", "Close_File"});
  Description = "Closes the specified file name.";
  AddParameter("FILE_NAME", PARAM_TEXT, "", false);
}

bool CCommandCloseFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandCloseFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  std::vector<std::string> values;
  GetListValue("FILE_NAME", values);
  std::vector<std::string> names;
  // The whole list of names is expanded before the first file is closed, so closing doesn't
  // disturb the matching.
  kw::pipeline::ExpandFileNamePatternList(values, true, false, "", names);
  if (names.empty()) {
    log.AddMessageArg(25092, GetValue("FILE_NAME"));
    return false;
  }
  for (const std::string& name : names) {
    log.AddMessageArg(24135, name);
    CloseMotionFileByName(name);
  }
  // Done once after the loop rather than for each file.
  kw::files::RefreshFileSelection();
  kw::files::MarkDocumentModified();
  return true;
}
