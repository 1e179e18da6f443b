// The Helen Hayes lower-body set around its pelvis: the set's subject data, the two knee alignment
// devices (with devices), the generic thighs, shanks and feet defined from the first of each
// marker's alias names found in the model, and the knee and ankle landmarks at the distal ends.
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/model_results.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_ksx.h"

namespace {

using Aliases = std::vector<std::string>;

struct Side {
  bool right;
  const char* letter;  // "R" / "L"
  const char* word;    // "RIGHT" / "LEFT"
  const char* width;   // "Right" / "Left"
};

// The order of the list is the order of preference. For the right side with suffix "_2" it gives
// RKNEE, R.KNEE, R_KNJNTLN, RKNE_2, RKNE and RIGHT_KNEE, so a marker carrying the set's own suffix
// is found before the plain RKNE.
Aliases Knee(const Side& side, const std::string& s) {
  const std::string l = side.letter;
  return {l + "KNEE", l + ".KNEE", l + "_KNJNTLN", l + "KNE" + s, l + "KNE", std::string(side.word) + "_KNEE"};
}
Aliases ThighWand(const Side& side) {
  const std::string l = side.letter;
  return {l + "THIGHWAND", l + "THIGH", l + "THI", l + "_THIGH", l + ".THIGH"};
}
Aliases Ankle(const Side& side) {
  const std::string l = side.letter;
  return {l + "ANKLE", l + ".ANKLE", l + "_ANKLE", l + "ANK", l + "LATMAL"};
}
Aliases ShankWand(const Side& side) {
  const std::string l = side.letter;
  return {l + "LEGWAND", l + "TIBWAND", l + "TIB", l + "_SHANK", l + ".SHANK"};
}
Aliases Toe(const Side& side) {
  const std::string l = side.letter;
  return {l + "TOE", l + ".TOE", l + "_TOE", l + "MET", l + "_MET", l + "MET5", l + ".MET5"};
}

// The first alias among the model's targets, then virtual targets, then landmarks: its name and
// kind; false when none is there.
bool FindAlias(const LinkModel_Hybrid& model, const Aliases& aliases, std::string& name, std::string& kind) {
  // A throwaway segment that never joins the model's list: it borrows the segment's own candidate
  // search, and the property it sets is read back below. The const_cast is there only because that
  // search takes a non-const model.
  CSegment_KSX probe;
  probe.SetTrackingPropertyFromCandidates(const_cast<LinkModel_Hybrid*>(&model), aliases, "probe");
  return probe.GetProperty("probe", kind, name);
}

// When none of the aliases is found the property is left as it was, with no message, so a missing
// marker shows up only when the segment is built.
void SetFromAliases(const LinkModel_Hybrid& model, CSegment_Hybrid_Base& segment, const char* property,
                    const Aliases& aliases) {
  std::string name, kind;
  if (FindAlias(model, aliases, name, kind)) segment.SetProperty(property, kind, name);
}

// Name and kind are appended together or not at all. The two lists must stay the same length,
// since entry i of one describes entry i of the other.
void TrackFromAliases(const LinkModel_Hybrid& model, std::vector<std::string>& names, std::vector<std::string>& kinds,
                      const Aliases& aliases) {
  std::string name, kind;
  if (!FindAlias(model, aliases, name, kind)) return;
  names.push_back(name);
  kinds.push_back(kind);
}

// The log is local and dropped on return, so what the build writes into it is not passed on to the
// caller.
void BuildQuietly(LinkModel_Hybrid& model, int times) {
  CProcessingLog log = kw::models::NewModelLog();
  for (int i = 0; i < times; ++i) model.BuildModel(log);
}

}  // namespace

// Works from the pelvis outwards: metrics first, then the devices, thighs, shanks and feet, each
// joined to the previous part through a landmark name. The HH_RIGHT_HIP and HH_LEFT_HIP landmarks
// and the HH_RTH and HH_LTH proximal radius metrics, all with the suffix s, are referred to here
// but not created here.
void HelenHayesLowerBody(const std::string& s, LinkModel_Hybrid& model, bool withKad) {
  const float mass = static_cast<float>(model.GetSubjectMass());
  const float* axes = model.labOrientation.data();
  const std::string modelName = model.GetName();
  CNamedMetricList& metrics = model.modelMetrics;
  const auto expression = [&](const std::string& metric, const std::string& text, bool first, bool second) {
    metrics.SetItemExpression("", modelName, metric, text, first, second);
  };
  const auto text = [&](const std::string& metric, const std::string& value) {
    metrics.SetItemText("", modelName, metric, value);
  };
  const Side right{true, "R", "RIGHT", "Right"}, left{false, "L", "LEFT", "Left"};
  std::string unused;
  // All the names are settled before the first segment is added. In each pair index 0 is the right
  // side and index 1 the left, which is what the side->right tests below select.
  const std::string thighs[2] = {UniqueHybridSegmentName(model, "RTH", &unused), UniqueHybridSegmentName(model, "LTH", &unused)};
  const std::string shanks[2] = {UniqueHybridSegmentName(model, "RSK", &unused), UniqueHybridSegmentName(model, "LSK", &unused)};
  const std::string feet[2] = {UniqueHybridSegmentName(model, "RFT", &unused), UniqueHybridSegmentName(model, "LFT", &unused)};
  const std::string devices[2] = {UniqueHybridSegmentName(model, "RKAD", &unused),
                                  UniqueHybridSegmentName(model, "LKAD", &unused)};

  for (const char* metric : {"Marker_Radius", "Left_Knee_Width", "Right_Knee_Width", "Left_Ankle_Width",
                             "Right_Ankle_Width", "Left_Foot_Width", "Right_Foot_Width"}) {
    // The outer list fixes the order in which the metrics are set, and this table supplies the
    // value by name. A metric added to one must be added to the other, or it is silently skipped.
    static const std::pair<const char*, const char*> kDefaults[] = {
        {"Marker_Radius", "0.0125"},    {"Left_Knee_Width", "0.086"},  {"Right_Knee_Width", "0.087"},
        {"Left_Ankle_Width", "0.056"},  {"Right_Ankle_Width", "0.057"}, {"Left_Foot_Width", "0.056"},
        {"Right_Foot_Width", "0.057"}};
    for (const auto& [name, value] : kDefaults) {
      if (std::string(name) == metric) expression(metric + s, value, true, true);
    }
  }
  // Each measure becomes two metrics: HH_Calculated_Asis_Distance holds a number, while
  // HH_Asis_Distance has that metric's name as its expression and so follows it until it is given
  // an expression of its own.
  for (const char* measure : {"Asis_Distance", "AP_Distance", "Right_Leg_Length", "Left_Leg_Length"}) {
    const std::string calculated = std::string("HH_Calculated_") + measure + s;
    expression(calculated, "0.057", true, false);
    expression(std::string("HH_") + measure + s, calculated, true, true);
  }

  if (withKad) {
    for (const Side* side : {&right, &left}) {
      const std::string l = side->letter;
      auto device = std::make_unique<CSegment_HH>(&model, devices[side->right ? 0 : 1], mass, axes);
      // Both sides' knee markers carry the set's suffix.
      text(l + "KNE_MARKER_FROM_KAD" + s, "'" + l + "KNE" + s);
      // The property has a single fixed name, RKD1 for the right side, whichever marker is found;
      // RKAD1 is tried before RKD1.
      SetFromAliases(model, *device, (l + "KD1").c_str(), {l + "KAD1", l + "KD1"});
      SetFromAliases(model, *device, (l + "KD2").c_str(), {l + "KAD2", l + "KD2"});
      SetFromAliases(model, *device, (l + "KAX").c_str(), {l + "KAX", l + "KAXIS"});
      SetFromAliases(model, *device, (l + "ANK").c_str(), Ankle(*side));
      device->kinematicOnly = 1;
      device->useCalibrationTargetsForTracking = true;
      // Ownership passes to the model here and device is null afterwards, so its settings have to
      // be made before this line.
      model.segments.push_back(std::move(device));
    }
    // The devices are built before any leg segment exists, because the thighs below take their
    // distal joint from the HH_RIGHT_KNEE_FROM_KAD and HH_LEFT_KNEE_FROM_KAD landmarks.
    BuildQuietly(model, 1);
  }

  // The reference returned stays good while more segments are added: the list holds owning
  // pointers, so its growth moves the pointers and not the segments.
  const auto addLeg = [&](const std::string& segmentName) -> CSegment_KSX& {
    auto segment = std::make_unique<CSegment_KSX>(&model, segmentName, mass, axes);
    CSegment_KSX& added = *segment;
    model.segments.push_back(std::move(segment));
    return added;
  };
  // With usePercentage set, the offset counts in segment lengths and not in units of distance:
  // -1.0 on the third axis is the far end of the segment whatever its length. The next segment
  // down uses this landmark as its proximal joint.
  const auto distalLandmark = [&](const std::string& landmark, const std::string& segmentName) {
    CLandmarkItem* item = model.AddLandmark(landmark + s, segmentName, {"0.0", "0.0", "-1.0"}, true);
    item->userGenerated = false;
    item->usePercentage = true;
    item->calibrationOnly = false;
  };
  // Thighs, shanks and feet have a loop each, so the list runs right and left thigh, right and
  // left shank, right and left foot. Each segment thus comes after the one that carries its
  // proximal landmark.
  for (const Side* side : {&right, &left}) {
    const size_t i = side->right ? 0 : 1;
    const std::string l = side->letter, word = side->word, width = side->width;
    CSegment_KSX& thigh = addLeg(thighs[i]);
    expression(thighs[i] + "_Proximal_Radius", "HH_" + l + "TH_Proximal_Radius" + s, true, true);
    if (withKad) {
      text(thighs[i] + "_Proximal_Radius", "HH_" + l + "TH_Proximal_Radius" + s);
      // With devices both ends of the thigh are landmarks, so the knee marker only gives the
      // lateral plane. Without them the knee marker is the lateral distal point and the thigh wand
      // gives the plane.
      SetFromAliases(model, thigh, "Additional Object", Knee(*side, s));
      thigh.SetAdditionalPlane("", "LATERAL");
      thigh.SetProximalJoint("LANDMARK", "HH_" + word + "_HIP" + s);
      thigh.SetDistalJoint("LANDMARK", "HH_" + word + "_KNEE_FROM_KAD" + s);
      std::vector<std::string> names, kinds;
      TrackFromAliases(model, names, kinds, Knee(*side, s));
      TrackFromAliases(model, names, kinds, ThighWand(*side));
      // The hip landmark is added whether or not the markers were found, so the thigh has one to
      // three tracking targets. The calibration targets are then switched off for tracking, as
      // this list replaces them.
      names.push_back("HH_" + word + "_HIP" + s);
      kinds.push_back("LANDMARK");
      thigh.SetTrackingTargets(names, kinds);
      thigh.useCalibrationTargetsForTracking = false;
    } else {
      SetFromAliases(model, thigh, "Lateral Distal", Knee(*side, s));
      SetFromAliases(model, thigh, "Additional Object", ThighWand(*side));
      thigh.SetAdditionalPlane("", "LATERAL");
      thigh.SetProximalJoint("LANDMARK", "HH_" + word + "_HIP" + s);
      thigh.useCalibrationTargetsForTracking = true;
    }
    // Stored as an expression and not as a number, so the radius follows a later change of the
    // width. With the default right knee width of 0.087 it comes to 0.0435.
    text(thighs[i] + "_Distal_Radius", width + "_Knee_Width" + s + "/2");
    distalLandmark("HH_" + word + "_KNEE", "" + l + "TH" + s);
  }
  for (const Side* side : {&right, &left}) {
    const size_t i = side->right ? 0 : 1;
    const std::string l = side->letter, word = side->word, width = side->width;
    CSegment_KSX& shank = addLeg(shanks[i]);
    SetFromAliases(model, shank, "Lateral Distal", Ankle(*side));
    // With devices the shank's plane comes from the knee marker and the wand is used for tracking
    // only; without them the wand gives the plane.
    SetFromAliases(model, shank, "Additional Object", withKad ? Knee(*side, s) : ShankWand(*side));
    shank.SetAdditionalPlane("", "LATERAL");
    shank.SetProximalJoint("LANDMARK", "HH_" + word + "_KNEE" + s);
    text(shanks[i] + "_Distal_Radius", width + "_Ankle_Width" + s + "/2");
    // The same expression as the thigh's distal radius, so both segments have equal radii where
    // they meet at the knee.
    text(shanks[i] + "_Proximal_Radius", width + "_Knee_Width" + s + "/2");
    if (withKad) {
      std::vector<std::string> names, kinds;
      TrackFromAliases(model, names, kinds, Ankle(*side));
      TrackFromAliases(model, names, kinds, ShankWand(*side));
      // The knee landmark at the thigh's distal end helps to track the shank, which ties the
      // shank's pose to that of the thigh.
      names.push_back("HH_" + word + "_KNEE" + s);
      kinds.push_back("LANDMARK");
      shank.SetTrackingTargets(names, kinds);
      shank.useCalibrationTargetsForTracking = false;
    } else {
      shank.useCalibrationTargetsForTracking = true;
    }
    distalLandmark("HH_" + word + "_ANKLE", l + "SK" + s);
  }
  // The feet are defined alike with and without devices: the toe marker is the lateral distal
  // point, the ankle marker the lateral proximal one, and the joint is the landmark at the shank's
  // distal end.
  for (const Side* side : {&right, &left}) {
    const size_t i = side->right ? 0 : 1;
    const std::string l = side->letter, word = side->word, width = side->width;
    CSegment_KSX& foot = addLeg(feet[i]);
    SetFromAliases(model, foot, "Lateral Distal", Toe(*side));
    SetFromAliases(model, foot, "Lateral Proximal", Ankle(*side));
    foot.SetProximalJoint("LANDMARK", "HH_" + word + "_ANKLE" + s);
    text(feet[i] + "_Distal_Radius", width + "_Foot_Width" + s + "/2");
    foot.useCalibrationTargetsForTracking = true;
  }
  // The leg segments are built only now, when all six and their landmarks are in the model.
  BuildQuietly(model, 2);
}
