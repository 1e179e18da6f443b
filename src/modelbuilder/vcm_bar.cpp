/*
 * Translates between the marker names stored in a VCM model and the plain state of the marker bar.
 * RefreshVcmBar reads the model into the state, and StoreVcmBar writes the texts back and derives
 * the tracking lists from them. CreateVirtualAnkleTargets runs both, changing the feet's ankle
 * entries in between. All of it depends on one role order shared by RoleNames, VcmBarRoles and the
 * Role constants, so a change to one must be made in the others.
 */
#include "modelbuilder/vcm_bar.h"

#include <cmath>

#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "models/classic/vcm_model.h"

namespace kw::modelbuilder {

namespace {

// The model's marker name of each role, in the order of VcmBarRoles.
std::array<std::string*, kVcmBarRoles> RoleNames(LinkModel_VCM& model) {
  VcmLeg& r = model.rightLeg;
  VcmLeg& l = model.leftLeg;
  // The pointers lead into the model itself, so writing through them renames its markers, and they
  // are valid only as long as the model is. The pelvis starts with second, third, first because
  // the bar lists left, sacrum, right while the model keeps right, left, sacrum.
  return {&model.pelvisMarkers.second, &model.pelvisMarkers.third, &model.pelvisMarkers.first,
          &l.thigh.first,              &l.thigh.second,              &r.thigh.first,
          &r.thigh.second,             &l.shank.first,               &l.shank.second,
          &r.shank.first,              &r.shank.second,              &l.kadMarkers.first,
          &l.kadMarkers.second,        &l.kadMarkers.third,          &r.kadMarkers.first,
          &r.kadMarkers.second,        &r.kadMarkers.third,          &l.foot.first,
          &l.foot.second,              &r.foot.first,                &r.foot.second};
}

// Positions of the feet's ankle roles in the shared order. The shanks have ankle roles of their
// own at 8 and 10, which the virtual targets do not replace.
enum Role : size_t { kFootLeftAnkle = 17, kFootRightAnkle = 19 };

// Case is ignored and the first match wins, so "lasi" finds "LASI"; -1 means no match.
int IndexOf(const std::vector<std::string>& labels, const std::string& name) {
  for (size_t i = 0; i < labels.size(); ++i) {
    if (CompareNoCase(labels[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// The label alone does not identify a role: LANK and RANK each occur under both Shank and Feet, so
// use the position or the control id.
const std::array<VcmBarRole, kVcmBarRoles>& VcmBarRoles() {
  static const std::array<VcmBarRole, kVcmBarRoles> roles = {{
      {"Pelvis", "LASI", 1029}, {"Pelvis", "SACR", 1030}, {"Pelvis", "RASI", 1028},
      {"Thigh", "LTHI", 1265},  {"Thigh", "LKNE", 1267},  {"Thigh", "RTHI", 1264},
      {"Thigh", "RKNE", 1266},  {"Shank", "LTIB", 1269},  {"Shank", "LANK", 1271},
      {"Shank", "RTIB", 1268},  {"Shank", "RANK", 1270},  {"Knee Alignment Device", "LKD1", 1261},
      {"Knee Alignment Device", "LKD2", 1262}, {"Knee Alignment Device", "LKAX", 1263},
      {"Knee Alignment Device", "RKD1", 1258}, {"Knee Alignment Device", "RKD2", 1259},
      {"Knee Alignment Device", "RKAX", 1260}, {"Feet", "LANK", 1272}, {"Feet", "LTOE", 1273},
      {"Feet", "RANK", 1275},   {"Feet", "RTOE", 1274},
  }};
  return roles;
}

bool RefreshVcmBar(const LinkModel_VCM& model, VcmBarState& state) {
  const ZIdCapDataFile* calibration = model.CalibrationFile();
  if (calibration == nullptr) return false;
  // The new state is built aside and assigned at the end.
  VcmBarState fresh;
  // Entry 0 of the point labels is the file's placeholder; every marker label is offered.
  for (size_t i = 1; i < calibration->m_PointLabels.size(); ++i) {
    std::string label = calibration->GetTargetName(static_cast<int>(i));
    TrimLeftWhitespace(label);
    TrimRightWhitespace(label);
    fresh.labels.push_back(label);
  }
  fresh.useKad = model.useKad;
  // The knee names may be missing from the file's labels when the device is used, so they are
  // added to stay selectable. A name already present then occurs twice, and IndexOf takes the
  // first.
  if (model.useKad) {
    fresh.labels.push_back(model.rightLeg.thigh.second);
    fresh.labels.push_back(model.leftLeg.thigh.second);
  }
  // The cast is needed only because RoleNames returns writable pointers; the names are just read
  // here.
  const auto names = RoleNames(const_cast<LinkModel_VCM&>(model));
  for (size_t i = 0; i < kVcmBarRoles; ++i) {
    fresh.selections[i] = IndexOf(fresh.labels, *names[i]);
    // A name that is not a label stays the list's text.
    fresh.texts[i] = fresh.selections[i] >= 0 ? fresh.labels[static_cast<size_t>(fresh.selections[i])] : *names[i];
  }
  fresh.devicesShown = model.useKad;
  state = fresh;
  return true;
}

void StoreVcmBar(LinkModel_VCM& model, const VcmBarState& state) {
  model.useKad = state.useKad;
  const auto names = RoleNames(model);
  for (size_t i = 0; i < kVcmBarRoles; ++i) {
    if (!state.texts[i].empty()) *names[i] = state.texts[i];
  }
  // The tracking lists are built from the marker names, so they must come after the loop that
  // stores those. With RTHI and RKNE as its markers, the right thigh tracks RKNE, RTHI and
  // HH_RHIP.
  model.pelvisTracking = {model.pelvisMarkers.first, model.pelvisMarkers.second, model.pelvisMarkers.third};
  for (bool right : {true, false}) {
    VcmLeg& leg = model.Leg(right);
    leg.thighTracking = {leg.thigh.second, leg.thigh.first, right ? "HH_RHIP" : "HH_LHIP"};
    leg.shankTracking = {leg.shank.second, leg.shank.first, right ? "HH_RKNEE" : "HH_LKNEE"};
    leg.footTracking = {leg.foot.second, leg.foot.first, right ? "HH_RANKLE" : "HH_LANKLE"};
  }
}

bool CreateVirtualAnkleTargets(LinkModel_VCM& model, VcmBarState& state) {
  if (model.CalibrationFile() == nullptr) return false;
  // The targets are made before the refresh, so the bar is filled from the state they leave
  // behind.
  model.CreateVirtualAnkleTargets();
  if (!RefreshVcmBar(model, state)) return false;
  const GaitMeasurements& m = model.gaitMeasurements;
  for (bool right : {true, false}) {
    const float adjust = right ? m.rightShankLengthAdjust : m.leftShankLengthAdjust;
    // Only a side whose ankle was really moved gets the virtual target: an adjustment of 0.0005 is
    // skipped, while 0.012 or -0.012 counts. Written this way, the test skips a NaN too.
    if (!(std::fabs(adjust) > 0.001f)) continue;
    const size_t role = right ? kFootRightAnkle : kFootLeftAnkle;
    const std::string moved = right ? "HH_MRANKLE" : "HH_MLANKLE";
    state.selections[role] = IndexOf(state.labels, moved);
    // The text is set even if the label was not found and the selection is -1, because StoreVcmBar
    // writes the texts and ignores the selections.
    state.texts[role] = moved;
  }
  StoreVcmBar(model, state);
  return true;
}

}  // namespace kw::modelbuilder
