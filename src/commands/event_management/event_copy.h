// Event_Copy: copies events of one label into another in every selected motion file, shifted by
// frames, a time or a percent of each range; the ranges are the instances of an event sequence.
#pragma once

#include <memory>
#include <string>

#include "commands/event_creation/event_between.h"
#include "commands/event_creation/event_labels.h"
#include "pipeline/command_base.h"

class CCommandEventCopy : public CCommandBase {
 public:
  CCommandEventCopy();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventCopy>(); }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Management"; }
};

// Adds the time of frame eventFrame + eventFrameShift (1-based) to the label: AddEventTime's result,
// -1 for a file that is not open.
int32_t AddEventAtFrameWithOffset(const std::string& fileName, CRow& label, const EventCommandSettings& settings);

CopyEventDialogValues ReadEventCopyDialogValues(const CCommandEventCopy& command);
void ApplyEventCopyDialogValues(CCommandEventCopy& command, const CopyEventDialogValues& values);
