// The start-up call of the device-driven models: the KINARM segment kind in the hybrid model's
// registry, the KINARM model's class and factory at the head of the model factories, and the hook
// by which opening a KINARM trial makes its model.
#pragma once

#include <string>
#include <vector>

namespace kw::models {
// Idempotent; installs the classic and hybrid layers' models too.
void InstallDeviceModels();
void RemoveDeviceModels();

// The first label equal to a candidate (candidates in order, then labels in order; letter case
// ignored, labels trimmed), spelled as stored; empty when none is. The device kinds find their
// channels among a trial's analog labels so.
std::string FindFirstAnalogLabel(const std::vector<const char*>& candidates,
                                 const std::vector<std::string>& labels);
}  // namespace kw::models
