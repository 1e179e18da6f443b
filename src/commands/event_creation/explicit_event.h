// Event_Explicit: one event of a named label in every selected motion file, at a frame (first
// frame 1) or a time (first frame 0.0); and the frame-to-event operation other commands share.
#pragma once

#include <memory>
#include <string>

#include "commands/event_creation/event_labels.h"
#include "pipeline/command_base.h"

class CCommandEventExplicit : public CCommandBase {
 public:
  CCommandEventExplicit();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventExplicit>(); }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }
};

// Adds the event of settings.eventFrame (1-based point frame) to the label: the result of
// AddEventTime, -1 also for a frame below 1 or a file that is not open.
int32_t AddEventAtFrame(const std::string& fileName, CRow& label, const EventCommandSettings& settings);

// The three texts the command's parameter dialog exchanges.
struct ExplicitEventDialogValues {
  std::string eventName;
  std::string frameText;
  std::string timeText;

  // The dialog opens on Time when a time is given, else on Frame.
  bool OpensOnTime() const { return !timeText.empty(); }
  // OK with Frame or Time chosen: the other text is emptied; a plain-number frame below 1 or with
  // a fraction is corrected, and a plain-number time below 0 refused: the warning to show (the
  // dialog stays open), else an empty text.
  std::string Accept(bool frameChosen);
};
ExplicitEventDialogValues ReadExplicitEventDialogValues(const CCommandEventExplicit& command);
// The dialog's values after OK: the three parameters, then the script text.
void ApplyExplicitEventDialogValues(CCommandEventExplicit& command, const ExplicitEventDialogValues& values);
