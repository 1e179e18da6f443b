// The start-up call of the calibration tester and platform locator: registers the rod and jig
// segment kinds (6 and 7) with the hybrid model and the two device models (object kinds 16 and
// 17) with the workspace.
#pragma once

namespace kw::calibration {
// Idempotent.
void InstallCalibration();
}  // namespace kw::calibration
