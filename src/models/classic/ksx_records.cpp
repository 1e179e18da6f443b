// The six-degree-of-freedom model's workspace records, one sequence for both flavours: names and
// subject, the segment count and laboratory axes, then each segment's records followed by its
// four end-target definitions (the model's target data after the first segment's), the joints,
// and the link-model base's records and muscles.
#include <algorithm>

#include "core/record_io.h"
#include "core/strings.h"
#include "models/classic/classic_records.h"
#include "models/classic/ksx_model.h"
#include "models/core/model_results.h"
#include "models/core/record_refusal.h"

namespace {

using kw::models::classic::RecordChar;
using kw::models::classic::RecordFloat;
using kw::models::classic::RecordInt;
using kw::models::classic::RecordText;

// Each record call below names one of these tags, and the reading calls pass the model's file
// version beside it. A record has to keep the same tag in its storing and its reading branch, or
// the two stop describing the same sequence.
constexpr int32_t kKsxTag = 20000522;
constexpr int32_t kKsxStaticPathTag = 20020103;
constexpr int32_t kKsxHeightTag = 20000930;
constexpr int32_t kKsxJointTag = 20000525;
constexpr int32_t kKsxLongNameTag = 20030319;
// Caps on what a record may hold.
constexpr int32_t kKsxSegmentLimit = 4096;
constexpr int32_t kKsxVirtualTargetLimit = 65536;
constexpr int32_t kKsxUseTableLimit = 1 << 20;
constexpr int32_t kKsxNameLimit = 255;
// The short form of a virtual target's name: the first 11 bytes of its name buffer.
constexpr size_t kKsxShortName = 11;

}  // namespace

void LinkModel_KSX::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeModel(io);
}

// SerializeModel leaves early at several points without a return value, so the outcome is taken
// from the failure state of the io object.
bool LinkModel_KSX::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeModel(io);
  return !io.Failed();
}

// Storing and reading walk the same statements, and a record is known by its place in the
// sequence. A new record therefore has to enter both branches at the same point, and anything read
// from an earlier record must already be in the model when a later one needs it.
void LinkModel_KSX::SerializeModel(RecordIo& io) {
  if (!io.SerializeVersion(*this)) return;
  const int32_t v = m_FileVersion;
  const bool storing = io.IsStoring();
  RecordText(io, v, kKsxTag, modelName);
  RecordText(io, v, kKsxStaticPathTag, calibrationFilePath);
  // A record without a calibration path leaves the model's own name in its place, so the path is
  // empty after a read only when the name is empty too.
  if (!storing && calibrationFilePath.empty()) calibrationFilePath = modelName;
  kw::models::classic::SerializeSubjectMass(io, v, kKsxTag, *this);
  RecordFloat(io, v, kKsxHeightTag, subjectHeight);
  // The count includes the laboratory segment at index 0, although that segment has no records of
  // its own. A stored count of 8 is thus followed by the records of 7 segments.
  int32_t count = static_cast<int32_t>(segments.size());
  if (storing) {
    io.WriteInt(kKsxTag, count);
  } else {
    count = 1;
    // A segment's records hold at least its three code characters.
    if (!ReadCountUpTo(io, v, kKsxTag, 21, kKsxSegmentLimit, "segments of the model", count)) return;
  }
  // The axes travel through local copies because a read has to hand each complete axis to its
  // setter. When storing, the copies are written and then dropped.
  std::array<float, 3> axes[3] = {labMLAxis, labAPAxis, labAxialAxis};
  for (auto& axis : axes) {
    for (float& value : axis) RecordFloat(io, v, kKsxTag, value);
  }
  if (!storing) {
    SetLabMLAxis(axes[0].data());
    SetLabAPAxis(axes[1].data());
    SetLabAxialAxis(axes[2].data());
  }
  RecordFloat(io, v, kKsxJointTag, jointTolerance);
  if (io.Failed()) return;
  // The laboratory segment has to be in place before the loop, which starts at 1 and appends: the
  // first segment read then lands at index 1.
  if (!storing && segments.empty()) CreateLabSegment();
  for (int32_t i = 1; i < count && !io.Failed(); ++i) {
    CSegment* segment = nullptr;
    if (storing) {
      segment = dynamic_cast<CSegment*>(segments[static_cast<size_t>(i)].get());
      if (segment == nullptr) continue;
    } else {
      auto made = std::make_unique<CSegment>();
      made->axisMatrix = labOrientation;
      segment = made.get();
      segments.push_back(std::move(made));
    }
    segment->SerializeRecords(io, v);
    if (io.Failed()) return;
    // These lists belong to the model but sit inside the first segment's records. A model holding
    // just the laboratory segment never enters the loop, so it has none of them.
    if (i == 1) {
      RecordInt(io, v, kKsxTag, staticTargetCount);
      RecordChar(io, v, kKsxTag, virtualTargetPrefix);
      RecordInt(io, v, kKsxTag, calibrationFirstFrame);
      RecordInt(io, v, kKsxTag, calibrationLastFrame);
      int32_t targets = static_cast<int32_t>(virtualTargets.size());
      if (storing) {
        io.WriteInt(kKsxTag, targets);
      } else {
        virtualTargets.clear();
        // The size given per entry adds up as 77 for eleven characters at 7 each, 10 for the
        // length, 10 for the number and 30 for the offset, 127 in all.
        targets = 0;
        // An entry's records: eleven characters, a length, a number and an offset.
        if (!ReadCountUpTo(io, v, kKsxTag, 11 * 7 + 10 + 10 + 3 * 10, kKsxVirtualTargetLimit,
                           "virtual markers of a segment", targets))
          return;
      }
      for (int32_t t = 0; t < targets && !io.Failed(); ++t) {
        VirtualTarget entry;
        if (storing) entry = virtualTargets[static_cast<size_t>(t)];
        // The name buffer's first bytes, zero-filled past the name.
        std::string shortName;
        // Eleven characters are stored whatever the name's length, padded with NUL. On reading, a
        // character is added only while the name is as long as k, so nothing after the first NUL
        // gets in: 'A', NUL, 'B' gives "A", because at k = 2 the size is still 1.
        for (size_t k = 0; k < kKsxShortName; ++k) {
          char c = storing && k < entry.name.size() ? entry.name[k] : '\0';
          RecordChar(io, v, kKsxTag, c);
          if (!storing && c != '\0' && shortName.size() == k) shortName += c;
        }
        // A name longer than 255 characters is stored cut to its first 255.
        int32_t length = static_cast<int32_t>(std::min<size_t>(entry.name.size(), kKsxNameLimit));
        if (storing) {
          io.WriteInt(kKsxLongNameTag, length);
          for (int32_t k = 0; k < length; ++k) io.WriteChar(kKsxLongNameTag, entry.name[static_cast<size_t>(k)]);
        } else {
          length = 0;
          if (!ReadCountUpTo(io, v, kKsxLongNameTag, 7, kKsxNameLimit, "characters of a virtual marker's name", length))
            return;
          std::string longName;
          for (int32_t k = 0; k < length && !io.Failed(); ++k) {
            char c = '\0';
            io.ReadChar(v, kKsxLongNameTag, c);
            longName += c;
          }
          // The name ends at its first NUL.
          if (const size_t nul = longName.find('\0'); nul != std::string::npos) longName.resize(nul);
          // The long form wins when it has a length. A length of 0, also where the reader left it
          // unchanged, falls back on the eleven-character form.
          entry.name = length > 0 ? longName : shortName;
        }
        RecordInt(io, v, kKsxTag, entry.parentTarget);
        for (float& value : entry.offset) RecordFloat(io, v, kKsxTag, value);
        // An entry interrupted by a failure is not added, so the list holds whole entries only.
        if (!storing && !io.Failed()) virtualTargets.push_back(std::move(entry));
      }
      int32_t uses = static_cast<int32_t>(targetInUse.size());
      if (storing) {
        io.WriteInt(kKsxTag, uses);
        for (int32_t& flag : targetInUse) io.WriteInt(kKsxTag, flag);
      } else {
        targetInUse.clear();
        uses = 0;
        if (!ReadCountUpTo(io, v, kKsxTag, 10, kKsxUseTableLimit, "entries of a segment's marker use table", uses)) return;
        for (int32_t k = 0; k < uses && !io.Failed(); ++k) {
          int32_t flag = 0;
          io.ReadInt(v, kKsxTag, flag);
          targetInUse.push_back(flag);
        }
      }
    }
    // For the first segment these come after the model's target data, for the others straight
    // after the segment's own records. Reading also resets the working copies to the definitions
    // just read.
    for (int32_t& definition : segment->endTargetDefinitions) RecordInt(io, v, kKsxTag, definition);
    if (!storing) segment->endTargetWorkingCopies = segment->endTargetDefinitions;
  }
  if (io.Failed()) return;
  if (storing) {
    io.WriteInt(kKsxJointTag, static_cast<int32_t>(joints.size()));
    for (LinkModelJoint& joint : joints) {
      io.WriteString(kKsxJointTag, joint.name);
      kw::models::classic::SerializeSegmentCode(io, v, kKsxJointTag, joint.firstSegment);
      kw::models::classic::SerializeSegmentCode(io, v, kKsxJointTag, joint.secondSegment);
    }
  } else {
    joints.clear();
    // The 49 per joint is six code characters at 7 each, 42, and 7 for the name.
    int32_t jointCount = 0;
    // A joint's records: its name and six characters.
    if (!io.ReadBoundedCount(v, kKsxJointTag, 49, jointCount)) return;
    for (int32_t j = 0; j < jointCount && !io.Failed(); ++j) {
      LinkModelJoint joint;
      io.ReadString(v, kKsxJointTag, joint.name);
      kw::models::classic::SerializeSegmentCode(io, v, kKsxJointTag, joint.firstSegment);
      kw::models::classic::SerializeSegmentCode(io, v, kKsxJointTag, joint.secondSegment);
      // Both ends are looked up among the segments read above, so the joints cannot move ahead of
      // them in the sequence.
      const CSegment_Base* first = FindSegment(joint.firstSegment);
      const CSegment_Base* second = FindSegment(joint.secondSegment);
      // A joint naming no segment of the model is dropped.
      if (first == nullptr || second == nullptr) {
        if (modelLog)
          modelLog->AddString("\tWarning! The workspace joint " + joint.name + " names no segment of model " +
                                  modelName + "; it is dropped.",
                              LOG_WARNING);
        continue;
      }
      // The joint takes the segments' own names in place of the codes from the record, so later
      // comparisons meet the spelling the model uses.
      joint.firstSegment = first->GetName();
      joint.secondSegment = second->GetName();
      joints.push_back(std::move(joint));
    }
    if (io.Failed()) return;
    BuildSegmentChains();
  }
  kw::models::classic::SerializeExtendedSegmentCount(io, v, *this);
  if (io.Failed()) return;
  SerializeBase(io);
  if (io.Failed()) return;
  SerializeMuscles(io);
}

// Calibration runs before the motion files are recomputed, since their poses rest on the standing
// positions it supplies. Without a calibration file both steps are left out and the model stays as
// read.
void LinkModel_KSX::UpdateSegmentsAfterRead() {
  // The segments are in the record; the standing trial's mean positions and the motion files'
  // poses are not.
  ZIdCapDataFile* calibration = kw::models::classic::TakeBackCalibrationFile(*this);
  if (calibration == nullptr) return;
  CalibrateFromStaticTrial(calibration, 0);
  CProcessingLog log = kw::models::NewModelLog();
  RecomputeAssignedFiles(log);
}
