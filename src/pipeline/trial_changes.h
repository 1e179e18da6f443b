// The changes a running command makes to its trials that are put back, trial by trial, when one of
// them cannot be written whole: code that has no log of its own (the event label operations) notes
// a trial before it first changes it, with the means to put it back, and notes the reason a change
// had no room. The command's run (CCommandBase::Run) puts back each refused trial, says why with an
// "Error!" line naming the command and the trial, and fails. Outside a command (a window's own
// edit) nothing is noted and a refusal is said in an "Error!" box at once, unless the window's edit
// keeps its own TrialChanges and ends it with ReportInBox: one box for all its refusals.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "core/refusal_line.h"

namespace kw::pipeline {

class TrialChanges {
 public:
  // command: the script name of the command whose run this is (the one a refusal line names).
  explicit TrialChanges(std::string command = {});
  ~TrialChanges();
  TrialChanges(const TrialChanges&) = delete;
  TrialChanges& operator=(const TrialChanges&) = delete;

  // Before the running command first changes what the trial holds of one kind (key): keep() is
  // called then only, and what it returns puts the trial's kind back as it was.
  static void Touch(const std::string& file, const std::string& key,
                    const std::function<std::function<void()>()>& keep);
  // A change of the trial had no room: its kind is put back when the command ends; reason says why
  // ("<file> is left ...: ...").
  static void Refuse(const std::string& file, const std::string& key, const std::string& reason);

  // Puts back the refused trials' kinds, last first, and says each reason in the one form of
  // kw::core::RefusalLine; false when any.
  bool Report(CProcessingLog& log, const std::string& command);
  // The same for a window's edit: the reasons in one "Error!" box; refused receives the trials put
  // back when given.
  bool ReportInBox(std::vector<std::string>* refused = nullptr);

 private:
  struct Kept {
    std::string file, key;
    std::function<void()> restore;
    std::string reason;  // empty while written whole
  };
  // Puts back the refused trials' kinds, last first; the reasons in the order of the changes.
  std::vector<Kept> PutBackRefused();

  kw::core::ScopedRefusingCommand command_;
  TrialChanges* previous_ = nullptr;
  std::vector<Kept> kept_;
};

}  // namespace kw::pipeline
