// Exporting one workspace motion file to a C3D file with export options, leaving the workspace
// file describing the data it holds.
#pragma once

#include <string>
#include <vector>

#include "data/c3d/c3d_export_options.h"

// False when no workspace file has the options' file name (nothing is written).
bool ExportMotionFileToC3D(const C3DExportOptions& options);
