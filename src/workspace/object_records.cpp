/*
 * Writes and reads the tagged object block: a version, a count, then per item a class code
 * followed by the item's own records and the five-character end marker. Reading turns the code
 * into a runtime class, lets the new object read itself and then places it by kind, with named
 * motion files and models passing through the clash check. Renames of calibration files are
 * carried in a list to the models read after them. The signal table has to be in place before the
 * block is read, and models are rebuilt and the active file restored only once the items are in
 * the list. Report templates share the codes and the count, but no end marker is written behind
 * their items here.
 */
#include "workspace/object_records.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "core/processing_log.h"
#include "core/raw_stream.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "platform/archive.h"
#include "platform/runtime_class.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"
#include "core/record_io.h"
#include "workspace/workspace_model.h"

namespace kw::workspace {
namespace {
constexpr int32_t kTag = kObjectBlockTag;
constexpr int32_t kRetiredTag = 20010116;
constexpr const char* kDroppedFileName = "Kestrova_Temp_To_Delete";
// The smallest stored entry: one class-code record (tag, type code, int32).
constexpr uint64_t kMinimumEntryBytes = 4 + 2 + 4;

// Code 18, the planar model, follows the codes of the older files.
constexpr std::array<const char*, 19> kClassNames = {
    "",          "C3DFile",         "LinkModel_KSX",       "ReportGraph2D",   "",
    "CStaggerGraph2D", "CTextItem", "CTemporalDistanceReportItem", "CSubjectInfoItem", "CLaboratoryInfoItem",
    "LinkModel_VCM", "CBitmapReportItem", "LinkModel_Hybrid", "CBalloonReportItem", "LinkModel_KinArm",
    "LinkModel_HybridKinarm", "LinkModel_Quorvin", "LinkModel_Tarvel", "LinkModel_K2D"};
// The first class that matches wins, so the order decides whenever an object is a kind of several
// of them. An object that passes the tests for both 15 and 12 is stored as 15, because 15 is tried
// earlier.
constexpr std::array<int32_t, 17> kKindOrder = {1, 2, 18, 10, 14, 15, 16, 17, 12, 3, 5, 6, 7, 8, 9, 11, 13};

// A null slot means no override. Being a local static, the table exists from its first use, even
// when a class is set during static initialisation.
std::array<const CRuntimeClass*, kClassNames.size()>& ClassOverrides() {
  static std::array<const CRuntimeClass*, kClassNames.size()> overrides{};
  return overrides;
}

bool g_readingLibrary = false;
std::vector<std::string> g_unstoredModels;
}  // namespace

std::vector<std::string> TakeUnstoredModelNames() { return std::exchange(g_unstoredModels, {}); }

const char* ItemClassName(int32_t code) {
  if (code < 0 || code >= static_cast<int32_t>(kClassNames.size())) return "";
  return kClassNames[static_cast<size_t>(code)];
}

bool IsModelClassCode(int32_t code) {
  return code == kLinkModelKSX || code == kLinkModelVCM || code == kLinkModelHybrid || code == kLinkModelKinArm ||
         code == kLinkModelHybridKinarm || code == kLinkModelQuorvin || code == kLinkModelTarvel || code == kLinkModelK2D;
}

bool IsReportItemClassCode(int32_t code) {
  switch (code) {
    case kReportGraph2D: case kStaggerGraph2D: case kTextItem: case kTemporalDistanceReportItem:
    case kSubjectInfoItem: case kLaboratoryInfoItem: case kBitmapReportItem: case kBalloonReportItem:
      return true;
    default:
      return false;
  }
}

const CRuntimeClass* ItemClass(int32_t code) {
  // Code 4 gives null even when SetItemClass has set a class for it, because this test comes
  // before the override is looked up.
  if (code <= 0 || code >= static_cast<int32_t>(kClassNames.size()) || code == kRetiredItem) return nullptr;
  if (const CRuntimeClass* chosen = ClassOverrides()[static_cast<size_t>(code)]) return chosen;
  return CRuntimeClass::FromName(kClassNames[static_cast<size_t>(code)]);
}

void SetItemClass(int32_t code, const CRuntimeClass* runtimeClass) {
  if (code <= 0 || code >= static_cast<int32_t>(kClassNames.size())) return;
  ClassOverrides()[static_cast<size_t>(code)] = runtimeClass;
}

int32_t ClassCodeOf(const KWObject* item) {
  if (item == nullptr) return kNoItem;
  for (int32_t code : kKindOrder) {
    const CRuntimeClass* runtimeClass = ItemClass(code);
    // A code whose class is not linked in is passed over, so its objects may still match a later
    // code or end as kNoItem.
    if (runtimeClass != nullptr && item->IsKindOf(runtimeClass)) return code;
  }
  return kNoItem;
}

bool IsReadingLibrary() { return g_readingLibrary; }
void SetReadingLibrary(bool reading) { g_readingLibrary = reading; }

}  // namespace kw::workspace

using namespace kw::workspace;

namespace {

bool IsUnstoredLibraryFile(const KWObject* item) {
  const auto* file = dynamic_cast<const ZIdCapDataFile*>(item);
  return file != nullptr && file->m_FromWorkspaceLibrary && !file->m_WrittenWithWorkspace;
}

void WriteEndMarker(RecordIo& io) {
  for (char c : kEndMarker) io.WriteChar(kTag, c);
}

// Reads character records until the last five read are the whole end marker, passing over the
// records in between; stops at the end of the data.
void SkipToEndMarker(RecordIo& io, int32_t version, std::string window = {}) {
  const std::string marker(kEndMarker, sizeof kEndMarker);
  while (window != marker && !io.Failed() && io.BytesLeft() > 0) {
    // Progress is measured in bytes, not by the result of ReadChar: a read that fails but moves
    // forward keeps the scan going, and one that does not move ends it.
    const uint64_t before = io.BytesLeft();
    char c = 0;
    if (io.ReadChar(version, kTag, c)) {
      window.push_back(c);
      // Slides the window by one character. With "xa9T8" in it, reading 'z' drops the 'x' and
      // leaves "a9T8z", so a marker is found wherever it starts.
      if (window.size() > marker.size()) window.erase(window.begin());
    }
    if (io.BytesLeft() == before) return;  // nothing consumed: no tagged records to read
  }
}

// The five character records behind an item; a window that is not the marker is resynchronised.
void ReadEndMarker(RecordIo& io, int32_t version) {
  std::string window;
  for (size_t i = 0; i < sizeof kEndMarker && !io.Failed(); ++i) {
    char c = 0;
    if (io.ReadChar(version, kTag, c)) window.push_back(c);
  }
  // A full window that differs is handed on, so that a marker beginning inside these five
  // characters is still recognised. With fewer than five characters read, no scan is started.
  if (window != std::string(kEndMarker, sizeof kEndMarker) && window.size() == sizeof kEndMarker) {
    SkipToEndMarker(io, version, window);
  }
}

// Consumes an entry of code 4 without creating an object: a string and an integer under their own
// tag, then five characters that are read but not compared with the marker.
void ReadRetiredItem(RecordIo& io, int32_t version) {
  std::string text;
  int32_t value = 0;
  io.ReadString(version, kRetiredTag, text);
  io.ReadInt(version, kRetiredTag, value);
  for (size_t i = 0; i < sizeof kEndMarker && !io.Failed(); ++i) {
    char c = 0;
    io.ReadChar(version, kTag, c);
  }
}

bool ReadCount(RecordIo& io, int32_t version, int32_t& count, const char* what) {
  count = 0;
  io.ReadInt(version, kTag, count);
  // The smallest entry takes 10 bytes, so a count of 100 claims at least 1000 bytes of data. A
  // count that does not pass is set to 0, which lets callers ignore the result: their loops then
  // run zero times.
  if (io.Failed() || !io.HoldsCount(what, count, kMinimumEntryBytes)) {
    count = 0;
    return false;
  }
  return true;
}

std::unique_ptr<KWObject> CreateItem(int32_t code) {
  const CRuntimeClass* runtimeClass = ItemClass(code);
  if (runtimeClass == nullptr) return nullptr;
  // The object stays owned through the CObject pointer until the cast has succeeded, so one that
  // is not a KWObject is deleted on return and not leaked.
  std::unique_ptr<CObject> object(runtimeClass->CreateObject());
  auto* item = dynamic_cast<KWObject*>(object.get());
  if (item == nullptr) return nullptr;
  (void)object.release();
  return std::unique_ptr<KWObject>(item);
}

using PendingRenames = std::vector<std::pair<std::string, std::string>>;

// Places a motion file read from the block, or drops it.
void PlaceMotionFile(CObjList& list, std::unique_ptr<KWObject> item, ZIdCapDataFile* file, PendingRenames& renames) {
  std::string name = file->GetFileName();
  // Keeps the name as stored, because FindClash may change the other copy. A model read later
  // still carries the stored name and is matched against this one.
  const std::string before = name;
  if (!CClashActionDlg::FindClash(list, name, false)) {
    file->m_FileName = kDroppedFileName;
    return;  // deleted with item
  }
  const bool useExisting = list.useExistingFile;
  if (useExisting) {
    file->m_pDataTable = nullptr;  // leave the table's rows to the file already there
    // Deletes the object just read; from here on file means the library file, which takes the name
    // and the calibration handling below but is not added again.
    item.reset();
    file = dynamic_cast<ZIdCapDataFile*>(list.existingFile);
    if (file == nullptr) return;
  }
  file->m_FileName = name;
  if (IsCalibrationFile(file)) {
    file->SetModelName(name);
    if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->FindWorkspaceModel(name);
    renames.emplace_back(before, name);
  }
  if (useExisting) return;
  // Released first because both branches hand on the raw pointer. Only the workspace's own list
  // also registers the file in the file list; any other list just holds it.
  item.release();
  if (g_pWorkspaceFileList != nullptr && &g_pWorkspaceFileList->objectList == &list) {
    g_pWorkspaceFileList->AddFileToWorkspace(file);
  } else {
    list.Add(file);
  }
}

void PlaceModel(CObjList& list, std::unique_ptr<KWObject> item, IWorkspaceLinkModel* model, PendingRenames& renames,
                bool& modelRenamed) {
  std::string name = model->GetName();
  if (!CClashActionDlg::FindClash(list, name, true)) return;
  // Searches from the newest rename and uses each one up, so that a second model with the same
  // stored name takes the next older entry.
  for (size_t i = renames.size(); i-- > 0;) {
    if (renames[i].first != model->GetName()) continue;
    model->SetName(renames[i].second);
    renames.erase(renames.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  // The name from FindClash has the last word, and the rename serves only for this comparison.
  // With a stored name "A" and a rename to "B", a clash result of "B" leaves the flag alone, while
  // "C" sets it.
  if (name != model->GetName()) modelRenamed = true;
  model->SetName(name);
  // For a model with a static base, name and calibration path have to agree: the path is used to
  // find its trial, and CompleteOpenFiles renames a model whose path differs.
  if (model->HasStaticBase()) model->SetCalibrationFilePath(name);
  list.Add(std::move(item));
}

void BringWorkspaceUpToDate(CObjList& list) {
  CProcessingLog log;
  // Runs before the walk because it leaves currentModel at the model of the last calibration file,
  // and the walk assigns that model to the trials. It works on the global file list, whichever
  // list was passed in.
  RebuildWorkspaceModels(log);
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  CWorkspaceModelList* models = g_pWorkspaceModelList;
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    KWObject* item = list.GetAt(i);
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(item)) {
      if (files == nullptr) continue;
      if (IsCalibrationFile(file)) {
        files->activeCalibrationFile = file;
        continue;
      }
      files->SetActiveFile(file);
      if (models != nullptr && models->currentModel != nullptr) models->currentModel->AssignToMotionFile(*file);
      continue;
    }
    const int32_t code = ClassCodeOf(item);
    if (code == kReportGraph2D || code == kStaggerGraph2D) {
      if (auto* report = dynamic_cast<IWorkspaceReportItem*>(item)) report->RefreshData();
    } else if (code == kLinkModelHybridKinarm || code == kLinkModelQuorvin || code == kLinkModelTarvel ||
               code == kLinkModelHybrid) {
      auto* model = dynamic_cast<IWorkspaceLinkModel*>(item);
      if (model == nullptr) continue;
      // Becomes the model for the trials that follow it in the list, so list order decides which
      // model a trial is assigned to.
      if (code == kLinkModelHybrid && models != nullptr) models->currentModel = model;
      model->UpdateSegmentsAfterRead();
    } else if (code == kLinkModelVCM || code == kLinkModelKSX || code == kLinkModelK2D || code == kLinkModelKinArm) {
      // A classic model takes its standing trial back (no file record carries the flag).
      if (auto* model = dynamic_cast<IWorkspaceLinkModel*>(item)) model->UpdateSegmentsAfterRead();
    }
  }
  // The trial that was active when the workspace was saved is the active file again (else the last
  // trial of the list stays active).
  if (files == nullptr) return;
  for (ZIdCapDataFile* file : list.MotionFiles()) {
    const auto* c3d = dynamic_cast<const C3DFile*>(file);
    // Only the first trial marked as active is taken, and a calibration file is passed over even
    // when it carries the mark.
    if (c3d == nullptr || !c3d->SavedActive() || IsCalibrationFile(file)) continue;
    files->SetActiveFile(file);
    break;
  }
}

void WriteObjects(CObjList& list, RecordIo& io) {
  int32_t count = 0;
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    // Uses the same test as the write loop below. If the two differed, the stored count would not
    // match the entries that follow it.
    if (!IsUnstoredLibraryFile(list.GetAt(i))) ++count;
  }
  io.WriteInt(kTag, count);
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    KWObject* item = list.GetAt(i);
    if (IsUnstoredLibraryFile(item)) continue;
    const int32_t code = ClassCodeOf(item);
    io.WriteInt(kTag, code);
    // An item without a code has been counted, so its bare 0 is written, with no records or marker
    // behind it. ReadObjects passes over a 0 in the same way.
    if (code == kNoItem) {
      if (const auto* model = dynamic_cast<const IWorkspaceLinkModel*>(item)) g_unstoredModels.push_back(model->GetName());
      continue;
    }
    // The active trial is marked, so that the workspace opens again with it active.
    if (auto* c3d = dynamic_cast<C3DFile*>(item))
      c3d->SetSavedActive(g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->activeFile == c3d);
    io.SerializeItem(*item);
    WriteEndMarker(io);
  }
}

void ReadObjects(CObjList& list, RecordIo& io, bool& modelRenamed) {
  const int32_t version = list.m_FileVersion;
  int32_t count = 0;
  ReadCount(io, version, count, "items of the workspace");
  PendingRenames renames;
  for (int32_t i = 0; i < count && !io.Failed(); ++i) {
    int32_t code = kNoItem;
    if (!io.ReadInt(version, kTag, code)) break;  // a missing code record: nothing more to place
    if (code == kNoItem) continue;
    if (code == kRetiredItem) {
      ReadRetiredItem(io, version);
      continue;
    }
    std::unique_ptr<KWObject> item = CreateItem(code);
    if (item == nullptr) {
      // The records of a class that is not linked in are still in the stream. Skipping past the
      // next end marker lets the items behind it be read.
      SkipToEndMarker(io, version);
      continue;
    }
    // A motion file reads its signals from the workspace table, already read by now.
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(item.get())) file->m_pDataTable = g_pDataTable;
    // Cleared for each item: a flag left over from the one before would make the loop skip this
    // item's marker and take its characters for the next class code.
    list.endMarkerConsumed = false;
    io.SerializeItem(*item);
    // The half-read item has not been placed yet and is deleted on leaving the loop. Items placed
    // before it stay in the list.
    if (io.Failed()) break;
    if (const auto* report = dynamic_cast<const IWorkspaceReportItem*>(item.get())) {
      // Asked before the item joins the list, so a refused one is deleted here and ends the read.
      if (const std::string why = report->ReadRefusal(); !why.empty()) {
        io.Refuse(why);
        break;
      }
    }
    const bool consumed = list.endMarkerConsumed;
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(item.get())) {
      // A file without a name has nothing to clash with. It goes straight into the list and is not
      // registered in the file list.
      if (file->GetFileName().empty()) {
        list.Add(std::move(item));
      } else {
        PlaceMotionFile(list, std::move(item), file, renames);
      }
    } else if (auto* model = dynamic_cast<IWorkspaceLinkModel*>(item.get());
               model != nullptr && !model->GetName().empty()) {
      PlaceModel(list, std::move(item), model, renames, modelRenamed);
    } else {
      list.Add(std::move(item));
    }
    if (!consumed) ReadEndMarker(io, version);
  }
}

}  // namespace

void SerializeObjectRecords(CObjList& list, RecordIo& io, bool& modelRenamed) {
  if (io.IsStoring()) {
    // Emptied at the start of a write, so that TakeUnstoredModelNames tells of the latest write
    // alone.
    g_unstoredModels.clear();
    io.SerializeVersion(list);
    WriteObjects(list, io);
    return;
  }
  modelRenamed = false;
  if (!io.SerializeVersion(list)) return;
  ReadObjects(list, io, modelRenamed);
  if (!IsReadingLibrary()) BringWorkspaceUpToDate(list);
}

void SerializeTemplateRecords(CObjList& list, RecordIo& io) {
  if (!io.SerializeVersion(list)) return;
  if (io.IsStoring()) {
    // Gathered first because the count is stored ahead of the entries, and items that are not
    // report items must not be counted.
    std::vector<std::pair<int32_t, IWorkspaceReportItem*>> items;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
      const int32_t code = ClassCodeOf(list.GetAt(i));
      auto* report = dynamic_cast<IWorkspaceReportItem*>(list.GetAt(i));
      if (IsReportItemClassCode(code) && report != nullptr) items.emplace_back(code, report);
    }
    io.WriteInt(kTag, static_cast<int32_t>(items.size()));
    for (auto& [code, report] : items) {
      io.WriteInt(kTag, code);
      // The template calls take the underlying archive or stream, so the concrete kind of io has
      // to be found out first.
      if (auto* archive = dynamic_cast<ArchiveRecordIo*>(&io)) {
        report->SerializeTemplate(archive->Archive());
      } else if (auto* raw = dynamic_cast<RawRecordIo*>(&io)) {
        report->SerializeTemplateRaw(raw->Stream());
      }
    }
    return;
  }
  const int32_t version = list.m_FileVersion;
  int32_t count = 0;
  ReadCount(io, version, count, "items of the report template");
  for (int32_t i = 0; i < count && !io.Failed(); ++i) {
    int32_t code = kNoItem;
    if (!io.ReadInt(version, kTag, code)) break;
    // The writer above stores report item codes only, so any other code is passed over as a bare
    // record with nothing behind it.
    if (!IsReportItemClassCode(code)) continue;
    std::unique_ptr<KWObject> item = CreateItem(code);
    auto* report = dynamic_cast<IWorkspaceReportItem*>(item.get());
    if (report == nullptr) continue;
    // The list owns the item before its data is read, unlike in ReadObjects, so an item whose read
    // fails or is refused remains in the list. The report pointer stays valid because only the
    // ownership moves, not the object.
    list.Add(std::move(item));
    if (auto* archive = dynamic_cast<ArchiveRecordIo*>(&io)) {
      report->SerializeTemplate(archive->Archive());
    } else if (auto* raw = dynamic_cast<RawRecordIo*>(&io)) {
      report->SerializeTemplateRaw(raw->Stream());
    }
    if (io.Failed()) break;
    if (const std::string why = report->ReadRefusal(); !why.empty()) {
      io.Refuse(why);
      break;
    }
  }
}

// The four members below differ only in the RecordIo they wrap around their argument; the record
// code is shared by both flavours.
void CObjList::SerializeObjects(CArchive& ar, bool& modelRenamed) {
  ArchiveRecordIo io(ar);
  SerializeObjectRecords(*this, io, modelRenamed);
}

void CObjList::SerializeObjectsRaw(CRawStream& stream, bool& modelRenamed) {
  RawRecordIo io(stream);
  SerializeObjectRecords(*this, io, modelRenamed);
}

void CObjList::SerializeTemplateItems(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeTemplateRecords(*this, io);
}

void CObjList::SerializeTemplateItemsRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeTemplateRecords(*this, io);
}
