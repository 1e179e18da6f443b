/*
 * Writes and reads the geometry block of one segment, with the tag set and rules of the given
 * format. Storing and reading are two branches of one function, so a record added, dropped or
 * moved in one needs the same change in the other, at the same tag. Reading collects placement and
 * colour mapping in locals, then rebuilds the graphics model from embedded data or from the
 * geometry file, and applies the locals last. Small helpers carry names as character records,
 * float arrays and version-dependent bools.
 */
#include "models/core/segment_graphics_record.h"

#include <string>
#include <vector>

#include "core/record_io.h"
#include "core/strings.h"
#include "geometry/geometry_factory.h"
#include "models/core/model_results.h"
#include "models/core/record_refusal.h"
#include "models/core/segment_base.h"
#include "workspace/document/document_globals.h"

namespace {

constexpr int32_t kNameLimit = 1 << 16;
constexpr int32_t kColourLimit = 1 << 20;

// One length record, then one record per character: "ab" gives 2, 'a', 'b'.
void WriteChars(RecordIo& io, int32_t tag, const std::string& text) {
  io.WriteInt(tag, static_cast<int32_t>(text.size()));
  for (char c : text) io.WriteChar(tag, c);
}

// A length and that many character records; false (the read failed) for a length the bytes left
// cannot hold.
bool ReadChars(RecordIo& io, int32_t version, int32_t tag, std::string& text) {
  int32_t length = 0;
  if (!ReadCountUpTo(io, version, tag, 7, kNameLimit, "characters of a segment graphic's name", length)) return false;
  text.clear();
  for (int32_t i = 0; i < length && !io.Failed(); ++i) {
    char character = 0;
    io.ReadChar(version, tag, character);
    // Zero characters are dropped, so the text can be shorter than the stored length: 'a', 0, 'b'
    // gives "ab".
    if (character != 0) text += character;
  }
  return !io.Failed();
}

}  // namespace

// Without the notice an older file leaves value untouched, so callers set their default before the
// call.
bool ReadSegmentBool(RecordIo& io, int32_t version, int32_t tag, bool& value, bool report) {
  if (version < tag) {
    if (report && dynamic_cast<RawRecordIo*>(&io) != nullptr) {
      kw::models::ShowModelNotice("Read Error.", kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, LOG_ERROR);
      value = false;
    }
    return false;
  }
  return io.ReadBool(version, tag, value);
}

bool SerializeSegmentGraphics(RecordIo& io, int32_t v, CSegment_Base& segment, const SegmentGraphicsFormat& f) {
  if (io.IsStoring()) {
    GraphicsModel* g = segment.graphicsModel.get();
    // A missing model or a type outside 1 to 6 is stored as 0, which ends the block: type 5 with a
    // model writes 5, type 7 writes 0.
    int32_t kind = g != nullptr && segment.graphicsType >= 1 && segment.graphicsType <= 6 ? segment.graphicsType : 0;
    if (f.needsFileName && segment.graphicsFile.empty()) kind = 0;
    io.WriteInt(f.blockTag, kind);
    if (kind == 0) return true;
    SerializeSegmentFloats(io, v, f.blockTag, segment.axisMatrix.data(), 9);
    WriteChars(io, f.blockTag, segment.graphicsFile);
    WriteChars(io, f.blockTag, segment.materialFile);
    GeometryPlacement placement = g->Placement();
    SerializeSegmentFloats(io, v, f.rotationTag, placement.rotation.data(), 3);
    SerializeSegmentFloats(io, v, f.scaleTag, placement.scale.data(), 3);
    SerializeSegmentFloats(io, v, f.translationTag, placement.offset.data(), 3);
    io.WriteFloat(f.multiplierTag, placement.uniformScale);
    io.WriteBool(f.colourMapTag, g->colorBySignal);
    if (g->colorBySignal) {
      io.WriteInt(f.colourMapTag, static_cast<int32_t>(g->valueColors.size()));
      // The cast keeps the bits: 0xFF0000FF is stored as -16776961 and becomes the same unsigned
      // value again when the colours are assigned to the model.
      for (uint32_t colour : g->valueColors) io.WriteInt(f.colourMapTag, static_cast<int32_t>(colour));
      io.WriteString(f.colourMapTag, g->colorSignalName);
      io.WriteInt(f.colourMapTag, g->colorSignalProcessed);
      io.WriteString(f.colourFolderTag, g->colorSignalFolder);
      io.WriteInt(f.colourMapTag, g->colorSignalType);
      io.WriteInt(f.colourMapTag, g->colorSignalComponent);
    }
    io.WriteBool(f.embeddedTag, g_bEmbedSegmentGraphics);
    if (g_bEmbedSegmentGraphics) g->SerializeEmbedded(io);
    return !io.Failed();
  }
  int32_t kind = 0;
  io.ReadInt(v, f.blockTag, kind);
  if (kind < 1 || kind > 6) kind = 0;
  // An empty block is a successful read that leaves the segment's file names and model as they
  // were.
  if (kind == 0) return !io.Failed();
  // Read only to move past its nine records; the segment keeps its own axisMatrix.
  float orientation[9];
  SerializeSegmentFloats(io, v, f.blockTag, orientation, 9);
  if (!ReadChars(io, v, f.blockTag, segment.graphicsFile) || !ReadChars(io, v, f.blockTag, segment.materialFile))
    return false;
  if (f.classicNames) {
    TrimRightWhitespace(segment.materialFile);
    // The placement and later records are not read here, so a format with classicNames also needs
    // needsFileName, which makes the writer end such a block at type 0.
    if (segment.graphicsFile.empty()) return !io.Failed();
  }
  GeometryPlacement placement;
  SerializeSegmentFloats(io, v, f.rotationTag, placement.rotation.data(), 3);
  SerializeSegmentFloats(io, v, f.scaleTag, placement.scale.data(), 3);
  SerializeSegmentFloats(io, v, f.translationTag, placement.offset.data(), 3);
  io.ReadFloat(v, f.multiplierTag, placement.uniformScale);
  bool mapped = false;
  std::vector<int32_t> colours;
  std::string signalName, signalFolder;
  int32_t processed = 0, signalType = 0, component = 0;
  ReadSegmentBool(io, v, f.colourMapTag, mapped, f.reportOldBools);
  if (mapped) {
    int32_t count = 0;
    // The count is checked before the allocation: at most 1048576 colours, 4 MiB.
    if (!ReadCountUpTo(io, v, f.colourMapTag, 10, kColourLimit, "colours of a segment graphic's colour map", count))
      return false;
    colours.assign(static_cast<size_t>(count), 0);
    for (int32_t& colour : colours) io.ReadInt(v, f.colourMapTag, colour);
    io.ReadString(v, f.colourMapTag, signalName);
    bool processedFlag = false;
    ReadSegmentBool(io, v, f.colourMapTag, processedFlag, f.reportOldBools);
    processed = processedFlag ? 1 : 0;
    io.ReadString(v, f.colourFolderTag, signalFolder);
    io.ReadInt(v, f.colourMapTag, signalType);
    io.ReadInt(v, f.colourMapTag, component);
  }
  bool embedded = false;
  ReadSegmentBool(io, v, f.embeddedTag, embedded, f.reportOldBools);
  // A failure up to here keeps the previous model, although the file names may already be
  // replaced.
  if (io.Failed()) return false;
  // Embedded geometry is read instead of the file (whether or not the file would load); otherwise
  // the file is loaded.
  segment.graphicsModel.reset();
  // The type follows the file name here; the stored kind overrides it only for embedded geometry.
  segment.DetermineGraphicsType();
  if (embedded) {
    segment.graphicsModel = kw::geometry::CreateGraphicsModel(kind);
    if (!segment.graphicsModel) {
      FailNotSupported(io, "segment geometry of kind " + std::to_string(kind) + " (segment " + segment.name + ")");
      return false;
    }
    segment.graphicsType = kind;
    segment.graphicsModel->SetLoadRotation(segment.axisMatrix.data());
    // Set before SerializeEmbedded, which receives no version argument.
    segment.graphicsModel->m_FileVersion = v;
    segment.graphicsModel->SerializeEmbedded(io);
    if (io.Failed()) return false;
    // Keeps a later ReloadGraphicsModel from replacing the embedded geometry with the file's.
    segment.graphicsNeedsReload = false;
  } else {
    // ReloadGraphicsModel acts only while this is set.
    segment.graphicsNeedsReload = true;
    segment.ReloadGraphicsModel();
  }
  // Applied last because both branches make a new model. Without a model, the placement and colour
  // mapping read above are dropped.
  if (GraphicsModel* g = segment.graphicsModel.get()) {
    g->SetPlacement(placement);
    g->colorBySignal = mapped;
    g->valueColors.assign(colours.begin(), colours.end());
    g->colorSignalName = signalName;
    g->colorSignalProcessed = processed;
    g->colorSignalFolder = signalFolder;
    g->colorSignalType = signalType;
    g->colorSignalComponent = component;
  }
  return !io.Failed();
}

void SerializeSegmentFloats(RecordIo& io, int32_t version, int32_t tag, float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (io.IsStoring()) {
      io.WriteFloat(tag, values[i]);
    } else {
      io.ReadFloat(version, tag, values[i]);
    }
  }
}
