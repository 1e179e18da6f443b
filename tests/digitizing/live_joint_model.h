// The model of the live digitising and joint tests: a pelvis and a thigh tracked by their markers,
// calibrated on the synthetic standing trial (joint_trials.h), with the hip functional joint
// RHJC (tracked by the pelvis, moved by the thigh). It is the workspace's current model.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/motionfile/frame_records.h"
#include "digitizing/joint_trials.h"
#include "digitizing/pointer_files.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/model_definitions.h"

namespace livejoint {

inline constexpr const char* kStatic = "/trials/standing.c3d";

inline kw::models::HybridSegmentDefinition ThreeMarkerSegment(const std::string& name,
                                                              const std::vector<std::string>& markers) {
  using hybridtest::Property;
  kw::models::HybridSegmentDefinition segment;
  segment.type = "Kestrova";
  segment.name = name;
  segment.referenceObjects = {Property("Proximal Joint", "TARGET", markers[0]), Property("Distal Joint", "TARGET", markers[1]),
                              Property("Additional Object", "TARGET", markers[2]),
                              Property("Additional Plane", "", "LATERAL"), Property("Proximal Radius", "FLOAT", "0.05"),
                              Property("Distal Radius", "FLOAT", "0.05")};
  segment.useCalibrationTargetsForTracking = false;
  segment.trackingNames = markers;
  segment.trackingTypes.assign(markers.size(), "TARGET");
  segment.kinematicOnly = true;
  return segment;
}

// Sets the workspace's model list; the caller resets g_pWorkspaceModelList when done.
inline LinkModel_Hybrid* HipModel(hybridtest::Workspace& workspace) {
  g_pWorkspaceModelList = &workspace.models;
  hybridtest::Trial standing;
  standing.path = kStatic;
  standing.labels = jointtrial::AllMarkers();
  workspace.Add(standing, jointtrial::StandingPosition, true);
  auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
  LinkModel_Hybrid* model = created.get();
  model->SetName(kStatic);
  model->calibrationFilePath = kStatic;
  CProcessingLog setup;
  kw::models::SetModelMetric(*model, "Mass", "70", setup);
  kw::models::DefineHybridSegment(*model, ThreeMarkerSegment("PELVIS", {"PA", "PB", "PC", "PD"}), setup);
  kw::models::DefineHybridSegment(*model, ThreeMarkerSegment("THIGH", {"T1", "T4", "T3", "T2"}), setup);
  model->CalibrateFromStaticTrial(workspace.files.FindCalibrationFileByPath(kStatic), 0);
  model->BuildModel(setup);
  workspace.objects.Add(std::move(created));
  g_pWorkspaceModelList->currentModel = model;
  CFunctionalJoint hip;
  hip.name = "RHJC";
  hip.trackingSegmentName = "PELVIS";
  hip.otherSegmentName = "THIGH";
  model->functionalJoints.push_back(hip);
  return model;
}

// The live record of a marker at p; a hidden marker (x not a number) goes as one the camera did
// not see.
inline TargetDataV2 LiveRecord(const std::string& name, const jointtrial::Vec& p) {
  TargetDataV2 record;
  record.SetName(name);
  record.x = p[0];
  record.y = p[1];
  record.z = p[2];
  record.residual = std::isnan(p[0]) ? -1.0f : 0.0f;
  return record;
}

inline jointtrial::Vec Location(const LinkModel_Hybrid& model, const std::string& name) {
  const CLandmarkItem* landmark = model.FindLandmark(name);
  if (landmark == nullptr || !landmark->HasLocation()) return {1e6f, 1e6f, 1e6f};
  return landmark->location;
}

// A pointer landmark on the pelvis markers PA, PB and PC (targets), not calibration-only.
inline kw::digitizing::CDigitizingPointerLandmark PelvisPointerLandmark(const std::string& name) {
  kw::digitizing::CDigitizingPointerLandmark landmark;
  landmark.name = name;
  landmark.references[0] = "PA";
  landmark.references[1] = "PB";
  landmark.references[2] = "PC";
  landmark.referenceKinds[0] = landmark.referenceKinds[1] = landmark.referenceKinds[2] = 1;
  landmark.calibrationOnly = false;
  return landmark;
}

}  // namespace livejoint
