/*
 * Runs three menu commands and shows the progress of a long run in the status bar. The progress
 * object installs itself as the process's run progress for its lifetime; a run then calls Begin,
 * repeated Step and StopRequested, and End. Between Begin and End an application-wide event filter
 * swallows user input and turns Escape into a stop request. The command handlers look up the frame
 * when they need it and call refresh at the end, whether or not their dialog was accepted.
 */
#include "app/workspace_run_commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>

#include "app/command_router.h"
#include "app/main_frame.h"
#include "app/menu_command_runs.h"
#include "commands/file_management/selection_tag_commands.h"
#include "commands/model_based_data/workspace_recalc.h"
#include "controls/qt_text.h"
#include "core/processing_log.h"
#include "pipeline/command_dialogs.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace kw::app {

namespace {
constexpr int kRecalcCommand = 32839;
constexpr int kFileTagsCommand = 32825;
constexpr int kJumpAnalysisCommand = 32932;
// Steps in the first second show nothing: one at 400 ms is dropped, one at 1200 ms appears.
constexpr qint64 kQuietMilliseconds = 1000;

// Lists the input that is held back. Paint, timer and mouse-move events are not in it, so windows
// go on redrawing during a run.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
      return true;
    default:
      return false;
  }
}
}  // namespace

StatusBarRunProgress::StatusBarRunProgress(std::function<CMainFrame*()> frame) : frame_(std::move(frame)) {
  previous_ = kw::platform::SetRunProgress(this);
}

StatusBarRunProgress::~StatusBarRunProgress() {
  if (running_) End();
  // Puts the earlier progress back. If another object had been installed since, the call returns
  // that one instead of this, and it is installed again.
  kw::platform::IRunProgress* installed = kw::platform::SetRunProgress(previous_);
  if (installed != this) kw::platform::SetRunProgress(installed);
}

// Clears a stop left over from an earlier run and restarts the clock. Input stays held back until
// End, so each Begin needs one; the destructor calls it if the run is still open.
void StatusBarRunProgress::Begin(const std::string& title) {
  title_ = title;
  stop_ = false;
  shown_ = false;
  running_ = true;
  clock_.start();
  if (qApp != nullptr) qApp->installEventFilter(this);
}

void StatusBarRunProgress::Step(const std::string& text) {
  if (!running_ || clock_.elapsed() < kQuietMilliseconds) return;
  CMainFrame* frame = frame_ ? frame_() : nullptr;
  if (frame == nullptr) return;
  frame->statusBar()->showMessage(Q(title_ + ": " + text + "  (Esc stops after this file)"));
  // Set only when a message was really shown, so End does not wipe a status text that a short run
  // never replaced.
  shown_ = true;
}

// The event loop does not turn by itself during a run on the GUI thread, so Escape reaches
// eventFilter through the events processed here. A run that does not poll this cannot be stopped.
// Once set, the stop holds until the next Begin.
bool StatusBarRunProgress::StopRequested() {
  if (running_ && qApp != nullptr) QCoreApplication::processEvents();
  return stop_;
}

void StatusBarRunProgress::End() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
  running_ = false;
  CMainFrame* frame = frame_ ? frame_() : nullptr;
  if (shown_ && frame != nullptr) frame->statusBar()->clearMessage();
  shown_ = false;
}

bool StatusBarRunProgress::eventFilter(QObject* watched, QEvent* event) {
  if (!running_ || !IsUserInput(event->type())) return QObject::eventFilter(watched, event);
  // Escape only sets the flag; like the other input it is then swallowed and reaches no window.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop_ = true;
  return true;
}

void RunWorkspaceRecalc(CMainFrame* frame, CProcessingLog& log) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  kw::models::RecalcWorkspace(log);
  // The override cursor is a stack, so this must match the one call above. It comes before the log
  // is shown, so the log window does not appear under a wait cursor. A null frame skips only the
  // log, not the run.
  QApplication::restoreOverrideCursor();
  if (frame != nullptr) ShowMenuRunLog(*frame, log);
}

void RegisterWorkspaceRunCommands(CommandTarget& t, std::function<CMainFrame*()> frame,
                                  std::function<void()> refresh) {
  // The handlers outlive this function, so they capture the callbacks by value.
  t.On(kRecalcCommand, [frame, refresh](int) {
    CProcessingLog log;
    RunWorkspaceRecalc(frame(), log);
    refresh();
  });
  // The Edit File Tags dialog on the workspace's motion files; OK writes the tags to the files.
  t.On(kFileTagsCommand, [refresh](int) {
    FileTagsDialogValues values;
    if (kw::pipeline::RunCommandDialog(values)) {
      // The tag list is rebuilt before the modeless dialogs are updated.
      if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->RebuildTagList();
      if (g_pDocument != nullptr) {
        g_pDocument->SetModifiedFlag(true);
        g_pDocument->UpdateModelessDialogs();
      }
    }
    refresh();
  });
  // Jump_Analysis over the selection through its editor, then a report page of the summed
  // vertical force with the jump's events.
  t.On(kJumpAnalysisCommand, [frame, refresh](int) {
    CProcessingLog log;
    if (RunCatalogueCommandFromMenu("Jump_Analysis", log)) {
      // Takes the page after the highest one in use: 3 gives 4, and no report view gives 1.
      const int page = (g_pReportView != nullptr ? g_pReportView->GetHighestReportPage() : 0) + 1;
      RunCatalogueCommandWithValues("Make_Line_Graph",
                                    {{"PAGE_NUMBER", std::to_string(page)},
                                     {"COLUMN_NUMBER", "1"},
                                     {"ROW_NUMBER", "1"},
                                     {"GRAPH_TITLE", "Jump: summed vertical force (N)"},
                                     {"FILES_TO_GRAPH", "ALL_FILES"},
                                     {"X_DATA_TYPE", "FRAME_NUMBERS"},
                                     {"X_DATA_NAME", "TIME"},
                                     {"X_AXIS_SCALE", "Global Min to Max"},
                                     {"Y_DATA_TYPE", "DERIVED"},
                                     {"Y_DATA_NAME", "VERTICAL_FORCE"},
                                     {"Y_DATA_COMPONENT", "X"},
                                     {"Y_DATA_PROCESSED", "JUMP"}},
                                    log);
    }
    // One log serves both commands and is shown even when the analysis returned false and no graph
    // was made.
    if (CMainFrame* shown = frame()) ShowMenuRunLog(*shown, log);
    refresh();
  });
}

}  // namespace kw::app
