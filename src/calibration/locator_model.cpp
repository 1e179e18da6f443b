/*
 * Builds and maintains a model whose segments are jigs located from a trial's static targets.
 * Opening a trial finds or creates its model, loads the configured jigs, matches their markers to
 * targets, builds the segments and recomputes the assigned files. A workspace read repeats the
 * matching and later steps for jigs that came back without markers. Matching must precede the
 * build, because each jig's pose is fitted to the tracking targets that matching sets.
 */
#include "calibration/locator_model.h"

#include <memory>

#include "calibration/device_template.h"
#include "calibration/jig_definition.h"
#include "calibration/jig_identification.h"
#include "calibration/jig_segment.h"
#include "calibration/tester_model.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "models/core/link_model_base.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

KW_IMPLEMENT_DYNCREATE(LinkModel_Tarvel, CObject)

LinkModel_Tarvel::LinkModel_Tarvel() = default;

LinkModel_Tarvel::LinkModel_Tarvel(CDataTable* table) : LinkModel_Hybrid(table) { LinkModel_Hybrid::SetSubjectMass(1.0); }

bool LinkModel_Tarvel::LoadModelFile(const std::string& path, bool /*merge*/, int32_t /*mode*/) {
  return kw::calibration::LoadDeviceModelFile(*this, path);
}

CSegment_Tarvel* LinkModel_Tarvel::SetJig(const std::string& jigName, const std::array<std::array<float, 3>, 4>& markers) {
  // An existing jig keeps its settings, pose and tracking targets; only its markers are replaced
  // at the end.
  auto* jig = dynamic_cast<CSegment_Tarvel*>(FindBodySegment(jigName));
  if (jig == nullptr) {
    // In an empty model the laboratory segment has to come first, ahead of any jig.
    if (segments.empty()) CreateLabSegment();
    auto made = std::make_unique<CSegment_Tarvel>(this, jigName, 1.0f, jigOrientation.data());
    // The raw pointer stays valid after the move, since only ownership passes to the list and the
    // segment itself does not change address.
    jig = made.get();
    segments.push_back(std::move(made));
    jig->SetSegmentLengthMetric(1.0f, this);
    jig->inertiaXX = jig->inertiaYY = jig->inertiaZZ = 1.0f;
    jig->SetProximalRadius(0.01f);
    jig->SetDistalRadius(0.01f);
    jig->SetCGAPExpression("0.0");
    jig->SetCGAxialExpression("0.5");
    jig->SetCGMLExpression("0.0");
    jig->graphicsFile = ".tvl";
    jig->materialFile.clear();
    jig->graphicsType = kGraphicsTarvel;
    jig->SetGraphicsFile(jigOrientation.data());
    jig->kinematicOnly = 1;
    jig->isBuilt = 0;
    jig->AttachToModel(this);
  }
  jig->markerLocations.assign(markers.begin(), markers.end());
  return jig;
}

void LinkModel_Tarvel::UpdateSegmentsAfterRead() {
  LinkModel_Hybrid::UpdateSegmentsAfterRead();
  bool restored = false;
  for (const kw::calibration::JigDefinition& definition : kw::calibration::ReadConfiguredJigs()) {
    auto* jig = dynamic_cast<CSegment_Tarvel*>(FindBodySegment(definition.name));
    // Configured jigs absent from the stored model are not added here, and a jig that already has
    // markers is left alone.
    if (jig == nullptr || !jig->markerLocations.empty()) continue;
    jig->markerLocations.assign(definition.markers.begin(), definition.markers.end());
    restored = true;
  }
  // With no markers restored there is nothing new to fit, so the model is not rebuilt.
  if (!restored) return;
  CProcessingLog log = kw::models::NewModelLog();
  IdentifyJigMarkers(&log);
  BuildModel(log);
  RecomputeAssignedFiles(log);
}

void LinkModel_Tarvel::ReadJigDefinitions() {
  for (const kw::calibration::JigDefinition& jig : kw::calibration::ReadConfiguredJigs()) SetJig(jig.name, jig.markers);
}

bool LinkModel_Tarvel::IdentifyJigMarkers(CProcessingLog* log) {
  // The static targets with a position; the others cannot be a jig's.
  std::vector<kw::calibration::StaticTarget> targets;
  // Entry 0 is skipped: targets are counted from 1, so staticTargetCount is itself a valid index.
  // The size test guards against a position list shorter than the count.
  for (int32_t i = 1; i <= staticTargetCount && static_cast<size_t>(i) < staticTargetPositions.size(); ++i) {
    const std::array<float, 4>& p = staticTargetPositions[static_cast<size_t>(i)];
    // A negative fourth value or a missing x marks a target without a usable position.
    if (p[3] < 0.0f || p[0] == -999999.0f) continue;
    // The label is preferred, and the name at the same index stands in when the label is absent or
    // empty.
    const std::string& label = static_cast<size_t>(i) < staticTargetLabels.size() && !staticTargetLabels[static_cast<size_t>(i)].empty()
                                   ? staticTargetLabels[static_cast<size_t>(i)]
                                   : staticTargetNames[static_cast<size_t>(i)];
    targets.push_back({TrimmedBlanks(label), {p[0], p[1], p[2]}});
  }
  // Each jig searches the full target list, so a target matched to one jig remains available to
  // the next.
  for (const auto& segment : segments) {
    auto* jig = dynamic_cast<CSegment_Tarvel*>(segment.get());
    if (jig == nullptr || jig->markerLocations.size() < 4) continue;
    std::array<std::array<float, 3>, 4> local{};
    // FindJigMarkers compares distances in metres, so the stored millimetres are scaled first.
    for (size_t k = 0; k < 4; ++k)
      for (size_t c = 0; c < 3; ++c) local[k][c] = jig->markerLocations[k][c] * 0.001f;
    const bool heightRule = CompareNoCase(jig->name.substr(0, 3), "JQZ") == 0;
    kw::calibration::JigMatch match;
    // A jig without a match keeps the tracking targets it had, and the remaining jigs are still
    // tried.
    if (!kw::calibration::FindJigMarkers(local, heightRule, targets, match, log)) continue;
    std::vector<std::string> names;
    // The names follow the order of the jig's markers, which CalibrateJigPose relies on when it
    // pairs name i with marker i.
    for (size_t t : match.targets) names.push_back(targets[t].name);
    jig->SetTrackingTargets(std::move(names), std::vector<std::string>(4, "TARGET"));
  }
  return true;
}

namespace kw::calibration {

std::string TarvelModelName(const std::string& trialPath) {
  return FormatStdString("%s_%s", trialPath.c_str(), "Tarvel Jig");
}

LinkModel_Tarvel* OpenTarvelTrial(ZIdCapDataFile& trial) {
  if (g_pWorkspaceModelList == nullptr || g_pDataTable == nullptr) return nullptr;
  const std::string name = TarvelModelName(trial.GetFileName());
  // Opening the same trial again finds its model by name and refreshes it instead of adding a
  // second one.
  auto* model = dynamic_cast<LinkModel_Tarvel*>(g_pWorkspaceModelList->FindWorkspaceModel(name));
  if (model == nullptr) {
    std::string used;
    IWorkspaceLinkModel* added = AddModelWithCalibrationFile(std::make_unique<LinkModel_Tarvel>(g_pDataTable), name,
                                                             trial.GetFileName(), used, true, name);
    model = dynamic_cast<LinkModel_Tarvel*>(added);
    // Covers both a failed addition and a returned model of another type; the trial has not been
    // renamed or tagged at this point.
    if (model == nullptr) return nullptr;
    g_pWorkspaceModelList->currentModel = model;
  }
  trial.SetModelName(model->GetName());
  trial.SetCalibrationFileName(model->GetName());
  bool tagged = false;
  // Compared without case so that reopening a trial does not add the tag twice.
  for (const std::string& tag : trial.m_Tags) tagged |= CompareNoCase(tag, kTarvelTag) == 0;
  if (!tagged) trial.AddTag(kTarvelTag);
  model->ReadJigDefinitions();
  // Comes before the build because a jig whose fit fails keeps whatever pose it has at that
  // moment.
  ResetDeviceSegmentPoses(*model);
  // Counted after ReadJigDefinitions, which may have appended segments.
  model->numSegments = static_cast<uint32_t>(model->segments.size());
  CProcessingLog log;
  model->IdentifyJigMarkers(&log);
  model->BuildModel(log);
  model->RecomputeAssignedFiles(log);
  return model;
}

}  // namespace kw::calibration
