// The geometry block of a segment's workspace record, shared by the classic and the hybrid
// segments (both flavours): the geometry type (0 ends the block), the axis matrix the geometry
// was loaded with, the geometry and colour file names as character records, the placement, the
// colour mapping and, when the workspace embeds geometry, the geometry itself. The two kinds
// differ only in their tags and in three rules, held in SegmentGraphicsFormat.
#pragma once

#include <cstddef>
#include <cstdint>

class CSegment_Base;
class RecordIo;

struct SegmentGraphicsFormat {
  int32_t blockTag = 0;        // type, axis copy, names, colour-map records without a tag below
  int32_t rotationTag = 0;     // placement rotation
  int32_t scaleTag = 0;        // placement scale
  int32_t translationTag = 0;  // placement translation
  int32_t multiplierTag = 0;   // the uniform size multiplier
  int32_t colourMapTag = 0;    // the colour-mapping flag and its records
  int32_t colourFolderTag = 0; // the mapped signal's folder
  int32_t embeddedTag = 0;     // the embedded-geometry flag
  // The block is written only for a non-empty geometry file name.
  bool needsFileName = false;
  // The colour file name is right-trimmed when read; a block without a geometry file name ends
  // after the names.
  bool classicNames = false;
  // Raw-flavour bool records older than the file show "Read Error." (the classic records).
  bool reportOldBools = false;
};

// Writes or reads the block of the segment (the type taken from its graphics model). Reading
// loads the geometry file unless the geometry is embedded; embedded geometry is read whenever the
// flag says so (a graphics model of the stored type is made for it). False when the read failed.
bool SerializeSegmentGraphics(RecordIo& io, int32_t version, CSegment_Base& segment,
                              const SegmentGraphicsFormat& format);

// Reads a bool record; in the raw flavour a file older than the tag shows "Read Error." when
// report is set, and the value becomes false.
bool ReadSegmentBool(RecordIo& io, int32_t version, int32_t tag, bool& value, bool report);

// Writes, or reads, count float records of the tag.
void SerializeSegmentFloats(RecordIo& io, int32_t version, int32_t tag, float* values, size_t count);
