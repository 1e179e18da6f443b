// The main window's side of the tool bar's Recalc button and of File > Add/Modify File Tags: the
// Recalc run with its progress in the status bar (Escape stops it between files) and its log in
// the Pipeline Processing Results window.
#pragma once

#include <QObject>
#include <QElapsedTimer>

#include <functional>
#include <string>

#include "platform/run_progress.h"

class CMainFrame;
class CProcessingLog;

namespace kw::app {

class CommandTarget;

// A run's progress in the frame's status bar, once it has lasted a second. While it runs, the
// user's keys and clicks are held back, except Escape, which asks the run to stop.
class StatusBarRunProgress : public QObject, public kw::platform::IRunProgress {
 public:
  explicit StatusBarRunProgress(std::function<CMainFrame*()> frame);
  ~StatusBarRunProgress() override;
  StatusBarRunProgress(const StatusBarRunProgress&) = delete;
  StatusBarRunProgress& operator=(const StatusBarRunProgress&) = delete;

  void Begin(const std::string& title) override;
  void Step(const std::string& text) override;
  bool StopRequested() override;
  void End() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<CMainFrame*()> frame_;
  std::string title_;
  QElapsedTimer clock_;
  bool running_ = false;
  bool stop_ = false;
  bool shown_ = false;
  kw::platform::IRunProgress* previous_ = nullptr;
};

// Runs Recalc over the workspace and shows its log.
void RunWorkspaceRecalc(CMainFrame* frame, CProcessingLog& log);

// Recalc (32839), Add/Modify File Tags (32825) and Jump Analysis (32932) in the document's command map.
void RegisterWorkspaceRunCommands(CommandTarget& target, std::function<CMainFrame*()> frame,
                                  std::function<void()> refresh);

}  // namespace kw::app
