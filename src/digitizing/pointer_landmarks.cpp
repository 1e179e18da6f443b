/*
 * Prepares a hybrid model to compute the pointer's tip, turns a measured tip position into a
 * landmark defined on three references, and keeps digitizing points matched to the events of a
 * pointer trial. The landmark functions check their input first, then change the model's landmark
 * list in place and rebuild the model. The event functions work with zero-based event indexes
 * stored in the points: assignment fills waiting points, and shifting keeps stored indexes in step
 * after an insertion.
 */
#include "digitizing/pointer_landmarks.h"

#include <cmath>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "digitizing/functional_joint_inputs.h"
#include "digitizing/pointer_files.h"
#include "models/core/landmark_item.h"
#include "models/core/name_compare.h"
#include "models/core/static_model.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/interpolation.h"

namespace kw::digitizing {

namespace {

// Landmarks are held by pointer, so the returned reference stays valid when the list grows later.
CLandmarkItem& FindOrAppend(LinkModel_Hybrid& model, const std::string& name) {
  if (CLandmarkItem* landmark = model.FindLandmark(name)) return *landmark;
  model.landmarks.push_back(std::make_unique<CLandmarkItem>());
  model.landmarks.back()->name = name;
  return *model.landmarks.back();
}

// firstOffset picks which three of d.offsets apply: 0 for the tip, 3 for the second point. The
// caller must have checked the marker and offset counts, since they are indexed here without a
// test.
void DefineTipLandmark(LinkModel_Hybrid& model, const std::string& name, const PointerDefinition& d, size_t firstOffset) {
  CLandmarkItem& landmark = FindOrAppend(model, name);
  landmark.name = name;
  landmark.segmentName.clear();
  landmark.usePercentage = false;
  landmark.useTargets = true;
  landmark.useReferenceLocation = false;
  landmark.targetNames = {d.tipMarkers[0], d.tipMarkers[1]};
  landmark.targetTypes = {"TARGET", "TARGET"};
  // A rigid pointer limits this landmark to calibration and adds a third marker to its frame; a
  // spring pointer makes do with two.
  landmark.calibrationOnly = !d.spring;
  if (!d.spring) {
    landmark.targetNames.push_back(d.tipMarkers[2]);
    landmark.targetTypes.push_back("TARGET");
  }
  // The text form keeps six decimals, so an offset of 0.0123456 is stored as "0.012346".
  for (size_t k = 0; k < 3; ++k)
    landmark.offsetExpressions[k] = FormatStdString("%f", static_cast<double>(d.offsets[firstOffset + k]));
}

const CRow* PointerEvents(const ZIdCapDataFile& file) {
  if (g_pDataTable == nullptr) return nullptr;
  return g_pDataTable->FindSignal(file.GetFileName(), kPointerEventName, SignalTypes::EVENT_LABEL, false, "");
}

void BuildQuietly(LinkModel_Hybrid& model) {
  CProcessingLog scratch;
  model.BuildModel(scratch);
}

}  // namespace

bool SetUpModelForPointer(LinkModel_Hybrid& model, PointerDefinition& d) {
  const size_t tips = d.spring ? 2 : 3;
  if (d.noGeometry || d.tipMarkers.size() < tips || d.offsets.size() < 6) return false;
  for (size_t k = 0; k < tips; ++k) {
    if (d.tipMarkers[k].empty()) return false;
  }
  // Mass and height are replaced together; a model that already has a mass keeps both.
  if (model.GetSubjectMass() < 1e-7) {
    model.AssumeSubjectMass(1.0);
    model.SetSubjectHeight(1.0);
  }
  static const struct {
    const char* name;
    const char* offsets[3];
  } kLab[] = {{"LAB_ORIGIN", {"0.0", "0.0", "0.0"}},
              {"LAB_X", {"0.1", "0.0", "0.0"}},
              {"LAB_Y", {"0.0", "0.1", "0.0"}},
              {"LAB_Z", {"0.0", "0.0", "0.1"}}};
  for (const auto& lab : kLab) {
    if (model.FindLandmark(lab.name) != nullptr) continue;
    auto landmark = std::make_unique<CLandmarkItem>();
    landmark->name = lab.name;
    landmark->segmentName = "LAB";
    landmark->useTargets = false;
    for (size_t k = 0; k < 3; ++k) landmark->offsetExpressions[k] = lab.offsets[k];
    model.landmarks.push_back(std::move(landmark));
  }
  // A spring pointer with exactly two tip markers keeps its configured tip name. Otherwise the tip
  // is defined as TEMPTIP, and a rigid pointer changes the name again to TIP below, so callers
  // must look the tip up by the name left in d.
  if (!(d.spring && d.tipMarkers.size() <= 2)) d.tipName = "TEMPTIP";
  DefineTipLandmark(model, d.tipName, d, 0);
  if (!d.offsetName.empty()) DefineTipLandmark(model, d.offsetName, d, 3);
  if (!d.spring) {
    const std::string triad[3] = {d.tipMarkers[0], d.tipMarkers[1], d.tipMarkers[2]};
    DefineMarkerTriadSegment(model, "Wand", triad, d.trackingMarkers, {});
    d.tipName = "TIP";
    // An existing TIP is kept as it stands, so a repeated set-up adds no second one.
    if (model.FindLandmark("TIP") == nullptr) {
      auto tip = std::make_unique<CLandmarkItem>();
      tip->name = "TIP";
      tip->segmentName = "Wand";
      tip->useReferenceLocation = true;
      tip->referenceLocationName = "TEMPTIP";
      tip->referenceLocationType = "LANDMARK";
      model.landmarks.push_back(std::move(tip));
    }
  }
  BuildQuietly(model);
  return true;
}

bool CreateLandmarkFromPointerTip(LinkModel_Hybrid& model, const std::string& name, const std::string references[3],
                                  const int32_t kinds[3], const float positions[9], const float tip[3],
                                  bool calibrationOnly) {
  std::array<float, 3> offsets{};
  // The offsets are computed and tested before the landmark is looked up, so a failure leaves
  // neither a new landmark nor a half-changed one.
  if (!TargetFrameOffsets(positions, tip, offsets)) return false;
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(offsets[static_cast<size_t>(k)])) return false;
  }
  CLandmarkItem& landmark = FindOrAppend(model, name);
  landmark.useTargets = true;
  landmark.segmentName.clear();
  landmark.usePercentage = false;
  landmark.useReferenceLocation = false;
  landmark.targetNames.clear();
  landmark.targetTypes.clear();
  for (int k = 0; k < 3; ++k) {
    landmark.targetNames.push_back(references[k]);
    landmark.targetTypes.push_back(kinds[k] == SignalTypes::TARGET ? "TARGET" : "LANDMARK");
  }
  for (size_t k = 0; k < 3; ++k) landmark.offsetExpressions[k] = FormatModelNumber(offsets[k]);
  landmark.calibrationOnly = calibrationOnly;
  BuildQuietly(model);
  return true;
}

bool IsPointerTrial(const LinkModel_Hybrid& model, const ZIdCapDataFile& file) {
  if (file.m_PointerTrial) return true;
  for (const std::string& trial : model.digitizingFiles) {
    if (EqualNoCase(trial, file.GetFileName())) return true;
  }
  return false;
}

void AssignPointerEventsToPoints(LinkModel_Hybrid& model, ZIdCapDataFile& file) {
  if (!IsPointerTrial(model, file)) return;
  const CRow* events = PointerEvents(file);
  if (events == nullptr) return;
  const int32_t count = events->GetFrameCount();
  // With three events, one point of this trial holding index 1 and two points waiting, event 0
  // goes to the first waiting point, event 1 is passed over as claimed, and event 2 goes to the
  // second.
  for (int32_t k = 0; k < count; ++k) {
    CDigitizingPoint* waiting = nullptr;
    bool claimed = false;
    for (CDigitizingPoint& point : model.digitizingPoints) {
      if (waiting == nullptr && point.eventIndex == kPointWaiting) waiting = &point;
      claimed = claimed || (point.eventIndex == k && EqualNoCase(point.trialName, file.GetFileName()));
    }
    if (!claimed && waiting != nullptr) {
      waiting->eventIndex = k;
      waiting->trialName = file.GetFileName();
    }
  }
}

void ShiftPointEventIndexes(LinkModel_Hybrid& model, ZIdCapDataFile& file, int32_t frame) {
  if (!IsPointerTrial(model, file)) return;
  const CRow* events = PointerEvents(file);
  if (events == nullptr) return;
  const float rate = file.GetPointRate();
  int32_t inserted = -1;
  for (int32_t k = 0; k < events->GetFrameCount() && inserted < 0; ++k) {
    // Event times are in seconds and frames count from 1: 0.5 s at 100 frames per second gives 50
    // + 1 = frame 51.
    if (RoundHalfAway(events->GetValue(k + 1, 0) * rate) + 1 == frame) inserted = k;
  }
  if (inserted < 0) return;
  for (CDigitizingPoint& point : model.digitizingPoints) {
    // With a new event at index 1, points holding 0, 1 and 2 end with 0, 2 and 3. Call this once
    // per insertion, after the event is in the table; a second call would shift the points again.
    if (point.eventIndex >= inserted && EqualNoCase(point.trialName, file.GetFileName())) ++point.eventIndex;
  }
}

}  // namespace kw::digitizing
