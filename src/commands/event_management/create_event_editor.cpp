/*
 * Keeps the list of event names offered for creation and makes one event at a time in the selected
 * motion file. LoadEventNames fills two name lists, and a line number counts through the INI names
 * first and then runs on into the workspace names, so Lines, SelectLine and Create must agree on
 * that order. Create notes the file, name and time of the event it added, and Undo uses that note
 * once to take the event out again. Both tell the event views and the event editor only after the
 * label itself has changed.
 */
#include "commands/event_management/create_event_editor.h"

#include <cstdlib>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_management/event_views.h"
#include "core/ini_file.h"
#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/text_fold.h"
#include "pipeline/command_dialogs.h"
#include "platform/program_folders.h"
#include "workspace/file_list.h"

namespace kw::events {

namespace {

std::string Trimmed(std::string text) {
  TrimLeftWhitespace(text);
  TrimRightWhitespace(text);
  return text;
}

int32_t FindNoCaseIn(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (kw::data::EqualsNoCase(names[i], name)) return static_cast<int32_t>(i);
  return -1;
}

// The decimal integer at the start of the text (blanks and a sign allowed), 0 without digits.
int32_t LeadingInteger(const std::string& text) {
  // strtol stops at the first character that cannot continue the number, so "12 of 300" gives 12.
  // The result is clamped because long can be wider than int32_t.
  const long value = std::strtol(text.c_str(), nullptr, 10);  // not a parameter: the animation's frame
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

}  // namespace

bool AskRenameEvent(const std::string& oldName, std::string& newName) {
  RenameEventValues values;
  values.oldName = oldName;
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  newName = values.newName;
  return true;
}

std::string EventNamesIniPath() { return kw::platform::CommonAppDataFolder() + "config/KSXEventNames.ini"; }

void CreateEventEditor::LoadEventNames(const std::string& iniPath) {
  CIniFile ini;
  std::vector<std::string> messages;
  const bool read = ini.Read(iniPath, messages);
  const int count = read ? ini.GetKeyCount("EventNames") : 0;
  iniEventNames.clear();
  workspaceEventNames.clear();
  for (int i = 1; i <= count; ++i)
    iniEventNames.push_back(Trimmed(ini.GetString("EventNames", "Event" + std::to_string(i), "unknown")));
  if (g_pDataTable != nullptr) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      const DataTableFileEntry::RowList* slot = entry->Slot(SignalTypes::EVENT_LABEL);
      if (slot == nullptr) continue;
      for (const auto& row : *slot) {
        const std::string name = Trimmed(row->signalName);
        // Compared with both lists and without regard to case, so a label present in several files
        // gives one line, and none when the INI file already names it.
        if (FindNoCaseIn(workspaceEventNames, name) < 0 && FindNoCaseIn(iniEventNames, name) < 0)
          workspaceEventNames.push_back(name);
      }
    }
  }
  // Old line numbers mean nothing once the lists are rebuilt; the text in eventNameText stays.
  selectedLine = -1;
}

std::vector<std::string> CreateEventEditor::Lines() const {
  std::vector<std::string> lines = iniEventNames;
  lines.insert(lines.end(), workspaceEventNames.begin(), workspaceEventNames.end());
  return lines;
}

void CreateEventEditor::SelectLine(int32_t line) {
  const std::vector<std::string> lines = Lines();
  // A line outside the list leaves both the selection and the edit text as they were.
  if (line < 0 || static_cast<size_t>(line) >= lines.size()) return;
  selectedLine = line;
  eventNameText = lines[static_cast<size_t>(line)];
}

bool CreateEventEditor::Create(const std::string& currentFrameText) {
  const std::string name = Trimmed(eventNameText);
  if (name.empty()) {
    ShowMissingEventNameError();
    return false;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  ZIdCapDataFile* file =
      files != nullptr && files->GetSelectedCount() == 1 ? files->GetSelectedFileNoLoad(0) : nullptr;
  if (file == nullptr || g_pDataTable == nullptr) {
    ShowInfoMessageArg(25002, nullptr, "Create event not performed.");
    return false;
  }
  if (const std::string refusal = GlobalEventNameRefusal(files->GetSelectedName(0), name); !refusal.empty()) {
    ShowMessageBox("Error! " + refusal + "; no event was created.", nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return false;
  }
  bool listed = true;
  int32_t line = FindNoCaseIn(iniEventNames, name);
  if (line < 0) {
    const int32_t other = FindNoCaseIn(workspaceEventNames, name);
    if (other >= 0) {
      line = static_cast<int32_t>(iniEventNames.size()) + other;
    } else {
      workspaceEventNames.push_back(name);
      line = static_cast<int32_t>(iniEventNames.size() + workspaceEventNames.size()) - 1;
      listed = false;
    }
  }
  selectedLine = line;

  const std::string fileName = files->GetSelectedName(0);
  const int32_t frames = file->PointFrames();
  const float rate = file->StoredPointRate() > 0.0f ? file->StoredPointRate() : 1.0f;
  int32_t frame = LeadingInteger(currentFrameText);
  // The upper limit is applied first, so a file with 0 frames still ends at frame 1. Text without
  // digits reads 0 and becomes frame 1 too.
  if (frame > frames) frame = frames;
  if (frame < 1) frame = 1;
  // Frame 1 lies at time 0, so frame 51 at a rate of 100 gives 0.5 s.
  const float time = static_cast<float>(frame - 1) / rate;
  // The label is made only for an event that is added, so a refused time leaves no empty label.
  CRow* label = nullptr;
  const bool created = AddEventTimeToNamedLabel(fileName, name, time, 0, &label) == 1 && label != nullptr;
  if (created) {
    CProcessingStep step;
    step.name = "Explicit";
    // %g keeps six significant digits, so Undo works from the stored lastEventTime and not from
    // this text.
    step.scriptText = FormatStdString("Explicit\n/EVENT_NAME=%s\n! /FRAME=\n/TIME=%g\n;", name.c_str(),
                                      static_cast<double>(time));
    label->history.push_back(step);
    // Replaces the note of the previous event, which can then no longer be undone; a failed
    // creation leaves the older note in place.
    undoFiles = {fileName};
    lastEventName = name;
    lastEventTime = time;
  }
  // Moves on whether or not the event was added, and wraps from the last line to the first. A name
  // that was new to the list stays selected.
  if (autoAdvance && listed) {
    const std::vector<std::string> lines = Lines();
    SelectLine(static_cast<size_t>(selectedLine + 1) < lines.size() ? selectedLine + 1 : 0);
  }
  if (created) {
    EventViews().EventLabelsChanged();
    EventEditorState().Refresh();
  }
  return created;
}

bool CreateEventEditor::Undo() {
  if (undoFiles.empty()) return false;
  for (const std::string& fileName : undoFiles) {
    // The label is looked up again by file and name because no row pointer is kept between calls;
    // one that is gone by now is skipped.
    CRow* label = FindEventLabel(fileName, lastEventName);
    if (label == nullptr) continue;
    if (RemoveEventTime(*label, lastEventTime)) {
      CProcessingStep step;
      step.name = "Delete_Event";
      step.scriptText =
          FormatStdString("Delete_Event\n/EVENT_NAME=%s\n! /EVENT_SEQUENCE=\n! /EXCLUDE_EVENTS=\n/TIME=%g\n;",
                          lastEventName.c_str(), static_cast<double>(lastEventTime));
      label->history.push_back(step);
    }
    // This comes last in the loop body, since the label must not be used once its row is removed.
    if (label->samples.empty()) RemoveEventLabelRow(*label);
  }
  undoFiles.clear();
  lastEventName.clear();
  lastEventTime = 0.0f;
  EventViews().EventLabelsChanged();
  EventEditorState().Refresh();
  return true;
}

}  // namespace kw::events
