// Shared fixtures of the geometry tests: a small two-part mesh, and the geometry block written
// in either workspace flavour or as a binary geometry file.
#pragma once

#include <cstring>
#include <string>

#include "core/persistent_object.h"
#include "core/raw_stream.h"
#include "geometry/graphics_model.h"
#include "platform/archive.h"

inline void FillTwoPartModel(GraphicsModel& m) {
  m.partCount = 2;
  m.vertexCount = 4;
  m.normalCount = 4;
  m.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0.5f};
  m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, -1};
  m.faces = {{GeometryFace{3, {0, 1, 2, 0}}, GeometryFace{4, {0, 1, 2, 3}}}, {GeometryFace{3, {1, 2, 3, 0}}}};
  m.faceNormals = {{FaceNormals{0, 1, 2}, FaceNormals{0, 1, 2}}, {FaceNormals{1, 2, 3}}};
  m.partFaceCounts = {2, 1};
  m.ambient = {0.1f, 0.2f, 0.3f, 1, 0.4f, 0.5f, 0.6f, 1};
  m.diffuse = {0.7f, 0.8f, 0.9f, 1, 0.6f, 0.5f, 0.4f, 0.75f};
  m.specular.assign(8, 0.5f);
  m.emission = {0, 0, 0, 1, 0.1f, 0, 0, 1};
  m.shininess = {20.0f, 89.6f};
  GeometryTransform t;
  t.translation[0] = 1, t.translation[1] = 2, t.translation[2] = 3;
  t.rotationAxis[0] = 0, t.rotationAxis[1] = 1, t.rotationAxis[2] = 0;
  t.rotationAngle = 45.0f;
  t.scaleOrientationAngle = 10.0f;
  m.partTransforms = {{t}};
  m.colorBySignal = true;
  m.longAxis = 1;
  m.oneSided = false;
  m.reservedWord = 7;
  m.graphicsType = kGraphicsMaya;
  m.poseMatrix[12] = 0.25f;
  m.storedMatrix[4] = 1.5f;
  m.segmentScale[1] = 0.42f;
}

// The block of the model in the archive flavour, embedded (no header of its own).
inline std::string ArchiveBlock(GraphicsModel& m) {
  KWSerializeDocument document;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, &document);
    m.Serialize(ar);
    ar.Flush();
  }
  return std::string(file.Bytes().begin(), file.Bytes().end());
}

// The block read back from archive bytes with the document's version.
inline void ReadArchiveBlock(GraphicsModel& m, const std::string& bytes, int32_t version) {
  KWSerializeDocument document;
  document.m_FileVersion = version;
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load, &document);
  m.Serialize(ar);
}

// The raw flavour: the stream header (written by the first object), then the block.
inline std::string RawStreamBytes(GraphicsModel& m) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  m.SerializeRaw(stream);
  stream.Flush();
  return stream.WrittenBytes();
}

inline std::string WithRawVersion(std::string bytes, int32_t version) {
  std::memcpy(&bytes[10], &version, 4);
  return bytes;
}

inline bool ReadRawStream(GraphicsModel& m, const std::string& bytes) {
  CRawStream stream;
  stream.OpenMemory(bytes);
  m.SerializeRaw(stream);
  return !stream.Failed();
}

inline std::string Int32Bytes(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A binary geometry file: the header twice, then the block.
inline std::string KsgBytes(const std::string& block, int32_t first, int32_t second) {
  return "BREVANTINC" + Int32Bytes(first) + "BREVANTINC" + Int32Bytes(second) + block;
}
