// The workspace library: a folder tree of workspace files, each with an index file beside it
// (name + ".kwx") that lists its motion files and stored signals with their positions in the
// workspace file. Loading a library reads only the indexes; an indexed file or signal is read from
// its workspace file the first time something needs it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/persistent_object.h"
#include "core/safe_write.h"
#include "workspace/file_list.h"

class CArchive;
class CBrevantDoc;
class CRawStream;
class IWorkspaceLinkModel;
class RecordIo;
class ZIdCapDataFile;

// The library state of a link model; the model classes implement it beside IWorkspaceLinkModel.
class ILibraryModel {
 public:
  virtual ~ILibraryModel() = default;
  virtual bool IsFromLibrary() const = 0;
  virtual std::string LibraryWorkspacePath() const = 0;
  virtual int32_t DeferredPosition() const = 0;
  virtual void SetLoaded(bool loaded) = 0;
  virtual void Serialize(CArchive& ar) = 0;
  // The raw flavour (".kwz" library workspaces); false when the model cannot be read from it.
  virtual bool SerializeRaw(CRawStream& stream) = 0;
};

// The document of an index file while it is written or read (it holds the header's version).
class CKWO_Index_Doc : public KWSerializeDocument {};

// One motion file of an index.
struct IndexedMotionFile {
  int32_t position = 0;
  std::string name;
  int32_t frames = 0;
  float pointRate = 1.0f;
  float analogRate = 0.0f;
  bool calibration = false;
  int16_t parameterBlocks = 0;
  int32_t parameterPosition = 0;
  std::map<std::string, int32_t> parameters;  // "GROUP::NAME" -> position in the parameter blocks
  std::vector<std::string> tags;
};

// One stored signal of an index.
struct IndexedSignal {
  int32_t position = 0;
  std::string fileName;
  int32_t type = 0;
  std::string folder;  // "ORIGINAL", "PROCESSED" or the folder's own text
  std::string name;
  float rate = 0.0f;
};

struct WorkspaceIndex {
  int32_t version = 0;
  // The workspace file the index was written for (indexes of older programs carry none).
  std::optional<kw::core::FileStamp> stamp;
  std::vector<IndexedSignal> signals;
  std::vector<IndexedMotionFile> files;
};

inline constexpr int32_t kIndexTag = 20061024;
// The stamp record right after the header: one text record that readers of older indexes pass by.
inline constexpr int32_t kIndexStampTag = 20130530;
inline constexpr int32_t kIndexEndKind = 99999;
// Index positions are 32-bit: a larger workspace file cannot be indexed.
inline constexpr uint64_t kLargestIndexedWorkspace = 0x7FFFFFFF;
// The longest name an index may have: a folder entry's.
inline constexpr size_t kLongestIndexName = 255;

// The records of an index after its header (both flavours). Reading bounds every count by the
// bytes left and stops at the end record, at the end of the data or at the first failed read.
void SerializeIndexRecords(RecordIo& io, WorkspaceIndex& index);
// What the index of the current workspace lists (the positions the serialisers recorded).
WorkspaceIndex BuildWorkspaceIndex();

class CKWOLibrary {
 public:
  // Empty list; the library path from "Recent Folder" "KWOLibraryPath".
  CKWOLibrary();

  // Writes the index beside the workspace file just written or read (raw flavour for ".kwz").
  // False, with a message, when it cannot be written (the old index is kept) or the workspace is
  // too large for its offsets (a stale index is then removed).
  bool UpdateIndex(const std::string& workspacePath);
  // The index of the workspace whose bytes lie at writtenPath (the temporary of a save, or the
  // workspace file itself), written under a temporary beside workspacePath + ".kwx" and stamped
  // with those bytes. A failed write leaves nothing behind and its result says why (the caller
  // reports it); a workspace too large for an index's positions gives no index and a result of
  // the stage none, with a warning shown.
  kw::core::PreparedWrite PrepareIndex(const std::string& workspacePath, const std::string& writtenPath,
                                       const std::optional<kw::core::FileStamp>& writtenStamp = std::nullopt);
  // Replaces the workspace and its index together (the folder locked, the workspace first, the
  // two renames before one sync of the folder): after a kill between the two the old index no
  // longer matches its workspace's stamp and is refused, and RecoverInterruptedSave completes the
  // pair. Without an index the old one is removed, so that no index of another workspace is left
  // beside it. A folder lock refused abandons the workspace too; so does a refusal of check, run
  // under the lock before anything is renamed.
  kw::core::SafeWriteResult CommitWithIndex(kw::core::PreparedWrite& workspace, kw::core::PreparedWrite& index,
                                            const std::function<std::string()>& check = {});
  // Brings one index's items into the workspace (either flavour of index). An index written for
  // another state of its workspace file, one without a stamp of it, one that is missing beside its
  // workspace or is no index, is never trusted: it is rebuilt from the workspace file (read apart
  // from the open workspace), written again when g_bWriteRebuiltIndexes is set, and a warning names
  // both files. An index that is a link is not followed: it is rebuilt for this run only and never
  // written through the link. False when the index cannot be opened, when it cannot be rebuilt (an
  // "Error!" with the reason), or when the folder's lock is refused (named in the message).
  bool LoadIndex(const std::string& indexPath);
  // LoadIndex on the index file's contents given as bytes (the disk is read only to rebuild an
  // index that is not trusted).
  bool LoadIndexBytes(const std::string& indexPath, const std::string& bytes);
  // Unloads the library files, then loads the index of every "*.kwo" under the library path (one
  // missing, a link or no index is rebuilt, with a warning), and every "*.kwo.kwx" of no workspace
  // the walk lists.
  void LoadAllIndexes();
  // Reads every ".kwo" under the library path into the document and writes its index.
  void CatalogFiles(CBrevantDoc& document);
  // Copies every ".kwo" under source as a ".kwz" (with its index) under destination, each at its
  // place under source (KwzCopyPath). True when every workspace found was copied; otherwise one
  // "Error!" message names the workspaces not copied and why (or that none was found).
  bool CopyToKwzLibrary(CBrevantDoc& document, const std::string& source, const std::string& destination);
  // Closes the selected library files and the library models.
  void UnloadLibraryFiles();
  void UnloadLibraryFile(ZIdCapDataFile& file);
  void SetLibraryPath(const std::string& folder) { libraryPath = folder; }

  // The workspace files (or index files) under root matching the suffix, breadth first, each
  // folder's entries in name order. Symbolic links are not followed and no folder is entered twice.
  static std::vector<std::string> WalkLibrary(const std::string& root, const std::string& suffix,
                                              std::vector<std::string>* folders = nullptr);

  // Whether the deferred reads may read from the library workspace file at workspacePath now: true
  // while it is the file its index described when the index was loaded (a stat tells; its bytes are
  // hashed only when it was copied over with other times). One replaced or rewritten since, moved or
  // deleted is refused with one "Error!" naming it, and every later read from it is refused
  // without a word, until its index is loaded again. A path no index was loaded for is read.
  bool MayReadWorkspace(const std::string& workspacePath);
  // A record of a library workspace that could not be read (damaged, the reason said once): later
  // reads of it are refused without a word, until the workspace's index is loaded again.
  bool RecordRefused(const std::string& workspacePath, int32_t position) const;
  void RefuseRecord(const std::string& workspacePath, int32_t position);

  std::vector<LibraryWorkspace> workspaces;
  std::string libraryPath;

 private:
  // What the deferred reads of one library workspace file compare it with.
  struct WorkspaceState {
    std::optional<kw::core::FileStamp> stamp;  // the file its index described, as it was then
    bool refused = false;
  };
  std::map<std::string, WorkspaceState> states_;
  std::set<std::pair<std::string, int32_t>> refusedRecords_;
  // The index of the workspace file beside indexPath, read from that file, after the index there
  // was found untrusted (the reason given); nothing, with an "Error!" shown, when it cannot be read.
  std::optional<WorkspaceIndex> RebuildIndex(const std::string& indexPath, const std::string& untrusted,
                                            bool mayWrite = true);
  // RebuildIndex, and its items brought into the workspace; false when it could not be rebuilt.
  bool LoadRebuiltIndex(const std::string& indexPath, const std::string& untrusted, bool mayWrite);
  // The items of an index trusted (or rebuilt) brought into the workspace.
  void UseIndex(const std::string& indexPath, const WorkspaceIndex& index);
  std::string RelativeName(const std::string& workspacePath) const;
  void AddIndexedFile(const IndexedMotionFile& entry, const std::string& relative, const std::string& workspacePath);
  void AddIndexedSignal(const IndexedSignal& entry, const std::string& relative, const std::string& workspacePath);
};

// Finishes or clears what saves killed midway left in the workspace's folder: an index temporary
// of an ended process whose stamp matches its workspace (the workspace was replaced, its index
// not yet) takes the index's place, for every workspace of the folder; every other temporary of an
// ended process, whatever file of the folder it was made for, is removed. Returns the refusal of
// the folder's lock (empty when it was had): nothing is done then.
std::string RecoverInterruptedSave(const std::string& workspacePath);
// The stamp an index's bytes carry; nothing for an index without one, or bytes that are no index.
std::optional<kw::core::FileStamp> ReadIndexStamp(const std::string& bytes);

// The deferred loads, from library workspaces of either flavour. A file or model whose workspace
// file is no longer the one its index described (replaced, moved or deleted: MayReadWorkspace) stays
// unloaded, said once for the workspace; one whose stored position lies outside its workspace file,
// or whose record is damaged, is reported once and stays unloaded.
void LoadIndexedMotionFile(ZIdCapDataFile& file);
void LoadIndexedModel(IWorkspaceLinkModel* model);
// Reads the file's raw C3D parameter blocks (block count x 512 bytes) from its workspace file.
bool LoadIndexedC3DData(ZIdCapDataFile& file, std::vector<char>& blocks);
// Reads a workspace file's version for a deferred load into the archive's document.
void ReadIndexedVersion(CArchive& ar);

// The path at the place under destination that path has under the folder source: empty when path
// does not lie in source (source, as the library walk, being the leading text of path).
std::string PathUnderCopy(const std::string& path, const std::string& source, const std::string& destination);
// The compressed copy of the workspace at path: PathUnderCopy, the name's last ".kwo" (any case)
// made ".kwz".
std::string KwzCopyPath(const std::string& path, const std::string& source, const std::string& destination);

// Every occurrence of find (ASCII case ignored) replaced, left to right, not searching the
// inserted text again.
std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& replacement);

// Set on a motion file read from a workspace that stored it as a reference to a library file.
inline constexpr int32_t kLibraryReferenceState = 1;
