// Exporting one workspace motion file to a C3D file with export options, leaving the workspace
// file describing the data it holds.
#pragma once

#include <string>
#include <vector>

#include "data/c3d/c3d_export_options.h"

class C3DFile;
class CProcessingLog;

// False when no workspace file has the options' file name (nothing is written). What the file
// written leaves out is told as ReportC3DSaveWarnings tells it.
bool ExportMotionFileToC3D(const C3DExportOptions& options, CProcessingLog* log = nullptr);

// Tells what the last save of file left out: each warning a line of log when one is given, else
// a box to the user.
void ReportC3DSaveWarnings(const C3DFile& file, CProcessingLog* log);
