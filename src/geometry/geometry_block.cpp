// The geometry block of a segment in both workspace flavours and in binary geometry files: the
// flag and count records, the mesh as raw little-endian values (one record per number before
// 2007), and the part transform lists with their angle records.
#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "geometry/graphics_model.h"
#include "platform/archive.h"

static_assert(std::endian::native == std::endian::little, "raw geometry values are copied as stored");

namespace {

constexpr int32_t kTag = 20050128;
constexpr int32_t kAngleTag = 20090309;
// Blocks of this version or later hold their numbers raw; below it, each number is a record of its
// own. It sets both how ReadBlock reads and how many bytes it reckons for a number.
constexpr int32_t kRawLayoutVersion = 20070102;
// Bytes one stored number takes at least: a raw value, or a record (tag, code, value).
constexpr uint64_t kRawBytes = 4;
constexpr uint64_t kRecordBytes = 10;

// Raw values of either flavour.
class ValueStream {
 public:
  // The casts find out which flavour io is, and Write and Read then go to the stream beneath it.
  // io must outlive this object, which keeps only a reference and pointers.
  explicit ValueStream(RecordIo& io)
      : io_(io), archive_(dynamic_cast<ArchiveRecordIo*>(&io)), raw_(dynamic_cast<RawRecordIo*>(&io)) {}

  void Write(const void* data, size_t count) {
    if (count == 0) return;
    if (archive_) archive_->Archive().Write(data, count * 4);
    // Integer arrays come this way too: the stream is handed their 4-byte patterns as floats,
    // without conversion to a number.
    if (raw_) raw_->Stream().WriteFloats(static_cast<const float*>(data), count);
  }
  // count 4-byte values; false (the read failed) when the data cannot hold them.
  bool Read(void* data, size_t count) {
    if (count == 0) return !io_.Failed();
    // Dividing the bytes left, rather than multiplying count, keeps a huge count from overflowing:
    // 10 bytes left allow 2 values, and a count of 3 fails before anything is written to data.
    if (io_.Failed() || count > io_.BytesLeft() / 4) {
      io_.Fail();
      return false;
    }
    if (archive_) {
      archive_->Archive().ReadExact(data, count * 4);
      return true;
    }
    if (raw_) {
      scratch_.clear();
      if (!raw_->Stream().ReadFloats(scratch_, count)) return false;
      // Copies bit patterns, so the same path serves both float and int32_t targets.
      std::memcpy(data, scratch_.data(), count * 4);
      return true;
    }
    return false;
  }

 private:
  RecordIo& io_;
  ArchiveRecordIo* archive_;
  RawRecordIo* raw_;
  std::vector<float> scratch_;
};

// Writes exactly count values whatever the vector holds, since the counts are already in the file
// and the reader relies on them. Extra values are left off and missing ones become 0: a count of
// 12 with 9 values held adds three zeros.
void WriteFloats(ValueStream& out, const std::vector<float>& values, size_t count) {
  if (values.size() >= count) {
    out.Write(values.data(), count);
    return;
  }
  std::vector<float> padded(values);
  padded.resize(count, 0.0f);
  out.Write(padded.data(), count);
}

}  // namespace

// The version comes before the block, and ReadBlock picks its layout by the m_FileVersion set
// here; when the version step returns false, nothing of the block is read or written.
void GraphicsModel::Serialize(CArchive& ar) {
  if (!SerializeVersion(m_FileVersion, ar)) return;
  ArchiveRecordIo io(ar);
  SerializeBlock(io);
}

void GraphicsModel::SerializeRaw(CRawStream& stream) {
  if (!SerializeVersionRaw(m_FileVersion, stream)) return;
  RawRecordIo io(stream);
  SerializeBlock(io);
}

// Goes back to the stream under io and runs the full Serialize or SerializeRaw on it, so an
// embedded block carries its own version too.
void GraphicsModel::SerializeEmbedded(RecordIo& io) {
  if (auto* archive = dynamic_cast<ArchiveRecordIo*>(&io)) {
    Serialize(archive->Archive());
  } else if (auto* raw = dynamic_cast<RawRecordIo*>(&io)) {
    SerializeRaw(raw->Stream());
  }
}

void GraphicsModel::SerializeBlock(RecordIo& io) {
  if (io.IsStoring()) {
    WriteBlock(io);
    return;
  }
  // Messages belong to one load, so those of an earlier one are dropped first.
  loadMessages.clear();
  try {
    ReadBlock(io);
  } catch (...) {
    ClearMesh();
    throw;
  }
  if (io.Failed()) {
    ClearMesh();
    return;
  }
  ValidateMesh();
}

// Writes the current layout, in the very order ReadBlock takes it; a change to one needs the same
// change in the other. Negative counts are raised to 0, for vertexCount and normalCount in the
// object itself, for the parts only in a local copy.
void GraphicsModel::WriteBlock(RecordIo& io) {
  vertexCount = std::max(vertexCount, 0);
  normalCount = std::max(normalCount, 0);
  const int32_t parts = std::max(partCount, 0);
  const size_t p = static_cast<size_t>(parts);
  io.WriteBool(kTag, colorBySignal);
  io.WriteInt(kTag, longAxis);
  io.WriteBool(kTag, oneSided);
  io.WriteBool(kTag, counterClockwise);
  // The cast keeps the 16 bits: 65535 is stored as -1 and ReadBlock's cast back gives 65535 again.
  io.WriteShort(kTag, static_cast<int16_t>(reservedWord));
  io.WriteInt(kTag, graphicsType);
  io.WriteInt(kTag, parts);
  io.WriteInt(kTag, vertexCount);
  io.WriteInt(kTag, normalCount);
  ValueStream out(io);
  WriteFloats(out, ambient, p * 4);
  WriteFloats(out, diffuse, p * 4);
  WriteFloats(out, specular, p * 4);
  WriteFloats(out, emission, p * 4);
  WriteFloats(out, shininess, p);
  WriteFloats(out, vertices, static_cast<size_t>(vertexCount) * 3);
  WriteFloats(out, normals, static_cast<size_t>(normalCount) * 3);
  std::vector<int32_t> counts(p, 0);
  // Face counts are taken from the face lists themselves, so they always agree with the faces
  // written below; a part without a list counts 0.
  for (size_t i = 0; i < p && i < faces.size(); ++i) counts[i] = static_cast<int32_t>(faces[i].size());
  out.Write(counts.data(), p);
  std::vector<int32_t> run;
  for (size_t i = 0; i < p; ++i) {
    run.assign(static_cast<size_t>(counts[i]) * 3, 0);
    // There must be one normal triple for each face, so faces without one keep the zeros and
    // surplus normals are left off.
    for (size_t f = 0; f < static_cast<size_t>(counts[i]) && i < faceNormals.size() && f < faceNormals[i].size(); ++f)
      std::copy_n(faceNormals[i][f].data(), 3, &run[f * 3]);
    out.Write(run.data(), run.size());
  }
  for (size_t i = 0; i < p; ++i) {
    run.assign(static_cast<size_t>(counts[i]) * 4, 0);
    for (size_t f = 0; f < static_cast<size_t>(counts[i]); ++f) {
      // No bounds test is needed: counts[i] is above 0 only where faces[i] exists, and it is that
      // list's size.
      const GeometryFace& face = faces[i][f];
      run[f * 4] = face.count;
      // Four integers go out for a face: its count and the first three indices. The fourth index
      // is not stored.
      std::copy_n(face.index, 3, &run[f * 4 + 1]);
    }
    out.Write(run.data(), run.size());
  }
  out.Write(poseMatrix, 16);
  out.Write(storedMatrix, 9);
  out.Write(segmentScale, 3);
  io.WriteInt(kTag, static_cast<int32_t>(partTransforms.size()));
  for (const std::vector<GeometryTransform>& list : partTransforms) {
    io.WriteInt(kTag, static_cast<int32_t>(list.size()));
    for (const GeometryTransform& t : list) {
      float values[15];
      // The file's order is centre, rotation axis, scale, scale orientation axis, translation,
      // which is not the order of the struct's members, so the struct cannot be copied whole.
      std::copy_n(t.center, 3, values);
      std::copy_n(t.rotationAxis, 3, values + 3);
      std::copy_n(t.scale, 3, values + 6);
      std::copy_n(t.scaleOrientationAxis, 3, values + 9);
      std::copy_n(t.translation, 3, values + 12);
      out.Write(values, 15);
    }
    // The angles follow as records after all the vectors of the list, not beside each transform;
    // the reader needs the same two passes.
    for (const GeometryTransform& t : list) {
      io.WriteFloat(kAngleTag, t.rotationAngle);
      io.WriteFloat(kAngleTag, t.scaleOrientationAngle);
    }
  }
}

// Takes the block in WriteBlock's order and checks each count against the bytes left before it
// sizes anything by it, so a damaged count cannot cause a huge allocation. On failure it simply
// returns, leaving the clearing to SerializeBlock.
void GraphicsModel::ReadBlock(RecordIo& io) {
  const int32_t version = m_FileVersion;
  // Defaults come first, so that a field whose record is not read holds a known value and not that
  // of an earlier load.
  colorBySignal = false;
  longAxis = 2;
  oneSided = true;
  counterClockwise = true;
  reservedWord = 0;
  graphicsType = 0;
  int32_t parts = 0;
  vertexCount = 0;
  normalCount = 0;
  io.ReadBool(version, kTag, colorBySignal);
  io.ReadInt(version, kTag, longAxis);
  io.ReadBool(version, kTag, oneSided);
  io.ReadBool(version, kTag, counterClockwise);
  int16_t reserved = 0;
  if (io.ReadShort(version, kTag, reserved)) reservedWord = static_cast<uint16_t>(reserved);
  io.ReadInt(version, kTag, graphicsType);
  io.ReadInt(version, kTag, parts);
  io.ReadInt(version, kTag, vertexCount);
  io.ReadInt(version, kTag, normalCount);
  if (version < kTag) AddLoadMessage("Warning! The geometry was stored before 2005 and is not read.");
  if (parts < 0 || vertexCount < 0 || normalCount < 0) {
    AddLoadMessage("Warning! The stored geometry has a negative count; its mesh is left empty.");
    parts = std::max(parts, 0);
    vertexCount = std::max(vertexCount, 0);
    normalCount = std::max(normalCount, 0);
  }
  const bool rawLayout = version >= kRawLayoutVersion;
  const uint64_t unit = rawLayout ? kRawBytes : kRecordBytes;
  // Counts in numbers, not bytes, and in floating point, so that products of large counts cannot
  // wrap: 2,000,000,000 vertices make 6,000,000,000 numbers, beyond 32 bits.
  auto fits = [&](long double numbers) {
    return numbers * static_cast<long double>(unit) <= static_cast<long double>(io.BytesLeft());
  };
  // what: the counts refused, as "12 faces".
  auto refuse = [&](const std::string& what) {
    AddLoadMessage("Warning! The stored geometry holds counts its data cannot hold; it is not read.");
    ClearMesh();
    io.Refuse("the stored geometry's " + what + " are more than the " + std::to_string(io.BytesLeft()) +
              " bytes left can hold");
  };
  // A part takes 18 numbers: four colours of 4, a shininess and a face count. The closing 28 are
  // the pose matrix (16), the stored matrix (9) and the scale (3), which every block has.
  const long double meshNumbers = static_cast<long double>(parts) * 18.0L + static_cast<long double>(vertexCount) * 3.0L +
                                  static_cast<long double>(normalCount) * 3.0L + 28.0L;
  if (!fits(meshNumbers))
    return refuse(std::to_string(parts) + " parts, " + std::to_string(vertexCount) + " vertices and " +
                  std::to_string(normalCount) + " normals");

  // The reads below write through data() into the colour, shininess and face count arrays, so
  // these must have their size for all parts by then.
  AllocateParts(parts);
  const size_t p = static_cast<size_t>(parts);
  vertices.assign(static_cast<size_t>(vertexCount) * 3, 0.0f);
  normals.assign(static_cast<size_t>(normalCount) * 3, 0.0f);
  ValueStream in(io);
  // Gives both layouts one call: a single raw block, or one record for each number in older files.
  auto readFloats = [&](float* data, size_t count) {
    if (rawLayout) return in.Read(data, count);
    for (size_t i = 0; i < count; ++i) io.ReadFloat(version, kTag, data[i]);
    return !io.Failed();
  };
  auto readInts = [&](int32_t* data, size_t count) {
    if (rawLayout) return in.Read(data, count);
    for (size_t i = 0; i < count; ++i) io.ReadInt(version, kTag, data[i]);
    return !io.Failed();
  };
  // The order of the calls is the order in the file, and the first that fails stops the rest.
  if (!readFloats(ambient.data(), p * 4) || !readFloats(diffuse.data(), p * 4) ||
      !readFloats(specular.data(), p * 4) || !readFloats(emission.data(), p * 4) ||
      !readFloats(shininess.data(), p) || !readFloats(vertices.data(), vertices.size()) ||
      !readFloats(normals.data(), normals.size()) || !readInts(partFaceCounts.data(), p))
    return;
  long double faceTotal = 0;
  for (int32_t& count : partFaceCounts) {
    if (count < 0) {
      AddLoadMessage("Warning! A part of the stored geometry has a negative face count; it has no faces.");
      // The zero goes back into partFaceCounts, which the sizes below are taken from.
      count = 0;
    }
    faceTotal += count;
  }
  // A face takes 7 numbers, 3 normal indices, its count and 3 vertex indices, and the 28 still
  // follow. So 100 faces need 728 numbers, 2912 bytes in the raw layout.
  if (!fits(faceTotal * 7.0L + 28.0L)) return refuse(std::to_string(static_cast<long long>(faceTotal)) + " faces");
  std::vector<int32_t> run;
  for (size_t i = 0; i < p; ++i) {
    faceNormals[i].assign(static_cast<size_t>(partFaceCounts[i]), FaceNormals{0, 0, 0});
    faces[i].assign(static_cast<size_t>(partFaceCounts[i]), GeometryFace{});
  }
  for (size_t i = 0; i < p; ++i) {
    // A part without faces has no first element to point at; null is harmless there because the
    // count is 0. Otherwise the triples lie back to back and are filled in one read.
    if (!readInts(faceNormals[i].empty() ? nullptr : faceNormals[i][0].data(), faceNormals[i].size() * 3)) return;
  }
  // Faces are read a block at a time through one small buffer, no larger than the largest part.
  constexpr size_t kBlockFaces = 16384;
  size_t largest = 0;
  for (const auto& part : faces) largest = std::max(largest, part.size());
  run.resize(std::min(kBlockFaces, largest) * 4);
  for (size_t i = 0; i < p; ++i) {
    // A part of 40000 faces is read in blocks of 16384, 16384 and 7232.
    for (size_t start = 0; start < faces[i].size(); start += kBlockFaces) {
      const size_t n = std::min(kBlockFaces, faces[i].size() - start);
      if (!readInts(run.data(), n * 4)) return;
      for (size_t f = 0; f < n; ++f) {
        GeometryFace& face = faces[i][start + f];
        // Only three indices are stored, so every stored face draws its triangle: a quad keeps its
        // count (it is written back as it was read) with its third corner repeated.
        const int32_t stored = run[f * 4];
        // Any stored count other than 4 becomes 3. A record of 4, 7, 8, 9 gives a quad with the
        // indices 7, 8, 9, 9.
        face.count = stored == 4 ? 4 : 3;
        std::copy_n(&run[f * 4 + 1], 3, face.index);
        face.index[3] = face.index[2];
      }
    }
  }
  if (!readFloats(poseMatrix, 16) || !readFloats(storedMatrix, 9) || !readFloats(segmentScale, 3)) return;

  int32_t lists = 0;
  io.ReadInt(version, kTag, lists);
  if (lists < 0) {
    AddLoadMessage("Warning! The stored geometry has a negative transform count; its parts have no transforms.");
    lists = 0;
  }
  // In the raw layout 2.5 numbers of 4 bytes are the 10 bytes of one record.
  if (!fits(static_cast<long double>(lists) * 2.5L))  // a count record each
    return refuse(std::to_string(lists) + " transform lists");
  partTransforms.assign(static_cast<size_t>(lists), {});
  for (std::vector<GeometryTransform>& list : partTransforms) {
    int32_t records = 0;
    io.ReadInt(version, kTag, records);
    if (records < 0) {
      AddLoadMessage("Warning! The stored geometry has a negative transform count; a part has no transforms.");
      records = 0;
    }
    // Covers the 15 vector components only, 60 bytes a transform when raw; the angle records come
    // after them.
    if (!fits(static_cast<long double>(records) * 15.0L)) return refuse(std::to_string(records) + " transforms of a part");
    list.assign(static_cast<size_t>(records), GeometryTransform{});
    for (GeometryTransform& t : list) {
      float values[15];
      if (!readFloats(values, 15)) return;
      GeometryTransform read;
      std::copy_n(values, 3, read.center);
      std::copy_n(values + 3, 3, read.rotationAxis);
      std::copy_n(values + 6, 3, read.scale);
      std::copy_n(values + 9, 3, read.scaleOrientationAxis);
      std::copy_n(values + 12, 3, read.translation);
      t = read;
    }
    // Blocks in the older layout have no angles read, so these stay 0, which means the turn is
    // left out.
    if (rawLayout) {
      for (GeometryTransform& t : list) {
        io.ReadFloat(version, kAngleTag, t.rotationAngle);
        io.ReadFloat(version, kAngleTag, t.scaleOrientationAngle);
      }
    }
  }
}
