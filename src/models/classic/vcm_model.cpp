// The conventional gait model's construction, marker-name matching, subject measurements and the
// recomputation of its motion files.
#include "models/classic/vcm_model.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "models/classic/classic_drawing.h"
#include "models/classic/classic_records.h"
#include "models/classic/vcm_internal.h"
#include "models/core/model_results.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"

// Prepares a gait model for its subject from the model's standing trial, the calibration file that
// the workspace list finds by path. RunSetUpSteps drives the work: marker roles are matched to the
// trial's target names, distances between those markers give the body measurements, and then the
// model is built. The matched names live in the pelvis and leg members, so matching has to come
// before measuring. Most steps return without changes when no calibration file is found. The
// remaining methods set defaults, recompute the assigned motion files and pass requests on to the
// drawing and workspace code.
KW_IMPLEMENT_DYNCREATE(LinkModel_VCM, LinkModelWithStaticBase)

namespace {

using kw::models::gait::Point;

constexpr float kDefaultSubjectMass = 26.4f;
constexpr float kDefaultSubjectHeight = 1.244f;

// One marker role of the name matching: its candidates, in order.
using Candidates = std::vector<std::string>;
// Order matters in each list: an earlier name wins over a later one, wherever the two stand in the
// trial.
const Candidates kLabelsRightKad1{"RKAD1", "RKD1"}, kLabelsRightKad2{"RKAD2", "RKD2"}, kLabelsRightKadAxis{"RKAX", "RKAXIS"};
const Candidates kLabelsLeftKad1{"LKAD1", "LKD1"}, kLabelsLeftKad2{"LKAD2", "LKD2"}, kLabelsLeftKadAxis{"LKAX", "LKAXIS"};
const Candidates kLabelsRightAsis{"RASI", "RASIS", "R_ASIS"}, kLabelsLeftAsis{"LASI", "LASIS", "L_ASIS"}, kLabelsSacrum{"SACR", "SACRUM"};
const Candidates kLabelsRightKnee{"RKNEE", "R_KNJNTLN", "RKNE", "R_KNEE"};
const Candidates kLabelsLeftKnee{"LKNEE", "L_KNJNTLN", "LKNE", "L_KNEE"};
const Candidates kLabelsRightThighWand{"RTHIGHWAND", "RTHIGH", "RTHI", "R_THIGH"};
const Candidates kLabelsLeftThighWand{"LTHIGHWAND", "LTHIGH", "LTHI", "L_THIGH"};
const Candidates kLabelsRightAnkle{"RANKLE", "R_ANKLE", "RANK", "RLATMAL", "RMALLEOLUS"};
const Candidates kLabelsLeftAnkle{"LANKLE", "L_ANKLE", "LANK", "LLATMAL", "LMALLEOLUS"};
const Candidates kLabelsRightTibiaWand{"RLEGWAND", "RTIBWAND", "RTIB", "RSHANK", "R_SHANK"};
const Candidates kLabelsLeftTibiaWand{"LLEGWAND", "LTIBWAND", "LTIB", "L_SHANK", "LSHANK"};
const Candidates kLabelsRightToe{"RTOE", "R_TOE", "RMET", "R_MET", "RMET5"};
const Candidates kLabelsLeftToe{"LTOE", "L_TOE", "LMET", "L_MET", "LMET5"};

}  // namespace

bool kw::models::vcm::IsKadOrKneeName(const LinkModel_VCM& model, const std::string& label) {
  const std::string wanted = TrimmedBlanks(label);
  // Unset marker members are empty strings, and without the empty check a blank label would match
  // them.
  const auto equals = [&wanted](const std::string& name) { return !name.empty() && CompareNoCase(wanted, name) == 0; };
  for (bool right : {true, false}) {
    const VcmLeg& leg = model.Leg(right);
    for (const std::string* name : {&leg.kadMarkers.first, &leg.kadMarkers.second, &leg.kadMarkers.third, &leg.thigh.second}) {
      if (equals(*name)) return true;
    }
  }
  // The built-in names count even when the model's own members hold other names.
  for (const Candidates* role : {&kLabelsRightKad1, &kLabelsRightKad2, &kLabelsRightKadAxis, &kLabelsLeftKad1, &kLabelsLeftKad2, &kLabelsLeftKadAxis,
                                 &kLabelsRightKnee, &kLabelsLeftKnee}) {
    for (const std::string& name : *role) {
      if (equals(name)) return true;
    }
  }
  return false;
}

LinkModel_VCM::LinkModel_VCM() : LinkModelWithStaticBase() {
  ResetKadDefaults();
  StartWithDefaultSubjectMass(kDefaultSubjectMass);
  drawing_ = std::make_unique<kw::models::classic::ClassicModelDrawing>(*this, true);
}

LinkModel_VCM::LinkModel_VCM(CDataTable* table) : LinkModelWithStaticBase(table) {
  SetConstructionDefaults();
  drawing_ = std::make_unique<kw::models::classic::ClassicModelDrawing>(*this, true);
}

LinkModel_VCM::~LinkModel_VCM() = default;

// Used by the table constructor. RescaleSegmentMasses needs the old subjectMass as well as the new
// one, so it must run before subjectMass is overwritten. Setting markerAssignmentPending makes the
// next RunSetUpSteps match the marker names.
void LinkModel_VCM::SetConstructionDefaults() {
  LinkModelWithStaticBase::initializeModel();
  CreateLabSegment();
  useKad = false;
  ResetKadDefaults();
  markerAssignmentPending = true;
  RescaleSegmentMasses(subjectMass, kDefaultSubjectMass);
  subjectMass = kDefaultSubjectMass;
  assumedSubjectMass = kDefaultSubjectMass;  // until a model file or command gives the subject's
  subjectHeight = kDefaultSubjectHeight;
  gaitMeasurements = GaitMeasurements();
}

// Of the gait measurements, only the use3rdMet flag is reset here, whereas SetConstructionDefaults
// replaces the whole set.
void LinkModel_VCM::initializeModel() {
  useKad = false;
  gaitMeasurements.use3rdMet = false;
  LinkModelWithStaticBase::initializeModel();
  CreateLabSegment();
}

// An empty calibrationFilePath falls back to modelName as the path to look up. The result is null
// without a workspace list, so callers test it before use.
ZIdCapDataFile* LinkModel_VCM::CalibrationFile() const {
  if (g_pWorkspaceFileList == nullptr) return nullptr;
  return g_pWorkspaceFileList->FindCalibrationFileByPath(calibrationFilePath.empty() ? modelName : calibrationFilePath);
}

bool LinkModel_VCM::StaticPosition(const std::string& label, Point& position) const {
  const ZIdCapDataFile* calibration = CalibrationFile();
  if (calibration == nullptr || label.empty()) return false;
  const int32_t number = calibration->FindTargetNumber(label);
  // The number is checked before it is cast and used as an index. On failure the position passed
  // in stays untouched.
  if (!IsStaticTargetValid(number)) return false;
  const auto& p = staticTargetPositions[static_cast<size_t>(number)];
  position = {p[0], p[1], p[2]};
  return true;
}

// Returns the trial's own spelling, less trailing whitespace, or an empty string when nothing
// matches. The candidates form the outer loop, so their order decides: if a trial holds both RTHI
// and RTHIGH, RTHIGH is returned because it comes first in its list. Target numbers start at 1
// here.
std::string LinkModel_VCM::FindStaticLabel(const std::vector<std::string>& candidates) const {
  const ZIdCapDataFile* calibration = CalibrationFile();
  if (calibration == nullptr) return {};
  const int32_t labels = static_cast<int32_t>(calibration->m_PointLabels.size());
  for (const std::string& candidate : candidates) {
    for (int32_t i = 1; i < labels; ++i) {
      std::string label = calibration->GetTargetName(i);
      TrimRightWhitespace(label);
      if (CompareNoCase(label, candidate) == 0) return label;
    }
  }
  return {};
}

void LinkModel_VCM::AssignMarkerNames() {
  if (CalibrationFile() == nullptr) return;
  // A role keeps its member when nothing matches; a found one is appended to its list.
  const auto role = [this](const Candidates& candidates, std::string& member, std::vector<std::string>* list) {
    const std::string label = FindStaticLabel(candidates);
    if (label.empty()) return false;
    member = label;
    if (list != nullptr) list->push_back(label);
    return true;
  };
  bool allKad = true;
  // The role call stands left of && so that it runs even after an earlier miss; the other way
  // round, one missing marker would leave the later ones unassigned.
  allKad = role(kLabelsRightKad1, rightLeg.kadMarkers.first, nullptr) && allKad;
  allKad = role(kLabelsRightKad2, rightLeg.kadMarkers.second, nullptr) && allKad;
  allKad = role(kLabelsRightKadAxis, rightLeg.kadMarkers.third, nullptr) && allKad;
  allKad = role(kLabelsLeftKad1, leftLeg.kadMarkers.first, nullptr) && allKad;
  allKad = role(kLabelsLeftKad2, leftLeg.kadMarkers.second, nullptr) && allKad;
  const bool lastKad = role(kLabelsLeftKadAxis, leftLeg.kadMarkers.third, nullptr);
  // All six markers must be found to switch useKad on. A miss does not switch it off, so an
  // earlier true value stays.
  if (lastKad && allKad) useKad = true;
  pelvisTracking.clear();
  role(kLabelsRightAsis, pelvisMarkers.first, &pelvisTracking);
  role(kLabelsLeftAsis, pelvisMarkers.second, &pelvisTracking);
  role(kLabelsSacrum, pelvisMarkers.third, &pelvisTracking);
  for (bool right : {true, false}) {
    VcmLeg& leg = Leg(right);
    leg.thighTracking.clear();
    if (!role(right ? kLabelsRightKnee : kLabelsLeftKnee, leg.thigh.second, &leg.thighTracking)) {
      // Unlike the other roles, an unmatched knee does not keep its old name but gets a fixed one,
      // which joins the tracking list only while useKad is set.
      leg.thigh.second = right ? "RKNE" : "LKNE";
      if (useKad) leg.thighTracking.push_back(leg.thigh.second);
    }
    role(right ? kLabelsRightThighWand : kLabelsLeftThighWand, leg.thigh.first, &leg.thighTracking);
    // Joint-centre names are added without a search of the trial, since the model itself writes
    // these targets.
    leg.thighTracking.push_back(right ? "HH_RHIP" : "HH_LHIP");
  }
  for (bool right : {true, false}) {
    VcmLeg& leg = Leg(right);
    leg.shankTracking.clear();
    role(right ? kLabelsRightAnkle : kLabelsLeftAnkle, leg.shank.second, &leg.shankTracking);
    role(right ? kLabelsRightTibiaWand : kLabelsLeftTibiaWand, leg.shank.first, &leg.shankTracking);
    leg.shankTracking.push_back(right ? "HH_RKNEE" : "HH_LKNEE");
  }
  for (bool right : {true, false}) {
    VcmLeg& leg = Leg(right);
    leg.footTracking.clear();
    role(right ? kLabelsRightToe : kLabelsLeftToe, leg.foot.second, &leg.footTracking);
    // The ankle marker serves both shank and foot. The name stored in foot.first is also the lower
    // end of the leg length in ComputeSubjectMeasurements.
    role(right ? kLabelsRightAnkle : kLabelsLeftAnkle, leg.foot.first, &leg.footTracking);
    leg.footTracking.push_back(right ? "HH_RANKLE" : "HH_LANKLE");
  }
}

void LinkModel_VCM::ComputeSubjectMeasurements() {
  if (CalibrationFile() == nullptr) return;
  GaitMeasurements& m = gaitMeasurements;
  const auto distance = [this](const std::string& a, const std::string& b) {
    Point pa{}, pb{};
    // Zero stands for "not measurable", and the leg formulas below test for it.
    if (!StaticPosition(a, pa) || !StaticPosition(b, pb)) return 0.0f;
    return kw::models::gait::Distance(pa, pb);
  };
  if (m.calculated[GaitMeasurements::kRightLegLength] || m.rightLegLength < 0.001f)
    m.rightLegLength = distance(pelvisMarkers.first, rightLeg.foot.first);
  if (m.calculated[GaitMeasurements::kLeftLegLength] || m.leftLegLength < 0.001f)
    m.leftLegLength = distance(pelvisMarkers.second, leftLeg.foot.first);
  const double left = m.leftLegLength, right = m.rightLegLength;
  if (m.calculated[GaitMeasurements::kAPDistance]) {
    // With one leg missing, the factor doubles so that the other leg counts for both. Two legs of
    // 0.8 give 1.6 * 0.0644 - 0.04856 = 0.05448, and a single leg of 0.8 gives the same through
    // 0.1288.
    double ap = (left + right) * 0.0644 - 0.04856;
    if (m.leftLegLength == 0.0f) ap = 0.1288 * right - 0.04856;
    if (m.rightLegLength == 0.0f) ap = 0.1288 * left - 0.04856;
    m.apDistance = static_cast<float>(ap);
  }
  // The hip offset has no calculated flag and is derived anew on each run. Legs of 0.8 and 0.8
  // give 1.6 * 0.0575 - 0.0153 = 0.0767.
  double offset = (left + right) * 0.0575 - 0.0153;
  if (m.leftLegLength < 0.001f) offset = 0.115 * right - 0.0153;
  if (m.rightLegLength < 0.001f) offset = 0.115 * left - 0.0153;
  m.hipOffset = static_cast<float>(offset);
  if (m.calculated[GaitMeasurements::kAsisDistance] || m.asisDistance < 0.01f)
    m.asisDistance = distance(pelvisMarkers.first, pelvisMarkers.second);
  // The loop relies on the width enumerators being consecutive. An entered zero is kept here, as
  // only negative or calculated values take the default.
  for (int i = GaitMeasurements::kLeftKneeWidth; i <= GaitMeasurements::kRightFootWidth; ++i) {
    if (m.calculated[static_cast<size_t>(i)] || m.Value(i) < 0.0f) m.Value(i) = GaitMeasurements::DefaultValue(i);
  }
}

void LinkModel_VCM::RunSetUpSteps() {
  if (CalibrationFile() == nullptr) return;
  // The flag is cleared only once a calibration file was there to match against, so an early
  // return leaves the matching due. Later runs keep the assigned names but measure and build
  // again.
  if (markerAssignmentPending) {
    AssignMarkerNames();
    markerAssignmentPending = false;
  }
  ComputeSubjectMeasurements();
  CProcessingLog log = kw::models::NewModelLog();
  BuildModel(log);
}

void LinkModel_VCM::RecomputeAssignedFiles(CProcessingLog& log) {
  // The switch stays off for the whole recomputation, so the 3D view does not draw while the
  // motion files are being updated.
  kw::models::vcm::SetDocumentSceneReady(false);
  kw::models::classic::RecomputeAssignedMotionFiles(*this, CalibrationFile(), log);
  kw::models::vcm::SetDocumentSceneReady(true);
}

std::vector<std::string> LinkModel_VCM::SegmentTrackingTargets(const std::string& segmentName) const {
  return kw::models::classic::TrackingTargetLabels(FindSegment(segmentName), CalibrationFile());
}

void LinkModel_VCM::ShowHideModelBuilderDialogs(bool show) { kw::workspace::Views().ShowConventionalGaitBar(show, this); }
