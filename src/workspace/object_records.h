// The object block of a workspace file and the item block of a report template: every item of
// the workspace object list stored with an int32 class code, in both workspace flavours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CObjList;
class CRawStream;
struct CRuntimeClass;
class KWObject;
class RecordIo;

// Report items (report graphs and report-page items) as the blocks see them.
class IWorkspaceReportItem {
 public:
  virtual ~IWorkspaceReportItem() = default;
  // The item's report-template form.
  virtual void SerializeTemplate(CArchive& ar) = 0;
  virtual void SerializeTemplateRaw(CRawStream& stream) = 0;
  // Rebuilds a graph's traces from the workspace after a read.
  virtual void RefreshData() {}
  // After a report template's items are read (before RefreshData): a graph builds the curves of
  // the templates it read and rescales.
  virtual void AfterTemplateRead() {}
  // The signals the item shows that no open file (nor GLOBAL) holds, as TYPE::FOLDER::NAME.
  virtual void ListSignalsNoFileHas(std::vector<std::string>& /*names*/) const {}
  // Why the item as read cannot be kept (which value, its limit); empty when it can. Every read of
  // report items, workspace and template, refuses the file on it.
  virtual std::string ReadRefusal() const { return std::string(); }
};

namespace kw::workspace {

inline constexpr int32_t kObjectBlockTag = 20000522;
// The end marker after every stored item: five character records "a9T8z".
inline constexpr char kEndMarker[] = {'a', '9', 'T', '8', 'z'};

enum ItemClassCode : int32_t {
  kNoItem = 0,
  kC3DFile = 1,
  kLinkModelKSX = 2,
  kReportGraph2D = 3,
  kRetiredItem = 4,
  kStaggerGraph2D = 5,
  kTextItem = 6,
  kTemporalDistanceReportItem = 7,
  kSubjectInfoItem = 8,
  kLaboratoryInfoItem = 9,
  kLinkModelVCM = 10,
  kBitmapReportItem = 11,
  kLinkModelHybrid = 12,
  kBalloonReportItem = 13,
  kLinkModelKinArm = 14,
  kLinkModelHybridKinarm = 15,
  kLinkModelQuorvin = 16,
  kLinkModelTarvel = 17,
  kLinkModelK2D = 18,
};

// The class name stored under a code ("" for 0, 4 and codes outside the table).
const char* ItemClassName(int32_t code);
bool IsModelClassCode(int32_t code);
bool IsReportItemClassCode(int32_t code);
// The runtime class of a code: the one set with SetItemClass, else the registered class of the
// code's name; null when none is linked in.
const CRuntimeClass* ItemClass(int32_t code);
// Replaces the class of a code (null restores the lookup by name).
void SetItemClass(int32_t code, const CRuntimeClass* runtimeClass);
// The code of an item, by kind-of tests in the order 1, 2, 18, 10, 14, 15, 16, 17, 12, 3, 5, 6, 7,
// 8, 9, 11, 13; 0 for null or a class outside the table.
int32_t ClassCodeOf(const KWObject* item);

// The names of the link models the last workspace write left out (kinds with no type code: they
// live in memory only); emptied by the call.
std::vector<std::string> TakeUnstoredModelNames();

// True while a workspace library is being read: the object reader then skips its post-read pass.
bool IsReadingLibrary();
void SetReadingLibrary(bool reading);

}  // namespace kw::workspace

// The object block and the template item block in either flavour (CObjList::SerializeObjects and
// its twins call these).
void SerializeObjectRecords(CObjList& list, RecordIo& io, bool& modelRenamed);
void SerializeTemplateRecords(CObjList& list, RecordIo& io);
