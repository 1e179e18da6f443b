// Highlight_Event_Label: puts event labels into the highlight lists of the data tree and of every
// signal-graph pane, then redraws. It changes no signal.
#pragma once

#include <memory>

#include "pipeline/command_base.h"

class CCommandHighlightEventLabel : public CCommandBase {
 public:
  CCommandHighlightEventLabel();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandHighlightEventLabel>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
