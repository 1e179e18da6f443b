// The workspace document: it creates and publishes the singletons of the workspace layer (signal
// table, file and model lists, library, command catalogue, pipelines, message catalogue, report,
// configuration INI files), clears the workspace, and reads and writes the workspace file in its
// two flavours (archive ".kwo", raw ".kwz") and report templates.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "data/c3d/c3d_export_options.h"
#include "core/raw_stream.h"
#include "core/safe_write.h"
#include "workspace/object_list.h"

class CArchive;
class CCommandCatalogue;
class CDataTable;
class CPipeline;
class CWorkspaceFileList;
class CWorkspaceHistory;
class CWorkspaceModelList;
class RecordIo;
struct WorkspaceIndex;
namespace kw::document {
class RecalcPipelineInstallation;
}

// The frames a simulation plays over; the 3D view steps them while it shows the simulation.
struct SimulationFrames {
  int32_t first = 1;    // the first frame of the simulated range
  int32_t lastRun = 0;  // the last frame of the range the simulation was last run over
  int32_t step = 0;     // 1 forward, 0 paused, -1 backwards
  int32_t current = 1;
  int32_t count = 0;
};

// A simulation of the workspace object list, as the document sees it.
class IWorkspaceSimulation {
 public:
  virtual ~IWorkspaceSimulation() = default;
  virtual std::string GetSimulationName() const = 0;
  // Its playback frames; null for a simulation that has none.
  virtual SimulationFrames* PlaybackFrames() { return nullptr; }
};

// What went wrong in a read or write, for ReportSaveLoadException.
struct SaveLoadFailure {
  enum Kind { archive, file, userCancelled };
  enum FileCause { generic = 1, fileNotFound = 2, badPath = 3, accessDenied = 5, diskFull = 14 };
  Kind kind = archive;
  int32_t cause = 0;          // CArchiveException::Cause or FileCause
  std::string fileName;       // the file the failure names (may be empty)
  std::string systemMessage;  // the system's own text for a file failure, when it has one
  std::string reason;         // why a reader refused the data, when it said
};

// What the minimum force platform value dialog shows, and what it gives back on OK.
struct MinimumForceDialog {
  std::string defaultValue;  // the stored default ("ForcePlatform" "FPMin")
  std::string currentText;   // the selected files' common minimum, or why there is none
  float newMinimum = 0.0f;   // the edit's start value (the answer's value on OK)
  bool makeDefault = true;
};

// A file dialog of the model commands. The filter is written "Text|patterns|...|" with patterns
// separated by ';'; the dialogs hide the read-only box, ask before overwriting and can be resized.
struct ModelFileDialogRequest {
  std::string title;  // empty: the dialog's own title
  std::string filter;
  std::string defaultExtension;  // without the dot; empty for none
  std::string startFolder;       // the folder the dialog opens in
};

// What the name-and-calibration dialog (237) gives back on OK.
struct ModelCalibrationChoice {
  std::string modelName;  // the calibration file's path
  std::string calibrationFile;
};

class IWorkspaceLinkModel;

// The windows the document asks things of; every answer defaults to "cancelled" or nothing. The
// main frame installs its own; tests answer by script.
class IDocumentDialogs {
 public:
  virtual ~IDocumentDialogs() = default;
  // The path to save the workspace under (default extension ".kwo"); nothing when cancelled.
  virtual std::optional<std::string> ChooseSavePath(const std::string& proposedPath) {
    (void)proposedPath;
    return std::nullopt;
  }
  // A normal-data workspace to insert in place of one that was not found; nothing when cancelled.
  virtual std::optional<std::string> ChooseNormalDataFile() { return std::nullopt; }
  // A report template (".rgt") to open or append, or to save under; nothing when cancelled.
  virtual std::optional<std::string> ChooseReportTemplate(bool saving, const std::string& folder) {
    (void)saving;
    (void)folder;
    return std::nullopt;
  }
  // The model-assignment dialog after a read whose model assignments need review.
  virtual void ShowModelAssignment() {}
  // The same dialog with that model chosen when it opens (none: the active model).
  virtual void ShowModelAssignmentFor(const std::string& preselectedModel) {
    (void)preselectedModel;
    ShowModelAssignment();
  }
  // The small value dialogs of the Force menu; nothing when cancelled.
  virtual std::optional<double> ChooseNumber(const std::string& caption, const std::string& label, double initial) {
    (void)caption;
    (void)label;
    (void)initial;
    return std::nullopt;
  }
  virtual std::optional<bool> ChooseCorrectOrigin(bool current) {
    (void)current;
    return std::nullopt;
  }
  virtual bool ChooseMinimumForce(MinimumForceDialog& dialog) {
    (void)dialog;
    return false;
  }
  // The "Export C3D File" dialog (its file combo lists the workspace's motion files); false when
  // cancelled.
  virtual bool ChooseC3DExport(C3DExportOptions& options) {
    (void)options;
    return false;
  }
  // The files chosen in File > Open/Add (caption, kind flags, start folder); empty when cancelled.
  virtual std::vector<std::string> ChooseMotionFiles(const std::string& caption, int32_t kindFlags,
                                                     const std::string& startFolder) {
    (void)caption;
    (void)kindFlags;
    (void)startFolder;
    return {};
  }

  // --- Model commands ---
  // The chosen file; nothing when cancelled.
  virtual std::optional<std::string> ChooseModelFileToOpen(const ModelFileDialogRequest& request) {
    (void)request;
    return std::nullopt;
  }
  virtual std::optional<std::string> ChooseModelFileToSave(const ModelFileDialogRequest& request) {
    (void)request;
    return std::nullopt;
  }
  // "Enter Model Name" (235), checked against the names of the workspace's models; nothing
  // when cancelled.
  virtual std::optional<std::string> EnterModelName(const std::vector<std::string>& modelNames) {
    (void)modelNames;
    return std::nullopt;
  }
  // "Enter C3D Calibration File" (237); nothing when cancelled.
  virtual std::optional<ModelCalibrationChoice> EnterModelNameAndCalibration(
      const std::vector<std::string>& modelNames) {
    (void)modelNames;
    return std::nullopt;
  }
  // The text prompt (315) without a Cancel button: the text it holds however it was closed
  // (closing it without OK keeps the initial text).
  virtual std::string InputString(const std::string& prompt, const std::string& initial) {
    (void)prompt;
    (void)initial;
    return {};
  }
  // "Enter Body Mass and Height" over the model; true when OK changed them.
  virtual bool ModifySubjectMass(IWorkspaceLinkModel& model) {
    (void)model;
    return false;
  }
  // "Subject Calibration Interval": sets the model's calibration frames and recalibrates it.
  virtual void ModifyCalibrationFrameRange() {}
  // The model-based data dialog, run from the menu (it computes the data itself on OK); false
  // when there is no such dialog.
  virtual bool RunComputeModelBasedData() { return false; }

  // --- The small input prompts; each answer stands however the prompt is closed ---
  // A whole number (the integer dialog), starting with initial.
  virtual int32_t AskInteger(const std::string& prompt, int32_t initial) {
    (void)prompt;
    return initial;
  }
  // A check box (the boolean dialog), starting with initial.
  virtual bool AskBoolean(const std::string& prompt, bool initial) {
    (void)prompt;
    return initial;
  }

  // --- Views ---
  // The active motion file's segment-to-force assignment list (the caller checked that there is
  // an active file).
  virtual void ViewSegmentForceAssignments() {}
  // The workspace's history of opens, saves and inserts.
  virtual void ViewWorkspaceHistory(const CWorkspaceHistory& history) { (void)history; }
};

class CBrevantDoc : public KWSerializeDocument {
 public:
  CBrevantDoc();
  ~CBrevantDoc() override;
  CBrevantDoc(const CBrevantDoc&) = delete;
  CBrevantDoc& operator=(const CBrevantDoc&) = delete;

  // --- The framework document's state ---
  const std::string& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(const std::string& path, bool addToRecentList);
  const std::string& GetTitle() const { return m_strTitle; }
  void SetTitle(const std::string& title) {
    m_strTitle = title;
    TitleChanged();
  }
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) {
    const bool changed = m_bModified != modified;
    m_bModified = modified;
    if (changed) TitleChanged();
  }
  // Told whenever the title or the modified flag changes (the main window's title follows them).
  std::function<void()> titleObserver;
  // The framework's new-document reset: contents and path cleared, not modified.
  void DeleteContents();
  void TitleChanged() const {
    if (titleObserver) titleObserver();
  }

  // --- Workspace ---
  virtual void ClearWorkspace();
  // True when the object list is empty and no row lies outside the FRAME_NUMBERS slot.
  bool IsWorkspaceEmpty() const;
  KWObject* FindSimulationByName(const std::string& name) const;

  // --- Workspace file (both flavours) ---
  virtual void Serialize(CArchive& ar) override;
  // True when the walk has run (a failed read returns false).
  virtual bool SerializeRaw(CRawStream& stream);
  // Opens a workspace or report template of either flavour. A damaged file changes nothing: it is
  // read into a scratch workspace first and only read into this one when that read succeeded.
  virtual bool OnOpenDocument(const std::string& path);
  // OnOpenDocument on the contents of the file at path, given as bytes (path names the flavour
  // and the file in messages; nothing is read from disk).
  bool OnOpenDocumentBytes(const std::string& path, const std::string& bytes);
  // The library index of the workspace file at path as it is on disk, read into a workspace of its
  // own (the open workspace and this document stay as they were), without a stamp. False, with the
  // reader's reasons in why, when the file cannot be read or is not a workspace.
  bool ReadWorkspaceIndex(const std::string& path, WorkspaceIndex& index, std::vector<std::string>& why);
  // What a save does with a workspace file that was changed on disk after this document read it
  // or last saved it (another program or run saved it meanwhile): refuse, refuse without showing
  // that refusal (the caller asks the user instead), or replace it.
  enum class ChangedOnDisk { refuse, refuseQuietly, overwrite };
  // Writes the workspace (or report template) to path: into a temporary file beside it that
  // replaces the target only when the whole write succeeded, together with the library index of
  // the bytes written (beside the file written: the one a link names). Failures leave the old
  // files as they were and are kept in LastSaveError (the file and the system's reason); they are
  // also shown in an "Error!" message (SaveRefusal) unless showFailure is false (a command that
  // logs SaveRefusal itself). An index that cannot be written fails the save; a folder whose lock
  // another process keeps is named. A workspace file this document read or saved, changed on disk
  // since, is replaced only with ChangedOnDisk::overwrite; the check and the replacement are made
  // under the folder's lock, so that of two saves of one state the second finds the first's.
  bool SaveWorkspaceFile(const std::string& path, bool showFailure = true,
                         ChangedOnDisk changed = ChangedOnDisk::refuse);
  // "Unable to write <path>: <reason>" of the last SaveWorkspaceFile that failed; empty after one
  // that succeeded.
  const std::string& LastSaveError() const { return m_LastSaveError; }
  // True when the last SaveWorkspaceFile was refused because its file had changed on disk.
  bool LastSaveFoundChange() const { return m_LastSaveFoundChange; }
  // What the document knows of a workspace file it read or saved: its stamp then, the hash only
  // when the index beside it gave it (or the save computed it).
  struct DiskState {
    kw::core::FileStamp stamp;
    bool hashed = false;
  };
  // "The workspace was not saved. " ("The report template was not saved. " for a report
  // template) and LastSaveError: the failure as a box or a log gives it (after "Error! ").
  std::string SaveRefusal() const {
    return std::string(m_bReportTemplate ? "The report template was not saved. " : "The workspace was not saved. ") +
           m_LastSaveError;
  }
  // The workspace file as last written: its own path, or, while it has none, the file a save of a
  // copy (File_Save_As) last wrote it to; empty when it has not been saved.
  const std::string& SavedWorkspacePath() const { return m_strPathName.empty() ? m_LastSavedPath : m_strPathName; }
  // Reads a report template of either flavour: its page settings and report items replace the
  // report's, or, appending, follow the page pageOffset (the highest page in use). A file that is not
  // a template, or a damaged one, changes nothing and says so.
  bool ReadReportTemplate(const std::string& path, int32_t pageOffset, bool append);
  // The same from a template file's contents (path names the file in messages).
  bool ReadReportTemplateBytes(const std::string& path, const std::string& bytes, int32_t pageOffset, bool append);
  // Writes the report's page settings and items as a report template; the workspace stays as
  // modified as it was.
  bool SaveReportTemplate(const std::string& path);
  // After a template read: the "Error!" line of a refused template (the report is unchanged), or
  // the warning line naming the signals it shows that no open trial has; empty otherwise.
  const std::string& ReportTemplateNote() const { return m_ReportTemplateNote; }
  // The File menu's report-template commands: the template chosen in the dialogs ("Recent
  // Folder" "ReportTemplatePath" remembers its folder); true when one was read or written.
  bool OnOpenReportTemplate();
  bool OnAppendReportTemplate(int32_t pageOffset);
  bool OnSaveReportTemplate();
  void UpgradeSignalRates();
  void ReportSaveLoadException(const std::string& path, const SaveLoadFailure& failure, bool saving,
                               const std::string& defaultMessage);
  // The text ReportSaveLoadException shows.
  static std::string SaveLoadFailureText(const std::string& path, const SaveLoadFailure& failure, bool saving,
                                         const std::string& defaultMessage);

  // --- Members, in declaration order ---
  CObjList m_ObjList;
  CDataTable* m_pDataTable = nullptr;
  std::unique_ptr<CWorkspaceModelList> m_pModelList;
  std::unique_ptr<CWorkspaceFileList> m_pFileList;
  CCommandCatalogue* m_pCommandCatalogue = nullptr;
  std::unique_ptr<CPipeline> m_pMainPipeline;
  CPipeline* m_pRecalcPipeline = nullptr;
  bool m_bReportTemplate = false;
  std::string m_ReportTemplateNote;
  std::string m_LastSaveError;
  bool m_LastSaveFoundChange = false;
  std::string m_LastSavedPath;
  // The workspace files read or saved since the workspace was last cleared, by absolute path (links
  // followed), as they were then.
  std::map<std::string, DiskState> m_DiskStates;
  KWObject* m_pActiveSimulation = nullptr;
  KWObject* m_pWalkerSimulation = nullptr;
  bool m_bSceneReady = false;
  std::vector<std::string> m_InsertedNormalData;
  CRawStream m_RawStream;

  // The dialogs of the document (never null; nothing answers until one is installed).
  IDocumentDialogs& Dialogs();
  // True while a file is read into a scratch workspace to check it: what that read computes is
  // thrown away, and so is what it would report.
  bool IsValidating() const { return m_bValidating; }
  void SetDialogs(IDocumentDialogs* dialogs) { m_pDialogs = dialogs; }

 protected:
  // True while a file is read into a scratch workspace to check it.
  bool m_bValidating = false;

 private:
  void SerializeWalk(RecordIo& io, CArchive* ar, CRawStream* stream);
  bool ReadHeader(RecordIo& io, CArchive* ar, CRawStream* stream);
  void SerializeWorkspaceBranch(RecordIo& io, CArchive* ar, CRawStream* stream);
  void SerializeTemplateBranch(RecordIo& io, CArchive* ar, CRawStream* stream);
  void InsertNormalData(RecordIo& io, int32_t count);
  // bytes, when given, are the file's contents; otherwise the file at path is read.
  bool OpenDocumentFrom(const std::string& path, const std::string* bytes);
  bool ReadReportTemplateFrom(const std::string& path, const std::string* bytes, int32_t pageOffset, bool append);
  bool ReadFileInto(const std::string& path, bool raw, SaveLoadFailure& failure, const std::string* bytes = nullptr);
  // Reads the file into a scratch workspace; afterRead, when given, runs on the scratch workspace
  // once the read succeeded.
  bool ValidateFile(const std::string& path, bool raw, SaveLoadFailure& failure,
                    std::vector<std::string>& messages, const std::string* bytes = nullptr,
                    const std::function<void()>& afterRead = {});
  bool WriteFile(const std::string& path, const std::string& tempPath, bool raw, SaveLoadFailure& failure);
  // Keeps the state of the workspace file at path, as read or written (stamp).
  void RememberDiskState(const std::string& path, const kw::core::FileStamp& stamp, bool hashed);

  std::string m_strPathName;
  std::string m_strTitle;
  bool m_bModified = false;
  IDocumentDialogs* m_pDialogs = nullptr;
  IWorkspaceServices* m_previousServices = nullptr;
  // The recalc pipeline as the model-based signal maintenance reaches it.
  std::unique_ptr<kw::document::RecalcPipelineInstallation> m_recalcInstallation;
};

namespace kw::document {
// "Error! <what> (<reasons>); <unchanged>.": a refused read in one line, each reason once.
std::string ReadRefusal(const std::string& what, const std::vector<std::string>& why, const std::string& unchanged);
// The texts of the workspace file's messages.
inline constexpr const char* kTextNotWorkspace = "This is not a Brevant Formatted File";
inline constexpr const char* kTextEndOfFile = "End of File reached Unexpectedly";
inline constexpr const char* kTextBadFormat = "Unexpected file format.";
inline constexpr const char* kTextNewerVersion =
    "Warning!   The file being opened was saved with a newer version of Kestrova!\n\nSome data saved in the "
    "file may not be available, and resaving the file may result in some information being lost.";
inline constexpr const char* kTextUseTemplateOpen =
    "ERROR! - To open a report template, use Open Report Template from the File menu.";
inline constexpr const char* kTextUseWorkspaceOpen = "ERROR! - To open a KWO file, use Open from the File menu.";

// The version records of the document walk.
inline constexpr int32_t kKindTag = 20030825;
inline constexpr int32_t kProcessedTargetsTag = 20020403;
inline constexpr int32_t kProcessedAnalogsTag = 20040503;
inline constexpr int32_t kProcessedForcesTag = 20121016;
inline constexpr int32_t kNormalDataTag = 20000814;
inline constexpr int32_t kRateUpgradeVersion = 20050823;

// Shows a message box with the document's caption; returns the button.
int ShowDocumentMessage(const std::string& text, unsigned style);
// "Save changes to <title>?" with Save, Don't Save and Cancel: IDYES, IDNO or IDCANCEL.
int AskSaveChanges(const std::string& title);
// The temporary file a save writes before it replaces path: beside it, with a name as long as
// the target's, not naming an existing file.
std::string TemporarySavePath(const std::string& path);
}  // namespace kw::document
