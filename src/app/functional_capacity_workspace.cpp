/*
 * Serves the lift-test page from the program's globals: models and motion files are copied into
 * plain CapacityModel and CapacityFile entries, and the page's actions go back to the tags, the
 * frame, the document's selection or a pipeline of their own. The adapter stores just the frame
 * reference and looks models and files up by name on each call. Without a workspace file list, the
 * lists come back empty and the tag calls do nothing.
 */
#include "app/functional_capacity_workspace.h"

#include <memory>

#include "app/dialog_bars.h"
#include "app/frame_document.h"
#include "app/main_frame.h"
#include "app/menu_command_runs.h"
#include "controls/resizable_bases.h"
#include "core/paths.h"
#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_base.h"
#include "models/core/static_model.h"
#include "pipeline/pipeline.h"
#include "pipeline/ui/shell_hooks.h"
#include "pipeline/ui/text_dialogs.h"
#include "workspace/file_list.h"

namespace kw::app {

namespace {

// Same order as TrialRow::events. Files() keeps this order but leaves no gap for a missing label:
// a trial with just DOWN and TOP gives {DOWN, TOP}, so a label's position in eventLabels is not
// its event number.
const char* const kLiftEvents[] = {"START", "DOWN", "BOTTOM", "UP", "TOP"};

// May return null, so both tag methods test the result before they use it.
ZIdCapDataFile* CapacityFileNamed(const std::string& name) {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
}

// The two casts are independent: a model that fails one leaves that list empty but still gets its
// names and the other list.
CapacityModel CapacityModelOf(IWorkspaceLinkModel& model) {
  CapacityModel entry;
  entry.name = model.GetName();
  entry.shortName = NameWithoutFolder(entry.name);
  if (auto* withStatic = dynamic_cast<LinkModelWithStaticBase*>(&model)) entry.targetNames = withStatic->staticTargetNames;
  if (auto* linkModel = dynamic_cast<LinkModelBase*>(&model)) {
    // Element 0 is the laboratory segment.
    for (size_t i = 1; i < linkModel->segments.size(); ++i) {
      const CSegment_Base* segment = linkModel->segments[i].get();
      // Empty slots and segments that are not built are left out, so positions here do not match
      // those in the model's segments.
      if (segment != nullptr && segment->isBuilt != 0) entry.calibratedSegments.push_back(segment->name);
    }
  }
  return entry;
}

}  // namespace

std::vector<CapacityModel> FrameFunctionalCapacityWorkspace::Models() {
  std::vector<CapacityModel> models;
  if (g_pWorkspaceFileList == nullptr) return models;
  for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(g_pWorkspaceFileList->objectList))
    models.push_back(CapacityModelOf(*model));
  return models;
}

// A name that is not found leaves the current model as it was instead of clearing it.
void FrameFunctionalCapacityWorkspace::SetActiveModel(const std::string& model) {
  if (g_pWorkspaceModelList == nullptr) return;
  if (IWorkspaceLinkModel* found = g_pWorkspaceModelList->FindWorkspaceModel(model))
    g_pWorkspaceModelList->currentModel = found;
}

// Returns a snapshot: tags, events or targets that change later show up only after another call.
std::vector<CapacityFile> FrameFunctionalCapacityWorkspace::Files() {
  std::vector<CapacityFile> files;
  CWorkspaceFileList* list = g_pWorkspaceFileList;
  if (list == nullptr) return files;
  for (int32_t i = 0; i < list->GetRegisteredFileCount(); ++i) {
    ZIdCapDataFile* file = list->FindFile(list->GetRegisteredNameAt(i));
    // A registered name without a file is skipped, so the result can be shorter than the
    // registered count and its indices are not registry indices.
    if (file == nullptr) continue;
    CapacityFile entry;
    entry.name = file->GetFileName();
    entry.shortName = NameWithoutFolder(entry.name);
    entry.calibrationFileName = file->GetCalibrationFileName();
    entry.tags = file->m_Tags;
    // Without a data table the events and L4 fields keep their empty defaults, while names, tags
    // and targets are still filled.
    if (g_pDataTable != nullptr) {
      for (const char* event : kLiftEvents)
        if (g_pDataTable->FindSignal(entry.name, event, SignalTypes::EVENT_LABEL, false, "ORIGINAL") != nullptr)
          entry.eventLabels.push_back(event);
      if (CRow* l4 = g_pDataTable->FindSignal(entry.name, "L4", SignalTypes::TARGET, true, "PROCESSED")) {
        entry.hasProcessedL4 = true;
        for (const CProcessingStep& step : l4->history) entry.l4History.push_back(step.name);
      }
    }
    // Element 0 is not one of targets 1 to N: four elements give three labels, and an empty list
    // gives none.
    for (size_t k = 1; k < file->m_PointLabels.size(); ++k) entry.targetLabels.push_back(file->m_PointLabels[k]);
    files.push_back(std::move(entry));
  }
  return files;
}

void FrameFunctionalCapacityWorkspace::AddTag(const std::string& file, const std::string& tag) {
  ZIdCapDataFile* motion = CapacityFileNamed(file);
  // The workspace's tag list is rebuilt only after the file reports success; otherwise the call
  // ends here.
  if (motion == nullptr || !motion->AddTag(tag)) return;
  if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->RebuildTagList();
}

void FrameFunctionalCapacityWorkspace::RemoveTag(const std::string& file, const std::string& tag) {
  ZIdCapDataFile* motion = CapacityFileNamed(file);
  if (motion == nullptr || !motion->RemoveTag(tag)) return;
  if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->RebuildTagList();
}

void FrameFunctionalCapacityWorkspace::RefreshModelessWindows() { kw::pipeline::ui::RefreshAllModelessWindows(); }

void FrameFunctionalCapacityWorkspace::SwitchToMode(int mode) { frame_.SwitchToMode(mode, false); }

// The document and the bar are tested separately, so a missing one does not stop the other's step.
void FrameFunctionalCapacityWorkspace::SelectFile(const std::string& file) {
  if (IFrameDocument* document = frame_.Document()) document->SetSelection(file);
  if (CKestrovaFileDlgBar* bar = frame_.FileBar()) bar->UpdateFileList();
}

// The local pipeline leaves the main pipeline's commands untouched. The log needs its catalogue
// before the run, and is shown once the run has ended.
void FrameFunctionalCapacityWorkspace::RunScript(const std::string& path) {
  CPipeline pipeline;
  CProcessingLog log;
  log.catalogue = g_pTextCatalogue;
  pipeline.LoadScriptFile(path);
  // No extra parameters are passed, and halt-on-error is off.
  pipeline.Run(nullptr, log, false, true);
  ShowMenuRunLog(frame_, log);
}

std::vector<std::string> FrameFunctionalCapacityWorkspace::ReadScriptCommands(const std::string& path) {
  CPipeline pipeline;
  pipeline.LoadScriptFile(path);
  std::vector<std::string> texts;
  // Loading does not run the commands. Their texts are stored as strings because the commands go
  // with the local pipeline on return.
  for (const std::unique_ptr<CCommandBase>& command : pipeline.Commands) texts.push_back(command->GetScriptText());
  return texts;
}

void FrameFunctionalCapacityWorkspace::ShowText(const std::string& caption, const std::string& text) {
  kw::pipeline::ui::CEditTextDlg dialog(&frame_);
  dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.SetText(text);
  // Blocks until the dialog is closed; nothing is read back, so edits made in it are dropped.
  dialog.exec();
}

FunctionalCapacitySheet CreateFunctionalCapacitySheet(CMainFrame& frame) {
  auto* sheet = new CResizablePropertySheet("Functional Capacity Test", &frame);
  sheet->setModal(false);
  sheet->setWindowFlag(Qt::Tool, true);
  // Created before the page, which keeps a reference to it. QObject's destructor sends destroyed
  // after the page's own destructor has run, so the reference stays valid until then.
  auto* workspace = new FrameFunctionalCapacityWorkspace(frame);
  auto* page = new CFunctionalCapacityPP(*workspace, sheet);
  // The workspace adapter lives as long as its page.
  QObject::connect(page, &QObject::destroyed, [workspace] { delete workspace; });
  sheet->AddPage(page, "Functional Capacity (Lift Test)");
  return {sheet, page};
}

}  // namespace kw::app
