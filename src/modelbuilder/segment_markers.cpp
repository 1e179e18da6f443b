/*
 * Turns a segment's marker roles and tracking entries into positions in one list of model items,
 * and turns chosen positions back into kind and name pairs. Reading and writing both go through
 * MarkerItems, which rebuilds the list on each call, so a position holds only while the model's
 * landmarks, targets and virtual targets stay as they were when it was read. The segment itself
 * stores names and kinds, not positions. The functions that take a segment name return false and
 * change nothing in the model when the lookup fails.
 */
#include "modelbuilder/segment_markers.h"

#include <algorithm>

#include "core/strings.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_hh.h"

namespace kw::modelbuilder {

namespace {

// Gives null both for a name the model lacks and for a segment that is not a hybrid one, so
// callers need a single test.
CSegment_Hybrid_Base* Find(const LinkModel_Hybrid& model, const std::string& segment) {
  return dynamic_cast<CSegment_Hybrid_Base*>(model.FindBodySegment(segment));
}

}  // namespace

MarkerDialog MarkerDialogOf(const CSegment_Hybrid_Base& segment) {
  if (dynamic_cast<const CSegment_HH*>(&segment) != nullptr) return MarkerDialog::HelenHayes;
  if (dynamic_cast<const CSegment_Coda*>(&segment) != nullptr) return MarkerDialog::Coda;
  return MarkerDialog::None;
}

std::vector<std::string> MarkerRoleNames(const CSegment_Hybrid_Base& segment) {
  // Only the first three characters choose the roles, so "RTH_2" gets those of "RTH".
  const std::string code = segment.GetName().substr(0, 3);
  switch (MarkerDialogOf(segment)) {
    case MarkerDialog::Coda:
      if (code == "RPV") return {"R.ASIS", "L.ASIS", "R.PSIS", "L.PSIS"};
      return {};
    case MarkerDialog::HelenHayes: {
      static const std::vector<std::pair<const char*, std::vector<std::string>>> kRoles = {
          {"RPV", {"LASI", "SACR", "RASI"}},         {"LKA", {"LKD1", "LKD2", "LKAX"}},
          {"RKA", {"RKD1", "RKD2", "RKAX"}},         {"RTH", {"RKNE", "RTHI", "RHIP"}},
          {"LTH", {"LKNE", "LTHI", "LHIP"}},         {"RSK", {"RANK", "RTIB", "RIGHT_KNEE"}},
          {"LSK", {"LANK", "LTIB", "LEFT_KNEE"}},    {"RFT", {"RTOE", "RANK", "RIGHT_ANKLE"}},
          {"LFT", {"LTOE", "LANK", "LEFT_ANKLE"}}};
      for (const auto& [roleCode, roles] : kRoles) {
        if (code == roleCode) return roles;
      }
      return {};
    }
    case MarkerDialog::None: break;
  }
  return {};
}

std::vector<MarkerItem> MarkerItems(const LinkModel_Hybrid& model) {
  std::vector<MarkerItem> items;
  // Slot 0 of staticTargetNames is not a target, hence the size less one: a count of 6 with 5
  // names gives 4 targets. An empty name list gives -1, which the outer max raises to 0.
  const int targets = std::max(0, std::min(model.staticTargetCount, static_cast<int>(model.staticTargetNames.size()) - 1));
  const int virtuals = static_cast<int>(model.virtualTargets.size());
  // Landmarks come first in the list but carry the highest marker numbers. With 5 targets and 2
  // virtual targets, the first landmark has position 0 and number 8, target 1 has number 1 and the
  // first virtual target has number 6.
  for (size_t i = 0; i < model.landmarks.size(); ++i)
    items.push_back({"LANDMARK", model.landmarks[i]->name, virtuals + targets + 1 + static_cast<int>(i)});
  for (int k = 1; k <= targets; ++k) items.push_back({"TARGET", model.staticTargetNames[static_cast<size_t>(k)], k});
  for (int j = 0; j < virtuals; ++j)
    items.push_back({"VIRTUAL TARGET", model.virtualTargets[static_cast<size_t>(j)].name, targets + 1 + j});
  return items;
}

int FindMarkerItem(const std::vector<MarkerItem>& items, const std::string& kind, const std::string& name) {
  if (kind.empty()) return -1;
  for (size_t p = 0; p < items.size(); ++p) {
    // The kind must match exactly; only the name ignores case. The first match wins when names
    // repeat within a kind.
    if (items[p].kind == kind && CompareNoCase(items[p].name, name) == 0) return static_cast<int>(p);
  }
  return -1;
}

bool ReadMarkerDialog(const LinkModel_Hybrid& model, const std::string& name, MarkerDialogState& state) {
  state = MarkerDialogState();
  const CSegment_Hybrid_Base* segment = Find(model, name);
  if (segment == nullptr) return false;
  const std::vector<MarkerItem> items = MarkerItems(model);
  state.title = segment->GetName();
  state.roles = MarkerRoleNames(*segment);
  for (const std::string& role : state.roles) {
    std::string kind, value;
    segment->GetProperty(role, kind, value);
    state.roleSelections.push_back(FindMarkerItem(items, kind, value));
  }
  state.useCalibrationTargets = segment->useCalibrationTargetsForTracking;
  // Returning here leaves the tracking rows and highlighted markers empty, although the segment
  // keeps its entries.
  if (state.useCalibrationTargets) return true;
  for (size_t t = 0; t < segment->trackingTargetNames.size(); ++t) {
    // The kind list may be shorter than the name list; an entry without a kind finds no row and is
    // skipped.
    const std::string kind = t < segment->trackingTargetKinds.size() ? segment->trackingTargetKinds[t] : std::string();
    const int row = FindMarkerItem(items, kind, segment->trackingTargetNames[t]);
    if (row < 0) continue;
    // Two entries that resolve to the same item, such as names differing only in case, give one
    // row.
    if (std::find(state.trackingRows.begin(), state.trackingRows.end(), row) == state.trackingRows.end())
      state.trackingRows.push_back(row);
    const int number = items[static_cast<size_t>(row)].markerNumber;
    if (std::find(state.highlightedMarkers.begin(), state.highlightedMarkers.end(), number) == state.highlightedMarkers.end())
      state.highlightedMarkers.push_back(number);
  }
  return true;
}

bool SetMarkerRole(LinkModel_Hybrid& model, const std::string& name, const std::string& role, int position) {
  CSegment_Hybrid_Base* segment = Find(model, name);
  if (segment == nullptr) return false;
  const std::vector<MarkerItem> items = MarkerItems(model);
  // Any position outside the list, not just -1, clears the role.
  if (position < 0 || position >= static_cast<int>(items.size())) {
    segment->SetProperty(role, "", "");
  } else {
    segment->SetProperty(role, items[static_cast<size_t>(position)].kind, items[static_cast<size_t>(position)].name);
  }
  return true;
}

bool SetUseCalibrationTargets(LinkModel_Hybrid& model, const std::string& name, bool on) {
  CSegment_Hybrid_Base* segment = Find(model, name);
  if (segment == nullptr) return false;
  segment->useCalibrationTargetsForTracking = on;
  return true;
}

bool StoreTrackingSelection(LinkModel_Hybrid& model, const std::string& name, std::vector<int> rows) {
  CSegment_Hybrid_Base* segment = Find(model, name);
  if (segment == nullptr) return false;
  const std::vector<MarkerItem> items = MarkerItems(model);
  // Sorting puts the entries in list order and brings equal rows together, which unique needs: 7,
  // 2, 7 becomes 2, 7.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Names and kinds are filled in step, so entry i of one belongs to entry i of the other.
  std::vector<std::string> names, kinds;
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(items.size())) continue;
    names.push_back(items[static_cast<size_t>(row)].name);
    kinds.push_back(items[static_cast<size_t>(row)].kind);
  }
  segment->SetTrackingTargets(names, kinds);
  return true;
}

}  // namespace kw::modelbuilder
