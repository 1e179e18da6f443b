// Global_Normalized_Signal_Mean: every instance of each selection's event sequence, in every
// selected file, time-normalised and averaged point by point into a GLOBAL P2D row (per file and
// per library workspace on request); and the values of its dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/signal_selection.h"
#include "pipeline/command_base.h"

// The fields of the global-mean dialog: the selections with their sequences, and the result.
struct GlobalMeanDialogValues {
  std::vector<CSignalOutputSpec> selections;
  std::string resultName;
  std::string resultFolder;
  bool standardDeviation = false;
  bool perFile = false;
  int32_t points = 101;
  bool showComponentControls = true;
};

class CCommandGlobalNormalizedSignalMean : public CCommandBase {
 public:
  CCommandGlobalNormalizedSignalMean();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }
};

namespace kw::datamanagement {

// The sequences of the legacy START_LABEL and END_LABEL lists: START i, then END i when the list
// has an i-th entry (the one rule of the run and of the dialog).
std::vector<std::vector<std::string>> LegacySequences(const std::vector<std::string>& starts,
                                                      const std::vector<std::string>& ends);
GlobalMeanDialogValues ReadGlobalMeanDialogValues(CCommandGlobalNormalizedSignalMean& command);
void WriteGlobalMeanDialogValues(CCommandGlobalNormalizedSignalMean& command, const GlobalMeanDialogValues& values);

}  // namespace kw::datamanagement
