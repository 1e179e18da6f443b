/*
 * Turns the entries of FILE_NAME into a list of existing paths, opens them and makes the last one
 * opened the active file. Wildcards are expanded on disk first; entries that yield nothing are
 * warned about one by one, and only when no entry yields a path is the user asked to choose. Both
 * routes meet in OpenPaths, and the names it returns are written back to FILE_NAME. The file also
 * registers the commands of this folder, in groups, with the command catalogue.
 */
#include "commands/file_open_import/file_open.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "commands/file_management/file_command_support.h"
#include "commands/file_open_import/analog_import_commands.h"
#include "commands/file_open_import/vendor_import_commands.h"
#include "commands/file_open_import/insole_import_command.h"
#include "core/paths.h"
#include "importers/dispatcher.h"
#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/file_patterns.h"
#include "platform/file_access.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace {

// The error_code overload does not throw: a path that cannot be examined simply counts as no
// regular file. Links are followed, so a link to a regular file passes.
bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(NativePath(path), error);
}

// Opens the paths in order; the names under which they were entered.
std::vector<std::string> OpenPaths(const std::vector<std::string>& paths, bool appendSuffix,
                                   const std::string& suffix, CProcessingLog& log) {
  std::vector<std::string> opened;
  kw::importers::OpenMotionFiles(opened, kw::importers::kOpenAllKinds, paths, appendSuffix ? 1 : 0, suffix, &log);
  // The names come back in opening order, so the last one that was entered becomes the active
  // file. When nothing was opened, the active file stays as it is.
  if (!opened.empty() && g_pWorkspaceFileList != nullptr) {
    if (ZIdCapDataFile* file = g_pWorkspaceFileList->FindFileNoLoad(opened.back())) {
      g_pWorkspaceFileList->SetActiveFile(file);
    }
  }
  return opened;
}

// The files to open for the entries: the disk's matches of each, and an entry without wildcards
// that names something other than a readable file (a directory, a FIFO, a file without read
// permission, one in a folder that may not be entered, a loop of links) as it is, so that its
// opening says why it cannot be read. Only an entry the system says does not exist is left out.
std::vector<std::string> FilesToOpen(const std::vector<std::string>& entries) {
  std::vector<std::string> paths;
  for (const std::string& entry : entries) {
    const std::string path = TrimmedBlanks(entry);
    if (path.empty()) continue;
    std::vector<std::string> found = kw::files::ExpandDiskFilePatterns({path});
    if (found.empty() && NameWithoutFolder(path).find_first_of("*?") == std::string::npos &&
        kw::platform::WhyFileUnreadable(NativePath(path)) != "does not exist") {
      found.push_back(path);
    }
    // Entries may overlap: for "a.c3d" followed by "*.c3d", a.c3d keeps its first place and is not
    // opened a second time.
    for (const std::string& p : found)
      if (std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(p);
  }
  return paths;
}

// Two names become "a.c3d+b.c3d"; an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "+") + name;
  return text;
}
}  // namespace

namespace kw::files {

std::vector<std::string> ExpandDiskFilePatterns(const std::vector<std::string>& paths) {
  std::vector<std::string> found;
  auto add = [&](const std::string& path) {
    for (const std::string& known : found) {
      if (known == path) return;
    }
    found.push_back(path);
  };
  for (std::string path : paths) {
    path = TrimmedBlanks(path);
    if (path.empty()) continue;
    // Only the file name is searched for wildcards, so a '*' in a folder name is taken literally.
    if (NameWithoutFolder(path).find_first_of("*?") != std::string::npos) {
      std::vector<std::string> matches;
      kw::pipeline::ListMatchingFiles(NativePath(path), matches);
      for (const std::string& match : matches) {
        // A pattern can match folders as well, and these are dropped here.
        if (IsRegularFile(match)) add(match);
      }
    } else if (IsRegularFile(path)) {
      add(path);
    }
  }
  return found;
}

void AddFileOpenImportCommandFactories() {
  RegisterFactory<CCommandFileOpen>();
  AddAnalogImportCommandFactories();
  AddVendorImportCommandFactories();
  AddInsoleImportCommandFactory();
}

// A new analog import command has to be listed here as well, since this is where the group is
// registered one class at a time.
void AddAnalogImportCommandFactories() {
  RegisterFactory<CCommandImportSignalsFromAmtiAsciiFile>();
  RegisterFactory<CCommandImportSignalsFromArsalisAsciiFile>();
  RegisterFactory<CCommandImportSignalsFromChartAsciiFile>();
  RegisterFactory<CCommandImportSignalsFromDasyLabAsciiFile>();
  RegisterFactory<CCommandImportSignalsFromMicrostrainAsciiFile>();
  RegisterFactory<CCommandImportSignalsFromFsvFile>();
  RegisterFactory<CCommandImportSignalsFromDelsysAsciiFile>();
  RegisterFactory<CCommandImportDerivedSignalsFromAsciiFile>();
  RegisterFactory<CCommandImportSignalsFromC3dFile>();
  RegisterFactory<CCommandInputNoraxonEMGSignals>();
  RegisterFactory<CCommandInputRuntechSignals>();
  RegisterFactory<CCommandInputSignals>();
}

}  // namespace kw::files

CCommandFileOpen::CCommandFileOpen() {
  SetNames({"File_Open", "Open_File"});
  Description =
      "Opens the specified file name.\nWildcards (*) can be used for the FILE_NAME. Suffix will be added to the "
      "filename except when the user is prompted for the filename.";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("SUFFIX", PARAM_TEXT, "", true);
  AddParameter("SET_PROMPT", PARAM_TEXT, "File_Open", true);
}

bool CCommandFileOpen::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandFileOpen::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  std::string prompt = GetValue("SET_PROMPT");
  if (prompt.empty()) prompt = "File_Open";
  const std::string suffix = GetValue("SUFFIX");
  log.AddMessageArg(24005, GetValue("FILE_NAME"));
  std::vector<std::string> entries;
  GetListValue("FILE_NAME", entries);
  const std::vector<std::string> paths = FilesToOpen(entries);
  // A name that is not there is said (before the question when no name is, which a batch run
  // cannot answer).
  for (const std::string& entry : entries) {
    const std::string path = TrimmedBlanks(entry);
    // FilesToOpen is run again on the single entry to learn whether that entry contributed
    // anything. An entry that exists but cannot be read does yield a path, so it gets no warning
    // here; its reason comes from the opening itself.
    if (path.empty() || !FilesToOpen({path}).empty()) continue;
    log.AddString("\tWarning! " + path +
                      (NameWithoutFolder(path).find_first_of("*?") == std::string::npos
                           ? std::string(" failed to open!  ") + kw::importers::kMissingFileReason
                           : ": no file matches it."),
                  LOG_WARNING);
  }
  bool ok = true;
  std::vector<std::string> opened;
  if (!paths.empty()) {
    opened = OpenPaths(paths, !suffix.empty(), suffix, log);
  } else {
    // Reached only when no entry yielded a path. If the user chooses nothing, the command returns
    // false; that is the one case in which ok is cleared.
    SayUserPrompted(log, 25059);
    const FileQuestion question;
    const std::vector<std::string> chosen = ChooseFilesForParameter(
        *this, "FILE_NAME", {prompt, kw::importers::MotionFileFilter(kw::importers::kOpenAllKinds), false, "", false, ""}, log);
    if (chosen.empty()) {
      if (!question.SaidUnanswerable()) log.AddMessage(25027);
      ok = false;
    } else {
      // Files chosen by the user are opened without the suffix, as the command's description
      // promises. The folder is remembered on this route only, not for paths given in FILE_NAME.
      opened = OpenPaths(chosen, false, "", log);
      WriteProfileStdString("Recent Folder", "FilePath", FolderOfPath(chosen.front()));
    }
  }
  if (!opened.empty()) {
    // From here on FILE_NAME holds the entered names, which can differ from the wildcards or the
    // suffix-free paths that were given.
    SetValue("FILE_NAME", Joined(opened));
    log.AddMessageArg(24095, "");
    for (const std::string& name : opened) log.AddString("\t\t" + name, LOG_SEPARATOR);
    CompleteOpenFiles();
    kw::files::MarkDocumentModified();
  }
  // Runs even when nothing was opened.
  kw::files::RefreshFileSelection();
  return ok;
}
