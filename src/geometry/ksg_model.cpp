/*
 * Fills a GraphicsModel from a binary geometry file. LoadGeometryFile opens the file and ReadFile
 * wraps it in an archive for Serialize; ReadFileBytes enters at ReadFile with bytes in memory, so
 * it does not apply the load rotation.
 */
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
  // Set again so that the type code is this class's, whatever the base left there.
  graphicsType = kGraphicsKsxBinary;
}

void GrModelKSXBinary::ReadFileBytes(const std::string& bytes, const std::string& name) {
  CMemFile file(bytes.data(), bytes.size());
  ReadFile(file, name);
}

void GrModelKSXBinary::ReadFile(CFile& file, const std::string& name) {
  CArchive ar(&file, CArchive::load, this);
  try {
    Serialize(ar);
  } catch (const CArchiveException&) {
    // The exception can come midway through the block, so the half-read mesh is discarded before
    // the warning.
    ClearMesh();
    AddLoadMessage("Warning! The geometry file " + name + " ends early; the segment shows no geometry.");
  }
  graphicsType = kGraphicsKsxBinary;
}

bool GrModelKSXBinary::LoadGeometryFile(std::string geometryFile, std::string /*materialFile*/) {
  graphicsType = kGraphicsKsxBinary;
  loadMessages.clear();
  const std::string path = kw::geometry::FindModelFile(geometryFile);
  CDiskFile file;
  if (path.empty() || !file.Open(path, CDiskFile::modeRead)) {
    AddLoadMessage("Warning! The geometry file " + geometryFile + " was not found.");
    return true;
  }
  ReadFile(file, geometryFile);
  RotateGeometry();
  return true;
}
