#include "geometry/ksg_model.h"

#include "geometry/model_folder.h"
#include "platform/archive.h"

KW_IMPLEMENT_SERIAL(GrModelKSXBinary, GraphicsModel, 1)

GrModelKSXBinary::GrModelKSXBinary() { graphicsType = kGraphicsKsxBinary; }

void GrModelKSXBinary::Serialize(CArchive& ar) {
  if (!SerializeVersion(m_FileVersion, ar)) {
    ClearMesh();
    return;
  }
  GraphicsModel::Serialize(ar);
  graphicsType = kGraphicsKsxBinary;
}

void GrModelKSXBinary::ReadFileBytes(const std::string& bytes, const std::string& name) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load, this);
  try {
    Serialize(ar);
  } catch (const CArchiveException&) {
    ClearMesh();
    AddLoadMessage("Warning! The geometry file " + name + " ends early; the segment shows no geometry.");
  }
  graphicsType = kGraphicsKsxBinary;
}

bool GrModelKSXBinary::LoadGeometryFile(std::string geometryFile, std::string /*materialFile*/) {
  graphicsType = kGraphicsKsxBinary;
  loadMessages.clear();
  const std::string path = kw::geometry::FindModelFile(geometryFile);
  std::string bytes;
  if (path.empty() || !kw::geometry::ReadWholeFile(path, bytes)) {
    AddLoadMessage("Warning! The geometry file " + geometryFile + " was not found.");
    return true;
  }
  ReadFileBytes(bytes, geometryFile);
  RotateGeometry();
  return true;
}
