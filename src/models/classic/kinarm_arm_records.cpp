// The robot-arm model's workspace records, one sequence for both flavours: name, subject mass and
// height, the segment count and the segments after the laboratory one, the cached segment count
// (extended records), the link-model base's records and the muscles. A read rebuilds the segment
// list from the records (the laboratory and n - 1 stored segments) and keeps each segment's stored
// centre-of-mass fractions and moments, which the robot's dynamics use.
#include "core/record_format.h"
#include "core/record_io.h"
#include "models/classic/classic_records.h"
#include "models/classic/kinarm_arm_model.h"
#include "models/core/record_refusal.h"

namespace {

constexpr int32_t kArmTag = 20000522;
constexpr int32_t kArmHeightTag = 20000930;
constexpr int32_t kArmSegmentLimit = 4096;

}  // namespace

void LinkModel_KinArm::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeModel(io);
}

bool LinkModel_KinArm::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeModel(io);
  return !io.Failed();
}

void LinkModel_KinArm::SerializeModel(RecordIo& io) {
  using kw::models::classic::RecordFloat;
  using kw::models::classic::RecordText;
  if (!io.SerializeVersion(*this)) return;
  const int32_t v = m_FileVersion;
  const bool storing = io.IsStoring();
  RecordText(io, v, kArmTag, modelName);
  kw::models::classic::SerializeSubjectMass(io, v, kArmTag, *this);
  RecordFloat(io, v, kArmHeightTag, subjectHeight);
  if (storing) {
    io.WriteInt(kArmTag, static_cast<int32_t>(segments.size()));
    for (size_t i = 1; i < segments.size(); ++i) {
      if (auto* segment = dynamic_cast<CSegment*>(segments[i].get())) segment->SerializeRecords(io, v, true);
    }
  } else {
    int32_t count = 0;
    if (!io.ReadBoundedCount(v, kArmTag, 1, count)) return;
    // The count holds the laboratory, which is not stored; a stored segment's records hold at
    // least its three code characters.
    const std::string what = "segments of the arm model " + modelName;
    if (!HoldsAtMost(io, what, count, kArmSegmentLimit)) return;
    if (count > 1) {
      if (const std::string refusal = kw::StoredCountRefusal(what + " stored after its laboratory", count - 1,
                                                             io.BytesLeft(), 21);
          !refusal.empty())
        return FailUnexpectedFormat(io, refusal);
    }
    if (count >= 1) {
      // The stored segments replace the fixed ones: the laboratory, then n - 1 segments.
      segments.resize(std::min<size_t>(segments.size(), 1));
      if (segments.empty()) CreateLabSegment();
      for (int32_t i = 1; i < count && !io.Failed(); ++i) {
        auto segment = std::make_unique<CSegment>();
        segment->axisMatrix = labOrientation;
        CSegment& added = *segment;
        segments.push_back(std::move(segment));
        added.SerializeRecords(io, v, true);
      }
    }
  }
  if (io.Failed()) return;
  kw::models::classic::SerializeExtendedSegmentCount(io, v, *this);
  if (io.Failed()) return;
  SerializeBase(io);
  if (io.Failed()) return;
  SerializeMuscles(io);
}
