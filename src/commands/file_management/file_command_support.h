// What the file, tag and C3D editing commands share: finding the files they name (by name, never
// by an index of another list), the file bar refresh, path rules for the files they write, the
// two-pass signal rename, the checked C3D write and the write-back of an edited file to its folder.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/processing_log.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"

class C3DFile;
class CProcessingLog;
class CRow;
class IWorkspaceLinkModel;
class ZIdCapDataFile;

namespace kw::files {

// Gives the command class to the catalogue under its script name.
template <typename T>
void RegisterFactory() {
  AddCommandClass<T>();
}

// --- Log lines ---
// "\tError! " + reason, counted as an error.
void LogError(CProcessingLog& log, const std::string& reason);
// "\tWarning! " + reason, at the warning severity.
void LogWarning(CProcessingLog& log, const std::string& reason);

// --- Files by name ---
// The registered motion file of that name (read in first when it is only indexed); null when none.
ZIdCapDataFile* FindMotionFile(const std::string& name);
// The registered motion file, else the workspace calibration file with that path.
ZIdCapDataFile* FindMotionOrCalibrationFile(const std::string& name);
// The names of the current file selection, in selection order.
std::vector<std::string> SelectedNames();
// The link model of that name (read in first when it is only indexed); null when none.
IWorkspaceLinkModel* FindModel(const std::string& name);
// Refills the file bar's selector and rebuilds the selection (tags kept, selected names recomputed).
void RefreshFileSelection();
// Marks the workspace document modified (nothing without a document).
void MarkDocumentModified();

// --- Paths ---
// True when the final extension of the path's file name is ".c3d", in any case.
bool HasC3DExtension(const std::string& path);
// The path without the extension of its file name (the text from the file name's last '.');
// unchanged when the file name has none.
std::string WithoutExtension(const std::string& path);
// folder followed by name, with one '/' between them unless folder ends with a separator; the
// name's own folder part is dropped.
std::string JoinFolder(const std::string& folder, const std::string& name);
// The path with its final ".c3d" extension (any case) replaced by suffix + ".c3d"; the folder and
// the name keep their case. Nothing when the path has no ".c3d" extension.
std::optional<std::string> ReplaceC3DExtension(const std::string& path, const std::string& suffix);

// --- Signals ---
// Reads the samples of every deferred row of the file (a workspace file's rows are read when
// first used), so that nothing of the file is lost when it is written.
void LoadDeferredRows(const std::string& fileName);

struct SignalRename {
  std::string from;  // the signal's current name
  std::string to;    // its new name
};
// Renames the file's unprocessed signals of a type (folder ORIGINAL) without two of them ever
// sharing a name: the first pass gives every signal that exists a free temporary name (prefix +
// its name, made unique when a signal holds that name already), the second pass the new names.
// A new name that is empty keeps the signal under its old name; so does one that another signal
// holds at that moment, unless numberClashes asks for the first free "<name>_2", "<name>_3" ...
// Each refusal is logged as a warning. Returns the number of signals renamed; -1 when the renames
// of a C3D file's points or channels would leave a list its parameter section has no room for:
// none is made then, and an error line says why.
int RenameInTwoPasses(const std::string& fileName, SignalType type, const std::vector<SignalRename>& renames,
                      const std::string& temporaryPrefix, CProcessingLog& log, bool numberClashes = false);
// Gives each row (of the file's unprocessed signals of a type) back its name, in two passes.
void RenameBack(const std::string& fileName, SignalType type, const std::vector<std::pair<CRow*, std::string>>& rows);

// --- Writing ---
// Writes the parameter records of one edit of the file (writes), all of them or none: when the
// section has no room for one, or a save of the file would then have no room for a list it cannot
// do without, the file is left as it was and an error line (kw::core::LogRefusal) names the
// running command, the file and what had no room; false then, and the caller changes nothing else.
bool WriteC3DEdit(C3DFile& file, CProcessingLog& log, const std::function<void()>& writes);
// Runs adds of points or channels to a trial (rows made and filled) all or none: a C3D trial whose
// section would have no room for what a save writes of them is left as it was, with an error line
// (kw::core::LogRefusal) naming the running command, the file and what had no room; false then.
// Other files take the adds as they are.
bool AddToC3DTrial(ZIdCapDataFile& file, CProcessingLog& log, const std::function<void()>& adds);

// Writes the file as C3D to path through the safe-write helper: the file's deferred rows are read
// first; a path that names the file's own source is written only when the source is a C3D file
// (C3D bytes never replace a file of another format). False with an error line on refusal or
// failure (the target then is untouched).
bool SaveC3DChecked(C3DFile& file, const std::string& path, CProcessingLog& log);

// The write-back of edited C3D files to their own folders during one run: a file whose folder
// still exists is replaced in place; when the folder is gone the user is asked for one ("Select a
// directory"), starting in the folder chosen before in the run or, the first time, in "Recent
// Folder" / "FilePath". No answer is logged as an error and nothing is written.
class C3DWriteBack {
 public:
  // True when the file was written.
  bool Write(C3DFile& file, CProcessingLog& log);
  const std::string& RememberedFolder() const { return remembered_; }

 private:
  std::string remembered_;
};

// --- Opening ---
// Opens one file into the workspace by its extension: a workspace file is read into the
// workspace, a C3D file becomes a motion file. A name held already is resolved by the clash
// rule: with appendSuffix the file is entered under its name followed by a blank and the suffix
// (again while that name is taken), otherwise the user is asked ("Filename Clash"). True with
// the name under which the file was entered; false with an error line when it cannot be read, is
// of a format that cannot be read yet, or the clash answer drops it.
// analogRepairMode is the C3D reader's repair mode (0 the normal reading).
bool OpenFileByExtension(const std::string& path, bool appendSuffix, const std::string& suffix, std::string& name,
                         CProcessingLog& log, int analogRepairMode = 0);

}  // namespace kw::files
