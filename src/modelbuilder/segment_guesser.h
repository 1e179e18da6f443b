// Guess Properties: the definition of a generic hybrid segment filled in from the trial's marker
// names, either mirrored from a built segment of the other body side or assembled from the
// segment's definition recipe, with the width and radius metrics it writes. Also the side rules
// every builder operation shares (a name's other-side name, a mirrored segment code).
#pragma once

#include <string>
#include <vector>

#include "modelbuilder/segment_recipes.h"

class CSegment_KSX;
class LinkModel_Hybrid;

namespace kw::modelbuilder {

// The other side of a marker or segment name by its start (case ignored): "Right" gives "LEFT" and
// the rest, "RT" "LT", "R" "L", "Left" "RIGHT", "LT" "RT", "L" "R"; empty for a name with no side and
// for the side-neutral names (the laboratory, "LAB...").
std::string OppositeSideName(const std::string& name);

// The text upper-cased with each identifier of it turned to the other side (toRight: left names
// become right names): a leading "LEFT"/"RIGHT" word, else a leading side letter, after an optional
// "F_", "HH_" or "V" prefix; function names (an identifier before "("), numbers and side-neutral
// identifiers stay. "DISTANCE(LKNE, LKNM)" becomes "DISTANCE(RKNE, RKNM)".
std::string MirrorSideName(const std::string& text, bool toRight);

// The other side's segment name: the first three characters decide (RTH and LTH, RSK and LSK, RFT
// and LFT, RAR and LAR, RFA and LFA, RHA and LHA), the rest of the name is kept ("RTH_2" gives
// "LTH_2"); RPV, RTA, RTK and RHE have no mirror (empty). Otherwise the "Right"/"RT"/"Left"/"LT"
// prefixes as OppositeSideName; empty when none applies.
std::string MirrorSegmentCode(const std::string& name);

// One role resolved against the model: kind "LANDMARK" or "TARGET" and the candidate as written;
// both empty when no candidate is present.
struct ResolvedRole {
  std::string kind;
  std::string name;
  std::string plane;
  bool Found() const { return !name.empty(); }
};
// The first candidate that is a landmark of the model, else a target of the standing trial with a
// position; planes[i] is the plane word of candidate i (empty past its end).
ResolvedRole FindFirstPresentItem(const LinkModel_Hybrid& model, const std::vector<std::string>& candidates,
                                  const std::vector<std::string>& planes = {});
// Replaces the segment's tracking lists: up to four present targets in candidate order, then the
// landmarks among the candidates until four.
void SelectTrackingItems(const LinkModel_Hybrid& model, const std::vector<std::string>& candidates,
                         CSegment_KSX& segment);
// The generic application of a recipe (its special step included).
void ApplyDefinitionRecipe(LinkModel_Hybrid& model, CSegment_KSX& segment, const SegmentRecipe& recipe);
// Guess Properties on the segment: the built other-side generic segment mirrored, else the
// segment's recipe; false when neither applies (nothing changed).
bool GuessSegmentProperties(LinkModel_Hybrid& model, CSegment_KSX& segment);

}  // namespace kw::modelbuilder
