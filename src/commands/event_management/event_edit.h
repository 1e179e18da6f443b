// Event_Delete and Event_Modify: removing whole event labels, the events at one time or the events
// inside each instance of an event sequence; moving the events at one frame or time to another.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandEventDelete : public CCommandBase {
 public:
  CCommandEventDelete();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventDelete>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Management"; }
};

class CCommandEventModify : public CCommandBase {
 public:
  CCommandEventModify();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventModify>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Management"; }
};

// Deletes the label of that name from every selected file (refused while the all-events editor
// holds uncommitted edits, and for a GLOBAL selection); the editor is refreshed afterwards.
bool DeleteEventLabelInSelection(CProcessingLog& log, const std::string& eventName);
