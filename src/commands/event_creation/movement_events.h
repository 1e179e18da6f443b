// Movement_Onset and Movement_Stop for reaching tasks on a scalar speed signal: the onset searching
// back from the event of maximum velocity for the first frame below a threshold after a quiet
// stretch, and the stop from Generate_Metric and Event_Threshold run by name.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "commands/event_creation/event_labels.h"
#include "pipeline/command_base.h"

// The parameters and check both commands share.
class CCommandEventMovementBase : public CCommandBase {
 public:
  explicit CCommandEventMovementBase(bool onset);
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::string GetCategory() const override { return "Event Creation"; }
};

class CCommandEventMovementOnset : public CCommandEventMovementBase {
 public:
  CCommandEventMovementOnset();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandEventMovementOnset>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandEventMovementStop : public CCommandEventMovementBase {
 public:
  CCommandEventMovementStop();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandEventMovementStop>();
  }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

// The onset time of one signal: from one frame after the end event (MAX_VELOCITY_EVENT, else two
// seconds after the start event, within the signal) back to frame 2, the first frame f below
// settings.thresholdValue whose frameWindow frames up to f hold no sample above it (a missing
// sample disqualifies); the time of frame f + 1. None when no frame qualifies. With deleteTemporary
// the temporary signals of a reaching analysis (XXX_MAX, XXX_START, XXX_END, XXX_DISP, XXX_VEL)
// are removed from the file.
std::optional<float> FindMovementOnsetEvent(const EventCommandSettings& settings, const CRow& signal,
                                            bool deleteTemporary);
