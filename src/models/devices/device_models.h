// The start-up call of the device-driven models: the KINARM segment kind in the hybrid model's
// registry, the KINARM model's class and factory at the head of the model factories, and the hook
// by which opening a KINARM trial makes its model.
#pragma once

namespace kw::models {
// Idempotent; installs the classic and hybrid layers' models too.
void InstallDeviceModels();
void RemoveDeviceModels();
}  // namespace kw::models
