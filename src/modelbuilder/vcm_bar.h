// The rules of the conventional gait model's marker bar, without widgets: its 21 marker lists
// (one per marker role of the pelvis, thighs, shanks, knee alignment devices and feet), what they
// offer and select for a model, what the bar stores into the model, and the virtual ankle
// targets it puts in place of moved ankle markers.
#pragma once

#include <array>
#include <string>
#include <vector>

class LinkModel_VCM;

namespace kw::modelbuilder {

inline constexpr size_t kVcmBarRoles = 21;

// One marker list: its group box, its label (the role) and its control id.
struct VcmBarRole {
  const char* group;
  const char* label;
  int id;
};
const std::array<VcmBarRole, kVcmBarRoles>& VcmBarRoles();

// What the bar shows.
struct VcmBarState {
  std::vector<std::string> labels;             // offered in every list
  std::array<std::string, kVcmBarRoles> texts;  // each list's text (the model's name for the role)
  std::array<int, kVcmBarRoles> selections{};   // each list's selection in labels, -1 for none
  bool useLeftLeg = true, useRightLeg = true, useKad = false, useThirdMetatarsal = false;
  bool devicesShown = false;                    // the device lists and their labels
};

// The bar refilled from the model: every point label of its calibration file (trimmed), the
// knee marker names too while the device is used, each list at the model's name for its role.
// False (the bar left as it was) when the calibration file is not open.
bool RefreshVcmBar(const LinkModel_VCM& model, VcmBarState& state);
// The lists' texts into the model's marker names and the device flag; the tracking lists rebuilt
// (pelvis: right ASIS, left ASIS, sacrum; each thigh, shank and foot: its two markers and its
// joint-centre target). A list whose text is empty keeps the model's name.
void StoreVcmBar(LinkModel_VCM& model, const VcmBarState& state);
// The model's virtual ankle targets (built when a moved ankle's target is missing), then the bar
// refilled and stored with the feet's ankle lists at the virtual targets. False when the
// calibration file is not open.
bool CreateVirtualAnkleTargets(LinkModel_VCM& model, VcmBarState& state);

}  // namespace kw::modelbuilder
