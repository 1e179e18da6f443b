/*
 * Opens, calibrates and closes the trials and models of the workspace, working on the global file
 * list, model list and signal table and telling the user interface through Views. An open reads
 * through the hooks in Readers; CompleteOpenFiles then calibrates models and assigns trials,
 * either after each file or once when the outermost OpenFilesBatch ends. Read notes are gathered
 * over nested scopes in the same way and shown together. Closing takes the objects out first and
 * refreshes the views afterwards, with the signal index rebuilt before the data tree is filled.
 * Model, calibration file and trial find each other by name, so the order in which names are set
 * matters throughout.
 */
#include "workspace/open_close.h"

#include <memory>
#include <exception>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/message_boxes.h"
#include "core/out_of_memory.h"
#include "core/paths.h"
#include "core/scoped_value.h"
#include "core/processing_log.h"
#include "core/string_table.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/sample_memory.h"
#include "platform/files_read.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "workspace/object_list.h"
#include "workspace/object_records.h"
#include "workspace/workspace_history.h"
#include "workspace/workspace_model.h"

namespace kw::workspace {
namespace {
// Stands in when no views are installed, so that callers of Views need no null check.
IWorkspaceViews& NoViews() {
  static IWorkspaceViews views;
  return views;
}
IWorkspaceViews* g_views = nullptr;
}  // namespace

IWorkspaceViews& Views() { return g_views != nullptr ? *g_views : NoViews(); }

// Hands back the former pointer so that a caller can restore it. The views are not owned here, so
// they must outlive their installation.
IWorkspaceViews* SetViews(IWorkspaceViews* views) {
  IWorkspaceViews* previous = g_views;
  g_views = views;
  return previous;
}

// One shared set of hooks. The code here tests a hook before calling it, and that test has to stay
// wherever a hook may be unset.
WorkspaceReaders& Readers() {
  static WorkspaceReaders readers;
  return readers;
}

namespace {
bool g_takeOpenTrial = false;
}  // namespace

bool SetTakeOpenTrialAsCalibrationFile(bool on) {
  const bool previous = g_takeOpenTrial;
  g_takeOpenTrial = on;
  return previous;
}

namespace {
int g_openBatches = 0;
bool g_completionDeferred = false;
// The exceptions in flight when the outermost batch began.
int g_batchExceptions = 0;

// Whether an open completes now: false inside a batch, which completes at its end.
bool CompleteOpenNow() {
  if (g_openBatches == 0) return true;
  // Notes only that a completion is due, not how many, so ten files opened in one batch lead to a
  // single CompleteOpenFiles.
  g_completionDeferred = true;
  return false;
}
}  // namespace

OpenFilesBatch::OpenFilesBatch() {
  // Only the outermost batch takes the count. RunAtScopeEnd gets it at the end, since a higher
  // count by then means that the batch is being left by an exception.
  if (g_openBatches++ == 0) g_batchExceptions = std::uncaught_exceptions();
}

// Declared noexcept(false) because the completion may throw; from an ordinary destructor, which is
// noexcept, an escaping exception would end the program.
OpenFilesBatch::~OpenFilesBatch() noexcept(false) {
  if (--g_openBatches > 0 || !g_completionDeferred) return;
  // Cleared before the completion runs, so that one that throws leaves no request behind for the
  // next batch.
  g_completionDeferred = false;
  kw::core::RunAtScopeEnd(g_batchExceptions, [] { CompleteOpenFiles(); });
}

namespace {
int g_noteGatherers = 0;
int g_gathererExceptions = 0;
std::vector<std::string> g_gatheredNotes;

// The notes a message shows in full; the others are counted, so that the message of an open of
// many trials stays a few lines high.
constexpr std::size_t kNotesShown = 8;

void ShowReadNotes(const std::vector<std::string>& notes) {
  if (notes.empty()) return;
  std::string text;
  for (std::size_t i = 0; i < notes.size() && i < kNotesShown; ++i) text += (text.empty() ? "" : "\n") + notes[i];
  // Eleven notes, for example, give eight lines and then "... and 3 more notes of the same open."
  if (notes.size() > kNotesShown)
    text += "\n... and " + std::to_string(notes.size() - kNotesShown) + " more notes of the same open.";
  ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION | kw::platform::MB_NOWAIT);
}
}  // namespace

GatheredReadNotes::GatheredReadNotes() {
  if (g_noteGatherers++ == 0) g_gathererExceptions = std::uncaught_exceptions();
}

GatheredReadNotes::~GatheredReadNotes() noexcept(false) {
  if (--g_noteGatherers > 0) return;
  // The shared list is emptied before anything is shown, so these notes cannot turn up again in a
  // later message, even if showing them throws.
  const std::vector<std::string> notes = std::exchange(g_gatheredNotes, {});
  kw::core::RunAtScopeEnd(g_gathererExceptions, [&] { ShowReadNotes(notes); });
}

// Outside a GatheredReadNotes scope the notes appear at once; inside one they wait until the
// outermost scope ends.
void TellReadNotes(const std::vector<std::string>& notes) {
  if (g_noteGatherers == 0) {
    ShowReadNotes(notes);
    return;
  }
  g_gatheredNotes.insert(g_gatheredNotes.end(), notes.begin(), notes.end());
}

std::string ReadWarningLine(const std::string& path, const std::string& warning) {
  // A warning that already has the prefix is kept word for word, without the path. Otherwise "bad
  // frame" for a.c3d becomes "Warning! a.c3d: bad frame".
  return warning.starts_with("Warning!") ? warning : "Warning! " + path + ": " + warning;
}

void TellReadWarnings(const std::string& path, const std::vector<std::string>& warnings) {
  std::vector<std::string> lines;
  lines.reserve(warnings.size());
  for (const std::string& warning : warnings) lines.push_back(ReadWarningLine(path, warning));
  TellReadNotes(lines);
}

namespace {
// 512 MiB, the limit for a single file's estimate as well as for the sum. Above it nothing is
// placed at all.
constexpr std::size_t kPlacedAtMost = 512u << 20;
// Below this each file's own placement does as well (kw::data::PrepareSampleArrays).
constexpr std::size_t kPlacedAtLeast = 4u << 20;
// What reading a file takes from the heap beside its arrays (the row objects, names, parameters).
constexpr std::size_t kBesideArrays = 64u << 10;
}  // namespace

FileSamplePlacement::FileSamplePlacement(const std::vector<std::string>& paths, Mapping mapping) {
  // Inside another placement (the command line's, made while the window was built) nothing more is
  // placed: the files are not looked at again.
  if (paths.size() < 2 || kw::data::PreparingSampleArrays()) return;
  std::size_t bytes = 1u << 20;  // the read block and the decoders' staging, taken again by each file
  for (const std::string& path : paths) {
    const std::size_t file = c3d::EstimatedSampleBytesOfFile(path);
    // One file with no estimate or too large an estimate cancels the placement for all of them,
    // and bytes_ is then not set.
    if (file == 0 || file > kPlacedAtMost) return;
    // Cannot wrap around: the sum so far and the file are each at most 512 MiB, and the loop
    // returns as soon as the new sum exceeds that.
    bytes += file + kBesideArrays;
    if (bytes > kPlacedAtMost) return;
  }
  // Three files estimated at 1 MiB each come to 1 + 3 × 1.0625 = 4.1875 MiB and are placed; two
  // come to 3.125 MiB and are not.
  if (bytes < kPlacedAtLeast) return;
  if (mapping == Mapping::beside)
    beside_ = std::make_unique<kw::data::SampleArraysMappedBeside>(bytes);
  else
    kw::data::PrepareSampleArrays(bytes);
  bytes_ = bytes;
}

void FileSamplePlacement::Ready() {
  if (beside_) beside_->Ready();
}

// Undoes only what this object prepared. One that returned early, such as one made inside another
// placement, finishes nothing and leaves the outer placement alone.
FileSamplePlacement::~FileSamplePlacement() {
  if (beside_)
    beside_.reset();
  else if (bytes_ != 0)
    kw::data::FinishSampleArrays();
}

void RefreshSignalWindows() {
  IWorkspaceViews& views = Views();
  views.ShowWaitCursor(true);
  views.RefreshAllEvents();
  // Rebuilt before the data tree is filled, an order the other refresh sequences here keep as
  // well.
  if (g_pDataTable != nullptr) g_pDataTable->BuildSignalIndex();
  views.FillDataTree();
  views.ShowWaitCursor(false);
}
}  // namespace kw::workspace

using kw::workspace::Readers;
using kw::workspace::Views;

namespace {
constexpr int32_t kFrameCountAfterClear = 10000;

CWorkspaceFileList* Files() { return g_pWorkspaceFileList; }
CWorkspaceModelList* Models() { return g_pWorkspaceModelList; }

// Null when there is no model list as well as when the name is unknown, so callers test the result
// only.
IWorkspaceLinkModel* FindModel(const std::string& name) {
  return Models() != nullptr ? Models()->FindWorkspaceModel(name) : nullptr;
}

void SetModified(bool modified) {
  if (Files() != nullptr) Files()->SetModifiedFlag(modified);
}

void BuildSignalIndex() {
  if (g_pDataTable != nullptr) g_pDataTable->BuildSignalIndex();
}

// Also sets the flag that keeps RebuildWorkspaceModels and the second pass of CompleteOpenFiles
// from calibrating the model again.
void Calibrate(IWorkspaceLinkModel& model, ZIdCapDataFile& file) {
  model.CalibrateFromStaticTrial(file);
  model.SetCalibrated(true);
}

void RefreshAfterClose() {
  IWorkspaceViews& views = Views();
  views.UpdateFileList();
  views.RefillTrialLists();
  views.FillDataTree();
  views.GraphSelectedSignals();
  views.RefreshAllEvents();
}
}  // namespace

bool OpenFileIntoWorkspace(const std::string& path) {
  CWorkspaceFileList* files = Files();
  if (files == nullptr) return false;
  IWorkspaceViews& views = Views();
  views.ShowWaitCursor(true);
  views.SetStatusText("Reading Objects From: " + path);
  // Taken before the read, which fills the list itself. It serves twice: it stops the reader from
  // clearing a workspace in use, and it becomes the modified flag, so a file opened into an empty
  // workspace leaves it unmodified.
  const bool held = !files->objectList.IsEmpty();
  WorkspaceReaders& readers = Readers();
  // Clearing is allowed only when the list is empty and there is no signal table either.
  if (readers.setClearBeforeReading) readers.setClearBeforeReading(!held && g_pDataTable == nullptr);
  // The workspace reader clears before reading again after this read, however it ends.
  const kw::core::AtScopeEnd clearingAgain([&readers] {
    if (readers.setClearBeforeReading) readers.setClearBeforeReading(true);
  });
  const bool read = readers.openFileByExtension && readers.openFileByExtension(path);
  if (!kw::workspace::IsReadingLibrary()) {
    // A file that was not read, or was registered under another name, is not found by its path and
    // leaves the selection as it was.
    if (files->FindFile(path) != nullptr) files->SetSelection(path, false);
    if (kw::workspace::CompleteOpenNow()) CompleteOpenFiles();
  }
  SetModified(held);
  views.ShowWaitCursor(false);
  return read;
}

void CompleteOpenFiles() {
  CWorkspaceFileList* files = Files();
  if (files == nullptr) return;
  IWorkspaceViews& views = Views();
  views.ShowWaitCursor(true);
  CObjList& list = files->objectList;
  // Looked up once and kept as a pointer: the first pass may rename this model after its
  // calibration file, and a later search for "Default" would then miss it.
  IWorkspaceLinkModel* defaultModel = FindModel("Default");

  // The first pass settles names and calibrates the default model. It has to finish before the
  // second one, which matches trials and models by those names.
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    KWObject* item = list.GetAt(i);
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(item)) {
      if (IsLibraryFile(file)) continue;
      if (Readers().prepareForcePlatforms) {
        // A file whose model is not in the list is prepared with the axis value 2.
        IWorkspaceLinkModel* own = CWorkspaceModelList::FindModelByName(file->GetModelName(), list);
        Readers().prepareForcePlatforms(*file, own != nullptr ? own->LaboratoryVerticalAxis() : 2);
      }
      if (IsCalibrationFile(file) && defaultModel != nullptr) {
        defaultModel->SetName(file->GetFileName());
        defaultModel->SetCalibrationFilePath(file->GetFileName());
        file->SetModelName(defaultModel->GetName());
        Calibrate(*defaultModel, *file);
      }
    } else if (auto* model = dynamic_cast<IWorkspaceLinkModel*>(item)) {
      // The calibration path decides here and the name follows it, because the second pass
      // searches for the model's trial by the model's name.
      if (model->HasStaticBase() && model->GetCalibrationFilePath() != model->GetName()) {
        model->SetName(model->GetCalibrationFilePath());
      }
    }
  }

  for (int32_t i = 0; i < list.GetSize(); ++i) {
    KWObject* item = list.GetAt(i);
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(item)) {
      // Only a trial whose model name matches nothing in the list gets the default model; an
      // assignment that resolves is kept.
      if (!IsCalibrationFile(file) && defaultModel != nullptr &&
          CWorkspaceModelList::FindModelByName(file->GetModelName(), list) == nullptr) {
        defaultModel->AssignToMotionFile(*file);
      }
    } else if (auto* model = dynamic_cast<IWorkspaceLinkModel*>(item); model != nullptr && !model->IsCalibrated()) {
      // A model without a matching calibration file stays uncalibrated and is tried again at the
      // next completion.
      if (ZIdCapDataFile* calibration = files->FindCalibrationFileByPath(model->GetName())) {
        Calibrate(*model, *calibration);
      }
    }
  }

  RefreshOpenFileViews();
  views.ShowWaitCursor(false);
}

void RefreshOpenFileViews() {
  IWorkspaceViews& views = Views();
  views.RefreshSegmentLists();
  views.UpdateFileList();
  views.RefillTrialLists();
  views.RefreshReportItemList();
  views.RefreshAllEvents();
  BuildSignalIndex();
  views.FillDataTree();
  views.UpdateWorkspaceStatus();
  views.SwitchToMode(views.CurrentMode(), 1);
}

void RebuildWorkspaceModels(CProcessingLog& log) {
  CWorkspaceFileList* files = Files();
  if (files == nullptr) return;
  CObjList& list = files->objectList;
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    KWObject* item = list.GetAt(i);
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(item)) {
      if (!IsCalibrationFile(file)) continue;
      IWorkspaceLinkModel* model = FindModel(file->GetModelName());
      // Follows every calibration file, null included, so after the walk it is the model named by
      // the last one in the list.
      if (Models() != nullptr) Models()->currentModel = model;
      if (model == nullptr) continue;
      // An existing calibration is kept, but the model is built again in either case, and its
      // files are recomputed after the build.
      if (!model->IsCalibrated()) Calibrate(*model, *file);
      model->BuildModel(log);
      model->RecomputeAssignedFiles(log);
    } else if (auto* model = dynamic_cast<IWorkspaceLinkModel*>(item); model != nullptr && !model->HasStaticBase()) {
      // Reached only for models without a static base. The others are built through their
      // calibration file in the branch above, which keeps them from being built twice.
      model->BuildModel(log);
      model->RecomputeAssignedFiles(log);
    }
  }
}

namespace {
// The file becomes the model's calibration file (flagged, not registered), the model named after
// it and calibrated from it.
void MakeCalibrationFile(IWorkspaceLinkModel& model, ZIdCapDataFile& file) {
  SetCalibrationFileFlag(&file, true);
  // Model name, the file's model name and calibration path all end up as the file's name. Lookups
  // in both directions depend on it: FindModel from the file and FindCalibrationFileByPath from
  // the model.
  model.SetName(file.GetFileName());
  file.SetModelName(model.GetName());
  Calibrate(model, file);
  model.SetCalibrationFilePath(file.GetFileName());
  Views().RefreshSegmentLists();
  Views().RebuildTargetTree();
}

// The file read for the model becomes its calibration file under name, and the model is
// calibrated from it.
void AddCalibrationFile(CWorkspaceFileList& files, IWorkspaceLinkModel& model, ZIdCapDataFile* file,
                        const std::string& name) {
  // Renamed before MakeCalibrationFile runs, since the model takes its name from the file.
  if (file->GetFileName() != name) file->SetFileName(name);
  files.objectList.Add(file);
  MakeCalibrationFile(model, *file);
}

// The loaded motion file of the registry that is the trial at path, when the switch takes it.
ZIdCapDataFile* OpenTrialToTake(CWorkspaceFileList& files, const std::string& path) {
  if (!kw::workspace::g_takeOpenTrial) return nullptr;
  ZIdCapDataFile* file = files.FindOpenFileByPath(path, true, false);
  // A trial that is registered but not loaded is not taken; the caller then goes on to read the
  // file from its path.
  return file != nullptr && file->IsLoaded() ? file : nullptr;
}

// The open trial becomes the model's calibration file: out of the registry and the selection (the
// first remaining file is selected when none is left), then as a file read for the model.
void TakeOpenTrialAsCalibrationFile(CWorkspaceFileList& files, IWorkspaceLinkModel& model, ZIdCapDataFile& file) {
  // Only the registration goes. The object stays in the object list, which is why
  // MakeCalibrationFile follows and not AddCalibrationFile, which would add it a second time.
  files.UnregisterFile(&file);
  if (files.GetSelectedCount() == 0 && files.GetRegisteredFileCount() > 0)
    files.SetSelection(files.GetRegisteredNameAt(0), false);
  Views().UpdateFileList();
  MakeCalibrationFile(model, file);
}
}  // namespace

bool AddCalibrationTrialBytes(IWorkspaceLinkModel& model, std::span<const uint8_t> bytes, const std::string& name,
                              std::string& error) {
  CWorkspaceFileList* files = Files();
  if (files == nullptr || g_pDataTable == nullptr) {
    error = "there is no workspace";
    return false;
  }
  // The name has to be new among open files and calibration files alike. No clash dialog is shown
  // on this route: a name in use is an error for the caller.
  if (name.empty() || files->FindFile(name) != nullptr || files->FindCalibrationFileByPath(name) != nullptr) {
    error = name.empty() ? "the trial has no name" : "the workspace already holds a file named " + name;
    return false;
  }
  // Owned here until the read has succeeded, so a trial that cannot be read is deleted on return;
  // release then passes it to the object list.
  auto file = std::make_unique<C3DFile>(bytes, g_pDataTable, name);
  if (!file->ReadSucceeded()) {
    error = file->GetReadError().empty() ? "the trial could not be read" : file->GetReadError();
    return false;
  }
  AddCalibrationFile(*files, model, file.release(), name);
  SetModified(true);
  return true;
}

bool OpenCalibrationFile(IWorkspaceLinkModel& model, const std::string& path, std::string& inOutPath,
                         const std::string& workspaceName) {
  CWorkspaceFileList* files = Files();
  if (files == nullptr) return false;
  // An empty path means the one the caller left in inOutPath, which is overwritten further down
  // with the name in use.
  const std::string readPath = path.empty() ? inOutPath : path;
  // Comes before the clash check, because an open trial that is to be taken over already holds its
  // name and would clash with itself.
  if (ZIdCapDataFile* open = OpenTrialToTake(*files, readPath)) {
    TakeOpenTrialAsCalibrationFile(*files, model, *open);
    Views().SetStatusText("Ready");
    inOutPath = open->GetFileName();
    SetModified(true);
    return true;
  }
  // The file is read from its path and registered under its workspace name, which a clash may
  // lengthen by a suffix.
  std::string name = workspaceName.empty() ? readPath : workspaceName;
  // An answer kept from an earlier read, such as ignoring clashing files, would otherwise settle
  // this clash without asking the user.
  files->objectList.clashMode = WorkspaceClashState::ask;
  if (!CClashActionDlg::FindClash(files->objectList, name, false)) return false;
  bool read = false;
  const WorkspaceReaders& readers = Readers();
  // Without a reader that registers the file under its name, it is read under its path and then
  // renamed, which takes the signal table's whole entry of that path along: the rows of a file
  // open under the path would become the calibration file's. It is not read beside such a file.
  int32_t entry = -1;
  if (!readers.readC3DFileAs && name != readPath && g_pDataTable != nullptr &&
      g_pDataTable->FindFileEntry(readPath, entry)) {
    ShowMessageBox(readPath +
                       " is open in the workspace, and it cannot be read again beside itself as a "
                       "calibration file here.",
                   nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    Views().SetStatusText("Ready");
    return false;
  }
  ZIdCapDataFile* file = readers.readC3DFileAs ? readers.readC3DFileAs(readPath, name)
                         : readers.readC3DFile ? readers.readC3DFile(readPath)
                                               : nullptr;
  if (file != nullptr) {
    AddCalibrationFile(*files, model, file, name);
    read = true;
  }
  Views().SetStatusText("Ready");
  Views().ShowWaitCursor(false);
  // Gives the caller the name the file is held under, which differs from the path when a workspace
  // name was passed or a suffix was added.
  inOutPath = name;
  SetModified(true);
  return read;
}

IWorkspaceLinkModel* AddModelWithCalibrationFile(std::unique_ptr<KWObject> item, const std::string& name,
                                                 const std::string& trial, std::string& usedPath,
                                                 bool makeCurrentFirst, const std::string& workspaceName) {
  CWorkspaceFileList* files = Files();
  CWorkspaceModelList* models = Models();
  IWorkspaceLinkModel* model = dynamic_cast<IWorkspaceLinkModel*>(item.get());
  if (files == nullptr || models == nullptr || model == nullptr) return nullptr;
  // Kept for the way back: when no calibration file comes in, the current model is restored and
  // the new model is taken out of the list again.
  IWorkspaceLinkModel* previous = models->currentModel;
  model->SetName(name);
  // The move below empties item, so the plain pointer is kept for RemoveAndDelete.
  KWObject* added = item.get();
  files->objectList.Add(std::move(item));
  if (makeCurrentFirst) models->currentModel = model;
  usedPath = trial;
  const bool read = OpenCalibrationFile(*model, trial, usedPath, workspaceName);
  // A read alone is not enough: the model must also find its calibration file under the name it
  // now has.
  if (read && files->FindCalibrationFileByPath(model->GetName()) != nullptr) return model;
  // Has to come before the delete, or currentModel would be left pointing at a deleted model.
  if (models->currentModel == model) models->currentModel = previous;
  files->objectList.RemoveAndDelete(added);
  return nullptr;
}

namespace {
bool LoadModelDefinition(const std::string& path, IWorkspaceLinkModel& model, bool append) {
  const kw::platform::ScopedReadKind reading(kModelTemplateKind);
  CProcessingLog log;
  const bool result = model.LoadModelFile(path, append, 1);
  // A file the model refused left it as it was: nothing to recompute, nothing modified.
  if (!result) return false;
  // Done only after a successful load, since the trials assigned to the model hold results of its
  // former definition.
  model.RecomputeAssignedFiles(log);
  Views().RefreshHybridPostProcessingPages(model);
  SetModified(true);
  return result;
}
}  // namespace

bool OpenModelFile(const std::string& path, IWorkspaceLinkModel& model) { return LoadModelDefinition(path, model, false); }

bool AppendModelFile(const std::string& path, IWorkspaceLinkModel& model) { return LoadModelDefinition(path, model, true); }

IWorkspaceLinkModel* GetCurrentModel() {
  CWorkspaceFileList* files = Files();
  CWorkspaceModelList* models = Models();
  if (files == nullptr || models == nullptr) return nullptr;
  IWorkspaceViews& views = Views();
  IWorkspaceLinkModel* model = nullptr;
  const int32_t mode = views.CurrentMode();
  if (mode == kModelBuilderMode || mode == kRealTimeMode) {
    std::string entry;
    // In these two modes the entry selected in the views decides, and one that names no model
    // gives null. The current model is kept only when nothing is selected.
    model = views.SelectedModelEntry(entry) ? FindModel(entry) : models->currentModel;
  } else if (files->activeFile != nullptr) {
    model = FindModel(files->activeFile->GetModelName());
  }
  // Stores the result even when it is null, so calling this changes the workspace state and is
  // more than a query.
  models->currentModel = model;
  if (model != nullptr) {
    model->ClearFlags();
    files->activeCalibrationFile =
        model->HasStaticBase() ? files->FindCalibrationFileByPath(model->GetCalibrationFilePath()) : nullptr;
    views.SetLaboratoryAxes(*model);
  }
  views.EnableModelTemplateMenuItems(model != nullptr && model->IsTemplateModel());
  return model;
}

void CloseMotionFileByName(uint32_t stringResource) { CloseMotionFileByName(LoadResourceString(stringResource)); }

void CloseMotionFileByName(const std::string& name) {
  CWorkspaceFileList* files = Files();
  if (files == nullptr) return;
  bool wasActive = false;
  // Closed as it is: a library file is not read in to be closed.
  if (ZIdCapDataFile* file = files->FindFileNoLoad(name)) {
    // Compared before RemoveFile, after which the pointer may no longer be valid; the answer is
    // needed again further down for the video.
    wasActive = file == files->activeFile;
    files->RemoveFile(name);
    if (wasActive) files->SetActiveFile(nullptr);
  }
  BuildSignalIndex();
  if (wasActive) Views().SetVideoFile("");
  RefreshAfterClose();
}

bool RemoveFileFromWorkspace(uint32_t stringResource) {
  return RemoveFileFromWorkspace(LoadResourceString(stringResource));
}

bool RemoveFileFromWorkspace(const std::string& name) {
  CWorkspaceFileList* files = Files();
  if (files == nullptr) return false;
  CObjList& list = files->objectList;
  // A model is not removed while a trial is still bound to it. The check runs to its end before
  // anything changes, so a refusal leaves the workspace as it was.
  for (ZIdCapDataFile* file : list.MotionFiles()) {
    // Models are found without regard to letter case, so a file bound under other letters blocks too.
    if (!IsCalibrationFile(file) && CompareNoCase(file->GetModelName(), name) == 0) return false;
  }
  IWorkspaceLinkModel* model = FindModel(name);
  std::string calibrationPath;
  bool removeCalibration = false;
  if (model != nullptr && model->HasStaticBase()) {
    calibrationPath = name;
    removeCalibration = true;
  }
  if (Views().CurrentMode() == kModelBuilderMode) Views().ShowModelBuilderDialogs(false);
  // Both pointers are cleared ahead of the loop, because the objects they point at may be among
  // those it deletes.
  files->activeCalibrationFile = nullptr;
  if (Models() != nullptr) Models()->currentModel = nullptr;
  // Runs from the back, so that RemoveAt does not shift the items still to be visited.
  for (int32_t i = list.GetSize(); i-- > 0;) {
    KWObject* item = list.GetAt(i);
    auto* file = dynamic_cast<ZIdCapDataFile*>(item);
    auto* itemModel = dynamic_cast<IWorkspaceLinkModel*>(item);
    const bool calibrationMatch =
        file != nullptr && removeCalibration && IsCalibrationFile(file) && CompareNoCase(file->GetFileName(), calibrationPath) == 0;
    const bool modelMatch = itemModel != nullptr && CompareNoCase(itemModel->GetName(), name) == 0;
    if (calibrationMatch || modelMatch) {
      // For a model match file is null; the test then holds only when activeFile is null already,
      // and nothing changes.
      if (file == files->activeFile) files->activeFile = nullptr;
      list.RemoveAt(i);
    }
    Views().RefreshReportItemList();
  }
  SetModified(true);
  return true;
}

void CloseSelectedFiles() {
  CWorkspaceFileList* files = Files();
  if (files == nullptr) return;
  IWorkspaceViews& views = Views();
  // Counts down because removing a file can shorten the selection while the loop runs.
  for (int32_t i = files->GetSelectedCount(); i-- > 0;) {
    const std::string name = files->GetSelectedName(i);
    ZIdCapDataFile* file = files->FindFileNoLoad(name);
    if (file == nullptr) continue;
    const bool wasActive = file == files->activeFile;
    if (file->IsInFileSet("Quorvin") || file->IsInFileSet("Kinarm")) {
      const std::string modelName = file->GetModelName();
      // The bindings are cleared first, because RemoveFileFromWorkspace refuses while any trial
      // names the model, and this file would be that trial. The name is copied beforehand, as it
      // is needed for that call.
      file->SetCalibrationFileName("");
      file->SetModelName("");
      RemoveFileFromWorkspace(modelName);
    }
    files->RemoveFile(name);
    if (wasActive) views.SetVideoFile("");
  }
  // Called for its effect only: currentModel and activeCalibrationFile are worked out again now
  // that files are gone.
  GetCurrentModel();
  if (files->GetRegisteredFileCount() == files->GetSelectedCount() + 1) {
    std::string first = files->GetRegisteredNameAt(0);
    if (first == files->GetSelectionText()) first = files->GetRegisteredNameAt(1);
    files->SetSelection(first, false);
  } else {
    files->SetSelection("ALL_FILES", false);
  }
  views.UpdateFileList();
  views.RefillTrialLists();
  BuildSignalIndex();
  views.FillDataTree();
  views.GraphSelectedSignals();
  views.RefreshAllEvents();
  views.UpdateWorkspaceStatus();
  views.RefreshReportItemList();
  // Closing the last object starts a new, unmodified document. While anything remains, the
  // workspace counts as modified.
  if (files->objectList.IsEmpty()) {
    views.StartNewDocument();
    views.SwitchToMode(kWorkspaceStatusMode, 0);
    views.ClearGraphSelection();
    SetModified(false);
  } else {
    SetModified(true);
  }
}

void ClearWorkspaceObjects() {
  CWorkspaceFileList* files = Files();
  if (files == nullptr) return;
  // The views let go of their objects first, and the active file, calibration file and model
  // pointers are cleared below, all before DeleteAll removes what they refer to.
  Views().ReleaseWorkspaceObjects();
  WorkspaceHistory().Clear();
  files->SetActiveFile(nullptr);
  files->activeCalibrationFile = nullptr;
  if (Models() != nullptr) Models()->currentModel = nullptr;
  files->SetSelection("ALL_FILES", false);
  files->ApplySelectionFilter("");
  if (Readers().unloadLibraryFiles) Readers().unloadLibraryFiles();
  files->objectList.DeleteAll();
  if (g_pDataTable != nullptr) {
    // Empties the row lists of each file entry but keeps the entries themselves. A type for which
    // Slot gives null is passed over.
    for (auto& entry : g_pDataTable->FileEntries) {
      for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
        if (DataTableFileEntry::RowList* slot = entry->Slot(type)) {
          while (!slot->empty()) slot->pop_back();
        }
      }
    }
    // Puts a frame-number signal back into the emptied table, one component with the values 1 to
    // 10000.
    auto frames = std::make_unique<CRow>("GLOBAL", "FRAMES", "", SignalTypes::FRAME_NUMBERS, 0);
    frames->componentsStored = 1;
    frames->componentsUsed = 1;
    // Copied from one made once: a run may clear its workspace many times.
    static const std::vector<float> kFrameNumbers = [] {
      std::vector<float> numbers(static_cast<size_t>(kFrameCountAfterClear));
      std::iota(numbers.begin(), numbers.end(), 1.0f);  // exact: every count below 2^24
      return numbers;
    }();
    frames->samples = kFrameNumbers;
    // The table owns the row only when AddSignal returns true; otherwise frames still owns it and
    // deletes it at the end of the block.
    if (g_pDataTable->AddSignal(frames.get())) (void)frames.release();
  }
  files->RebuildSelection(false, false);
}
