// The index file of a workspace (".kwx" beside it): where the workspace's global signals and motion
// files lie in the workspace file, with what is needed to list and select them unread. Reading
// an index brings unread library files and deferred signal rows into the open workspace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/persistent_object.h"

class CArchive;
class CRawStream;
class RecordIo;
class ZIdCapDataFile;
struct LibraryWorkspace;

class CKWO_Index_Doc : public KWSerializeDocument {
 public:
  static constexpr int32_t kTag = 20061024;
  static constexpr int32_t kKindSignal = 1;
  static constexpr int32_t kKindMotionFile = 2;
  static constexpr int32_t kKindEnd = 99999;

  // Writes or reads an index by the archive's direction. Reading puts the prefix before every
  // file name, stores the workspace path in every file and row built, appends the names of the
  // files built to the last library workspace and the files to newFiles. Writing returns false,
  // writing nothing, when an offset of the workspace does not fit the format's int32 fields.
  bool SerializeIndex(const std::string& prefix, CArchive& ar, const std::string& workspacePath,
                      std::vector<LibraryWorkspace>* library, std::vector<ZIdCapDataFile*>* newFiles);
  bool SerializeIndexRaw(const std::string& prefix, CRawStream& stream, const std::string& workspacePath,
                         std::vector<LibraryWorkspace>* library, std::vector<ZIdCapDataFile*>* newFiles);
  bool SerializeIndexRecords(const std::string& prefix, RecordIo& io, const std::string& workspacePath,
                             std::vector<LibraryWorkspace>* library, std::vector<ZIdCapDataFile*>* newFiles);

  // True when every offset the index would store fits an int32 (and so does the workspace file).
  static bool OffsetsFitFormat(const std::string& workspacePath);
};

// The index path of a workspace file: its path with ".kwx" appended.
std::string IndexPathOf(const std::string& workspacePath);

// The library folder (a library walk never follows symbolic links).
class CWorkspaceLibrary {
 public:
  void SetFolder(const std::string& folder) { folder_ = folder; }
  const std::string& GetFolder() const { return folder_; }
  // The workspace files (".kwo", ".kwz") of the folder and its subfolders, sorted; symbolic links
  // are not followed and every real folder is visited once.
  std::vector<std::string> FindWorkspaceFiles() const;

 private:
  std::string folder_;
};
