// The main window: menu, key table, tool bars, mode tabs, status bar, the client area with the
// 3D and 2D view slots, the workspace status pane and the long-lived results and parameter
// windows. Command decisions go through the CommandRouter; mode layouts come from PanesForMode.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/command_router.h"
#include "app/functional_capacity_workspace.h"
#include "app/mode_commands.h"

class CAnimationControlDlgBar;
class CViewOptions;
class CKestrovaFileDlgBar;
class CModeTabBar;
class CModelCommandVelmoraDlg;
namespace kw::plugins {
class CPluginHost;
}  // namespace kw::plugins
class CPageDialogBar;
class CQuickBrowseDlg;
class CSetTargetSizeDlg;
class CMyPropertySheet;
class CStatusDlg;
class CWorkspaceStatusDlgBar;
class CParameterValuesModelessDlg;
class CProcessingResultsModelessDlg;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

namespace kw::datatree::ui {
class CDataTreeDlg;
}
namespace kw::realtime {
class CRealTimeEngine;
class CStreamingClient;
}  // namespace kw::realtime
namespace kw::realtime::ui {
class CKestrovaServerStream;
class CRealTimeShowData;
class CRT_Basic_DlgBar;
class LiveLines;
class QtStreamTransport;
}  // namespace kw::realtime::ui
namespace kw::app {
class IFrameDocument;
class LanguageModules;
class RecentFileList;
}  // namespace kw::app

class CMainFrame : public QMainWindow, public kw::app::IShellModes {
  Q_OBJECT
 public:
  // Windows of later subsystems that the frame places when they exist; null until then.
  // The mode switch shows the first six by the mode; the others belong to their subsystems and
  // are only hidden by it (the model builder shows its own).
  enum BarSlot {
    kFileBar = 0,
    kModelBar,
    kPageBar,
    kAnimationBar,
    kDataTreeBar,
    kRealTimeBar,
    kSimulationBar,
    kHybridModelBar,
    kTargetTreeBar,
    kSegmentBar,
    kTargetAssignmentBar,
    kBarSlotCount
  };

  // Makes the window that stands where a later subsystem's view goes.
  using ViewFactory = std::function<QWidget*(QWidget* parent)>;
  static void SetView3dFactory(ViewFactory factory);
  static void SetView2dFactory(ViewFactory factory);

  CMainFrame(kw::app::IFrameDocument* document, kw::app::LanguageModules* languages,
             QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Creates the bars, panes and windows the first picture shows; false when one that start-up
  // needs fails.
  bool OnCreate();
  // Then, once the window is on the screen (start-up), the windows and bars it does not show yet:
  // the modes' tool bars, the data tree, the real-time and modeless windows and what others added
  // (each run once; added later, run at once).
  void BuildHiddenWindows();
  void AddHiddenWindows(std::function<void()> build);
  // Creates the tool bars on the first call; later calls show the set of the selected icon size.
  // 0 on success.
  int BuildToolBars();
  // Asks for the tool bars to be shown again at the next command update (after a print preview
  // has rearranged the bars); OnUpdateFileNew runs it once.
  void RequestToolBarRebuild();
  void OnUpdateFileNew();
  void BuildLanguageMenu();
  void SwitchToMode(int mode, bool force) override;
  // Told after each mode switch has laid out the mode's panes, with the mode left and the mode
  // shown: the document shows the panes of the modes that have their own there.
  std::function<void(int previous, int mode)> modeSwitched;
  // The report mode with the 3D animation beside the page, or the page alone with the Edit Report
  // window (Switch_to_Report_Mode's SHOW_ANIMATION).
  void SwitchToReportMode(bool showAnimation) override;
  // The report tool bar's Edit Report button: the report mode, where the Edit Report window and the
  // 3D animation take turns beside the page.
  void OnEditReport();
  // The Edit Report window (not owned; null: none), docked at the left of the page where the report
  // mode shows it.
  void SetEditReportWindow(QWidget* window);
  QWidget* EditReportWindow() const { return editReport_; }
  QDockWidget* EditReportDock() const { return editReportDock_; }
  void ShowReportPage(int page) override;
  void ShowPostProcessing(int page) override;
  void RequestExit() override;
  int PostProcessingPage() const { return postProcessingPage_; }
  void UpdateCommandUi();
  // The title: the workspace's name with a mark while it has unsaved changes.
  void UpdateWindowTitle();

  int CurrentMode() const { return mode_; }
  int ModeSwitchCount() const { return switchCount_; }
  kw::app::CommandRouter& Router() { return router_; }
  QAction* Action(int id) const;
  // Handles a key of the key table; false when the key is not in it.
  bool TranslateAccelerator(int key, Qt::KeyboardModifiers modifiers);
  bool IsAccelerator(int key, Qt::KeyboardModifiers modifiers) const;

  void InstallBar(BarSlot slot, QWidget* bar);
  QWidget* Bar(BarSlot slot) const { return bars_[slot]; }
  void SetDocument(kw::app::IFrameDocument* document);
  kw::app::IFrameDocument* Document() const { return document_; }
  void SetHasDataCapturePlugin(bool on) { hasDataCapturePlugin_ = on; }
  bool HasDataCapturePlugin() const { return hasDataCapturePlugin_; }
  // The plug-in host the frame made (the process-wide one when it was the first); null never.
  kw::plugins::CPluginHost* PluginHost() const { return pluginHost_.get(); }
  // After the catalogue was filled: the data-capture flag from the host, and the mode tabs again.
  void PluginCommandsRegistered();
  // The recent-file list the File menu shows and opens from (not owned; null: none).
  void SetRecentFiles(kw::app::RecentFileList* list);
  kw::app::RecentFileList* RecentFiles() const { return recentFiles_; }
  void UpdateRecentFileMenu();
  // The recent scripts the Pipeline menu shows (the five first of "Recent Script Files", which the
  // Workshop writes): read again each time the menu opens; a chosen one runs in the Workshop.
  kw::app::RecentFileList& RecentScripts() const { return *recentScripts_; }
  void UpdateRecentScriptMenu();

  // Real time: the engine, the streaming client, the streaming-server window, the basic bar and
  // the live data window (the windows null until the frame is created).
  kw::realtime::CRealTimeEngine* RealTimeEngine() const { return realTimeEngine_.get(); }
  kw::realtime::CStreamingClient* StreamingClient() const { return streamingClient_.get(); }
  kw::realtime::ui::QtStreamTransport* StreamTransport() const { return streamTransport_.get(); }
  kw::realtime::ui::CKestrovaServerStream* ServerStreamWindow() const { return serverStream_; }
  kw::realtime::ui::CRealTimeShowData* LiveDataWindow() const { return liveData_; }
  kw::realtime::ui::CRT_Basic_DlgBar* RealTimeBar() const { return realTimeBar_; }

  // The modeless windows, made hidden with the hidden windows (or when asked for before them).
  CProcessingResultsModelessDlg* PipelineResults();
  CProcessingResultsModelessDlg* BuildModelResults();
  CProcessingResultsModelessDlg* ActiveFiles();
  CParameterValuesModelessDlg* ParameterValues();
  CModelCommandVelmoraDlg* Velmora();
  CQuickBrowseDlg* QuickBrowse();
  CStatusDlg* StatusWindow() const { return statusWindow_; }
  CModeTabBar* ModeTabBar() const { return modeTabBar_; }
  CKestrovaFileDlgBar* FileBar() const { return fileBar_; }
  kw::datatree::ui::CDataTreeDlg* DataTreeBar() const { return dataTree_; }
  CPageDialogBar* PageBar() const { return pageBar_; }
  CAnimationControlDlgBar* AnimationBar() const { return animationBar_; }
  QWidget* View3d() const { return view3d_; }
  QWidget* View2d() const { return view2d_; }
  QWidget* WorkspaceStatus() const { return workspaceStatus_; }
  CWorkspaceStatusDlgBar* WorkspaceStatusBar() const { return statusBar_; }
  QSplitter* MainSplitter() const { return mainSplitter_; }
  QSplitter* AnimationSplitter() const { return nestedSplitter_; }
  QWidget* SliderView() const { return sliderView_; }

  // What the last layout of the 3D view and the slider view recorded; 0 before the first.
  struct AnimationViewport {
    int width = 0;
    int height = 0;
    QWidget* sliderView = nullptr;
    bool splitterVisible = false;
    int sliderHeight = 0;
  };
  // Lays out the 3D view and the slider view in the left column for the current mode.
  void ResizeAnimationView();
  // The 3D view type last chosen in the model builder (0 frontal, 1 sagittal, 2 perspective,
  // 3 animation), chosen again through its view command in the model builder mode.
  void ApplyModelBuilderViewType();
  const AnimationViewport& Viewport() const { return viewport_; }
  // The height the slider view takes while it is shown (0 until its subsystem sets one).
  void SetSliderHeight(int height) { sliderHeight_ = height < 0 ? 0 : height; }
  QToolBar* ActiveToolBar(int role) const;
  QToolBar* ActiveToolBar(int role, bool large) const;
  // The Active Files window emptied, given the names and the title, and shown.
  void ShowActiveFiles(const std::vector<std::string>& names, const std::string& title);

  bool LongFilenames() const { return longFilenames_; }
  void SetLongFilenames(bool on);
  bool LargeIcons() const { return largeIcons_; }

  // The text shown for a command whose handler is not built yet.
  static std::string NotAvailableText(int id);
  // The text shown for a 3D view command when the frame has no 3D view.
  static std::string NeedsView3dText(int id);
  // The program options sheet ("Kestrova Program Options": the 3D view's two pages), made on first
  // use; it edits the view options and, with a 3D view, its mouse sensitivity.
  CMyPropertySheet* ProgramOptionsSheet();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void BuildMenus();
  void CreateStatusBar();
  // The client area: false when a view cannot be made.
  bool OnCreateClient();
  // A modeless window made now: a hidden tool window of the frame.
  QWidget* MakeModeless(QWidget* window);
  void CreateDialogBars();
  // The bars of one role, both sizes, hidden: at the end of the top area, or before a bar.
  void MakeToolBars(size_t role, QToolBar* before);
  void MakeModeToolBars();
  void HideToolBars();
  // The engine and client (made with the frame), and the real-time windows (realtime_frame.cpp).
  void CreateRealTimeServices();
  void CreateRealTimeWindows();
  void ReleaseRealTimeServices();
  void RegisterFrameCommands();
  void RegisterApplicationCommands();
  void RegisterDocumentShellCommands();
  void RegisterFallbackCommands();
  // The Settings menu's switches and the tool bars' 3D view commands (frame_menu_commands.cpp).
  void RegisterMenuSwitches();
  void Redraw3dView();
  void ShowModeless(QWidget* window);
  void FlipSetting(bool& flag, const char* key);
  QAction* EnsureAction(int id, const QString& text);
  void ApplyModePanes(int mode);
  // The report mode's own layout: the page beside the 3D animation, or alone with the Edit Report
  // window.
  void ApplyReportLayout();

  // Destroyed after every other member of the frame.
  std::unique_ptr<kw::plugins::CPluginHost> pluginHost_;
  size_t pluginReportShown_ = 0;  // lines of the host's report already shown
  // The lines the stream and the engine say, shown on the status bar and in the log without the
  // live data lock (destroyed after the engine and the client that say them).
  std::unique_ptr<kw::realtime::ui::LiveLines> realTimeLines_;
  // Destroyed before the host, the client before its sockets.
  std::unique_ptr<kw::realtime::CRealTimeEngine> realTimeEngine_;
  std::unique_ptr<kw::realtime::ui::QtStreamTransport> streamTransport_;
  std::unique_ptr<kw::realtime::CStreamingClient> streamingClient_;
  kw::realtime::ui::CKestrovaServerStream* serverStream_ = nullptr;
  kw::realtime::ui::CRealTimeShowData* liveData_ = nullptr;
  kw::realtime::ui::CRT_Basic_DlgBar* realTimeBar_ = nullptr;
  kw::app::IFrameDocument* document_ = nullptr;
  kw::app::LanguageModules* languages_ = nullptr;
  kw::app::RecentFileList* recentFiles_ = nullptr;
  std::vector<QAction*> recentFileActions_;
  std::unique_ptr<kw::app::RecentFileList> recentScripts_;
  std::vector<QAction*> recentScriptActions_;
  kw::app::CommandRouter router_;
  kw::app::CommandTarget frameTarget_{"frame"};
  kw::app::CommandTarget applicationTarget_{"application"};
  kw::app::CommandTarget documentShellTarget_{"document"};
  kw::app::CommandTarget fallbackTarget_{"not available"};

  std::map<int, QAction*> actions_;
  std::map<std::string, QMenu*> menus_;
  QMenu* languageMenu_ = nullptr;
  struct ToolBarPair {
    QToolBar* small = nullptr;
    QToolBar* large = nullptr;
  };
  std::array<ToolBarPair, 7> toolBars_{};
  bool toolBarsShown_ = true;
  bool toolBarRebuildPending_ = false;
  bool toolBarRebuildGuard_ = false;
  std::vector<QLabel*> statusPanes_;

  CModeTabBar* modeTabBar_ = nullptr;
  CKestrovaFileDlgBar* fileBar_ = nullptr;
  kw::datatree::ui::CDataTreeDlg* dataTree_ = nullptr;
  CPageDialogBar* pageBar_ = nullptr;
  CAnimationControlDlgBar* animationBar_ = nullptr;
  CWorkspaceStatusDlgBar* statusBar_ = nullptr;
  QWidget* client_ = nullptr;
  QSplitter* mainSplitter_ = nullptr;
  QSplitter* nestedSplitter_ = nullptr;
  QWidget* view3d_ = nullptr;
  QWidget* sliderView_ = nullptr;
  QWidget* view2d_ = nullptr;
  int sliderHeight_ = 0;
  AnimationViewport viewport_;
  QWidget* workspaceStatus_ = nullptr;
  std::array<QWidget*, kBarSlotCount> bars_{};

  // The 3D view's options, published as g_pViewOptions while the frame lives.
  std::unique_ptr<CViewOptions> viewOptions_;
  CProcessingResultsModelessDlg* pipelineResults_ = nullptr;
  CProcessingResultsModelessDlg* buildModelResults_ = nullptr;
  CProcessingResultsModelessDlg* activeFiles_ = nullptr;
  CParameterValuesModelessDlg* parameterValues_ = nullptr;
  CQuickBrowseDlg* quickBrowse_ = nullptr;
  CSetTargetSizeDlg* sizesDialog_ = nullptr;
  CMyPropertySheet* optionsSheet_ = nullptr;
  // The mouse sensitivity the options sheet edits while the frame has no 3D view.
  float mouseSensitivity_ = 0.5f;
  kw::app::FunctionalCapacitySheet functionalCapacity_;
  CStatusDlg* statusWindow_ = nullptr;
  CModelCommandVelmoraDlg* velmora_ = nullptr;  // View > Velmora Module Units shows it
  bool quickBrowseReady_ = false;

  int mode_ = 7;
  int postProcessingPage_ = 0;
  int switchCount_ = 0;
  int eventSplitWidth_ = -1;
  QPointer<QWidget> editReport_;
  QDockWidget* editReportDock_ = nullptr;
  bool editReportPlaced_ = false;
  bool editReportShown_ = false;  // the Edit Report window's visibility the report mode restores
  int modelBuilderViewType_ = 2;
  bool hasDataCapturePlugin_ = false;
  bool longFilenames_ = false;
  bool largeIcons_ = true;
  bool europeanDates_ = false;
  bool biomechanicsConventions_ = false;
  bool compatibleAscii_ = false;
  bool created_ = false;
  bool hiddenWindowsBuilt_ = false;
  std::vector<std::function<void()>> hiddenWindows_;
};

// The process-wide main frame; null while none exists.
extern CMainFrame* g_pMainFrame;
