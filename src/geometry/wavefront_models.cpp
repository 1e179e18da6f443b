/*
 * Loads Maya object geometry with per-part colours, and saves or restores both model kinds through
 * an archive. A load reads the mesh first, then picks a colour parser by the ending of the
 * material file's name. Both parsers give every part the defaults, then overwrite parts whose
 * material name matches. Colours lie in flat arrays of four floats per part, sized from partCount,
 * so the part count must be settled before any colour step.
 */
#include "geometry/wavefront_models.h"

#include <algorithm>
#include <sstream>

#include "core/record_io.h"
#include "core/strings.h"
#include "core/text_lines.h"
#include "geometry/model_folder.h"
#include "geometry/part_names.h"
#include "geometry/text_numbers.h"

KW_IMPLEMENT_SERIAL(MayaModel, GraphicsModel, 1)
KW_IMPLEMENT_SERIAL(WavefrontModel, GraphicsModel, 1)

namespace {
// Marks the layout flags and vertex statistics in the archive; a load skips these records for file
// versions below this value.
constexpr int32_t kWavefrontTag = 20050128;
const char kMatchBlanks[] = " \t\n\r\f\v";

// Fields count from 0 and the keyword is field 0: for "Kd 0.8 0.2 0.1", n = 1 gives 0.8.
float FieldValue(const std::string& line, int n) {
  return static_cast<float>(kw::geometry::ParseDouble(GetLineField(line, n, false).c_str()));
}

// Tests the last three letters without a dot, so "shades.COL" and "protocol" both match. The
// length check keeps size() - 3 from wrapping around.
bool EndsWithCol(const std::string& name) {
  if (name.size() < 3) return false;
  return CompareNoCase(name.substr(name.size() - 3), "col") == 0;
}
}  // namespace

MayaModel::MayaModel() { graphicsType = kGraphicsMaya; }
WavefrontModel::WavefrontModel() { graphicsType = kGraphicsWavefront; }

void MayaModel::SetDefaultPartColours() {
  // A negative count becomes 0 here; cast directly, it would turn into a huge size.
  const size_t parts = static_cast<size_t>(std::max(partCount, 0));
  ambient.resize(parts * 4);
  diffuse.resize(parts * 4);
  specular.resize(parts * 4);
  emission.resize(parts * 4);
  shininess.resize(parts);
  for (size_t p = 0; p < parts; ++p) {
    const float a[4] = {0.35f, 0.35f, 0.35f, 1.0f}, d[4] = {0.7f, 0.7f, 0.7f, 1.0f},
                s[4] = {0.5f, 0.5f, 0.5f, 1.0f}, e[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::copy_n(a, 4, &ambient[p * 4]);
    std::copy_n(d, 4, &diffuse[p * 4]);
    std::copy_n(s, 4, &specular[p * 4]);
    std::copy_n(e, 4, &emission[p * 4]);
    shininess[p] = 0.89f;
  }
}

// Colours every part that uses the material, since several may share it. SetDefaultPartColours
// must have sized the arrays; the loop stops at the shorter of the name and shininess lists.
void MayaModel::ApplyColours(const std::string& material, const float a[4], const float d[4], const float s[4],
                             const float e[4], float shine) {
  for (size_t p = 0; p < partMaterialNames.size() && p < shininess.size(); ++p) {
    // Trims a copy, so the stored name keeps its blanks.
    std::string name = partMaterialNames[p];
    TrimLeftChars(name, kMatchBlanks);
    TrimRightChars(name, kMatchBlanks);
    if (CompareNoCase(name, material) != 0) continue;
    std::copy_n(a, 4, &ambient[p * 4]);
    std::copy_n(d, 4, &diffuse[p * 4]);
    std::copy_n(s, 4, &specular[p * 4]);
    std::copy_n(e, 4, &emission[p * 4]);
    shininess[p] = shine;
  }
}

// A material's values are gathered line by line and applied only when the next newmtl line or the
// end of the text closes it.
void MayaModel::ParseMtlText(const std::string& bytes) {
  SetDefaultPartColours();
  std::istringstream in(bytes);  // not the number rule: the file's lines
  // Working values before the first Ka, Kd or Ks line: those that give the default colours.
  float ka[3] = {0.875f, 0.875f, 0.875f}, kd[3] = {1, 1, 1}, ks[3] = {1, 1, 1};
  float ns = 0.89f;
  std::string current;
  bool started = false;
  // Captures by reference, so each call uses the values of that moment. A Kd of 0.5 becomes a
  // diffuse of 0.35.
  auto apply = [&] {
    const float a[4] = {ka[0] * 0.4f, ka[1] * 0.4f, ka[2] * 0.4f, 1.0f};
    const float d[4] = {kd[0] * 0.7f, kd[1] * 0.7f, kd[2] * 0.7f, 1.0f};
    const float s[4] = {ks[0] * 0.5f, ks[1] * 0.5f, ks[2] * 0.5f, 1.0f};
    const float e[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ApplyColours(current, a, d, s, e, ns);
  };
  while (in.peek() != std::char_traits<char>::eof()) {
    const std::string line = ReadTextLine(in, false, true);
    const std::string key = GetLineField(line, 0, false);
    // Lines before the first newmtl belong to no material and are ignored, colour lines included.
    if (!started) {
      if (CompareNoCase(key, "newmtl") == 0) {
        started = true;
        current = GetLineField(line, 1, false);
      }
      continue;
    }
    if (CompareNoCase(key, "newmtl") == 0) {
      // Must run before current changes, or the finished colours would go to the next material.
      // The working values are not reset: a material without a Kd line keeps the previous one's.
      apply();
      current = GetLineField(line, 1, false);
    } else if (CompareNoCase(key, "Ka") == 0) {
      for (int i = 0; i < 3; ++i) ka[i] = FieldValue(line, i + 1);
    } else if (CompareNoCase(key, "Kd") == 0) {
      for (int i = 0; i < 3; ++i) kd[i] = FieldValue(line, i + 1);
    } else if (CompareNoCase(key, "Ks") == 0) {
      for (int i = 0; i < 3; ++i) ks[i] = FieldValue(line, i + 1);
    } else if (CompareNoCase(key, "Ns") == 0) {
      ns = FieldValue(line, 1);
    }
  }
  // No newmtl follows the last material, so it is applied here.
  if (started) apply();
}

// Each record is a WIRESHADER: line and the seven lines after it, taken by position; their own
// keywords are not checked.
void MayaModel::ParseColText(const std::string& bytes) {
  SetDefaultPartColours();
  std::istringstream in(bytes);  // not the number rule: the file's lines
  // Gives an empty line at the end of the text, so a record cut short still fills its block.
  auto next = [&in] { return in.peek() == std::char_traits<char>::eof() ? std::string() : ReadTextLine(in, true, false); };
  while (in.peek() != std::char_traits<char>::eof()) {
    const std::string first = next();
    if (CompareNoCase(GetLineField(first, 0, false), "WIRESHADER:") != 0) continue;
    const std::string name = GetLineField(first, 1, false);
    std::string block[7];
    for (std::string& line : block) line = next();
    // Scales 0 to 255 down to 0 to 1: 51 becomes 0.2, and a diffuse factor of 0.5 then gives 0.1.
    const float r = FieldValue(block[0], 1) / 255.0f, g = FieldValue(block[0], 2) / 255.0f,
                b = FieldValue(block[0], 3) / 255.0f;
    const float specularFactor = FieldValue(block[1], 1);
    const float shine = FieldValue(block[2], 1);
    // block[3] is read to keep the position but not used.
    const float diffuseFactor = FieldValue(block[4], 1);
    const float ambientFactor = FieldValue(block[5], 1);
    const float alpha = FieldValue(block[6], 1);
    const float a[4] = {r * ambientFactor, g * ambientFactor, b * ambientFactor, alpha};
    const float d[4] = {r * diffuseFactor, g * diffuseFactor, b * diffuseFactor, alpha};
    const float s[4] = {r * specularFactor, g * specularFactor, b * specularFactor, alpha};
    const float e[4] = {0.0f, 0.0f, 0.0f, alpha};
    ApplyColours(name, a, d, s, e, shine);
  }
}

bool MayaModel::LoadGeometryFile(std::string geometryFile, std::string materialFile) {
  graphicsType = kGraphicsMaya;
  loadMessages.clear();
  bool inModelFolder = false;
  std::string path, bytes;
  if (!ReadGeometryBytes(geometryFile, path, bytes, &inModelFolder)) return false;
  if (!ReadObjText(bytes)) {
    AddLoadMessage("Error! The geometry file " + path + " is not read: it holds no part.");
    return false;
  }
  if (materialFile.empty()) {
    SetDefaultPartColours();
    return true;
  }
  // The material is looked for only where the geometry was found: in the model folder, or under
  // the name as given.
  const std::string materialPath =
      inModelFolder ? kw::geometry::JoinModelPath(kw::geometry::ModelFolder(), materialFile) : materialFile;
  std::string material;
  if (!kw::geometry::ReadWholeFile(materialPath, material)) {
    SetDefaultPartColours();
    AddLoadMessage("Warning! The material file " + materialFile + " was not found; the geometry keeps its default colours.");
    // A missing material file is no failure: the mesh is usable, so the load still succeeds.
    return true;
  }
  if (EndsWithCol(materialFile)) {
    ParseColText(material);
  } else {
    ParseMtlText(material);
  }
  return true;
}

void MayaModel::Serialize(CArchive& ar) {
  if (!SerializeVersion(m_FileVersion, ar)) return;
  // The base goes first because the name lists below are sized by the inherited partCount.
  GraphicsModel::Serialize(ar);
  graphicsType = kGraphicsMaya;
  ArchiveRecordIo io(ar);
  const size_t parts = static_cast<size_t>(std::max(partCount, 0));
  kw::geometry::SerializePartNames(io, m_FileVersion, partNames, parts);
  kw::geometry::SerializePartNames(io, m_FileVersion, partMaterialNames, parts);
  // This order is the record order for both storing and loading; changing it would mix up the
  // flags of existing archives.
  bool* flags[3] = {&crossroadsLayout, &generalLayout, &normalsMissing};
  if (io.IsStoring()) {
    for (bool* flag : flags) io.WriteBool(kWavefrontTag, *flag);
    for (float value : vertexStatistics) io.WriteFloat(kWavefrontTag, value);
    return;
  }
  // Cleared before the version check, so an older archive leaves no values from an earlier load.
  for (bool* flag : flags) *flag = false;
  std::fill_n(vertexStatistics, 9, 0.0f);
  if (m_FileVersion <= 20050127) return;
  for (bool* flag : flags) io.ReadBool(m_FileVersion, kWavefrontTag, *flag);
  for (float& value : vertexStatistics) io.ReadFloat(m_FileVersion, kWavefrontTag, value);
}

// Same order as MayaModel's, but without flags or statistics, so no version check is needed after
// the names.
void WavefrontModel::Serialize(CArchive& ar) {
  if (!SerializeVersion(m_FileVersion, ar)) return;
  GraphicsModel::Serialize(ar);
  graphicsType = kGraphicsWavefront;
  ArchiveRecordIo io(ar);
  const size_t parts = static_cast<size_t>(std::max(partCount, 0));
  kw::geometry::SerializePartNames(io, m_FileVersion, partNames, parts);
  kw::geometry::SerializePartNames(io, m_FileVersion, partMaterialNames, parts);
}
