// The seven-segment lower-body model of the road test, defined on the markers of the sample26
// trials: pelvis, thighs, shanks and feet, with hip joint centres placed from the pelvic markers.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/processing_log.h"
#include "core/strings.h"
#include "models/core/landmark_item.h"
#include "models/core/link_model_base.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "road_fixture.h"

namespace road {

inline constexpr float kSubjectMass = 52.0f;
inline constexpr float kThighProximalRadius = 0.08f;
inline constexpr float kPelvisDepth = 0.12f;

// Hip centres: from the ASIS (origin) medially along the inter-ASIS line, posteriorly towards the
// sacrum's side and inferiorly, in the frame of (this ASIS, the other ASIS, SACRUM).
inline CLandmarkItem HipLandmark(bool right) {
  CLandmarkItem hip;
  hip.name = right ? "R_HIP" : "L_HIP";
  hip.useTargets = true;
  hip.usePercentage = false;
  hip.targetNames = {right ? "R_ASIS" : "L_ASIS", right ? "L_ASIS" : "R_ASIS", "SACRUM"};
  hip.targetTypes = {"TARGET", "TARGET", "TARGET"};
  hip.offsetExpressions = {"-0.03", right ? "-0.07" : "0.07", "0.04"};
  return hip;
}

inline SegmentProperty Reference(const char* name, const char* kind, const std::string& value) {
  return {name, kind, value, false};
}

inline kw::models::HybridSegmentDefinition Segment(const std::string& name, std::vector<SegmentProperty> references,
                                                   std::vector<std::string> tracking) {
  kw::models::HybridSegmentDefinition definition;
  definition.type = "Kestrova";
  definition.name = name;
  definition.referenceObjects = std::move(references);
  definition.useCalibrationTargetsForTracking = false;
  definition.trackingNames = tracking;
  definition.trackingTypes.assign(tracking.size(), "TARGET");
  return definition;
}

inline std::vector<kw::models::HybridSegmentDefinition> LowerBodySegments() {
  std::vector<kw::models::HybridSegmentDefinition> segments;
  auto pelvis = Segment("RPV",
                        {Reference("Lateral Proximal", "TARGET", "R_ILIAC"), Reference("Medial Proximal", "TARGET", "L_ILIAC"),
                         Reference("Lateral Distal", "LANDMARK", "R_HIP"), Reference("Medial Distal", "LANDMARK", "L_HIP")},
                        {"R_ASIS", "L_ASIS", "SACRUM"});
  pelvis.depth = kPelvisDepth;
  segments.push_back(pelvis);
  for (const char side : {'R', 'L'}) {
    const std::string s(1, side);
    segments.push_back(Segment(s + "TH",
                               {Reference("Proximal Joint", "LANDMARK", s + "_HIP"),
                                Reference("Lateral Distal", "TARGET", s + "_KNEE_LAT"),
                                Reference("Medial Distal", "TARGET", s + "_KNEE_MED"),
                                Reference("Proximal Radius", "METRIC", s + "TH_Proximal_Radius")},
                               {s + "_THIGH_1", s + "_THIGH_2", s + "_THIGH_3", s + "_THIGH_4"}));
    segments.push_back(Segment(s + "SK",
                               {Reference("Lateral Proximal", "TARGET", s + "_KNEE_LAT"),
                                Reference("Medial Proximal", "TARGET", s + "_KNEE_MED"),
                                Reference("Lateral Distal", "TARGET", s + "_ANKLE_LAT"),
                                Reference("Medial Distal", "TARGET", s + "_ANKLE_MED")},
                               {s + "_SHANK_1", s + "_SHANK_2", s + "_SHANK_3", s + "_SHANK_4"}));
    segments.push_back(Segment(s + "FT",
                               {Reference("Lateral Proximal", "TARGET", s + "_ANKLE_LAT"),
                                Reference("Medial Proximal", "TARGET", s + "_ANKLE_MED"),
                                Reference("Lateral Distal", "TARGET", s + "_MT_5"),
                                Reference("Medial Distal", "TARGET", s + "_MT_1")},
                               {s + "_HEEL", s + "_MT_1", s + "_MT_5"}));
  }
  return segments;
}

// Items joined by "+", as list parameters take them.
inline std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) text += (i > 0 ? "+" : "") + items[i];
  return text;
}

// The model of LowerBodySegments written as the statements a user would type, with more
// statements (such as the inverse-kinematics links) before Build_Model; the walking trial is
// assigned at the end.
inline std::string LowerBodyModelScript(const std::string& beforeBuild = "") {
  std::ostringstream s;
  s << "Create_Hybrid_Model\n/CALIBRATION_FILE=" << StandingPath() << "\n;\n";
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"Mass", FormatStdString("%g", static_cast<double>(kSubjectMass))},
           {"RTH_Proximal_Radius", "0.08"},
           {"LTH_Proximal_Radius", "0.08"}})
    s << "Set_Model_Metric\n/METRIC_NAME=" << name << "\n/METRIC_VALUE=" << value << "\n;\n";
  for (const bool right : {true, false}) {
    const CLandmarkItem hip = HipLandmark(right);
    s << "Add_Landmark\n/LANDMARK_NAME=" << hip.name << "\n/USE_PERCENTAGE=FALSE\n/USE_TARGETS=TRUE\n/TARGET_TYPES="
      << Joined(hip.targetTypes) << "\n/TARGET_NAMES=" << Joined(hip.targetNames) << "\n/MCS_ML=" << hip.offsetExpressions[0]
      << "\n/MCS_AP=" << hip.offsetExpressions[1] << "\n/MCS_AXIAL=" << hip.offsetExpressions[2] << "\n;\n";
  }
  for (const auto& segment : LowerBodySegments()) {
    std::vector<std::string> objects, names, types;
    for (const SegmentProperty& p : segment.referenceObjects) {
      objects.push_back(p.name);
      names.push_back(p.value);
      types.push_back(p.kind);
    }
    s << "HYBRID_SEGMENT\n/TYPE=Kestrova\n/NAME=" << segment.name << "\n/REFERENCE_OBJECT=" << Joined(objects)
      << "\n/REFERENCE_OBJECT_NAMES=" << Joined(names) << "\n/REFERENCE_OBJECT_TYPES=" << Joined(types)
      << "\n/USE_CAL_TARGETS_FOR_TRACKING=FALSE\n/TRACKING_TYPES=" << Joined(segment.trackingTypes)
      << "\n/TRACKING_NAMES=" << Joined(segment.trackingNames) << "\n";
    if (segment.depth != 0.0f) s << "/DEPTH=" << segment.depth << "\n";
    s << ";\n";
  }
  s << beforeBuild;
  s << "Build_Model\n;\n";
  s << "Assign_Model_File\n/MOTION_FILE_NAMES=" << WalkingPath() << "\n;\n";
  return s.str();
}

// Defines the model through the definition operations (as its template's commands would).
inline bool DefineLowerBodyModel(LinkModel_Hybrid& model, CProcessingLog& log) {
  bool ok = kw::models::SetModelMetric(model, "Mass", "52", log);
  ok = kw::models::SetModelMetric(model, "RTH_Proximal_Radius", "0.08", log) && ok;
  ok = kw::models::SetModelMetric(model, "LTH_Proximal_Radius", "0.08", log) && ok;
  for (const bool right : {true, false}) ok = kw::models::DefineLandmark(model, HipLandmark(right), log) && ok;
  for (const auto& segment : LowerBodySegments()) ok = kw::models::DefineHybridSegment(model, segment, log) && ok;
  return ok;
}

// Model > Create > Hybrid Model on the standing trial, defined as the lower body and built: the
// model, or null when none was made.
inline LinkModel_Hybrid* BuildOnTheStandingTrial(RoadWorkspace& w) {
  w.dialogs.open = StandingPath();
  w.views.selectedModel = StandingPath();
  w.document->OnCreateHybridModel();
  LinkModel_Hybrid* model = w.Model();
  if (model == nullptr) return nullptr;
  CProcessingLog log = kw::models::NewModelLog();
  DefineLowerBodyModel(*model, log);
  model->BuildModel(log);
  return model;
}

// The model built on the standing trial, the walking trial opened and, through Model > Assign
// Model, assigned to it: the model, or null.
inline LinkModel_Hybrid* CalibrateOnTheWalk(RoadWorkspace& w) {
  LinkModel_Hybrid* model = BuildOnTheStandingTrial(w);
  if (model == nullptr) return nullptr;
  OpenFileIntoWorkspace(WalkingPath());
  w.dialogs.assign = [&w, model] {
    if (ZIdCapDataFile* walking = w.Walking()) model->AssignToMotionFile(*walking);
  };
  w.document->OnAssignModelToMotionFiles();
  return model;
}

}  // namespace road
