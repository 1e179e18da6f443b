// The force-platform description of one motion file written into the processing log, lengths in
// the file's own point units.
#pragma once

class CProcessingLog;
class ZIdCapDataFile;

// False when the file has no force platform (only the count line is logged).
bool LogForcePlatformReport(CProcessingLog& log, const ZIdCapDataFile& file);

namespace kw::force {
// The figures of one platform type used by the report and the parameter command: channel count
// (8 for types 3, 5, 7 and 8, 12 for 6 and 9, 7 for 100, else 6), calibration-matrix rows (12 for
// type 6, 8 for 7, 7 for 100, else 6) and columns (8 for 5, 7 and 8, 12 for 6 and 9, 7 for 100,
// else 6).
int ReportChannelCount(int type);
int ReportMatrixRows(int type);
int ReportMatrixColumns(int type);
}  // namespace kw::force
