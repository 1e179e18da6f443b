// The digitizing wand of a hybrid model turned into model content, as the pointer configuration
// dialog applies it: the wand configuration, for a rigid tracked wand the segment "WAND", the
// landmarks "Tip" and "Tip_Offset2", their calibration and the recomputation of the trials.
#pragma once

#include <array>
#include <string>
#include <vector>

class LinkModel_Hybrid;

namespace kw::digitizing {

// What the dialog holds when it is applied: the marker boxes' texts, the offset edits' texts, the
// spring box and the tracking markers selected (in list order).
struct WandForm {
  std::array<std::string, 3> orientationMarkers;
  bool useThirdMarker = false;
  std::array<std::string, 6> offsets;  // tip x, y, z, then the second point's x, y, z
  bool hasSpring = true;
  std::array<std::string, 2> triggerMarkers;
  std::vector<std::string> trackingMarkers;
};

// The model's target names 1 to N (the calibration trial's labels), in order.
std::vector<std::string> ModelTargetNames(const LinkModel_Hybrid& model);
// The form that shows the model's wand (offsets "%.6g").
WandForm DescribeWand(const LinkModel_Hybrid& model);
// The landmarks of the model's wand configuration: the WAND segment's definition (no spring, a
// third marker and tracking markers), "Tip" on it or on the orientation markers with the tip
// offset, "Tip_Offset2" with the second offset (removed when it is zero); nothing is calibrated.
// With keepExisting a WAND segment or tip landmark the model has stays as it is (a template
// defines them itself). True when the tip sits on the WAND segment.
bool DefineWandTip(LinkModel_Hybrid& model, bool keepExisting = false);
// Why the form's offsets cannot be taken: the first that is no plain decimal number a float holds,
// as "Error! Tip offset X holds "6,5", which ...; the wand was not changed."; "" when each is one
// (an empty offset is 0).
std::string WandFormRefusal(const WandForm& form);
// Writes the form into the wand configuration and the model (DefineWandTip); then calibrates the
// segment and the landmarks and, with recompute, the model's trials. Names a statement cannot
// hold and offsets WandFormRefusal refuses are refused (false, nothing changed).
bool ApplyWandToModel(LinkModel_Hybrid& model, const WandForm& form, bool recompute);

}  // namespace kw::digitizing
