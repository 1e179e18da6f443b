// The Wavefront geometry of segments: MayaModel reads an object file (".obj") and the material
// library (".mtl") or colour file ("...col") named with it; WavefrontModel only carries a mesh
// that a workspace restores. Both keep part names and part material names beside the mesh.
#pragma once

#include <string>
#include <vector>

#include "geometry/graphics_model.h"

class MayaModel : public GraphicsModel {
 public:
  KW_DECLARE_DYNCREATE(MayaModel);
  MayaModel();

  // Reads the object file (model folder first, then its own name) and its material file. False
  // when the object file opens under neither name or holds no part. A material file that does not
  // open leaves the default colours and a warning.
  bool LoadGeometryFile(std::string geometryFile, std::string materialFile) override;
  void Serialize(CArchive& ar) override;

  // The object-file steps of the load on a file's bytes: layout, counts, mesh, normals, load
  // rotation, pose and scale. False when the file holds no part.
  bool ReadObjText(const std::string& bytes);
  // Every part to the default colours; then a material library or a colour file over them.
  void SetDefaultPartColours();
  void ParseMtlText(const std::string& bytes);
  void ParseColText(const std::string& bytes);

  bool crossroadsLayout = false;
  bool generalLayout = false;
  bool normalsMissing = false;
  std::vector<std::string> partNames;
  std::vector<std::string> partMaterialNames;
  // Centroid x, y, z; minimum x, y, z; maximum x, y, z (general layout).
  float vertexStatistics[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

 private:
  void ApplyColours(const std::string& material, const float ambient[4], const float diffuse[4],
                    const float specular[4], const float emission[4], float shininess);
};

class WavefrontModel : public GraphicsModel {
 public:
  KW_DECLARE_DYNCREATE(WavefrontModel);
  WavefrontModel();
  void Serialize(CArchive& ar) override;

  std::vector<std::string> partNames;
  std::vector<std::string> partMaterialNames;
};
