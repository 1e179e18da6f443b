// The registry of open motion files and the current file selection (CWorkspaceFileList), and
// the link-model lookups over the workspace object list (CWorkspaceModelList).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/motionfile/motion_file.h"
#include "data/workspace_services.h"

class CObjList;
class KWObject;
class IWorkspaceLinkModel;

// One workspace of a workspace library: its name and the names of the motion files it brought in.
struct LibraryWorkspace {
  std::string relativeName;
  std::vector<std::string> fileNames;
};

// What the registry asks of the workspace document; every entry may be left empty.
struct WorkspaceDocumentLinks {
  std::function<void(bool)> setModified;
  // Reads the data of a motion file that is only indexed in a workspace library.
  std::function<void(ZIdCapDataFile&)> loadIndexedMotionFile;
  std::function<void(IWorkspaceLinkModel&)> loadIndexedModel;
  // The clash check of the object list (name changed in place; false: ignore the file).
  std::function<bool(std::string&)> findClash;
  // The workspaces of the workspace library (null when there is none).
  const std::vector<LibraryWorkspace>* libraryWorkspaces = nullptr;
  // Whether the library workspace file at a path may be read now (empty: always).
  std::function<bool(const std::string&)> mayReadLibraryWorkspace;
};

class CWorkspaceModelList {
 public:
  explicit CWorkspaceModelList(CObjList& objects) : objectList(objects) {}

  // The link models of a list, in list order.
  static std::vector<IWorkspaceLinkModel*> Models(const CObjList& list);
  // The first model whose name equals the name ignoring case; null when none.
  static IWorkspaceLinkModel* FindModelByName(const std::string& name, const CObjList& list);
  static IWorkspaceLinkModel* GetModelAt(const CObjList& list, int32_t index);
  static int32_t GetModelCount(const CObjList& list);
  // FindModelByName over the workspace, reading an indexed model in first.
  IWorkspaceLinkModel* FindWorkspaceModel(const std::string& name);
  // The workspace's model when it has exactly one, else null.
  IWorkspaceLinkModel* GetSingleModel() const;

  CObjList& objectList;
  IWorkspaceLinkModel* currentModel = nullptr;
  const WorkspaceDocumentLinks* document = nullptr;
};

class CWorkspaceFileList : public IWorkspaceServices {
 public:
  CWorkspaceFileList(CObjList& objects, CWorkspaceModelList& models);
  ~CWorkspaceFileList() override;
  CWorkspaceFileList(const CWorkspaceFileList&) = delete;
  CWorkspaceFileList& operator=(const CWorkspaceFileList&) = delete;

  // --- Lookups by name (CompareNoCase): true with the index, or false with the insertion index ---
  bool FindSortedName(const std::string& name, int32_t& index) const override;
  bool FindSelectedName(const std::string& name, int32_t& index) const;
  bool FindTagName(const std::string& name, int32_t& index) const;
  // The registered file, read in first when it is an unread library file; null when not registered,
  // or when it is a library file whose data could not be read (the library has said why).
  ZIdCapDataFile* FindFile(const std::string& name) override;
  ZIdCapDataFile* FindFileNoLoad(const std::string& name) const;
  ZIdCapDataFile* GetLoadedFile(int32_t workspace, int32_t entry);
  bool IsFileSelected(const ZIdCapDataFile* file) const;
  bool IsKnownTag(const std::string& text) const;
  ZIdCapDataFile* FindCalibrationFileByPath(const std::string& path) override;
  // The open file that path names however it reaches it: a registered motion file or a calibration
  // file of that name, else one named another way that is the same file (SameFilePath: relative or
  // absolute, "..", a link, a hard link). Null when none. Every opener asks it (through the clash
  // check), so that one file is opened once.
  ZIdCapDataFile* FindOpenFileByPath(const std::string& path, bool motionFiles = true,
                                     bool calibrationFiles = true) override;
  int32_t GetFileEntryIndex(const std::string& name) const;

  // --- By index (an index outside the list gives the empty text or null) ---
  // "Registered" accessors index the sorted registry (sortedNames and sortedFiles, the indices
  // FindSortedName gives); "ObjectList" accessors index the motion files of the object list in
  // list order, calibration files included. The two orders differ: never mix their indices.
  std::string GetRegisteredNameAt(int32_t i) const;
  std::string GetRegisteredShortNameAt(int32_t i);
  ZIdCapDataFile* GetRegisteredFileAt(int32_t i) const override;
  int32_t GetRegisteredFileCount() const { return static_cast<int32_t>(sortedNames.size()); }
  ZIdCapDataFile* GetObjectListMotionFileAt(int32_t i) const;
  int32_t GetObjectListMotionFileCount() const;
  int32_t GetTagCount() const { return static_cast<int32_t>(tagNames.size()); }
  std::string GetTagNameAt(int32_t i) const;
  int32_t GetSelectedCount() const override { return static_cast<int32_t>(selectedNames.size()); }
  std::string GetSelectedName(int32_t i) const override;
  ZIdCapDataFile* GetSelectedFile(int32_t i);
  ZIdCapDataFile* GetSelectedFileNoLoad(int32_t i) const;
  std::string GetSelectedFileName(int32_t i);
  std::string GetSelectedShortFileName(int32_t i);
  std::string GetSelectionText() const { return selectionText; }

  // --- Selection views over workspace libraries ---
  int32_t GetSelectionCount(int32_t i) const;
  std::string GetSelectionName(int32_t i, int32_t j) const;
  std::string GetLibraryWorkspaceName(int32_t i) const;
  std::string GetEachWorkspaceName(int32_t i) const;
  std::string GetLibraryFileEntryName(int32_t i, int32_t j) const;
  std::string GetLibraryGlobalName(int32_t i) const;
  int32_t GetLibraryWorkspaceCount() const;

  // --- Changes ---
  // Appends the file to the object list (which takes it) and registers it unless it is a calibration file.
  void AddFileToWorkspace(ZIdCapDataFile* file);
  void RegisterFile(ZIdCapDataFile* file);
  // Takes a file out of the registry and the selection (a motion file found to be a model's
  // calibration trial); it stays in the object list. False when it was not registered.
  bool UnregisterFile(ZIdCapDataFile* file);
  // Unregisters the file of that name, takes it out of the object list and deletes it.
  void RemoveFile(const std::string& name);
  void RemoveFile(uint32_t stringResource);
  void RenameRegisteredFile(const std::string& oldName, const std::string& newName);
  void SetSelection(const std::string& text, bool multiple);
  void SelectFiles(const std::string& filterExpression, const std::vector<std::string>& names);
  void DeselectName(const std::string& name);
  void ApplySelectionFilter(std::string expression);
  void RebuildSelection(bool selectionOnly, bool keepSelected);
  void RebuildTagList();
  // Adds the file's tags that the tag list lacks, in sorted place.
  void AddFileTags(const ZIdCapDataFile* file);
  void SetActiveFile(ZIdCapDataFile* file);
  ZIdCapDataFile* GetActiveFile() const { return activeFile; }

  // --- Filters ---
  bool FileMatchesSelection(const ZIdCapDataFile* file, const std::string& text) const;
  bool FilePassesFilter(const ZIdCapDataFile* file, const std::string& expression) const;
  bool SelectedFilePassesFilter(int32_t i) const;
  bool NamedFilePassesFilter(const std::string& name, const std::string& expression);

  // --- Calibration files of the selection ---
  int32_t CountSelectedCalibrationFiles();
  ZIdCapDataFile* GetSelectedCalibrationFile(int32_t k);

  // --- IWorkspaceServices ---
  void LoadIndexedMotionFile(IMotionFileInfo& file) override;
  void SetModifiedFlag(bool modified) override;
  WorkspaceClashState& ClashState() override;
  bool FindClash(std::string& name) override;
  std::optional<std::string> AskClashAction(const std::string& fileName) override;
  bool MayReadLibraryWorkspace(const std::string& workspacePath) override;

  // ===================== Fields =====================
  std::vector<std::string> selectedNames;
  CObjList& objectList;
  ZIdCapDataFile* activeFile = nullptr;
  ZIdCapDataFile* activeCalibrationFile = nullptr;
  std::string selectionText = "ALL_FILES";
  bool allFilesMode = true;
  bool tagMode = false;
  bool globalMode = false;
  bool eachWorkspaceMode = false;
  bool allWorkspaceGlobalsMode = false;
  std::string filterExpression;
  std::vector<std::string> sortedNames;
  std::vector<ZIdCapDataFile*> sortedFiles;
  std::vector<std::string> tagNames;

  CWorkspaceModelList& modelList;
  WorkspaceDocumentLinks document;

 private:
  void ClearModes();
  void MarkSignalIndexStale() const;
  void InsertSelectedName(const std::string& name);
  ZIdCapDataFile* LoadIfIndexed(ZIdCapDataFile* file);
  const std::vector<LibraryWorkspace>& LibraryWorkspaces() const;
};

// Binary search over a list sorted by CompareNoCase: true with the index of the equal entry, or
// false with the index at which inserting keeps the list sorted.
bool FindSortedNoCase(const std::vector<std::string>& list, const std::string& name, int32_t& index);
// Inserts a text at a position of a list (clamped to the list).
void InsertStringAt(std::vector<std::string>& list, int32_t position, const std::string& text);
// Sorts ascending, ignoring case (letters folded to lower case).
void SortNamesNoCase(std::vector<std::string>& list);

// A library workspace's name followed by a file name (or "GLOBAL"): directly when the workspace
// name ends with a separator ('\\' or '/'), else with a '\\' between.
std::string JoinLibraryName(const std::string& workspaceName, const std::string& name);

// True for a motion file taken from a workspace library.
bool IsLibraryFile(const ZIdCapDataFile* file);

// The process-wide registry and model list (null until the document creates them).
extern CWorkspaceFileList* g_pWorkspaceFileList;
extern CWorkspaceModelList* g_pWorkspaceModelList;
