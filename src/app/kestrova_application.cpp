#include "app/kestrova_application.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "app/batch_run.h"
#include "app/document_adapter.h"
#include "app/headless_drawing.h"
#include "app/headless_session.h"
#include "app/frame_document.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/module_dialog_texts.h"
#include "app/splash_window.h"
#include "app/style_icons.h"
#include "core/exec_image_version.h"
#include "core/message_boxes.h"
#include "core/out_of_memory.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "pipeline/output_paths.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/open_close.h"
#include "kestrova_version.h"
#include "platform/user_interface.h"
#include "platform_qt/numeric_locale.h"
#include "platform_qt/qt_user_interface.h"
#include "realtime/ui/live_locked_application.h"
#include "view3d/view3d.h"

namespace kw::app {

CKestrovaApp* g_pKestrovaApp = nullptr;

namespace {
std::string ExecutableFolder() {
  if (!QCoreApplication::instance()) return QDir::currentPath().toStdString();
  return QCoreApplication::applicationDirPath().toStdString();
}

// Ends a local event loop once its window is exposed (its first picture painted then).
class ExposeWatcher : public QObject {
 public:
  ExposeWatcher(QWindow& window, QEventLoop& loop) : window_(window), loop_(loop) { window.installEventFilter(this); }
  ~ExposeWatcher() override { window_.removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose)
      QMetaObject::invokeMethod(this, [this] { if (window_.isExposed()) loop_.quit(); }, Qt::QueuedConnection);
    return false;
  }

 private:
  QWindow& window_;
  QEventLoop& loop_;
};

constexpr int kFirstPictureWaitMs = 1000;

// What a message of a start-up step that failed names.
constexpr const char* kStartingAction = "Starting Kestrova";

// Runs the event loop, the user's input held back until start-up ends, until the shown window's
// first picture is on the screen (or for at most kFirstPictureWaitMs).
void WaitForFirstPicture(QWidget& window) {
  QWindow* handle = window.windowHandle();
  if (handle == nullptr || handle->isExposed()) return;
  QEventLoop loop;
  const ExposeWatcher watcher(*handle, loop);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  limit.start(kFirstPictureWaitMs);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

CKestrovaApp::CKestrovaApp() {
  if (!g_pKestrovaApp) g_pKestrovaApp = this;
}

CKestrovaApp::~CKestrovaApp() {
  frame_.reset();
  if (InstalledRecentFileList() == &recentFiles_) SetRecentFileList(nullptr);
  if (g_pKestrovaApp == this) g_pKestrovaApp = nullptr;
}

bool CKestrovaApp::InitInstance(const std::vector<std::string>& args, const Options& options) {
  trace_.clear();
  // Before the window exists a failure ends the start, said (nothing is open yet); once it exists
  // each step that fails is said and the next still runs, so that the window shows usable with
  // what was read.
  bool built = false;
  const std::exception_ptr error = kw::core::RunCatchingAll([&] { built = BuildMainFrame(args, options); });
  if (error) {
    (void)kw::core::RunCatchingAll([&] { frame_.reset(); });
    (void)kw::core::RunCatchingAll([&] {
      ShowMessageBox(kw::core::ActionStoppedText(kStartingAction, error), nullptr, 0,
                     kw::platform::MB_OK | kw::platform::MB_ICONERROR);
    });
    return false;
  }
  if (!built) return false;
  ShowMainFrame(options);
  return true;
}

bool CKestrovaApp::BuildMainFrame(const std::vector<std::string>& args, const Options& options) {
  writeGuard_ = std::make_unique<kw::pipeline::ScopedWindowWriteGuard>();
  document_ = options.document;
  const std::string programFolder = options.programFolder.empty() ? ExecutableFolder() : options.programFolder;
  CreateExecImageVersion();
  CreateTextCatalogue();
  Step("version");
  recentFiles_.ReadList();
  SetRecentFileList(&recentFiles_);
  Step("settings");  // the settings file of core/settings.h, the recent-file list
  const std::string locales = programFolder + "/" + kLocalesFolder;
  languages_.BuildLanguageList(locales);
  Step("language list");
  languages_.LoadLanguageModule(locales);
  if (languages_.HasLoadedModule() && qApp != nullptr) {
    moduleDialogTexts_ = std::make_unique<ModuleDialogTexts>(languages_);
    qApp->installEventFilter(moduleDialogTexts_.get());
  }
  Step("language module");
  commandLine_ = ParseCommandLine(args);
  CSplashWnd::showSplash = commandLine_.showSplash && options.showWindow;
  // The memory of the trials the command line names is mapped while the window is built, on a
  // thread of its own, rather than after it when they are read.
  if (document_ != nullptr)
    commandLinePlacement_ = std::make_unique<kw::workspace::FileSamplePlacement>(
        CommandLineFiles(), kw::workspace::FileSamplePlacement::Mapping::beside);
  Step("command line");
  helpPath_ = programFolder + "/Kestrova.chm::index.htm";
  Step("help path");
  EnsureModelPathSetting(programFolder);
  Step("model path");
  AddProgramCommandFactories();
  InstallModelAssignmentPrompt();
  Step("command factories");
  frame_ = std::make_unique<CMainFrame>(document_, &languages_);
  if (!frame_->OnCreate()) {
    frame_.reset();
    return false;
  }
  frame_->SetRecentFiles(&recentFiles_);
  Step("main frame");
  if (options.frameCreated) options.frameCreated(*frame_);
  return true;
}

void CKestrovaApp::ShowMainFrame(const Options& options) {
  const auto step = [](const auto& work) { (void)kw::core::RunWindowAction(kStartingAction, work); };
  // The files are in before the window first shows, so that it never says "Ready" over a
  // workspace still being read; the splash is on the screen meanwhile.
  if (CSplashWnd* splash = CSplashWnd::Current(); splash != nullptr && !commandLine_.files.empty())
    step([&] { WaitForFirstPicture(*splash); });
  // A workspace file holds records of windows the frame does not show (the data tree's graphs):
  // they are built before one is read.
  const bool workspaceNamed = std::any_of(commandLine_.files.begin(), commandLine_.files.end(), [](std::string file) {
    MakeLower(file);
    TrimRightWhitespace(file);
    return file.ends_with(".kwo") || file.ends_with(".kwz") || file.ends_with(".kwt");
  });
  if (workspaceNamed) step([&] { frame_->BuildHiddenWindows(); });
  // The command line's mistakes are said apart from its files, which are opened whatever they do.
  for (const std::string& error : commandLine_.errors)
    step([&] { ShowMessageBox(error, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONERROR); });
  step([&] { OpenCommandLineFiles(); });
  Step("command-line files");
  if (options.showWindow) step([&] { frame_->show(); });
  Step("show");
  step([&] { frame_->BuildLanguageMenu(); });
  Step("language menu");
  step([&] {
    frame_->SetLongFilenames(ReadLongFilenamesSwitch());
    frame_->UpdateCommandUi();
  });
  Step("long filenames");
  Step("graph view flags");  // "ViewFrameLine" and "ViewColorMappedLine" go to the graph view
  // The window is ready once its first picture is on the screen: the splash goes then. What the
  // window does not show is built after it and brought up to date with the files.
  if (options.showWindow) step([&] { WaitForFirstPicture(*frame_); });
  step([] { CSplashWnd::Close(); });
  step([&] {
    frame_->BuildHiddenWindows();
    if (openedFiles_ > 0 && !workspaceNamed) document_->RefreshViews();
  });
  Step("hidden windows");
  // The script named with "-s" runs through the Workshop's Execute Pipeline, after the files.
  if (!commandLine_.script.empty() && options.runScript && document_ != nullptr) {
    step([&] { document_->RunScriptFileInWorkshop(commandLine_.script); });
    Step("script");
  }
}

std::vector<std::string> CKestrovaApp::CommandLineFiles() const {
  std::vector<std::string> files;
  for (std::string file : commandLine_.files) {
    TrimRightWhitespace(file);
    files.push_back(std::move(file));
  }
  return files;
}

void CKestrovaApp::OpenCommandLineFiles() {
  std::vector<std::string> files;
  for (const std::string& file : CommandLineFiles()) {
    if (document_) {
      files.push_back(file);
    } else {
      ShowMessageBox("\"" + file + "\" was not opened: opening files is not available yet.", nullptr, 0,
                     kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    }
  }
  if (commandLinePlacement_) commandLinePlacement_->Ready();
  openedFiles_ = 0;
  // Trials too large for the machine, or an open that fails, are said, and the window opens with
  // what was read.
  if (!files.empty())
    kw::core::RunWindowAction(files.size() == 1 ? "Opening " + files.front()
                                                      : "Opening " + files.front() + " and " +
                                                            std::to_string(files.size() - 1) + " more files",
                                    [&] { openedFiles_ = document_->OnOpenDocuments(files); });
  commandLinePlacement_.reset();
  // The last file's "Reading Objects From:" is not left standing once all are in.
  if (!files.empty() && frame_ != nullptr) frame_->statusBar()->showMessage("Ready");
}

int CKestrovaApp::ExitInstance() {
  frame_.reset();
  moduleDialogTexts_.reset();  // removes its event filter
  languages_.ExitInstance();
  if (InstalledRecentFileList() == &recentFiles_) {
    recentFiles_.WriteList();
    SetRecentFileList(nullptr);
  }
  writeGuard_.reset();
  return 0;
}

QMainWindow* CreateMainWindow() {
  CreateExecImageVersion();
  CreateTextCatalogue();
  auto* frame = new CMainFrame(nullptr, nullptr);
  frame->OnCreate();
  frame->BuildHiddenWindows();
  return frame;
}

int RunKestrova(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  const CommandLine line = ParseCommandLine(arguments);
  if (const std::string answer = CommandLineAnswer(line); !answer.empty()) {
    std::fputs(answer.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (line.batch) {
    SetDrawingLoader(InstallHeadlessDrawing);  // Qt is here already
    return RunBatch(argc, argv);
  }
  // Events are handled under the live data lock, so that live frames applied on the frame
  // socket's thread never run beside a handler.
  kw::realtime::ui::LiveLockedApplication app(argc, argv);
  platform::KeepNumbersInTheCLocale();
  QApplication::setApplicationName(KESTROVA_APP_TITLE);
  QApplication::setApplicationVersion(KESTROVA_VERSION_STRING);
  InstallLazyIconStyle();  // the window is built without reading an image
  platform::QtUserInterface ui;
  platform::SetUserInterface(&ui);
  platform::SetMessageBoxHelpHandler([](unsigned id) { MessageBoxHelpCallback(id); });
  std::vector<std::string> args(argv, argv + argc);
  // The 3D view; where no OpenGL view can be shown the frame keeps its placeholder.
  CMainFrame::SetView3dFactory([](QWidget* parent) { return kw::view3d::CreateView3d(parent); });
  int rc = 1;
  {
    ProgramSession session;
    CKestrovaApp kestrova;
    CKestrovaApp::Options options;
    options.document = &session.Adapter();
    options.frameCreated = [&session](CMainFrame& frame) { session.AttachFrame(frame); };
    if (kestrova.InitInstance(args, options)) {
      rc = QApplication::exec();
      kestrova.ExitInstance();
    }
  }
  platform::SetUserInterface(nullptr);
  return rc;
}

}  // namespace kw::app
