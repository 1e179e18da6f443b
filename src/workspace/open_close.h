// Motion files, calibration files and link models entering and leaving the workspace: the order
// of the steps around the file registry. Views, readers and settings are reached through the
// hooks below, so the steps run headless too.
#pragma once

#include "core/paths.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CProcessingLog;
class IWorkspaceLinkModel;
class KWObject;
class ZIdCapDataFile;

// The views and bars refreshed by the steps; every operation defaults to nothing.
class IWorkspaceViews {
 public:
  virtual ~IWorkspaceViews() = default;
  virtual void ShowWaitCursor(bool /*on*/) {}
  virtual void SetStatusText(const std::string& /*text*/) {}
  virtual void RefreshSegmentLists() {}
  virtual void RebuildTargetTree() {}
  virtual void UpdateFileList() {}
  virtual void RefillTrialLists() {}  // the calibration-tester and platform-locator pages that exist
  virtual void RefreshReportItemList() {}
  virtual void RefreshAllEvents() {}
  virtual void FillDataTree() {}
  // The workspace's files, models, signals and report items are about to be freed (File > New, a
  // workspace read in place of the open one): every view and window lets go of what it holds of
  // them, and shows them no more until it is refilled.
  virtual void ReleaseWorkspaceObjects() {}
  virtual void GraphSelectedSignals() {}
  virtual void ClearGraphSelection() {}
  virtual void UpdateWorkspaceStatus() {}
  virtual void SetVideoFile(const std::string& /*name*/) {}
  virtual void ShowModelBuilderDialogs(bool /*show*/) {}
  // The model builder's Subject Data / Metrics tab brought to the front and refreshed.
  virtual void ShowSubjectDataPage() {}
  // The conventional gait model's marker-assignment bar, refilled from the model when shown.
  virtual void ShowConventionalGaitBar(bool /*show*/, IWorkspaceLinkModel* /*model*/) {}
  virtual void RefreshHybridPostProcessingPages(IWorkspaceLinkModel& /*model*/) {}
  // The entry selected in the model window; nothing while the window is hidden.
  virtual bool SelectedModelEntry(std::string& /*name*/) const { return false; }
  virtual void EnableModelTemplateMenuItems(bool /*enabled*/) {}
  virtual void SetLaboratoryAxes(IWorkspaceLinkModel& /*model*/) {}
  // The application mode (1 to 10) and its switch.
  virtual int32_t CurrentMode() const { return 1; }
  virtual void SwitchToMode(int32_t /*mode*/, int32_t /*flag*/) {}
  // A new, untitled document with the main splitter shown.
  virtual void StartNewDocument() {}
};

// Readers and settings the steps use; empty entries do nothing.
struct WorkspaceReaders {
  // Reads a file by its extension (a workspace merges its items, a motion file is added, curves
  // and channels join the signal table); false (after saying why) when it is not read.
  std::function<bool(const std::string& path)> openFileByExtension;
  // The importers' dispatcher: reads a file whose kind the file-type mask enables; false (after
  // saying why) when it is not read. Installed by kw::importers::InstallImporters.
  std::function<bool(const std::string& path, uint32_t mask)> openFileWithMask;
  // The importers' open pass over chosen paths (videos attached to their motion files); the names
  // of the files taken.
  std::function<std::vector<std::string>(const std::vector<std::string>& paths, uint32_t mask)> openMotionFiles;
  // Whether a path names a video, which is never read as motion data; and the importers' showing of
  // videos with the open trials of their names, once the trials are read (a video no open trial
  // takes is said): the count attached.
  std::function<bool(const std::string& path)> isVideo;
  std::function<int(const std::vector<std::string>& videos)> attachVideos;
  // Puts an opened file first in the program's recent-file list.
  std::function<void(const std::string& path)> addToRecentFiles;
  // Reads a C3D file as a new motion file with the workspace signal table; null when unreadable.
  std::function<ZIdCapDataFile*(const std::string& path)> readC3DFile;
  // Reads a C3D file registered under a name the caller has already cleared of clashes; when not
  // installed, readC3DFile reads it and the file is renamed.
  std::function<ZIdCapDataFile*(const std::string& path, const std::string& name)> readC3DFileAs;
  // Force-platform follow-ups of an opened C3D file (origin correction, object height).
  std::function<void(ZIdCapDataFile& file, int32_t verticalAxis)> prepareForcePlatforms;
  // The workspace reader's clear-before-reading flag.
  std::function<void(bool)> setClearBeforeReading;
  // Closes the files of the workspace library.
  std::function<void()> unloadLibraryFiles;
};

namespace kw::data {
class SampleArraysMappedBeside;
}

namespace kw::workspace {
// The installed views (never null; a view that refreshes nothing until one is installed).
IWorkspaceViews& Views();
IWorkspaceViews* SetViews(IWorkspaceViews* views);
WorkspaceReaders& Readers();

// While one lives, a file opened into the workspace leaves bringing the workspace and its views up
// to date to the end of the outermost one, which does it once when a file was opened.
class OpenFilesBatch {
 public:
  OpenFilesBatch();
  // What the bringing up to date throws is thrown on, unless an exception ends the batch.
  ~OpenFilesBatch() noexcept(false);
  OpenFilesBatch(const OpenFilesBatch&) = delete;
  OpenFilesBatch& operator=(const OpenFilesBatch&) = delete;

 private:
  // Each file opened is compared with every open one: their places on disk are looked at once.
  ScopedPathIdentities identities_;
};

// While one lives, the sample arrays of the C3D files named are placed together (as one large
// file's are, kw::data::PrepareSampleArrays): many trials opened at once fill memory mapped in
// large pages rather than fault it page by page. Nothing is placed for a single file (its reader
// places its own), for a list with another kind of file, or past 512 MB.
class FileSamplePlacement {
 public:
  // beside: the memory is taken now and mapped on a thread of its own while the caller goes on
  // (kw::data::SampleArraysMappedBeside), for files opened later: call Ready before opening them.
  enum class Mapping { now, beside };
  explicit FileSamplePlacement(const std::vector<std::string>& paths, Mapping mapping = Mapping::now);
  ~FileSamplePlacement();
  FileSamplePlacement(const FileSamplePlacement&) = delete;
  FileSamplePlacement& operator=(const FileSamplePlacement&) = delete;
  // The bytes placed (0 when nothing was).
  std::size_t Bytes() const { return bytes_; }
  // Waits for memory mapped beside and places the arrays reserved next there.
  void Ready();

 private:
  std::size_t bytes_ = 0;
  std::unique_ptr<kw::data::SampleArraysMappedBeside> beside_;
};

// After signals were added or changed: the all-events window refreshed, the signal index rebuilt
// and the data tree refilled from it, under the wait cursor.
void RefreshSignalWindows();

// Whether a calibration trial that is open as a motion file (the same file, however its path is
// written) is taken as that file by OpenCalibrationFile: it leaves the registry and becomes the
// model's calibration file, with no "Filename Clash" question. A batch run turns it on, since no
// one can answer the question there; off (the window asks), by default. Returns the previous value.
bool SetTakeOpenTrialAsCalibrationFile(bool on);

// What the readings of an open noted (a C3D file's label given twice, numbered; damage read past),
// where no log is kept: while one of these lives, the notes of every file opened are gathered, and
// the outermost shows them all in one information message when it ends (one open of many trials,
// one message), a message that holds neither the window nor a script it runs.
class GatheredReadNotes {
 public:
  GatheredReadNotes();
  // A message that cannot be made while an exception ends the open (no memory for it) is dropped,
  // so that the exception goes on to be said.
  ~GatheredReadNotes() noexcept(false);
  GatheredReadNotes(const GatheredReadNotes&) = delete;
  GatheredReadNotes& operator=(const GatheredReadNotes&) = delete;
};
// Tells a file's notes: gathered while a GatheredReadNotes lives, else shown at once in their own
// message of the same kind.
void TellReadNotes(const std::vector<std::string>& notes);
// A reader's warning of the damage it read past, as told: one that names its file itself
// ("Warning! ... <file>: ...") as it stands, the others as "Warning! <path>: <warning>".
std::string ReadWarningLine(const std::string& path, const std::string& warning);
// Tells those warnings of a file where no log is kept, among its open's notes (TellReadNotes): an
// open of many damaged trials makes one message, not one box to answer for each.
void TellReadWarnings(const std::string& path, const std::vector<std::string>& warnings);
}  // namespace kw::workspace

inline constexpr int32_t kModelBuilderMode = 2;
inline constexpr int32_t kRealTimeMode = 4;
inline constexpr int32_t kWorkspaceStatusMode = 7;

// False when the file was not read (its reader said why).
bool OpenFileIntoWorkspace(const std::string& path);
void CompleteOpenFiles();
// The views' part of CompleteOpenFiles: the lists, the signal index, the data tree, the workspace
// status and the current mode entered again.
void RefreshOpenFileViews();
void RebuildWorkspaceModels(CProcessingLog& log);
// Reads the trial at path (inOutPath when path is empty) as the model's calibration file, registered
// under workspaceName (the path when empty) or, after a name clash, under that name with the suffix
// the user chose; the model is named after it and calibrated. inOutPath receives the name used.
// With SetTakeOpenTrialAsCalibrationFile on, a trial open as a motion file is taken instead.
bool OpenCalibrationFile(IWorkspaceLinkModel& model, const std::string& path, std::string& inOutPath,
                         const std::string& workspaceName = {});
// A C3D trial held in memory (a static trial captured from the live stream) added as the model's
// calibration file under name, and the model calibrated from it. False with the reason, nothing
// added, when the trial cannot be read or a file of that name is in the workspace already.
bool AddCalibrationTrialBytes(IWorkspaceLinkModel& model, std::span<const uint8_t> bytes, const std::string& name,
                              std::string& error);
// Appends a new model (a workspace item that is an IWorkspaceLinkModel) to the object list, named
// after the trial, reads the trial as its calibration file and calibrates the model from it; the
// model is the active one while the trial is read when makeCurrentFirst is set. The trial is
// registered under workspaceName (its path when empty); usedPath receives the name it was
// registered under. On failure (the trial unreadable, or the clash ignored) the model is taken out
// and destroyed, the active model is what it was before, and null returned.
IWorkspaceLinkModel* AddModelWithCalibrationFile(std::unique_ptr<KWObject> item, const std::string& name,
                                                 const std::string& trial, std::string& usedPath,
                                                 bool makeCurrentFirst, const std::string& workspaceName = {});
// A model template read into the model (the files it is read as, kModelTemplateKind, may be written
// back by a save of the model's template: kw::pipeline::ScopedSameKindWriteBack).
inline constexpr const char* kModelTemplateKind = "model template";
bool OpenModelFile(const std::string& path, IWorkspaceLinkModel& model);
bool AppendModelFile(const std::string& path, IWorkspaceLinkModel& model);
IWorkspaceLinkModel* GetCurrentModel();
void CloseMotionFileByName(const std::string& name);
void CloseMotionFileByName(uint32_t stringResource);
bool RemoveFileFromWorkspace(const std::string& name);
bool RemoveFileFromWorkspace(uint32_t stringResource);
void CloseSelectedFiles();
void ClearWorkspaceObjects();
