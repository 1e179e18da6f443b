// Global_Normalized_Signal_Mean: every instance of each selection's event sequence, in every
// selected file, time-normalised and averaged point by point into a GLOBAL P2D row (per file and
// per library workspace on request); and the values of its dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/event_creation/event_sequence_controls.h"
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
  bool ReadsEventListGroups() const override { return true; }
  CCommandGlobalNormalizedSignalMean();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }
};

namespace kw::datamanagement {

inline constexpr const char* kSelectionNotComplete = "Signal selection is not complete, item not modified!";

// The dialog's rules over its values: the current signal (the type, folder, name and component
// boxes) and its event lists, and the signal list whose rows each keep their own sequence.
class GlobalMeanDialogEditor {
 public:
  GlobalMeanDialogEditor(GlobalMeanDialogValues& values, const CDataTable* table);

  kw::events::SignalPickerCascade picker;
  kw::events::EventRangeEditor eventLists;

  // The six columns of a row: type, folder, name, components joined with " + ", the sequence and
  // the exclusions joined with "+".
  std::vector<std::string> RowTexts(size_t row) const;
  size_t RowCount() const { return values_.selections.size(); }
  // Add a New Signal: appended when the current signal has a type, a name and a folder.
  bool Add();
  // Modify Selected: the same test as Add; the refusal to show, or an empty text. A row outside
  // the list does nothing.
  std::string Modify(int32_t row);
  void Delete(int32_t row);
  // A click on a row: its signal and sequence become the current ones.
  void Show(int32_t row);

 private:
  CSignalOutputSpec Current() const;
  GlobalMeanDialogValues& values_;
};


// The sequences of the legacy START_LABEL and END_LABEL lists: START i, then END i when the list
// has an i-th entry (the one rule of the run and of the dialog).
std::vector<std::vector<std::string>> LegacySequences(const std::vector<std::string>& starts,
                                                      const std::vector<std::string>& ends);
GlobalMeanDialogValues ReadGlobalMeanDialogValues(CCommandGlobalNormalizedSignalMean& command);
void WriteGlobalMeanDialogValues(CCommandGlobalNormalizedSignalMean& command, const GlobalMeanDialogValues& values);

}  // namespace kw::datamanagement
