// Export_Data_To_Ascii_File (alias Output_Signals): chosen signals of every selected file into one
// tab-separated table, P2D file or XML document, cut into event-bounded ranges, at the point rate
// or time-normalised on request, with mean and standard-deviation columns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/signal_selection.h"
#include "exporters/output_signals_editor.h"
#include "pipeline/command_base.h"

class CCommandOutputSignals : public CCommandBase {
 public:
  bool ReadsEventListGroups() const override { return true; }
  CCommandOutputSignals();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandOutputSignals>(); }
  bool EditParameters() override;
  bool AcceptsEventSignals() const override { return true; }
  bool AcceptsBothFolders() const override { return true; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Save/Export"; }

  // Writes the records' columns to the file (asking for one when the name is empty); false when
  // no file was chosen or it could not be written. path receives the file written.
  bool WriteSignalExport(const std::vector<CSignalOutputSpec>& selections, CProcessingLog& log,
                         const std::string& fileName, std::string& path);
};

// The dialog's values from the command's parameters, and the parameters after OK (START_LABEL
// and END_LABEL emptied, the rows stored in compact form, EXPORT_EMPTY_SIGNALS kept).
kw::exporters::OutputSignalsDialogValues ReadOutputSignalsDialogValues(CCommandOutputSignals& command);
void ApplyOutputSignalsDialogValues(CCommandOutputSignals& command, const kw::exporters::OutputSignalsDialogValues& values);
