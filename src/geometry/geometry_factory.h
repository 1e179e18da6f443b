// How a segment chooses its geometry class: by the graphics type code stored with it, or by the
// geometry file name (".wrl" VRML, ".ksg" binary; any other name a Wavefront object file, unless
// that file is missing and a ".ksg" of the same name exists); the calibration rod and locator jig
// names (".qrm", ".tvl") give their procedural shapes (device_models.h).
#pragma once

#include <memory>
#include <string>

#include "geometry/graphics_model.h"

namespace kw::geometry {
// A new empty model of the code; null for an unknown code or 4 and 5.
std::unique_ptr<GraphicsModel> CreateGraphicsModel(int32_t graphicsType);
// The type code for a geometry file name; geometryFile and materialFile may be changed (the
// ".ksg" stand-in for a missing ".obj" takes its name and drops the material file); ".qrm"
// and ".tvl" name the device shapes (4 and 5).
int32_t GraphicsTypeForFile(std::string& geometryFile, std::string& materialFile);
// Creates the model for the file, hands it the load rotation and loads it; null when the load
// fails (the model is then deleted, as the segment does).
std::unique_ptr<GraphicsModel> LoadSegmentGeometry(std::string geometryFile, std::string materialFile,
                                                   const float loadRotation[9]);
}  // namespace kw::geometry
