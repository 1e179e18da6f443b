// The start-up call of the calibration tester and platform locator: registers the rod segment
// kind with the hybrid model and the tester's device model with the workspace.
#pragma once

namespace kw::calibration {
// Idempotent.
void InstallCalibration();
}  // namespace kw::calibration
