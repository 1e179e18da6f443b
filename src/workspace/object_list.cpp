/*
 * Keeps the items of a workspace in the order they were added and owns them, so that taking an
 * item out, swapping it and deleting it are separate operations. RemoveAt and RemoveAndDelete do
 * the deleting, and both also clear existingFile when it points at the item and drop the item's
 * calibration flag. That flag sits in a set keyed by the file's address, outside the object, so an
 * entry has to go before the address can be used again by another file.
 */
#include "workspace/object_list.h"

#include <algorithm>
#include <unordered_set>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"

namespace {
// Motion files carry no calibration flag of their own yet; the workspace keeps it beside them.
std::unordered_set<const ZIdCapDataFile*>& CalibrationFiles() {
  static std::unordered_set<const ZIdCapDataFile*> files;
  return files;
}

// Must run while the item is still alive, since the cast reads its runtime type; items that are
// not motion files pass through without effect.
void Forget(const KWObject* item) {
  if (const auto* file = dynamic_cast<const ZIdCapDataFile*>(item)) ForgetCalibrationFileFlag(file);
}
}  // namespace

bool IsCalibrationFile(const ZIdCapDataFile* file) {
  return file != nullptr && CalibrationFiles().count(file) != 0;
}

void SetCalibrationFileFlag(ZIdCapDataFile* file, bool calibration) {
  if (file == nullptr) return;
  if (calibration) {
    CalibrationFiles().insert(file);
  } else {
    CalibrationFiles().erase(file);
  }
}

void ForgetCalibrationFileFlag(const ZIdCapDataFile* file) { CalibrationFiles().erase(file); }

CObjList::CObjList() = default;

CObjList::~CObjList() {
  while (!items_.empty()) RemoveAt(0);
  // Comes after the items, because motion files read from a workspace hold this table in
  // m_pDataTable.
  delete g_pDataTable;
  g_pDataTable = nullptr;
}

KWObject* CObjList::GetAt(int32_t index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void CObjList::Add(KWObject* item) { Add(std::unique_ptr<KWObject>(item)); }

void CObjList::Add(std::unique_ptr<KWObject> item) {
  if (item == nullptr) return;
  items_.push_back(std::move(item));
}

int32_t CObjList::IndexOf(const KWObject* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int32_t>(i);
  }
  return -1;
}

std::unique_ptr<KWObject> CObjList::ReleaseAt(int32_t index) {
  if (index < 0 || index >= GetSize()) return nullptr;
  std::unique_ptr<KWObject> item = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  return item;
}

std::unique_ptr<KWObject> CObjList::ReplaceAt(int32_t index, std::unique_ptr<KWObject> item) {
  if (index < 0 || index >= GetSize() || item == nullptr) return nullptr;
  std::swap(items_[static_cast<size_t>(index)], item);
  // After the swap item holds the object that came out and now belongs to the caller. Its
  // calibration flag is left as it is.
  if (existingFile == item.get()) existingFile = nullptr;
  return item;
}

bool CObjList::RemoveAndDelete(KWObject* item) {
  if (item == nullptr) return false;
  std::unique_ptr<KWObject> owned;
  // Runs from the back so that an erase does not shift positions still to be visited. With [A, B,
  // A] the last A is taken over, the first is only released, and [B] remains.
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i].get() != item) continue;
    if (owned == nullptr) {
      owned = std::move(items_[i]);
    } else {
      (void)items_[i].release();  // the same object, owned once
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (owned == nullptr) return false;
  if (existingFile == item) existingFile = nullptr;
  Forget(owned.get());
  return true;
}

void CObjList::RemoveAt(int32_t index) {
  std::unique_ptr<KWObject> item = ReleaseAt(index);
  if (item == nullptr) return;
  // ReleaseAt has already emptied this position, so a hit means another entry holds the same
  // pointer and would be left dangling by a delete.
  if (IndexOf(item.get()) >= 0) {
    (void)item.release();  // still held at another position
    return;
  }
  if (existingFile == item.get()) existingFile = nullptr;
  Forget(item.get());
}

void CObjList::DeleteAll() {
  while (!items_.empty()) RemoveAt(GetSize() - 1);
}

std::vector<ZIdCapDataFile*> CObjList::MotionFiles() const {
  std::vector<ZIdCapDataFile*> files;
  for (const auto& item : items_) {
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(item.get())) files.push_back(file);
  }
  return files;
}
