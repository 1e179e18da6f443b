// Recalc: the one recalculation of a workspace behind the tool bar's Recalc button, the Recalc
// pipeline command and the Workshop's Execute on the recalc pipeline. Every model is built again
// from its calibration trial with its current definitions and subject data and recomputes the
// motion files assigned to it; then the recalc pipeline runs over every motion file in workspace
// order, and the report graphs and views are refreshed once, at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

namespace kw::models {

struct RecalcSummary {
  int modelsRebuilt = 0;
  int filesRecalculated = 0;
  int filesToRecalculate = 0;
  int commandsRun = 0;
  bool stopped = false;                   // the user stopped it between two files
  std::vector<std::string> removedSignals;  // "<signal> of <file>": failed, old values removed
};

// Recalculates the workspace into the log: one line per step that did work, and a reason when
// nothing was done. A model-based signal whose command fails for a file is removed from that file
// (never a signal the recalc pipeline does not make) with an "Error!" line naming it. Progress
// goes to kw::platform::RunProgress(), which may stop the run between files. The file selection is
// restored afterwards; nothing is written to disk unless a command of the pipeline writes, and a
// command that a workspace file brought and that the recalc pipeline is not for (one that may write
// files or start programs) asks first, once per Recalc, by the rule outside code asks by
// (kw::pipeline::ConfirmOutsideCode).
RecalcSummary RecalcWorkspace(CProcessingLog& log);

// The Recalc pipeline command.
void AddRecalcCommandFactory();

}  // namespace kw::models

class CCommandRecalc : public CCommandBase {
 public:
  CCommandRecalc();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandRecalc>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};
