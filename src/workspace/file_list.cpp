/*
 * Keeps the workspace's motion files findable by name and works out which are selected.
 * sortedNames and sortedFiles run in parallel, so the index a binary search finds in the first
 * gives the file in the second, while selectedNames holds only names that are resolved through
 * them. Calibration files stay in the object list alone. SetSelection turns a text into a mode or
 * an active file, RebuildSelection derives the selected names from that, and the filter then drops
 * names. Library files are read on first use through the callbacks in document, and a changed
 * selection marks the data table's index stale.
 */
#include "workspace/file_list.h"

#include <algorithm>
#include <cctype>

#include "core/paths.h"
#include "core/string_table.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "workspace/name_clash.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

CWorkspaceFileList* g_pWorkspaceFileList = nullptr;
CWorkspaceModelList* g_pWorkspaceModelList = nullptr;
IWorkspaceLinkModel* g_pOpenSimExportModel = nullptr;

namespace {
using kw::data::kMissing;

// An index out of range, negative ones included, gives a default value: a null pointer or an empty
// string. The accessors by index rely on this instead of checking for themselves.
template <typename List>
auto ItemAt(const List& list, int32_t i) -> typename List::value_type {
  if (i < 0 || static_cast<size_t>(i) >= list.size()) return typename List::value_type{};
  return list[static_cast<size_t>(i)];
}

bool SameNameNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Small list operations

bool FindSortedNoCase(const std::vector<std::string>& list, const std::string& name, int32_t& index) {
  // The list must already be in CompareNoCase order. On a miss, index is where the name has to be
  // inserted to keep that order. With {"a", "c", "e"} and "d", the search starts at 1, moves low
  // to 2 and stops at "e", giving 2; with "f" it also stops at "e", which is smaller, and gives 3.
  const int32_t n = static_cast<int32_t>(list.size());
  index = 0;
  if (n == 0) return false;
  int32_t low = 0;
  int32_t high = n - 1;
  index = high / 2;
  while (low < high) {
    const int cmp = CompareNoCase(list[static_cast<size_t>(index)], name);
    if (cmp == 0) return true;
    if (cmp > 0) {
      // Clamped at both ends so that index stays a valid subscript. low can pass high by one, and
      // the check after the loop still gives the right place then.
      high = std::max(index - 1, 0);
    } else {
      low = std::min(index + 1, n - 1);
    }
    index = (low + high) / 2;
  }
  // The loop ends without having compared the entry it stopped at, so a match may still be found
  // here.
  if (index < n) {
    const int cmp = CompareNoCase(list[static_cast<size_t>(index)], name);
    if (cmp == 0) return true;
    if (cmp < 0) ++index;
  }
  return false;
}

void InsertStringAt(std::vector<std::string>& list, int32_t position, const std::string& text) {
  // A position outside the list is moved to the nearer end, so the insert iterator is valid for
  // any value.
  const auto at = std::clamp<int64_t>(position, 0, static_cast<int64_t>(list.size()));
  list.insert(list.begin() + at, text);
}

void SortNamesNoCase(std::vector<std::string>& list) {
  auto lower = [](std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t i = 1; i < list.size(); ++i) {
      // Strictly greater: names equal but for case are not swapped. They keep their order, and the
      // loop is sure to end.
      if (lower(list[i - 1]) > lower(list[i])) {
        std::swap(list[i - 1], list[i]);
        swapped = true;
      }
    }
  }
}

std::string JoinLibraryName(const std::string& workspaceName, const std::string& name) {
  // "s1.kwo" and "GLOBAL" give "s1.kwo\GLOBAL". An empty workspace name gives the name alone,
  // without a leading separator.
  if (workspaceName.empty() || workspaceName.back() == '\\' || workspaceName.back() == '/') return workspaceName + name;
  return workspaceName + '\\' + name;
}

bool IsLibraryFile(const ZIdCapDataFile* file) { return file != nullptr && file->m_FromWorkspaceLibrary; }

// ---------------------------------------------------------------------------------------------
// CWorkspaceModelList

std::vector<IWorkspaceLinkModel*> CWorkspaceModelList::Models(const CObjList& list) {
  std::vector<IWorkspaceLinkModel*> models;
  // Objects of other kinds, and null entries, fail the cast and are passed by. An index into the
  // result therefore counts models, not positions in the object list.
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    if (auto* model = dynamic_cast<IWorkspaceLinkModel*>(list.GetAt(i))) models.push_back(model);
  }
  return models;
}

IWorkspaceLinkModel* CWorkspaceModelList::FindModelByName(const std::string& name, const CObjList& list) {
  for (IWorkspaceLinkModel* model : Models(list)) {
    if (SameNameNoCase(model->GetName(), name)) return model;
  }
  return nullptr;
}

IWorkspaceLinkModel* CWorkspaceModelList::GetModelAt(const CObjList& list, int32_t index) {
  return ItemAt(Models(list), index);
}

int32_t CWorkspaceModelList::GetModelCount(const CObjList& list) { return static_cast<int32_t>(Models(list).size()); }

IWorkspaceLinkModel* CWorkspaceModelList::FindWorkspaceModel(const std::string& name) {
  IWorkspaceLinkModel* model = FindModelByName(name, objectList);
  // A model whose reading was deferred is read when it is first looked up by name. The model is
  // returned even if it is still not loaded afterwards, unlike a motion file in LoadIfIndexed.
  if (model != nullptr && !model->IsLoaded() && document != nullptr && document->loadIndexedModel) {
    document->loadIndexedModel(*model);
  }
  return model;
}

IWorkspaceLinkModel* CWorkspaceModelList::GetSingleModel() const {
  // Null both for no model and for several, so a caller gets a model only when there is no choice
  // to make.
  const std::vector<IWorkspaceLinkModel*> models = Models(objectList);
  return models.size() == 1 ? models.front() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CWorkspaceFileList: lookups

CWorkspaceFileList::CWorkspaceFileList(CObjList& objects, CWorkspaceModelList& models)
    : objectList(objects), modelList(models) {
  // The model list reaches the deferred-load callback through this pointer, which is valid only as
  // long as this object lives.
  modelList.document = &document;
}

CWorkspaceFileList::~CWorkspaceFileList() {
  // Cleared only while it is still this object's own, so that a pointer set since by another file
  // list is kept.
  if (modelList.document == &document) modelList.document = nullptr;
}

bool CWorkspaceFileList::FindSortedName(const std::string& name, int32_t& index) const {
  return FindSortedNoCase(sortedNames, name, index);
}

bool CWorkspaceFileList::FindSelectedName(const std::string& name, int32_t& index) const {
  return FindSortedNoCase(selectedNames, name, index);
}

bool CWorkspaceFileList::FindTagName(const std::string& name, int32_t& index) const {
  return FindSortedNoCase(tagNames, name, index);
}

ZIdCapDataFile* CWorkspaceFileList::LoadIfIndexed(ZIdCapDataFile* file) {
  // Files not from a library and files already loaded are returned unchanged. So is a deferred
  // file when no load callback is set, still without its data.
  if (file != nullptr && file->m_FromWorkspaceLibrary && !file->m_DataLoaded && document.loadIndexedMotionFile) {
    document.loadIndexedMotionFile(*file);
    // A library file whose data could not be read (the library said why) is not handed out: its
    // name and frame count alone would pass for a trial without data.
    if (!file->m_DataLoaded) return nullptr;
  }
  return file;
}

bool CWorkspaceFileList::MayReadLibraryWorkspace(const std::string& workspacePath) {
  // Without a callback there is nothing to compare the file with, and the read is allowed.
  return !document.mayReadLibraryWorkspace || document.mayReadLibraryWorkspace(workspacePath);
}

ZIdCapDataFile* CWorkspaceFileList::FindFileNoLoad(const std::string& name) const {
  int32_t index = 0;
  // Leaves a deferred file unread, which suits callers that need just its name, its tags or the
  // pointer itself.
  if (!FindSortedName(name, index)) return nullptr;
  return ItemAt(sortedFiles, index);
}

// Null means either that no file has this name or that a library file's data could not be read.
ZIdCapDataFile* CWorkspaceFileList::FindFile(const std::string& name) { return LoadIfIndexed(FindFileNoLoad(name)); }

ZIdCapDataFile* CWorkspaceFileList::GetLoadedFile(int32_t workspace, int32_t entry) {
  // The name is built for the current mode, so the same pair of indexes can mean a library entry
  // or a selected name.
  return FindFile(GetSelectionName(workspace, entry));
}

bool CWorkspaceFileList::IsFileSelected(const ZIdCapDataFile* file) const {
  if (file == nullptr) return false;
  int32_t index = 0;
  return FindSelectedName(file->GetFileName(), index);
}

bool CWorkspaceFileList::IsKnownTag(const std::string& text) const {
  return std::any_of(tagNames.begin(), tagNames.end(),
                     [&](const std::string& tag) { return SameNameNoCase(tag, text); });
}

ZIdCapDataFile* CWorkspaceFileList::FindCalibrationFileByPath(const std::string& path) {
  if (path.empty()) return nullptr;
  // Models ask for their standing trial at each step of a build: no list or name is copied.
  for (int32_t i = 0; i < objectList.GetSize(); ++i) {
    auto* file = dynamic_cast<ZIdCapDataFile*>(objectList.GetAt(i));
    // Calibration files are not in the sorted lists, which is why the object list is walked.
    if (file != nullptr && IsCalibrationFile(file) && CompareNoCase(file->m_FileName, path) == 0) return file;
  }
  return nullptr;
}

ZIdCapDataFile* CWorkspaceFileList::FindOpenFileByPath(const std::string& path, bool motionFiles,
                                                       bool calibrationFiles) {
  if (path.empty()) return nullptr;
  // The plain name comparisons run first for both kinds, before any path is resolved. Within each
  // pass a motion file is preferred, but a calibration file matching by name comes before a motion
  // file that matches only by identity.
  if (motionFiles)
    if (ZIdCapDataFile* file = FindFileNoLoad(path)) return file;
  if (calibrationFiles)
    if (ZIdCapDataFile* file = FindCalibrationFileByPath(path)) return file;
  // A path that is no file on disk can only be another spelling of an open name.
  const PathIdentity wanted = IdentityOfPath(path);
  const auto names = [&](const ZIdCapDataFile* file) {
    return SameFileIdentity(wanted, IdentityOfPath(file->GetFileName(), wanted.onDisk));
  };
  if (motionFiles)
    for (ZIdCapDataFile* file : sortedFiles)
      if (file != nullptr && names(file)) return file;
  if (calibrationFiles)
    for (ZIdCapDataFile* file : objectList.MotionFiles())
      if (IsCalibrationFile(file) && names(file)) return file;
  return nullptr;
}

int32_t CWorkspaceFileList::GetFileEntryIndex(const std::string& name) const {
  int32_t index = 0;
  // Without a data table the result is 0.
  if (g_pDataTable != nullptr) g_pDataTable->FindFileEntry(name, index);
  return index;
}

// ---------------------------------------------------------------------------------------------
// By index

std::string CWorkspaceFileList::GetRegisteredNameAt(int32_t i) const { return ItemAt(sortedNames, i); }

ZIdCapDataFile* CWorkspaceFileList::GetRegisteredFileAt(int32_t i) const { return ItemAt(sortedFiles, i); }

std::string CWorkspaceFileList::GetRegisteredShortNameAt(int32_t i) {
  // Reads a deferred library file just to name it. The text is empty when that fails or the index
  // is out of range.
  ZIdCapDataFile* file = LoadIfIndexed(ItemAt(sortedFiles, i));
  return file != nullptr ? file->GetShortFileName() : std::string();
}

ZIdCapDataFile* CWorkspaceFileList::GetObjectListMotionFileAt(int32_t i) const { return ItemAt(objectList.MotionFiles(), i); }

int32_t CWorkspaceFileList::GetObjectListMotionFileCount() const {
  return static_cast<int32_t>(objectList.MotionFiles().size());
}

std::string CWorkspaceFileList::GetTagNameAt(int32_t i) const { return ItemAt(tagNames, i); }

std::string CWorkspaceFileList::GetSelectedName(int32_t i) const { return ItemAt(selectedNames, i); }

ZIdCapDataFile* CWorkspaceFileList::GetSelectedFileNoLoad(int32_t i) const {
  // Checked here because GetSelectedName gives an empty text for a bad index, which would then be
  // searched for as a name.
  if (i < 0 || i >= GetSelectedCount()) return nullptr;
  return FindFileNoLoad(GetSelectedName(i));
}

ZIdCapDataFile* CWorkspaceFileList::GetSelectedFile(int32_t i) { return LoadIfIndexed(GetSelectedFileNoLoad(i)); }

std::string CWorkspaceFileList::GetSelectedFileName(int32_t i) {
  ZIdCapDataFile* file = GetSelectedFile(i);
  return file != nullptr ? file->GetFileName() : std::string();
}

std::string CWorkspaceFileList::GetSelectedShortFileName(int32_t i) {
  ZIdCapDataFile* file = GetSelectedFile(i);
  return file != nullptr ? file->GetShortFileName() : std::string();
}

// ---------------------------------------------------------------------------------------------
// Library views

const std::vector<LibraryWorkspace>& CWorkspaceFileList::LibraryWorkspaces() const {
  // Static, because the method returns a reference and needs something lasting to refer to when no
  // library is attached.
  static const std::vector<LibraryWorkspace> none;
  return document.libraryWorkspaces != nullptr ? *document.libraryWorkspaces : none;
}

int32_t CWorkspaceFileList::GetLibraryWorkspaceCount() const {
  return static_cast<int32_t>(LibraryWorkspaces().size());
}

int32_t CWorkspaceFileList::GetSelectionCount(int32_t i) const {
  const auto& workspaces = LibraryWorkspaces();
  // i matters only in the two library modes. With two workspaces of 3 and 5 files, i = 1 gives 5
  // in the each-workspace mode and 1 in the globals mode; i = 2 gives 0 in both. In the other
  // modes the plain selection count is returned whatever i is.
  const bool valid = i >= 0 && static_cast<size_t>(i) < workspaces.size();
  if (eachWorkspaceMode) return valid ? static_cast<int32_t>(workspaces[static_cast<size_t>(i)].fileNames.size()) : 0;
  if (allWorkspaceGlobalsMode) return valid ? 1 : 0;
  return GetSelectedCount();
}

std::string CWorkspaceFileList::GetSelectionName(int32_t i, int32_t j) const {
  // Must test the modes in the same order as GetSelectionCount, whose result bounds j. The globals
  // mode ignores j, and the plain selection ignores i.
  if (eachWorkspaceMode) return GetLibraryFileEntryName(i, j);
  if (allWorkspaceGlobalsMode) return GetLibraryGlobalName(i);
  return GetSelectedName(j);
}

std::string CWorkspaceFileList::GetLibraryWorkspaceName(int32_t i) const {
  const auto& workspaces = LibraryWorkspaces();
  if (i < 0 || static_cast<size_t>(i) >= workspaces.size()) return {};
  return workspaces[static_cast<size_t>(i)].relativeName;
}

std::string CWorkspaceFileList::GetEachWorkspaceName(int32_t i) const {
  return eachWorkspaceMode ? GetLibraryWorkspaceName(i) : std::string();
}

std::string CWorkspaceFileList::GetLibraryFileEntryName(int32_t i, int32_t j) const {
  const auto& workspaces = LibraryWorkspaces();
  std::string fileName;
  // In the each-workspace mode, "s1.kwo" with the entry "walk.c3d" gives "s1.kwo\walk.c3d". In
  // other modes the workspace part is empty and the entry's name stands alone.
  if (i >= 0 && static_cast<size_t>(i) < workspaces.size()) fileName = ItemAt(workspaces[static_cast<size_t>(i)].fileNames, j);
  return JoinLibraryName(GetEachWorkspaceName(i), fileName);
}

std::string CWorkspaceFileList::GetLibraryGlobalName(int32_t i) const {
  return JoinLibraryName(GetLibraryWorkspaceName(i), "GLOBAL");
}

// ---------------------------------------------------------------------------------------------
// Changes

void CWorkspaceFileList::MarkSignalIndexStale() const {
  // Has to follow a change to selectedNames, as the data table's index would otherwise still count
  // as valid for the old selection.
  if (g_pDataTable != nullptr) g_pDataTable->IndexValid = false;
}

void CWorkspaceFileList::ClearModes() {
  allFilesMode = tagMode = globalMode = eachWorkspaceMode = allWorkspaceGlobalsMode = false;
}

void CWorkspaceFileList::InsertSelectedName(const std::string& name) {
  int32_t index = 0;
  // A name already selected, in whatever case, changes nothing and leaves the signal index valid.
  // Otherwise index is the place that keeps the list sorted for the binary search.
  if (FindSelectedName(name, index)) return;
  InsertStringAt(selectedNames, index, name);
  MarkSignalIndexStale();
}

void CWorkspaceFileList::AddFileTags(const ZIdCapDataFile* file) {
  for (const std::string& tag : file->m_Tags) {
    int32_t index = 0;
    // Tags are kept once each and in order, so files sharing a tag add a single entry.
    if (!FindTagName(tag, index)) InsertStringAt(tagNames, index, tag);
  }
}

void CWorkspaceFileList::AddFileToWorkspace(ZIdCapDataFile* file) {
  if (file == nullptr) return;
  objectList.Add(file);
  if (!IsCalibrationFile(file)) RegisterFile(file);
}

void CWorkspaceFileList::RegisterFile(ZIdCapDataFile* file) {
  // A calibration file or a name already registered is passed by, so the first file with a name
  // keeps it. Callers need not check beforehand.
  if (file == nullptr || IsCalibrationFile(file)) return;
  const std::string name = file->GetFileName();
  int32_t index = 0;
  if (FindSortedName(name, index)) return;
  InsertStringAt(sortedNames, index, name);
  // The same index as for the name just inserted: the two lists must change together, or lookups
  // would return another file.
  sortedFiles.insert(sortedFiles.begin() + index, file);
  // A file that arrives late joins the current selection if the mode or text covers it and the
  // filter lets it through. Under "MULTIPLE_SELECTION" no mode is normally set, so new files stay
  // unselected.
  if (FileMatchesSelection(file, selectionText) && FilePassesFilter(file, filterExpression)) InsertSelectedName(name);
  AddFileTags(file);
}

void CWorkspaceFileList::RemoveFile(uint32_t stringResource) { RemoveFile(LoadResourceString(stringResource)); }

bool CWorkspaceFileList::UnregisterFile(ZIdCapDataFile* file) {
  // Searched by pointer, not by name, so it works even if the file's own name no longer agrees
  // with its entry. The file is not deleted here and stays in the object list.
  const auto at = std::find(sortedFiles.begin(), sortedFiles.end(), file);
  if (file == nullptr || at == sortedFiles.end()) return false;
  const auto index = at - sortedFiles.begin();
  // Copied before the erase, since the selected names are searched for it afterwards.
  const std::string name = sortedNames[static_cast<size_t>(index)];
  sortedNames.erase(sortedNames.begin() + index);
  sortedFiles.erase(at);
  int32_t selected = 0;
  if (FindSelectedName(name, selected)) {
    selectedNames.erase(selectedNames.begin() + selected);
    MarkSignalIndexStale();
  }
  if (activeFile == file) activeFile = nullptr;
  return true;
}

void CWorkspaceFileList::RemoveFile(const std::string& name) {
  int32_t index = 0;
  if (FindSortedName(name, index)) {
    ZIdCapDataFile* file = sortedFiles[static_cast<size_t>(index)];
    // Taken out of the lists and the active pointers before it is deleted, so that none of them is
    // left pointing at freed memory.
    UnregisterFile(file);
    if (activeCalibrationFile == file) activeCalibrationFile = nullptr;
    // The object list deletes the file if it holds it; a file it does not hold is deleted here
    // instead.
    if (!objectList.RemoveAndDelete(file)) {
      ForgetCalibrationFileFlag(file);
      delete file;
    }
  }
  // The selection text may no longer name a file that is gone; left alone, the next rebuild would
  // take it for a tag.
  if (selectionText == name) SetSelection("ALL_FILES", false);
}

void CWorkspaceFileList::RenameRegisteredFile(const std::string& oldName, const std::string& newName) {
  // The entries are taken out under the old name and the file is registered again under the new
  // one, because changing a name in place would break the sort order. newName has to be free:
  // RegisterFile passes by a name that is taken, and the file would be in neither list.
  int32_t selected = 0;
  if (FindSelectedName(oldName, selected)) {
    selectedNames.erase(selectedNames.begin() + selected);
    MarkSignalIndexStale();
  }
  ZIdCapDataFile* file = nullptr;
  int32_t index = 0;
  if (FindSortedName(oldName, index)) {
    file = sortedFiles[static_cast<size_t>(index)];
    sortedNames.erase(sortedNames.begin() + index);
    sortedFiles.erase(sortedFiles.begin() + index);
  }
  // Remembered first, because the next call overwrites selectionText.
  const bool reselect = selectionText == oldName;
  if (reselect) SetSelection("ALL_FILES", false);
  // A calibration file has no entry in the sorted lists and is found by its path. RegisterFile
  // then ignores it, so only its name changes.
  if (file == nullptr) {
    file = FindFileNoLoad(oldName);
    if (file == nullptr) file = FindCalibrationFileByPath(oldName);
  }
  if (file != nullptr) {
    file->SetFileName(newName);
    RegisterFile(file);
  }
  // Only after the file is registered: SetSelection looks the text up and would treat an unknown
  // name as a tag.
  if (reselect) SetSelection(newName, false);
}

void CWorkspaceFileList::SetSelection(const std::string& text, bool multiple) {
  // At most one mode is set again below. None remains set when a single file or a list of picked
  // names is selected.
  ClearModes();
  int32_t index = 0;
  if (!multiple) {
    if (FindSortedName(text, index)) selectionText = text;
  } else {
    selectionText = "MULTIPLE_SELECTION";
    // Nothing to add. The earlier names stay selected, now as a multiple selection with no mode.
    if (FindSelectedName(text, index)) return;
  }
  if (text.empty() || SameNameNoCase(text, "ALL_FILES")) {
    allFilesMode = true;
    SetActiveFile(nullptr);
    selectionText = "ALL_FILES";
  } else if (SameNameNoCase(text, "GLOBAL")) {
    globalMode = true;
    SetActiveFile(nullptr);
    selectionText = "GLOBAL";
  } else if (SameNameNoCase(text, "EACH_KWO_WORKSPACE")) {
    eachWorkspaceMode = true;
    selectionText = "EACH_KWO_WORKSPACE";
    SetActiveFile(nullptr);
  } else if (SameNameNoCase(text, "ALL_KWO_GLOBALS")) {
    allWorkspaceGlobalsMode = true;
    selectionText = "ALL_KWO_GLOBALS";
    SetActiveFile(nullptr);
  } else if (multiple) {
    // Picked names add up in selectedNames and have no single active file. RebuildSelection leaves
    // them alone because the selection text is now "MULTIPLE_SELECTION".
    SetActiveFile(nullptr);
    InsertSelectedName(text);
  } else {
    // Loads the file if its data was deferred. A text for which no file is returned is taken as a
    // tag.
    ZIdCapDataFile* file = FindFile(text);
    selectionText = text;
    if (file != nullptr) {
      SetActiveFile(file);
    } else {
      tagMode = true;
      SetActiveFile(nullptr);
    }
  }
  // multiple is passed as keepSelected, so a reserved text such as "GLOBAL" is added to the names
  // picked before instead of replacing them.
  RebuildSelection(true, multiple);
  // The filter outlives a change of selection and has to be applied again, since the rebuild
  // brings back names it had removed.
  if (!filterExpression.empty()) ApplySelectionFilter(filterExpression);
}

void CWorkspaceFileList::SelectFiles(const std::string& expression, const std::vector<std::string>& names) {
  filterExpression = expression;
  // The first name replaces the selection and the others add to it: {"a.c3d", "b.c3d"} ends as a
  // multiple selection of both. The filter is stored beforehand so that these calls apply it. With
  // no names, the selection stays as it was.
  for (size_t i = 0; i < names.size(); ++i) SetSelection(names[i], i != 0);
}

void CWorkspaceFileList::DeselectName(const std::string& name) {
  const auto it = std::find_if(selectedNames.begin(), selectedNames.end(),
                               [&](const std::string& selected) { return SameNameNoCase(selected, name); });
  if (it == selectedNames.end()) return;
  selectedNames.erase(it);
  // What is left no longer matches a mode or a tag. As a multiple selection it survives
  // RebuildSelection, which would otherwise bring the name back.
  ClearModes();
  selectionText = "MULTIPLE_SELECTION";
  MarkSignalIndexStale();
}

void CWorkspaceFileList::ApplySelectionFilter(std::string expression) {
  MakeUpperLocale(expression);
  // expression is a copy, so passing filterExpression itself, as SetSelection does, is fine. An
  // empty text drops the filter but does not bring back names removed earlier; that takes a
  // rebuild.
  filterExpression = expression;
  if (filterExpression.empty()) return;
  // Runs backwards so that an erase does not shift the entries still to be tested.
  for (int32_t i = GetSelectedCount(); i-- > 0;) {
    if (SelectedFilePassesFilter(i)) continue;
    selectedNames.erase(selectedNames.begin() + i);
    MarkSignalIndexStale();
  }
}

void CWorkspaceFileList::RebuildTagList() {
  tagNames.clear();
  for (ZIdCapDataFile* file : sortedFiles) {
    if (!IsCalibrationFile(file)) AddFileTags(file);
  }
}

void CWorkspaceFileList::RebuildSelection(bool selectionOnly, bool keepSelected) {
  // Picked names cannot be worked out again from this text, so they are kept. The sorted lists and
  // tags are not rebuilt in this case either.
  if (selectionText == "MULTIPLE_SELECTION") return;
  MarkSignalIndexStale();
  if (!keepSelected) selectedNames.clear();
  const std::vector<ZIdCapDataFile*> files = objectList.MotionFiles();
  if (!selectionOnly) {
    tagNames.clear();
    sortedNames.clear();
    sortedFiles.clear();
    // RegisterFile refills all the lists, including the selected names that match the mode and
    // filter. It inserts in order, so the sort at the end is not needed here.
    for (ZIdCapDataFile* file : files) {
      if (!IsCalibrationFile(file)) RegisterFile(file);
    }
    return;
  }
  RebuildTagList();
  if (allFilesMode || eachWorkspaceMode) {
    for (ZIdCapDataFile* file : files) {
      // The comparison picks the kind of file: the all-files mode takes those that are not from a
      // library, the each-workspace mode takes library files alone.
      if (!IsCalibrationFile(file) && IsLibraryFile(file) == eachWorkspaceMode) InsertSelectedName(file->GetFileName());
    }
  } else if (globalMode) {
    selectedNames.push_back("GLOBAL");
    MarkSignalIndexStale();
  } else if (allWorkspaceGlobalsMode) {
    for (int32_t i = 0; i < GetLibraryWorkspaceCount(); ++i) {
      selectedNames.push_back(GetLibraryGlobalName(i));
      MarkSignalIndexStale();
    }
  } else if (FindFile(selectionText) != nullptr) {
    // A file's name is tried before a tag, as in SetSelection, so a text that is both selects just
    // the file.
    InsertSelectedName(selectionText);
  } else {
    for (ZIdCapDataFile* file : files) {
      if (!IsCalibrationFile(file) && file->IsInFileSet(selectionText)) InsertSelectedName(file->GetFileName());
    }
  }
  // The global names above were appended at the end, and FindSelectedName's binary search needs
  // the whole list in order.
  std::stable_sort(selectedNames.begin(), selectedNames.end(),
                   [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
}

void CWorkspaceFileList::SetActiveFile(ZIdCapDataFile* file) {
  activeFile = file;
  // Clearing the active file leaves the active calibration file and the current model as they
  // were.
  if (file == nullptr) return;
  activeCalibrationFile = FindCalibrationFileByPath(file->GetCalibrationFileName());
  // May read a deferred model. If the file's model is not in the workspace, the current model
  // becomes null instead of staying the previous file's.
  IWorkspaceLinkModel* model = modelList.FindWorkspaceModel(file->GetModelName());
  if (model != nullptr) model->ClearFlags();
  modelList.currentModel = model;
}

// ---------------------------------------------------------------------------------------------
// Filters

bool CWorkspaceFileList::FileMatchesSelection(const ZIdCapDataFile* file, const std::string& text) const {
  if (file == nullptr) return false;
  if (allFilesMode && !IsLibraryFile(file)) return true;
  if (eachWorkspaceMode && IsLibraryFile(file)) return true;
  if (tagMode && file->IsInFileSet(text)) return true;
  // Unlike the lookups, this comparison is case-sensitive.
  return file->GetFileName() == text;
}

bool CWorkspaceFileList::FilePassesFilter(const ZIdCapDataFile* file, const std::string& expression) const {
  if (file == nullptr) return false;
  if (expression.empty()) return true;
  bool flag = false;
  const CValueData result =
      EvaluateExpressionWithValues(file->GetFileName(), file->GetModelName(), nullptr, expression, &flag);
  // Only a single number counts as an answer: 1 passes, while 0, the missing value, a text or a
  // result of several values rejects the file.
  if (result.kind != CValueData::kNumber || result.values.size() != 1 || result.values[0].size() != 1) return false;
  const double value = result.values[0][0];
  return value != 0.0 && value != kMissing;
}

bool CWorkspaceFileList::SelectedFilePassesFilter(int32_t i) const {
  // A selected name without a registered file gives null here and does not pass. The file is
  // fetched without loading its data, unlike in NamedFilePassesFilter.
  return FilePassesFilter(GetSelectedFileNoLoad(i), filterExpression);
}

bool CWorkspaceFileList::NamedFilePassesFilter(const std::string& name, const std::string& expression) {
  return FilePassesFilter(FindFile(name), expression);
}

// ---------------------------------------------------------------------------------------------
// Calibration files of the selection

namespace {
std::vector<std::string> SelectedCalibrationNames(CWorkspaceFileList& list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.GetSelectedCount(); ++i) {
    // Loads deferred files, as the calibration name is asked of the loaded file; one that cannot
    // be read is left out.
    ZIdCapDataFile* file = list.FindFile(list.GetSelectedName(i));
    if (file == nullptr) continue;
    const std::string name = file->GetCalibrationFileName();
    // Each name is kept once, in the order of the selection. Files using "s1.c3d", "s1.c3d" and
    // "s2.c3d" count as 2, and k = 1 is "s2.c3d".
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}
}  // namespace

int32_t CWorkspaceFileList::CountSelectedCalibrationFiles() {
  return static_cast<int32_t>(SelectedCalibrationNames(*this).size());
}

ZIdCapDataFile* CWorkspaceFileList::GetSelectedCalibrationFile(int32_t k) {
  // A k out of range gives an empty path, for which the lookup returns null.
  return FindCalibrationFileByPath(ItemAt(SelectedCalibrationNames(*this), k));
}

// ---------------------------------------------------------------------------------------------
// IWorkspaceServices


void CWorkspaceFileList::LoadIndexedMotionFile(IMotionFileInfo& file) {
  // The outcome is not returned, so a caller has to look at the file's loaded state. Other
  // implementations of the interface are ignored.
  if (auto* motionFile = dynamic_cast<ZIdCapDataFile*>(&file)) LoadIfIndexed(motionFile);
}

void CWorkspaceFileList::SetModifiedFlag(bool modified) {
  if (document.setModified) document.setModified(modified);
}

WorkspaceClashState& CWorkspaceFileList::ClashState() { return objectList.clash; }

bool CWorkspaceFileList::FindClash(std::string& name) {
  // A callback set in document takes the place of the search through the object list.
  return document.findClash ? document.findClash(name) : CClashActionDlg::FindClash(objectList, name, false);
}

std::optional<std::string> CWorkspaceFileList::AskClashAction(const std::string& fileName) {
  return CClashActionDlg::AskClashAction(fileName);
}
