#include "app/document_adapter.h"

#include "app/graphical_state_commands.h"
#include "app/help_window.h"
#include "controls/save_file_prompt.h"
#include "pipeline/command_dialogs.h"
#include "datatree/ui/data_tree_bar.h"
#include "dialogs/document_dialogs.h"
#include "realtime/ui/realtime_model_sheet.h"
#include "reports/items/report_item_list.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QSplitter>
#include <QStatusBar>
#include <QPointer>
#include <QTimer>
#include <filesystem>

#include "app/dialog_bars.h"
#include "app/document_menu_commands.h"
#include "app/force_menu_commands.h"
#include "app/document_window_commands.h"
#include "app/engine_hooks.h"
#include "app/graphical_state_commands.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/mode_tab_bar.h"
#include "app/model_bar.h"
#include "app/simulation_bars.h"
#include "app/view_options_command.h"
#include "app/workspace_run_commands.h"
#include "commands/model_based_data/workspace_recalc.h"
#include "core/message_boxes.h"
#include "app/model_document_commands.h"
#include "app/program_command_dialogs.h"
#include "app/workspace_status_bar.h"
#include "data/c3d/c3d_file.h"
#include "dialogs/c3d_dialog_sources.h"
#include "dialogs/clash_action_dialog.h"
#include "dialogs/document_dialogs.h"
#include "dialogs/export_c3d_dialog.h"
#include "expression/named_metrics.h"
#include "importers/dispatcher.h"
#include "modelbuilder/builder_windows.h"
#include "modelbuilder/ui/device_dialogs.h"
#include "modelbuilder/ui/digitizing_pages.h"
#include "modelbuilder/ui/gait_windows.h"
#include "modelbuilder/ui/ik_constraints_page.h"
#include "modelbuilder/ui/hybrid_model_bar.h"
#include "modelbuilder/ui/pointer_dialogs.h"
#include "modelbuilder/ui/pointer_post_processing_pages.h"
#include "models/classic/builder/classic_builder_windows.h"
#include "models/core/model_results.h"
#include "app/workspace_choice_dialogs.h"
#include "controls/results_windows.h"
#include "core/settings.h"
#include "view3d/scene/scene.h"
#include "view3d/view3d.h"
#include "pipeline/command_catalogue.h"
#include "data/data_table.h"
#include "pipeline/ui/qt_pipeline_interaction.h"
#include "pipeline/ui/shell_hooks.h"
#include "pipeline/ui/workshop_window.h"
#include "reports/graphs/data_tree_panes.h"
#include "platform_qt/interface_thread.h"
#include "reports/page_view.h"
#include "reports/report_printing.h"
#include "commands/reports/print_report_command.h"
#include "reports/items/report_item_classes.h"
#include "reports/ui/report_view.h"
#include "workspace/document/model_windows.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace kw::app {

namespace {

QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}

std::string ShortName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

void TellNothingToPrint() {
  ShowMessageBox("There is nothing to print: the report has no page yet. Put a graph on the report (Edit Report, or "
                 "Make_Line_Graph in a pipeline) or open a report template first.",
                 nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
}

// Whether File > Print has pages to print from the current mode: the report's pages, which the
// workspace status counts, or the calibration tester's own in its mode.
bool HasPrintedPages(const kw::reports::CInteractiveGraphView& view, const IFrameDocument& document) {
  if (kw::commands::reports::PrintedPageMode() == kModeReport) return document.ReportPageCount() > 0;
  return view.OnPreparePrinting().lastPage > 0;
}

// The frame's side of the document's modes: the bars the workspace needs refreshed.
class FrameModes : public DocumentWindowFrame {
 public:
  FrameModes(CMainFrame& frame, std::function<CPipelineProcessingDlg*()> workshop)
      : DocumentWindowFrame(frame, std::move(workshop)), frame_(frame), sliders_(frame, View3d()) {
    frame.InstallBar(CMainFrame::kSimulationBar, sliders_.SimulationBar());
  }
  // The slider pane under the 3D view: the simulation mode hosts the simulation bar there.
  void SetSimulationSliderAsControlWindow() override { sliders_.Host(sliders_.SimulationBar()); }
  void ClearSliderControlWindow() override { sliders_.Release(); }
  bool SliderPaneHasControlWindow() const override { return sliders_.Hosted() != nullptr; }
  void ResetSliderControlWindow() override {
    if (CSliderBase* bar = sliders_.Hosted()) bar->ResetForActiveFile();
  }
  SliderPane& Sliders() { return sliders_; }
  bool Exists(FrameWindow window) const override { return Widget(window) != nullptr; }
  bool IsVisible(FrameWindow window) const override {
    QWidget* widget = Widget(window);
    return widget != nullptr && widget->isVisible();
  }
  void Show(FrameWindow window, bool show) override {
    if (QWidget* widget = Widget(window)) widget->setVisible(show);
  }
  void UpdateFileList() override {
    if (frame_.FileBar() != nullptr) frame_.FileBar()->UpdateFileList();
  }
  void UpdateWorkspaceStatus() override {
    if (frame_.WorkspaceStatusBar() != nullptr) frame_.WorkspaceStatusBar()->UpdateStatus();
  }
  void UpdateMainToolbarState() override { frame_.UpdateCommandUi(); }
  void ApplyModelBuilderViewType() override { frame_.ApplyModelBuilderViewType(); }
  // The "Build Model Results" window: the mode's model's last build.
  void ClearBuildModelResults() override {
    if (frame_.BuildModelResults() != nullptr) frame_.BuildModelResults()->Clear();
  }
  void AppendBuildModelResults(IWorkspaceLinkModel& model) override {
    CProcessingResultsModelessDlg* window = frame_.BuildModelResults();
    if (window == nullptr || model.BuildLog() == nullptr) return;
    window->AppendMessages(*model.BuildLog());
    if (window->isVisible()) window->Refresh();
  }
  void SelectModeTab(int32_t mode) override {
    if (mode != frame_.CurrentMode()) frame_.SwitchToMode(mode, false);
  }
  // The frame's own switch, as from the mode's tab; it runs the document's steps of the modes
  // that have their own (modeSwitched below).
  bool SwitchModeWithItsPanes(int32_t mode, bool force) override {
    frame_.SwitchToMode(mode, force);
    return true;
  }
  // The "Report Viewer" tab comes and goes with the report's items.
  int32_t ModeTab(int32_t mode) const override {
    return frame_.ModeTabBar() != nullptr ? frame_.ModeTabBar()->Table().TabOfMode(mode) : -1;
  }
  void AppendModeTab(int32_t mode, const std::string& text, int32_t icon) override {
    if (frame_.ModeTabBar() != nullptr) frame_.ModeTabBar()->AppendModeTab(mode, text, icon);
  }
  void RemoveModeTab(int32_t mode) override {
    if (frame_.ModeTabBar() != nullptr) frame_.ModeTabBar()->RemoveModeTab(mode);
  }
  // The animation bar follows the active file.
  int32_t AnimationSliderPosition() const override {
    return frame_.AnimationBar() != nullptr ? frame_.AnimationBar()->Frames().current : 0;
  }
  void ResetAnimationControls() override {
    if (frame_.AnimationBar() != nullptr) frame_.AnimationBar()->ResetForActiveFile();
  }
  void SetAnimationSliderPosition(int32_t position) override {
    if (frame_.AnimationBar() != nullptr && position > 0) frame_.AnimationBar()->SetCurrentFrame(position);
  }
  void SetPlaybackRange(int32_t first, int32_t last) override {
    if (frame_.AnimationBar() != nullptr) frame_.AnimationBar()->SetPlayRange(first, last);
  }
  void UpdateModelList() override {
    if (auto* bar = dynamic_cast<CKestrovaModelDlgBar*>(frame_.Bar(CMainFrame::kModelBar))) bar->UpdateModelList(5);
  }
  std::string SelectedModelName() const override {
    auto* bar = dynamic_cast<CKestrovaModelDlgBar*>(frame_.Bar(CMainFrame::kModelBar));
    return bar != nullptr ? bar->SelectedModelName() : std::string();
  }

 private:
  QWidget* Widget(FrameWindow window) const {
    switch (window) {
      case FrameWindow::ModelBar:
        return frame_.Bar(CMainFrame::kModelBar);
      case FrameWindow::WorkspaceStatusBar:
        return frame_.WorkspaceStatusBar();
      case FrameWindow::MainSplitter:
        return frame_.MainSplitter();
      case FrameWindow::View2d:
        return frame_.View2d();
      case FrameWindow::DataTreeBar:
        return frame_.DataTreeBar();
      case FrameWindow::SimulationSliderBar:
        return sliders_.SimulationBar();
      default:
        return CommandWindow(window);
    }
  }
  CMainFrame& frame_;
  SliderPane sliders_;
};

// The views the workspace's open and close steps refresh.
class FrameViews : public IWorkspaceViews {
 public:
  explicit FrameViews(CMainFrame& frame) : frame_(frame) {}
  void ShowWaitCursor(bool on) override {
    kw::platform::AssertInterfaceThread("The views");
    if (on) {
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
      ++waits_;
    } else if (waits_ > 0) {
      QApplication::restoreOverrideCursor();
      --waits_;
    }
  }
  // Painted at once: the text tells the progress of work that holds the event loop (reading files).
  void SetStatusText(const std::string& text) override {
    kw::platform::AssertInterfaceThread("The views");
    QStatusBar* bar = frame_.statusBar();
    bar->showMessage(ToQt(text), 5000);
    if (bar->isVisible()) bar->repaint();
  }
  void SetVideoFile(const std::string& name) override {
    kw::platform::AssertInterfaceThread("The views");
    kw::document::Frame().SetVideoFile(name);
  }
  void UpdateFileList() override {
    kw::platform::AssertInterfaceThread("The views");
    if (frame_.FileBar() != nullptr) frame_.FileBar()->UpdateFileList();
  }
  void UpdateWorkspaceStatus() override {
    kw::platform::AssertInterfaceThread("The views");
    if (frame_.WorkspaceStatusBar() != nullptr) frame_.WorkspaceStatusBar()->UpdateStatus();
  }
  void FillDataTree() override {
    kw::platform::AssertInterfaceThread("The views");
    if (frame_.DataTreeBar() != nullptr) frame_.DataTreeBar()->FillDataTree();
  }
  void ReleaseWorkspaceObjects() override {
    kw::platform::AssertInterfaceThread("The views");
    if (frame_.DataTreeBar() != nullptr) frame_.DataTreeBar()->ReleaseWorkspaceObjects();
    if (kw::reports::items::CReportItemList* list = kw::reports::items::ReportItemList()) list->ReleaseWorkspaceObjects();
  }
  void GraphSelectedSignals() override {
    kw::platform::AssertInterfaceThread("The views");
    if (frame_.DataTreeBar() != nullptr) frame_.DataTreeBar()->GraphSelectedSignals();
  }
  void ClearGraphSelection() override {
    kw::platform::AssertInterfaceThread("The views");
    if (frame_.DataTreeBar() != nullptr) frame_.DataTreeBar()->ClearGraphSelection();
  }
  int32_t CurrentMode() const override { return frame_.CurrentMode(); }
  void SwitchToMode(int32_t mode, int32_t flag) override {
    kw::platform::AssertInterfaceThread("The views");
    frame_.SwitchToMode(mode, flag != 0);
  }
  // The model builder's bars follow the active model's show-hide of its dialogs, one kind's bars on
  // screen at a time: a hybrid model's bar, a classic model's segment bar and target tree, the
  // conventional gait model's marker bar (its own show-hide), or none (the chain models).
  void ShowModelBuilderDialogs(bool show) override {
    kw::platform::AssertInterfaceThread("The views");
    kw::models::classic::builder::ClassicBuilderWindows* classic = kw::models::classic::builder::ClassicWindows();
    const IWorkspaceLinkModel* active = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
    const bool classicShown = show && classic != nullptr && classic->ShowBuilderDialogs(true);
    if (!classicShown && classic != nullptr) classic->ShowBuilderDialogs(false);
    kw::modelbuilder::BuilderWindows().ShowBar(show && !classicShown && active != nullptr && IsHybridKind(active->Kind()));
    if (show) kw::modelbuilder::ui::ShowConventionalGaitBar(false, nullptr);
  }
  void ShowSubjectDataPage() override {
    kw::platform::AssertInterfaceThread("The views");
    kw::modelbuilder::BuilderWindows().ShowPageAndRefresh(kw::modelbuilder::BuilderSheet::SubjectData);
  }
  void RebuildTargetTree() override {
    kw::platform::AssertInterfaceThread("The views");
    if (kw::models::classic::builder::ClassicBuilderWindows* classic = kw::models::classic::builder::ClassicWindows())
      classic->RebuildTargetTree();
  }
  void ShowConventionalGaitBar(bool show, IWorkspaceLinkModel* model) override {
    kw::platform::AssertInterfaceThread("The views");
    if (show) {
      if (kw::models::classic::builder::ClassicBuilderWindows* classic = kw::models::classic::builder::ClassicWindows())
        classic->ShowBuilderDialogs(false);
      kw::modelbuilder::BuilderWindows().ShowBar(false);
    }
    kw::modelbuilder::ui::ShowConventionalGaitBar(show, model);
  }
  void RefreshHybridPostProcessingPages(IWorkspaceLinkModel& model) override {
    kw::platform::AssertInterfaceThread("The views");
    if (g_pDocument != nullptr) g_pDocument->RefreshModelPostProcessingPages(model);
  }
  // The model bar names the model of the model-builder and real-time modes while it is shown.
  bool SelectedModelEntry(std::string& name) const override {
    auto* bar = dynamic_cast<CKestrovaModelDlgBar*>(frame_.Bar(CMainFrame::kModelBar));
    if (bar == nullptr || !bar->isVisibleTo(&frame_)) return false;
    name = bar->SelectedModelName();
    return true;
  }

 private:
  CMainFrame& frame_;
  int waits_ = 0;
};

// What choosing a model on the model bar reaches: the model's builder windows, the 3D view's
// highlights and the builder's chosen segment, all through the hybrid model bar when it exists.
class ModelBarHost : public IModelBarHost {
 public:
  void ShowHideModelBuilderDialogs(IWorkspaceLinkModel& model, int show) override {
    model.ShowHideModelBuilderDialogs(show != 0);
  }
  void ClearHighlightedItems() override {
    kw::modelbuilder::ui::CHybridModelDialogBar* bar = kw::modelbuilder::ui::HybridModelBar();
    kw::view3d::Scene* scene = bar != nullptr ? bar->GetScene() : nullptr;
    if (scene == nullptr) return;
    scene->selectedTargets.clear();
    scene->highlightedMuscles.clear();
    scene->selectedLandmarks.clear();
  }
  void ResetSelectedSegment() override {
    if (kw::modelbuilder::ui::CHybridModelDialogBar* bar = kw::modelbuilder::ui::HybridModelBar())
      bar->SetCurrentSegment(0);
  }
  void RefreshSegmentLists() override {
    kw::modelbuilder::ui::CHybridModelDialogBar* bar = kw::modelbuilder::ui::HybridModelBar();
    if (bar != nullptr && bar->isVisible()) bar->RefreshPages();
  }
  void RefreshPointerPostProcessingPage() override {
    if (kw::modelbuilder::ui::CPointerPostProcessingSheet* sheet = kw::modelbuilder::ui::PointerSheet())
      sheet->PostProcessPage()->RefreshPage();
  }
};

// The workspace's motion files chosen in the workspace file dialog; their names.
std::vector<std::string> ChooseWorkspaceMotionFiles(QWidget* parent) {
  std::vector<kw::app::WorkspaceFileChoice> choices;
  if (g_pWorkspaceFileList != nullptr) {
    for (int32_t i = 0; i < g_pWorkspaceFileList->GetRegisteredFileCount(); ++i) {
      kw::app::WorkspaceFileChoice choice;
      choice.fullName = g_pWorkspaceFileList->GetRegisteredNameAt(i);
      choice.shortName = g_pWorkspaceFileList->GetRegisteredShortNameAt(i);
      ZIdCapDataFile* file = g_pWorkspaceFileList->GetRegisteredFileAt(i);
      choice.indexedFromLibrary = file == nullptr;
      choice.isCalibration = file != nullptr && IsCalibrationFile(file);
      choices.push_back(choice);
    }
  }
  CSelectFilesFromWorkspaceDlg dialog(choices, GetProfileIntStd("GUI_Properties", "LongFilename", 0) > 0, parent);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.chosenNames;
}

// Motion trials chosen on disk and opened; their names in the workspace.
std::vector<std::string> OpenMotionTrialsFromDisk(QWidget* parent) {
  const QStringList chosen = QFileDialog::getOpenFileNames(parent, "Open Motion Trials", QString(),
                                                           "C3D Files (*.c3d);;All Files (*.*)");
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(path.toStdString());
  if (paths.empty() || !kw::workspace::Readers().openMotionFiles) return {};
  return kw::workspace::Readers().openMotionFiles(paths, 1);
}

void ShowResultsModal(QWidget* parent, const std::string& title, const CProcessingLog& log) {
  CProcessingResultsDlg results(parent);
  results.title = title;
  results.AddMessages(log);
  results.exec();
}

}  // namespace

// What the models report goes to the "Build Model Results" window (shown when a build or a pose
// has something to say); a template's errors are shown in their own modal results.
class FrameModelResults : public IModelResultsWindow {
 public:
  explicit FrameModelResults(CMainFrame& frame) : frame_(frame) {}
  void Clear() override {
    kw::platform::AssertInterfaceThread("The model results window");
    if (CProcessingResultsModelessDlg* window = frame_.BuildModelResults()) window->Clear();
  }
  void Append(const CProcessingLog& log) override {
    kw::platform::AssertInterfaceThread("The model results window");
    CProcessingResultsModelessDlg* window = frame_.BuildModelResults();
    if (window == nullptr) return;
    window->AppendMessages(log);
    if (window->isVisible()) window->Refresh();
  }
  void Show() override {
    kw::platform::AssertInterfaceThread("The model results window");
    CProcessingResultsModelessDlg* window = frame_.BuildModelResults();
    if (window == nullptr) return;
    window->Refresh();
    window->show();
    window->raise();
  }
  void ShowModal(const std::string& title, const CProcessingLog& log) override {
    kw::platform::AssertInterfaceThread("The model results window");
    ShowResultsModal(QApplication::activeWindow(), title, log);
  }

 private:
  CMainFrame& frame_;
};

// The view-options command's frame line goes to the report view.
class ReportFrameLine : public IView2dFrameLine {
 public:
  void SetAnimationFrameLine(bool on) override {
    if (g_pReportView != nullptr) g_pReportView->showFrameLine = on;
  }
};

namespace {

// The document's questions: the file dialogs and the export dialog here, the force-platform and
// laboratory dialogs from the dialogs library.
class ProgramDocumentDialogs : public ModelDocumentDialogs {
 public:
  std::optional<std::string> ChooseSavePath(const std::string& proposedPath) override {
    // The document asks about a file it would replace (none when the name reaches the open workspace).
    kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::workspaceAs);
    prompt.start = ToQt(proposedPath);
    const QString path = kw::controls::PromptSaveFile(QApplication::activeWindow(), prompt);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
  }
  bool ChooseC3DExport(C3DExportOptions& options) override {
    if (g_pObjList == nullptr) return false;
    const bool longNames = g_pMainFrame != nullptr && g_pMainFrame->LongFilenames();
    WorkspaceExportFileSource source(*g_pObjList, longNames);
    CExportC3DFileDlg dialog(source, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    options = dialog.options;
    return true;
  }
  std::vector<std::string> ChooseMotionFiles(const std::string& caption, int32_t kindFlags,
                                             const std::string& startFolder) override {
    std::vector<std::string> paths;
    const QStringList chosen = QFileDialog::getOpenFileNames(
        QApplication::activeWindow(), ToQt(caption), ToQt(startFolder),
        ToQt(kw::importers::MotionDialogFilter(static_cast<uint32_t>(kindFlags))));
    for (const QString& path : chosen) paths.push_back(path.toStdString());
    return paths;
  }
  std::optional<std::string> ChooseReportTemplate(bool saving, const std::string& folder) override {
    kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::reportTemplate);
    prompt.start = ToQt(folder);
    const QString path =
        saving ? kw::controls::PromptSaveFile(QApplication::activeWindow(), prompt)
               : QFileDialog::getOpenFileName(QApplication::activeWindow(), "Open Report Template", ToQt(folder),
                                              prompt.filter);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
  }
  int32_t AskInteger(const std::string& prompt, int32_t initial) override {
    return AskIntegerInDialog(prompt, initial);
  }
  bool AskBoolean(const std::string& prompt, bool initial) override {
    return AskBooleanInDialog(prompt, initial);
  }
};

}  // namespace

// ============================== DocumentAdapter ==============================

DocumentAdapter::DocumentAdapter(CKestrovaDoc& document) : document_(document) {
  RegisterCommands();
}

DocumentAdapter::~DocumentAdapter() {
  document_.titleObserver = nullptr;
  delete workshop_.data();
}

std::string DocumentAdapter::WorkspaceTitle() const { return document_.GetTitle(); }
bool DocumentAdapter::IsWorkspaceModified() const { return document_.IsModified(); }

void DocumentAdapter::SetFrame(CMainFrame* frame) {
  frame_ = frame;
  // The frame may go before the document (at exit): the title follows it only while it exists.
  document_.titleObserver = [window = QPointer<CMainFrame>(frame)] {
    kw::platform::AssertInterfaceThread("The main window's title");
    if (window) window->UpdateWindowTitle();
  };
  if (frame_ != nullptr) frame_->UpdateWindowTitle();
}

CPipelineProcessingDlg* DocumentAdapter::Workshop() const {
  return workshop_.data();
}

void DocumentAdapter::RegisterCommands() {
  CommandTarget& t = commands_;
  auto notReadOnly = [](int, CommandUpdate& u) { u.enabled = !g_bReadOnlyWorkspace; };
  t.On(ID_FILE_NEW, [this](int) {
    document_.OnFileNew();
    RefreshFrame();
  });
  t.On(
      ID_FILE_OPEN,
      [this](int) {
        document_.OnFileOpen(false);
        RefreshFrame();
      },
      notReadOnly);
  t.On(
      kCmdOpenReadOnly,
      [this](int) {
        document_.OnFileOpen(true);
        RefreshFrame();
      },
      notReadOnly);
  t.On(ID_FILE_CLOSE, [this](int) {
    document_.OnFileClose();
    RefreshFrame();
  });
  t.On(
      ID_FILE_SAVE,
      [this](int) {
        document_.OnFileSave();
        RefreshFrame();
      },
      notReadOnly);
  t.On(
      ID_FILE_SAVE_AS,
      [this](int) {
        document_.OnFileSaveAs();
        RefreshFrame();
      },
      notReadOnly);
  t.On(kCmdExportC3DFile, [this](int) { document_.OnExportC3DFile(); });
  // Report templates: opened in place of the report, appended after its last page, saved.
  t.On(kCmdOpenReportTemplate, [this](int) {
    if (document_.OnOpenReportTemplate()) RefreshReportView();
    RefreshFrame();
  });
  t.On(kCmdAppendReportTemplate, [this](int) {
    if (document_.OnAppendReportTemplate(g_pReportView != nullptr ? g_pReportView->GetHighestReportPage() : 0))
      RefreshReportView();
    RefreshFrame();
  });
  t.On(kCmdSaveReportTemplate, [this](int) { document_.OnSaveReportTemplate(); });
  t.On(kCmdPipelineWorkshop, [this](int) { OpenWorkshop(); });
  // Pipeline Processing (F11): the Workshop shown or hidden; its check mark follows it.
  t.On(kCmdPipelineProcessing, [this](int) {
         if (workshop_ && workshop_->isVisible()) {
           workshop_->hide();
         } else {
           OpenWorkshop();
         }
       }, [this](int, CommandUpdate& u) { u.SetCheck(workshop_ && workshop_->isVisible()); });
  RegisterDocumentWindowCommands(t, document_);
  RegisterWorkspaceRunCommands(t, [this] { return frame_; }, [this] { RefreshFrame(); });
  RegisterModelDocumentCommands(t, document_, [this] { RefreshFrame(); });
  RegisterDocumentMenuCommands(t, document_, [this] { return frame_; }, [this] { RefreshFrame(); });
  RegisterForceDocumentCommands(t, document_, [this] { return frame_; }, [this] { RefreshFrame(); });
}

void DocumentAdapter::OpenWorkshop() {
  if (g_pMainPipeline == nullptr || g_pRecalcPipeline == nullptr || g_pCommandCatalogue == nullptr) return;
  if (!workshop_) {
    workshop_ =
        new CPipelineProcessingDlg(*g_pMainPipeline, *g_pRecalcPipeline, *g_pCommandCatalogue, frame_);
    workshop_->setModal(false);
  }
  workshop_->show();
  workshop_->raise();
  workshop_->activateWindow();
}

void DocumentAdapter::RefreshFrame() {
  if (frame_ == nullptr) return;
  if (frame_->FileBar() != nullptr) frame_->FileBar()->UpdateFileList();
  if (frame_->WorkspaceStatusBar() != nullptr) frame_->WorkspaceStatusBar()->UpdateStatus();
  frame_->UpdateCommandUi();
}

int DocumentAdapter::ReportPageEntries() const {
  return g_pReportView != nullptr ? static_cast<int>(g_pReportView->pageItemCounts.size()) : 0;
}

int DocumentAdapter::ReportPageCount() const {
  return g_pReportView != nullptr ? g_pReportView->GetHighestReportPage() : 0;
}

bool DocumentAdapter::LongFilenames() const {
  return frame_ != nullptr && frame_->LongFilenames();
}

bool DocumentAdapter::OnOpenDocument(const std::string& path) {
  return OnOpenDocuments({path}) == 1;
}

int DocumentAdapter::OnOpenDocuments(const std::vector<std::string>& paths) {
  const int opened = document_.OpenCommandLineFiles(paths);
  RefreshFrame();
  return opened;
}

void DocumentAdapter::RefreshViews() {
  RefreshOpenFileViews();
  document_.UpdateModelessDialogs();
  RefreshFrame();
}

std::vector<std::string> DocumentAdapter::SelectedFileNames() const {
  std::vector<std::string> names;
  if (CWorkspaceFileList* files = g_pWorkspaceFileList) {
    for (int32_t i = 0; i < files->GetSelectedCount(); ++i) names.push_back(files->GetSelectedName(i));
  }
  return names;
}

std::vector<std::string> DocumentAdapter::ModelNames() const {
  std::vector<std::string> names;
  if (g_pObjList == nullptr) return names;
  for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(*g_pObjList))
    names.push_back(model->GetName());
  return names;
}

bool DocumentAdapter::IsReadOnly() const {
  return g_bReadOnlyWorkspace;
}

FileBarInput DocumentAdapter::FileBarState() const {
  FileBarInput input;
  input.longFilenames = LongFilenames();
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return input;
  for (const std::string& name : files->sortedNames) input.files.push_back({ShortName(name), name});
  for (int32_t i = 0; i < files->GetTagCount(); ++i) input.tags.push_back(files->GetTagNameAt(i));
  input.selectionText = files->GetSelectionText();
  input.allFiles = files->allFilesMode;
  input.global = files->globalMode;
  input.eachWorkspace = files->eachWorkspaceMode;
  input.allWorkspaceGlobals = files->allWorkspaceGlobalsMode;
  return input;
}

void DocumentAdapter::SetSelection(const std::string& selectionText) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return;
  files->SetSelection(selectionText, false);
  files->RebuildSelection(false, false);
  document_.SetActiveFileFromSelection();
  document_.UpdateModelessDialogs();
  if (frame_ != nullptr && frame_->WorkspaceStatusBar() != nullptr)
    frame_->WorkspaceStatusBar()->UpdateStatus();
}

std::optional<AnimationFrames> DocumentAdapter::ActiveFileFrames() const {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  ZIdCapDataFile* file = files != nullptr ? files->GetActiveFile() : nullptr;
  if (file == nullptr) return std::nullopt;
  AnimationFrames frames;
  frames.count = std::max(file->PointFrames(), 1);
  frames.pointRate = file->StoredPointRate();
  if (const auto* c3d = dynamic_cast<const C3DFile*>(file)) {
    frames.first = c3d->m_PlayFirstFrame;
    frames.last = c3d->m_PlayLastFrame;
    frames.current = c3d->m_CurrentFrame;
  }
  return frames;
}

void DocumentAdapter::SetActiveFileFrames(const AnimationFrames& frames) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  auto* c3d = dynamic_cast<C3DFile*>(files != nullptr ? files->GetActiveFile() : nullptr);
  if (c3d == nullptr) return;
  c3d->m_PlayFirstFrame = frames.first;
  c3d->m_PlayLastFrame = frames.last;
  c3d->m_CurrentFrame = frames.current;
}

StatusInput DocumentAdapter::WorkspaceStatus() const {
  StatusInput input;
  input.longFilenames = LongFilenames();
  input.workspacePath = document_.GetPathName();
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return input;
  for (ZIdCapDataFile* file : files->sortedFiles) {
    if (file == nullptr) continue;
    StatusInput::File row;
    row.fullPath = file->GetFileName();
    row.shortName = ShortName(row.fullPath);
    row.modelName = file->GetModelName();
    row.modelFound = !row.modelName.empty() &&
                     CWorkspaceModelList::FindModelByName(row.modelName, files->objectList) != nullptr;
    row.selected = files->IsFileSelected(file);
    row.tags = file->m_Tags;
    input.files.push_back(std::move(row));
  }
  for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(files->objectList))
    input.models.push_back({model->GetName(), ""});
  for (int32_t i = 0; i < files->GetTagCount(); ++i) input.tags.push_back(files->GetTagNameAt(i));
  return input;
}

void DocumentAdapter::ToggleSelected(const std::string& fullPath) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return;
  ZIdCapDataFile* file = files->FindFileNoLoad(fullPath);
  if (file == nullptr) return;
  if (files->IsFileSelected(file)) {
    files->DeselectName(fullPath);
  } else {
    std::vector<std::string> names = SelectedFileNames();
    names.push_back(fullPath);
    files->SelectFiles("", names);
  }
  document_.SetActiveFileFromSelection();
  document_.UpdateModelessDialogs();
}

void DocumentAdapter::ToggleTag(const std::string& fullPath, const std::string& tag) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return;
  ZIdCapDataFile* file = files->FindFileNoLoad(fullPath);
  if (file == nullptr || tag.empty()) return;
  if (file->IsInFileSet(tag))
    file->RemoveTag(tag);
  else
    file->AddTag(tag);
  document_.SetModifiedFlag(true);
  files->AddFileTags(file);
  if (frame_ != nullptr && frame_->FileBar() != nullptr) frame_->FileBar()->UpdateFileList();
  files->RebuildSelection(false, false);
}

StatusDataValue DocumentAdapter::EvaluateDataColumn(const std::string& fileFullPath,
                                                    const std::string& modelName,
                                                    const std::string& expression) const {
  bool flag = false;
  const CValueData result = EvaluateExpressionWithValues(fileFullPath, modelName, nullptr, expression, &flag);
  StatusDataValue value;
  value.isText = result.IsText();
  if (value.isText)
    value.text = result.text;
  else
    value.number = result.First();
  return value;
}

void DocumentAdapter::RunScriptFileInWorkshop(const std::string& path) {
  OpenWorkshop();
  if (workshop_) workshop_->RunScriptInWorkshop(path);
}

bool DocumentAdapter::CanCloseFrame() {
  if (workshop_ && workshop_->isVisible()) workshop_->hide();
  return document_.CanCloseFrame();
}

// ============================== ProgramSession ==============================

ProgramSession::ProgramSession()
    : document_(std::make_unique<CKestrovaDoc>()),
      adapter_(std::make_unique<DocumentAdapter>(*document_)),
      dialogs_(std::make_unique<ProgramDocumentDialogs>()),
      interaction_(std::make_unique<kw::pipeline::ui::QtPipelineInteraction>()) {
  document_->SetDialogs(dialogs_.get());
  CMainFrame::SetView2dFactory([](QWidget* parent) { return new kw::reports::ui::CView2d(parent); });
  kw::reports::items::LinkAllReportItemClasses();
  kw::reports::InstallDataTreeGraphPanes();
  InstallEngineHooks();
  previousClashDialog_ = kw::workspace::SetClashDialog(
      [](const std::string& name) { return RunClashActionDialog(name, QApplication::activeWindow()); });
  InstallProgramCommandDialogs();
  // The framework's new-document command: an empty, unmodified workspace.
  if (CKestrovaDoc::laboratoryDisplayName.empty()) CKestrovaDoc::laboratoryDisplayName = "Brevant";
  document_->OnNewDocument();
}

ProgramSession::~ProgramSession() {
  kw::pipeline::ui::Shell().refreshAllModelessWindows = nullptr;
  kw::pipeline::ui::Shell().resultsDisplayMode = nullptr;
  kw::pipeline::ui::Shell().recalcWorkspace = nullptr;
  runProgress_.reset();
  kw::pipeline::SetCommandHelp({});
  if (frameLine_) SetView2dFrameLine(previousFrameLine_);
  if (modelResults_) kw::models::SetModelResults(previousModelResults_);
  kw::reports::SetDrawingProblemReporter(nullptr);
  kw::datatree::SetGraphPanes(nullptr);
  CMainFrame::SetView2dFactory(nullptr);
  adapter_.reset();  // the workshop goes before the pipelines it shows
  if (modes_) kw::document::SetFrame(previousModes_);
  if (views_) kw::workspace::SetViews(previousViews_);
  RemoveEngineHooks();
  kw::workspace::SetClashDialog(std::move(previousClashDialog_));
  RemoveProgramCommandDialogs();
  interaction_.reset();
  document_.reset();
}

void ProgramSession::AttachFrame(CMainFrame& frame) {
  adapter_->SetFrame(&frame);
  interaction_->owner = &frame;
  auto modes = std::make_unique<FrameModes>(frame, [this] { return adapter_->Workshop(); });
  frame.AddHiddenWindows([this, windows = modes.get()] {
    if (modes_.get() == windows) windows->BuildWindows();
  });
  modes_ = std::move(modes);
  previousModes_ = kw::document::SetFrame(modes_.get());
  views_ = std::make_unique<FrameViews>(frame);
  previousViews_ = kw::workspace::SetViews(views_.get());
  modelResults_ = std::make_unique<FrameModelResults>(frame);
  previousModelResults_ = kw::models::SetModelResults(modelResults_.get());
  // The modes' own steps after the frame's panes, the mode left first; the Edit Events window goes
  // on every switch. The 3D view shows the trial's animation in every mode but those with a scene
  // of their own: the simulation (its bar in the slider pane as the view's frame driver, given back
  // to the animation bar when the mode is left), the real-time mode's live scene, the
  // principal-component walker with the PCA sheet, and the model builder's view.
  frame.modeSwitched = [](int previous, int mode) {
    if (g_pDocument == nullptr) return;
    IModeFrame& modes = kw::document::Frame();
    const bool changed = mode != previous;
    modes.Show(FrameWindow::EditEventsBar, false);
    if (changed) {
      modes.SetViewType(3);
      if (previous == kModeSimulation) modes.ClearSliderControlWindow();
      if (previous == kModeRealTime) g_pDocument->ShowRealTimePanes(false);
      if (previous == kModePca) g_pDocument->ShowPcaPanes(false);
    }
    // The model builder's windows (the hybrid model bar, or a classic model's own bars) go with the
    // mode, and a forced switch in the mode (after the model's data were computed) shows them anew.
    if (previous == kModeModelBuilder) g_pDocument->ShowModelBuilderPanes(false);
    if (mode == kModeSimulation) g_pDocument->ShowSimulationPanes(true);
    if (mode == kModeRealTime) g_pDocument->ShowRealTimePanes(true);
    if (mode == kModePca) g_pDocument->ShowPcaPanes(true);
    if (mode == kModeModelBuilder) g_pDocument->ShowModelBuilderPanes(true);
    // The modes of the file selection take their active file from it again, and the windows they
    // show (the data tree and its graphs among them) follow it.
    if (changed && (mode == kModeEventProcessing || mode == kModeReport || mode == kModeWorkspace ||
                    mode == kModeQuorvin || mode == kModeTarvel)) {
      g_pDocument->SetActiveFileFromSelection();
      g_pDocument->UpdateModelessDialogs();
    }
    // The tester's sheet: its compute-dimensions page on every switch while shown; the tester
    // mode turns its pages portrait and shows its trial, the sheet's pages refreshed for it.
    if (modes.IsVisible(FrameWindow::QuorvinSheet)) modes.ActivateQuorvinComputePage();
    if (mode == kModeTarvel) g_pDocument->SetUpTarvelMode();
    if (mode == kModeQuorvin) g_pDocument->SetUpQuorvinMode();
  };
  // The mode and view command factories are registered by now.
  if (g_pCommandCatalogue != nullptr && g_pCommandCatalogue->Prototypes.empty()) {
    RegisterGraphicalStateCommandFactories();
    RegisterAllCommands(*g_pCommandCatalogue);
  }
  frame.PluginCommandsRegistered();
  AttachReportView(frame);
  // The workshop's runs end with the refresh of every modeless window: the data tree refilled from
  // the signal index, the views redrawn, the file bar and status bar brought up to date.
  kw::pipeline::ui::ShellHooks& shell = kw::pipeline::ui::Shell();
  shell.refreshAllModelessWindows = [this] {
    document_->UpdateModelessDialogs();
    kw::document::Frame().UpdateAllViews();
    adapter_->RefreshFrame();
  };
  shell.resultsDisplayMode = [] { return g_pDataTable != nullptr ? g_pDataTable->ResultsWindowMode : 1; };
  // Recalc shows its progress in the status bar; the Workshop's Execute on the recalc pipeline
  // runs it as the tool bar's button does.
  runProgress_ = std::make_unique<StatusBarRunProgress>([this] { return adapter_->Frame(); });
  shell.recalcWorkspace = [this](CProcessingLog& log) {
    kw::models::RecalcWorkspace(log);
    adapter_->RefreshFrame();
  };
  // A command dialog's Help button opens the command's reference page.
  kw::pipeline::SetCommandHelp([](const std::string& name) { ShowCommandHelp(name); });
  AttachModelBuilder(frame);
}

void ProgramSession::AttachModelBuilder(CMainFrame& frame) {
  // The model bar along the lower edge: the model of the model-builder and real-time modes. Its
  // host holds nothing, so it outlives no one.
  static ModelBarHost modelBarHost;
  CreateModelBar(frame, &modelBarHost);
  kw::modelbuilder::ui::InstallPointerStartingMarkerQuery();
  // The builder's windows are made when first asked for (most sessions never show them), while
  // the frame is there.
  kw::document::SetModelWindowsMaker([frame = QPointer<CMainFrame>(&frame)] {
    if (frame != nullptr) MakeModelBuilderWindows(*frame);
  });
}

void ProgramSession::MakeModelBuilderWindows(CMainFrame& frame) {
  // The hybrid model bar, docked at the left and hidden until the model builder shows it; its
  // highlights go to the 3D view's scene.
  auto* bar = new kw::modelbuilder::ui::CHybridModelDialogBar(&frame);
  frame.addDockWidget(Qt::LeftDockWidgetArea, bar);
  bar->hide();
  if (auto* view = dynamic_cast<kw::view3d::CView3d*>(frame.View3d())) bar->SetScene(&view->SceneRef());
  frame.InstallBar(CMainFrame::kHybridModelBar, bar);
  // The classic models' segment bar and target tree, hidden until a classic model shows them;
  // their windows go with the segment bar.
  auto* segmentBar = new kw::models::classic::builder::CSegmentDialogBar(&frame);
  auto* targetTree = new kw::models::classic::builder::CTargetTreeDialogBar(&frame);
  frame.addDockWidget(Qt::LeftDockWidgetArea, segmentBar);
  frame.addDockWidget(Qt::RightDockWidgetArea, targetTree);
  segmentBar->hide();
  targetTree->hide();
  segmentBar->SetScene(bar->GetScene());
  targetTree->SetScene(bar->GetScene());
  frame.InstallBar(CMainFrame::kSegmentBar, segmentBar);
  frame.InstallBar(CMainFrame::kTargetTreeBar, targetTree);
  auto* classicWindows = new kw::models::classic::builder::ClassicBuilderWindows(*segmentBar, *targetTree);
  QObject::connect(segmentBar, &QObject::destroyed, [classicWindows] { delete classicWindows; });
  // The post-processing sheets: the builder's (Digitize Landmarks, Functional Joints), which the
  // bar answers for, and the legacy pointer sheet; the rigid-body pointer query.
  auto* postProcessing = new kw::modelbuilder::ui::CHybridModelPostProcessingPropertySheet(&frame);
  postProcessing->setWindowFlag(Qt::Window);
  bar->SetPostProcessingWindows(postProcessing);
  kw::modelbuilder::ui::PostProcessingSeams& seams = postProcessing->seams;
  seams.openFilesFromDisk = [postProcessing] { return OpenMotionTrialsFromDisk(postProcessing); };
  seams.chooseWorkspaceFiles = [postProcessing] { return ChooseWorkspaceMotionFiles(postProcessing); };
  seams.showResults = [postProcessing](const std::string& title, const CProcessingLog& log) {
    ShowResultsModal(postProcessing, title, log);
  };
  seams.showEditEventsBar = [] { kw::document::Frame().ShowEditEventsBar(3); };
  auto* pointerSheet = new kw::modelbuilder::ui::CPointerPostProcessingSheet(&frame);
  pointerSheet->setWindowFlag(Qt::Window);
  kw::modelbuilder::ui::PointerSheetSeams& pointer = pointerSheet->seams;
  pointer.chooseOpenPath = [pointerSheet](const std::string& title, const std::string& filter) {
    return QFileDialog::getOpenFileName(pointerSheet, QString::fromStdString(title), QString(),
                                        QString::fromStdString(filter))
        .toStdString();
  };
  pointer.chooseSavePath = [pointerSheet](const std::string& title, const std::string& filter) {
    kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::pointerResults);
    prompt.title = QString::fromStdString(title);
    prompt.filter = QString::fromStdString(filter);
    return kw::controls::PromptSaveFile(pointerSheet, prompt).toStdString();
  };
  pointer.openMotionFiles = [pointerSheet] { return OpenMotionTrialsFromDisk(pointerSheet); };
  pointer.showResults = [pointerSheet](const std::string& title, const CProcessingLog& log) {
    ShowResultsModal(pointerSheet, title, log);
  };
  pointer.showEditEventsBar = [](bool show) { kw::document::Frame().ShowEditEventsBar(show ? 3 : 0); };
  // The conventional gait model's marker bar and the Helen Hayes and Coda marker dialogs; the bar's
  // "Segment Properties" opens the classic models' dialog on the segment bar's segment.
  kw::modelbuilder::ui::AttachGaitWindows(frame, bar->GetScene());
  if (kw::modelbuilder::ui::CModelVCMAssignTgtsDlgBar* gaitBar = kw::modelbuilder::ui::ConventionalGaitBar()) {
    gaitBar->openSegmentProperties = [gaitBar, segmentBar] {
      kw::models::classic::builder::CSegmentPropertiesDialog dialog(segmentBar->CurrentSegment(), gaitBar);
      dialog.exec();
    };
  }
  // The IK Constraints page names a new or renamed linkage in the "Create Linkage" dialog.
  bar->ConstraintsPage()->askLinkageName = [bar] {
    kw::models::classic::builder::CLinkageNameDialog dialog(bar);
    dialog.exec();
    return dialog.linkageName;
  };
  kw::modelbuilder::ui::AttachDeviceDialogs(frame);
  // The real-time model wizard's sheet, in front of the model windows made above: its snapshot
  // page makes a model from the live stream, its other pages follow the live frames. Results are
  // shown after the frame's step has returned, never inside it.
  auto* realTime = new kw::realtime::ui::CRTModelBuilderPropertySheet(frame.RealTimeEngine(), &frame);
  realTime->setWindowFlag(Qt::Window);
  realTime->hide();
  realTime->createSnapshot = [] {
    if (g_pDocument != nullptr) g_pDocument->OnModelFromRealTimeStream();
  };
  realTime->showResults = [realTime](const std::string& title, const CProcessingLog& log) {
    QTimer::singleShot(0, realTime, [realTime, title, log] { ShowResultsModal(realTime, title, log); });
  };
}

void ProgramSession::AttachReportView(CMainFrame& frame) {
  auto* view = qobject_cast<kw::reports::ui::CView2d*>(frame.View2d());
  if (view == nullptr) return;
  if (CPageDialogBar* bar = frame.PageBar()) {
    bar->reportPageEntries = [] {
      return g_pReportView != nullptr ? static_cast<int>(g_pReportView->pageItemCounts.size()) : 0;
    };
    bar->showReportPage = [view](int page) { view->SetPage(page); };
    // A zoom chosen in the bar, and the zoom the page was fitted at, are where the document's zoom
    // in and out commands step from.
    bar->setReportZoom = [view](int percent) {
      view->SetZoom(percent);
      if (g_pDocument != nullptr) g_pDocument->m_ReportZoom = view->Model().zoomPercent;
    };
    view->zoomFitted = [bar](int32_t percent) {
      bar->ShowZoomPercent(percent);
      if (g_pDocument != nullptr) g_pDocument->m_ReportZoom = percent;
    };
  }
  // File > Print and Print Preview go to the report view.
  viewCommands_ = std::make_unique<CommandTarget>("report view");
  // File > Print and Print Preview go to the report's pages from every mode (the tester's pages in
  // its own mode); a print to a PDF file says where it went.
  DocumentAdapter& document = Adapter();
  auto print = [view, &document](int) {
    if (!HasPrintedPages(view->Model(), document)) return TellNothingToPrint();
    const kw::reports::PrintResult result = kw::commands::reports::PrintReportPages(view->Model());
    std::string text = kw::reports::PrintResultText(result);
    TrimLeftWhitespace(text);
    if (result.outcome == kw::reports::PrintOutcome::kPrinted && !result.file.empty()) {
      ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    } else if (result.outcome == kw::reports::PrintOutcome::kFailed ||
               result.outcome == kw::reports::PrintOutcome::kNoPrinter) {
      ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONERROR);
    }
  };
  viewCommands_->On(kCmdFilePrint, print);
  viewCommands_->On(kCmdFilePrintDirect, print);
  viewCommands_->On(kCmdFilePrintPreview, [view, &document](int) {
    if (!HasPrintedPages(view->Model(), document)) return TellNothingToPrint();
    kw::commands::reports::PageModeScope shown(kw::commands::reports::PrintedPageMode());
    view->PrintPreview();
  });
  // The report options sheet of the view.
  viewCommands_->On(kCmdReportOptions, [view](int command) { view->RunMenuCommand(command); });
  // The data tree's graphs taken out as the view's menu does it; the graph layouts do nothing.
  for (int id : {kCmdRemoveAllGraphs, kCmdRemoveAGraph})
    viewCommands_->On(id, [view](int command) { view->RunMenuCommand(command); });
  for (int id : {kCmdSaveGraphLayout, kCmdLoadGraphLayout}) viewCommands_->On(id, [](int) {});
  frame.Router().SetTarget(CommandRouter::kView, viewCommands_.get());
  frameLine_ = std::make_unique<ReportFrameLine>();
  previousFrameLine_ = SetView2dFrameLine(frameLine_.get());
  kw::reports::SetDrawingProblemReporter(
      [&frame](const std::string& text) { frame.statusBar()->showMessage(ToQt(text), 10000); });
}

void ProgramSession::SetDialogs(IDocumentDialogs* dialogs) {
  document_->SetDialogs(dialogs != nullptr ? dialogs : dialogs_.get());
}

}  // namespace kw::app
