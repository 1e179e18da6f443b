// GrModelKSXBinary: the geometry of a binary geometry file (".ksg"): a workspace archive whose
// document is the geometry itself, so the version header comes twice (the second one governs),
// followed by the geometry block.
#pragma once

#include <string>

#include "geometry/graphics_model.h"

class GrModelKSXBinary : public GraphicsModel {
 public:
  KW_DECLARE_DYNCREATE(GrModelKSXBinary);
  GrModelKSXBinary();

  // Reads the file from the model folder or by its own name; always true. A missing, foreign or
  // damaged file leaves the model empty with a warning.
  bool LoadGeometryFile(std::string geometryFile, std::string materialFile) override;
  void Serialize(CArchive& ar) override;
  // Reads a whole binary geometry file from bytes, or from an open file (the loader's step after
  // opening it).
  void ReadFileBytes(const std::string& bytes, const std::string& name);
  void ReadFile(CFile& file, const std::string& name);
};
