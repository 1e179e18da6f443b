/*
 * Carries the settings of the metric commands between their script parameters and plain value
 * structs that dialogs can edit. EditParameters of a command reads its parameters into such a
 * struct and passes it on together with the matching write function, which puts the values back
 * and refreshes the script text. In between, the Accept methods check the values, fill in defaults
 * and return a message when something is lacking. The signal choices offered come from a data
 * table, either the global one or a real-time table that has to be set beforehand.
 */
#include "commands/metric/metric_dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/convex_hull_metric.h"
#include "commands/metric/event_count_metrics.h"
#include "commands/metric/event_duration_metrics.h"
#include "commands/metric/gait_signal_stats.h"
#include "commands/metric/metric_statistics.h"
#include "commands/metric/value_at_event_metric.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "pipeline/command_base.h"
#include "pipeline/command_signals.h"
#include "workspace/model_signals.h"
#include "core/number_text.h"

using kw::data::EqualsNoCase;

namespace kw::metrics {

namespace {

// Borrowed, never deleted here. It is null until SetRealTimeSignalTable is called, and whoever
// sets it must keep the table alive or set the pointer again.
const CDataTable* g_realTimeTable = nullptr;

std::vector<std::string> List(const CCommandBase& command, const std::string& name) {
  std::vector<std::string> items;
  command.GetListValue(name, items);
  return items;
}

// Flags are stored as the words TRUE and FALSE, since command parameters are text.
void SetBool(CCommandBase& command, const std::string& name, bool on) { command.SetValue(name, on ? "TRUE" : "FALSE"); }

void DefaultFolder(std::string& folder) {
  // Accept methods call this last, after their checks, so a refused dialog keeps its folder field
  // as the user left it.
  if (folder.empty()) folder = "PROCESSED";
}

void ReadEvents(const CCommandBase& command, kw::events::EventSequenceControls& events) {
  events.SetLists(List(command, "EVENT_SEQUENCE"), List(command, "EXCLUDE_EVENTS"));
}

// The excluded events are written in the order the sorted list box shows them.
void WriteEvents(CCommandBase& command, const kw::events::EventSequenceControls& events) {
  command.SetListValue("EVENT_SEQUENCE", events.sequence);
  command.SetListValue("EXCLUDE_EVENTS", events.ShownExcluded());
}

}  // namespace

// The result can be null in real time before a table is set. CollectMetricSignalChoices and
// SignalStatsTypeChoices both take a null table and then offer nothing.
const CDataTable* MetricDialogTable(bool realTime) { return realTime ? g_realTimeTable : g_pDataTable; }
void SetRealTimeSignalTable(const CDataTable* table) { g_realTimeTable = table; }

// ---- the simple metrics ----

std::string MetricSimpleDialogValues::GlobalExtremeText() const {
  // The text doubles as a test: WriteMetricSimpleDialogValues writes the global-extreme flags only
  // when it is not empty, so other commands never have them set.
  if (scriptName == "Metric_Minimum") return "Compute Minimum of the Minimums";
  if (scriptName == "Metric_Maximum") return "Compute Maximum of the Maximums";
  return {};
}

void MetricSimpleDialogValues::SetAllComponents(bool checked) {
  // This and SetAxis keep one rule: either "all" is ticked or at least one axis is, never both and
  // never neither. Unticking "all" with no axis chosen therefore ticks it again at once.
  allComponents = checked;
  if (checked)
    x = y = z = false;
  else if (!x && !y && !z)
    allComponents = true;
}

void MetricSimpleDialogValues::SetAxis(int axis, bool checked) {
  bool* boxes[3] = {&x, &y, &z};
  // An axis outside 0 to 2 is ignored, as it would index past the three boxes.
  if (axis < 0 || axis > 2) return;
  *boxes[axis] = checked;
  // Three ticked axes mean the same as "all", so they collapse into it: with X and Y on, ticking Z
  // clears all three and sets allComponents. Unticking the last axis also falls back to "all".
  if (x && y && z) {
    x = y = z = false;
    allComponents = true;
  } else {
    allComponents = !x && !y && !z;
  }
}

std::vector<std::string> MetricSimpleDialogValues::Components() const {
  if (allComponents) return {"ALL_COMPONENTS"};
  std::vector<std::string> items;
  if (x) items.push_back("X");
  if (y) items.push_back("Y");
  if (z) items.push_back("Z");
  // The setters do not leave every box empty, but values filled in another way can. The command
  // then gets ALL_COMPONENTS and not an empty list.
  if (items.empty()) items.push_back("ALL_COMPONENTS");
  return items;
}

std::string MetricSimpleDialogValues::Accept() {
  // An empty return means the values are accepted; any other text is the reason they are not.
  if (metricName.empty()) return kNeedMetricNameMessage;
  DefaultFolder(metricFolder);
  return {};
}

MetricSimpleDialogValues ReadMetricSimpleDialogValues(const CCommandBase& command) {
  MetricSimpleDialogValues values;
  values.scriptName = command.ScriptName();
  ReadEvents(command, values.events);
  values.metricName = command.GetValue("METRIC_NAME");
  values.metricFolder = command.GetValue("METRIC_FOLDER");
  values.meanAndStdDev = command.GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  values.appendToExisting = command.GetBoolValue("APPEND_TO_EXISTING_VALUES");
  values.applyAsSuffix = command.GetBoolValue("APPLY_AS_SUFFIX_TO_SIGNAL_NAME");
  // The boxes gather over the whole list, so the order of the items and repeats do not matter, and
  // case is ignored: "y, X" ticks X and Y. Items that are none of the four words are passed over.
  for (const std::string& item : List(command, "SIGNAL_COMPONENTS")) {
    values.x = values.x || EqualsNoCase(item, "X");
    values.y = values.y || EqualsNoCase(item, "Y");
    values.z = values.z || EqualsNoCase(item, "Z");
    values.allComponents = values.allComponents || EqualsNoCase(item, "ALL_COMPONENTS");
  }
  // One field serves both commands. The script name decides which parameter it is read from, and
  // for other commands it keeps its default.
  if (values.scriptName == "Metric_Maximum") values.globalExtreme = command.GetBoolValue("CREATE_GLOBAL_MAXIMUM");
  if (values.scriptName == "Metric_Minimum") values.globalExtreme = command.GetBoolValue("CREATE_GLOBAL_MINIMUM");
  return values;
}

void WriteMetricSimpleDialogValues(CCommandBase& command, const MetricSimpleDialogValues& values) {
  WriteEvents(command, values.events);
  command.SetValue("METRIC_NAME", values.metricName);
  command.SetValue("METRIC_FOLDER", values.metricFolder);
  SetBool(command, "GENERATE_MEAN_AND_STDDEV", values.meanAndStdDev);
  SetBool(command, "APPEND_TO_EXISTING_VALUES", values.appendToExisting);
  SetBool(command, "APPLY_AS_SUFFIX_TO_SIGNAL_NAME", values.applyAsSuffix);
  command.SetListValue("SIGNAL_COMPONENTS", values.Components());
  // Both names get the same flag, though reading takes back only the one that fits the script
  // name.
  if (!values.GlobalExtremeText().empty()) {
    SetBool(command, "CREATE_GLOBAL_MAXIMUM", values.globalExtreme);
    SetBool(command, "CREATE_GLOBAL_MINIMUM", values.globalExtreme);
  }
  // Comes after the last parameter is set, as in each write function here, so that the refresh
  // sees the complete set of values.
  command.RefreshScriptText();
}

// ---- time between events ----

std::string MetricTimeBetweenEventsDialogValues::Accept() {
  // The checks run in a fixed order and only the first lack is reported: with neither sequence nor
  // name, the user is asked for the sequence first.
  if (events.sequence.empty()) return kNeedSequenceMessage;
  if (metricName.empty()) return kNeedMetricNameMessage;
  DefaultFolder(metricFolder);
  return {};
}

MetricTimeBetweenEventsDialogValues ReadMetricTimeBetweenEventsDialogValues(const CCommandBase& command,
                                                                            bool realTime) {
  MetricTimeBetweenEventsDialogValues values;
  ReadEvents(command, values.events);
  values.metricName = command.GetValue("METRIC_NAME");
  values.metricFolder = command.GetValue("METRIC_FOLDER");
  values.meanAndStdDev = command.GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  values.appendToExisting = command.GetBoolValue("APPEND_TO_EXISTING_VALUES");
  // Tells the dialog where it is running. It is no parameter of the command, so the write function
  // leaves it out.
  values.realTime = realTime;
  return values;
}

void WriteMetricTimeBetweenEventsDialogValues(CCommandBase& command, const MetricTimeBetweenEventsDialogValues& values) {
  WriteEvents(command, values.events);
  command.SetValue("METRIC_NAME", values.metricName);
  command.SetValue("METRIC_FOLDER", values.metricFolder);
  SetBool(command, "GENERATE_MEAN_AND_STDDEV", values.meanAndStdDev);
  SetBool(command, "APPEND_TO_EXISTING_VALUES", values.appendToExisting);
  command.RefreshScriptText();
}

// ---- signal values in a sequence ----

void MetricSignalValuesInSequenceDialogValues::Accept() {
  DefaultFolder(metricFolder);
  // There is nothing to refuse here, so no message is returned. Any frames type but 2 and 3
  // becomes 1, the same rule as on reading, so a value changed in the dialog cannot bring in
  // another number.
  if (framesType != 2 && framesType != 3) framesType = 1;
}

MetricSignalValuesInSequenceDialogValues ReadMetricSignalValuesInSequenceDialogValues(const CCommandBase& command) {
  MetricSignalValuesInSequenceDialogValues values;
  values.scriptName = command.ScriptName();
  ReadEvents(command, values.events);
  values.metricName = command.GetValue("RESULT_METRIC_NAME");
  values.metricFolder = command.GetValue("RESULT_METRIC_FOLDER");
  values.expression = command.GetValue("EXPRESSION");
  // The percent and offset lists stay text as typed. They are neither split nor checked here, so
  // opening and accepting the dialog does not reformat them.
  values.percentList = command.GetValue("PERCENT_LIST");
  values.timeOffsetList = command.GetValue("TIME_OFFSET_LIST");
  values.frameOffsetList = command.GetValue("FRAME_OFFSET_LIST");
  values.sequenceInstance = command.GetValue("SEQUENCE_INSTANCE");
  values.meanAndStdDev = command.GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  values.appendToExisting = command.GetBoolValue("APPEND_TO_EXISTING_VALUES");
  values.retainNoData = command.GetBoolValue("RETAIN_NO_DATA_VALUES");
  values.framesType = command.GetIntValue("USE_FRAMES_TYPE");
  // Covers a parameter that is absent or holds another number: 0 or 7 both become 1.
  if (values.framesType != 2 && values.framesType != 3) values.framesType = 1;
  return values;
}

void WriteMetricSignalValuesInSequenceDialogValues(CCommandBase& command,
                                                   const MetricSignalValuesInSequenceDialogValues& values) {
  WriteEvents(command, values.events);
  command.SetValue("RESULT_METRIC_NAME", values.metricName);
  command.SetValue("RESULT_METRIC_FOLDER", values.metricFolder);
  command.SetValue("EXPRESSION", values.expression);
  command.SetValue("PERCENT_LIST", values.percentList);
  command.SetValue("TIME_OFFSET_LIST", values.timeOffsetList);
  command.SetValue("FRAME_OFFSET_LIST", values.frameOffsetList);
  command.SetValue("SEQUENCE_INSTANCE", values.sequenceInstance);
  SetBool(command, "GENERATE_MEAN_AND_STDDEV", values.meanAndStdDev);
  SetBool(command, "APPEND_TO_EXISTING_VALUES", values.appendToExisting);
  SetBool(command, "RETAIN_NO_DATA_VALUES", values.retainNoData);
  command.SetValue("USE_FRAMES_TYPE", std::to_string(values.framesType));
  command.RefreshScriptText();
}

// ---- event sequence count and convex hull ----

std::string MetricEventSequenceCountDialogValues::Accept() {
  // The sequence is needed because it is what gets counted; the excluded events may stay empty.
  if (events.sequence.empty()) return kNeedSequenceMessage;
  if (metricName.empty()) return kNeedMetricNameMessage;
  DefaultFolder(metricFolder);
  return {};
}

MetricEventSequenceCountDialogValues ReadMetricEventSequenceCountDialogValues(const CCommandBase& command) {
  MetricEventSequenceCountDialogValues values;
  ReadEvents(command, values.events);
  values.metricName = command.GetValue("METRIC_NAME");
  values.metricFolder = command.GetValue("METRIC_FOLDER");
  values.countTotalInGlobal = command.GetBoolValue("GENERATE_COUNT_TOTAL_IN_GLOBAL");
  return values;
}

void WriteMetricEventSequenceCountDialogValues(CCommandBase& command,
                                               const MetricEventSequenceCountDialogValues& values) {
  command.SetListValue("EVENT_SEQUENCE", values.events.sequence);
  // The excluded events go out in the order held, without the sorting that WriteEvents applies for
  // the other dialogs.
  command.SetListValue("EXCLUDE_EVENTS", values.events.excluded);
  command.SetValue("METRIC_NAME", values.metricName);
  command.SetValue("METRIC_FOLDER", values.metricFolder);
  SetBool(command, "GENERATE_COUNT_TOTAL_IN_GLOBAL", values.countTotalInGlobal);
  command.RefreshScriptText();
}

MetricConvexHullDialogValues ReadMetricConvexHullDialogValues(const CCommandBase& command) {
  MetricConvexHullDialogValues values;
  ReadEvents(command, values.events);
  values.resultFolder = command.GetValue("RESULT_FOLDER");
  values.resultName = command.GetValue("RESULT_NAME");
  // Frames and dimensions are carried as text and not as numbers, so whatever the script holds
  // there comes back unchanged when the dialog is accepted.
  values.startFrame = command.GetValue("START_FRAME");
  values.endFrame = command.GetValue("END_FRAME");
  values.dimensions = command.GetValue("NUMBER_OF_DIMENSIONS");
  values.requireAllSignals = command.GetValue("REQUIRE_ALL_SIGNALS");
  return values;
}

void WriteMetricConvexHullDialogValues(CCommandBase& command, const MetricConvexHullDialogValues& values) {
  command.SetListValue("EVENT_SEQUENCE", values.events.sequence);
  command.SetListValue("EXCLUDE_EVENTS", values.events.excluded);
  command.SetValue("RESULT_FOLDER", values.resultFolder);
  command.SetValue("RESULT_NAME", values.resultName);
  command.SetValue("START_FRAME", values.startFrame);
  command.SetValue("END_FRAME", values.endFrame);
  command.SetValue("NUMBER_OF_DIMENSIONS", values.dimensions);
  command.SetValue("REQUIRE_ALL_SIGNALS", values.requireAllSignals);
  command.RefreshScriptText();
}

// ---- the signal choices ----

std::string MetricSignalChoice::Line() const {
  // This line is also what FindMetricSignalChoice compares, so a change to its wording changes
  // both sides of that comparison alike. A choice reads like "TARGET: R_HEEL   Folder: ORIGINAL".
  return FormatStdString("%s: %s   Folder: %s", typeName.c_str(), name.c_str(), folder.c_str());
}

// Walks every file of the table and every signal type, and gives each distinct signal once however
// many files hold it. Event labels go into events instead. That list is added to and not cleared,
// so names the caller already put there stay and are not repeated.
std::vector<MetricSignalChoice> CollectMetricSignalChoices(const CDataTable* table, std::vector<std::string>& events) {
  std::vector<MetricSignalChoice> choices;
  struct Seen {
    bool processed;
    SignalType type;
    std::string name, folder;
  };
  std::vector<Seen> seen;
  if (!table) return choices;
  for (const auto& entry : table->FileEntries) {
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      // These two types are not offered as signals to choose.
      if (type == SignalTypes::FRAME_NUMBERS || type == SignalTypes::P2D) continue;
      const DataTableFileEntry::RowList* slot = entry->Slot(type);
      if (!slot) continue;
      for (const auto& row : *slot) {
        if (type == SignalTypes::EVENT_LABEL) {
          // Event names are compared exactly, unlike the signals below: "Start" and "START" are
          // listed as two events.
          if (std::find(events.begin(), events.end(), row->signalName) == events.end())
            events.push_back(row->signalName);
          continue;
        }
        const bool processed = row->processed != 0;
        // Signals count as the same when type, processed flag, name and folder agree, with case
        // ignored for the last two. If one file has "LKNEE" and the next "LKnee" in the same
        // folder, a single choice appears, spelled as in the first file.
        const bool known = std::any_of(seen.begin(), seen.end(), [&](const Seen& s) {
          return s.processed == processed && s.type == type && EqualsNoCase(s.name, row->signalName) &&
                 EqualsNoCase(s.folder, row->folder);
        });
        if (known) continue;
        seen.push_back({processed, type, row->signalName, row->folder});
        // seen keeps the raw folder for comparison, while the choice takes the name derived from
        // the flag and the folder, the form shown to the user.
        choices.push_back({SignalTypeName(type), row->signalName, FolderNameFromFlag(processed, row->folder)});
      }
    }
  }
  return choices;
}

int FindMetricSignalChoice(const std::vector<MetricSignalChoice>& choices, const std::string& type,
                           const std::string& name, const std::string& folder) {
  // Comparing the finished lines checks type, name and folder in one go, without regard to case.
  // The first match wins, and -1 means that the signal stored in the command is not among the
  // choices.
  const std::string line = MetricSignalChoice{type, name, folder}.Line();
  for (size_t i = 0; i < choices.size(); ++i)
    if (EqualsNoCase(choices[i].Line(), line)) return static_cast<int>(i);
  return -1;
}

std::string MetricAtEventDialogValues::Accept(const std::vector<MetricSignalChoice>& choices, int signal,
                                              const std::string& event) {
  // Refuses -1, which FindMetricSignalChoice returns for no match, as well as an index past the
  // end, before the list is accessed.
  if (signal < 0 || static_cast<size_t>(signal) >= choices.size()) return kNeedSignalMessage;
  const MetricSignalChoice& chosen = choices[static_cast<size_t>(signal)];
  signalType = chosen.typeName;
  signalName = chosen.name;
  signalFolder = chosen.folder;
  // Fields are filled in as the checks pass, so a refusal for the event or the metric name leaves
  // the newly chosen signal already in the struct.
  if (event.empty()) return kNeedEventMessage;
  eventName = event;
  if (metricName.empty()) return kNeedMetricNameMessage;
  DefaultFolder(metricFolder);
  return {};
}

MetricAtEventDialogValues ReadMetricAtEventDialogValues(const CCommandBase& command, bool realTime) {
  MetricAtEventDialogValues values;
  values.eventName = command.GetValue("EVENT_NAME");
  values.metricName = command.GetValue("METRIC_NAME");
  values.metricFolder = command.GetValue("METRIC_FOLDER");
  values.signalName = command.GetValue("SIGNAL_NAME");
  values.signalType = command.GetValue("SIGNAL_TYPE");
  values.signalFolder = command.GetValue("SIGNAL_FOLDER");
  // The components are one text here, not boxes as in the simple metrics dialog, and go back to
  // the command as they came.
  values.components = command.GetValue("SIGNAL_COMPONENTS");
  values.meanAndStdDev = command.GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  values.appendToExisting = command.GetBoolValue("APPEND_TO_EXISTING_VALUES");
  values.vectorLength = command.GetBoolValue("GENERATE_VECTOR_LENGTH_METRIC");
  values.realTime = realTime;
  return values;
}

void WriteMetricAtEventDialogValues(CCommandBase& command, const MetricAtEventDialogValues& values) {
  command.SetValue("EVENT_NAME", values.eventName);
  command.SetValue("METRIC_NAME", values.metricName);
  command.SetValue("METRIC_FOLDER", values.metricFolder);
  command.SetValue("SIGNAL_NAME", values.signalName);
  command.SetValue("SIGNAL_TYPE", values.signalType);
  command.SetValue("SIGNAL_FOLDER", values.signalFolder);
  // The flag realTime is left out on purpose of the parameters, since it describes the display and
  // not the metric.
  SetBool(command, "GENERATE_MEAN_AND_STDDEV", values.meanAndStdDev);
  SetBool(command, "APPEND_TO_EXISTING_VALUES", values.appendToExisting);
  SetBool(command, "GENERATE_VECTOR_LENGTH_METRIC", values.vectorLength);
  command.SetValue("SIGNAL_COMPONENTS", values.components);
  command.RefreshScriptText();
}

std::string MetricLengthInSequenceDialogValues::Accept(const std::vector<MetricSignalChoice>& choices, int start,
                                                       int end) {
  // The sign is tested before the cast: -1 turned into size_t would be a huge number, and the
  // comparison alone would rest on that.
  auto valid = [&](int i) { return i >= 0 && static_cast<size_t>(i) < choices.size(); };
  if (!valid(start)) return kNeedStartSignalMessage;
  const MetricSignalChoice& first = choices[static_cast<size_t>(start)];
  startType = first.typeName, startName = first.name, startFolder = first.folder;
  // The start signal is copied before the end is checked, so a refusal here keeps the new start.
  // The same signal may be chosen for both ends, as the two are not compared.
  if (!valid(end)) return kNeedEndSignalMessage;
  const MetricSignalChoice& last = choices[static_cast<size_t>(end)];
  endType = last.typeName, endName = last.name, endFolder = last.folder;
  if (events.sequence.empty()) return kNeedSequenceMessage;
  if (metricName.empty()) return kNeedMetricNameMessage;
  DefaultFolder(metricFolder);
  return {};
}

MetricLengthInSequenceDialogValues ReadMetricLengthInSequenceDialogValues(const CCommandBase& command, bool realTime) {
  MetricLengthInSequenceDialogValues values;
  values.startName = command.GetValue("START_SIGNAL_NAME");
  values.startType = command.GetValue("START_SIGNAL_TYPE");
  values.startFolder = command.GetValue("START_SIGNAL_FOLDER");
  values.endName = command.GetValue("END_SIGNAL_NAME");
  values.endType = command.GetValue("END_SIGNAL_TYPE");
  values.endFolder = command.GetValue("END_SIGNAL_FOLDER");
  // The sequence is read with the same helper as in the simple metrics, so sequence and excluded
  // events arrive together in one call.
  ReadEvents(command, values.events);
  values.metricName = command.GetValue("METRIC_NAME");
  values.metricFolder = command.GetValue("METRIC_FOLDER");
  values.meanAndStdDev = command.GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  values.appendToExisting = command.GetBoolValue("APPEND_TO_EXISTING_VALUES");
  values.vectorLength = command.GetBoolValue("GENERATE_VECTOR_LENGTH_METRIC");
  values.realTime = realTime;
  return values;
}

void WriteMetricLengthInSequenceDialogValues(CCommandBase& command, const MetricLengthInSequenceDialogValues& values) {
  command.SetValue("START_SIGNAL_NAME", values.startName);
  command.SetValue("START_SIGNAL_TYPE", values.startType);
  command.SetValue("START_SIGNAL_FOLDER", values.startFolder);
  command.SetValue("END_SIGNAL_NAME", values.endName);
  command.SetValue("END_SIGNAL_TYPE", values.endType);
  command.SetValue("END_SIGNAL_FOLDER", values.endFolder);
  // The excluded events leave in the sorted order of the list box, so their order in the script
  // may change even when the user altered nothing.
  WriteEvents(command, values.events);
  command.SetValue("METRIC_NAME", values.metricName);
  command.SetValue("METRIC_FOLDER", values.metricFolder);
  SetBool(command, "GENERATE_MEAN_AND_STDDEV", values.meanAndStdDev);
  SetBool(command, "APPEND_TO_EXISTING_VALUES", values.appendToExisting);
  SetBool(command, "GENERATE_VECTOR_LENGTH_METRIC", values.vectorLength);
  command.RefreshScriptText();
}

// ---- gait signal statistics ----

namespace {
// Type ids from 1 upwards are real signal types. The component and the two side flags are not
// looked at, so an entry with neither side ticked is accepted.
bool Reliable(const SignalStatsEntry& entry) { return entry.type > 0 && !entry.name.empty() && !entry.folder.empty(); }
}  // namespace

std::string SignalStatsDialogValues::Add(const SignalStatsEntry& entry) {
  // The entry is checked before it is stored, and a refused one leaves the list as it was.
  // Duplicates are not looked for.
  if (!Reliable(entry)) return kEntryNotAddedMessage;
  entries.push_back(entry);
  return {};
}

std::string SignalStatsDialogValues::Modify(size_t row, const SignalStatsEntry& entry) {
  // No such row, for example when nothing is selected: nothing changes and no message is given, so
  // the caller cannot tell this from success.
  if (row >= entries.size()) return {};
  if (!Reliable(entry)) return kEntryNotModifiedMessage;
  entries[row] = entry;
  return {};
}

void SignalStatsDialogValues::Remove(size_t row) {
  // A row past the end is ignored, since erasing there would be undefined behaviour.
  if (row < entries.size()) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(row));
}

std::vector<std::string> SignalStatsDialogValues::RowTexts(size_t row) const {
  // Here the row must exist: at() throws std::out_of_range otherwise, unlike Modify and Remove,
  // which let such a row pass. The texts follow the order of the columns, so they must be kept in
  // step with the list that shows them.
  const SignalStatsEntry& e = entries.at(row);
  return {SignalTypeName(e.type), e.folder, e.name, ComponentName(e.component, e.type), e.left ? "YES" : "NO",
          e.right ? "YES" : "NO"};
}

SignalStatsEntry ReadSignalStatsEntry(const std::string& type, const std::string& folder, const std::string& name,
                                      int componentSelected, const std::string& componentText, bool left, bool right) {
  SignalStatsEntry entry;
  entry.type = SignalTypeFromName(type);
  entry.folder = folder;
  entry.name = name;
  // A component picked from the list is already an index from 0. A typed one counts from 1, so "3"
  // becomes 2. Text that is no whole number counts as 0 and becomes -1, the value that
  // ReadSignalStatsDialogValues also uses when no component is given.
  entry.component = componentSelected >= 0 ? componentSelected
                                            : static_cast<int>(kw::core::TypedWholeNumber(componentText).value_or(0)) - 1;
  entry.left = left;
  entry.right = right;
  return entry;
}

std::vector<std::string> SignalStatsTypeChoices(const CDataTable* table) {
  std::vector<std::string> types;
  if (!table) return types;
  for (size_t i = 0; i < table->IndexTypeNames.size(); ++i) {
    const int id = SignalTypeFromName(table->IndexTypeNames[i]);
    // Metrics and event labels are not offered for these statistics, and ids of 0 or below are no
    // signal types.
    if (id == SignalTypes::METRIC || id == SignalTypes::EVENT_LABEL || id <= 0) continue;
    // IndexFolders is indexed by type id, not by i, so its size is checked first. A type without
    // any folder holds nothing to choose and is left out.
    if (static_cast<size_t>(id) < table->IndexFolders.size() && !table->IndexFolders[static_cast<size_t>(id)].empty())
      types.push_back(table->IndexTypeNames[i]);
  }
  return types;
}

SignalStatsDialogValues ReadSignalStatsDialogValues(const CCommandBase& command) {
  SignalStatsDialogValues values;
  values.folder = command.GetValue("RESULT_FOLDER");
  values.suffix = command.GetValue("RESULT_NAME_SUFFIX");
  values.rhsEvent = command.GetValue("RHS_EVENT");
  values.lhsEvent = command.GetValue("LHS_EVENT");
  values.rtoEvent = command.GetValue("RTO_EVENT");
  values.ltoEvent = command.GetValue("LTO_EVENT");
  values.leftPrefix = command.GetValue("LEFT_SIDE_RESULT_NAME_PREFIX");
  values.rightPrefix = command.GetValue("RIGHT_SIDE_RESULT_NAME_PREFIX");
  values.appendComponent = command.GetBoolValue("APPEND_COMPONENT_TO_RESULT_NAME");
  std::vector<std::string> names, types, folders;
  // The names set the number of entries; every other list is fitted to them below.
  GetSignalSelectionLists(command, command.GetScriptText(), names, types, folders);
  const std::vector<std::string> components = List(command, "SIGNAL_COMPONENTS");
  std::vector<bool> left, right;
  command.GetBoolListValue("COMPUTE_LEFT_SIDE", left);
  command.GetBoolListValue("COMPUTE_RIGHT_SIDE", right);
  // A side list may hold one flag per signal or a single flag for all of them. With three signals,
  // "TRUE" alone turns the side on for all three, while a list of two flags fits neither form and
  // turns it off for each.
  auto flag = [&](const std::vector<bool>& bits, size_t i) {
    if (bits.size() == names.size()) return static_cast<bool>(bits[i]);
    return bits.size() == 1 ? static_cast<bool>(bits[0]) : false;
  };
  for (size_t i = 0; i < names.size(); ++i) {
    SignalStatsEntry entry;
    // A list of types or folders shorter than the names leaves the rest empty, so the index never
    // runs past its end.
    entry.type = SignalTypeFromName(i < types.size() ? types[i] : std::string());
    entry.folder = i < folders.size() ? folders[i] : std::string();
    entry.name = names[i];
    // The components follow a similar rule: none gives -1, a single one is shared by all signals,
    // and a list as long as the names is matched by position. A list of another length cannot be
    // matched, so each signal gets component 0.
    if (components.empty())
      entry.component = -1;
    else if (components.size() == 1)
      entry.component = ComponentIndexFromLetter(components[0]);
    else if (components.size() == names.size())
      entry.component = ComponentIndexFromLetter(components[i]);
    else
      entry.component = 0;
    entry.left = flag(left, i);
    entry.right = flag(right, i);
    values.entries.push_back(entry);
  }
  return values;
}

void WriteSignalStatsDialogValues(CCommandBase& command, const SignalStatsDialogValues& values) {
  std::vector<std::string> names, types, folders, components;
  std::vector<bool> left, right;
  // The lists are parallel: position i in each one describes the same signal, so every entry must
  // add exactly one item to all six. Lists written this way always match the names in length when
  // read again. A component that the script gave once for three signals is therefore written out
  // three times.
  for (const SignalStatsEntry& e : values.entries) {
    names.push_back(e.name);
    types.push_back(SignalTypeName(e.type));
    folders.push_back(e.folder);
    // The type is needed to turn the index into a name, just as in RowTexts.
    components.push_back(ComponentName(e.component, e.type));
    left.push_back(e.left);
    right.push_back(e.right);
  }
  command.SetListValue("SIGNAL_NAME", names);
  command.SetListValue("SIGNAL_TYPE", types);
  command.SetListValue("SIGNAL_FOLDER", folders);
  command.SetListValue("SIGNAL_COMPONENTS", components);
  command.SetBoolListValue("COMPUTE_LEFT_SIDE", left);
  command.SetBoolListValue("COMPUTE_RIGHT_SIDE", right);
  command.SetValue("RESULT_FOLDER", values.folder);
  command.SetValue("RHS_EVENT", values.rhsEvent);
  command.SetValue("LHS_EVENT", values.lhsEvent);
  command.SetValue("RTO_EVENT", values.rtoEvent);
  command.SetValue("LTO_EVENT", values.ltoEvent);
  command.SetValue("LEFT_SIDE_RESULT_NAME_PREFIX", values.leftPrefix);
  command.SetValue("RIGHT_SIDE_RESULT_NAME_PREFIX", values.rightPrefix);
  command.SetValue("RESULT_NAME_SUFFIX", values.suffix);
  SetBool(command, "APPEND_COMPONENT_TO_RESULT_NAME", values.appendComponent);
  command.RefreshScriptText();
}

}  // namespace kw::metrics

// The metric commands' editors: their values through the command-dialog seam, the text editor
// where no dialog is installed.

bool CCommandMetricBase::EditParameters() {
  // The values are read before the call, so the dialog works on a copy, and the command changes
  // only through the write function passed along.
  return kw::events::EditThroughDialog<kw::metrics::MetricSimpleDialogValues, CCommandBase>(
      *this, kw::metrics::ReadMetricSimpleDialogValues(*this), kw::metrics::WriteMetricSimpleDialogValues);
}

bool CCommandMetricBetweenEventsBase::EditParameters() {
  // Here and in the two editors below, the display flag travels with the values, as the dialog may
  // need the real-time table instead of the global one.
  return kw::events::EditThroughDialog<kw::metrics::MetricTimeBetweenEventsDialogValues, CCommandBase>(
      *this, kw::metrics::ReadMetricTimeBetweenEventsDialogValues(*this, IsRealTimeDisplay),
      kw::metrics::WriteMetricTimeBetweenEventsDialogValues);
}

bool CCommandMetricVectorLengthInSequence::EditParameters() {
  return kw::events::EditThroughDialog<kw::metrics::MetricLengthInSequenceDialogValues, CCommandBase>(
      *this, kw::metrics::ReadMetricLengthInSequenceDialogValues(*this, IsRealTimeDisplay),
      kw::metrics::WriteMetricLengthInSequenceDialogValues);
}

bool CCommandMetricSignalValueAtEvent::EditParameters() {
  return kw::events::EditThroughDialog<kw::metrics::MetricAtEventDialogValues, CCommandBase>(
      *this, kw::metrics::ReadMetricAtEventDialogValues(*this, IsRealTimeDisplay),
      kw::metrics::WriteMetricAtEventDialogValues);
}

bool CCommandMetricSignalValuesInSequence::EditParameters() {
  // The script name is read along with the values, so the dialog can tell which command it is
  // editing.
  return kw::events::EditThroughDialog<kw::metrics::MetricSignalValuesInSequenceDialogValues, CCommandBase>(
      *this, kw::metrics::ReadMetricSignalValuesInSequenceDialogValues(*this),
      kw::metrics::WriteMetricSignalValuesInSequenceDialogValues);
}

bool CCommandMetricEventSequenceCount::EditParameters() {
  return kw::events::EditThroughDialog<kw::metrics::MetricEventSequenceCountDialogValues, CCommandBase>(
      *this, kw::metrics::ReadMetricEventSequenceCountDialogValues(*this),
      kw::metrics::WriteMetricEventSequenceCountDialogValues);
}

bool CCommandSignalMathConvexHullAcrossFrames::EditParameters() {
  // Read and write functions must belong to the same values struct, which the template argument
  // names. A parameter added to one of them has to be added to the other, or it is lost or never
  // shown.
  return kw::events::EditThroughDialog<kw::metrics::MetricConvexHullDialogValues, CCommandBase>(
      *this, kw::metrics::ReadMetricConvexHullDialogValues(*this),
      kw::metrics::WriteMetricConvexHullDialogValues);
}

bool CCommandMetricSignalStats::EditParameters() {
  // The struct holds the whole list of signals, so additions, changes and removals made with Add,
  // Modify and Remove reach the command together in one write.
  return kw::events::EditThroughDialog<kw::metrics::SignalStatsDialogValues, CCommandBase>(
      *this, kw::metrics::ReadSignalStatsDialogValues(*this), kw::metrics::WriteSignalStatsDialogValues);
}
