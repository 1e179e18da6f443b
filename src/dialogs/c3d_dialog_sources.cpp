/*
 * Reads the workspace anew on each call and copies what the dialogs need into plain structs, so no
 * pointers to files or table rows are handed out. The export source identifies a file by its
 * position among the object list's motion files; names, initial index and details all rely on that
 * same order.
 */
#include "dialogs/c3d_dialog_sources.h"

#include <algorithm>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

std::string ListedName(const ZIdCapDataFile& file, bool longFilenames) {
  return longFilenames ? file.GetFileName() : file.GetShortFileName();
}

// Uses the file's own signal table if it has one, else the global one. No table or no entry for
// the file gives an empty list.
std::vector<ExportEventSignal> EventSignalsOf(const ZIdCapDataFile& file) {
  std::vector<ExportEventSignal> events;
  CDataTable* table = file.m_pDataTable != nullptr ? file.m_pDataTable : g_pDataTable;
  int32_t entry = -1;
  if (table == nullptr || !table->FindFileEntry(file.GetFileName(), entry)) return events;
  for (int32_t i = 0;; ++i) {
    CRow* row = table->GetSignalAt(entry, SignalTypes::EVENT_LABEL, i);
    if (row == nullptr) break;
    ExportEventSignal signal;
    signal.name = row->signalName;
    const int32_t frames = row->GetFrameCount();
    // Frames are numbered from 1 here: a row of 3 frames is read at 1, 2 and 3, each time from
    // component 0.
    for (int32_t k = 0; k < frames; ++k) signal.times.push_back(row->GetValue(k + 1, 0));
    events.push_back(std::move(signal));
  }
  return events;
}

}  // namespace

std::vector<C3DManufacturerTexts> WorkspaceManufacturerSelection::SelectedC3DManufacturers() {
  std::vector<C3DManufacturerTexts> texts;
  const int32_t count = files_.GetSelectedCount();
  for (int32_t i = 0; i < count; ++i) {
    // The cast gives null both for a null pointer and for another file type, so the result can be
    // shorter than the selection.
    auto* file = dynamic_cast<C3DFile*>(files_.FindFile(files_.GetSelectedName(i)));
    if (file == nullptr) continue;
    texts.push_back({file->GetCompany(), file->GetSoftware(), file->GetVersionLabel()});
  }
  return texts;
}

std::vector<std::string> WorkspaceExportFileSource::ListedFileNames() {
  std::vector<std::string> names;
  for (const ZIdCapDataFile* file : objects_.MotionFiles()) names.push_back(ListedName(*file, longFilenames_));
  return names;
}

// Gives -1 when no file is active or the active one is not among the motion files.
int WorkspaceExportFileSource::InitialFileIndex() {
  const ZIdCapDataFile* active = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  const std::vector<ZIdCapDataFile*> motionFiles = objects_.MotionFiles();
  const auto at = std::find(motionFiles.begin(), motionFiles.end(), active);
  return active != nullptr && at != motionFiles.end() ? static_cast<int>(at - motionFiles.begin()) : -1;
}

std::optional<ExportSourceFile> WorkspaceExportFileSource::ListedFile(int index) {
  const std::vector<ZIdCapDataFile*> motionFiles = objects_.MotionFiles();
  if (index < 0 || index >= static_cast<int>(motionFiles.size())) return std::nullopt;
  const ZIdCapDataFile& file = *motionFiles[static_cast<std::size_t>(index)];
  ExportSourceFile found;
  found.listedName = ListedName(file, longFilenames_);
  found.fullPath = file.GetFileName();
  // For other file types processorType keeps its default.
  if (const auto* c3d = dynamic_cast<const C3DFile*>(&file)) found.processorType = c3d->GetInputProcessor();
  found.pointRate = file.GetPointRate();
  found.events = EventSignalsOf(file);
  return found;
}
