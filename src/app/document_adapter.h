// The program's workspace document and its wiring: the IFrameDocument adapter the main frame
// talks to, the frame's side of the document's modes and views, the Qt dialogs of the document,
// the document's menu commands and the pipeline workshop.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "app/command_router.h"
#include "app/frame_document.h"
#include "workspace/name_clash.h"

class CKestrovaDoc;
class CMainFrame;
class CPipelineProcessingDlg;
class IDocumentDialogs;
class IModeFrame;
class IModelResultsWindow;
class IView2dFrameLine;
class IWorkspaceViews;

namespace kw::pipeline::ui {
class QtPipelineInteraction;
}

namespace kw::app {

class FrameModelResults;
class ReportFrameLine;
class StatusBarRunProgress;

// The document's menu commands the adapter handles.
inline constexpr int kCmdExportC3DFile = 32824;
inline constexpr int kCmdOpenReadOnly = 33240;
inline constexpr int kCmdPipelineWorkshop = 32807;
inline constexpr int kCmdPipelineProcessing = 32941;
inline constexpr int kCmdOpenReportTemplate = 32818;
inline constexpr int kCmdAppendReportTemplate = 32964;
inline constexpr int kCmdSaveReportTemplate = 32819;
inline constexpr int kCmdFilePrint = 57607;
inline constexpr int kCmdFilePrintDirect = 57608;
inline constexpr int kCmdFilePrintPreview = 57609;
// The report view's graph commands.
inline constexpr int kCmdRemoveAllGraphs = 32791;
inline constexpr int kCmdRemoveAGraph = 32808;
inline constexpr int kCmdSaveGraphLayout = 32802;
inline constexpr int kCmdLoadGraphLayout = 32803;
inline constexpr int kCmdReportOptions = 32804;

class DocumentAdapter : public IFrameDocument {
 public:
  explicit DocumentAdapter(CKestrovaDoc& document);
  ~DocumentAdapter() override;
  DocumentAdapter(const DocumentAdapter&) = delete;
  DocumentAdapter& operator=(const DocumentAdapter&) = delete;

  // The frame whose bars are refreshed after each command (may be null).
  // Its title follows the document's title and modified flag.
  void SetFrame(CMainFrame* frame);
  CKestrovaDoc& Document() { return document_; }
  CMainFrame* Frame() const { return frame_; }
  // The workshop window, once the Pipeline menu opened it.
  CPipelineProcessingDlg* Workshop() const;
  void OpenWorkshop();
  // Refreshes the file bar, workspace status bar and the menu state.
  void RefreshFrame();

  bool OnOpenDocument(const std::string& path) override;
  // The views and the frame are brought up to date once, after the last file.
  int OnOpenDocuments(const std::vector<std::string>& paths) override;
  void RefreshViews() override;
  std::vector<std::string> SelectedFileNames() const override;
  std::vector<std::string> ModelNames() const override;
  bool IsReadOnly() const override;
  std::string WorkspaceTitle() const override;
  bool IsWorkspaceModified() const override;
  FileBarInput FileBarState() const override;
  void SetSelection(const std::string& selectionText) override;
  std::optional<AnimationFrames> ActiveFileFrames() const override;
  void SetActiveFileFrames(const AnimationFrames& frames) override;
  StatusInput WorkspaceStatus() const override;
  void ToggleSelected(const std::string& fullPath) override;
  void ToggleTag(const std::string& fullPath, const std::string& tag) override;
  StatusDataValue EvaluateDataColumn(const std::string& fileFullPath, const std::string& modelName,
                                     const std::string& expression) const override;
  void RunScriptFileInWorkshop(const std::string& path) override;
  int ReportPageEntries() const override;
  int ReportPageCount() const override;
  const CommandTarget* Commands() const override { return &commands_; }
  bool CanCloseFrame() override;

 private:
  void RegisterCommands();
  bool LongFilenames() const;

  CKestrovaDoc& document_;
  CMainFrame* frame_ = nullptr;
  CommandTarget commands_{"workspace document"};
  QPointer<CPipelineProcessingDlg> workshop_;
};

// Everything the program builds around the main frame: the document, its adapter, the Qt
// dialogs, the frame's modes and views, the engine hooks and the pipeline interaction. Built
// before start-up; AttachFrame runs once the main frame exists, before the command-line files
// are opened.
class ProgramSession {
 public:
  ProgramSession();
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  void AttachFrame(CMainFrame& frame);
  DocumentAdapter& Adapter() { return *adapter_; }
  CKestrovaDoc& Document() { return *document_; }
  // Replaces the document's dialogs (tests); null restores the Qt ones.
  void SetDialogs(IDocumentDialogs* dialogs);

 private:
  std::unique_ptr<CKestrovaDoc> document_;
  std::unique_ptr<DocumentAdapter> adapter_;
  std::unique_ptr<IDocumentDialogs> dialogs_;
  std::unique_ptr<IModeFrame> modes_;
  std::unique_ptr<IWorkspaceViews> views_;
  std::unique_ptr<kw::pipeline::ui::QtPipelineInteraction> interaction_;
  std::unique_ptr<StatusBarRunProgress> runProgress_;
  IModeFrame* previousModes_ = nullptr;
  IWorkspaceViews* previousViews_ = nullptr;
  kw::workspace::ClashDialog previousClashDialog_;
  // The report view's commands and frame line, once the frame has the view.
  void AttachReportView(CMainFrame& frame);
  // The model bar now; the model builder's windows when first asked for (MakeModelWindows).
  void AttachModelBuilder(CMainFrame& frame);
  static void MakeModelBuilderWindows(CMainFrame& frame);
  std::unique_ptr<CommandTarget> viewCommands_;
  std::unique_ptr<ReportFrameLine> frameLine_;
  IView2dFrameLine* previousFrameLine_ = nullptr;
  std::unique_ptr<FrameModelResults> modelResults_;
  IModelResultsWindow* previousModelResults_ = nullptr;
};

}  // namespace kw::app
