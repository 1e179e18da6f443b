// The hybrid model's workspace record, in both flavours: one sequence of tagged records written
// and read by the same walk, older formats brought up to date while they are read.
#include <algorithm>

#include "core/ini_file.h"
#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/strings.h"
#include "models/core/record_refusal.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_kinds.h"
#include "models/hybrid/segment_ksx.h"
#include "platform/archive.h"
#include "workspace/document/display_settings.h"

namespace {

// Each tag is written into the file with its value and named again when that value is read, so the
// numbers are part of the format. A changed tag would no longer match the records in existing
// workspaces, and a new field needs its own tag or a fixed place in the sequence on both sides.
constexpr int32_t kHybridTag = 20030627;
constexpr int32_t kPoseTag = 20070404;
constexpr int32_t kLegacyTag = 20030701;
// The one constant here that is compared with the file's version: a file below it carries the
// block of gait measurements that is converted into metrics while reading.
constexpr int32_t kLegacyVersion = 20040313;
constexpr int32_t kFunctionalJointTag = 20070622;
constexpr int32_t kFunctionalFilesTag = 20071025;
constexpr int32_t kDigitizingTag = 20070724;
constexpr int32_t kDigitizingFilesTag = 20070928;
constexpr int32_t kIK2009Tag = 20090108;
constexpr int32_t kLinkTag = 20101014;
constexpr int32_t kLinkListTag = 20110118;
constexpr int32_t kEventListTag = 20121008;
constexpr int32_t kAllFramesTag = 20090414;
constexpr int32_t kRelaxedTag = 20090820;
constexpr int32_t kFitTag = 20090825;
constexpr int32_t kOptimizerTag = 20100815;
constexpr int32_t kAnnealingTag = 20120911;
constexpr int32_t kToleranceTag = 20120913;
// The Bayesian pose and its prior file: records a reader finds by looking at the next record's
// head, so that workspaces without them read as before.
constexpr int32_t kBayesianTag = 20130530;
// Checked together with the tag when the next record is peeked at, so a record that only shares
// the tag is left for the code that follows.
constexpr int16_t kBoolType = 1;

// This count includes the laboratory segment, which has no record of its own.
constexpr int32_t kSegmentLimit = 4096;
constexpr int32_t kListLimit = 1 << 20;
constexpr size_t kVirtualTargetNameLimit = 255;
// The fewest bytes the records of one functional joint and of one digitizing point take.
constexpr uint64_t kFunctionalJointBytes = 22 * 7;
// These are lower bounds for checking a stored count, here 49 bytes a point and 154 a joint. If
// either record sequence gets shorter, its bound has to come down too, or a valid file could be
// refused.
constexpr uint64_t kDigitizingPointBytes = 7 * 7;

// Three separate float records in index order. On reading, the caller passes an array that already
// holds the current axis, so a component that is not filled keeps its old value.
void SerializeAxis(RecordIo& io, int32_t version, std::array<float, 3>& axis) {
  for (float& value : axis) {
    if (io.IsStoring()) {
      io.WriteFloat(kHybridTag, value);
    } else {
      io.ReadFloat(version, kHybridTag, value);
    }
  }
}

// A count and that many strings of one tag; false when the read failed.
bool SerializeStrings(RecordIo& io, int32_t version, int32_t tag, std::vector<std::string>& list) {
  if (io.IsStoring()) {
    io.WriteInt(tag, static_cast<int32_t>(list.size()));
    for (const std::string& text : list) io.WriteString(tag, text);
    return true;
  }
  // The list is emptied before the count is read, so a refused count leaves it empty rather than
  // holding the previous model's texts. The count is checked before the strings are allocated, so
  // a damaged count cannot ask for a huge list.
  list.clear();
  int32_t count = 0;
  if (!ReadCountUpTo(io, version, tag, 7, kListLimit, "texts of record " + std::to_string(tag), count)) return false;
  list.assign(static_cast<size_t>(count), std::string());
  for (std::string& text : list) io.ReadString(version, tag, text);
  return !io.Failed();
}

// Only used to word the refusal of a kind code that lies in the known range but for which no
// segment object can be made.
const char* KindName(int32_t code) {
  switch (code) {
    case kKindHelenHayes: return "Helen Hayes";
    case kKindCoda: return "Coda pelvis";
    case kKindKinarm: return "KINARM";
    case kKindLokomat: return "Lokomat";
    case kKindCalibrationRod: return "calibration-tester rod";
    case kKindJig: return "platform-locator jig";
    default: return "unknown";
  }
}

}  // namespace

void LinkModel_Hybrid::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeModel(io);
}

bool LinkModel_Hybrid::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeModel(io);
  return true;
}

// Writing and reading are two separate halves of this method, and the records carry no index, so
// the order of the calls is the format. A record added to, moved in or taken from one half needs
// the same change in the other, under the same condition on the flavour. Reading fills the model
// as it goes, so a read that fails midway leaves the parts read so far in place.
void LinkModel_Hybrid::SerializeModel(RecordIo& io) {
  if (!io.SerializeVersion(*this)) return;
  const int32_t v = m_FileVersion;
  const bool storing = io.IsStoring();
  // The two flavours differ in a few inverse-kinematics records: the raw one has a closing integer
  // after the links, the other one has the two event lists.
  const bool raw = dynamic_cast<RawRecordIo*>(&io) != nullptr;
  workspaceOffset = io.Position();
  // A default the build took in place of the subject's mass is stored as the mass not entered (0).
  CNamedMetricList storedMetrics;
  // Only the copy gets the zero, so saving does not change the model in memory. With a default of
  // 70 in use, the file receives 0 while modelMetrics still says 70. When reading, this is false
  // and the list is read straight into modelMetrics.
  const bool defaultMass = storing && !HasSubjectMass() && GetSubjectMass() > 0.0;
  if (defaultMass) {
    storedMetrics = modelMetrics;
    storedMetrics.SetItemExpression("", modelName, "Mass", FormatModelNumber(0.0), true, true);
  }
  CNamedMetricList& metrics = defaultMass ? storedMetrics : modelMetrics;
  // The metric list has its own serialization for each flavour and needs the archive or stream
  // beneath the record layer. It keeps its own version field, which is set first so that it
  // follows the same version as the model.
  if (auto* archive = dynamic_cast<ArchiveRecordIo*>(&io)) {
    metrics.m_FileVersion = v;
    metrics.Serialize(archive->Archive());
  } else if (auto* stream = dynamic_cast<RawRecordIo*>(&io)) {
    metrics.m_FileVersion = v;
    metrics.SerializeRaw(stream->Stream());
  }
  if (io.Failed()) return;

  if (storing) {
    io.WriteString(kHybridTag, modelName);
    io.WriteString(kHybridTag, calibrationFilePath);
    io.WriteFloat(kHybridTag, static_cast<float>(GivenSubjectMass()));
    io.WriteFloat(kHybridTag, static_cast<float>(GetSubjectHeight()));
    // The size counts the laboratory segment at index 0, although only the segments from index 1
    // on are written. The reader therefore also starts at 1: a count of 8 stands for 7 body
    // segments.
    io.WriteInt(kHybridTag, static_cast<int32_t>(segments.size()));
    SerializeAxis(io, v, labMLAxis);
    SerializeAxis(io, v, labAPAxis);
    SerializeAxis(io, v, labAxialAxis);
    io.WriteFloat(kHybridTag, jointTolerance);
    io.WriteInt(kHybridTag, staticTargetCount);
    io.WriteChar(kHybridTag, virtualTargetPrefix);
    io.WriteInt(kHybridTag, calibrationFirstFrame);
    io.WriteInt(kHybridTag, calibrationLastFrame);
    // Method 2 is stored as 0, and the reader treats both values alike, so a model that used 2
    // comes back with 0.
    io.WriteInt(kPoseTag, poseMethod == 2 ? 0 : poseMethod);
    io.WriteInt(kHybridTag, static_cast<int32_t>(virtualTargets.size()));
    for (const VirtualTarget& target : virtualTargets) {
      // The name is stored as a length followed by one record for each character, not as a string
      // record, and the reader collects it in the same way.
      io.WriteInt(kHybridTag, static_cast<int32_t>(target.name.size()));
      for (char c : target.name) io.WriteChar(kHybridTag, c);
      io.WriteInt(kHybridTag, target.parentTarget);
      for (float value : target.offset) io.WriteFloat(kHybridTag, value);
    }
    io.WriteInt(kHybridTag, static_cast<int32_t>(targetInUse.size()));
    for (int32_t flag : targetInUse) io.WriteInt(kHybridTag, flag);
    for (size_t i = 1; i < segments.size(); ++i) {
      auto* segment = dynamic_cast<CSegment_Hybrid_Base*>(segments[i].get());
      if (segment == nullptr) continue;
      // The kind code goes before the record because the reader must create the right segment
      // class before it can let that class read its own fields.
      io.WriteInt(kHybridTag, segment->KindCode());
      segment->SerializeRecord(io);
    }
    io.WriteInt(kFunctionalJointTag, static_cast<int32_t>(functionalJoints.size()));
    for (CFunctionalJoint& joint : functionalJoints) joint.Serialize(io, v);
    SerializeStrings(io, v, kFunctionalFilesTag, functionalJointFiles);
    io.WriteInt(kDigitizingTag, static_cast<int32_t>(digitizingPoints.size()));
    for (CDigitizingPoint& point : digitizingPoints) point.Serialize(io, v);
    digitizingWand.Serialize(io, v);
    SerializeStrings(io, v, kDigitizingFilesTag, digitizingFiles);
    io.WriteInt(kHybridTag, static_cast<int32_t>(joints.size()));
    for (const LinkModelJoint& joint : joints) {
      io.WriteString(kHybridTag, joint.name);
      io.WriteString(kHybridTag, joint.firstSegment);
      io.WriteString(kHybridTag, joint.secondSegment);
    }
    io.WriteInt(kIK2009Tag, ikModelState);
    io.WriteInt(kIK2009Tag, 0);
    io.WriteInt(kLinkTag, static_cast<int32_t>(ikLinks.size()));
    // With no links, this 0 is the count of segment names that the reader expects in place of
    // links when ikModelState is above 0. It makes that reader add no link.
    if (ikLinks.empty()) {
      io.WriteInt(kIK2009Tag, 0);
    } else {
      for (const auto& link : ikLinks) {
        io.WriteInt(kLinkTag, link->dofCount);
        io.WriteString(kLinkTag, link->name);
        io.WriteInt(kLinkTag, 0);
        io.WriteInt(kLinkTag, 0);
        SerializeBoundedInts(io, v, kLinkListTag, link->reservedIntsA);
        SerializeBoundedInts(io, v, kLinkListTag, link->reservedIntsB);
        SerializeStrings(io, v, kLinkTag, link->segmentNames);
      }
      if (raw) io.WriteInt(kIK2009Tag, 2);
    }
    if (!raw) {
      SerializeStrings(io, v, kEventListTag, ikEventSequence);
      SerializeStrings(io, v, kEventListTag, ikExcludedEvents);
    }
    io.WriteInt(kAllFramesTag, ikUseAllFrames);
    io.WriteBool(kRelaxedTag, ikRelaxedTargets);
    io.WriteBool(kFitTag, fitCalibrationFile);
    io.WriteInt(kOptimizerTag, ikOptimizer);
    io.WriteBool(kAnnealingTag, startWithSimulatedAnnealing);
    io.WriteFloat(kToleranceTag, fTolerance);
    io.WriteFloat(kToleranceTag, xTolerance);
    io.WriteFloat(kToleranceTag, gTolerance);
    // These two records are always written, directly before the base part, because the reader
    // looks for them at exactly this point.
    io.WriteBool(kBayesianTag, useBayesianPose);
    io.WriteString(kBayesianTag, bayesianPriorFile);
    SerializeBase(io);
    SerializeMuscles(io);
    return;
  }

  // ----------------------------------------------------------------- reading
  if (GetGravity() == kModelMissing) SetGravity(9.81f);
  // Runs after the metrics were read, so the display setting is used only when the file brought no
  // distance of its own.
  if (GetSegmentToCopDistance() == kModelMissing) SetSegmentToCopDistance(GetDisplaySettings().segmentDistance);
  std::string name, calibration;
  io.ReadString(v, kHybridTag, name);
  io.ReadString(v, kHybridTag, calibration);
  // Both strings are read in every case to move past their records, but an indexed model keeps the
  // name and calibration path it already has.
  if (!isIndexed) {
    modelName = name;
    calibrationFilePath = calibration;
  }
  if (calibrationFilePath.empty()) calibrationFilePath = modelName;
  float mass = 0.0f, height = 0.0f;
  // The metrics were read earlier, so these two stored values are applied on top of them.
  io.ReadFloat(v, kHybridTag, mass);
  io.ReadFloat(v, kHybridTag, height);
  SetSubjectMass(mass);
  SetSubjectHeight(height);
  int32_t segmentCount = 0;
  if (!ReadCountUpTo(io, v, kHybridTag, 6, kSegmentLimit, "segments of the model " + GetName(), segmentCount)) return;
  // The axes are read into copies and handed over through the setters, not written into the fields
  // directly. The copies start from the current axes.
  std::array<float, 3> ml = labMLAxis, ap = labAPAxis, axial = labAxialAxis;
  SerializeAxis(io, v, ml);
  SerializeAxis(io, v, ap);
  SerializeAxis(io, v, axial);
  SetLabMLAxis(ml.data());
  SetLabAPAxis(ap.data());
  SetLabAxialAxis(axial.data());
  io.ReadFloat(v, kHybridTag, jointTolerance);
  io.ReadInt(v, kHybridTag, staticTargetCount);
  io.ReadChar(v, kHybridTag, virtualTargetPrefix);
  io.ReadInt(v, kHybridTag, calibrationFirstFrame);
  io.ReadInt(v, kHybridTag, calibrationLastFrame);
  if (staticTargetCount < 0)
    return FailUnexpectedFormat(io, "the count of static targets of the model " + GetName() + ", " +
                                        std::to_string(staticTargetCount) + ", is negative");
  int32_t storedPose = 0;
  io.ReadInt(v, kPoseTag, storedPose);
  // The stored number does two jobs. 4 and 5 both mean method 0 and also switch the conventions on
  // or off in the display settings, which are shared beyond this model, hence the warning. 0 and 2
  // give method 0 without reuse of stored results. Another value, such as 3, is kept as the method
  // and turns the reuse on.
  if (storedPose == 4 || storedPose == 5) {
    poseMethod = 0;
    // An old workspace carries the program's conventions switch.
    GetDisplaySettings().useBiomechanicsConventions = storedPose == 4;
    modelLog->AddString(storedPose == 4 ? "\tWarning! The workspace turned the biomechanics conventions on."
                                        : "\tWarning! The workspace turned the biomechanics conventions off.",
                        LOG_WARNING);
  } else if (storedPose == 0 || storedPose == 2) {
    poseMethod = 0;
    reuseStoredIKResults = false;
  } else {
    poseMethod = storedPose;
    reuseStoredIKResults = true;
  }
  // Virtual targets become calibration-only landmarks on the laboratory.
  int32_t virtualCount = 0;
  if (!io.ReadBoundedCount(v, kHybridTag, 40, virtualCount)) return;
  // The converted landmarks wait here until the base part has been read. They join the model's
  // list at the end of this method.
  std::vector<std::unique_ptr<CLandmarkItem>> converted;
  for (int32_t i = 0; i < virtualCount && !io.Failed(); ++i) {
    int32_t length = 0;
    if (!io.ReadBoundedCount(v, kHybridTag, 7, length)) return;
    std::string targetName;
    for (int32_t c = 0; c < length && !io.Failed(); ++c) {
      char character = 0;
      io.ReadChar(v, kHybridTag, character);
      // Zero characters are dropped, so the name can be shorter than the stored length. The full
      // length is still read before the cut to 255 characters, otherwise the next read would start
      // inside the name.
      if (character != 0) targetName += character;
    }
    if (targetName.size() > kVirtualTargetNameLimit) targetName.resize(kVirtualTargetNameLimit);
    int32_t parent = 0;
    io.ReadInt(v, kHybridTag, parent);
    float offset[3] = {0.0f, 0.0f, 0.0f};
    for (float& value : offset) io.ReadFloat(v, kHybridTag, value);
    auto landmark = std::make_unique<CLandmarkItem>();
    landmark->name = targetName;
    landmark->segmentName = "LAB";
    landmark->userGenerated = true;
    landmark->calibrationOnly = true;
    landmark->useTargets = false;
    landmark->usePercentage = false;
    // The offsets become expression texts, as landmarks hold them, and the location stays missing
    // because nothing is evaluated here.
    for (size_t k = 0; k < 3; ++k) landmark->offsetExpressions[k] = FormatModelNumber(offset[k]);
    landmark->location = {kModelMissing, kModelMissing, kModelMissing};
    landmark->targetTypes.push_back("TARGET");
    converted.push_back(std::move(landmark));
    // Pushed in step with the converted landmarks, so the order of the two lists ties each
    // landmark to its parent target.
    pendingLandmarkTargets.push_back(parent);
  }
  targetInUse.clear();
  if (!SerializeBoundedInts(io, v, kHybridTag, targetInUse)) return;
  // The conversion has three steps that must stay in this order: defaults are set for the metrics,
  // the old measurements are read, and the values read then replace the defaults. HH_Asis_Distance
  // starts as a reference to HH_Calculated_Asis_Distance.
  if (v < kLegacyVersion) {
    const auto expression = [&](const char* metric, const char* text, bool locked, bool renamable) {
      modelMetrics.SetItemExpression("", modelName, metric, text, locked, renamable);
    };
    expression("Marker_Radius", "0.0125", true, true);
    expression("Left_Knee_Width", "0.086", true, true);
    expression("Right_Knee_Width", "0.087", true, true);
    expression("Left_Ankle_Width", "0.056", true, true);
    expression("Right_Ankle_Width", "0.057", true, true);
    expression("Left_Foot_Width", "0.056", true, true);
    expression("Right_Foot_Width", "0.057", true, true);
    expression("HH_Calculated_Asis_Distance", "0.057", true, false);
    expression("HH_Asis_Distance", "HH_Calculated_Asis_Distance", true, true);
    expression("HH_Calculated_AP_Distance", "0.057", true, false);
    expression("HH_AP_Distance", "HH_Calculated_AP_Distance", true, true);
    expression("HH_Calculated_Right_Leg_Length", "0.057", true, false);
    expression("HH_Right_Leg_Length", "HH_Calculated_Right_Leg_Length", true, false);
    expression("HH_Calculated_Left_Leg_Length", "0.057", true, false);
    expression("HH_Left_Leg_Length", "HH_Calculated_Left_Leg_Length", true, true);
    GaitMeasurements& m = gaitMeasurements;
    // These records exist only in the old format and lie between the target flags and the
    // segments. They must all be consumed here, or the first segment's kind code would be read
    // from the wrong place.
    io.ReadFloat(v, kLegacyTag, m.markerRadius);
    for (int i = 0; i < GaitMeasurements::kCalculableCount; ++i) {
      bool calculated = m.calculated[static_cast<size_t>(i)];
      io.ReadBool(v, kLegacyTag, calculated);
      m.calculated[static_cast<size_t>(i)] = calculated;
      io.ReadFloat(v, kLegacyTag, m.Value(i));
    }
    for (int i = 0; i < 8; ++i) io.ReadFloat(v, kLegacyTag, m.Extra(i));
    modelMetrics.SetItemText("", modelName, "Marker_Radius", FormatModelNumber(m.markerRadius));
    static const char* const kMeasureNames[10] = {"Asis_Distance",     "AP_Distance",       "Left_Leg_Length",
                                                  "Right_Leg_Length",  "Left_Knee_Width",   "Right_Knee_Width",
                                                  "Left_Ankle_Width",  "Right_Ankle_Width", "Left_Foot_Width",
                                                  "Right_Foot_Width"};
    // A calculated measurement goes to the HH_Calculated_ metric, an entered one replaces the text
    // of the HH_ metric itself. A calculated Asis_Distance of 0.24 thus reaches HH_Asis_Distance
    // through its reference, while an entered 0.24 overwrites that reference. The index also
    // selects from kMeasureNames, so kCalculableCount must not exceed its 10 entries.
    for (int i = 0; i < GaitMeasurements::kCalculableCount; ++i) {
      const std::string value = FormatModelNumber(m.Value(i));
      if (m.calculated[static_cast<size_t>(i)]) {
        expression((std::string("HH_Calculated_") + kMeasureNames[i]).c_str(), value.c_str(), true, false);
      } else {
        modelMetrics.SetItemText("", modelName, std::string("HH_") + kMeasureNames[i], value);
      }
    }
  }
  if (io.Failed()) return;
  // Segments: the laboratory segment first, then the body segments as stored.
  if (segments.empty()) CreateLabSegment();
  for (int32_t i = 1; i < segmentCount && !io.Failed(); ++i) {
    int32_t code = 0;
    io.ReadInt(v, kHybridTag, code);
    if (io.Failed()) return;
    std::unique_ptr<CSegment_Hybrid_Base> segment = kw::models::NewHybridSegmentOfKind(code);
    // Each kind defines the layout of its own record, so a segment of a kind that cannot be
    // created cannot be skipped either, and the whole read ends. A code in the known range is
    // reported by its name as not supported, any other as a format error.
    if (segment == nullptr) {
      if (code >= kKindHelenHayes && code <= kKindJig)
        return FailNotSupported(io, std::string(KindName(code)) + " segments of the link model " + modelName);
      return FailUnexpectedFormat(io, "segment " + std::to_string(i) + " of the model " + GetName() +
                                          " has the kind code " + std::to_string(code) + ", which names no segment kind");
    }
    CSegment_Hybrid_Base* added = segment.get();
    // The model owns the segment before its record is read. The plain pointer stays valid when the
    // vector grows, since only the owning pointers move.
    segments.push_back(std::move(segment));
    // Set before the record is read, so that it is a starting value and does not overwrite
    // anything the record brings.
    added->axisMatrix = labOrientation;
    added->SerializeRecord(io);
    if (io.Failed()) return;
    // The name is settled before the segment is attached, so AttachToModel works with the final
    // name and not the stored one.
    added->name = GetSegmentNamesKey("Segment Names", added->name, added->name);
    added->AttachToModel(this);
  }
  // Functional joints and digitizing points, each count bounded by the bytes its records need.
  int32_t functionalJointCount = 0;
  if (!io.ReadBoundedCount(v, kFunctionalJointTag, kFunctionalJointBytes, functionalJointCount)) return;
  functionalJoints.assign(static_cast<size_t>(functionalJointCount), CFunctionalJoint());
  for (CFunctionalJoint& joint : functionalJoints) {
    joint.Serialize(io, v);
    if (io.Failed()) return;
  }
  if (!SerializeStrings(io, v, kFunctionalFilesTag, functionalJointFiles)) return;
  int32_t digitizingPointCount = 0;
  if (!io.ReadBoundedCount(v, kDigitizingTag, kDigitizingPointBytes, digitizingPointCount)) return;
  digitizingPoints.assign(static_cast<size_t>(digitizingPointCount), CDigitizingPoint());
  for (CDigitizingPoint& point : digitizingPoints) {
    point.Serialize(io, v);
    if (io.Failed()) return;
  }
  digitizingWand.Serialize(io, v);
  if (!SerializeStrings(io, v, kDigitizingFilesTag, digitizingFiles)) return;
  // Joints.
  int32_t jointCount = 0;
  if (!io.ReadBoundedCount(v, kHybridTag, 21, jointCount)) return;
  joints.assign(static_cast<size_t>(jointCount), LinkModelJoint());
  for (LinkModelJoint& joint : joints) {
    io.ReadString(v, kHybridTag, joint.name);
    io.ReadString(v, kHybridTag, joint.firstSegment);
    io.ReadString(v, kHybridTag, joint.secondSegment);
  }
  if (io.Failed()) return;
  // Called only once both the segments and the joints have been read without failure.
  BuildKineticChains();
  // Inverse kinematics.
  io.ReadInt(v, kIK2009Tag, ikModelState);
  int32_t reserved = 0;
  if (raw) {
    io.ReadInt(v, kIK2009Tag, reserved);
    if (reserved != 0)
      return FailUnexpectedFormat(io, "the value that follows the inverse-kinematics state of the model " +
                                          GetName() + " is " + std::to_string(reserved) + ", where it is always 0");
  }
  int32_t linkCount = 0;
  io.ReadInt(v, kLinkTag, linkCount);
  if (!io.HoldsCount("links of the model " + GetName(), linkCount, 30)) return;
  bool markerRead = false;
  // Without links but with a positive state, the file holds one plain list of segment names, which
  // becomes a single link. A state of 6 followed by 3 names gives the link "DEFAULT" with a
  // dofCount of 6 and 3 segments. A count of 0 adds nothing.
  if (linkCount <= 0 && ikModelState > 0) {
    int32_t names = 0;
    if (!io.ReadBoundedCount(v, kIK2009Tag, 7, names)) return;
    markerRead = true;
    if (names > 0) {
      auto link = std::make_unique<CIKLink>();
      link->name = "DEFAULT";
      link->dofCount = ikModelState;
      link->segmentNames.assign(static_cast<size_t>(names), std::string());
      for (std::string& segmentName : link->segmentNames) io.ReadString(v, kIK2009Tag, segmentName);
      ikLinks.push_back(std::move(link));
    }
  }
  for (int32_t i = 0; i < linkCount && !io.Failed(); ++i) {
    auto link = std::make_unique<CIKLink>();
    io.ReadInt(v, kLinkTag, link->dofCount);
    io.ReadString(v, kLinkTag, link->name);
    int32_t ignored = 0;
    // The two integers between the name and the lists are written as 0 and carry nothing into the
    // link, but they have to be read to reach the lists.
    io.ReadInt(v, kLinkTag, ignored);
    io.ReadInt(v, kLinkTag, ignored);
    if (!SerializeBoundedInts(io, v, kLinkListTag, link->reservedIntsA) ||
        !SerializeBoundedInts(io, v, kLinkListTag, link->reservedIntsB))
      return;
    std::vector<std::string> names;
    if (!SerializeStrings(io, v, kLinkTag, names)) return;
    link->segmentNames = std::move(names);
    ikLinks.push_back(std::move(link));
  }
  // In the raw flavour one integer closes the links. When the branch for a plain name list ran,
  // its count was that integer, and reading another here would consume the record after it.
  if (raw && !markerRead) {
    int32_t marker = 0;
    io.ReadInt(v, kIK2009Tag, marker);
  }
  if (io.Failed()) return;
  if (!raw) {
    if (!SerializeStrings(io, v, kEventListTag, ikEventSequence) || !SerializeStrings(io, v, kEventListTag, ikExcludedEvents))
      return;
  }
  io.ReadInt(v, kAllFramesTag, ikUseAllFrames);
  io.ReadBool(v, kRelaxedTag, ikRelaxedTargets);
  io.ReadBool(v, kFitTag, fitCalibrationFile);
  io.ReadInt(v, kOptimizerTag, ikOptimizer);
  // Set to false first, so that an option switched on in an earlier model does not survive if the
  // read leaves the variable untouched.
  startWithSimulatedAnnealing = false;
  io.ReadBool(v, kAnnealingTag, startWithSimulatedAnnealing);
  io.ReadFloat(v, kToleranceTag, fTolerance);
  io.ReadFloat(v, kToleranceTag, xTolerance);
  io.ReadFloat(v, kToleranceTag, gTolerance);
  useBayesianPose = false;
  bayesianPriorFile.clear();
  int32_t nextTag = 0;
  int16_t nextType = 0;
  // The file's version does not tell whether these records are present, so the next record's head
  // decides. If it does not match, both values stay at the defaults set above and the record is
  // left for SerializeBase. The tag is also passed as the version, which keeps these reads
  // independent of v.
  if (!io.Failed() && io.BytesLeft() > 0 && io.PeekRecordHead(nextTag, nextType) && nextTag == kBayesianTag &&
      nextType == kBoolType) {
    io.ReadBool(kBayesianTag, kBayesianTag, useBayesianPose);
    io.ReadString(kBayesianTag, kBayesianTag, bayesianPriorFile);
  }
  // The minimum is not stored but derived from each segment's nonzero degrees of freedom: 1 needs
  // 1 marker, 2 or 3 need 2, and any other number, 0 included, needs 3. Relaxed targets lower it
  // to 0 throughout. This has to follow the reading of the segments, the links and
  // ikRelaxedTargets. Names that match no body segment are passed over.
  for (const auto& link : ikLinks) {
    for (const std::string& member : link->segmentNames) {
      CSegment_Base* segment = FindBodySegment(member);
      if (segment == nullptr) continue;
      const int k = static_cast<int>(std::count_if(segment->ikDegreesOfFreedom.begin(), segment->ikDegreesOfFreedom.end(),
                                                   [](int32_t dof) { return dof != 0; }));
      segment->ikMinTrackingMarkers = ikRelaxedTargets ? 0 : (k == 1 ? 1 : (k == 2 || k == 3) ? 2 : 3);
    }
  }
  if (io.Failed()) return;
  SerializeBase(io);
  if (io.Failed()) return;
  if (!converted.empty()) {
    // Appended after SerializeBase so that they form one run at the end of the list. If the list
    // holds 12 landmarks and 2 were converted, they get indices 12 and 13 and firstPendingLandmark
    // is 12. A start index that is already pending is kept.
    if (!hasPendingLandmarks) {
      hasPendingLandmarks = true;
      firstPendingLandmark = static_cast<int32_t>(landmarks.size());
    }
    for (auto& landmark : converted) landmarks.push_back(std::move(landmark));
  }
  // The muscles come last, after the base part, in the same order as when storing.
  SerializeMuscles(io);
}
