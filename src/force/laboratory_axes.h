// The laboratory's axes: the anterior-posterior (walking) direction, the vertical (the negated
// gravity direction) and the medio-lateral axis. The first two are kept in the "laboratory"
// settings. One instance serves the process.
#pragma once

#include <array>

using LaboratoryAxis = std::array<float, 3>;

class CLaboratoryAxes {
 public:
  // From the settings: gravityX/Y/Z (default 0, 0, -1) and AP_X/Y/Z (default 0, 1, 0). When a key
  // is empty, all six keys are written with the values held. The medio-lateral axis is
  // anterior-posterior x vertical.
  CLaboratoryAxes();

  // Neither setter changes the medio-lateral axis.
  void SetAnteriorPosterior(const LaboratoryAxis& axis, bool write);
  // Sets the vertical axis; write stores its negation under gravityX/Y/Z.
  void SetGravity(const LaboratoryAxis& vertical, bool write);
  void SetMediolateral(const LaboratoryAxis& axis) { mediolateral = axis; }

  LaboratoryAxis anteriorPosterior{0.0f, 1.0f, 0.0f};
  LaboratoryAxis vertical{0.0f, 0.0f, 1.0f};
  LaboratoryAxis mediolateral{1.0f, 0.0f, 0.0f};
};

// The index of the laboratory's vertical coordinate for callers without a link model: 2 (Z).
int GetLaboratoryVerticalAxisIndex();

// The number stored under one "laboratory" key; 0 when the key is empty or absent.
float ReadLaboratoryGravityX();
float ReadLaboratoryGravityY();
float ReadLaboratoryGravityZ();
float ReadLaboratoryAPX();
float ReadLaboratoryAPY();
float ReadLaboratoryAPZ();

namespace kw::force {
// The process-wide axes, built from the settings on first use.
CLaboratoryAxes& LaboratoryAxes();
// Builds them again from the settings (after the settings store changed, or for a new workspace).
CLaboratoryAxes& ReloadLaboratoryAxes();
// For a new document: the next LaboratoryAxes() builds them again from the settings, in place (a
// reference taken before stays good).
void ForgetLaboratoryAxes();
}  // namespace kw::force
