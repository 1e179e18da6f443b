/*
 * Connects the calibration tester and the platform locator to the rest of the program by handing
 * factories, model classes and callbacks to other modules. The small functions at the top are the
 * registered targets: the Make functions create segments, and OpenDeviceTrial picks a trial's
 * set-up by mode. InstallCalibration registers them and opens no trial itself.
 */
#include "calibration/calibration_install.h"

#include <memory>

#include "calibration/jig_segment.h"
#include "calibration/locator_model.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "calibration/tester_trials.h"
#include "data/c3d/c3d_file.h"
#include "importers/dispatcher.h"
#include "models/hybrid/segment_kinds.h"
#include "reports/graphs/graph_panes.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/object_records.h"

namespace kw::calibration {

namespace {

std::unique_ptr<CSegment_Hybrid_Base> MakeDefaultRod() { return std::make_unique<CSegment_Quorvin>(); }

std::unique_ptr<CSegment_Hybrid_Base> MakeDefaultJig() { return std::make_unique<CSegment_Tarvel>(); }

// The model comes by reference and goes on as a pointer that is not null. The base-class return
// type lets jig and rod share the makeNamed signature, and the caller owns the new segment.
std::unique_ptr<CSegment_Hybrid_Base> MakeNamedJig(LinkModel_Hybrid& model, const std::string& name, float mass,
                                                   const float* axes) {
  return std::make_unique<CSegment_Tarvel>(&model, name, mass, axes);
}

std::unique_ptr<CSegment_Hybrid_Base> MakeNamedRod(LinkModel_Hybrid& model, const std::string& name, float mass,
                                                   const float* axes) {
  return std::make_unique<CSegment_Quorvin>(&model, name, mass, axes);
}

// Every C3D trial opened in the tester mode becomes a tester trial, in the locator mode a
// locator trial.
void OpenDeviceTrial(C3DFile& trial, const std::string& path, int32_t mode) {
  // A mode that matches neither test leaves the trial as it is.
  if (mode == kModeQuorvin) OpenQuorvinTrial(trial, path);
  if (mode == kModeTarvel) OpenTarvelTrial(trial);
}

}  // namespace

void InstallCalibration() {
  kw::models::HybridSegmentKind rodKind;
  rodKind.code = kKindCalibrationRod;
  rodKind.typeTexts = {"QUORVIN"};
  rodKind.makeDefault = &MakeDefaultRod;
  rodKind.makeNamed = &MakeNamedRod;
  // The kind is moved away here, so the jig below fills a fresh object instead of reusing this
  // one.
  kw::models::RegisterHybridSegmentKind(std::move(rodKind));
  kw::models::HybridSegmentKind jigKind;
  jigKind.code = kKindJig;
  jigKind.typeTexts = {"TARVEL"};
  jigKind.makeDefault = &MakeDefaultJig;
  jigKind.makeNamed = &MakeNamedJig;
  kw::models::RegisterHybridSegmentKind(std::move(jigKind));
  kw::workspace::SetItemClass(kw::workspace::kLinkModelTarvel, RUNTIME_CLASS(LinkModel_Tarvel));
  kw::workspace::SetItemClass(kw::workspace::kLinkModelQuorvin, RUNTIME_CLASS(LinkModel_Quorvin));
  SetTesterEvaluation(&EvaluateQuorvinTrial);
  kw::importers::SetDeviceTrialHook(&OpenDeviceTrial);
  // A range chosen on the tester report's graphs reruns the trial's evaluation.
  kw::reports::SetTesterRecalculation([](ZIdCapDataFile& file) { RecalcQuorvinDevice(&file); });
  kw::document::TesterMode() = {&SetQuorvinReportPortrait, &SelectQuorvinTrial};
}

}  // namespace kw::calibration
