// Event_Onset: for every threshold crossing of a signal, an event at the last local minimum or the
// last baseline crossing before it, whichever comes later.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandEventOnset : public CCommandBase {
 public:
  CCommandEventOnset();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventOnset>(); }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }
};

// What the onset dialog ("Create Events on Onset") exchanges.
struct OnsetDialogValues {
  std::string eventName;
  bool selectX = false, selectY = false, selectZ = false;
  int32_t frameWindow = 0, thresholdInstance = 0, frameOffset = 0;
  std::string threshold, baseline;
  bool ascending = false, descending = false;
  std::string startAtEvent, endAtEvent;
};
OnsetDialogValues ReadOnsetDialogValues(const CCommandEventOnset& command);
void ApplyOnsetDialogValues(CCommandEventOnset& command, const OnsetDialogValues& values);
