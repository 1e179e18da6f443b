// Gives the File Save/Export commands of the data exports (Export_Data_To_Ascii_File,
// Export_C3DFile) to the command catalogue by script name; called at start-up before the
// catalogue is filled.
#pragma once

namespace kw::exporters {
void AddFileSaveExportCommandFactories();
}  // namespace kw::exporters
