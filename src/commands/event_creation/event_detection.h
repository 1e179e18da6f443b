// The event-detection commands: a base that selects one signal component, cuts each selected
// file's signal into windows between events and stores what the derived search finds (events in an
// event label, or times in a METRIC signal for the metric twins); the extremum commands
// (Event_Global_Maximum, Event_Global_Minimum, Event_Maximum, Event_Minimum) and Event_Threshold.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/event_creation/event_sequence_controls.h"
#include "data/event_search_settings.h"
#include "pipeline/command_base.h"

class CRow;
class IRealTimeSignals;
class ZIdCapDataFile;

// The settings of one run handed by value to every search.
using EventSearchSettings = EventSearchSpec;

class CCommandEventBase : public CCommandBase {
 public:
  CCommandEventBase();

  // The event command dialog (also for the metric twins).
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }

  // The sample indices (0 = the window's first sample) of the events in one window: one sample
  // list per selected component, in the order of the component indices. Returns 0.
  virtual int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples,
                                     const std::vector<int32_t>& components, std::vector<int32_t>& indices,
                                     EventSearchSettings settings) = 0;

 private:
  void ProcessFile(ZIdCapDataFile& file, const CRow& signal, CRow* label, CRow* metric,
                   const std::vector<std::string>& componentTexts, EventSearchSettings settings,
                   const std::string& frameWindowText,
                   const std::string& frameOffsetText, const std::vector<std::string>& sequence,
                   const std::vector<std::string>& exclusions, const std::vector<std::string>& subsequence,
                   const std::vector<std::string>& subExclusions, const std::string& sequenceInstanceText,
                   const std::string& eventInstanceText, CProcessingLog& log);
};

// The single largest (Event_Global_Maximum, Metric_Time_Of_Global_Maximum_From_Event) or smallest
// sample; missing samples are skipped and the first of equal extremes wins. The count written.
int32_t FindGlobalExtremum(const std::vector<float>& samples, const EventSearchSettings& settings,
                           std::vector<int32_t>& indices);
// Local maxima (Event_Maximum, Metric_Time_Of_Maximum_From_Event) or minima: a sample that no
// sample of the frameWindow before it or the frameWindow - 1 after it exceeds (is below), with at
// least one of them different; the next candidate lies frameWindow + 1 further on. The instance
// choice of eventInstance applies. The count written.
int32_t FindLocalExtrema(const EventSearchSettings& settings, const std::vector<float>& samples,
                         std::vector<int32_t>& indices);
// Crossings of the threshold in the chosen directions, at the first sample on the far side, with
// frameWindow as minimum spacing and the two guards. 0 for a window shorter than 2 × frameWindow.
int32_t FindThresholdCrossings(const EventSearchSettings& settings, const std::vector<float>& samples,
                               std::vector<int32_t>& indices);

// The n-th (n > 0), |n|-th from the end (n < 0) or every (0) entry; none when out of range.
std::vector<int32_t> ChooseInstances(const std::vector<int32_t>& found, int32_t instance);

class CCommandEventGlobalMaximum : public CCommandEventBase {
 public:
  CCommandEventGlobalMaximum();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandEventGlobalMaximum>();
  }
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
};

class CCommandEventGlobalMinimum : public CCommandEventBase {
 public:
  CCommandEventGlobalMinimum();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandEventGlobalMinimum>();
  }
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
};

class CCommandEventMaximum : public CCommandEventBase {
 public:
  CCommandEventMaximum();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventMaximum>(); }
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
};

class CCommandEventMinimum : public CCommandEventBase {
 public:
  CCommandEventMinimum();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventMinimum>(); }
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
};

class CCommandEventThreshold : public CCommandEventBase {
 public:
  CCommandEventThreshold();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventThreshold>(); }
  // The threshold dialog with its signal picker.
  bool EditParametersDialog() override;
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
  // The crossings of the live signals appended to the live event label EVENT_NAME.
  void PrepareRealTime() override;

 private:
  // Per live signal, the step of the newest event it placed.
  std::map<std::string, int64_t> lastPlaced_;
};

// What the live threshold search reads of the command.
struct RealTimeThresholdSettings {
  bool componentX = false, componentY = false, componentZ = false, componentResidual = false;
  int32_t frameWindow = 0;  // a
  int32_t frameOffset = 0;  // valid frames after (> 0) or before (< 0) the crossing
  float threshold = 0.0f;
  bool onAscent = true, onDescent = true;
  bool ensureFramesBefore = false, ensureFramesAfter = false;
};

// One pass of the live threshold search over the signal's window (the batch search's counters;
// only acceptances among the frames that arrived since the last pass place events): new event
// times appended to the label (none within half a frame of a time it holds), then the times
// older than the window or later than the newest frame removed. 0 when there was nothing to scan.
// lastPlaced: the step (FramesStepped) of the newest event this signal placed; a crossing found
// again after the stream dropped frames (its time then moves by a frame) is not placed twice.
int32_t FindRealTimeThresholdCrossing(CRow& label, const CRow& signal, const RealTimeThresholdSettings& settings,
                                      const IRealTimeSignals& engine, int64_t& lastPlaced);

// The parameters Event_Threshold adds to the base (also those of its metric twin).
void AddThresholdParameters(CCommandProperties& properties);
// The FRAME_WINDOW (alias RADIUS) of the local-extremum and threshold searches.
void AddFrameWindowParameter(CCommandProperties& properties);

inline constexpr const char* kNeedResultEventName = "You must enter a resulting Event name!";

// What the event command dialog (resource 480) of the detection commands and their metric twins
// shows and hands back. The subsequence lists offer the same defined events as the sequence.
struct EventCommandDialogValues {
  std::string commandName;
  std::string eventName;
  std::string metricName;
  std::vector<std::string> signalComponents;
  std::string frameWindow, frameOffset, threshold;
  kw::events::EventRangeEditor sequence;
  kw::events::EventRangeEditor subsequence;
  std::string eventInstance = "0";
  std::string eventSequenceInstance = "0";
  std::string eventSubsequenceInstance = "0";
  bool onAscent = false, onDescent = false, ensureFramesBefore = false, ensureFramesAfter = false;

  // The rows the command shows, and the label and text of the name row.
  struct Rows {
    std::string nameLabel;
    bool frameWindow = true, eventInstance = true, threshold = true, directions = true;
  };
  Rows ShownRows() const;
  const std::string& ShownName() const;
  // The subsequence lists work only under an event sequence.
  bool SubsequenceEnabled() const { return !sequence.sequence.empty(); }
  std::string ComponentsText() const;
  // "X+Y" gives X and Y, "X++Y" X, an empty item and Y, "+X" an empty item and X, "X+" only X.
  static std::vector<std::string> SplitComponents(const std::string& text);
  // OK with the name typed: it becomes both names; the refusal to show when it is empty.
  std::string AcceptName(const std::string& nameText);
};
EventCommandDialogValues ReadEventCommandDialogValues(const CCommandEventBase& command);
void ApplyEventCommandDialogValues(CCommandEventBase& command, const EventCommandDialogValues& values);

inline constexpr const char* kPickerNeedsSeparators =
    "Choose the signal as TYPE::FOLDER::NAME, or leave the signal empty!";

// The threshold dialog (273) in its signal-picker mode: the signal as one "TYPE::FOLDER::NAME".
struct ThresholdPickerDialogValues {
  std::string eventName, threshold;
  bool selectX = false, selectY = false, selectZ = false;
  int32_t frameWindow = 0, frameOffset = 0;
  bool ascending = false, descending = false, ensureBefore = false, ensureAfter = false;
  std::string signalType, signalFolder, signalName;

  // Every signal of every file entry as "type::folder::name" (a signal of several files once per
  // file), then the current signal when it is not among them; the position of the current one.
  std::vector<std::string> PickerChoices(const CDataTable* table, int32_t& current) const;
  // OK with the picker's text: split at the first two "::"; an empty text clears the signal. A
  // text without two separators is refused (the message), the signal unchanged.
  std::string AcceptPicker(const std::string& text);
};
ThresholdPickerDialogValues ReadThresholdPickerDialogValues(const CCommandEventThreshold& command);
void ApplyThresholdPickerDialogValues(CCommandEventThreshold& command, const ThresholdPickerDialogValues& values);
