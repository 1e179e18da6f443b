// The conventional gait model's workspace records, one sequence for both flavours: names and
// subject, laboratory axes and frame range, the flags, the marker names (tracking-name lists
// rebuilt from them on loading), the measurements, the segments, the joint centres and the joints.
#include <atomic>
#include <cmath>

#include "core/record_io.h"
#include "core/strings.h"
#include "models/classic/classic_records.h"
#include "models/classic/vcm_internal.h"
#include "models/classic/vcm_model.h"
#include "models/core/classic_segment.h"
#include "models/core/model_results.h"
#include "models/core/record_refusal.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

namespace vcm = kw::models::vcm;
using kw::models::gait::Point;

// Each tag goes to both the write and the read call of its record, so the two sides must use the
// same constant.
constexpr int32_t kTag = 20020301;
constexpr int32_t kSubjectTag = 20020325;
constexpr int32_t kFrameRangeTag = 20020408;
constexpr int32_t kThirdMetTag = 20021227;
constexpr int32_t kCalculatedTag = 20020311;
constexpr int32_t kShankTag = 20020430;
constexpr int32_t kRotationTag = 20020515;
constexpr int32_t kSegmentTag = 20000522;
constexpr int32_t kJointCentreTag = 20020305;
constexpr int32_t kJointCentreLabTag = 20020315;
constexpr int32_t kMovedAnkleTag = 20020514;
constexpr int32_t kJointTag = 20020508;
constexpr int32_t kExtendedTag = 20130601;
constexpr int32_t kSegmentLimit = 4096;

// Off until SetExtendedWorkspaceRecords turns it on. It is atomic, so it can be set and read from
// different threads without a data race.
std::atomic<bool> g_extendedRecords{false};

}  // namespace

namespace kw::models::classic {

bool ExtendedWorkspaceRecords() { return g_extendedRecords.load(); }
void SetExtendedWorkspaceRecords(bool on) { g_extendedRecords.store(on); }

// The stored count includes entry 0, the laboratory segment, but records are written from entry 1
// on. A model of 8 segments writes the count 8 and then seven sets of records, and the reading
// loop starts at 1 to match.
void SerializeClassicSegments(RecordIo& io, int32_t v, LinkModelBase& model) {
  if (io.IsStoring()) {
    io.WriteInt(kSegmentTag, static_cast<int32_t>(model.segments.size()));
    for (size_t i = 1; i < model.segments.size(); ++i) {
      if (auto* segment = dynamic_cast<CSegment*>(model.segments[i].get())) segment->SerializeRecords(io, v);
    }
    return;
  }
  // Entry 0 has no records of its own, so it must exist before the read segments are appended.
  // Without it the first read segment would land at index 0 and every later index would be one too
  // low.
  if (model.segments.empty()) model.CreateLabSegment();
  int32_t count = 0;
  // A segment's records hold at least its three code characters.
  if (!ReadCountUpTo(io, v, kSegmentTag, 21, kSegmentLimit, "segments of the model", count)) return;
  // A count of 0 or 1 adds nothing. A failure ends the loop, and the segments appended up to then
  // stay in the model.
  for (int32_t i = 1; i < count && !io.Failed(); ++i) {
    auto segment = std::make_unique<CSegment>();
    segment->axisMatrix = model.labOrientation;
    // The reference is taken before the pointer is moved into the list. It stays valid because the
    // move transfers ownership and leaves the segment where it is on the heap.
    CSegment& added = *segment;
    model.segments.push_back(std::move(segment));
    added.SerializeRecords(io, v);
  }
}

// With the switch off this neither writes nor reads, so a stream must be loaded under the same
// setting it was stored with.
void SerializeExtendedSegmentCount(RecordIo& io, int32_t v, LinkModelBase& model) {
  if (!ExtendedWorkspaceRecords()) return;
  int32_t count = static_cast<int32_t>(model.numSegments);
  RecordInt(io, v, kExtendedTag, count);
  // A negative count leaves numSegments as it was; cast to unsigned, -1 would become 4294967295.
  if (!io.IsStoring() && count >= 0) model.numSegments = static_cast<uint32_t>(count);
}

// The mass passes through the stream as a float. On loading, the model's mass is replaced only
// when ReadFloat reports success; otherwise the present one stays.
void SerializeSubjectMass(RecordIo& io, int32_t v, int32_t tag, LinkModelBase& model) {
  if (io.IsStoring()) {
    io.WriteFloat(tag, static_cast<float>(model.GivenSubjectMass()));
    return;
  }
  float mass = 0.0f;
  if (io.ReadFloat(v, tag, mass)) model.RestoreSubjectMass(mass);
}

// A code always takes three characters in the stream, padded with zeros: "PV" is stored as 'P',
// 'V', 0. Characters of a longer name after the third are not stored.
void SerializeSegmentCode(RecordIo& io, int32_t v, int32_t tag, std::string& name) {
  if (io.IsStoring()) {
    for (size_t i = 0; i < 3; ++i) io.WriteChar(tag, i < name.size() ? name[i] : '\0');
    return;
  }
  name.clear();
  for (size_t i = 0; i < 3; ++i) {
    char c = '\0';
    io.ReadChar(v, tag, c);
    // All three characters are read even after a zero, to keep the stream in step. The size test
    // ends the name at the first zero, so 'R', 0, 'T' gives "R".
    if (c != '\0' && name.size() == i) name += c;
  }
}

// Finds the model's standing trial by its calibration path, or by the model's name when that path
// is empty. Files already held as calibration files are tried first, then the motion files,
// compared without regard to case. The result is null when there is no workspace list or no file
// matches.
ZIdCapDataFile* TakeBackCalibrationFile(const LinkModelWithStaticBase& model) {
  if (g_pWorkspaceFileList == nullptr) return nullptr;
  const std::string path = model.GetCalibrationFilePath().empty() ? model.GetName() : model.GetCalibrationFilePath();
  ZIdCapDataFile* calibration = g_pWorkspaceFileList->FindCalibrationFileByPath(path);
  if (calibration == nullptr) {
    for (ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles()) {
      if (file != nullptr && CompareNoCase(file->GetFileName(), path) == 0) calibration = file;
    }
    if (calibration == nullptr) return nullptr;
    // A match among the motion files changes role here: it is flagged as a calibration file and
    // unregistered. This waits until the loop has ended, so the list is not altered while it is
    // being walked.
    SetCalibrationFileFlag(calibration, true);
    g_pWorkspaceFileList->UnregisterFile(calibration);
  }
  return calibration;
}

// Gives the labels in tracking order and leaves out blank ones, so a position in the result need
// not be the tracking index: three targets whose second label is blank give two names. A null
// segment or file gives an empty list.
std::vector<std::string> TrackingTargetLabels(const CSegment_Base* segment, const ZIdCapDataFile* calibration) {
  std::vector<std::string> names;
  if (segment == nullptr || calibration == nullptr) return names;
  for (int i = 0; i < segment->GetTrackingTargetCount(); ++i) {
    std::string label = calibration->GetTargetName(segment->GetTrackingTargetNumber(i));
    TrimBlanks(label);
    if (!label.empty()) names.push_back(label);
  }
  return names;
}

void RecomputeAssignedMotionFiles(LinkModelWithStaticBase& model, ZIdCapDataFile* calibration, CProcessingLog& log) {
  if (g_pWorkspaceFileList != nullptr) {
    for (ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles()) {
      // Calibration files, indexed files and files not loaded keep what they have, as do files
      // assigned to another model.
      if (file == nullptr || IsCalibrationFile(file) || file->IsIndexed() || !file->IsLoaded()) continue;
      if (CompareNoCase(file->GetModelName(), model.modelName) != 0) continue;
      // The old pose buffers are released before the new poses are computed for the same file.
      file->FreeSegmentPoseBuffers();
      model.ComputePoseForFile(file, log);
    }
  }
  // This replaces whatever numSegments held, including a count restored from the workspace, and is
  // done before the centre of mass is computed.
  model.numSegments = static_cast<uint32_t>(model.segments.size());
  model.ComputeCenterOfMass(calibration);
  // The entries go to the model's own log if it has one and in any case to the shared results,
  // which are brought up only for warnings or errors.
  if (model.modelLog) kw::models::AppendEntries(*model.modelLog, log);
  kw::models::ModelResults().Append(log);
  if (kw::models::HasWarningsOrErrors(log)) kw::models::ModelResults().Show();
}

}  // namespace kw::models::classic

void LinkModel_VCM::UpdateSegmentsAfterRead() {
  // The segments, their tracking lists and the joint centres are in the record; the standing
  // trial's mean positions, its joint-centre targets (created in the build's order, so their
  // numbers are those of the segments' lists) and the motion files' poses are not.
  ZIdCapDataFile* calibration = kw::models::classic::TakeBackCalibrationFile(*this);
  // Without the standing trial nothing is rebuilt, and the model stays as its records left it.
  if (calibration == nullptr) return;
  UpdateJointCentreTargets(false);
  CalibrateFromStaticTrial(calibration, 0);
  CProcessingLog log = kw::models::NewModelLog();
  RecomputeAssignedFiles(log);
}

void LinkModel_VCM::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeModel(io);
}

// Uses the same sequence as the archive form, but reports the outcome: SerializeModel returns
// early on a failure, and only the stream's failed state tells the caller.
bool LinkModel_VCM::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeModel(io);
  return !io.Failed();
}

// One sequence serves both directions: a Record call writes the variable when storing and fills it
// when loading, and the blocks under !storing then rebuild what is derived. The order of the calls
// is the file format, so moving, adding or removing one puts existing files out of step.
void LinkModel_VCM::SerializeModel(RecordIo& io) {
  if (!io.SerializeVersion(*this)) return;
  const int32_t v = m_FileVersion;
  const bool storing = io.IsStoring();
  GaitMeasurements& m = gaitMeasurements;
  kw::models::classic::RecordText(io, v, kTag, modelName);
  kw::models::classic::RecordText(io, v, kTag, calibrationFilePath);
  // Height and mass are each recorded twice, here under kSubjectTag and further down under kTag.
  // The same local serves both height records, so the value it holds after the second is the final
  // one.
  float height = subjectHeight;
  kw::models::classic::SerializeSubjectMass(io, v, kSubjectTag, *this);
  kw::models::classic::RecordFloat(io, v, kSubjectTag, height);
  // The laboratory axes, the standard ones for a file older than their records.
  std::array<float, 3> axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  if (storing) axes[0] = labMLAxis, axes[1] = labAPAxis, axes[2] = labAxialAxis;
  for (auto& axis : axes) {
    for (float& value : axis) kw::models::classic::RecordFloat(io, v, kSubjectTag, value);
  }
  if (!storing) {
    subjectHeight = height;
    SetLabMLAxis(axes[0].data());
    SetLabAPAxis(axes[1].data());
    SetLabAxialAxis(axes[2].data());
  }
  kw::models::classic::RecordInt(io, v, kFrameRangeTag, calibrationFirstFrame);
  kw::models::classic::RecordInt(io, v, kFrameRangeTag, calibrationLastFrame);
  kw::models::classic::RecordBool(io, v, kTag, useKad);
  kw::models::classic::RecordBool(io, v, kThirdMetTag, m.use3rdMet);
  for (CStringTriple* triple : {&rightLeg.kadMarkers, &leftLeg.kadMarkers}) {
    kw::models::classic::RecordText(io, v, kTag, triple->first);
    kw::models::classic::RecordText(io, v, kTag, triple->second);
    kw::models::classic::RecordText(io, v, kTag, triple->third);
  }
  kw::models::classic::RecordText(io, v, kTag, pelvisMarkers.first);
  kw::models::classic::RecordText(io, v, kTag, pelvisMarkers.second);
  kw::models::classic::RecordText(io, v, kTag, pelvisMarkers.third);
  // The tracking lists of the pelvis, thigh and foot are not recorded; they are rebuilt from the
  // marker names just read.
  if (!storing) pelvisTracking = {pelvisMarkers.first, pelvisMarkers.second, pelvisMarkers.third};
  for (bool right : {true, false}) {
    VcmLeg& leg = Leg(right);
    kw::models::classic::RecordText(io, v, kTag, leg.thigh.first);
    kw::models::classic::RecordText(io, v, kTag, leg.thigh.second);
    // The list takes the second marker before the first and ends with the hip centre's target
    // name: markers A and B on the right give B, A, kRightHip.
    if (!storing) leg.thighTracking = {leg.thigh.second, leg.thigh.first, right ? vcm::kRightHip : vcm::kLeftHip};
  }
  for (bool right : {true, false}) {
    VcmLeg& leg = Leg(right);
    // Entry 1 of the tracking list fills this place when storing, or an empty text if the list is
    // shorter. The record has to be read back even so, or the next text would be taken for it.
    std::string second = leg.shankTracking.size() >= 2 ? leg.shankTracking[1] : std::string();
    kw::models::classic::RecordText(io, v, kTag, leg.shank.first);
    kw::models::classic::RecordText(io, v, kTag, second);  // read and not used
    kw::models::classic::RecordText(io, v, kTag, leg.shank.second);
    if (!storing) leg.shankTracking = {leg.shank.second, leg.shank.first, right ? vcm::kRightKnee : vcm::kLeftKnee};
  }
  for (bool right : {true, false}) {
    VcmLeg& leg = Leg(right);
    kw::models::classic::RecordText(io, v, kTag, leg.foot.first);
    kw::models::classic::RecordText(io, v, kTag, leg.foot.second);
    if (!storing) leg.footTracking = {leg.foot.second, leg.foot.first, right ? vcm::kRightAnkle : vcm::kLeftAnkle};
  }
  kw::models::classic::SerializeSubjectMass(io, v, kTag, *this);
  kw::models::classic::RecordFloat(io, v, kTag, height);
  if (!storing) subjectHeight = height;
  kw::models::classic::RecordFloat(io, v, kTag, m.markerRadius);
  // The order of this table is the order in the file. It puts left before right, unlike the marker
  // loops above, which take the right leg first.
  static constexpr int kStored[] = {GaitMeasurements::kAsisDistance,    GaitMeasurements::kAPDistance,
                                    GaitMeasurements::kLeftLegLength,   GaitMeasurements::kRightLegLength,
                                    GaitMeasurements::kLeftKneeWidth,   GaitMeasurements::kRightKneeWidth,
                                    GaitMeasurements::kLeftAnkleWidth,  GaitMeasurements::kRightAnkleWidth,
                                    GaitMeasurements::kLeftFootWidth,   GaitMeasurements::kRightFootWidth};
  for (int which : kStored) {
    bool calculated = m.calculated[static_cast<size_t>(which)];
    kw::models::classic::RecordBool(io, v, kCalculatedTag, calculated);
    m.calculated[static_cast<size_t>(which)] = calculated;
    // Each value follows its own calculated flag. The AP distance is recorded under the flag's
    // tag, the other nine values under kTag.
    kw::models::classic::RecordFloat(io, v, which == GaitMeasurements::kAPDistance ? kCalculatedTag : kTag, m.Value(which));
  }
  kw::models::classic::RecordFloat(io, v, kShankTag, m.leftShankLengthAdjust);
  kw::models::classic::RecordFloat(io, v, kShankTag, m.rightShankLengthAdjust);
  for (float* rotation : {&m.leftThighRotation, &m.rightThighRotation, &m.leftShankRotation, &m.rightShankRotation,
                          &m.leftFootRotation, &m.rightFootRotation})
    kw::models::classic::RecordFloat(io, v, kRotationTag, *rotation);
  // A shank adjustment beyond the threshold, in either direction, makes the foot use the moved
  // ankle's target. This must follow both the reading of the adjustments and the rebuilding of
  // footTracking, which would otherwise overwrite the name. The negated comparison also skips a
  // value that is not a number.
  if (!storing) {
    for (bool right : {true, false}) {
      if (!(std::fabs(right ? m.rightShankLengthAdjust : m.leftShankLengthAdjust) > vcm::kShankAdjustThreshold))
        continue;
      VcmLeg& leg = Leg(right);
      const char* moved = right ? vcm::kRightMovedAnkle : vcm::kLeftMovedAnkle;
      leg.foot.first = moved;
      if (leg.footTracking.size() < 2) leg.footTracking.resize(2);
      leg.footTracking[1] = moved;
    }
  }
  // A failure up to here returns before the segment list is touched.
  if (io.Failed()) return;
  kw::models::classic::SerializeClassicSegments(io, v, *this);
  if (io.Failed()) return;
  // The joint centres: the x components of all twenty points, then y, then z.
  struct Centre {
    int32_t tag;
    Point* point;
  };
  const Centre centres[20] = {
      {kJointCentreTag, &rightLeg.hipLocal},        {kJointCentreLabTag, &rightLeg.hipLab},
      {kJointCentreTag, &leftLeg.hipLocal},         {kJointCentreLabTag, &leftLeg.hipLab},
      {kJointCentreTag, &rightLeg.kneeLocal},       {kJointCentreLabTag, &rightLeg.kneeLab},
      {kJointCentreTag, &leftLeg.kneeLocal},        {kJointCentreLabTag, &leftLeg.kneeLab},
      {kJointCentreTag, &rightLeg.ankleLocal},      {kJointCentreLabTag, &rightLeg.ankleLab},
      {kJointCentreTag, &leftLeg.ankleLocal},       {kJointCentreLabTag, &leftLeg.ankleLab},
      {kJointCentreTag, &rightLeg.toeLocal},        {kJointCentreLabTag, &rightLeg.toeLab},
      {kJointCentreTag, &leftLeg.toeLocal},         {kJointCentreLabTag, &leftLeg.toeLab},
      {kMovedAnkleTag, &rightLeg.movedAnkleLocal},  {kMovedAnkleTag, &rightLeg.movedAnkleLab},
      {kMovedAnkleTag, &leftLeg.movedAnkleLocal},   {kMovedAnkleTag, &leftLeg.movedAnkleLab}};
  // Sixty floats result, grouped by component: the y of the right hip's laboratory point, second
  // in the table, is the 22nd float. Reordering the table would therefore assign stored
  // coordinates to other points.
  for (size_t c = 0; c < 3; ++c) {
    for (const Centre& centre : centres) kw::models::classic::RecordFloat(io, v, centre.tag, (*centre.point)[c]);
  }
  if (storing) {
    io.WriteInt(kJointTag, static_cast<int32_t>(joints.size()));
    for (LinkModelJoint& joint : joints) {
      io.WriteString(kJointTag, joint.name);
      kw::models::classic::SerializeSegmentCode(io, v, kJointTag, joint.firstSegment);
      kw::models::classic::SerializeSegmentCode(io, v, kJointTag, joint.secondSegment);
    }
  } else {
    // The old joints go before the count is read, so a refused count leaves the model with none.
    joints.clear();
    int32_t count = 0;
    // A joint's records: its name and six characters.
    if (!io.ReadBoundedCount(v, kJointTag, 49, count)) return;
    // Both codes of a joint are looked up among the model's segments, so the segments have to be
    // read before the joints. A dropped joint has still had its records read in full, which leaves
    // the next one in step.
    for (int32_t j = 0; j < count && !io.Failed(); ++j) {
      LinkModelJoint joint;
      io.ReadString(v, kJointTag, joint.name);
      kw::models::classic::SerializeSegmentCode(io, v, kJointTag, joint.firstSegment);
      kw::models::classic::SerializeSegmentCode(io, v, kJointTag, joint.secondSegment);
      // A joint naming no segment of the model is dropped.
      if (FindSegment(joint.firstSegment) == nullptr || FindSegment(joint.secondSegment) == nullptr) {
        if (modelLog)
          modelLog->AddString("\tWarning! The workspace joint " + joint.name + " names no segment of model " +
                                  modelName + "; it is dropped.",
                              LOG_WARNING);
        continue;
      }
      joints.push_back(std::move(joint));
    }
    // The chains are built once, when the list holds just the joints that were kept.
    BuildSegmentChains();
  }
  kw::models::classic::SerializeExtendedSegmentCount(io, v, *this);
}
