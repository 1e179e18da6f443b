// The analog, EMG and signal import commands of the File Open/Import category. Each reads its
// vendor format with a reader of importers/ and adds the channels to the selected C3D trials
// through the shared steps of analog_import.h.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

// What every import command shares: its category and the standard parameter check.
template <typename Derived>
class CImportCommand : public CCommandBase {
 public:
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<Derived>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override {
    return RequiredParametersGiven(log, properties, *this);
  }
  std::string GetCategory() const override { return "File Open/Import"; }
};

#define KW_IMPORT_COMMAND(Class)                                  \
  class Class : public CImportCommand<Class> {                   \
   public:                                                        \
    Class();                                                      \
    bool Execute(CProcessingLog& log, bool haltOnError) override; \
  }

// Import_Analog_Signals_From_Amti_Ascii_File: headerless columns at the FREQUENCY given.
KW_IMPORT_COMMAND(CCommandImportSignalsFromAmtiAsciiFile);
// Import_Analog_Signals_From_Arsalis_Ascii_File: ".afp" tables with titles, units and their rate.
KW_IMPORT_COMMAND(CCommandImportSignalsFromArsalisAsciiFile);
// Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File.
KW_IMPORT_COMMAND(CCommandImportSignalsFromChartAsciiFile);
// Import_Analog_Signals_From_DASYLab_Ascii_File.
KW_IMPORT_COMMAND(CCommandImportSignalsFromDasyLabAsciiFile);
// Import_Analog_Signals_From_Microstrain_Ascii_File.
KW_IMPORT_COMMAND(CCommandImportSignalsFromMicrostrainAsciiFile);
// Import_Analog_Fsv_Signals: keyword-headed files with channel units and gains.
KW_IMPORT_COMMAND(CCommandImportSignalsFromFsvFile);
// Import_Analog_Signals_From_Delsys_Ascii_File: EMGworks exports as ANALOG channels or DERIVED signals.
KW_IMPORT_COMMAND(CCommandImportSignalsFromDelsysAsciiFile);
// Import_Derived_Signals_From_Ascii_File: columns of numbers, found by a file pattern, as DERIVED signals.
KW_IMPORT_COMMAND(CCommandImportDerivedSignalsFromAsciiFile);
// Import_Signals_From_C3D_File: the analog channels of a second C3D file, lined up by a pulse.
KW_IMPORT_COMMAND(CCommandImportSignalsFromC3dFile);
// Import_Analog_Noraxon_EMG_Signals: one headerless 16-bit file per channel.
KW_IMPORT_COMMAND(CCommandInputNoraxonEMGSignals);
// Import_Runtech_Signals: Run Technologies tab-delimited text.
KW_IMPORT_COMMAND(CCommandInputRuntechSignals);

#undef KW_IMPORT_COMMAND

// Import_Data_From_Ascii_File: the system's own tab-delimited signal file; its editor is the file
// dialog.
class CCommandInputSignals : public CImportCommand<CCommandInputSignals> {
 public:
  CCommandInputSignals();
  bool EditParameters() override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

namespace kw::files {
// Registers the analog, EMG and signal import commands with the catalogue.
void AddAnalogImportCommandFactories();
}  // namespace kw::files
