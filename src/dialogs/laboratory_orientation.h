// The decisions of the laboratory orientation dialog: which axis buttons start checked, which carry
// the "Default" mark, and what OK makes of the checked buttons.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace kw::dialogs {

using AxisVector = std::array<float, 3>;
// One flag per button of a column, in the order +X, -X, +Y, -Y, +Z, -Z.
using AxisButtons = std::array<bool, 6>;

inline constexpr const char* kLaboratoryOrientationTitle = "Setup Laboratory Coordinate System";
inline constexpr const char* kAxesNotAtRightAngle = "Select and Axial Axis at Right Angle to A/P";

// The unit vector of button 0..5 (+X, -X, +Y, -Y, +Z, -Z).
AxisVector ButtonAxis(int button);
// The buttons a vector checks: a component above 0.9 checks its + button, below -0.9 its - button.
AxisButtons ButtonsCheckedBy(const AxisVector& vector);

// The stored defaults of the "laboratory" section (0 for a key without a number).
struct LaboratoryDefaults {
  AxisVector gravity{};
  AxisVector anteriorPosterior{};
};
LaboratoryDefaults ReadLaboratoryDefaults();
// Stores the axes as the defaults: AP_X, AP_Y, AP_Z and gravityX, gravityY, gravityZ = -axial.
void WriteLaboratoryDefaults(const AxisVector& anteriorPosterior, const AxisVector& axial);

struct LaboratoryOrientationStart {
  AxisButtons apChecked{};
  AxisButtons axialChecked{};
  AxisButtons apDefault{};     // "Default" beside the A/P button
  AxisButtons axialDefault{};  // "Default" beside the axial button
};
// Buttons checked from the laboratory's axes; "Default" beside the axial button pointing against
// the stored gravity and the A/P button of the stored A/P axis (exact values +-1 only).
LaboratoryOrientationStart StartLaboratoryOrientation(const AxisVector& anteriorPosterior,
                                                      const AxisVector& vertical,
                                                      const LaboratoryDefaults& defaults);

struct LaboratoryOrientation {
  AxisVector anteriorPosterior{};
  AxisVector axial{};
  AxisVector third{};              // A/P x axial, the medio-lateral axis
  std::array<float, 16> matrix{};  // columns third, A/P, axial of a 4 x 4 column-major matrix
  bool makeDefault = false;
};
// OK: each vector is that of the first checked button in the order +X, +Y, +Z, -X, -Y, -Z, or the
// start vector when none is checked. Nothing (and error set) when the two are not at right angles.
std::optional<LaboratoryOrientation> AcceptLaboratoryOrientation(const AxisVector& startAnteriorPosterior,
                                                                 const AxisVector& startAxial,
                                                                 const AxisButtons& apChecked,
                                                                 const AxisButtons& axialChecked,
                                                                 bool makeDefault, std::string& error);

// The help topic of the dialog: the help file path up to its last separator, then
// "Help/Kestrova.chm::/laboratorycoordsystem.htm".
std::string LaboratoryHelpAddress(const std::string& helpFilePath);

// Where the accepted orientation goes: the 3D view, the laboratory axes and the active link model.
class ILaboratoryAxesTarget {
 public:
  virtual ~ILaboratoryAxesTarget() = default;
  virtual AxisVector AnteriorPosterior() const = 0;
  virtual AxisVector Vertical() const = 0;
  // Called once OK is accepted (the defaults are already stored when makeDefault is set).
  virtual void ApplyOrientation(const LaboratoryOrientation& orientation) = 0;
};

// Segment mode: a segment's A/P and axial (distal to proximal) directions relative to the
// laboratory.
inline constexpr const char* kSegmentOrientationTitle = "Segment Orientation (Relative to Lab)";
struct SegmentOrientation {
  AxisVector anteriorPosterior{};
  AxisVector axial{};
  AxisVector third{};                // A/P x axial
  std::array<float, 9> matrix{};     // rows (third.x, AP.x, axial.x), (third.y, ...), (third.z, ...)
};
// Each direction from the first checked button in the order +X, -X, +Y, -Y, +Z, -Z, or the start
// direction when none is checked. Nothing (and error set) when the two are not at right angles:
// the segment is then left as it was.
std::optional<SegmentOrientation> AcceptSegmentOrientation(const AxisVector& startAnteriorPosterior,
                                                           const AxisVector& startAxial, const AxisButtons& apChecked,
                                                           const AxisButtons& axialChecked, std::string& error);

class ISegmentOrientationTarget {
 public:
  virtual ~ISegmentOrientationTarget() = default;
  virtual AxisVector AnteriorPosterior() const = 0;
  virtual AxisVector Axial() const = 0;
  // The dialog closes after storing only with an active link model.
  virtual bool HasActiveModel() const = 0;
  virtual void Store(const SegmentOrientation& orientation) = 0;
};

}  // namespace kw::dialogs
