#include "commands/event_creation/event_labels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "pipeline/trial_changes.h"
#include "workspace/file_list.h"

namespace {

IEventEditorState g_defaultEditorState;
IEventEditorState* g_editorState = &g_defaultEditorState;
int64_t g_eventGroupRewrites = 0;

size_t Stride(const CRow& label) {
  return label.componentsStored > 0 ? static_cast<size_t>(label.componentsStored) : 1;
}

// The label's file and its point rate (1 for a stored rate of 0).
ZIdCapDataFile* OwningFile(const CRow& label) { return kw::events::FindMotionFile(label.fileName); }

// An event label's times changed: its file's EVENT group follows, and so does what is drawn with
// them; false when the group had no room (the section as it was).
bool EventTimesChanged(ZIdCapDataFile& file) {
  const bool written = kw::events::RewriteEventGroup(file);
  if (g_pDataTable != nullptr) g_pDataTable->MarkSignalsChanged();
  return written;
}

void RewriteOwningFile(const CRow& label) {
  if (ZIdCapDataFile* file = OwningFile(label)) EventTimesChanged(*file);
}

constexpr const char* kEventsKey = "events";

// The file's event labels and groups as they are now, and the step that puts them back: labels
// made since are removed, those removed since made again, and the section is as it was.
std::function<void()> KeepEventLabels(const std::string& fileName) {
  std::vector<CRow> kept;
  for (const CRow* row : FileRows(g_pDataTable, fileName, SignalTypes::EVENT_LABEL)) kept.push_back(*row);
  auto* c3d = dynamic_cast<C3DFile*>(kw::events::FindMotionFile(fileName));
  std::function<void()> groups = c3d != nullptr ? c3d->KeptGroups() : std::function<void()>();
  return [fileName, kept = std::move(kept), c3d, groups = std::move(groups)] {
    // The file is still the one kept (no command closes it while it makes events).
    if (groups && dynamic_cast<C3DFile*>(kw::events::FindMotionFile(fileName)) == c3d) groups();
    if (g_pDataTable == nullptr) return;
    const auto same = [](const CRow& a, const CRow& b) {
      return a.signalName == b.signalName && a.processed == b.processed && a.folder == b.folder;
    };
    std::vector<const CRow*> present;
    for (CRow* row : FileRows(g_pDataTable, fileName, SignalTypes::EVENT_LABEL)) {
      const auto it = std::find_if(kept.begin(), kept.end(), [&](const CRow& k) { return same(k, *row); });
      if (it == kept.end()) {
        const std::string name = row->signalName, file = row->fileName, folder = row->folder;
        g_pDataTable->DeleteSignal(name, row->type, file, row->processed != 0, folder);
        continue;
      }
      row->samples = it->samples;
      row->componentsStored = it->componentsStored;
      row->componentsUsed = it->componentsUsed;
      present.push_back(&*it);
    }
    for (const CRow& k : kept) {
      if (std::find(present.begin(), present.end(), &k) != present.end()) continue;
      auto row = std::make_unique<CRow>(k);
      if (g_pDataTable->AddSignal(row.get())) row.release();
    }
    g_pDataTable->MarkSignalsChanged();
  };
}

// Before a change of the file's event labels within a command: what puts them back.
void TouchEventLabels(const std::string& fileName) {
  kw::pipeline::TrialChanges::Touch(fileName, kEventsKey, [&] { return KeepEventLabels(fileName); });
}

}  // namespace

namespace kw::events {

IEventEditorState& EventEditorState() { return *g_editorState; }

IEventEditorState* SetEventEditorState(IEventEditorState* state) {
  IEventEditorState* previous = g_editorState == &g_defaultEditorState ? nullptr : g_editorState;
  g_editorState = state != nullptr ? state : &g_defaultEditorState;
  return previous;
}

void NoteEventLabels(const std::string& fileName) { TouchEventLabels(fileName); }

bool RewriteEventGroup(ZIdCapDataFile& file) {
  ++g_eventGroupRewrites;
  auto* c3d = dynamic_cast<C3DFile*>(&file);
  if (c3d == nullptr) return true;
  // Events the section has no room for leave the section as it was; the running command puts the
  // file's labels back and fails.
  std::string unwritten;
  if (c3d->RewriteTogether([&] { c3d->WriteEventGroup(); }, unwritten)) return true;
  kw::pipeline::TrialChanges::Refuse(file.GetFileName(), kEventsKey,
                                     file.GetFileName() + " is left with its events as they were: " + unwritten + ".");
  return false;
}

int64_t EventGroupRewriteCount() { return g_eventGroupRewrites; }

ZIdCapDataFile* FindMotionFile(const std::string& name) {
  if (g_pWorkspaceFileList == nullptr || name.empty()) return nullptr;
  int32_t index = 0;
  if (!g_pWorkspaceFileList->FindSortedName(name, index)) return nullptr;
  return g_pWorkspaceFileList->FindFile(name);
}

CRow* FindEventLabel(const std::string& fileName, const std::string& eventName) {
  if (g_pDataTable == nullptr || eventName.empty()) return nullptr;
  return g_pDataTable->FindSignal(fileName, eventName, SignalTypes::EVENT_LABEL, false, "");
}

namespace {

// True, the running command failing with the reason (a window's edit told in a box), when the
// file's label cannot take the name.
bool RefusedGlobalEventName(const std::string& fileName, const std::string& eventName) {
  const std::string refusal = GlobalEventNameRefusal(fileName, eventName);
  if (refusal.empty()) return false;
  TouchEventLabels(fileName);
  kw::pipeline::TrialChanges::Refuse(fileName, kEventsKey,
                                     fileName + " is left with its events as they were: " + refusal + ".");
  return true;
}

}  // namespace

bool RefusedGlobalEventNames(const std::vector<std::string>& fileNames, const std::vector<std::string>& eventNames) {
  bool refused = false;
  for (const std::string& file : fileNames)
    for (const std::string& name : eventNames) refused = RefusedGlobalEventName(file, name) || refused;
  return refused;
}

CRow* FindOrAddEventLabel(const std::string& fileName, const std::string& eventName) {
  if (RefusedGlobalEventName(fileName, eventName)) return nullptr;
  if (CRow* found = FindEventLabel(fileName, eventName)) return found;
  if (g_pDataTable == nullptr || eventName.empty()) return nullptr;
  TouchEventLabels(fileName);
  auto row = std::make_unique<CRow>(fileName, eventName, "", SignalTypes::EVENT_LABEL, 0);
  row->componentsStored = row->componentsUsed = 1;
  if (!g_pDataTable->AddSignal(row.get())) return nullptr;
  return row.release();
}

void RemoveEventLabelRow(CRow& label) {
  if (g_pDataTable == nullptr) return;
  const std::string file = label.fileName, name = label.signalName, folder = label.folder;
  TouchEventLabels(file);
  g_pDataTable->DeleteSignal(name, label.type, file, label.processed, folder);
}

std::vector<float> EventTimes(const CRow& label) {
  std::vector<float> times;
  const size_t stride = Stride(label);
  for (size_t i = 0; i < label.samples.size(); i += stride) times.push_back(label.samples[i]);
  return times;
}

std::string FreeEventLabelName(const std::string& fileName, const std::string& base) {
  if (FindEventLabel(fileName, base) == nullptr) return base;
  for (int n = 0;; ++n) {
    std::string name = base + std::to_string(n);
    if (FindEventLabel(fileName, name) == nullptr) return name;
  }
}

int32_t AddEventTimeToNamedLabel(const std::string& fileName, const std::string& eventName, float time,
                                 int32_t frameOffset, CRow** label) {
  if (label) *label = nullptr;
  if (FindMotionFile(fileName) == nullptr || RefusedGlobalEventName(fileName, eventName)) return -1;
  CRow* row = FindEventLabel(fileName, eventName);
  const bool created = row == nullptr;
  if (created) row = FindOrAddEventLabel(fileName, eventName);
  if (row == nullptr) return -1;
  const int32_t result = AddEventTime(*row, time, frameOffset);
  if (created && row->samples.empty()) {
    RemoveEventLabelRow(*row);
    return result;
  }
  if (label) *label = row;
  return result;
}

bool RefuseWhileEditorPending(CProcessingLog& log, bool deleting) {
  if (!EventEditorState().HasPendingEdits()) return false;
  if (deleting) {
    log.AddMessage(24113);
  } else {
    log.AddString(
        "\tError! Processing aborted because you must commit event label changes in the Edit Events dialog "
        "before changing events!",
        LOG_ERROR);
  }
  return true;
}

}  // namespace kw::events

int32_t AddEventTime(CRow& label, float time, int32_t frameOffset) {
  ZIdCapDataFile* file = OwningFile(label);
  if (file == nullptr) return -1;
  const float rate = file->GetPointRate();
  const int32_t frames = file->PointFrames();
  const float t = time + static_cast<float>(frameOffset) / rate;
  if (!(t >= 0.0f) || t > static_cast<float>(frames) / rate) return -1;
  const float halfFrame = 1.0f / (2.0f * rate);
  const size_t stride = Stride(label);
  size_t insertAt = 0;
  for (size_t i = 0; i < label.samples.size(); i += stride) {
    const float existing = label.samples[i];
    if (std::fabs(t - existing) < halfFrame) return -2;
    if (existing < t) insertAt = i + stride;
  }
  TouchEventLabels(label.fileName);
  label.samples.insert(label.samples.begin() + static_cast<std::ptrdiff_t>(insertAt), t);
  if (stride > 1) {
    label.samples.insert(label.samples.begin() + static_cast<std::ptrdiff_t>(insertAt) + 1, stride - 1, 0.0f);
  }
  if (EventTimesChanged(*file)) return 1;
  // No room for the event: the label as it was (the section is).
  label.samples.erase(label.samples.begin() + static_cast<std::ptrdiff_t>(insertAt),
                      label.samples.begin() + static_cast<std::ptrdiff_t>(insertAt + stride));
  return -3;
}

bool RemoveEventTime(CRow& label, float time) {
  const size_t stride = Stride(label);
  for (size_t i = 0; i < label.samples.size(); i += stride) {
    if (label.samples[i] != time) continue;
    const size_t end = std::min(label.samples.size(), i + stride);
    TouchEventLabels(label.fileName);
    label.samples.erase(label.samples.begin() + static_cast<std::ptrdiff_t>(i),
                        label.samples.begin() + static_cast<std::ptrdiff_t>(end));
    RewriteOwningFile(label);
    return true;
  }
  return false;
}

bool RemoveAllEventTimes(CRow& label) {
  // One rewrite for all the times.
  if (label.samples.empty()) return false;
  TouchEventLabels(label.fileName);
  label.samples.clear();
  RewriteOwningFile(label);
  return false;
}

void DeleteEventLabel(CRow& label) {
  RemoveAllEventTimes(label);
  kw::events::RemoveEventLabelRow(label);
}

int32_t MoveEventTime(CRow& label, float oldTime, float newTime) {
  if (!RemoveEventTime(label, oldTime)) return 0;
  const int32_t result = AddEventTime(label, newTime, 0);
  if (result <= 0) AddEventTime(label, oldTime, 0);
  return result;
}
