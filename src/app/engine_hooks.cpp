/*
 * Connects the lower layers, which offer empty slots for functions, to the code that can fill
 * them: file readers, signal exchange, document services, searches and device models.
 * InstallEngineHooks() fills the slots, mostly with small lambdas, and RemoveEngineHooks() empties
 * them again. C3D files opened through the reader slots pass through ReadC3DIntoWorkspace(), which
 * checks, reads and reports. The lambdas use the document and report view through globals that may
 * be null and are tested at each call.
 */
#include "app/engine_hooks.h"

#include <filesystem>
#include <memory>

#include "app/recent_file_list.h"
#include "calibration/calibration_install.h"
#include "commands/event_creation/event_services.h"
#include "core/message_boxes.h"
#include "core/persistent_object.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "exporters/opensim_files.h"
#include "expression/workspace_references.h"
#include "importers/dispatcher.h"
#include "models/classic/vcm_model.h"
#include "models/devices/device_models.h"
#include "models/hybrid/link_models.h"
#include "pipeline/call_exe.h"
#include "pipeline/data_value_command.h"
#include "pipeline/housekeeping_commands.h"
#include "pipeline/parameter_commands.h"
#include "platform/file_access.h"
#include "platform/user_interface.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "workspace/open_close.h"
#include "workspace/signal_text.h"
#include "workspace/workspace_history.h"

namespace kw::app {

namespace {

// The reason goes below the first line after a blank one; an empty reason leaves the first line
// alone.
void ReportUnreadable(const std::string& path, const std::string& reason) {
  std::string text = "Unable to open " + path;
  if (!reason.empty()) text += "\n\n" + reason;
  ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
}

// Null without a file list, and also when the file found under the name is of another kind than
// C3D.
C3DFile* FindWorkspaceC3DFile(const std::string& name) {
  if (g_pWorkspaceFileList == nullptr) return nullptr;
  return dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile(name));
}

// Command-line files and recent-file entries go to the importers' dispatcher (every kind of the
// read-only list), which reports its own failures.
bool OpenByExtension(const std::string& path) {
  std::string name;
  return kw::importers::OpenFileByExtension(path, kw::importers::kOpenAllKinds, name, 0, "");
}

bool ReadC3DParameter(const std::string& fileName, const std::string& group, const std::string& name,
                      std::vector<float>& numbers, std::vector<std::string>& texts) {
  C3DFile* file = FindWorkspaceC3DFile(fileName);
  // A file that is not an open C3D file gives false and leaves both output lists untouched.
  if (file == nullptr) return false;
  int rowWidth = 0;
  return C3DFile::GetParameterValues(file, group, name, numbers, texts, rowWidth);
}

}  // namespace

// Returns null on failure or when the user's answer to a name clash stops the open. The checks run
// from cheap to costly, so nothing is put into the signal table until the path is known to be
// readable.
ZIdCapDataFile* ReadC3DIntoWorkspace(const std::string& path, const std::string& workspaceName) {
  // What the reading met is told in one message, or in that of the open around it.
  const kw::workspace::GatheredReadNotes notes;
  if (g_pDataTable == nullptr || g_pWorkspaceFileList == nullptr) {
    ReportUnreadable(path, "There is no workspace to open it into.");
    return nullptr;
  }
  if (const std::string why = kw::platform::WhyFileUnreadable(path); !why.empty()) {
    // The platform's answer is the rest of a sentence, completed here by "It" and the full stop.
    ReportUnreadable(path, "It " + why + ".");
    return nullptr;
  }
  std::string name = workspaceName.empty() ? path : workspaceName;
  // A trial and a calibration file of the same name would share the signal table's entry of it.
  if (workspaceName.empty() && g_pWorkspaceFileList->FindOpenFileByPath(name) != nullptr) {
    // Reached only when the file goes by its path and one is open under it; a caller that gives
    // its own workspace name gets no question. Giving up here shows no message.
    g_pWorkspaceFileList->objectList.clashMode = WorkspaceClashState::ask;
    if (!::CClashActionDlg::FindClash(g_pWorkspaceFileList->objectList, name, false)) return nullptr;
  }
  // The constructor does the reading. The file is held by a unique_ptr meanwhile, so the early
  // return below destroys it.
  auto file = std::make_unique<C3DFile>(path, g_pDataTable, name);
  if (!file->ReadSucceeded()) {
    // Copied into a string of its own, because the error text belongs to the file that is
    // destroyed before the message is shown.
    const std::string reason =
        file->GetReadError().empty() ? "The file is not a readable C3D file." : file->GetReadError();
    file.reset();  // takes its signals out of the table again
    ReportUnreadable(path, reason);
    return nullptr;
  }
  // Damage that did not stop the reading (frames the header declares but the file lacks), and what
  // the reading noted.
  kw::workspace::TellReadWarnings(path, file->GetReadWarnings());
  kw::workspace::TellReadNotes(file->GetReadNotes());
  // Ownership leaves this function only here, after a complete read.
  return file.release();
}

// The document and the report view are looked up when a service is called, not now, so they may be
// created or replaced after this has run.
void InstallEngineHooks() {
  WorkspaceReaders& readers = kw::workspace::Readers();
  readers.readC3DFile = [](const std::string& path) { return ReadC3DIntoWorkspace(path); };
  readers.readC3DFileAs = [](const std::string& path, const std::string& name) {
    return ReadC3DIntoWorkspace(path, name);
  };
  readers.openFileByExtension = [](const std::string& path) { return OpenByExtension(path); };
  kw::importers::InstallImporters();
  readers.addToRecentFiles = [](const std::string& path) { AddToRecentFileList(path); };

  kw::workspace::SignalTextOps().updateParameterGroups = [](ZIdCapDataFile& file) {
    // Files of other kinds have no parameter groups of this sort and are passed over.
    if (auto* c3d = dynamic_cast<C3DFile*>(&file)) c3d->UpdateParameterGroups();
  };

  kw::pipeline::SignalExchange exchange;
  exchange.exportSignals = [](const std::string& file, const std::vector<std::string>& names,
                              const std::vector<std::string>& types, const std::vector<std::string>& folders,
                              CProcessingLog& log) {
    if (file.empty()) return false;  // never falls back to asking for a path
    std::string path = file;
    return ExportTabDelimitedSignals(path, names, types, folders, &log, "Call_EXE");
  };
  exchange.importSignals = [](const std::string& file, CProcessingLog& log) {
    if (file.empty()) return false;
    std::string path = file;
    return ImportTabDelimitedSignals(path, log);
  };
  kw::pipeline::SetSignalExchange(std::move(exchange));
  kw::pipeline::SetC3DParameterReader(ReadC3DParameter);

  kw::pipeline::DocumentServices services;
  // Taken as it stands at this moment, unlike the globals used inside the lambdas: a later change
  // of g_pRecalcPipeline does not reach the services until they are installed again.
  services.recalcPipeline = g_pRecalcPipeline;
  services.clearHistory = [] { WorkspaceHistory().Clear(); };
  // A template appended by a script follows the report's last page.
  services.appendReportTemplate = [](const std::string& path) {
    // With 3 as the highest page the offset is 3; without a report view it is 0. Without a
    // document the service answers false.
    const int32_t offset = g_pReportView != nullptr ? g_pReportView->GetHighestReportPage() : 0;
    return g_pDocument != nullptr && g_pDocument->ReadReportTemplate(path, offset, true);
  };
  services.reportTemplateWarning = [] {
    return g_pDocument != nullptr ? g_pDocument->ReportTemplateNote() : std::string();
  };
  services.refreshReport = [] { RefreshReportView(); };
  kw::pipeline::SetDocumentServices(std::move(services));
  kw::pipeline::SetWorkspaceDocumentPath(
      [] { return g_pDocument != nullptr ? g_pDocument->GetPathName() : std::string(); });

  kw::events::InstallEventSearches();

  // Lasts for the whole run of the program: RemoveEngineHooks() does not clear it, so installing
  // the hooks again does not add the expressions a second time.
  static bool expressionsInstalled = false;
  if (!expressionsInstalled) {
    kw::expression::InstallMotionFileExpressions();
    expressionsInstalled = true;
  }
  kw::models::InstallDeviceModels();  // the classic and hybrid layers' link models too
  kw::calibration::InstallCalibration();
  // The inverse kinematics of an OpenSim export writes its files through this writer.
  kw::exporters::InstallOpenSimFileExport();
}

// Works with whatever exists: the view and the document may each be missing. The layout is
// recomputed before the window is invalidated, so the repaint uses the new one.
void RefreshReportView() {
  if (g_pReportView != nullptr) {
    g_pReportView->RecalcPageLayout();
    g_pReportView->Window().Invalidate();
  }
  if (g_pDocument != nullptr) g_pDocument->UpdateReportViewerTab();
  IModeFrame& frame = kw::document::Frame();
  // The item list is gathered again only when its window exists; the workspace status is updated
  // in any case.
  if (frame.Exists(FrameWindow::EditReportWindow)) frame.RefreshEditReportItems();
  frame.UpdateWorkspaceStatus();
}

// Assigning empty values drops the lambdas, after which the slots no longer lead into this code. A
// slot added to InstallEngineHooks() needs its counterpart here.
void RemoveEngineHooks() {
  WorkspaceReaders& readers = kw::workspace::Readers();
  readers.readC3DFile = nullptr;
  readers.readC3DFileAs = nullptr;
  readers.openFileByExtension = nullptr;
  readers.addToRecentFiles = nullptr;
  kw::importers::RemoveImporters();
  kw::workspace::ResetSignalTextOps();
  kw::pipeline::SetSignalExchange({});
  kw::pipeline::SetC3DParameterReader(nullptr);
  kw::pipeline::SetDocumentServices({});
  kw::pipeline::SetWorkspaceDocumentPath(nullptr);
  kw::events::RemoveEventSearches();
  kw::models::RemoveDeviceModels();
}

}  // namespace kw::app
