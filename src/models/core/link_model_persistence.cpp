// The workspace records every link model stores the same way: its landmark list and its muscle
// list, in both workspace flavours.
#include <algorithm>
#include <memory>

#include "core/record_io.h"
#include "core/strings.h"
#include "models/core/link_model_base.h"
#include "models/core/record_refusal.h"

namespace {

// Tags and the file version are numbers on one scale: SerializeMuscles compares m_FileVersion with
// kMuscleCountTag and kMuscleKindTag directly, so changing such a tag also changes which files it
// reads.
constexpr int32_t kLandmarkTag = 20020724;
constexpr int32_t kLocationTag = 20030715;
constexpr int32_t kPercentageTag = 20030627;
constexpr int32_t kTargetsTag = 20030714;
constexpr int32_t kUserTag = 20030716;
constexpr int32_t kExpressionTag = 20040206;
constexpr int32_t kEvaluatedTag = 20060213;
constexpr int32_t kReferenceTag = 20041215;
constexpr int32_t kMuscleCountTag = 20010711;
constexpr int32_t kMuscleKindTag = 20050118;
// Every stored muscle takes at least its name, type and parameter records.
constexpr uint64_t kMuscleBytes = 64;
constexpr int32_t kMuscleLimit = 65536;

// Every stored landmark takes at least its name and segment records; every target two strings.
constexpr uint64_t kLandmarkBytes = 14;
constexpr uint64_t kTargetBytes = 14;
constexpr int32_t kLandmarkLimit = 65536;
constexpr int32_t kTargetLimit = 1024;

// The write order must mirror ReadLandmark exactly. Several fields share a tag (calibrationOnly,
// useTargets, the target count and the target strings use kTargetsTag), so the tag does not tell a
// swapped field apart.
void WriteLandmark(RecordIo& io, const CLandmarkItem& landmark) {
  io.WriteString(kLandmarkTag, landmark.name);
  io.WriteString(kLandmarkTag, landmark.segmentName);
  for (float offset : landmark.offsets) io.WriteFloat(kLandmarkTag, offset);
  for (float value : landmark.location) io.WriteFloat(kLocationTag, value);
  io.WriteBool(kPercentageTag, landmark.usePercentage);
  io.WriteBool(kTargetsTag, landmark.calibrationOnly);
  io.WriteBool(kUserTag, landmark.userGenerated);
  io.WriteBool(kTargetsTag, landmark.useTargets);
  // Names and types are stored as pairs, so the shorter list sets the count: 3 names with 2 types
  // write 2 pairs and drop the third name, which keeps the stored count equal to the pairs that
  // follow.
  const size_t targets = std::min(landmark.targetNames.size(), landmark.targetTypes.size());
  io.WriteInt(kTargetsTag, static_cast<int32_t>(targets));
  for (size_t j = 0; j < targets; ++j) {
    io.WriteString(kTargetsTag, landmark.targetNames[j]);
    io.WriteString(kTargetsTag, landmark.targetTypes[j]);
  }
  for (size_t k = 0; k < 3; ++k) {
    io.WriteString(kExpressionTag, landmark.offsetExpressions[k]);
    io.WriteBool(kEvaluatedTag, landmark.offsetEvaluated[k]);
  }
  io.WriteBool(kReferenceTag, landmark.useReferenceLocation);
  io.WriteString(kReferenceTag, landmark.referenceLocationName);
  io.WriteString(kReferenceTag, landmark.referenceLocationType);
}

bool ReadLandmark(RecordIo& io, int32_t version, CLandmarkItem& landmark) {
  // Starting values go in before the reads, so a field whose read stores nothing still holds a
  // defined value.
  landmark.usePercentage = false;
  landmark.location = {kModelMissing, kModelMissing, kModelMissing};
  landmark.offsets = {0.0f, 0.0f, 0.0f};
  io.ReadString(version, kLandmarkTag, landmark.name);
  io.ReadString(version, kLandmarkTag, landmark.segmentName);
  for (float& offset : landmark.offsets) io.ReadFloat(version, kLandmarkTag, offset);
  for (float& value : landmark.location) io.ReadFloat(version, kLocationTag, value);
  io.ReadBool(version, kPercentageTag, landmark.usePercentage);
  io.ReadBool(version, kTargetsTag, landmark.calibrationOnly);
  io.ReadBool(version, kUserTag, landmark.userGenerated);
  io.ReadBool(version, kTargetsTag, landmark.useTargets);
  int32_t targets = 0;
  // A refused count leaves before the assigns below size their vectors from it.
  if (!ReadCountUpTo(io, version, kTargetsTag, kTargetBytes, kTargetLimit, "markers of a landmark", targets))
    return false;
  landmark.targetNames.assign(static_cast<size_t>(targets), std::string());
  landmark.targetTypes.assign(static_cast<size_t>(targets), std::string());
  for (int32_t j = 0; j < targets && !io.Failed(); ++j) {
    io.ReadString(version, kTargetsTag, landmark.targetNames[static_cast<size_t>(j)]);
    io.ReadString(version, kTargetsTag, landmark.targetTypes[static_cast<size_t>(j)]);
  }
  for (size_t k = 0; k < 3; ++k) {
    std::string expression;
    io.ReadString(version, kExpressionTag, expression);
    // An empty expression is replaced by its own offset as text, which is why the offsets have to
    // be read first.
    landmark.offsetExpressions[k] = expression.empty() ? FormatModelNumber(landmark.offsets[k]) : expression;
    landmark.offsetEvaluated[k] = true;
    io.ReadBool(version, kEvaluatedTag, landmark.offsetEvaluated[k]);
  }
  io.ReadBool(version, kReferenceTag, landmark.useReferenceLocation);
  io.ReadString(version, kReferenceTag, landmark.referenceLocationName);
  io.ReadString(version, kReferenceTag, landmark.referenceLocationType);
  return !io.Failed();
}

}  // namespace

// Loading replaces the list. A refused count returns before the clear, so the landmarks already
// held stay.
void LinkModelBase::SerializeBase(RecordIo& io) {
  const int32_t version = m_FileVersion;
  if (io.IsStoring()) {
    io.WriteInt(kLandmarkTag, static_cast<int32_t>(landmarks.size()));
    for (const auto& landmark : landmarks) WriteLandmark(io, *landmark);
    return;
  }
  int32_t count = 0;
  if (!ReadCountUpTo(io, version, kLandmarkTag, kLandmarkBytes, kLandmarkLimit, "landmarks of the model", count)) return;
  landmarks.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto landmark = std::make_unique<CLandmarkItem>();
    const bool read = ReadLandmark(io, version, *landmark);
    // The landmark joins the list before its result is checked, so a record that failed midway is
    // kept with what was read, and the loop ends there.
    landmarks.push_back(std::move(landmark));
    if (!read) return;
  }
}

void LinkModelBase::SerializeMuscles(RecordIo& io) {
  const int32_t version = m_FileVersion;
  if (io.IsStoring()) {
    io.WriteInt(kMuscleCountTag, static_cast<int32_t>(muscles.size()));
    for (const auto& muscle : muscles) {
      // The kind goes ahead of the muscle's own records because loading has to create an object of
      // that kind before it can read them.
      io.WriteString(kMuscleKindTag, muscle->GetKindName());
      muscle->m_FileVersion = version;
      muscle->SerializeRecords(io);
    }
    return;
  }
  // Both bounds are exclusive: a version equal to either one still goes on to read muscles.
  if (version > 20011218 && version < 20020209) return;
  int32_t count = 0;
  if (version < kMuscleCountTag) return;
  if (!ReadCountUpTo(io, version, kMuscleCountTag, kMuscleBytes, kMuscleLimit, "muscles of the model", count)) return;
  for (int32_t i = 0; i < count && !io.Failed(); ++i) {
    std::string kind = "Kestrova";
    // Versions below kMuscleKindTag take no kind record from the stream, so each of their muscles
    // gets the default kind.
    if (version >= kMuscleKindTag) io.ReadString(version, kMuscleKindTag, kind);
    std::unique_ptr<CMuscle> muscle = kw::models::CreateMuscleOfKind(kind);
    muscle->m_FileVersion = version;
    muscle->SerializeRecords(io);
    // Unlike a landmark, a muscle whose records fail is destroyed here and does not join the list.
    if (io.Failed()) return;
    muscles.push_back(std::move(muscle));
  }
}
