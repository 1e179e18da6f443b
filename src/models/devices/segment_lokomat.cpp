/*
 * Poses the four leg links of a Lokomat from joint-angle signals, as a rotation about the x axis
 * at a hip or knee landmark. Given Lokomat_Segments, the constructor makes all four links; a
 * single code makes one. Calibrate averages the angle over the calibration frames, copies the
 * length of the adjacent body segment and lets a hip link define the knee landmark. The knee link
 * takes its origin from that landmark, which it finds when its hip link was calibrated first.
 * ComputeLivePose applies the same angle rule to live samples.
 */
#include "models/devices/segment_lokomat.h"

#include <algorithm>
#include <cstring>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/frame_targets.h"
#include "models/core/landmark_item.h"
#include "models/devices/device_models.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/rotation.h"
#include "workspace/file_list.h"

KW_IMPLEMENT_DYNCREATE(CSegment_LOKOMAT, CObject)

namespace {

constexpr float kLokomatMissing = -999999.0f;

// One row per link, shared by construction, name checks and calibration. A new knee link also
// needs its code in the test in ComputeLivePose.
struct LokomatLink {
  const char* code;
  const char* objFile;
  const char* colFile;
  const char* adjacent;
  const char* proximalSegment;  // null: not set
  std::vector<const char*> labels;
  const char* proximalJoint;
  const char* knee;  // the knee landmark: defined by a hip link, the origin of a knee link
  const char* warning;
  bool hip;
};

// The left links also take labels without a side, such as HipPot, while the right ones need the
// side in the label.
const std::vector<LokomatLink>& LokomatLinks() {
  static const std::vector<LokomatLink> links = {
      {"RL1", "LokomatRightLink1.obj", "LokomatRightLink1.col", "RTH", nullptr,
       {"RightHipPot", "PotRightHip", "RHPOT"}, "Right_Lokomat_Hip", "Right_Lokomat_Knee", "Right Link 1", true},
      {"RL2", "LokomatRightLink2.obj", "LokomatRightLink2.col", "RSK", "RL1",
       {"RightKneePot", "PotRightKnee", "RKPOT"}, "Right_Lokomat_Knee", "Right_Lokomat_Knee", "Right Link 2", false},
      {"LL1", "LokomatLeftLink1.obj", "LokomatLeftLink1.col", "LTH", nullptr,
       {"HipPot", "PotHip", "LeftHipPot", "PotLeftHip", "LHPOT"}, "Left_Lokomat_Hip", "Left_Lokomat_Knee", "Left Link 1",
       true},
      {"LL2", "LokomatLeftLink2.obj", "LokomatLeftLink2.col", "LSK", "LL1",
       {"KneePot", "PotKnee", "LeftKneePot", "PotLeftKnee", "LKPOT"}, "Left_Lokomat_Knee", "Left_Lokomat_Knee",
       "Left Link 2", false},
  };
  return links;
}

// Construction compares exactly; name checks and BuildLinkParameters ignore case. The pointer
// refers to the static table and stays valid for the whole run.
const LokomatLink* FindLokomatLink(const std::string& code, bool ignoreCase) {
  for (const LokomatLink& link : LokomatLinks()) {
    if (ignoreCase ? CompareNoCase(code, link.code) == 0 : code == link.code) return &link;
  }
  return nullptr;
}

ZIdCapDataFile* LokomatCalibrationFile(const LinkModel_Hybrid& model) {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(model.GetName()) : nullptr;
}

// The first record of that name decides: when it is not valid the result is null, even if a later
// record has the same name. Blanks are trimmed from the record's name, not from the name looked
// for.
const AnalogDataV2* FindLokomatAnalog(const std::vector<AnalogDataV2>& analogs, const std::string& name) {
  for (const AnalogDataV2& record : analogs) {
    if (CompareNoCase(TrimmedBlanks(record.GetName()), name) == 0) return record.valid != 0 ? &record : nullptr;
  }
  return nullptr;
}

// The calibration file's ANALOG signal of the name: processed as the table's setting says, then
// the original data.
CRow* FindLokomatSignal(ZIdCapDataFile& file, const std::string& name) {
  CDataTable* table = file.m_pDataTable;
  if (table == nullptr || name.empty()) return nullptr;
  CRow* row = table->FindSignal(file.GetFileName(), name, SignalTypes::ANALOG, table->UseProcessedTargets != 0, "");
  return row != nullptr ? row : table->FindSignal(file.GetFileName(), name, SignalTypes::ANALOG, false, "");
}

float LokomatSample(const CRow& row, int64_t sample) {
  // Samples are counted from 1 and stored with their components side by side: sample 4 of a row
  // with three components starts at (4 - 1) * 3 = 9. An index outside the stored samples reads as
  // missing.
  const int64_t index = (sample - 1) * std::max<int32_t>(row.componentsStored, 1);
  return index < 0 || index >= static_cast<int64_t>(row.samples.size()) ? kLokomatMissing
                                                                        : row.samples[static_cast<size_t>(index)];
}

}  // namespace

namespace kw::models {

// Clearing elements 1, 2, 3 and 6 keeps the x axis exactly apart from y and z, so rounding in the
// general conversion cannot tilt the link out of its plane.
void LokomatLinkRotation(float degrees, float rotation[9]) {
  AnglesToRotationMatrix(rotation, Vector3(degrees, 0.0f, 0.0f));
  rotation[3] = rotation[6] = rotation[1] = rotation[2] = 0.0f;
}

}  // namespace kw::models

CSegment_LOKOMAT::CSegment_LOKOMAT() = default;

// Lokomat_Segments makes this object RL2 and appends LL1, LL2 and RL1 to the owner; those are
// plain codes, so their constructors do not append again. Any other name is set up by its row in
// the link table, if it has one.
CSegment_LOKOMAT::CSegment_LOKOMAT(LinkModel_Hybrid* owner, const std::string& segmentName, float subjectMass,
                                   const float* axes)
    : CSegment_Hybrid_Base(owner, segmentName, subjectMass, axes) {
  if (CompareNoCase(segmentName, "Lokomat_Segments") == 0) {
    // Set before the assignments below, which find the link's row through the code in the name.
    name = "RL2";
    SetAdjacentSegment("RSK");
    graphicsFile = "LokomatRightLink2.obj";
    materialFile = "LokomatRightLink2.col";
    SetGraphicsFile(axes);
    ApplyBaseSettings(owner);
    AssignAngleSignal(owner);
    AssignProximalJoint(owner);
    SetProximalSegment("RL1");
    if (owner != nullptr) {
      for (const char* link : {"LL1", "LL2", "RL1"}) {
        owner->segments.push_back(std::make_unique<CSegment_LOKOMAT>(
            owner, link, static_cast<float>(owner->GetSubjectMass()), owner->labOrientation.data()));
      }
    }
    SetTrackingTargets({"", "", ""}, {"ANALOG", "ANALOG", "ANALOG"});
    return;
  }
  SetTrackingTargets({"", "", ""}, {"ANALOG", "ANALOG", "ANALOG"});
  kinematicOnly = 1;
  if (const LokomatLink* link = FindLokomatLink(Code(), false)) {
    graphicsFile = link->objFile;
    materialFile = link->colFile;
    SetGraphicsFile(axes);
    if (link->proximalSegment != nullptr) SetProximalSegment(link->proximalSegment);
    SetAdjacentSegment(link->adjacent);
  }
  ApplyBaseSettings(owner);
  AssignAngleSignal(owner);
  AssignProximalJoint(owner);
}

void CSegment_LOKOMAT::ApplyBaseSettings(LinkModel_Hybrid* owner) {
  inertiaShape = kShapeCustom;
  massExpression = "1.0";
  mass = 1.0f;
  proximalRadius = distalRadius = 0.01f;
  SetProximalRadiusMetric(owner, 0.01f, false);
  SetDistalRadiusMetric(owner, 0.01f, false);
  kinematicOnly = 1;
}

std::string CSegment_LOKOMAT::Parameter(const std::string& entry) const {
  for (const SegmentProperty& property : properties) {
    if (CompareNoCase(property.name, entry) == 0) return property.value;
  }
  return {};
}

float CSegment_LOKOMAT::ComputeSegmentPose(const std::vector<TargetDataV2>& /*targets*/, float /*rotation*/[9],
                                           float /*origin*/[3]) {
  return kLokomatMissing;
}

void CSegment_LOKOMAT::SetMassFromBodyMass(float subjectMass) {
  // Only the four links have a fraction; any other name keeps its mass.
  if (FindLokomatLink(Code(), false) == nullptr) return;
  massExpression = FormatStdString("%f*Mass", 1.0);
  mass = subjectMass;
}

void CSegment_LOKOMAT::SetGeometryFromName() {
  if (FindLokomatLink(Code(), false) != nullptr) inertiaShape = kShapeCustom;
}

bool CSegment_LOKOMAT::IsValidName(const std::string& segmentName) {
  if (CompareNoCase(segmentName, "Lokomat_Segments") == 0) return true;
  return FindLokomatLink(segmentName.substr(0, 3), true) != nullptr;
}

std::unique_ptr<CSegment_Hybrid_Base> CSegment_LOKOMAT::CreateSegment(LinkModel_Hybrid* owner,
                                                                      const std::string& segmentName, float subjectMass,
                                                                      const float* axes) const {
  std::string upper = segmentName;
  MakeUpperLocale(upper);
  return std::make_unique<CSegment_LOKOMAT>(owner, upper, subjectMass, axes);
}

void CSegment_LOKOMAT::AssignAngleSignal(LinkModel_Hybrid* owner) {
  const LokomatLink* link = FindLokomatLink(Code(), false);
  if (link == nullptr || owner == nullptr) return;
  ZIdCapDataFile* file = LokomatCalibrationFile(*owner);
  // Without a calibration file the signal name is emptied, so a name assigned earlier does not
  // survive this call.
  SetAngleSignal(file != nullptr ? kw::models::FindFirstAnalogLabel(link->labels, file->m_AnalogLabels)
                                 : std::string());
}

// Takes the landmark's own spelling, trimmed. When the model has no such landmark the joint is
// emptied, which BuildLinkParameters later recognises in a knee link and fills from the table.
void CSegment_LOKOMAT::AssignProximalJoint(LinkModel_Hybrid* owner) {
  const LokomatLink* link = FindLokomatLink(Code(), false);
  if (link == nullptr || owner == nullptr) return;
  std::string found;
  for (const auto& landmark : owner->landmarks) {
    const std::string trimmed = TrimmedBlanks(landmark->name);
    if (CompareNoCase(trimmed, link->proximalJoint) == 0) {
      found = trimmed;
      break;
    }
  }
  SetProximalJoint(found);
}

bool CSegment_LOKOMAT::Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) {
  isBuilt = 0;
  kinematicOnly = 1;
  if (!BuildLinkParameters(owner, log)) return false;
  if (graphicsNeedsReload) ReloadGraphicsModel();
  isBuilt = 1;
  return true;
}

// Finds the calibration file, the frames, the angle signals and the adjacent segment before it
// changes the pose, so those failures leave rotation, origin and length as they were. A code
// outside the table skips all this and just gets its signal listed.
bool CSegment_LOKOMAT::BuildLinkParameters(LinkModel_Hybrid& owner, CProcessingLog& log) {
  const LokomatLink* link = FindLokomatLink(Code(), true);
  if (link != nullptr) {
    ZIdCapDataFile* file = LokomatCalibrationFile(owner);
    if (file == nullptr) {
      log.AddString("\tWarning! Segment " + name + " has no calibration trial: the model " + owner.GetName() +
                        " is not in the workspace.",
                    LOG_WARNING);
      return false;
    }
    // A zero at either end means no range was chosen. The whole trial is then written to the
    // model, so links calibrated later use the same range.
    if (owner.calibrationFirstFrame == 0 || owner.calibrationLastFrame == 0) {
      owner.calibrationFirstFrame = 1;
      owner.calibrationLastFrame = file->m_FrameCount;
    }
    // The stored range may come from a damaged workspace: it is held to the trial's frames.
    const int32_t first = std::max(owner.calibrationFirstFrame, 1);
    const int32_t last = std::min(owner.calibrationLastFrame, file->m_FrameCount);
    // With a trial of 300 frames, a stored range of 1 to 500 becomes 1 to 300, while 400 to 500
    // becomes 400 to 300 and is refused.
    if (first > last) {
      log.AddString("\tWarning! The calibration frames of the model run from " + std::to_string(first) + " to " +
                        std::to_string(last) + ": segment " + name + " is not built.",
                    LOG_WARNING);
      return false;
    }
    const std::string warning =
        std::string("\tWarning! The signal containing the angle of the Lokomat ") + link->warning + ", could not be found";
    CRow* angle = FindLokomatSignal(*file, GetAngleSignal());
    if (angle == nullptr) {
      log.AddString(warning, LOG_INFORMATION);
      return false;
    }
    CRow* hip = nullptr;
    CSegment_LOKOMAT* proximal = nullptr;
    if (!link->hip) {
      proximal = dynamic_cast<CSegment_LOKOMAT*>(owner.FindBodySegment(GetProximalSegment()));
      if (proximal == nullptr) {
        log.AddString("\tWarning! Segment " + name + " hangs from the segment " + GetProximalSegment() +
                          ", which the model does not have.",
                      LOG_WARNING);
        return false;
      }
      // ComputeLivePose looks up the hip signal by the name copied here, so when the hip link's
      // signal changes the knee link has to be calibrated again.
      SetProximalAngleSignal(proximal->GetAngleSignal());
      hip = FindLokomatSignal(*file, GetProximalAngleSignal());
      if (hip == nullptr) return false;
    }
    CSegment_Base* adjacent = owner.FindBodySegment(GetAdjacentSegment());
    if (adjacent == nullptr) {
      log.AddString("\tWarning! Segment " + name + " takes its length from the segment " + GetAdjacentSegment() +
                        ", which the model does not have.",
                    LOG_WARNING);
      return false;
    }
    // The mean over the samples present, from the first sample of the first frame to the first
    // sample of the last.
    const int64_t perFrame = std::max<int64_t>(file->m_AnalogSamplesPerFrame, 1);
    // Frames 2 to 4 at 10 samples a frame give samples 11 to 31. The 64-bit arithmetic keeps the
    // product from overflowing in a long trial.
    const int64_t o = (static_cast<int64_t>(first) - 1) * perFrame + 1, m = (static_cast<int64_t>(last) - 1) * perFrame + 1;
    double sum = 0.0;  // a long calibration loses the last digits in a float sum
    int64_t present = 0;
    for (int64_t n = o; n <= m; ++n) {
      const float value = LokomatSample(*angle, n);
      // A hip link has no second signal; 0 keeps the missing test from dropping its samples.
      const float hipValue = hip != nullptr ? LokomatSample(*hip, n) : 0.0f;
      if (value == kLokomatMissing || hipValue == kLokomatMissing) continue;
      // A hip of 30 and a knee of 50 give -20, the same difference as ComputeLivePose forms.
      sum += hip != nullptr ? hipValue - value : value;
      ++present;
    }
    if (present == 0) {
      log.AddString("\tWarning! The signal " + GetAngleSignal() + " has no sample in the calibration frames: segment " +
                        name + " is not built.",
                    LOG_WARNING);
      return false;
    }
    const float theta = static_cast<float>(sum / static_cast<double>(present));
    // The knee link is posed by the angle between the links, live and standing alike.
    std::array<float, 9> axes{};
    kw::models::LokomatLinkRotation(theta, axes.data());
    currentRotation = axes;
    if (!link->hip && GetProximalJoint().empty()) SetProximalJoint(link->knee);
    currentOrigin = {kLokomatMissing, kLokomatMissing, kLokomatMissing};
    if (const CLandmarkItem* joint = owner.FindLandmark(GetProximalJoint())) currentOrigin = joint->location;
    // The length is copied as it stands now, so the adjacent segment needs its final length before
    // this link is calibrated.
    SetSegmentLengthMetric(adjacent->segmentLength, &owner);
    if (link->hip) {
      SetDistalJoint(link->knee);
      // An existing knee landmark is reused and its settings overwritten, so calibrating again
      // does not add a second one. The raw pointer stays good because the model owns the landmark
      // through a unique_ptr.
      CLandmarkItem* knee = owner.FindLandmark(link->knee);
      if (knee == nullptr) {
        owner.landmarks.push_back(std::make_unique<CLandmarkItem>());
        knee = owner.landmarks.back().get();
      }
      knee->name = link->knee;
      knee->segmentName = name;
      knee->userGenerated = true;
      knee->calibrationOnly = false;
      knee->useTargets = false;
      knee->usePercentage = true;
      knee->offsetExpressions = {"0.0", "0.0", "-1.0"};
    }
  }
  std::vector<std::string> names = trackingTargetNames;
  std::vector<std::string> kinds = trackingTargetKinds;
  if (names.size() < 3) names.resize(3);
  kinds.resize(names.size(), "ANALOG");
  names[0] = GetAngleSignal();
  SetTrackingTargets(std::move(names), std::move(kinds));
  return true;
}

// The origin is written before the angle is looked up, so a result of -999999 can come with a
// filled origin and an untouched rotation; callers have to go by the result.
float CSegment_LOKOMAT::ComputeLivePose(const std::vector<AnalogDataV2>& analogs,
                                        const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) {
  float position[3];
  if (!FindTargetPosition(targets, GetProximalJoint(), position) || position[0] == kLokomatMissing) {
    origin[0] = origin[1] = origin[2] = kLokomatMissing;
    return kLokomatMissing;
  }
  std::memcpy(origin, position, sizeof(position));
  // Without an angle signal there is no pose.
  const AnalogDataV2* angle = GetAngleSignal().empty() ? nullptr : FindLokomatAnalog(analogs, GetAngleSignal());
  if (angle == nullptr) return kLokomatMissing;
  float degrees = angle->value;
  std::string code = Code();
  MakeUpperLocale(code);
  // The rotation is not multiplied by the hip link's, so the hip angle has to enter here; without
  // it a knee link would ignore the swing of the link above.
  if (code == "RL2" || code == "LL2") {
    const AnalogDataV2* hip = FindLokomatAnalog(analogs, GetProximalAngleSignal());
    if (hip == nullptr) return kLokomatMissing;
    degrees = hip->value - angle->value;
  }
  kw::models::LokomatLinkRotation(degrees, rotation);
  return 0.0f;
}
