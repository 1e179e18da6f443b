/*
 * Turns the choice of axis buttons into an orientation, and keeps the laboratory's default axes in
 * the settings. Six buttons stand for the signed axes: button 2 * axis is the positive direction
 * and 2 * axis + 1 the negative one. Starting values become checked and marked buttons; on
 * acceptance the checked buttons become vectors again, with the starting axes used where none is
 * checked. Both ways of accepting require a right angle between the two axes before a third axis
 * and a matrix are built. The settings hold gravity, which points down, whereas the axial
 * direction used here points up, so the sign changes on each passage.
 */
#include "force/laboratory_orientation.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"

namespace kw::force {

namespace {
const char* const kSection = "laboratory";
const char* const kGravityKeys[3] = {"gravityX", "gravityY", "gravityZ"};
const char* const kApKeys[3] = {"AP_X", "AP_Y", "AP_Z"};
// The order in which OK looks for the first checked button.
const int kAcceptOrder[6] = {0, 2, 4, 1, 3, 5};

float ReadSetting(const char* key) {
  // A text that is no number reads as an empty one, never as its leading digits.
  return static_cast<float>(GetProfileNumberStd(kSection, key).value_or(0.0));
}

void AddSetting(std::vector<std::pair<std::string, std::string>>& values, const char* key, float value) {
  std::ostringstream text;
  text << value + 0.0f;  // never "-0"
  values.emplace_back(key, text.str());
}

// The button whose stored component is exactly +1 (+ button) or -1 (- button).
AxisButtons ButtonsMarkedBy(const AxisVector& vector) {
  AxisButtons marked{};
  for (int axis = 0; axis < 3; ++axis) {
    marked[static_cast<size_t>(2 * axis)] = vector[static_cast<size_t>(axis)] == 1.0f;
    marked[static_cast<size_t>(2 * axis + 1)] = vector[static_cast<size_t>(axis)] == -1.0f;
  }
  return marked;
}

// Positive directions win over negative ones: with buttons 1 and 4 both checked, the order 0, 2,
// 4, 1, 3, 5 gives button 4, +Z.
AxisVector FirstChecked(const AxisButtons& checked, const AxisVector& fallback) {
  for (int button : kAcceptOrder) {
    if (checked[static_cast<size_t>(button)]) return ButtonAxis(button);
  }
  return fallback;
}

float Dot(const AxisVector& a, const AxisVector& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

AxisVector Cross(const AxisVector& a, const AxisVector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// third = A/P x axial when the two are at a right angle; else false with the message.
bool RightAngleThird(const AxisVector& ap, const AxisVector& axial, AxisVector& third, std::string& error) {
  // The squared product makes the test independent of sign; it accepts a product below 0.001 in
  // size, about 0.06 degrees off square for unit vectors. On refusal third is left as it was.
  const float dot = Dot(ap, axial);
  if (dot * dot >= 1e-6f) {
    error = kAxesNotAtRightAngle;
    return false;
  }
  error.clear();
  // The order of the factors sets the handedness: (0, 1, 0) x (0, 0, 1) is (1, 0, 0), while the
  // reverse order would give (-1, 0, 0).
  third = Cross(ap, axial);
  return true;
}
}  // namespace

AxisVector ButtonAxis(int button) {
  AxisVector axis{};
  // Tested before the division, as button 6 would index a fourth component. The result for such a
  // number is the zero vector.
  if (button < 0 || button > 5) return axis;
  // Button 3 gives component 1 and an odd remainder, hence (0, -1, 0).
  axis[static_cast<size_t>(button / 2)] = button % 2 == 0 ? 1.0f : -1.0f;
  return axis;
}

// The tolerance lets a slightly turned axis still check its button. A unit vector can check one at
// most, since two components above 0.9 would make its length exceed 1; (0.7, 0.7, 0) checks none,
// and accepting then keeps the starting axis.
AxisButtons ButtonsCheckedBy(const AxisVector& vector) {
  AxisButtons checked{};
  for (int axis = 0; axis < 3; ++axis) {
    checked[static_cast<size_t>(2 * axis)] = vector[static_cast<size_t>(axis)] > 0.9f;
    checked[static_cast<size_t>(2 * axis + 1)] = vector[static_cast<size_t>(axis)] < -0.9f;
  }
  return checked;
}

std::string LaboratoryHelpAddress(const std::string& helpFilePath) {
  const size_t last = helpFilePath.find_last_of("/\\");
  const std::string folder = last == std::string::npos ? std::string() : helpFilePath.substr(0, last);
  return folder + "/Help/Kestrova.chm::/laboratorycoordsystem.htm";
}

// Gravity is returned as stored, pointing down. A key without a number reads as 0, and three zeros
// mark no button as the default.
LaboratoryDefaults ReadLaboratoryDefaults() {
  LaboratoryDefaults defaults;
  for (size_t i = 0; i < 3; ++i) defaults.gravity[i] = ReadSetting(kGravityKeys[i]);
  for (size_t i = 0; i < 3; ++i) defaults.anteriorPosterior[i] = ReadSetting(kApKeys[i]);
  return defaults;
}

void WriteLaboratoryDefaults(const AxisVector& anteriorPosterior, const AxisVector& axial) {
  // One write of the settings file for the six keys.
  std::vector<std::pair<std::string, std::string>> values;
  for (size_t i = 0; i < 3; ++i) AddSetting(values, kApKeys[i], anteriorPosterior[i]);
  // Axial (0, 0, 1) is stored as gravity 0, 0, -1. Negating its zeros yields -0, which AddSetting
  // turns back into 0.
  for (size_t i = 0; i < 3; ++i) AddSetting(values, kGravityKeys[i], -axial[i]);
  WriteProfileStdStrings(kSection, values);
}

LaboratoryOrientationStart StartLaboratoryOrientation(const AxisVector& anteriorPosterior,
                                                      const AxisVector& vertical,
                                                      const LaboratoryDefaults& defaults) {
  LaboratoryOrientationStart start;
  start.apChecked = ButtonsCheckedBy(anteriorPosterior);
  start.axialChecked = ButtonsCheckedBy(vertical);
  start.apDefault = ButtonsMarkedBy(defaults.anteriorPosterior);
  // Stored gravity (0, 0, -1) becomes up (0, 0, 1), which marks button 4.
  const AxisVector up = {-defaults.gravity[0], -defaults.gravity[1], -defaults.gravity[2]};
  start.axialDefault = ButtonsMarkedBy(up);
  return start;
}

std::optional<LaboratoryOrientation> AcceptLaboratoryOrientation(const AxisVector& startAnteriorPosterior,
                                                                 const AxisVector& startAxial,
                                                                 const AxisButtons& apChecked,
                                                                 const AxisButtons& axialChecked,
                                                                 bool makeDefault, std::string& error) {
  return OrientationFromAxes(FirstChecked(apChecked, startAnteriorPosterior), FirstChecked(axialChecked, startAxial),
                             makeDefault, error);
}

std::optional<LaboratoryOrientation> OrientationFromAxes(const AxisVector& anteriorPosterior, const AxisVector& axial,
                                                         bool makeDefault, std::string& error) {
  LaboratoryOrientation result;
  result.makeDefault = makeDefault;
  result.anteriorPosterior = anteriorPosterior;
  result.axial = axial;
  if (!RightAngleThird(result.anteriorPosterior, result.axial, result.third, error)) return std::nullopt;
  const AxisVector& t = result.third;
  const AxisVector& a = result.anteriorPosterior;
  const AxisVector& z = result.axial;
  // Read in rows of four, the columns are third, A/P and axial, with no translation. A/P (0, 1, 0)
  // and axial (0, 0, 1) give the identity.
  result.matrix = {t[0], a[0], z[0], 0.0f, t[1], a[1], z[1], 0.0f,
                   t[2], a[2], z[2], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  return result;
}

std::optional<SegmentOrientation> AcceptSegmentOrientation(const AxisVector& startAnteriorPosterior,
                                                           const AxisVector& startAxial, const AxisButtons& apChecked,
                                                           const AxisButtons& axialChecked, std::string& error) {
  // Unlike FirstChecked, this goes through the buttons in plain order: with 1 and 4 both checked
  // it gives button 1, -X.
  auto first = [](const AxisButtons& checked, const AxisVector& fallback) {
    for (int button = 0; button < 6; ++button)
      if (checked[static_cast<size_t>(button)]) return ButtonAxis(button);
    return fallback;
  };
  SegmentOrientation result;
  result.anteriorPosterior = first(apChecked, startAnteriorPosterior);
  result.axial = first(axialChecked, startAxial);
  if (!RightAngleThird(result.anteriorPosterior, result.axial, result.third, error)) return std::nullopt;
  const AxisVector& t = result.third;
  const AxisVector& a = result.anteriorPosterior;
  const AxisVector& z = result.axial;
  result.matrix = {t[0], a[0], z[0], t[1], a[1], z[1], t[2], a[2], z[2]};
  return result;
}

}  // namespace kw::force
