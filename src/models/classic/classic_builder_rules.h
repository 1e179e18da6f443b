// The rules of the classic models' builder windows, without the windows: the segment bar's end
// target checks, radius arithmetic, tracking selection and segment deletion, and the target
// tree's items (real targets at the top, each virtual target one level under its base) with the
// mapping of its check boxes onto the model's target-use table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CProcessingLog;
class CSegment;
class LinkModelBase;
class LinkModelWithStaticBase;

namespace kw::models::classic {

// ===================== Segment bar =====================
// Which end-target rules apply: the six-degree-of-freedom model's, the planar model's (lateral
// ends only), or only the checks that do not depend on the model.
enum class BarRules { kSixDof, kPlanar, kOther };
BarRules BarRulesOf(const LinkModelBase* model);

// The picker entries of the four ends, in the order lateral distal, medial distal, lateral
// proximal, medial proximal: a target number, 0 for "None", -1 for no selection.
struct PickedEnds {
  int32_t lateralDistal = -1, medialDistal = -1, lateralProximal = -1, medialProximal = -1;
};
// The first refusal of the build checks ("You cannot use the same target twice!" or the model's
// missing-target text); empty when the ends pass.
std::string CheckPickedEnds(BarRules rules, const PickedEnds& ends);
// The refusal for too few tracking targets; empty when there are enough.
std::string CheckTrackingCount(BarRules rules, int count);
// The refusal of a cylinder's depth text; empty (depth set) when it is a usable depth.
std::string CheckCylinderDepth(const std::string& text, float& depth);

// Applies the picks for a build: "None" ends lose their end-target index, every selected pick
// becomes that end's definition.
void ApplyPickedEnds(CSegment& segment, const PickedEnds& ends);
// A selected segment's working copies: its definitions, 0 for an undefined end.
void ResetWorkingCopies(CSegment& segment);
// The working copies as the view's highlighted end targets, each once (-1 skipped).
std::vector<int32_t> HighlightedEndTargets(const CSegment& segment);
// The radius an end's two working copies give (half the distance of their standing positions,
// virtual targets followed to their real target with their offsets); false when either is 0 or a
// target has no standing position (the radius is then typed).
bool EndRadiusFromTargets(const LinkModelWithStaticBase& model, int32_t lateral, int32_t medial, float& radius);
// "%7.3f".
std::string FormatBarNumber(float value);
// The tracking list's selection (item k is target k + 1) as the segment's tracking targets (64 at
// most); the targets become the highlighted tracking targets.
void SelectTrackingTargets(CSegment& segment, const std::vector<int32_t>& selectedItems,
                           std::vector<int32_t>& highlighted);
// Takes segment index out of the model (its inverse-kinematics membership and joints too) and
// rebuilds the model and poses its motion files again; false for the laboratory or an index the
// model does not have.
bool DeleteClassicSegment(LinkModelBase& model, int32_t index, CProcessingLog& log);

// ===================== Target tree =====================
struct TargetTreeItem {
  int32_t number = 0;   // target number: j for real target j, N + 1 + k for virtual target k
  int32_t parent = -1;  // the base target's number; -1 at the top level
  int32_t level = 0;    // 0 for a real target, L for a virtual target L steps from a real one
  std::string text;
  int32_t image = 0;    // 0 real, 1 virtual, 2 highlighted
  bool checked = false;
};
// The tree's items in insertion order: the real targets (labels[j] for j = 0 ... N, entry 0 the
// origin entry), then the virtual targets level by level, in table order within a level. A
// virtual target whose chain does not reach a real target within the table's size is left out.
// With nothing highlighted the first item is shown highlighted.
std::vector<TargetTreeItem> BuildTargetTreeItems(const LinkModelWithStaticBase& model, const std::vector<std::string>& labels,
                                                 const std::vector<int32_t>& highlighted);
// The tree's check boxes into the target-use table (grown to N + 1 + V entries first): real
// targets 1 ... N and the virtual ones take their item's state. False when the items do not
// cover the real targets (nothing is written).
bool WriteTreeChecks(LinkModelWithStaticBase& model, const std::vector<TargetTreeItem>& items);
// A selection of target t: the highlighted list becomes t alone (empty for the origin entry 0);
// false, unchanged, when t is already highlighted or not a target.
bool SelectTreeTarget(int32_t target, std::vector<int32_t>& highlighted);

}  // namespace kw::models::classic
