/*
 * Carries out the steps the file commands share: looking up files and models in the workspace
 * lists, working out paths, renaming signals and writing C3D files. Lookups go by name through the
 * global workspace lists and mostly give null or an empty result when the list is absent. Renames
 * run through RenameRows, wrapped for C3D files in a call that can take them back as a whole.
 * Writes pass through SaveC3DChecked, which makes its checks and loads deferred rows before the
 * file is written; C3DWriteBack settles the target folder first and then calls it.
 */
#include "commands/file_management/file_command_support.h"

#include "core/refusal_line.h"
#include "importers/dispatcher.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/paths.h"
#include "core/persistent_object.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/output_paths.h"
#include "workspace/c3d_export.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/folder_choice.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace kw::files {

namespace {

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The position of the file name's extension dot; npos when the file name has none.
size_t ExtensionDot(const std::string& path) {
  // Both separators count, so a dot in a folder name is not taken for an extension: in
  // "data.v2/trial" the name starts at 8 and the dot lies at 4, which gives npos.
  const size_t separator = path.find_last_of("/\\");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t dot = path.rfind('.');
  // A leading dot (".profile") names the file, it is no extension.
  if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
  return dot;
}

bool SamePath(const std::string& a, const std::string& b) {
  // equivalent recognises one file under two spellings or through a link, but only if it exists.
  // With the error code it returns false where it would otherwise throw, and the plain comparison
  // of the paths decides.
  std::error_code error;
  if (std::filesystem::equivalent(NativePath(a), NativePath(b), error)) return true;
  return NativePath(a) == NativePath(b);
}

// A name no signal of the file's type holds yet.
std::string FreeName(CDataTable& table, const std::string& fileName, SignalType type, const std::string& wanted) {
  // Tries the wanted name itself first, then numbers from 2: "Copy of A", "Copy of A #2", "Copy of
  // A #3".
  std::string name = wanted;
  for (int n = 2; table.FindSignal(fileName, name, type, false, "") != nullptr; ++n) {
    name = wanted + FormatStdString(" #%d", n);
  }
  return name;
}

}  // namespace

// ============================== Log lines ==============================

void LogError(CProcessingLog& log, const std::string& reason) { log.AddString("\tError! " + reason, LOG_ERROR); }

void LogWarning(CProcessingLog& log, const std::string& reason) {
  log.AddString("\tWarning! " + reason, LOG_WARNING);
}

// ============================== Files by name ==============================

ZIdCapDataFile* FindMotionFile(const std::string& name) {
  return g_pWorkspaceFileList != nullptr && !name.empty() ? g_pWorkspaceFileList->FindFile(name) : nullptr;
}

// A motion file takes precedence over a calibration file of the same path.
ZIdCapDataFile* FindMotionOrCalibrationFile(const std::string& name) {
  if (ZIdCapDataFile* file = FindMotionFile(name)) return file;
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(name) : nullptr;
}

// Returns copies of the names, so a caller's loop does not depend on the selection staying the
// same while it works.
std::vector<std::string> SelectedNames() {
  std::vector<std::string> names;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return names;
  for (int32_t i = 0; i < files->GetSelectedCount(); ++i) names.push_back(files->GetSelectedName(i));
  return names;
}

IWorkspaceLinkModel* FindModel(const std::string& name) {
  return g_pWorkspaceModelList != nullptr && !name.empty() ? g_pWorkspaceModelList->FindWorkspaceModel(name)
                                                           : nullptr;
}

void RefreshFileSelection() {
  kw::document::Frame().UpdateFileList();
  if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->RebuildSelection(true, false);
}

void MarkDocumentModified() {
  if (g_pDocument != nullptr) g_pDocument->SetModifiedFlag(true);
}

// ============================== Paths ==============================

bool HasC3DExtension(const std::string& path) {
  const size_t dot = ExtensionDot(path);
  // The dot is part of the compared text. Only the last extension counts: "trial.c3d.bak" is not a
  // C3D path.
  return dot != std::string::npos && Lower(path.substr(dot)) == ".c3d";
}

std::string WithoutExtension(const std::string& path) {
  const size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
  const std::string file = NameWithoutFolder(name);
  // Without this case an empty folder would give "/name", a path at the root.
  if (folder.empty()) return file;
  if (folder.back() == '/' || folder.back() == '\\') return folder + file;
  return folder + "/" + file;
}

std::optional<std::string> ReplaceC3DExtension(const std::string& path, const std::string& suffix) {
  if (!HasC3DExtension(path)) return std::nullopt;
  // The check above guarantees a dot, so substr gets a real position. "Trial.C3D" with the suffix
  // "_new" becomes "Trial_new.c3d".
  return path.substr(0, ExtensionDot(path)) + suffix + ".c3d";
}

// ============================== Signals ==============================

void LoadDeferredRows(const std::string& fileName) {
  CDataTable* table = g_pDataTable;
  int32_t entry = 0;
  if (table == nullptr || !table->FindFileEntry(fileName, entry)) return;
  for (int32_t type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
    const auto* slot = table->FileEntries[static_cast<size_t>(entry)]->Slot(static_cast<SignalType>(type));
    if (slot == nullptr) continue;
    // The returned row is dropped on purpose: the call is made for its effect, the reading of a
    // deferred row.
    for (int32_t i = 0; i < static_cast<int32_t>(slot->size()); ++i) table->GetSignalAt(entry, static_cast<SignalType>(type), i);
  }
}

namespace {

// Follows a signal by its row, since its name changes between the passes. In the pending list
// target is the wanted name, in the renamed list the name the row ended up with.
struct PendingRename {
  CRow* row;
  std::string original;
  std::string target;
};

// The two passes; renamed gets each row that took a name other than its own, with that name.
int RenameRows(CDataTable& table, const std::string& fileName, SignalType type, const std::vector<SignalRename>& renames,
               const std::string& temporaryPrefix, CProcessingLog& log, bool numberClashes,
               std::vector<PendingRename>& renamed) {
  // First pass: the rows move out of the way under temporary names. That is what makes a swap
  // possible: for A to B and B to A, the rows become "Copy of A" and "Copy of B", and both wanted
  // names are free for the second pass.
  std::vector<PendingRename> pending;
  for (const SignalRename& rename : renames) {
    CRow* row = table.FindSignal(fileName, rename.from, type, false, "");
    if (row == nullptr) continue;
    // A row already moved carries its temporary name; taken a second time, that name would be
    // recorded as its original.
    if (std::any_of(pending.begin(), pending.end(), [&](const PendingRename& p) { return p.row == row; })) continue;
    // Copied, because the row's own name is about to change and the original is needed for
    // warnings and for going back.
    const std::string original = row->signalName;
    const std::string target = TrimmedBlanks(rename.to);
    if (target.empty()) {
      LogWarning(log, "The signal " + original + " keeps its name: its new name is empty.");
      continue;
    }
    // The comparison minds letter case, so "lasi" to "LASI" is a rename. A row left out here keeps
    // holding its name against the others in the second pass.
    if (target == original) continue;
    table.RenameSignal(FreeName(table, fileName, type, temporaryPrefix + original), row);
    pending.push_back({row, original, target});
  }
  int count = 0;
  for (const PendingRename& p : pending) {
    std::string target = p.target;
    // Second pass: the holder is looked up afresh for each row, as the renames before it may have
    // taken the name. Finding the row itself is no clash.
    CRow* holder = table.FindSignal(fileName, target, type, false, "");
    for (int n = 2; numberClashes && holder != nullptr && holder != p.row; ++n) {
      // Numbers are put on the wanted name and not on the last try, which gives "KNEE_2", "KNEE_3"
      // and not "KNEE_2_3".
      target = FormatStdString("%s_%d", p.target.c_str(), n);
      holder = table.FindSignal(fileName, target, type, false, "");
    }
    if (holder != nullptr && holder != p.row) {
      LogWarning(log, "The signal " + p.original + " keeps its name: a signal named " + p.target + " exists.");
      // Without this the row would be left under its temporary name. It is entered in renamed too,
      // but not counted.
      table.RenameSignal(p.original, p.row);
      renamed.push_back({p.row, p.original, p.original});
      continue;
    }
    table.RenameSignal(target, p.row);
    renamed.push_back({p.row, p.original, target});
    ++count;
  }
  return count;
}

}  // namespace

// Undoes RenameRows. Two passes are needed here as well: after a swap, each row's old name is
// still held by the other. Rows already under their own name stay put in the first pass, and null
// rows are skipped.
void RenameBack(const std::string& fileName, SignalType type, const std::vector<std::pair<CRow*, std::string>>& rows) {
  CDataTable* table = g_pDataTable;
  if (table == nullptr) return;
  for (const auto& [row, original] : rows)
    if (row != nullptr && row->signalName != original)
      table->RenameSignal(FreeName(*table, fileName, type, "Copy of " + original), row);
  for (const auto& [row, original] : rows)
    if (row != nullptr) table->RenameSignal(original, row);
}

int RenameInTwoPasses(const std::string& fileName, SignalType type, const std::vector<SignalRename>& renames,
                      const std::string& temporaryPrefix, CProcessingLog& log, bool numberClashes) {
  CDataTable* table = g_pDataTable;
  // Without a data table the result is 0, nothing renamed, and not the -1 that callers treat as a
  // failure.
  if (table == nullptr) return 0;
  std::vector<PendingRename> renamed;
  auto* c3d = dynamic_cast<C3DFile*>(FindMotionOrCalibrationFile(fileName));
  // Files that are not C3D have no parameter section to fill up, so their renames are made
  // directly and not taken back.
  if (c3d == nullptr) return RenameRows(*table, fileName, type, renames, temporaryPrefix, log, numberClashes, renamed);
  // A C3D file's labels are renamed all or none: a label list the section has no room for would
  // refuse every later save of the file.
  int count = 0;
  std::string unwritten;
  // The first callback makes the renames and the second takes them back; they share count and
  // renamed by reference. On a refusal unwritten holds the reason for the log line.
  const bool whole = c3d->RenameTogether(
      [&] { count = RenameRows(*table, fileName, type, renames, temporaryPrefix, log, numberClashes, renamed); },
      [&] {
        std::vector<std::pair<CRow*, std::string>> back;
        for (const PendingRename& p : renamed) back.emplace_back(p.row, p.original);
        RenameBack(fileName, type, back);
      },
      unwritten);
  if (!whole) {
    kw::core::LogRefusal(log, fileName + " keeps its labels: " + unwritten + ".");
    return -1;
  }
  return count;
}

// ============================== Writing ==============================

bool WriteC3DEdit(C3DFile& file, CProcessingLog& log, const std::function<void()>& writes) {
  std::string unwritten;
  if (file.EditTogether(writes, unwritten)) return true;
  kw::core::LogRefusal(log, file.GetFileName() + " is left unchanged: " + unwritten + ".");
  return false;
}

bool AddToC3DTrial(ZIdCapDataFile& file, CProcessingLog& log, const std::function<void()>& adds) {
  auto* c3d = dynamic_cast<C3DFile*>(&file);
  // The all-or-none rule concerns the C3D parameter section, so other files just run the adds and
  // report success.
  if (c3d == nullptr) {
    adds();
    return true;
  }
  std::string unwritten;
  if (c3d->AddItemsTogether(adds, unwritten)) return true;
  kw::core::LogRefusal(log, file.GetFileName() + " is left as it was: " + unwritten + ".");
  return false;
}

bool SaveC3DChecked(C3DFile& file, const std::string& path, CProcessingLog& log) {
  if (path.empty()) {
    LogError(log, "The file " + file.GetFileName() + " was not written: no path was given.");
    return false;
  }
  // A write-back over the trial's own name needs a file of its own on disk.
  if (SamePath(path, file.GetFileName()) && !kw::pipeline::TrialHasOwnFile(file, log)) return false;
  // Only a write over the source is held to the extension; a trial from another format can still
  // be written as C3D to a different path.
  if (SamePath(path, file.GetFileName()) && !HasC3DExtension(file.GetFileName())) {
    LogError(log, "The file " + file.GetFileName() +
                      " was not replaced: it is not a C3D file, and C3D data never overwrite a file of another "
                      "format.");
    return false;
  }
  // Must come before SaveC3D, or samples not read yet would be missing from the written file.
  LoadDeferredRows(file.GetFileName());
  if (!file.SaveC3D(NativePath(path))) {
    // The file's own write error is preferred, with a general line as the fallback. A reason that
    // already starts with "Error!" does not get the word twice.
    const std::string reason = file.GetWriteError().empty() ? "Unable to write " + path : file.GetWriteError();
    log.AddString("\t" + (reason.starts_with("Error!") ? reason : "Error! " + reason), LOG_ERROR);
    return false;
  }
  // What the file could not hold is said as an export says it.
  ReportC3DSaveWarnings(file, &log);
  return true;
}

bool C3DWriteBack::Write(C3DFile& file, CProcessingLog& log) {
  // Asked before the folder, so the user is not sent to choose one for a trial that is refused
  // anyway. SaveC3DChecked makes this check only for the trial's own path, which a newly chosen
  // folder no longer gives.
  if (!kw::pipeline::TrialHasOwnFile(file, log)) return false;
  // A trial named without a folder lies in the working folder.
  std::string folder = FolderOfFileOrWorking(file.GetFileName());
  if (!PathFolderExists(folder)) {
    // The stored setting is read only while no folder is remembered yet.
    if (remembered_.empty()) remembered_ = GetProfileStdString("Recent Folder", "FilePath");
    folder = kw::document::ChooseFolder("Select a directory", remembered_);
    // An empty answer means that no folder was chosen; it has to be caught before the existence
    // check to get its own message.
    if (folder.empty()) {
      LogError(log, "The file " + file.GetFileName() + " was not written: its folder no longer exists and no folder was chosen.");
      return false;
    }
    if (!PathFolderExists(folder)) {
      LogError(log, "The file " + file.GetFileName() + " was not written: the folder " + folder + " does not exist.");
      return false;
    }
  }
  // Set for folders that still exist too, and before the save. The next dialog thus opens at the
  // folder of the file handled last, even if its save failed.
  remembered_ = folder;
  return SaveC3DChecked(file, JoinFolder(folder, file.GetShortFileName()), log);
}

// ============================== Opening ==============================

bool OpenFileByExtension(const std::string& path, bool appendSuffix, const std::string& suffix, std::string& name,
                         CProcessingLog& log, int analogRepairMode) {
  // The importer takes the clash rule as a number: 1 appends the suffix, 0 leaves the choice to
  // the user. The name under which the file was entered comes back through name.
  return kw::importers::OpenFileByExtension(path, kw::importers::kOpenAllKinds, name, appendSuffix ? 1 : 0, suffix,
                                            &log, analogRepairMode);
}

}  // namespace kw::files
