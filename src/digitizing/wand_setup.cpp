/*
 * Converts between the wand configuration stored in a model, the text form a dialog edits, and the
 * segment and tip landmarks built from that configuration. ApplyWandToModel is the full path: it
 * checks the form, stores the configuration, has DefineWandTip rebuild the definitions, then
 * calibrates and optionally recomputes. DefineWandTip reads the model's stored configuration, not
 * the form, so the configuration must be stored first. The six offsets keep one order throughout,
 * tip x, y, z and then the second point.
 */
#include "digitizing/wand_setup.h"


#include "core/processing_log.h"
#include "core/strings.h"
#include "digitizing/functional_joint_inputs.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "models/hybrid/model_operations.h"
#include "pipeline/parameter_numbers.h"

namespace kw::digitizing {

namespace {

// Finds or creates the landmark and overwrites its definition, so switching between a tracked and
// an untracked wand leaves no settings of the other kind. The model owns the landmark; the
// reference is valid while the model keeps it.
CLandmarkItem& TipLandmark(LinkModel_Hybrid& model, const std::string& name, bool onWand,
                           const CDigitizingWandConfig& wand) {
  CLandmarkItem* landmark = model.FindLandmark(name);
  if (landmark == nullptr) {
    model.landmarks.push_back(std::make_unique<CLandmarkItem>());
    landmark = model.landmarks.back().get();
    landmark->name = name;
  }
  landmark->referenceLocationName.clear();
  landmark->referenceLocationType.clear();
  if (onWand) {
    landmark->segmentName = "WAND";
    landmark->useTargets = false;
    landmark->targetNames.clear();
    landmark->targetTypes.clear();
  } else {
    landmark->segmentName.clear();
    landmark->useTargets = true;
    landmark->targetNames = {wand.orientationMarkers[0], wand.orientationMarkers[1]};
    if (!wand.orientationMarkers[2].empty()) landmark->targetNames.push_back(wand.orientationMarkers[2]);
    // Types run parallel to names, so the list is sized after the optional third marker has been
    // added.
    landmark->targetTypes.assign(landmark->targetNames.size(), "TARGET");
  }
  landmark->usePercentage = false;
  landmark->calibrationOnly = false;
  landmark->useReferenceLocation = false;
  landmark->userGenerated = true;
  return *landmark;
}

void SetOffsets(CLandmarkItem& landmark, const std::array<float, 3>& offsets) {
  // Offsets are stored as expression text with six decimals: 0.0125 becomes "0.012500".
  for (size_t k = 0; k < 3; ++k) landmark.offsetExpressions[k] = FormatStdString("%f", static_cast<double>(offsets[k]));
}

}  // namespace

std::vector<std::string> ModelTargetNames(const LinkModel_Hybrid& model) {
  std::vector<std::string> names;
  // Labels are numbered from 1 and entry 0 is skipped. The second bound stops the loop when fewer
  // labels are stored than staticTargetCount announces.
  for (int32_t i = 1; i <= model.staticTargetCount && i < static_cast<int32_t>(model.staticTargetLabels.size()); ++i)
    names.push_back(model.staticTargetLabels[static_cast<size_t>(i)]);
  return names;
}

WandForm DescribeWand(const LinkModel_Hybrid& model) {
  const CDigitizingWandConfig& wand = model.digitizingWand;
  WandForm form;
  form.orientationMarkers = wand.orientationMarkers;
  form.useThirdMarker = !wand.orientationMarkers[2].empty();
  for (size_t k = 0; k < 3; ++k) {
    form.offsets[k] = FormatModelNumber(wand.tipOffset[k]);
    form.offsets[k + 3] = FormatModelNumber(wand.secondOffset[k]);
  }
  form.hasSpring = wand.hasSpring;
  form.triggerMarkers = wand.triggerMarkers;
  form.trackingMarkers = wand.trackingMarkers;
  return form;
}

bool DefineWandTip(LinkModel_Hybrid& model, bool keepExisting) {
  const CDigitizingWandConfig& wand = model.digitizingWand;
  // The tip can ride on a segment when the wand is rigid, has tracking markers and has three
  // orientation markers; otherwise it is defined directly on the orientation markers.
  const bool onWand = !wand.hasSpring && !wand.trackingMarkers.empty() && !wand.orientationMarkers[2].empty();
  if (onWand && !(keepExisting && model.FindBodySegment("WAND") != nullptr))
    DefineMarkerTriadSegment(model, "WAND", wand.orientationMarkers.data(), wand.trackingMarkers, {});
  if (!(keepExisting && model.FindLandmark("Tip") != nullptr)) SetOffsets(TipLandmark(model, "Tip", onWand, wand), wand.tipOffset);
  // An exactly zero second offset means there is no second point. An older "Tip_Offset2" is then
  // removed, unless keepExisting protects it.
  if (wand.secondOffset == std::array<float, 3>{0.0f, 0.0f, 0.0f}) {
    if (!keepExisting) kw::models::RemoveLandmarksByName(model.landmarks, "Tip_Offset2");
  } else if (!(keepExisting && model.FindLandmark("Tip_Offset2") != nullptr)) {
    SetOffsets(TipLandmark(model, "Tip_Offset2", onWand, wand), wand.secondOffset);
  }
  return onWand;
}

std::string WandFormRefusal(const WandForm& form) {
  // These names must stay in the order of form.offsets, or a refusal would name the wrong box.
  const char* const names[6] = {"Tip offset X",    "Tip offset Y",    "Tip offset Z",
                                "Second offset X", "Second offset Y", "Second offset Z"};
  std::vector<kw::pipeline::NumberField> fields;
  for (size_t k = 0; k < 6; ++k) fields.push_back({names[k], form.offsets[k], kw::pipeline::RealNumber()});
  return kw::pipeline::NumberFieldsRefusal(fields, "the wand was not changed");
}

bool ApplyWandToModel(LinkModel_Hybrid& model, const WandForm& form, bool recompute) {
  if (!WandFormRefusal(form).empty()) return false;
  // Working on a copy keeps the model unchanged until DefineDigitizingWand accepts it, and carries
  // over settings the form does not show.
  CDigitizingWandConfig wand = model.digitizingWand;
  wand.orientationMarkers = {form.orientationMarkers[0], form.orientationMarkers[1],
                             form.useThirdMarker ? form.orientationMarkers[2] : std::string()};
  wand.hasSpring = form.hasSpring;
  wand.trackingMarkers.clear();
  // Trigger and tracking markers exclude each other: a spring wand loses its tracking markers, a
  // rigid one its trigger markers, whatever the form still holds.
  if (wand.hasSpring) {
    wand.triggerMarkers = form.triggerMarkers;
  } else {
    wand.trackingMarkers = form.trackingMarkers;
    wand.triggerMarkers = {"", ""};
  }
  for (size_t k = 0; k < 3; ++k) {
    // The refusal check has already passed, so the fallback of 0 serves offsets left empty.
    wand.tipOffset[k] = static_cast<float>(kw::pipeline::PlainNumberOf(form.offsets[k]).value_or(0.0));
    wand.secondOffset[k] = static_cast<float>(kw::pipeline::PlainNumberOf(form.offsets[k + 3]).value_or(0.0));
  }
  CProcessingLog log;
  if (!kw::models::DefineDigitizingWand(model, wand, log)) return false;
  const bool onWand = DefineWandTip(model);
  if (onWand) {
    // The segment is built before the landmarks are calibrated, because "Tip" is located relative
    // to it.
    if (auto* segment = dynamic_cast<CSegment_Hybrid_Base*>(model.FindBodySegment("WAND")))
      model.BuildSegment(*segment, log);
  }
  if (model.FindLandmark("Tip") != nullptr) {
    model.CalibrateLandmarks("", &log, false);
    // Trials are recomputed last so that they use the newly calibrated tip.
    if (recompute) model.RecomputeAssignedFiles(log);
  }
  return true;
}

}  // namespace kw::digitizing
