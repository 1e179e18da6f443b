// The start-up call of the calibration tester and platform locator: registers the rod and jig
// segment kinds (6 and 7) with the hybrid model and the two device models (object kinds 16 and
// 17) with the workspace, the set-up of C3D trials opened in modes 8 and 9, and the tester's
// share of its mode switch.
#pragma once

namespace kw::calibration {
// Idempotent.
void InstallCalibration();
}  // namespace kw::calibration
