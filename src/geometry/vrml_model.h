// GrModelVRML: segment geometry read from a VRML 2.0 file, one part per Shape, with the shapes'
// materials and transforms; its archive form adds the part-name tables.
#pragma once

#include <string>
#include <vector>

#include "geometry/graphics_model.h"

class VRMLFile;

class GrModelVRML : public GraphicsModel {
 public:
  KW_DECLARE_DYNCREATE(GrModelVRML);
  GrModelVRML();

  // False when the file opens neither in the model folder nor by its own name.
  bool LoadGeometryFile(std::string geometryFile, std::string materialFile) override;
  void Serialize(CArchive& ar) override;
  // Builds the mesh from a read file; baseName names the parts.
  void BuildFromFile(const VRMLFile& file, const std::string& fileName);

  std::vector<std::string> partNames;
  std::vector<std::string> partMaterialNames;
};
