/*
 * Builds the main window around one mode number and sets its bars, splitters and commands to match
 * on a mode switch. Menus and tool bars share one QAction per command id; these and the key table
 * dispatch through router_, and UpdateCommandUi reads the command states back into the actions.
 * OnCreate has to run before a mode becomes visible, because until then SwitchToMode merely stores
 * the number. BuildHiddenWindows later adds the modes' tool bars, the data tree and the modeless
 * windows, so code that touches the bars has to cope with null pointers.
 */
#include "app/main_frame.h"

#include "core/scoped_value.h"
#include "app/help_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

#include <cstdio>
#include <utility>

#include "app/about_dialogs.h"
#include "app/application_modes.h"
#include "app/bar_rules.h"
#include "app/browse_windows.h"
#include "app/force_menu_commands.h"
#include "app/dialog_bars.h"
#include "app/drawn_icons.h"
#include "app/frame_document.h"
#include "app/language_modules.h"
#include "app/main_menu.h"
#include "app/mode_tab_bar.h"
#include "controls/object_names.h"
#include "controls/qt_text.h"
#include "datatree/ui/data_tree_bar.h"
#include "app/parameter_values_window.h"
#include "app/recent_file_list.h"
#include "app/recent_file_menu.h"
#include "controls/results_windows.h"
#include "pipeline/ui/shell_hooks.h"
#include "app/splash_window.h"
#include "app/startup_rules.h"
#include "app/workspace_status_bar.h"
#include "app/view3d_wiring.h"
#include "core/message_boxes.h"
#include "core/processing_log.h"
#include "dialogs/velmora_dialog.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"
#include "realtime/ui/live_lines.h"
#include "realtime/ui/qt_stream_transport.h"
#include "realtime/ui/realtime_bar_widget.h"
#include "plugins/plugin_host.h"
#include "core/settings.h"
#include "kestrova_version.h"
#include "reports/ui/report_item_list_window.h"
#include "reports/ui/report_printer.h"
#include "reports/ui/report_view.h"
#include "controls/resizable_bases.h"
#include "modelbuilder/ui/digitizing_pages.h"
#include "view3d/dialogs/drawing_sizes_dialog.h"
#include "view3d/dialogs/view_option_pages.h"
#include "view3d/scene/view_options.h"
#include "view3d/view3d.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/model_windows.h"
#include "workspace/document/view_state.h"

using namespace kw::app;
using kw::controls::CommandName;
using kw::controls::ControlName;
using kw::controls::ToolBarName;
using kw::controls::kMainFrameName;

// Set by the constructor and cleared by the destructor, so code that can run outside the frame's
// lifetime has to test it for null.
CMainFrame* g_pMainFrame = nullptr;

namespace {

// A function-local static is built on first use, so a factory can be set during another source
// file's static initialization without relying on the initialization order.
CMainFrame::ViewFactory& View3dFactory() {
  static CMainFrame::ViewFactory factory;
  return factory;
}
CMainFrame::ViewFactory& View2dFactory() {
  static CMainFrame::ViewFactory factory;
  return factory;
}

// Gives the label the object name of the view it replaces, so a lookup by name finds a widget
// either way. The parent owns the label.
QWidget* Placeholder(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::StyledPanel);
  label->setMinimumSize(40, 40);
  return label;
}

// The two numbers name the bars of one role in its two icon sizes. A 0 among the buttons is a
// separator, and an empty largeButtons means that the large bar repeats the small bar's list.
struct ToolBarSpec {
  int small;
  int large;
  std::vector<int> smallButtons;
  std::vector<int> largeButtons;
};

// Roles: main, events and display, report, model builder, real time, calibration tester, and the
// "Model" wizard's bar of the model builder mode.
const std::array<ToolBarSpec, 7>& ToolBarSpecs() {
  // The position in this array is the role index that toolBars_, ActiveToolBar and ApplyModePanes
  // use, so entries can't be reordered or inserted in the middle without changing those uses.
  static const std::array<ToolBarSpec, 7> specs = {{
      {151, 169, {57600, 57601, 57603, 57607, 0, 32839, 0, 32941}, {}},
      {147, 168, {32917, 33060, 0, 1643, 1640, 1641, 1642, 0, 32821, 32822, 32897, 32966},
       {32917, 33060, 0, 32832, 1640, 1641, 32870, 0, 32821, 32822, 32897, 32966}},
      {149, 173, {32776, 32777, 32855, 0, 32917, 33060}, {32776, 32777, 32855, 0, 32818, 32819, 0, 32917, 33060}},
      {148, 175, {32919, 32921, 32920, 32922, 0, 32832, 32870, 32822, 32897, 32966, 0, 32814, 32994, 32844}, {}},
      {154, 174, {32832, 32870, 32822, 32897, 32966, 0, 33024, 33056, 0, 33053}, {}},
      {153, 156, {33009, 33013, 33012, 32776, 32777, 0, 33034, 33035, 33033, 33055},
       {33009, 33013, 33012, 32776, 32777, 0, 33034, 33035, 33055, 33033}},
      {166, 167, {33045}, {}},
  }};
  return specs;
}

constexpr unsigned kInfoBox = kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION;

}  // namespace

// OnCreateClient calls the factory while OnCreate runs, so it has to be set before that. An empty
// factory is allowed and yields the placeholder.
void CMainFrame::SetView3dFactory(ViewFactory factory) { View3dFactory() = std::move(factory); }
void CMainFrame::SetView2dFactory(ViewFactory factory) { View2dFactory() = std::move(factory); }

// Reads the settings and fills the command targets. Actions, menus, tool bars and views wait for
// OnCreate, so members such as fileBar_ and modeTabBar_ are still null after construction.
CMainFrame::CMainFrame(IFrameDocument* document, LanguageModules* languages, QWidget* parent)
    : QMainWindow(parent),
      pluginHost_(std::make_unique<kw::plugins::CPluginHost>()),
      document_(document),
      languages_(languages),
      recentScripts_(std::make_unique<RecentFileList>(5, "Recent Script Files", "File")) {
  // Published before the body builds anything, so code called from here on can already reach the
  // frame through the global.
  g_pMainFrame = this;
  recentScripts_->ReadList();
  viewOptions_ = std::make_unique<CViewOptions>();
  // The global only borrows the object; viewOptions_ owns it, and the destructor withdraws the
  // pointer.
  g_pViewOptions = viewOptions_.get();
  setObjectName(kMainFrameName);
  UpdateWindowTitle();
  compatibleAscii_ = GetProfileIntStd("GUI_Properties", "UseCompatibleAscii", 0) > 0;
  europeanDates_ = GetProfileIntStd("GUI_Properties", "UseEuropean", 0) > 0;
  biomechanicsConventions_ = GetProfileIntStd("GUI_Properties", "UseBiomechanicsConventions", 0) > 0;
  largeIcons_ = ReadLargeToolbarIcons();
  // The document's target may be null here, and SetDocument replaces it. The other four targets
  // are members of the frame and stay the same for its lifetime, so they can be connected before
  // their commands are registered.
  router_.SetTarget(CommandRouter::kDocument, document_ ? document_->Commands() : nullptr);
  router_.SetTarget(CommandRouter::kFrame, &frameTarget_);
  router_.SetTarget(CommandRouter::kApplication, &applicationTarget_);
  router_.SetTarget(CommandRouter::kDocumentShell, &documentShellTarget_);
  router_.SetTarget(CommandRouter::kFallback, &fallbackTarget_);
  RegisterFrameCommands();
  RegisterMenuSwitches();
  RegisterApplicationCommands();
  RegisterDocumentShellCommands();
  RegisterFallbackCommands();
  CreateRealTimeServices();
  statusWindow_ = new CStatusDlg(this);
  MakeModeless(statusWindow_);
  // Every Workshop run's log is the Pipeline Processing Results window's (F12).
  kw::pipeline::ui::Shell().pipelineRunLog = [this](const CProcessingLog& log) {
    // Asking through PipelineResults() makes the window if need be, so a run that ends before
    // BuildHiddenWindows still leaves its log there. The hook captures this frame, which is why
    // the destructor has to reset it.
    CProcessingResultsModelessDlg* results = PipelineResults();
    // Cleared first, so the window holds the messages of the latest run alone.
    results->Clear();
    results->AppendMessages(log);
    if (results->isVisible()) results->Refresh();
  };
}

// Withdraws what the frame registered outside itself. The mode shell and the two global pointers
// are reset only while they still refer to this frame, so a registration made by another frame in
// the meantime survives.
CMainFrame::~CMainFrame() {
  ReleaseRealTimeServices();
  kw::pipeline::ui::Shell().pipelineRunLog = nullptr;
  if (ShellModes() == this) SetShellModes(nullptr);
  qApp->removeEventFilter(this);
  CSplashWnd::Close();
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
  // viewOptions_ is destroyed after this body ends, so the global has to be dropped while the
  // comparison still means something.
  if (g_pViewOptions == viewOptions_.get()) g_pViewOptions = nullptr;
}

// Without a document the title is built from an empty name and a false modified flag, so document_
// isn't dereferenced when null.
void CMainFrame::UpdateWindowTitle() {
  const std::string title =
      MainWindowTitle(document_ != nullptr, document_ != nullptr ? document_->WorkspaceTitle() : std::string(),
                      document_ != nullptr && document_->IsWorkspaceModified(), KESTROVA_APP_TITLE);
  setWindowTitle(QString::fromStdString(title));
}

// Replaces the pointer in each part that keeps its own copy: the three bars and the router. Null
// is accepted and empties the document's command target. The bars don't exist before OnCreate,
// which hands them document_ when it makes them. The command states come last, since they depend
// on the new target.
void CMainFrame::SetDocument(IFrameDocument* document) {
  document_ = document;
  UpdateWindowTitle();
  if (fileBar_) fileBar_->SetDocument(document);
  if (animationBar_) animationBar_->SetDocument(document);
  if (statusBar_) statusBar_->SetDocument(document);
  router_.SetTarget(CommandRouter::kDocument, document_ ? document_->Commands() : nullptr);
  UpdateCommandUi();
}

// Copies the flag to the bars that exist but refreshes only visible ones. A hidden bar catches up
// in ApplyModePanes, which updates it when its mode shows it.
void CMainFrame::SetLongFilenames(bool on) {
  longFilenames_ = on;
  if (statusBar_) {
    statusBar_->longFilenames = on;
    if (statusBar_->isVisible()) statusBar_->UpdateStatus();
  }
  if (fileBar_) {
    fileBar_->longFilenames = on;
    if (fileBar_->isVisible()) fileBar_->UpdateFileList();
  }
}

// Qt::Tool makes the widget a window of its own that belongs to its parent. The caller's pointer
// comes back unchanged, and ownership stays with the Qt parent.
QWidget* CMainFrame::MakeModeless(QWidget* window) {
  window->setWindowFlag(Qt::Tool, true);
  window->hide();
  return window;
}

// Made on the first request and then reused, so callers don't get null. That first request can
// come from a plug-in warning, a pipeline run, the View command or BuildHiddenWindows, whichever
// happens earliest.
CProcessingResultsModelessDlg* CMainFrame::PipelineResults() {
  if (pipelineResults_ != nullptr) return pipelineResults_;
  pipelineResults_ = new CProcessingResultsModelessDlg("PipelineResults", this);
  pipelineResults_->SetTitle("Pipeline Processing Results");
  MakeModeless(pipelineResults_);
  return pipelineResults_;
}

CProcessingResultsModelessDlg* CMainFrame::BuildModelResults() {
  if (buildModelResults_ != nullptr) return buildModelResults_;
  buildModelResults_ = new CProcessingResultsModelessDlg("BuildModelResults", this);
  buildModelResults_->SetTitle("Build Model Results");
  buildModelResults_->SetCountersShown(true);
  MakeModeless(buildModelResults_);
  return buildModelResults_;
}

// The title given here lasts until ShowActiveFiles sets its own along with the names.
CProcessingResultsModelessDlg* CMainFrame::ActiveFiles() {
  if (activeFiles_ != nullptr) return activeFiles_;
  activeFiles_ = new CProcessingResultsModelessDlg("ActiveFiles", this);
  activeFiles_->SetTitle("Active Files");
  activeFiles_->SetCountersShown(false);
  MakeModeless(activeFiles_);
  return activeFiles_;
}

CParameterValuesModelessDlg* CMainFrame::ParameterValues() {
  if (parameterValues_ == nullptr) MakeModeless(parameterValues_ = new CParameterValuesModelessDlg(this));
  return parameterValues_;
}

CModelCommandVelmoraDlg* CMainFrame::Velmora() {
  if (velmora_ == nullptr) {
    velmora_ = new CModelCommandVelmoraDlg(this);
    velmora_->hide();  // not a tool window: View > Velmora Module Units shows it
  }
  return velmora_;
}

CQuickBrowseDlg* CMainFrame::QuickBrowse() {
  // Made when first asked for: its file tree reads the system's file images.
  if (quickBrowse_ != nullptr) return quickBrowse_;
  quickBrowse_ = new CQuickBrowseDlg(this);
  // document_ is looked up when the callback runs, not now, so a document set later is the one
  // used, and without a document the call does nothing.
  quickBrowse_->loadLibraryIndex = [this](const std::string& path) {
    if (document_) document_->LoadLibraryIndex(path);
  };
  quickBrowse_->setWindowFlag(Qt::Tool, true);
  quickBrowse_->hide();
  return quickBrowse_;
}

void CMainFrame::PluginCommandsRegistered() {
  // What the plug-in scan skipped and the catalogue refused (a name of a built-in command) goes to
  // the error stream and to the Pipeline Processing Results window, shown at once; the program
  // starts without it.
  const std::vector<std::string>& report = pluginHost_->Report();
  // pluginReportShown_ counts the lines already reported, which lets this method run more than
  // once. With 3 shown and 5 in the report, only the lines at index 3 and 4 are logged.
  if (pluginReportShown_ < report.size()) {
    CProcessingLog log;
    for (size_t i = pluginReportShown_; i < report.size(); ++i) {
      std::fprintf(stderr, "Kestrova: %s\n", report[i].c_str());
      log.AddString("\tWarning! " + report[i], LOG_WARNING);
    }
    pluginReportShown_ = report.size();
    PipelineResults()->AppendMessages(log);
    PipelineResults()->Refresh();
    ShowModeless(PipelineResults());
  }
  hasDataCapturePlugin_ = pluginHost_->HasDataCapturePlugin();
  // Before OnCreate there is no tab bar; OnCreate passes the flag stored above to InitTabs itself.
  if (modeTabBar_ == nullptr) return;
  // Noted before InitTabs and restored after it, so a Real-Time tab kept from an earlier visit
  // survives even when no data-capture plug-in was found.
  const bool realTimeTab = modeTabBar_->Table().TabOfMode(MODE_REALTIME) >= 0;
  modeTabBar_->InitTabs(hasDataCapturePlugin_);
  if (realTimeTab) modeTabBar_->RestoreStartTab(MODE_REALTIME);
  modeTabBar_->SelectMode(mode_);
}

// Returns false when the 2D view can't be made; created_ then stays false. Once it has succeeded,
// further calls return true without building anything again.
bool CMainFrame::OnCreate() {
  if (created_) return true;
  // Has to come first: BuildMenus fetches actions with at(), which throws for an id that has no
  // action, and BuildToolBars would name a missing one by its bare number.
  CreateActions();
  BuildMenus();
  CreateStatusBar();
  BuildToolBars();
  modeTabBar_ = new CModeTabBar(this);
  modeTabBar_->switchToMode = [this](int mode) { SwitchToMode(mode, false); };
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, modeTabBar_);
  modeTabBar_->InitTabs(hasDataCapturePlugin_);
  if (!OnCreateClient()) return false;
  CreateDialogBars();
  CSplashWnd::ShowSplashScreen(this, [this] { return isVisible(); });
  // Installed on the application, so the filter sees events of all its objects, including key
  // presses meant for child widgets; eventFilter sorts out the ones that concern this frame.
  qApp->installEventFilter(this);
  SetShellModes(this);
  // Set before the switch below, because SwitchToMode with created_ still false would store the
  // mode and return without showing anything.
  created_ = true;
  // Forced, since mode_ is compared with itself here and an unforced call would return at once.
  SwitchToMode(mode_, true);
  resize(1024, 768);
  ResizeAnimationView();
  return true;
}

void CMainFrame::BuildHiddenWindows() {
  if (hiddenWindowsBuilt_) return;
  // Set before anything is built, so a nested call returns at the test above and an
  // AddHiddenWindows call made by one of the builders runs its function immediately.
  hiddenWindowsBuilt_ = true;
  MakeModeToolBars();
  // The data tree, docked at the left and hidden until the user or the mode shows it.
  dataTree_ = new kw::datatree::ui::CDataTreeDlg(this);
  addDockWidget(Qt::LeftDockWidgetArea, dataTree_);
  dataTree_->hide();
  // created_ is normally true by now, so InstallBar reapplies the panes and the data tree appears
  // at once if the current mode shows it.
  InstallBar(kDataTreeBar, dataTree_);
  CreateRealTimeWindows();
  PipelineResults();
  BuildModelResults();
  ParameterValues();
  ActiveFiles();
  Velmora();
  // The exchange empties hiddenWindows_ and loops over the old contents, so a builder that touches
  // the member can't invalidate the iteration, and each queued function runs once.
  for (const std::function<void()>& build : std::exchange(hiddenWindows_, {})) build();
}

// Callers needn't know how far start-up has come: the function is queued before BuildHiddenWindows
// and run at once after it.
void CMainFrame::AddHiddenWindows(std::function<void()> build) {
  if (hiddenWindowsBuilt_)
    build();
  else
    hiddenWindows_.push_back(std::move(build));
}

// Keeps one action per id, so a menu item and its tool button enable and check together. The text
// counts only on the first call for an id; a later call with another text returns the existing
// action unchanged.
QAction* CMainFrame::EnsureAction(int id, const QString& text) {
  auto it = actions_.find(id);
  if (it != actions_.end()) return it->second;
  auto* action = new QAction(text, this);
  action->setIconText(Q(MenuPlainText(text.toStdString())));
  action->setObjectName(Q(CommandName(id)));
  action->setData(id);
  action->setStatusTip(Q(CommandPrompt(id)));
  connect(action, &QAction::triggered, this, [this, id] {
    // Qt has already toggled a checkable action when this runs. The update that follows sets the
    // mark to the state the command reports, so a command that changed nothing doesn't keep a
    // wrong mark.
    router_.Dispatch(id);
    UpdateCommandUi();
  });
  actions_[id] = action;
  return action;
}

void CMainFrame::CreateActions() {
  for (const MenuItem& item : MenuItems()) {
    if (item.id == 0) continue;
    // A loaded language module names the item where it has a text for it.
    const std::optional<std::string> translated = languages_ ? languages_->MenuItemText(item.id) : std::nullopt;
    EnsureAction(item.id, Q(translated ? *translated : item.text));
  }
  // Runs after the menu items, so an id that is in both tables keeps its menu text, translated or
  // not.
  for (const KeyCommand& command : KeyOnlyCommands()) {
    std::string title = KeyCommandTitle(command.id);
    // A key command without a title is named by its number: id 1079 would read "Command 1079".
    EnsureAction(command.id, Q(title.empty() ? "Command " + std::to_string(command.id) : title));
  }
}

void CMainFrame::BuildMenus() {
  // Popups are kept by their built-in titles; a loaded language module gives the titles shown.
  auto title = [this](const std::string& builtIn) {
    const std::optional<std::string> translated = languages_ ? languages_->PopupTitle(builtIn) : std::nullopt;
    return Q(translated ? *translated : builtIn);
  };
  // The top-level menus are made before any item, so their order on the menu bar comes from
  // MenuPopups and not from the order in which items mention them.
  for (const std::string& popup : MenuPopups()) {
    QMenu* menu = menuBar()->addMenu(title(popup));
    menu->setObjectName(Q("MENU_" + MenuPlainText(popup)));
    menus_[popup] = menu;
  }
  for (const MenuItem& item : MenuItems()) {
    // Create the popup chain of the item.
    QMenu* menu = nullptr;
    // Grows by one level per pass and is the key in menus_. For "&Help/&Language (Region)" the
    // first pass looks up "&Help" and the second the whole string, so submenus of the same name
    // under different menus stay apart.
    std::string path;
    size_t start = 0;
    while (start <= item.popup.size()) {
      size_t slash = item.popup.find('/', start);
      std::string level = item.popup.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      path = path.empty() ? level : path + "/" + level;
      auto found = menus_.find(path);
      if (found == menus_.end()) {
        // menu is still null on the first level, so MenuPopups has to list each top-level title
        // the items use; only deeper levels can be made here.
        QMenu* sub = menu->addMenu(title(level));
        sub->setObjectName(Q("MENU_" + MenuPlainText(level)));
        found = menus_.emplace(path, sub).first;
      }
      menu = found->second;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    if (item.id == 0)
      menu->addSeparator();
    else
      menu->addAction(actions_.at(item.id));
  }
  // These lookups use the built-in titles and so work in any language. at() throws when a path is
  // absent, so a title changed in the menu table has to be changed here too.
  languageMenu_ = menus_.at("&Help/&Language (Region)");
  QMenu* fileMenu = menus_.at("&File");
  // Four entries with consecutive ids starting at ID_FILE_MRU_FIRST. Going through EnsureAction
  // gives the added ids the same routing and state updates as the other commands.
  recentFileActions_ = InsertRecentFileActions(
      *fileMenu, *actions_.at(ID_FILE_MRU_FIRST), ID_FILE_MRU_FIRST, 4,
      [this](int id) { return EnsureAction(id, Q(CommandTitle(ID_FILE_MRU_FIRST))); });
  connect(fileMenu, &QMenu::aboutToShow, this, [this] { UpdateRecentFileMenu(); });
  QMenu* pipelineMenu = menus_.at("P&ipeline");
  recentScriptActions_ = InsertRecentFileActions(
      *pipelineMenu, *actions_.at(ID_RECENT_SCRIPT_FIRST), ID_RECENT_SCRIPT_FIRST, recentScripts_->Size(),
      [this](int id) { return EnsureAction(id, Q(CommandTitle(ID_RECENT_SCRIPT_FIRST))); });
  connect(pipelineMenu, &QMenu::aboutToShow, this, [this] { UpdateRecentScriptMenu(); });
  // Connected after the two recent-list updates. Qt calls slots in the order they were connected,
  // so for those menus the lists are rebuilt before this last state update.
  for (auto& [path, menu] : menus_)
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUi(); });
}

// These actions aren't entered in actions_, so UpdateCommandUi passes them by. Check marks and
// enabled states are those of this call and change only when the menu is built again.
void CMainFrame::BuildLanguageMenu() {
  if (!languageMenu_ || !languages_) return;
  languageMenu_->clear();
  // The check mark follows the saved setting rather than the module in effect, since a choice made
  // in this menu counts for the next start.
  const std::string setting = GetLocaleModuleSetting();
  for (const CLocale& locale : languages_->List()) {
    QAction* action = new QAction(Q(locale.displayName), languageMenu_);
    action->setObjectName(Q(CommandName(locale.commandId)));
    action->setData(locale.commandId);
    action->setCheckable(true);
    action->setChecked(locale.moduleName == setting);
    action->setStatusTip("Uses this language.");
    const int id = locale.commandId;
    connect(action, &QAction::triggered, this, [this, id] { router_.Dispatch(id); });
    // The ids run on with the length of the language list, but the frame handles them only up to
    // ID_LANGUAGE_LAST_ROUTED. An entry that no target handles is shown disabled.
    if (!router_.State(id).handled) action->setEnabled(false);
    languageMenu_->addAction(action);
  }
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(Q(ControlName(ID_VIEW_STATUS_BAR)));
  const char* panes[] = {"CAP", "NUM", "SCRL"};
  for (const char* text : panes) {
    auto* label = new QLabel(text, bar);
    label->setEnabled(false);
    bar->addPermanentWidget(label);
    statusPanes_.push_back(label);
  }
  auto* wide = new QLabel(QString(69, ' '), bar);
  bar->addPermanentWidget(wide);
  // The wide pane becomes index 3 of statusPanes_, after CAP, NUM and SCRL at 0 to 2.
  statusPanes_.push_back(wide);
  bar->showMessage("Ready");
}

// The first call makes the main bars; later calls only choose which bars show, after a change of
// icon size or visibility. The small bar of role 0 tells the two cases apart, since MakeToolBars
// makes both sizes together.
int CMainFrame::BuildToolBars() {
  if (toolBars_[0].small) {
    // Every call after the first: show the bars of the selected size.
    ActiveToolBar(0, !largeIcons_)->hide();
    HideToolBars();
    if (toolBarsShown_) ActiveToolBar(0)->show();
    // Forced because the mode itself hasn't changed: ApplyModePanes has to pick the mode's bar in
    // the new size. modeSwitched is therefore also called with the same mode as both arguments.
    if (created_) SwitchToMode(mode_, true);
    if (toolBarsShown_) ActiveToolBar(0)->show();
    return 0;
  }
  // The main bars now; the modes' bars with the hidden windows (MakeModeToolBars).
  MakeToolBars(0, nullptr);
  HideToolBars();
  if (toolBarsShown_) ActiveToolBar(0)->show();
  return 0;
}

// The null tests are needed because roles 1 and up have no bars until MakeModeToolBars has run.
void CMainFrame::HideToolBars() {
  for (ToolBarPair& pair : toolBars_) {
    if (pair.small != nullptr) pair.small->hide();
    if (pair.large != nullptr) pair.large->hide();
  }
}

void CMainFrame::MakeModeToolBars() {
  // The mode tabs are the position the bars are inserted before, so nothing can be made without
  // them. A filled role 1 means that the bars exist, as all roles are made in one go.
  if (toolBars_[1].small != nullptr || modeTabBar_ == nullptr) return;
  // In the first row after the main bars, as if made with them: put before the mode tabs, whose
  // row then joins the first and is broken off again before the tabs.
  for (size_t role = 1; role < ToolBarSpecs().size(); ++role) MakeToolBars(role, modeTabBar_);
  removeToolBarBreak(toolBars_[1].small);
  insertToolBarBreak(modeTabBar_);
  HideToolBars();
  // Only the main bar returns here. The bar of the current mode is shown by the next
  // ApplyModePanes, which BuildHiddenWindows reaches through InstallBar.
  if (toolBarsShown_) ActiveToolBar(0)->show();
}

// Makes the small and the large bar of one role, both hidden, in front of the given bar or at the
// end when it is null. The two bars share their actions, so a button's state doesn't depend on the
// size shown.
void CMainFrame::MakeToolBars(size_t role, QToolBar* before) {
  const ToolBarSpec& spec = ToolBarSpecs()[role];
  auto make = [&](int resource, const std::vector<int>& buttons, QSize iconSize) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(Q(ToolBarName(resource)));
    bar->setIconSize(iconSize);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int id : buttons) {
      if (id == 0) {
        bar->addSeparator();
        continue;
      }
      // A button whose id is in neither the menu nor the key table still gets an action here, with
      // its number as the text.
      QAction* action = actions_.count(id) ? actions_.at(id) : EnsureAction(id, QString::number(id));
      // The shared action comes by once per bar that lists it, but gets its icon and tip only the
      // first time.
      if (action->icon().isNull()) {
        // One icon holds both sizes; each bar takes the one of its size. Menus stay text only.
        action->setIcon(ToolBarIcon(id));
        action->setIconVisibleInMenu(false);
        action->setToolTip(action->iconText());  // the title without its key
      }
      bar->addAction(action);
    }
    if (before != nullptr)
      insertToolBar(before, bar);
    else
      addToolBar(Qt::TopToolBarArea, bar);
    bar->hide();
    return bar;
  };
  toolBars_[role].small = make(spec.small, spec.smallButtons, kSmallToolButtonSize);
  toolBars_[role].large = make(
      spec.large, spec.largeButtons.empty() ? spec.smallButtons : spec.largeButtons, kLargeToolButtonSize);
}

// Only leaves a mark. The next UpdateCommandUi does the work through OnUpdateFileNew, so several
// requests in between lead to a single rebuild.
void CMainFrame::RequestToolBarRebuild() {
  toolBarRebuildPending_ = true;
}

void CMainFrame::OnUpdateFileNew() {
  // BuildToolBars can force a mode switch, which ends in UpdateCommandUi and comes back here. The
  // guard ends that recursion, and ScopedValue puts it back when the scope is left.
  if (toolBarRebuildGuard_) return;
  const kw::core::ScopedValue rebuilding(toolBarRebuildGuard_, true);
  if (toolBarRebuildPending_) {
    // Reset before the rebuild, so a request made while it runs stays pending for the next update
    // instead of being lost.
    toolBarRebuildPending_ = false;
    BuildToolBars();
  }
}

QToolBar* CMainFrame::ActiveToolBar(int role) const {
  return ActiveToolBar(role, largeIcons_);
}

// Null for a role out of range, and also for a valid mode role whose bars haven't been made yet.
QToolBar* CMainFrame::ActiveToolBar(int role, bool large) const {
  if (role < 0 || role >= static_cast<int>(toolBars_.size())) return nullptr;
  return large ? toolBars_[role].large : toolBars_[role].small;
}

bool CMainFrame::OnCreateClient() {
  client_ = new QWidget(this);
  client_->setObjectName("ClientArea");
  auto* layout = new QHBoxLayout(client_);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* status = new CWorkspaceStatusDlgBar(client_);
  status->SetDocument(document_);
  status->longFilenames = longFilenames_;
  status->switchToMode = [this](int mode) { SwitchToMode(mode, false); };
  status->refreshFileBar = [this] {
    if (fileBar_) fileBar_->UpdateFileList();
  };
  // Both members point to the same widget: workspaceStatus_ is used to show and hide it,
  // statusBar_ to reach its own methods.
  workspaceStatus_ = status;
  statusBar_ = status;
  layout->addWidget(workspaceStatus_, 1);
  mainSplitter_ = new QSplitter(Qt::Horizontal, client_);
  mainSplitter_->setObjectName(Q(ControlName(59648)));
  layout->addWidget(mainSplitter_, 1);
  nestedSplitter_ = new QSplitter(Qt::Vertical, mainSplitter_);
  nestedSplitter_->setObjectName("AnimationSplitter");
  nestedSplitter_->setHandleWidth(0);  // the split cannot be dragged
  // A factory that cannot make a view here (no OpenGL context) leaves the placeholder.
  view3d_ = View3dFactory() ? View3dFactory()(nestedSplitter_) : nullptr;
  if (!view3d_) view3d_ = Placeholder(nestedSplitter_, "View3d", "3D animation view");
  if (!view3d_->objectName().size()) view3d_->setObjectName("View3d");
  sliderView_ = new QWidget(nestedSplitter_);
  sliderView_->setObjectName("SliderView");
  sliderView_->hide();
  nestedSplitter_->addWidget(view3d_);
  nestedSplitter_->addWidget(sliderView_);
  // handle(1) is the one between the 3D view and the slider; disabled, it takes no mouse input.
  nestedSplitter_->handle(1)->setEnabled(false);
  view2d_ = View2dFactory() ? View2dFactory()(mainSplitter_)
                            : Placeholder(mainSplitter_, "View2d", "Graph and report view");
  // A missing 3D view is replaced by a label, but a 2D factory that returns null makes the
  // creation fail, and OnCreate with it.
  if (!view2d_) return false;
  if (!view2d_->objectName().size()) view2d_->setObjectName("View2d");
  // Adding in this order fixes the indexes: 0 is the 3D column and 1 the 2D view. The setSizes
  // calls and the saved event split rely on that.
  mainSplitter_->addWidget(nestedSplitter_);
  mainSplitter_->addWidget(view2d_);
  // Both columns start at half the client width.
  const int half = std::max(width() / 2, 0);
  mainSplitter_->setSizes({half, half});
  // The slider pane starts with no height; ResizeAnimationView gives it room once the mode's
  // layout asks for it.
  nestedSplitter_->setSizes({std::max(height(), 0), 0});
  setCentralWidget(client_);
  view2d_->setFocus();
  return true;
}

// Divides the nested splitter between the 3D view and the slider as LayoutAnimationView decides
// for the mode. It runs on each resize of that splitter and after a mode switch, and does nothing
// in the workspace mode or before the views exist.
void CMainFrame::ResizeAnimationView() {
  if (!sliderView_ || !view3d_ || !nestedSplitter_ || mode_ == MODE_WORKSPACE) return;
  const int w = nestedSplitter_->width();
  const int h = nestedSplitter_->height();
  // isVisibleTo asks whether the slider would show along with its splitter, so the answer is right
  // even while the splitter or the whole frame is hidden.
  const AnimationViewLayout layout =
      LayoutAnimationView(mode_, w, h, sliderView_->isVisibleTo(nestedSplitter_), sliderHeight_);
  if (!layout.apply) return;
  sliderView_->setVisible(layout.sliderShown);
  if (layout.sliderShown)
    nestedSplitter_->setSizes({layout.viewBottom - layout.viewTop, layout.sliderBottom - layout.sliderTop});
  else
    nestedSplitter_->setSizes({h, 0});
  // The 3D view sets its own viewport from its size once its subsystem exists.
  viewport_.width = w;
  viewport_.height = h;
  viewport_.splitterVisible = nestedSplitter_->isVisible();
  viewport_.sliderView = sliderView_;
  viewport_.sliderHeight = sliderHeight_;
}

// Fills bars_ directly instead of calling InstallBar, because the frame isn't created yet; the
// forced mode switch at the end of OnCreate shows the right ones.
void CMainFrame::CreateDialogBars() {
  fileBar_ = new CKestrovaFileDlgBar(this);
  fileBar_->SetDocument(document_);
  addToolBar(Qt::TopToolBarArea, fileBar_);
  bars_[kFileBar] = fileBar_;
  pageBar_ = new CPageDialogBar(this);
  addToolBar(Qt::TopToolBarArea, pageBar_);
  bars_[kPageBar] = pageBar_;
  animationBar_ = new CAnimationControlDlgBar(this);
  animationBar_->SetDocument(document_);
  auto* dock = new QDockWidget(this);
  dock->setObjectName("DOCK_459");
  // The empty title widget removes the dock's caption, and without features the user can't close,
  // move or float it.
  dock->setTitleBarWidget(new QWidget(dock));
  dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock->setWidget(animationBar_);
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  dock->hide();
  // The slot holds the dock and not the bar inside it, so hiding the slot takes the whole strip
  // away.
  bars_[kAnimationBar] = dock;
}

// A bar installed after start-up is shown or hidden at once to suit the current mode. Before that
// the slot is only filled.
void CMainFrame::InstallBar(BarSlot slot, QWidget* bar) {
  bars_[slot] = bar;
  if (created_) ApplyModePanes(mode_);
}

// Brings the frame into the state of a mode: bars first, then tool bars, then the split. It
// doesn't change mode_, so it can be repeated for the current mode, as InstallBar does.
void CMainFrame::ApplyModePanes(int mode) {
  const ModePanes panes = PanesForMode(mode, false);
  // The report's page beside the 3D animation shows the animation's bar too.
  const bool animationBar = panes.animationBar || (mode == MODE_REPORT && !(editReport_ != nullptr && editReportShown_));
  mainSplitter_->setVisible(panes.mainSplitter);
  workspaceStatus_->setVisible(panes.workspaceStatus);
  view2d_->setVisible(panes.view2d);
  // The order has to match the BarSlot values, because the loop below uses one index for both
  // arrays.
  const bool shown[kBarSlotCount] = {panes.fileBar, panes.modelBar, panes.pageBar, animationBar,
                                     panes.dataTree, mode == MODE_REALTIME, mode == MODE_SIMULATION};
  for (int i = 0; i < kBarSlotCount; ++i)
    if (bars_[i]) bars_[i]->setVisible(shown[i]);
  if (panes.workspaceStatus && statusBar_) {
    statusBar_->longFilenames = longFilenames_;
    statusBar_->UpdateStatus();
  }
  if (panes.fileBar && fileBar_) fileBar_->UpdateFileList();
  if (animationBar && animationBar_) animationBar_->ResetForActiveFile();
  if (mode == MODE_REALTIME && realTimeBar_ != nullptr) realTimeBar_->Rules().RefreshPlugins();
  // Starts at 1, as the main bars don't depend on the mode. Only the selected size needs hiding
  // here; BuildToolBars has hidden the other when the size changed.
  for (int role = 1; role < static_cast<int>(toolBars_.size()); ++role)
    if (QToolBar* bar = ActiveToolBar(role)) bar->hide();
  // The modes' bars are made together, so testing role 1 is enough to know that the ones shown
  // below exist.
  if (toolBarsShown_ && toolBars_[1].small != nullptr) {
    if (mode == MODE_EVENT_PROCESSING) ActiveToolBar(1)->show();
    if (mode == MODE_REPORT) ActiveToolBar(2)->show();
    if (mode == MODE_REALTIME) ActiveToolBar(4)->show();
    if (mode == MODE_QUORVIN || mode == MODE_TARVEL) ActiveToolBar(5)->show();
    if (mode == MODE_MODEL_BUILDER) ActiveToolBar(6)->show();
  }
  // Every mode sets its own split, whatever the mode before left.
  const int width = std::max(mainSplitter_->width(), 2);
  // Undoes ApplyReportLayout, which hides the 3D column while the report page stands alone.
  nestedSplitter_->setVisible(true);
  // Only the dock is hidden. editReportShown_ keeps its value, so the report mode comes back with
  // the edit window as it was left.
  if (editReportDock_ != nullptr && mode != MODE_REPORT) editReportDock_->hide();
  if (panes.fullWidth3d) {
    // The sizes needn't add up to the real width. QSplitter scales them in proportion, so 2560 to
    // 0 gives the 3D column everything.
    mainSplitter_->setSizes({2560, 0});
  } else if (mode == MODE_REPORT) {
    ApplyReportLayout();
  } else if (mode == MODE_EVENT_PROCESSING || mode == MODE_QUORVIN || mode == MODE_TARVEL || mode == MODE_KINARM) {
    // The panes share the width the handle leaves, so that the remembered split comes back whole.
    const int panes = std::max(width - mainSplitter_->handleWidth(), 2);
    // A negative value means that no event split has been remembered yet. With a width of 1005 and
    // a handle of 5, panes is 1000 and the first split is 500 to 500.
    if (mode == MODE_EVENT_PROCESSING && eventSplitWidth_ < 0) eventSplitWidth_ = panes / 2;
    const int first = mode == MODE_EVENT_PROCESSING ? eventSplitWidth_ : panes / 2;
    // A remembered width can exceed a window that has since become narrower: 700 out of 600 would
    // leave -100, which is raised to 0.
    mainSplitter_->setSizes({first, std::max(panes - first, 0)});
  }
}

// Lays out the report mode in one of two ways: the page alone beside the edit window, or the 3D
// animation and the page side by side. Without an edit window the second applies, whatever
// editReportShown_ says.
void CMainFrame::ApplyReportLayout() {
  const bool pageAlone = editReport_ != nullptr && editReportShown_;
  nestedSplitter_->setVisible(!pageAlone);
  if (QWidget* bar = bars_[kAnimationBar]) bar->setVisible(!pageAlone);
  if (pageAlone) {
    mainSplitter_->setSizes({0, 2560});
    editReport_->show();
    // Refresh and placement happen only when the dock comes up, so a repeated layout leaves an
    // open edit window as the user has it.
    if (!editReportDock_->isVisible()) {
      if (auto* list = qobject_cast<kw::reports::ui::CReportItemListWindow*>(editReport_.data())) list->Refresh();
      editReportDock_->show();
      // Where the 3D animation stood, the first time; then as wide as the user left it.
      if (!editReportPlaced_) {
        editReportPlaced_ = true;
        // Two fifths of the frame: 1000 pixels give 400. Below a width of 750 the lower bound of
        // 300 applies.
        resizeDocks({editReportDock_}, {std::max(width() * 2 / 5, 300)}, Qt::Horizontal);
      }
    }
  } else {
    if (editReportDock_ != nullptr) editReportDock_->hide();
    const int width = std::max(mainSplitter_->width(), 2);
    // The second part is the remainder, so an odd width loses no pixel: 1001 becomes 500 and 501.
    mainSplitter_->setSizes({width / 2, width - width / 2});
  }
  ResizeAnimationView();
}

// The single way to change modes once the frame is created. It saves what the old mode needs, sets
// mode_, and only then updates panes, listeners and commands, because these read the new mode.
void CMainFrame::SwitchToMode(int mode, bool force) {
  if (mode == mode_ && !force) return;
  // Before creation there is nothing to lay out; OnCreate applies the stored mode with a forced
  // switch.
  if (!created_) {
    mode_ = mode;
    return;
  }
  // Read while the event layout still stands, since ApplyModePanes is about to change the sizes.
  // While the splitter is hidden the earlier value is kept.
  if (mode_ == MODE_EVENT_PROCESSING && mode != mode_) {
    QList<int> sizes = mainSplitter_->sizes();
    if (!sizes.isEmpty() && mainSplitter_->isVisible()) eventSplitWidth_ = sizes.front();
  }
  ++switchCount_;
  // Real-time mode entered without a data-capture plug-in (a streaming server's frames, reached by
  // Switch_to_Realtime_Mode) keeps its tab from then on, the way back after leaving it.
  if (mode == MODE_REALTIME) modeTabBar_->RestoreStartTab(MODE_REALTIME);
  modeTabBar_->SelectMode(mode);
  const int previous = mode_;
  mode_ = mode;
  // The report view shows the items of the current mode: the data tree's graphs on the first page
  // at full size, the report and the calibration pages at the page and zoom their bar shows.
  g_ApplicationMode = mode;
  if (auto* view = qobject_cast<kw::reports::ui::CView2d*>(view2d_)) {
    if (mode == MODE_EVENT_PROCESSING) view->ShowPageAt(1, 100);
    if ((mode == MODE_REPORT || mode == MODE_QUORVIN || mode == MODE_TARVEL) && pageBar_ != nullptr)
      view->ShowPageAt(pageBar_->pageNumber, pageBar_->GetZoomPercent());
    view->OnModeSwitched(mode);
  }
  // The model builder's windows are made when a mode that shows them (the builder's, the real-time
  // mode's model building) is first shown.
  if (mode == MODE_MODEL_BUILDER || mode == MODE_REALTIME) kw::document::MakeModelWindows();
  ApplyModePanes(mode);
  // Called once the panes are in place. Both arguments are equal when the current mode was applied
  // again by force.
  if (modeSwitched) modeSwitched(previous, mode);
  ResizeAnimationView();
  UpdateCommandUi();
}

void CMainFrame::SwitchToReportMode(bool showAnimation) {
  // Stored before the switch, as ApplyModePanes reads it on the way into the report mode. In the
  // report mode an unforced SwitchToMode would return early, so the layout is applied directly.
  editReportShown_ = !showAnimation;
  if (mode_ != MODE_REPORT) {
    SwitchToMode(MODE_REPORT, false);
  } else {
    ApplyReportLayout();
  }
}

// Null only forgets the window: the dock remains, and the report layout falls back to the
// animation beside the page. The dock is made once and takes over later windows.
void CMainFrame::SetEditReportWindow(QWidget* window) {
  editReport_ = window;
  if (window == nullptr) return;
  if (editReportDock_ == nullptr) {
    editReportDock_ = new QDockWidget(window->windowTitle(), this);
    editReportDock_->setObjectName("DOCK_EditReport");
    // The Edit Report button shows and hides it; the user may move it or let it float.
    editReportDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, editReportDock_);
    editReportDock_->hide();
  }
  // Removes the flags of a separate window, so that the dock can hold it as an ordinary child.
  window->setWindowFlags(Qt::Widget);
  editReportDock_->setWidget(window);
  // Changing window flags hides a widget in Qt, so it has to be shown again. It still doesn't
  // appear until its dock does.
  window->show();
}

void CMainFrame::OnEditReport() {
  // From another mode the report mode comes back as it was left, and the button then changes it.
  if (mode_ != MODE_REPORT) SwitchToMode(MODE_REPORT, false);
  // Without an edit window there is nothing to toggle, but the switch to the report mode above has
  // already taken place.
  if (editReport_ == nullptr) return;
  editReportShown_ = !editReportShown_;
  ApplyReportLayout();
}

void CMainFrame::ShowReportPage(int page) {
  if (!pageBar_) return;
  pageBar_->pageNumber = page;
  pageBar_->ApplyPage();
}

void CMainFrame::ShowPostProcessing(int page) {
  // The post-processing view, then the page made active (kept for a sheet that does not exist).
  postProcessingPage_ = page;
  // Null when view3d_ is the placeholder label; the page is still remembered and the sheet, if
  // there is one, still shown.
  if (auto* view = dynamic_cast<kw::view3d::CView3d*>(view3d_)) {
    if (QWidget* bar = bars_[kAnimationBar]) bar->setVisible(true);
    view->SceneRef().RequestSceneMode(kw::view3d::kSceneAnimation);
    view->update();
  }
  if (auto* sheet = kw::modelbuilder::ui::PostProcessingSheet()) sheet->ShowAndRefresh(page);
}

void CMainFrame::RequestExit() {
  // Through the window's own close order, after the running pipeline has finished its message.
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Looks up without creating: an id that has no action yet gives null, unlike EnsureAction.
QAction* CMainFrame::Action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::UpdateCommandUi() {
  // A pending tool bar rebuild comes first, so that the loop below sets the final states,
  // including those of actions the rebuild may add.
  OnUpdateFileNew();
  for (auto& [id, action] : actions_) {
    CommandState state = router_.State(id);
    action->setEnabled(state.enabled);
    // An action becomes checkable the first time its command reports a check state, and stays so.
    if (state.checkable) {
      action->setCheckable(true);
      action->setChecked(state.checked);
    }
  }
}

namespace {
// The command the key table binds to a key, 0 for none.
int AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers) {
  // A modifier pressed by itself arrives as a key event too and can't complete a binding.
  if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control ||
      key == Qt::Key_Alt || key == Qt::Key_Meta)
    return 0;
  // Both sides are turned into Qt's portable text, so the comparison doesn't depend on how the
  // table spells a key or on the system's language. The first matching entry wins.
  const QString pressed =
      QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString(QKeySequence::PortableText);
  for (const Accelerator& accelerator : Accelerators()) {
    const QString bound = QKeySequence::fromString(Q(accelerator.key), QKeySequence::PortableText)
                              .toString(QKeySequence::PortableText);
    if (bound == pressed) return accelerator.id;
  }
  return 0;
}
}  // namespace

bool CMainFrame::IsAccelerator(int key, Qt::KeyboardModifiers modifiers) const {
  return AcceleratorCommand(key, modifiers) != 0;
}

// Returns true as soon as the key is bound, whatever the command then does, so the press isn't
// also passed to the focused widget. The second update shows what the command changed.
bool CMainFrame::TranslateAccelerator(int key, Qt::KeyboardModifiers modifiers) {
  const int id = AcceleratorCommand(key, modifiers);
  if (id == 0) return false;
  UpdateCommandUi();
  router_.Dispatch(id);
  UpdateCommandUi();
  return true;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // The filter only listens here. Returning false lets the splitter process its own resize as
  // usual.
  if (watched == nestedSplitter_ && event->type() == QEvent::Resize) {
    ResizeAnimationView();
    return false;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Dialogs and tool windows are windows of their own and keep their keys. While a modal dialog is
  // open, the key table is off altogether.
  if (!widget || widget->window() != this || QApplication::activeModalWidget()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (event->type() == QEvent::ShortcutOverride) {
    // Keys of the key table go before menu mnemonics and widget shortcuts: claiming the key here
    // makes it arrive as the key press below.
    if (IsAccelerator(key->key(), key->modifiers())) {
      key->accept();
      return true;
    }
    return false;
  }
  return TranslateAccelerator(key->key(), key->modifiers());
}

void CMainFrame::ShowModeless(QWidget* window) {
  if (!window->isVisible()) window->show();
  window->raise();
  window->activateWindow();
}

void CMainFrame::ShowActiveFiles(const std::vector<std::string>& names, const std::string& title) {
  CProcessingResultsModelessDlg* window = ActiveFiles();
  window->Clear();
  window->AppendNames(names);
  window->SetTitle(title);
  // Refreshed here only when already open; otherwise the names are in place before ShowModeless
  // brings the window up.
  if (window->isVisible()) window->Refresh();
  ShowModeless(window);
}

// Stores 1 or 0, which fits the constructor's test for a value above 0. The flag changes first, so
// the stored value is the new state.
void CMainFrame::FlipSetting(bool& flag, const char* key) {
  flag = !flag;
  WriteProfileIntStd("GUI_Properties", key, flag ? 1 : 0);
}

CMyPropertySheet* CMainFrame::ProgramOptionsSheet() {
  if (optionsSheet_ != nullptr) return optionsSheet_;
  auto* view = dynamic_cast<kw::view3d::CView3d*>(view3d_);
  optionsSheet_ = new CMyPropertySheet("Kestrova Program Options", this);
  auto redraw = [this] { Redraw3dView(); };
  // Refers to the camera's own value where a 3D view exists and otherwise to the frame's member,
  // so the page has something to edit even beside the placeholder.
  float& sensitivity = view != nullptr ? view->SceneRef().camera.mouseSensitivity : mouseSensitivity_;
  auto* viewPage = new CPropertiesViewOptionsPP(*viewOptions_, optionsSheet_, redraw);
  auto* animationPage = new CProperties3DAnimationOptionsPP(*viewOptions_, sensitivity, optionsSheet_, redraw);
  // Captures the sheet pointer by value, and both pages get the same function, so closing from
  // either one closes the whole sheet.
  viewPage->onClose = animationPage->onClose = [sheet = optionsSheet_] { sheet->CloseSheet(); };
  optionsSheet_->AddPage(viewPage, "3D View Options");
  optionsSheet_->AddPage(animationPage, "3D Animation Options");
  return optionsSheet_;
}

// Tries the menu title first, then the key table's, and falls back to a sentence without a name
// when both are empty.
std::string CMainFrame::NotAvailableText(int id) {
  std::string title = CommandTitle(id);
  if (title.empty()) title = KeyCommandTitle(id);
  if (title.empty()) return "This command is not available yet.";
  return "\"" + title + "\" is not available yet.";
}

void CMainFrame::RegisterFrameCommands() {
  CommandTarget& t = frameTarget_;
  kw::app::RegisterForceFrameCommands(t, *this);
  auto check = [](const bool& flag) {
    // Keeps a reference to the flag and reads it at each update, so the mark follows later
    // changes. Only members of the frame may be passed, as a local would be gone by then.
    return [&flag](int, CommandUpdate& u) { u.SetCheck(flag); };
  };
  t.On(ID_VIEW_PROCESSING_RESULTS, [this](int) { ShowModeless(PipelineResults()); });
  t.On(3000, [this](int) {  // About OpenGL: the strings the 3D view read
    CDlgAboutOGL about(kw::app::View3dOpenGLStrings(view3d_), this);
    about.exec();
  });
  t.On(ID_VIEW_PARAMETER_VALUES, [this](int) { ShowModeless(ParameterValues()); });
  t.On(ID_VIEW_TOOLBAR, [this](int) {
         toolBarsShown_ = !toolBarsShown_;
         if (!toolBarsShown_) {
           HideToolBars();
         } else {
           // The bars exist by now, so this takes the path that shows the main bar and, through
           // the forced mode switch, the mode's own bar.
           BuildToolBars();
         }
       }, check(toolBarsShown_));
  t.On(ID_VIEW_STATUS_BAR, [this](int) { statusBar()->setVisible(!statusBar()->isVisible()); },
       [this](int, CommandUpdate& u) { u.SetCheck(statusBar()->isVisible()); });
  t.On(ID_LONG_FILENAMES, [this](int) {
         FlipSetting(longFilenames_, "LongFilename");
         // The flag is already flipped and saved; this copies it to the bars. The two calls after
         // it refresh them even when they are hidden.
         SetLongFilenames(longFilenames_);
         if (fileBar_) fileBar_->UpdateFileList();
         if (statusBar_) statusBar_->UpdateStatus();
       }, check(longFilenames_));
  t.On(ID_LONGER_FORCE_VECTORS, [](int) { kw::document::ScaleForceVectors(kw::document::kForceVectorGrowth); });
  t.On(ID_SHORTER_FORCE_VECTORS, [](int) { kw::document::ScaleForceVectors(kw::document::kForceVectorShrink); });
  t.On(ID_LARGE_TOOLBAR, [this](int) {
         largeIcons_ = !largeIcons_;
         WriteProfileStdString("GUI_Properties", "Large_Toolbar_Icons", largeIcons_ ? "TRUE" : "FALSE");
         BuildToolBars();
       }, check(largeIcons_));
  t.On(ID_USE_EUROPEAN_DATES, [this](int) { FlipSetting(europeanDates_, "UseEuropean"); }, check(europeanDates_));
  t.On(ID_USE_COMPATIBLE_ASCII, [this](int) { FlipSetting(compatibleAscii_, "UseCompatibleAscii"); },
       check(compatibleAscii_));
  t.On(ID_USE_BIOMECHANICS_CONVENTIONS,
       [this](int) { FlipSetting(biomechanicsConventions_, "UseBiomechanicsConventions"); },
       check(biomechanicsConventions_));
  // Without the graph view only the stored value changes.
  t.On(ID_VIEW_FRAME_LINE, [](int) {
    WriteProfileIntStd("GUI_Properties", "ViewFrameLine",
                       GetProfileIntStd("GUI_Properties", "ViewFrameLine", 0) ? 0 : 1);
  });
  t.On(ID_VIEW_COLOR_MAPPED_LINES, [](int) {
    WriteProfileIntStd("GUI_Properties", "ViewColorMappedLine",
                       GetProfileIntStd("GUI_Properties", "ViewColorMappedLine", 0) ? 0 : 1);
  });
  auto disabled = [](int, CommandUpdate& u) { u.enabled = false; };
  // Registered with a state but no action, which shows them disabled. The int casts give the
  // braced list a single element type, which the loop needs.
  for (int id : {int(ID_EDIT_CUT), int(ID_EDIT_COPY), int(ID_EDIT_PASTE), int(ID_EDIT_CLEAR), int(ID_EDIT_SELECT_ALL),
                 int(ID_SWITCH_SIMULATION), 32881})
    t.OnUpdate(id, disabled);
  // The mode menu's Real-Time item: with a data-capture plug-in, or once the mode has its tab.
  t.On(ID_SWITCH_REALTIME, [this](int) { SwitchToMode(MODE_REALTIME, false); }, [this](int, CommandUpdate& u) {
    const bool tab = modeTabBar_ != nullptr && modeTabBar_->Table().TabOfMode(MODE_REALTIME) >= 0;
    u.enabled = (hasDataCapturePlugin_ || tab) && mode_ != MODE_REALTIME;
  });
  // The small events tool bar's camera buttons (their icons are those of 32832 and 32870).
  t.On(1643, [](int) {
    if (g_pView3dState != nullptr) kw::document::ResetViewCamera(*g_pView3dState);
  });
  t.On(1642, [](int) {
    if (g_pView3dState != nullptr) kw::document::StepTargetLabels(g_pView3dState->targetLabels);
  });
  t.OnUpdate(1079, nullptr);  // Ctrl+F11: no action
  // A recent script runs in the Workshop's main pipeline, which records it as recent again.
  t.OnRange(
      ID_RECENT_SCRIPT_FIRST, ID_RECENT_SCRIPT_LAST,
      [this](int id) {
        // Read again because the Workshop may have changed the list since the menu was shown; the
        // index is then checked against the fresh count. With two entries, the third id returns
        // without running anything.
        recentScripts_->ReadList();
        const int index = id - ID_RECENT_SCRIPT_FIRST;
        if (document_ == nullptr || index >= recentScripts_->Count()) return;
        const std::string path = recentScripts_->Entries()[static_cast<size_t>(index)];
        if (!path.empty()) document_->RunScriptFileInWorkshop(path);
        UpdateRecentScriptMenu();
      },
      [this](int id, CommandUpdate& u) {
        u.enabled = document_ != nullptr && id - ID_RECENT_SCRIPT_FIRST < recentScripts_->Count();
      });
  t.On(33049, [](int) {
    ShowMessageBox("\"Favorites...\": the Workshop keeps no list of favourite scripts. Scripts opened in the "
                   "Workshop are listed under Pipeline as recent scripts.",
                   nullptr, 0, kInfoBox);
  });
  // The functional capacity sheet, shown and hidden; the check mark follows it and the setting
  // keeps the last choice.
  t.On(
      33052,
      [this](int) {
        // Made on first use. Until then the sheet pointer is null, which the state function below
        // has to allow for when it sets the check mark.
        if (functionalCapacity_.sheet == nullptr) functionalCapacity_ = kw::app::CreateFunctionalCapacitySheet(*this);
        const bool show = !functionalCapacity_.sheet->isVisible();
        WriteProfileIntStd("GUI_Properties", "ViewFunctionalCapacity", show ? 1 : 0);
        if (!show) {
          functionalCapacity_.sheet->hide();
          return;
        }
        functionalCapacity_.sheet->show();
        functionalCapacity_.sheet->raise();
        functionalCapacity_.page->OnSetActive();
      },
      [this](int, CommandUpdate& u) {
        u.SetCheck(functionalCapacity_.sheet != nullptr && functionalCapacity_.sheet->isVisible());
      });
  // The units dialog of the data-capture plug-in, made hidden at start-up.
  t.On(ID_VIEW_VELMORA_UNITS, [this](int) { ShowModeless(Velmora()); });
  t.OnRange(ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST_ROUTED, [this](int id) {
    if (languages_) languages_->OnLanguage(id);
  });
}

void CMainFrame::RegisterApplicationCommands() {
  applicationTarget_.On(ID_APP_ABOUT, [this](int) {
    CBrevantAboutDlg about(this);
    about.exec();
  });
  // Goes through closeEvent like the window's own close button, so the document can refuse it.
  applicationTarget_.On(ID_APP_EXIT, [this](int) { close(); });
  // Shift+F1: the manual's page of the mode shown.
  applicationTarget_.On(ID_CONTEXT_HELP, [this](int) { kw::app::ShowHelpPage(kw::app::ModeHelpPage(mode_)); });
  applicationTarget_.On(ID_FILE_PRINT_SETUP, [this](int) {
    kw::reports::ui::RunPrintSetup(kw::reports::ui::InstalledPrinterNames(), this);
  });
  // Shift+F6: the keyboard focus goes to the previous pane.
  applicationTarget_.On(ID_PREV_PANE, [this](int) { focusPreviousChild(); });
  applicationTarget_.OnRange(
      ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST,
      [this](int id) {
        if (recentFiles_) OpenRecentFile(*recentFiles_, document_, id - ID_FILE_MRU_FIRST);
        UpdateRecentFileMenu();
      },
      [this](int id, CommandUpdate& u) {
        // The id's distance from the first one is the entry's index: with two recent files the ids
        // at 0 and 1 are enabled and those after them aren't.
        u.enabled = recentFiles_ && id - ID_FILE_MRU_FIRST < recentFiles_->Count();
      });
}

void CMainFrame::SetRecentFiles(RecentFileList* list) {
  // The list is only borrowed and must outlive its use here. Null is accepted and leaves the
  // entries disabled.
  recentFiles_ = list;
  UpdateRecentFileMenu();
}

void CMainFrame::UpdateRecentFileMenu() {
  ShowRecentFiles(recentFileActions_, recentFiles_, Q(CommandTitle(ID_FILE_MRU_FIRST)));
  UpdateCommandUi();
}

void CMainFrame::UpdateRecentScriptMenu() {
  // The Workshop keeps the list in the settings: what it wrote last is shown.
  recentScripts_->ReadList();
  ShowRecentFiles(recentScriptActions_, recentScripts_.get(), Q(CommandTitle(ID_RECENT_SCRIPT_FIRST)));
  UpdateCommandUi();
}

void CMainFrame::RegisterDocumentShellCommands() {
  CommandTarget& t = documentShellTarget_;
  auto modeKey = [this, &t](int id, int mode) {
    // The stored functions copy the mode; the reference to t is used only while registering. The
    // command of the mode shown is disabled, as switching to it would do nothing.
    t.On(id, [this, mode](int) { SwitchToMode(mode, false); },
         [this, mode](int, CommandUpdate& u) { u.enabled = mode_ != mode; });
  };
  modeKey(ID_SWITCH_EVENT_PROCESSING, MODE_EVENT_PROCESSING);
  modeKey(ID_SWITCH_MODEL_BUILDER, MODE_MODEL_BUILDER);
  modeKey(ID_SWITCH_REPORT_KEY, MODE_REPORT);
  modeKey(ID_SWITCH_KINARM, MODE_KINARM);
  t.On(ID_SWITCH_REPORT, [this](int) { OnEditReport(); });
  t.OnUpdate(ID_PIPELINE_PROCESSING, [](int, CommandUpdate& u) { u.SetCheck(false); });
  t.On(ID_CHECK_FOR_UPDATES, [this](int) {
    CCheckForUpdatesDlg dialog(this);
    dialog.exec();
  });
  t.On(33241, [this](int) {
    // The tree is filled once, from the library folder of the document present at the first
    // opening; later openings show the same tree again.
    if (!quickBrowseReady_) {
      QuickBrowse()->InitTree(document_ ? document_->WorkspaceLibraryFolder() : std::string());
      quickBrowseReady_ = true;
    }
    ShowModeless(QuickBrowse());
  });
  t.On(ID_VIEW_BUILD_MODEL_RESULTS, [this](int) { ShowModeless(BuildModelResults()); });
  // "Modify Scale of the 3D Graphics Objects": the drawing sizes of the 3D view, shown live.
  t.On(32856, [this](int id) {
    auto* view = dynamic_cast<kw::view3d::CView3d*>(view3d_);
    if (view == nullptr) {
      ShowMessageBox(NeedsView3dText(id), nullptr, 0, kInfoBox);
      return;
    }
    if (sizesDialog_ == nullptr)
      sizesDialog_ = new CSetTargetSizeDlg(view->SceneRef().sizes, this, [view] { view->update(); });
    sizesDialog_->ShowDialog();
  });
  // "Modify 3D Animation View Options": the program options sheet.
  t.On(33027, [this](int) {
    CMyPropertySheet* sheet = ProgramOptionsSheet();
    sheet->show();
    sheet->raise();
  });
  t.On(ID_VIEW_ACTIVE_FILES, [this](int) {
    ShowActiveFiles(document_ ? document_->SelectedFileNames() : std::vector<std::string>(),
                    "Active Motion Files");
  });
  // Disabled for a read-only document only; without any document the commands stay enabled.
  auto readOnly = [this](int, CommandUpdate& u) { u.enabled = !(document_ && document_->IsReadOnly()); };
  for (int id : {int(ID_FILE_OPEN), int(ID_FILE_SAVE), int(ID_FILE_SAVE_AS)})
    t.On(id, [](int id) { ShowMessageBox(NotAvailableText(id), nullptr, 0, kInfoBox); }, readOnly);
}

// Gives the commands of both tables an answer for when no other target takes them, so a chosen
// item doesn't pass in silence.
void CMainFrame::RegisterFallbackCommands() {
  auto notAvailable = [](int id) { ShowMessageBox(NotAvailableText(id), nullptr, 0, kInfoBox); };
  auto add = [&](int id, CommandOwner owner) {
    // The first recent-file and recent-script ids are left out because the ranges registered above
    // handle them and report an empty slot as disabled.
    if (owner == CommandOwner::kNone || id == ID_FILE_MRU_FIRST || id == ID_RECENT_SCRIPT_FIRST) return;
    fallbackTarget_.On(id, notAvailable);
  };
  for (const MenuItem& item : MenuItems()) add(item.id, item.owner);
  for (const KeyCommand& command : KeyOnlyCommands()) add(command.id, command.owner);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A data-capture plug-in in use stops its stream and disconnects before the document is asked.
  if (pluginHost_->dataCaptureActive) {
    const kw::plugins::DataCaptureExports exports = pluginHost_->LoadedDataCapture();
    // The stream is stopped before the disconnect, and the plug-in is released last, since both
    // calls go into it.
    exports.CallStopStreaming();
    exports.CallDisconnect();
    pluginHost_->ReleasePlugin();
  }
  // A refusal leaves the frame and its windows untouched, which is why nothing is hidden before
  // this test.
  if (document_ && !document_->CanCloseFrame()) {
    event->ignore();
    return;
  }
  CSplashWnd::Close();
  // The element type is spelled out because the pointers are of different classes. Windows that
  // were never asked for are still null and are skipped.
  for (QWidget* window : std::initializer_list<QWidget*>{pipelineResults_, buildModelResults_, parameterValues_,
                                                         activeFiles_, quickBrowse_, statusWindow_})
    if (window != nullptr) window->hide();
  event->accept();
}
