#include "workspace/document/kestrova_doc.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "core/safe_write.h"
#include "core/settings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "platform/archive.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"
#include "platform/user_interface.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "core/scoped_value.h"
#include "workspace/workspace_history.h"

using kw::document::Frame;
using kw::document::ShowDocumentMessage;

int32_t g_ApplicationMode = kModeWorkspace;
std::string CKestrovaDoc::laboratoryDisplayName;
std::string CKestrovaDoc::programFolder;

namespace {
constexpr int32_t kGlobalFrameCount = 10000;
// The importers' open masks (File > Open/Add; Open Read Only and the command line), MRI knee data
// included.
constexpr int32_t kOpenKinds = 0x1687;
constexpr int32_t kOpenReadOnlyKinds = 0x77FF;

bool AskYesNo(const std::string& text) {
  return ShowDocumentMessage(text, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) == kw::platform::IDYES;
}

bool HasWorkspaceExtension(const std::string& path) {
  auto lower = path;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.size() > 4 && (lower.ends_with(".kwo") || lower.ends_with(".kwz"));
}

// The file dispatcher: the importers' once installed (every kind of the read-only list), else
// workspace files go to the document and C3D files to the installed C3D reader.
// False when the file was not read.
bool OpenByExtension(CKestrovaDoc& document, const std::string& path) {
  WorkspaceReaders& readers = kw::workspace::Readers();
  if (readers.openFileWithMask) return readers.openFileWithMask(path, kOpenReadOnlyKinds);
  if (IsWorkspaceFile(path)) {
    if (!document.CBrevantDoc::OnOpenDocument(path)) return false;
    document.SetPathName(path, true);
    return true;
  }
  if (readers.readC3DFile) {
    if (ZIdCapDataFile* file = readers.readC3DFile(path)) {
      if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->AddFileToWorkspace(file);
      return true;
    }
  }
  ShowDocumentMessage("Unable to open " + path, kw::platform::MB_ICONEXCLAMATION);
  return false;
}
}  // namespace

// ============================== Construction ==============================

CKestrovaDoc::CKestrovaDoc() {
  g_pDocument = this;
  if (g_pDataTable != nullptr) {
    auto frames = std::make_unique<CRow>("GLOBAL", "FRAMES", "", SignalTypes::FRAME_NUMBERS, 0);
    frames->componentsStored = 1;
    frames->componentsUsed = 1;
    frames->samples.resize(kGlobalFrameCount);
    for (int32_t i = 0; i < kGlobalFrameCount; ++i) frames->samples[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    if (g_pDataTable->AddSignal(frames.get())) (void)frames.release();
  }
  g_ApplicationMode = kModeWorkspace;
  g_bReadOnlyWorkspace = false;
  kw::workspace::Readers().openFileByExtension = [this](const std::string& path) {
    return OpenByExtension(*this, path);
  };
}

CKestrovaDoc::~CKestrovaDoc() {
  kw::workspace::Readers().openFileByExtension = nullptr;
  if (g_pDocument == this) g_pDocument = nullptr;
}

bool CKestrovaDoc::OnNewDocument() {
  DeleteContents();
  SetTitle("Kestrova (" + laboratoryDisplayName + ")");
  return true;
}

bool CKestrovaDoc::OpenFromCommandLine(const std::string& path) {
  const bool read = OpenFileIntoWorkspace(path);
  // A workspace opens with its active file selected, as File > Open leaves it.
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (HasWorkspaceExtension(path) && files != nullptr && files->GetActiveFile() != nullptr) {
    files->SetSelection(files->GetActiveFile()->GetFileName(), false);
    files->RebuildSelection(false, false);
  }
  return read;
}

int CKestrovaDoc::OpenCommandLineFiles(const std::vector<std::string>& paths) {
  int opened = 0;
  const WorkspaceReaders& readers = kw::workspace::Readers();
  std::vector<std::string> videos;
  // What the readings noted is told once, after the workspace is brought up to date.
  const kw::workspace::GatheredReadNotes notes;
  {
    const kw::workspace::OpenFilesBatch batch;
    const kw::workspace::FileSamplePlacement placement(paths);
    for (const std::string& path : paths) {
      // A video is shown with its trial, which may be named after it.
      if (readers.isVideo && readers.attachVideos && readers.isVideo(path)) {
        videos.push_back(path);
        continue;
      }
      CWorkspaceFileList* files = g_pWorkspaceFileList;
      const int32_t before = files != nullptr ? files->GetRegisteredFileCount() : 0;
      const bool wasModified = IsModified();
      const std::string oldPath = GetPathName();
      // A file read into the signal table alone (curves, a header's channels) joins no file list.
      const bool answered = OpenFromCommandLine(path);
      const bool read =
          answered || (files != nullptr && files->GetRegisteredFileCount() != before) || GetPathName() != oldPath;
      if (!read) SetModifiedFlag(wasModified);
      opened += read ? 1 : 0;
    }
  }
  if (!videos.empty()) opened += readers.attachVideos(videos);
  // The modeless windows follow the new active file (the animation bar, the 3D view's frames).
  if (opened > 0) UpdateModelessDialogs();
  return opened;
}

void CKestrovaDoc::SetPathName(const std::string& path, bool addToRecentList) {
  CBrevantDoc::SetPathName(path, addToRecentList);
}

// ============================== Serialisation wrappers ==============================

// The scene is not drawn while the workspace is read or written; a read or write that stops midway
// (a cut file, a full disk) leaves it drawn as before.
void CKestrovaDoc::Serialize(CArchive& ar) {
  {
    const kw::core::ScopedValue notDrawn(m_bSceneReady, false);
    CBrevantDoc::Serialize(ar);
  }
  if (ar.IsLoading() && m_FileVersion < kw::document::kRateUpgradeVersion) UpgradeSignalRates();
  AfterSerialize(ar.IsLoading());
}

bool CKestrovaDoc::SerializeRaw(CRawStream& stream) {
  bool ran = false;
  {
    const kw::core::ScopedValue notDrawn(m_bSceneReady, false);
    ran = CBrevantDoc::SerializeRaw(stream);
  }
  if (ran && !stream.IsStoring() && m_FileVersion < kw::document::kRateUpgradeVersion) UpgradeSignalRates();
  AfterSerialize(!stream.IsStoring());
  return ran;
}

void CKestrovaDoc::AfterSerialize(bool /*loading*/) {
  m_bSceneReady = true;
  if (m_bValidating || g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->GetActiveFile() == nullptr) return;
  IModeFrame& frame = Frame();
  frame.SetViewFrames(1, g_pWorkspaceFileList->GetActiveFile()->m_FrameCount, 1, 0);
  frame.ResetAnimationControls();
}

// ============================== Clearing and closing ==============================

bool CKestrovaDoc::SaveModified() {
  // A workspace opened read only cannot be saved: there is nothing to ask.
  if (!IsModified() || g_bReadOnlyWorkspace) return true;
  const int answer = kw::document::AskSaveChanges(GetTitle());
  if (answer == kw::platform::IDCANCEL) return false;
  if (answer == kw::platform::IDNO) return true;
  return OnFileSave();
}

void CKestrovaDoc::ClearWorkspace() {
  m_bSceneReady = false;
  SwitchToMode(kModeWorkspace, false);
  CBrevantDoc::ClearWorkspace();
  g_bReadOnlyWorkspace = false;
  IModeFrame& frame = Frame();
  frame.UpdateFileList();
  if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->RebuildSelection(false, false);
  kw::workspace::Views().FillDataTree();
  kw::workspace::Views().ClearGraphSelection();
  if (frame.Exists(FrameWindow::EditReportWindow)) frame.RefreshEditReportItems();
  frame.UpdateWorkspaceStatus();
  frame.UpdateAllViews();
  frame.Show(FrameWindow::MainSplitter, true);
  SetTitle("Untitled");
  CompleteOpenFiles();
  SetModifiedFlag(false);
  frame.ResetDigitizingPointerPage();
  frame.ResetQuorvinPages();
  UpdateModelessDialogs();
}

bool CKestrovaDoc::OnFileNew() {
  if (IsWorkspaceEmpty() && GetPathName().empty()) return true;
  if (!AskYesNo("Are you sure you want to close all open files?")) return true;
  if (!SaveModified()) return false;
  ClearWorkspace();
  // The files read for the workspace closed may be written again.
  kw::platform::ForgetFilesRead();
  return true;
}

// ============================== Open, close, save ==============================

void CKestrovaDoc::OnFileOpen(bool readOnly) {
  if (g_bReadOnlyWorkspace) return;
  const bool wasEmpty = IsWorkspaceEmpty();
  if (readOnly && !wasEmpty &&
      !AskYesNo("Opening files for read only requires closing all open files.\n\nDo you want to close all open "
                "files?")) {
    return;
  }
  bool cleared = false;
  // The workspace reader clears before reading again after the open, however it ends.
  const kw::core::AtScopeEnd clearingAgain([] { g_bClearBeforeLoad = true; });
  if (wasEmpty) {
    g_bClearBeforeLoad = true;
  } else {
    if (!OnFileNew()) return;  // the save question was cancelled
    cleared = m_ObjList.IsEmpty();
    g_bClearBeforeLoad = cleared;
  }

  const std::string start = RecentFolderOrDefault("FilePath");
  const std::vector<std::string> paths =
      Dialogs().ChooseMotionFiles("Open Motion Trials", readOnly ? kOpenReadOnlyKinds : kOpenKinds, start);
  const int32_t kinds = readOnly ? kOpenReadOnlyKinds : kOpenKinds;
  // Whether anything was read: the files registered or the workspace's path change.
  const int32_t registered = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetRegisteredFileCount() : 0;
  const std::string pathBefore = GetPathName();
  const bool modifiedBefore = IsModified();
  // What the readings noted is told once, when the open is done.
  const kw::workspace::GatheredReadNotes notes;
  const kw::workspace::FileSamplePlacement placement(paths);
  if (kw::workspace::Readers().openMotionFiles) {
    kw::workspace::Readers().openMotionFiles(paths, static_cast<uint32_t>(kinds));
  } else {
    for (const std::string& path : paths) {
      if (kw::workspace::Readers().openFileByExtension) kw::workspace::Readers().openFileByExtension(path);
    }
  }
  if (!paths.empty()) {
    WriteProfileStdString("Recent Folder", "FilePath", std::filesystem::path(paths.front()).parent_path().string() + "/");
  }
  if (readOnly) g_bReadOnlyWorkspace = true;
  g_bClearBeforeLoad = true;

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files != nullptr && files->GetActiveFile() != nullptr) {
    files->SetSelection(files->GetActiveFile()->GetFileName(), false);
    files->RebuildSelection(false, false);
  } else if (files != nullptr) {
    // With no active file the last chosen trial becomes the selection, as a file opened from the
    // command line does: the file bar and the 3D view show a trial, not the whole list.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
      if (files->FindFileNoLoad(*path) == nullptr) continue;
      files->SetSelection(*path, false);
      break;
    }
  }
  if (paths.empty()) return;
  const bool read =
      (files != nullptr && files->GetRegisteredFileCount() != registered) || GetPathName() != pathBefore;
  if (!read) {
    // Every chosen file was refused (each said why): the workspace is as it was.
    SetModifiedFlag(modifiedBefore);
    return;
  }
  CompleteOpenFiles();
  // Files added to files that stayed open, or trials in a workspace not saved, make the workspace
  // differ from any file on disk; a workspace file opened alone is what its file holds.
  const bool workspaceAsSaved = (wasEmpty || cleared) && paths.size() == 1 && HasWorkspaceExtension(paths.front()) &&
                                GetPathName() == paths.front();
  SetModifiedFlag(!workspaceAsSaved && (wasEmpty || !cleared));
  UpdateModelessDialogs();
}

void CKestrovaDoc::OnViewWorkspaceHistory() { Dialogs().ViewWorkspaceHistory(WorkspaceHistory()); }

void CKestrovaDoc::OnFileClose() {
  if (IsWorkspaceEmpty() && GetPathName().empty()) return;
  if (!AskYesNo("Are you sure you want to close the selected file(s)?  (Unsaved information in those files will be "
                "lost)")) {
    return;
  }
  CloseSelectedFiles();
  if (!GetPathName().empty()) SetModifiedFlag(true);
}

bool CKestrovaDoc::OnFileSave() {
  if (g_bReadOnlyWorkspace) return false;
  // The window's save never replaces a trial the workspace has open; the refusal is shown.
  const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
  if (GetPathName().empty() || !HasWorkspaceExtension(GetPathName())) return OnFileSaveAs();
  switch (SaveAskingOverChanges(GetPathName())) {
    case AskedSave::saved:
      return true;
    case AskedSave::saveAs:
      return OnFileSaveAs();
    case AskedSave::notSaved:
      break;
  }
  return false;
}

CKestrovaDoc::AskedSave CKestrovaDoc::SaveAskingOverChanges(const std::string& path) {
  if (SaveWorkspaceFile(path, true, ChangedOnDisk::refuseQuietly)) return AskedSave::saved;
  if (!LastSaveFoundChange()) return AskedSave::notSaved;  // the failure was shown
  kw::platform::MessageBoxRequest request;
  request.text = path + " has changed on disk since this workspace was read from it: another program or run has "
                        "saved it meanwhile.\n\nOverwrite replaces what was saved there with this workspace; Save As "
                        "saves this workspace under another name and leaves that file as it is.";
  request.caption = "Kestrova";
  // Return keeps the other save: Cancel is the default, Overwrite must be chosen.
  request.style = kw::platform::MB_YESNOCANCEL | kw::platform::MB_ICONEXCLAMATION | kw::platform::MB_DEFBUTTON3;
  request.yesCaption = "Overwrite";
  request.noCaption = "Save As...";
  const int answer = kw::platform::UserInterface().ShowMessageBox(request);
  if (answer == kw::platform::IDYES)
    return SaveWorkspaceFile(path, true, ChangedOnDisk::overwrite) ? AskedSave::saved : AskedSave::notSaved;
  return answer == kw::platform::IDNO ? AskedSave::saveAs : AskedSave::notSaved;
}

bool CKestrovaDoc::OnFileSaveAs() {
  if (g_bReadOnlyWorkspace) return false;
  const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
  for (;;) {
    // A workspace never saved is proposed in the motion-file folder, not the working folder.
    const std::string proposed =
        GetPathName().empty() ? (std::filesystem::path(RecentFolderOrDefault("FilePath")) / "Untitled.kwo").string()
                              : GetPathName();
    std::optional<std::string> chosen = Dialogs().ChooseSavePath(proposed);
    if (!chosen || chosen->empty()) return false;
    std::string path = *chosen;
    if (!HasWorkspaceExtension(path)) path += ".kwo";
    // Another name of the open workspace's file (relative, through "..", a link) saves the
    // workspace under its own name; only another file is asked about.
    if (kw::core::SameFileOnDisk(path, GetPathName())) path = GetPathName();
    // A link where the index goes beside the file refuses the save (the index is written in its
    // own place): said first, rather than asking to replace a file the save would not write.
    const std::string index = kw::core::WrittenBesidePath(path, path + ".kwx");
    if (const kw::core::SafeWriteResult refusal = kw::core::PlannedLinkRefusal({index, path}); !refusal) {
      m_LastSaveError = refusal.Describe(index) + "; the workspace file and its index were left as they were";
      ShowDocumentMessage("Error! " + SaveRefusal(), kw::platform::MB_ICONEXCLAMATION);
      return false;
    }
    std::error_code error;
    // A link is asked about with the file it names, which is the one replaced.
    const std::string link = kw::core::LinkReplacementNote(path);
    if (path != GetPathName() && std::filesystem::exists(path, error) &&
        !AskYesNo(path + " already exists.\nDo you want to replace it?" + (link.empty() ? "" : "\n\n" + link))) {
      return false;
    }
    switch (SaveAskingOverChanges(path)) {
      case AskedSave::saved:
        SetPathName(path, true);
        return true;
      case AskedSave::saveAs:
        continue;  // another name is chosen
      case AskedSave::notSaved:
        return false;
    }
  }
}

// ============================== Help and report zoom ==============================

std::string HelpTopicForMode(int32_t mode, bool editEventsVisible) {
  if (mode == kModeEventProcessing && editEventsVisible) return "\\Help\\Kestrova.chm::/editeventlabels.htm";
  if (mode == kModeModelBuilder) return "\\Help\\Kestrova.chm::/modelbuilderoverview.htm";
  if (mode == kModeReport) return "\\Help\\Kestrova.chm::/report.htm";
  return "\\Help\\Kestrova.chm::index.htm";
}

void CKestrovaDoc::OnHelpContents(bool editEventsVisible) {
  std::string topic = HelpTopicForMode(g_ApplicationMode, editEventsVisible);
  for (char& c : topic) {
    if (c == '\\') c = '/';
  }
  std::string folder = programFolder;
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  kw::platform::UserInterface().OpenAddress("open", folder + topic);
}

int32_t ReportZoomIn(int32_t z) {
  if (z >= 100) return z;
  if (z < 30) return 30;
  if (z < 40) return 40;
  if (z < 50) return 50;
  if (z < 75) return 75;
  return 100;
}

int32_t ReportZoomOut(int32_t z) {
  if (z <= 25) return z;
  if (z > 100) return 100;
  if (z > 75) return 75;
  if (z > 50) return 50;
  if (z > 40) return 40;
  if (z > 30) return 30;
  return z;
}

void CKestrovaDoc::OnReportZoomIn() {
  if (m_ReportZoom >= 100) return;
  m_ReportZoom = ReportZoomIn(m_ReportZoom);
  ShowReportZoom();
}

void CKestrovaDoc::OnReportZoomOut() {
  if (m_ReportZoom <= 25) return;
  m_ReportZoom = ReportZoomOut(m_ReportZoom);
  ShowReportZoom();
}

void CKestrovaDoc::ShowReportZoom() {
  IModeFrame& frame = Frame();
  frame.ShowReportZoom(m_ReportZoom);
  frame.Set2dZoom(m_ReportZoom);
  frame.UpdateAllViews();
}
