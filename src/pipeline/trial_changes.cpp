/*
 * Keeps a per-thread chain of change records, linked through previous_, so that the static calls
 * reach the innermost one without being handed it. Touch stores how to restore a trial's kind,
 * Refuse marks that entry with a reason, and Report or ReportInBox restores the marked entries and
 * tells the user. Entries without a reason are simply dropped at that point, which leaves their
 * changes in place.
 */
#include "pipeline/trial_changes.h"

#include <algorithm>
#include <utility>

#include "core/message_boxes.h"

namespace {

// Returned by reference so that the constructor and destructor can replace the thread's pointer.
kw::pipeline::TrialChanges*& CurrentTrialChanges() {
  thread_local kw::pipeline::TrialChanges* current = nullptr;
  return current;
}

}  // namespace

namespace kw::pipeline {

TrialChanges::TrialChanges(std::string command) : command_(std::move(command)), previous_(CurrentTrialChanges()) {
  CurrentTrialChanges() = this;
}
// Records on one thread must end in the reverse order of their construction, as scoped locals do;
// otherwise the pointer would go back to the wrong record.
TrialChanges::~TrialChanges() { CurrentTrialChanges() = previous_; }

void TrialChanges::Touch(const std::string& file, const std::string& key,
                         const std::function<std::function<void()>()>& keep) {
  TrialChanges* changes = CurrentTrialChanges();
  if (changes == nullptr) return;
  const bool known = std::any_of(changes->kept_.begin(), changes->kept_.end(),
                                 [&](const Kept& k) { return k.file == file && k.key == key; });
  // keep() runs on the first touch only, because a later one would capture a state that is already
  // changed.
  if (!known) changes->kept_.push_back({file, key, keep(), {}});
}

void TrialChanges::Refuse(const std::string& file, const std::string& key, const std::string& reason) {
  TrialChanges* changes = CurrentTrialChanges();
  if (changes == nullptr) {
    // A change made in a window, by no command: the user is told at once.
    ShowMessageBox(kw::core::RefusalLine(reason), nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  for (Kept& k : changes->kept_)
    if (k.file == file && k.key == key) {
      // The first reason stays; later refusals of the same kind add nothing.
      if (k.reason.empty()) k.reason = reason;
      return;
    }
  // A change made before the trial was noted cannot be put back, but the command still fails.
  changes->kept_.push_back({file, key, {}, reason});
}

std::vector<TrialChanges::Kept> TrialChanges::PutBackRefused() {
  // What the putting back notes is not this command's.
  std::vector<Kept> kept = std::move(kept_);
  // A moved-from vector has no promised content, so it is emptied before the restores, whose own
  // Touch calls may add to it.
  kept_.clear();
  // A later change is put back first.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    if (!it->reason.empty() && it->restore) it->restore();
  kept_.clear();
  // With A, B and C touched and A and C refused, C is restored, then A, and the result lists A, C.
  kept.erase(std::remove_if(kept.begin(), kept.end(), [](const Kept& k) { return k.reason.empty(); }), kept.end());
  return kept;
}

bool TrialChanges::Report(CProcessingLog& log, const std::string& command) {
  const std::vector<Kept> refused = PutBackRefused();
  for (const Kept& k : refused) log.AddString("\t" + kw::core::RefusalLineOf(command, k.reason), LOG_ERROR);
  return refused.empty();
}

bool TrialChanges::ReportInBox(std::vector<std::string>* refused) {
  const std::vector<Kept> kept = PutBackRefused();
  if (refused != nullptr)
    for (const Kept& k : kept) refused->push_back(k.file);
  if (kept.empty()) return true;
  std::string text;
  for (const Kept& k : kept) text += (text.empty() ? kw::core::RefusalLine(k.reason) : "\n" + k.reason);
  ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
  return false;
}

}  // namespace kw::pipeline
