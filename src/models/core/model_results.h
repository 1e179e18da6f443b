// Where a model's computations report: the "Pipeline Processing Results" window that model
// building, recomputation and assignment append to, and the modal results of a template load.
// The program installs its windows; until then the reports are kept in memory (LastResults).
#pragma once

#include <functional>
#include <string>

#include <cstdint>

#include "core/processing_log.h"

class C3DFile;

class IModelResultsWindow {
 public:
  virtual ~IModelResultsWindow() = default;
  virtual void Clear() = 0;
  virtual void Append(const CProcessingLog& log) = 0;
  // Shows the window (the caller has decided that its entries need to be seen).
  virtual void Show() = 0;
  // The modal results of one operation, titled.
  virtual void ShowModal(const std::string& title, const CProcessingLog& log) = 0;
};

namespace kw::models {
// The installed window (never null).
IModelResultsWindow& ModelResults();
// Installs a window (not owned; null restores the in-memory one) and returns the previous one.
IModelResultsWindow* SetModelResults(IModelResultsWindow* window);
// What the in-memory window holds: the appended entries since its last Clear, then the last modal
// results.
const CProcessingLog& LastResults();
// True when the log holds a warning, an error or a failed segment.
bool HasWarningsOrErrors(const CProcessingLog& log);
// Appends every entry of from to to (text and severity kept).
void AppendEntries(CProcessingLog& to, const CProcessingLog& from);
// The same, the texts moved out of from (for a report read no more after).
void AppendEntries(CProcessingLog& to, CProcessingLog&& from);

// The boxes of model builds and readers. Shown through the platform's user interface, except
// while a NoticeLogScope lives (a pipeline command runs the model): each is then a line of that
// log at the severity given, and the default answer (IDOK, or IDYES for a yes/no box) is taken.
class NoticeLogScope {
 public:
  explicit NoticeLogScope(CProcessingLog& log);
  ~NoticeLogScope();
  NoticeLogScope(const NoticeLogScope&) = delete;
  NoticeLogScope& operator=(const NoticeLogScope&) = delete;

 private:
  CProcessingLog* previous_;
};
// The log of the innermost scope, or null.
CProcessingLog* NoticeLog();
// Where a long computation of the model says how far it is: the command's log while a command
// runs (so that a batch run prints it), else the given one.
inline CProcessingLog& ProgressLog(CProcessingLog& log) {
  CProcessingLog* command = NoticeLog();
  return command != nullptr ? *command : log;
}
// Adds the warnings and errors of a model's report to the log of the innermost scope, unless the
// report is that log; false when no scope lives.
bool CopyWarningsAndErrorsToNoticeLog(const CProcessingLog& report);
int ShowModelNotice(const std::string& text, unsigned style, int32_t severity);
// Runs a model's adds of points or channels to a C3D trial all or none (C3DFile::AddItemsTogether):
// a trial whose section has no room for them is left as it was, and a notice at LOG_ERROR names the
// trial, what was not added and why; false then.
bool AddToTrialTogether(C3DFile& trial, const std::string& what, const std::function<void()>& adds);
}  // namespace kw::models
