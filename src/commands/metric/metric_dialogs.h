// The widget-free halves of the metric commands' dialogs: the values each dialog edits, read from
// and written to a command's parameters by name, and the rules of their accept buttons. The Qt
// dialogs bind to these; a metric command's EditParameters hands its values to the command-dialog
// seam (kw::events::EditThroughDialog) and writes them back on OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/event_creation/event_sequence_controls.h"

class CCommandBase;
class CDataTable;

namespace kw::metrics {

inline constexpr const char* kNeedSequenceMessage = "You must specify an event sequence to look for!";
inline constexpr const char* kNeedMetricNameMessage = "You must enter a resulting metric name!";
inline constexpr const char* kNeedSignalMessage = "You must select a signal name!";
inline constexpr const char* kNeedEventMessage = "You must select an event name!";
inline constexpr const char* kNeedStartSignalMessage = "You must select a start signal name!";
inline constexpr const char* kNeedEndSignalMessage = "You must select an ending signal name!";
inline constexpr const char* kEntryNotAddedMessage = "Signal information is unreliable. Signal was not added";
inline constexpr const char* kEntryNotModifiedMessage = "Signal information is unreliable. Signal was not modified";

// The table the dialogs collect events and signals from: the workspace's, or in real-time mode
// the real-time engine's (none until that engine installs its table with SetRealTimeSignalTable).
const CDataTable* MetricDialogTable(bool realTime);
void SetRealTimeSignalTable(const CDataTable* table);

// Metric_Integrate, Metric_Maximum, Metric_Mean, ... (the "Create Metric" dialog, 333).
struct MetricSimpleDialogValues {
  std::string scriptName;
  kw::events::EventSequenceControls events;
  std::string metricName, metricFolder;
  bool meanAndStdDev = false, appendToExisting = false, applyAsSuffix = false;
  bool allComponents = false, x = false, y = false, z = false;
  bool globalExtreme = false;

  // The text of box 5159, empty when it is hidden (every command but Metric_Minimum and Metric_Maximum).
  std::string GlobalExtremeText() const;
  // The component boxes: "All Components" clears X, Y, Z, and comes back when none is left.
  void SetAllComponents(bool checked);
  void SetAxis(int axis, bool checked);  // 0, 1, 2 for X, Y, Z
  // SIGNAL_COMPONENTS as written: ALL_COMPONENTS alone, or the checked axes (never empty).
  std::vector<std::string> Components() const;
  // OK: the message that keeps the dialog open, else empty (an empty folder became PROCESSED).
  std::string Accept();
};
MetricSimpleDialogValues ReadMetricSimpleDialogValues(const CCommandBase& command);
void WriteMetricSimpleDialogValues(CCommandBase& command, const MetricSimpleDialogValues& values);

// Metric_Frames_Between_Events and Metric_Time_Between_Events (278, "Done").
struct MetricTimeBetweenEventsDialogValues {
  kw::events::EventSequenceControls events;
  std::string metricName, metricFolder;
  bool meanAndStdDev = false, appendToExisting = false;
  bool realTime = false;  // events from the real-time table; the two option boxes hidden
  std::string Accept();
};
MetricTimeBetweenEventsDialogValues ReadMetricTimeBetweenEventsDialogValues(const CCommandBase& command,
                                                                            bool realTime);
void WriteMetricTimeBetweenEventsDialogValues(CCommandBase& command, const MetricTimeBetweenEventsDialogValues& values);

// Metric_Signal_Values_In_Sequence (481).
struct MetricSignalValuesInSequenceDialogValues {
  std::string scriptName;
  kw::events::EventSequenceControls events;
  std::string metricName, metricFolder, expression, percentList, timeOffsetList, frameOffsetList, sequenceInstance;
  bool meanAndStdDev = false, appendToExisting = false, retainNoData = false;
  int framesType = 1;  // 1 point frames, 2 data frames, 3 interpolated; any other value shows as 1
  void Accept();       // nothing is refused: the folder default only
};
MetricSignalValuesInSequenceDialogValues ReadMetricSignalValuesInSequenceDialogValues(const CCommandBase& command);
void WriteMetricSignalValuesInSequenceDialogValues(CCommandBase& command,
                                                   const MetricSignalValuesInSequenceDialogValues& values);

// Metric_Event_Sequence_Count (366, "Done").
struct MetricEventSequenceCountDialogValues {
  kw::events::EventSequenceControls events;
  std::string metricName, metricFolder;
  bool countTotalInGlobal = false;
  std::string Accept();
};
MetricEventSequenceCountDialogValues ReadMetricEventSequenceCountDialogValues(const CCommandBase& command);
void WriteMetricEventSequenceCountDialogValues(CCommandBase& command, const MetricEventSequenceCountDialogValues& values);

// Metric_Compute_Volume_of_a_Convex_Hull_Across_Frames (438): nothing is checked.
struct MetricConvexHullDialogValues {
  kw::events::EventSequenceControls events;
  std::string resultName, resultFolder, dimensions, requireAllSignals, startFrame, endFrame;
};
MetricConvexHullDialogValues ReadMetricConvexHullDialogValues(const CCommandBase& command);
void WriteMetricConvexHullDialogValues(CCommandBase& command, const MetricConvexHullDialogValues& values);

// One signal offered by the signal-choice dialogs, shown as "TYPE: NAME   Folder: FOLDER".
struct MetricSignalChoice {
  std::string typeName, name, folder;  // folder: the display name (ORIGINAL, PROCESSED or the folder)
  std::string Line() const;
};
// The signals of every entry (slots 1 to 26 but FRAME_NUMBERS and P2D; once per processed flag,
// type, name and folder, ignoring case) and the event labels (appended to events, exact).
std::vector<MetricSignalChoice> CollectMetricSignalChoices(const CDataTable* table, std::vector<std::string>& events);
// The position of the line type/name/folder forms among the choices (ignoring case), or -1.
int FindMetricSignalChoice(const std::vector<MetricSignalChoice>& choices, const std::string& type,
                           const std::string& name, const std::string& folder);

// Metric_Signal_Value_At_Event (267, "Done").
struct MetricAtEventDialogValues {
  std::string eventName, metricName, metricFolder, signalName, signalType, signalFolder, components;
  bool meanAndStdDev = false, appendToExisting = false, vectorLength = false;
  bool realTime = false;
  // Done with the chosen signal line (-1 none) and event (empty none).
  std::string Accept(const std::vector<MetricSignalChoice>& choices, int signal, const std::string& event);
};
MetricAtEventDialogValues ReadMetricAtEventDialogValues(const CCommandBase& command, bool realTime);
void WriteMetricAtEventDialogValues(CCommandBase& command, const MetricAtEventDialogValues& values);

// Metric_Vector_Between_Events (268, "Done").
struct MetricLengthInSequenceDialogValues {
  std::string startName, startType, startFolder, endName, endType, endFolder;
  kw::events::EventSequenceControls events;
  std::string metricName, metricFolder;
  bool meanAndStdDev = false, appendToExisting = false, vectorLength = false;
  bool realTime = false;
  std::string Accept(const std::vector<MetricSignalChoice>& choices, int start, int end);
};
MetricLengthInSequenceDialogValues ReadMetricLengthInSequenceDialogValues(const CCommandBase& command, bool realTime);
void WriteMetricLengthInSequenceDialogValues(CCommandBase& command, const MetricLengthInSequenceDialogValues& values);

// Metric_Compute_Gait_Signal_Stats (426): one row of the signal table.
struct SignalStatsEntry {
  int type = 0;  // SignalType id, 0 for an unknown name
  std::string name, folder;
  int component = -1;  // -1 none
  bool left = false, right = false;
};
struct SignalStatsDialogValues {
  std::string lhsEvent, rhsEvent, ltoEvent, rtoEvent, leftPrefix, rightPrefix, suffix, folder;
  bool appendComponent = false;
  std::vector<SignalStatsEntry> entries;

  // Add and Modify take only an entry with a known type, a name and a folder: the message else.
  std::string Add(const SignalStatsEntry& entry);
  std::string Modify(size_t row, const SignalStatsEntry& entry);
  void Remove(size_t row);
  // The list view's texts of a row: type, folder, name, component, YES/NO, YES/NO.
  std::vector<std::string> RowTexts(size_t row) const;
};
// An entry from the pickers' texts: the component is the selected position (0 based), else the
// typed number minus 1.
SignalStatsEntry ReadSignalStatsEntry(const std::string& type, const std::string& folder, const std::string& name,
                                      int componentSelected, const std::string& componentText, bool left, bool right);
// The types the type box offers: the index's types with folders, never METRIC or EVENT_LABEL.
std::vector<std::string> SignalStatsTypeChoices(const CDataTable* table);
SignalStatsDialogValues ReadSignalStatsDialogValues(const CCommandBase& command);
void WriteSignalStatsDialogValues(CCommandBase& command, const SignalStatsDialogValues& values);

}  // namespace kw::metrics
