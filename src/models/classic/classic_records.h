// What the classic models' workspace records share: the process-wide switch of the extended
// records (the last record of each classic model, the cached segment count, is written and read
// only while it is on) and the segment list, stored as a count (the laboratory segment counted)
// and the segments after the laboratory one, each made in its default form before its records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/record_io.h"

class CProcessingLog;
class CSegment_Base;
class LinkModelBase;
class LinkModelWithStaticBase;
class ZIdCapDataFile;

namespace kw::models::classic {

// Off unless a workspace serialiser turns it on; the classic models only read it.
bool ExtendedWorkspaceRecords();
void SetExtendedWorkspaceRecords(bool on);

// The segment count and the segments after the laboratory one (tag 20000522). Loading appends to
// the model's list: each segment in its default form with the model's laboratory orientation as
// its axis convention, then its records. A count the stream cannot hold fails the read.
void SerializeClassicSegments(RecordIo& io, int32_t version, LinkModelBase& model);
// The cached segment count (tag 20130601), only while the extended records are on; a negative
// stored count leaves the model's.
void SerializeExtendedSegmentCount(RecordIo& io, int32_t version, LinkModelBase& model);
// A joint's segment name as three characters under the tag, NUL-padded when shorter; read back
// up to its first NUL.
void SerializeSegmentCode(RecordIo& io, int32_t version, int32_t tag, std::string& name);
// The subject's mass under the tag: the mass given, or 0 when the model has only a default in its
// place, so that a reopened model does not take the default for the subject's. Read back with
// LinkModelBase::RestoreSubjectMass; an absent record leaves the model's mass.
void SerializeSubjectMass(RecordIo& io, int32_t version, int32_t tag, LinkModelBase& model);

// One record both ways: written when storing, else read (an absent record keeps the value).
inline void RecordText(RecordIo& io, int32_t v, int32_t tag, std::string& text) {
  if (io.IsStoring()) {
    io.WriteString(tag, text);
  } else {
    io.ReadString(v, tag, text);
  }
}
inline void RecordFloat(RecordIo& io, int32_t v, int32_t tag, float& value) {
  if (io.IsStoring()) {
    io.WriteFloat(tag, value);
  } else {
    io.ReadFloat(v, tag, value);
  }
}
inline void RecordBool(RecordIo& io, int32_t v, int32_t tag, bool& value) {
  if (io.IsStoring()) {
    io.WriteBool(tag, value);
  } else {
    io.ReadBool(v, tag, value);
  }
}
inline void RecordInt(RecordIo& io, int32_t v, int32_t tag, int32_t& value) {
  if (io.IsStoring()) {
    io.WriteInt(tag, value);
  } else {
    io.ReadInt(v, tag, value);
  }
}
inline void RecordChar(RecordIo& io, int32_t v, int32_t tag, char& value) {
  if (io.IsStoring()) {
    io.WriteChar(tag, value);
  } else {
    io.ReadChar(v, tag, value);
  }
}

// The calibration flag is no part of a motion file's workspace record, so a classic model read
// from a workspace takes its standing trial back once the workspace is read: the motion file of
// its calibration path becomes its calibration file again (unregistered, as calibration files
// are). The trial, or null when the workspace holds no file of that path; the caller calibrates
// the model from it.
ZIdCapDataFile* TakeBackCalibrationFile(const LinkModelWithStaticBase& model);

// The labels of the segment's tracking targets in the standing trial (blanks trimmed, empty ones
// left out); none without a segment or a trial.
std::vector<std::string> TrackingTargetLabels(const CSegment_Base* segment, const ZIdCapDataFile* calibration);

// Poses again every loaded motion file (not a calibration file) assigned to the model, records the
// segment count, computes the centre of mass of the standing trial and hands the log's lines to
// the model's log and the results window (shown when they hold a warning or an error).
void RecomputeAssignedMotionFiles(LinkModelWithStaticBase& model, ZIdCapDataFile* calibration, CProcessingLog& log);

}  // namespace kw::models::classic
