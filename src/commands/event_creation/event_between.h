// Event_Between: one event of a new label in each chosen instance of an event sequence, at an
// offset (frames, time or percent of the instance) from its first event, or from its last event
// for a negative offset. Also the values of the copy-event dialog that Event_Between and
// Event_Copy share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CCommandEventBetween : public CCommandBase {
 public:
  CCommandEventBetween();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventBetween>(); }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }
};

// What the copy-event dialog ("Copy Event Label") shows and gives back.
struct CopyEventDialogValues {
  std::string windowTitle;
  std::string eventName;
  std::string newEventName;  // upper-cased and trimmed by the dialog on OK
  std::string frameOffset;
  std::string timeOffset;
  std::string percentOffset;
  int32_t eventInstance = 0;
  int32_t rangeInstance = 0;
  std::vector<std::string> sequence;
  std::vector<std::string> exclusions;
  // What the dialog shows: the event-label combo, the event-instance group, the percent offset;
  // the combo and Defined Events filled from the workspace; the range lists and instance.
  bool showEventCombo = true;
  bool showInstanceControls = true;
  bool showPercentOffset = false;
  bool fillEventsFromWorkspace = true;
  bool showSequenceControls = true;

  // OK: both label names upper-cased and trimmed.
  void Accept();
};
CopyEventDialogValues ReadEventBetweenDialogValues(const CCommandEventBetween& command);
void ApplyEventBetweenDialogValues(CCommandEventBetween& command, const CopyEventDialogValues& values);
