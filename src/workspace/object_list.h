// The workspace object list: every item of a workspace (motion files, link models, report graphs
// and report items) in the order it was added and written, and the clash state of a read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "data/workspace_services.h"

class CArchive;
class CRawStream;
class ZIdCapDataFile;

class CObjList : public KWSerializeObject {
 public:
  CObjList();
  // Deletes the items from the front, then the process-wide signal table (g_pDataTable is null after).
  ~CObjList();
  CObjList(const CObjList&) = delete;
  CObjList& operator=(const CObjList&) = delete;

  int32_t GetSize() const { return static_cast<int32_t>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  // Null for an index outside the list.
  KWObject* GetAt(int32_t index) const;
  // Takes ownership and appends; a null item is ignored.
  void Add(KWObject* item);
  void Add(std::unique_ptr<KWObject> item);
  // Position of the first occurrence, or -1.
  int32_t IndexOf(const KWObject* item) const;
  // Takes the item at the index out of the list without deleting it (null outside the list).
  std::unique_ptr<KWObject> ReleaseAt(int32_t index);
  // Puts item in the place of the item at the index and hands that one back (null, changing
  // nothing, outside the list or for a null item).
  std::unique_ptr<KWObject> ReplaceAt(int32_t index, std::unique_ptr<KWObject> item);
  // Removes every occurrence of the item and deletes it once; false when it is not in the list.
  bool RemoveAndDelete(KWObject* item);
  // Deletes the item at the index.
  void RemoveAt(int32_t index);
  // Deletes every item, from the last to the first.
  void DeleteAll();

  // The object block of a workspace file (both flavours). modelRenamed comes back true when a
  // model read took a name other than the one its calibration file's rename gave it.
  void SerializeObjects(CArchive& ar, bool& modelRenamed);
  void SerializeObjectsRaw(CRawStream& stream, bool& modelRenamed);
  // The item block of a report template.
  void SerializeTemplateItems(CArchive& ar);
  void SerializeTemplateItemsRaw(CRawStream& stream);

  // The motion files of the list in list order (calibration files included).
  std::vector<ZIdCapDataFile*> MotionFiles() const;

  // Set by an item reader that consumed the item's end marker itself.
  bool endMarkerConsumed = false;

  // Clash state of the read in progress (shared with the signal table's reader).
  WorkspaceClashState clash;
  std::string& clashSuffix = clash.suffix;
  int32_t& clashMode = clash.action;      // 0 ask, 1 append clashSuffix, 2 ignore clashing files
  bool& useExistingFile = clash.found;    // the clashing file is a library file to use instead
  KWObject* existingFile = nullptr;       // that library file

 private:
  std::vector<std::unique_ptr<KWObject>> items_;
};

// The calibration-file flag of a motion file (a static trial on which a link model is built).
bool IsCalibrationFile(const ZIdCapDataFile* file);
void SetCalibrationFileFlag(ZIdCapDataFile* file, bool calibration);
// Forgets the flag of a file that is about to be deleted.
void ForgetCalibrationFileFlag(const ZIdCapDataFile* file);
