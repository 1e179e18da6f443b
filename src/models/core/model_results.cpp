/*
 * Routes processing logs and notices either to the user or into memory. Results go to the
 * installed window, or to an in-memory one when none is set. Notices go to the log of the
 * innermost NoticeLogScope, and become message boxes when there is no scope.
 */
#include "models/core/model_results.h"

#include <iterator>

#include "core/message_boxes.h"
#include "core/refusal_line.h"
#include "data/c3d/c3d_file.h"
#include "platform/user_interface.h"

namespace kw::models {
namespace {

class MemoryResults : public IModelResultsWindow {
 public:
  void Clear() override { log.entries.clear(); }
  void Append(const CProcessingLog& more) override { AppendEntries(log, more); }
  void Show() override {}
  void ShowModal(const std::string& /*title*/, const CProcessingLog& more) override { AppendEntries(log, more); }
  CProcessingLog log;
};

MemoryResults& Memory() {
  static MemoryResults memory;
  return memory;
}

IModelResultsWindow* g_results = nullptr;
CProcessingLog* g_noticeLog = nullptr;

}  // namespace

IModelResultsWindow& ModelResults() { return g_results != nullptr ? *g_results : Memory(); }

IModelResultsWindow* SetModelResults(IModelResultsWindow* window) {
  IModelResultsWindow* previous = g_results;
  g_results = window;
  return previous;
}

// Reads the in-memory window only; entries sent to an installed window do not appear here.
const CProcessingLog& LastResults() { return Memory().log; }

bool HasWarningsOrErrors(const CProcessingLog& log) {
  for (const CProcessingLogEntry& entry : log.entries) {
    if (entry.severity == LOG_WARNING || entry.severity == LOG_ERROR || entry.severity == LOG_SEGMENT_FAILURE)
      return true;
  }
  return false;
}

void AppendEntries(CProcessingLog& to, const CProcessingLog& from) {
  to.entries.insert(to.entries.end(), from.entries.begin(), from.entries.end());
}

void AppendEntries(CProcessingLog& to, CProcessingLog&& from) {
  // Moving a log onto itself would end with the clear below emptying it.
  if (&to == &from) return;
  to.entries.insert(to.entries.end(), std::make_move_iterator(from.entries.begin()),
                    std::make_move_iterator(from.entries.end()));
  from.entries.clear();
}

// Scopes nest: each restores the log it replaced, so they must end in reverse order of creation.
// The log must outlive its scope.
NoticeLogScope::NoticeLogScope(CProcessingLog& log) : previous_(g_noticeLog) { g_noticeLog = &log; }
NoticeLogScope::~NoticeLogScope() { g_noticeLog = previous_; }

CProcessingLog* NoticeLog() { return g_noticeLog; }

bool CopyWarningsAndErrorsToNoticeLog(const CProcessingLog& report) {
  if (g_noticeLog == nullptr) return false;
  // Adding to the log being looped over could invalidate the iteration, and its entries are
  // already there.
  if (g_noticeLog == &report) return true;
  for (const CProcessingLogEntry& entry : report.entries)
    if (entry.severity == LOG_WARNING || entry.severity == LOG_ERROR) g_noticeLog->AddEntry(entry.text, entry.severity);
  return true;
}

int ShowModelNotice(const std::string& text, unsigned style, int32_t severity) {
  if (g_noticeLog == nullptr) return ShowMessageBox(text, nullptr, 0, style);
  std::string line = text;
  // Text that already carries a marker is not given a second one.
  const bool marked = line.find("Error!") != std::string::npos || line.find("Warning") != std::string::npos;
  if (!marked && severity == LOG_ERROR) line = "Error! " + line;
  if (!marked && severity == LOG_WARNING) line = "Warning! " + line;
  g_noticeLog->AddString("\t" + line, severity);
  // The low four bits of style hold the button set. With no one to ask, yes/no questions are
  // answered yes and others OK.
  return (style & 0xF) == kw::platform::MB_YESNO || (style & 0xF) == kw::platform::MB_YESNOCANCEL ? kw::platform::IDYES
                                                                                                  : kw::platform::IDOK;
}

bool AddToTrialTogether(C3DFile& trial, const std::string& what, const std::function<void()>& adds) {
  std::string unwritten;
  if (trial.AddItemsTogether(adds, unwritten)) return true;
  ShowModelNotice(kw::core::RefusalLine(trial.GetFileName() + " is left as it was, without " + what +
                                                          ": " + unwritten + "."),
                  kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, LOG_ERROR);
  return false;
}

}  // namespace kw::models
