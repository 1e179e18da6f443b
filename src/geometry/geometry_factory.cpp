/*
 * Picks a geometry class and loads it. LoadSegmentGeometry runs the whole path: the file name
 * gives a type code, the code gives an empty model, and the model loads the file.
 * CreateGraphicsModel also serves codes that no file name leads to, such as kGraphicsWavefront.
 */
#include "geometry/geometry_factory.h"

#include <string_view>

#include "core/strings.h"
#include "geometry/device_models.h"
#include "geometry/ksg_model.h"
#include "geometry/model_folder.h"
#include "geometry/vrml_model.h"
#include "geometry/wavefront_models.h"

namespace kw::geometry {

namespace {
bool EndsWith(std::string_view name, std::string_view ending) {
  // Ignores case. The size test comes first because the subtraction would wrap for a name shorter
  // than the ending.
  return name.size() >= ending.size() && CompareNoCase(name.substr(name.size() - ending.size()), ending) == 0;
}
}  // namespace

std::unique_ptr<GraphicsModel> CreateGraphicsModel(int32_t graphicsType) {
  switch (graphicsType) {
    case kGraphicsWavefront:
      return std::make_unique<WavefrontModel>();
    case kGraphicsMaya:
      return std::make_unique<MayaModel>();
    case kGraphicsVrml:
      return std::make_unique<GrModelVRML>();
    case kGraphicsKsxBinary:
      return std::make_unique<GrModelKSXBinary>();
    case kGraphicsQuorvin:
      return std::make_unique<GrModelQuorvin>();
    case kGraphicsTarvel:
      return std::make_unique<GrModelTarvel>();
    default:
      return nullptr;
  }
}

// A name with no known ending counts as kGraphicsMaya, so the result always has a class.
int32_t GraphicsTypeForFile(std::string& geometryFile, std::string& materialFile) {
  if (EndsWith(geometryFile, ".wrl")) return kGraphicsVrml;
  if (EndsWith(geometryFile, ".ksg")) return kGraphicsKsxBinary;
  if (EndsWith(geometryFile, ".qrm")) return kGraphicsQuorvin;
  if (EndsWith(geometryFile, ".tvl")) return kGraphicsTarvel;
  if (EndsWith(geometryFile, ".obj")) {
    const std::string binary = geometryFile.substr(0, geometryFile.size() - 4) + ".ksg";
    bool found = false;
    // The ".obj" keeps its type if it is found, or if no ".ksg" is found either. Only a missing
    // "foot.obj" beside an existing "foot.ksg" is swapped.
    if (FindModelFile(geometryFile, &found).empty() || !found) {
      bool binaryInFolder = false;
      if (!FindModelFile(binary, &binaryInFolder).empty() && binaryInFolder) {
        geometryFile = binary;
        materialFile.clear();
        return kGraphicsKsxBinary;
      }
    }
  }
  return kGraphicsMaya;
}

std::unique_ptr<GraphicsModel> LoadSegmentGeometry(std::string geometryFile, std::string materialFile,
                                                   const float loadRotation[9]) {
  // Must come before the load, since it may rewrite both names; they are copies, so the caller's
  // strings stay as they were.
  const int32_t type = GraphicsTypeForFile(geometryFile, materialFile);
  std::unique_ptr<GraphicsModel> model = CreateGraphicsModel(type);
  if (!model) return nullptr;
  // Given before the load, so that it is in place while the file is read; null leaves the model's
  // own rotation.
  if (loadRotation) model->SetLoadRotation(loadRotation);
  if (!model->LoadGeometryFile(geometryFile, materialFile)) return nullptr;
  return model;
}

}  // namespace kw::geometry
