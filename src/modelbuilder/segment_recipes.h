// The definition recipes of Guess Properties: for each of the twelve standard segment names, the
// accepted names of every role of the segment's definition in order of preference, the width
// metrics it writes and their defaults. Constant data; names and their order are as the builder
// has always offered them, odd ones included.
#pragma once

#include <string>
#include <vector>

namespace kw::modelbuilder {

// A candidate of the orientation role with the plane word it gives "Additional Plane".
struct OrientationCandidate {
  std::string name;
  std::string plane;
};

enum class RecipeSpecialStep { None, Pelvis, ThighHipWidth, TrunkDepth };

struct SegmentRecipe {
  std::string segment;
  std::vector<std::string> lateralProximal, medialProximal, proximalJoint;
  std::vector<std::string> lateralDistal, medialDistal, distalJoint;
  std::vector<OrientationCandidate> orientation;
  std::vector<std::string> tracking;
  std::string proximalWidthBase, distalWidthBase;        // empty: none
  std::string defaultProximalWidth, defaultDistalWidth;  // number texts; empty: none
  RecipeSpecialStep special = RecipeSpecialStep::None;
};

// The twelve recipes, in the order RPV, RTA, RTH, LTH, RSK, LSK, RFT, LFT, RAR, LAR, RFA, LFA.
const std::vector<SegmentRecipe>& SegmentRecipes();
// The recipe of a segment name (case ignored), or null.
const SegmentRecipe* FindSegmentRecipe(const std::string& segmentName);

}  // namespace kw::modelbuilder
