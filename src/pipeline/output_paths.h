// Where a command writes a file it is given by name: one rule for every command that writes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw::core {
class ScopedWriteBack;
class ScopedWriteGuard;
class ScopedWriteRefusal;
}

class CCommandProperties;
class CProcessingLog;
class ZIdCapDataFile;

namespace kw::pipeline {

// The path a command writes for a file name it was given. An absolute name (a drive name
// included), or one that steps up with "..", is taken as given. Any other name is placed in the
// folder of the trial the command writes for: forFile (a workspace motion file's name or path)
// when given, else the active file, else the first open motion file; with no trial open, in the
// saved workspace's folder; with neither, it is taken as given. A per-user setting never decides.
// The result of a placed name is absolute; separators are '/'.
std::string ResolveOutputPath(const std::string& fileName, const std::string& forFile = {});

// The copy of a trial a command writes (a C3D export, a repaired C3D file): newFileName when
// given; else the trial's file name with its extension replaced by suffix + ".c3d", or the name
// itself for an empty suffix. A destination folder, when given, takes the file-name part of that
// name; without one the name is placed by ResolveOutputPath for the trial, so that a name given
// with a folder is written in that folder and one without beside the trial.
std::string CopyOutputPath(const std::string& trial, const std::string& newFileName, const std::string& suffix,
                           const std::string& destinationFolder);

// The folder ResolveOutputPath places names in for that trial, absolute with a trailing '/';
// empty when there is none.
// A trial of a workspace library lies in the folder that holds its library's workspace file.
std::string OutputFolderFor(const std::string& forFile = {});

// Whether an output named fileName (empty: named after the trial) is placed in the folder of the
// trial (by ResolveOutputPath: a name not taken as given) and that folder no longer exists: the
// one case an export without a destination folder asks for a folder.
bool OutputFolderGone(const std::string& fileName, const std::string& forFile);

// The folder chosen for outputs whose trial's folder is gone: the folder browser "Select a
// directory", opened at start, whose Cancel keeps start. Nothing when no one can answer it (a
// batch run): the question's "Error!" line says so, and the command then writes nothing.
// With a parameter, the folder is the one that parameter gives: the unanswered line names it.
std::optional<std::string> ChooseOutputFolder(const std::string& start, const std::string& parameter = {});

// Whether the trial has a file of its own on disk that a write-back may replace (a command that
// updates the trial's C3D file, a copy written over the file it was read from). An entry of a
// workspace library has none (it lies in its library's workspace file): false then, with an
// "Error!" line naming the running command and the trial; nothing may be written, and the trial
// keeps its data in the workspace.
bool TrialHasOwnFile(const ZIdCapDataFile& trial, CProcessingLog& log);

// Whether CopyOutputPath names the trial's own file: no new name, no suffix, no destination folder.
bool CopyReplacesTrial(const std::string& newFileName, const std::string& suffix,
                       const std::string& destinationFolder);

// The file the workspace has open or the run is reading that an output written at path would
// replace, as a message names it: "the trial <name>, which the workspace has open" (a motion or
// calibration file), "the workspace <path>, which is open" (its index .kwx too), "the script <path>, which the run is
// reading", "the file <path>, which the program has read" (any other file read:
// kw::platform::FileReadAt); empty when it replaces none (or nothing is at path). Files are compared by what they
// are on disk, so that a link, a relative name or another spelling of an open file is that file.
std::string OpenFileReplacedBy(const std::string& path);

// The write guard of a running command (kw::core::ScopedWriteGuard): for an output that would
// replace an open file, an "Error!" line in log naming both and the refusal's reason; empty for any
// other path. Write-backs meant to replace their own file pass by kw::core::ScopedWriteBack.
std::string RefuseReplacingOpenFile(const std::string& path, CProcessingLog& log);

// The same for an output that would replace a file the running command has itself written (its
// paths in written): an "Error!" line naming it, so that a file just claimed is not replaced by
// the command's next one (an export of several trials to one fixed name).
std::string RefuseReplacingWrittenFile(const std::string& path, const std::vector<std::string>& written,
                                       CProcessingLog& log);

// The kind a command's exchange files are read as (kw::platform::ScopedReadKind).
inline constexpr const char* kExchangeFileKind = "exchange file";
// The kind pipeline scripts are read as (a script run or called, one the Workshop opened, a
// meta-command, a real-time pipeline): the window's script editors write one back.
inline constexpr const char* kPipelineScriptKind = "pipeline script";
class ScopedSameKindWriteBack;

// A command's exchange file (the MAT file a session or an M-file is given, written once for each
// value or trial): while it lives, the thread's writes of that file may replace the one the running
// command has just written there, or one read back as an exchange file. Every other refusal of the
// guard still holds.
class ScopedExchangeFile {
 public:
  explicit ScopedExchangeFile(std::string path);
  ~ScopedExchangeFile();
  ScopedExchangeFile(const ScopedExchangeFile&) = delete;
  ScopedExchangeFile& operator=(const ScopedExchangeFile&) = delete;

 private:
  friend std::string RefuseReplacingWrittenFile(const std::string&, const std::vector<std::string>&, CProcessingLog&);
  std::string path_;
  ScopedExchangeFile* previous_ = nullptr;
  std::unique_ptr<ScopedSameKindWriteBack> readBack_;
};

// A writer of files of one kind (a model template, a pattern, a landmark database entry, a
// force-platform setup, a pipeline script) writing back a file the program has read as that kind
// alone (kw::platform::ScopedReadKind), as an editor saves the file it opened: while it lives, the
// thread's writes of that file are not refused for having been read. Any other file stays kept.
// A file another program or run saved after the program read it (a shared lab folder) is not
// written back over that work: the write fails, untouched, with the reason "it was changed on disk
// since the program read it; ...". An exchange file, which its session writes too, is written back
// whatever its state (keepOthersWork false).
class ScopedSameKindWriteBack {
 public:
  ScopedSameKindWriteBack(const std::string& path, const std::string& kind, bool keepOthersWork = true);
  ~ScopedSameKindWriteBack();
  ScopedSameKindWriteBack(const ScopedSameKindWriteBack&) = delete;
  ScopedSameKindWriteBack& operator=(const ScopedSameKindWriteBack&) = delete;

 private:
  std::unique_ptr<kw::core::ScopedWriteBack> back_;
  std::unique_ptr<kw::core::ScopedWriteRefusal> refusal_;
};

// The write guard of a window's own writes (File > Save, the report view's exports), installed for
// as long as it lives: an output that would replace an open file fails, untouched, with the
// reason "it would replace <the open file>", which the caller shows the user (its result's
// Describe). Under a guard already installed (a command running) it adds none: that guard keeps
// the files and says so in the command's log. A command run meanwhile installs its own guard.
class ScopedOpenFileGuard {
 public:
  ScopedOpenFileGuard();
  ~ScopedOpenFileGuard();
  ScopedOpenFileGuard(const ScopedOpenFileGuard&) = delete;
  ScopedOpenFileGuard& operator=(const ScopedOpenFileGuard&) = delete;

 private:
  std::unique_ptr<kw::core::ScopedWriteGuard> guard_;
};

// The guard of every write the window program makes (kw::core::SetProcessWriteGuard), installed
// for as long as it lives: on a thread with no guard of its own, an output that would replace an
// open file or a file the program has read fails, untouched, with the reason "it would replace
// <the open file>", whichever writer of the window makes it (a button, a dialog, a window of its
// own); the writer says so with its result's Describe. Write-backs pass as under every guard.
class ScopedWindowWriteGuard {
 public:
  ScopedWindowWriteGuard();
  ~ScopedWindowWriteGuard();
  ScopedWindowWriteGuard(const ScopedWindowWriteGuard&) = delete;
  ScopedWindowWriteGuard& operator=(const ScopedWindowWriteGuard&) = delete;
};

// The trial a run is for: the active file, else the first open motion file; empty when none.
std::string RunTrialName();

// The pipeline parameters every run starts with for its trial (the runner adds them after the
// escape entries): TRIAL_NAME, the trial's file name without folder and extension, and
// TRIAL_FOLDER, its folder (absolute, ending in '/'). Nothing for an empty trial.
inline constexpr const char* kTrialNameParameter = "TRIAL_NAME";
inline constexpr const char* kTrialFolderParameter = "TRIAL_FOLDER";
void AddTrialParameters(CCommandProperties& block, const std::string& trial);

}  // namespace kw::pipeline
