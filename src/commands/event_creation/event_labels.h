// Event labels: the EVENT_LABEL rows of a motion file, one per event name, whose samples are the
// event times in seconds (ascending, no two closer than half a frame). Every change goes through
// the operations here, which rewrite the file's C3D EVENT group after each change. Also the
// working record that the event commands fill from their parameters, the state of the all-events
// editor that label changes respect, and the helpers that name temporary labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "data/data_table.h"

class CRow;
class ZIdCapDataFile;

// What the all-events editor tells the event commands: whether it holds edits not yet committed
// (label changes are refused meanwhile), and that labels changed under it. The editor installs
// its own; the default has no pending edits and refreshes nothing.
class IEventEditorState {
 public:
  virtual ~IEventEditorState() = default;
  virtual bool HasPendingEdits() const { return false; }
  virtual void Refresh() {}
};

namespace kw::events {

IEventEditorState& EventEditorState();
// Installs a state (not owned) and returns the previous one; nullptr restores the default.
IEventEditorState* SetEventEditorState(IEventEditorState* state);

// Rewrites the C3D EVENT group of a motion file from its event labels (nothing for a file that
// is not a C3D file). Every label change calls it; the count is for tests. False, with the section
// as it was, when the rewrite is not whole (C3DFile::RewriteTogether): within a command the file's
// labels are then put back as they were before its first label change, and the command fails
// saying so (TrialChanges).
bool RewriteEventGroup(ZIdCapDataFile& file);
int64_t EventGroupRewriteCount();

// Before a change of the file's labels made beside the operations below (a rename in the signal
// table): within a command or a window's own TrialChanges, what puts the labels back is kept.
void NoteEventLabels(const std::string& fileName);

// The open motion file of that name, read in first when it is only indexed; null when none.
ZIdCapDataFile* FindMotionFile(const std::string& name);
// The file's label of that name (EVENT_LABEL, not processed, empty folder), or null.
CRow* FindEventLabel(const std::string& fileName, const std::string& eventName);
// The reason a motion file's label cannot take the name (data/data_table.h).
using ::GlobalEventNameRefusal;
// The label, created empty and added to the signal table when missing; null when the table
// refuses it, or the name is refused by GlobalEventNameRefusal (the running command then fails
// with the reason, a window's edit says it in a box).
CRow* FindOrAddEventLabel(const std::string& fileName, const std::string& eventName);
// The same refusal for each of the files and each name a command is to make a label of, checked
// before the command's work so that its reason is the first thing the command says: true when
// any is refused (the command then stops, failing).
bool RefusedGlobalEventNames(const std::vector<std::string>& fileNames, const std::vector<std::string>& eventNames);
// Removes the label from the signal table (the row is destroyed).
void RemoveEventLabelRow(CRow& label);
// The label's times (one per sample; the first component when a row stores more).
std::vector<float> EventTimes(const CRow& label);
// The first name among base, base0, base1, ... that no label of the file has.
std::string FreeEventLabelName(const std::string& fileName, const std::string& base);

// Adds a time to the file's label of that name: a missing label is created only when the time is
// added, so a refused time leaves no empty label behind. The result of AddEventTime (-1 also when
// the file is not open, or the name refused as by FindOrAddEventLabel); label receives the row
// when given.
int32_t AddEventTimeToNamedLabel(const std::string& fileName, const std::string& eventName, float time,
                                 int32_t frameOffset, CRow** label = nullptr);

// True, with an error line, while the all-events editor holds uncommitted edits; commands that
// change labels stop then. deleting picks the wording of the deleting commands.
bool RefuseWhileEditorPending(CProcessingLog& log, bool deleting);

}  // namespace kw::events

// --- The label operations ---
// 1 added, -1 outside the file (0 ... frames ÷ rate, after the offset in frames is added),
// -2 within half a frame of a time of the label, -3 no room in the file's C3D EVENT group (the
// label as it was).
int32_t AddEventTime(CRow& label, float time, int32_t frameOffset);
// Removes the first time equal to the given one exactly; false when there is none.
bool RemoveEventTime(CRow& label, float time);
// Removes every time (one rewrite of the EVENT group); always false.
bool RemoveAllEventTimes(CRow& label);
// Empties the label and removes it from the signal table; the row must not be used afterwards.
void DeleteEventLabel(CRow& label);
// Moves one time: the result of adding the new time (the old one is put back when that fails),
// or 0 with nothing changed when the old time is not in the label.
int32_t MoveEventTime(CRow& label, float oldTime, float newTime);

// The working record an event command fills once per run from its parameters and hands to the
// routines it calls. The signal reference is never owned.
struct EventCommandSettings {
  std::string commandName;
  std::string eventName;
  std::string newEventName;
  std::string reservedText4;
  std::string startEventName;
  std::string endEventName;
  int32_t eventFrame = 0;
  int32_t eventFrameShift = 0;
  int32_t reservedInt9 = 0;
  int32_t reservedInt10 = 0;
  std::string thresholdText;
  float thresholdValue = 0.0f;
  std::string reservedText13;
  float baselineValue = 0.0f;
  int32_t frameOffset = 0;
  int32_t frameWindow = 0;
  bool reservedFlag17 = false;
  const CRow* patternRow = nullptr;
  std::string patternFile;
  std::string patternSignal;
  bool patternProcessed = false;
  int32_t patternType = 0;
  std::string patternFolder;
  int32_t patternRadius = 0;
  float patternTolerance = 0.0f;
  std::string patternEventName;
  int32_t patternEventInstance = 0;
  bool usePatternRecognition = false;
  bool componentX = false;
  bool componentY = false;
  bool componentZ = false;
  bool componentResidual = false;
  int32_t eventInstance = 0;
  std::string reservedText35;
  int32_t reservedInt36 = 1;
  int32_t reservedInt37 = -1;
  bool onAscent = false;
  bool onDescent = false;
  bool ensureFramesBefore = false;
  bool ensureFramesAfter = false;
};
