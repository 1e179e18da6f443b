// The rules of the Coda and Helen Hayes segment marker dialogs, without widgets: the role names a
// segment's kind and code give, the one index space of the role boxes and the tracking list
// (landmarks, then targets, then virtual targets), and the edits those controls make. The
// dialogs hold the segment's name, never a pointer to it: every rule finds the segment anew, so a
// segment deleted or replaced while a dialog shows leaves nothing dangling.
#pragma once

#include <string>
#include <vector>

class CSegment_Hybrid_Base;
class LinkModel_Hybrid;

namespace kw::modelbuilder {

// Which dialog a segment uses.
enum class MarkerDialog { None, HelenHayes, Coda };
MarkerDialog MarkerDialogOf(const CSegment_Hybrid_Base& segment);

// The role names of the segment's dialog (three for Helen Hayes, four for Coda); empty for a code
// without roles.
std::vector<std::string> MarkerRoleNames(const CSegment_Hybrid_Base& segment);

// One entry of the index space.
struct MarkerItem {
  std::string kind;  // "LANDMARK", "TARGET" or "VIRTUAL TARGET"
  std::string name;
  int markerNumber = 0;  // target k: k; virtual target j: T+1+j; landmark i: V+T+1+i
  bool operator==(const MarkerItem&) const = default;
};
// The model's landmarks, targets 1 to T and virtual targets, in that order.
std::vector<MarkerItem> MarkerItems(const LinkModel_Hybrid& model);
// The position of the entry of that kind whose name equals name (case ignored), -1 when its block
// has none (an empty kind has no block).
int FindMarkerItem(const std::vector<MarkerItem>& items, const std::string& kind, const std::string& name);

// What the dialog shows for a segment.
struct MarkerDialogState {
  std::string title;                 // the segment's name
  std::vector<std::string> roles;    // the role labels
  std::vector<int> roleSelections;   // per role: the selected position, -1 for none
  bool useCalibrationTargets = false;
  std::vector<int> trackingRows;     // the selected rows (empty while the list is disabled)
  std::vector<int> highlightedMarkers;
};
// False when the model has no body segment of the name.
bool ReadMarkerDialog(const LinkModel_Hybrid& model, const std::string& segment, MarkerDialogState& state);

// A role box's choice (position -1: none) into the segment's property of the role's name.
bool SetMarkerRole(LinkModel_Hybrid& model, const std::string& segment, const std::string& role, int position);
// The check box: the flag (the tracking entries stay as they are).
bool SetUseCalibrationTargets(LinkModel_Hybrid& model, const std::string& segment, bool on);
// The tracking list's selected rows, in row order, as the segment's tracking entries.
bool StoreTrackingSelection(LinkModel_Hybrid& model, const std::string& segment, std::vector<int> rows);

}  // namespace kw::modelbuilder
