// Map_Signal_To_Muscle: binds a signal (an EMG channel, say) to a muscle of a link model, so that
// the 3D view colours the muscle by the signal's value along a fixed red-green-blue ramp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

namespace kw::models {

// One stop of a colour ramp: a table position and its colour.
struct ColourStop {
  int position = 0;
  uint8_t red = 0, green = 0, blue = 0;
};
// The packed colours (red + 256 green + 65536 blue) between neighbouring stops: position(B) -
// position(A) entries per pair, entry l weighted (n - 1 - l)/n and l/n and cut toward zero. Empty
// for fewer than two stops.
std::vector<uint32_t> BuildColourRamp(const std::vector<ColourStop>& stops);

class CCommandMapSignalToMuscle : public CCommandBase {
 public:
  CCommandMapSignalToMuscle();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Management"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

void AddMuscleMappingCommandFactories();

}  // namespace kw::models
