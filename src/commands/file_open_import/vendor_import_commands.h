// The vendor analog imports and the NDI file commands of the File Open/Import category: binary
// files (ANB, NDI V# and O#, DATAPAC, SON, BioWare), laboratory text files (".anc" time-column
// and NAME/RATE/RANGE files, Surrey force platforms, Winternet), the names of an NDO file and the
// merge of Aurora tool files into the system's own signal file. Each reads its vendor file whole
// with a reader of importers/ and checks it against the trial before the trial changes.
#pragma once

#include "commands/file_open_import/analog_import_commands.h"

#define KW_VENDOR_IMPORT_COMMAND(Class)                           \
  class Class : public CImportCommand<Class> {                   \
   public:                                                        \
    Class();                                                      \
    bool Execute(CProcessingLog& log, bool haltOnError) override; \
  }

// Import_Analog_ANB_Signals: Motion Analysis ANB files beside the trials.
KW_VENDOR_IMPORT_COMMAND(CCommandImportSignalsFromAnbFile);
// Import_Analog_NDI_Signals: NDI V# and O# floating-point files.
KW_VENDOR_IMPORT_COMMAND(CCommandImportSignalsFromV_File);
// Import_Analog_Signals_From_DATAPAC_Files: ".pbr" headers and ".dat" samples.
KW_VENDOR_IMPORT_COMMAND(CCommandInputDATAPACSignals);
// Import_Analog_SON_Signals: the ADC channels of a SON file into the active trial.
KW_VENDOR_IMPORT_COMMAND(CCommandImportSONDataAnalogSignals);
// Import_Analog_Bioware_Signals: the force-plate channels of a BioWare file into the active trial.
KW_VENDOR_IMPORT_COMMAND(CCommandImportBiowareDataAnalogSignals);
// Import_Analog_Quenvar_Signals: ".anc" files of a time column or NAME, RATE and RANGE rows.
KW_VENDOR_IMPORT_COMMAND(CCommandImportQuenvarAnalogSignals);
// Import_Surrey_Force_Platform_Signals: "force.csv" files beside the trials.
KW_VENDOR_IMPORT_COMMAND(CCommandImportSurreyForcePlatformSignals);
// Import_Analog_Winternet_Signals: sectioned "_tsv.asc" files beside the trials.
KW_VENDOR_IMPORT_COMMAND(CCommandImportWinternetAnalogSignals);
// Import_Info_From_NDO_File: marker and channel names of an NDO file rename the trials' signals.
KW_VENDOR_IMPORT_COMMAND(CCommandImportInfoFromNdo_File);
// Merge_Aurora_Files: Aurora tool files into one tab-delimited signal file.
KW_VENDOR_IMPORT_COMMAND(CCommandMergeAuroraFiles);

#undef KW_VENDOR_IMPORT_COMMAND

namespace kw::files {
// Registers the vendor analog imports and the NDI file commands with the catalogue.
void AddVendorImportCommandFactories();
}  // namespace kw::files
