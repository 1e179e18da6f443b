// The static trial's targets and landmarks copied out for the 3D view's keyboard edits and taken
// back afterwards.
#include <algorithm>
#include <cstdlib>

#include "core/number_text.h"
#include "models/core/classic_segment.h"
#include "models/core/link_model_base.h"
#include "models/core/model_drawing.h"
#include "models/core/static_model.h"

namespace kw::models {

namespace {

// The segments after the laboratory whose tracking targets are target numbers (hybrid segments
// name theirs).
std::vector<CSegment*> NumberTrackedSegments(LinkModelBase& model) {
  // Entries are matched by position, so ReadTargetEdits and WriteTargetEdits rely on the model's
  // segments not being added, removed or reordered in between. Segments of another type fail the
  // cast and are left out, so entry i here need not be segment i + 1 of the model.
  std::vector<CSegment*> found;
  for (size_t i = 1; i < model.segments.size(); ++i)
    if (auto* classic = dynamic_cast<CSegment*>(model.segments[i].get())) found.push_back(classic);
  return found;
}

}  // namespace

// Copies values, so edits can be changed without touching the model until WriteTargetEdits. When
// the model is not a LinkModelWithStaticBase the result is false and edits keeps what it held.
bool LinkModelDrawing::ReadTargetEdits(int32_t pointCount, kw::workspace::TargetEditModel& edits) const {
  auto* base = dynamic_cast<LinkModelWithStaticBase*>(&model_);
  if (base == nullptr) return false;
  edits = {};
  edits.pointCount = std::max(pointCount, 0);
  // Target numbers count from 1 and index the model's lists directly, while the lists in edits
  // start at 0: staticTargetLabels[1] becomes pointLabels[0]. A number beyond a model list still
  // gets an entry, an empty label or a missing position, so both lists end up pointCount long.
  for (int32_t number = 1; number <= edits.pointCount; ++number) {
    const size_t i = static_cast<size_t>(number);
    edits.pointLabels.push_back(i < base->staticTargetLabels.size() ? base->staticTargetLabels[i] : std::string());
    std::array<float, 3> p{kModelMissing, kModelMissing, kModelMissing};
    if (i < base->staticTargetPositions.size()) {
      const auto& stored = base->staticTargetPositions[i];
      p = {stored[0], stored[1], stored[2]};
    }
    edits.calibratedPositions.push_back(p);
  }
  for (const VirtualTarget& v : base->virtualTargets) {
    kw::workspace::EditableVirtualTarget e;
    e.name = v.name;
    e.parent = v.parentTarget;
    for (size_t c = 0; c < 3; ++c) e.offset[c] = v.offset[c];
    edits.virtualTargets.push_back(std::move(e));
  }
  // Every target number has a display flag; those the model never set are shown.
  edits.displayFlags = base->targetInUse;
  // Flags are indexed by target number, so index 0 takes a place that belongs to no target: 10
  // points and 2 virtual targets need 13 flags. A longer list is kept whole.
  const size_t numbers = static_cast<size_t>(edits.pointCount) + 1 + edits.virtualTargets.size();
  if (edits.displayFlags.size() < numbers) edits.displayFlags.resize(numbers, 1);
  // A null landmark still adds a default entry, because WriteTargetEdits matches landmarks by
  // index.
  for (const auto& landmark : model_.landmarks) {
    kw::workspace::EditableLandmark e;
    if (landmark) {
      e.name = landmark->name;
      e.segmentName = landmark->segmentName;
      e.calibrationOnly = landmark->calibrationOnly;
      e.usePercentage = landmark->usePercentage;
      e.useTargets = landmark->useTargets;
      e.offsetExpressions = landmark->offsetExpressions;
      for (size_t c = 0; c < 3; ++c) {
        e.location[c] = landmark->location[c];
        e.location2[c] = landmark->secondLocation[c];
      }
    }
    edits.landmarks.push_back(std::move(e));
  }
  const std::vector<CSegment*> tracked = NumberTrackedSegments(model_);
  edits.hybrid = tracked.empty();
  for (const CSegment* segment : tracked) {
    kw::workspace::EditableSegmentTracking e;
    e.tracking.assign(segment->trackingTargetNumbers.begin(), segment->trackingTargetNumbers.end());
    edits.segments.push_back(std::move(e));
  }
  const auto& r = model_.labOrientation;  // row-major, its columns the laboratory axes
  for (size_t c = 0; c < 3; ++c) {
    edits.mlAxis[c] = r[c * 3];
    edits.apAxis[c] = r[c * 3 + 1];
    edits.axialAxis[c] = r[c * 3 + 2];
  }
  // The function holds a bare pointer to the model, so it must not be called once the model is
  // gone, and it asks the model itself, not the edited copy.
  edits.segmentsUsingTarget = [base](int32_t number) { return base->CountVirtualTargetUses(number); };
  return true;
}

void LinkModelDrawing::WriteTargetEdits(const kw::workspace::TargetEditModel& edits) {
  auto* base = dynamic_cast<LinkModelWithStaticBase*>(&model_);
  if (base == nullptr) return;
  // Virtual targets are replaced as a whole, so added and deleted ones carry over. Landmarks and
  // segments below are updated in place, up to the shorter of the two lists, and keep their
  // number.
  base->virtualTargets.clear();
  for (const kw::workspace::EditableVirtualTarget& e : edits.virtualTargets) {
    VirtualTarget v;
    v.name = e.name;
    v.parentTarget = e.parent;
    for (size_t c = 0; c < 3; ++c) v.offset[c] = e.offset[c];
    base->virtualTargets.push_back(std::move(v));
  }
  base->targetInUse = edits.displayFlags;
  for (size_t i = 0; i < edits.landmarks.size() && i < model_.landmarks.size(); ++i) {
    CLandmarkItem* landmark = model_.landmarks[i].get();
    if (landmark == nullptr) continue;
    const kw::workspace::EditableLandmark& e = edits.landmarks[i];
    for (size_t c = 0; c < 3; ++c) {
      // An unchanged text leaves the evaluated offset alone, which matters for an expression whose
      // value came from a build.
      if (landmark->offsetExpressions[c] != e.offsetExpressions[c]) {
        landmark->offsetExpressions[c] = e.offsetExpressions[c];
        // A new text that is a plain number (read whole) is the evaluated offset; an expression is
        // evaluated by the next build.
        double value = 0.0;
        if (kw::core::ReadNumberIn(e.offsetExpressions[c], kw::core::NumberPrecision::kSingle, value) ==
            kw::core::NumberReading::kFits)
          landmark->offsets[c] = static_cast<float>(value);
      }
      landmark->location[c] = e.location[c];
      landmark->secondLocation[c] = e.location2[c];
    }
  }
  const std::vector<CSegment*> tracked = NumberTrackedSegments(model_);
  for (size_t i = 0; i < tracked.size() && i < edits.segments.size(); ++i)
    tracked[i]->trackingTargetNumbers.assign(edits.segments[i].tracking.begin(), edits.segments[i].tracking.end());
}

}  // namespace kw::models
