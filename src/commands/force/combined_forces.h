// Combine_Force_Platform_Signals joins several force platforms of a trial into one force (FORCE,
// COFP and FREEMOMENT, PROCESSED, named by RESULT_NAME) on a common plane and hands it to the
// link model as a custom force item; Modify_Combined_Forces raises COMBINED_FORCES:USED.
#pragma once

#include <array>
#include <vector>

#include "pipeline/command_base.h"

class CCommandCombineForcePlatformSignals : public CCommandBase {
 public:
  CCommandCombineForcePlatformSignals();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandModifyCombinedForces : public CCommandBase {
 public:
  CCommandModifyCombinedForces();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

namespace kw::force {

using Vec3 = std::array<float, 3>;

// One platform's samples of one frame.
struct PlatformSample {
  Vec3 force{};
  Vec3 cop{};
  Vec3 freeMoment{};
};

// The combined centre of pressure and free moment of one frame on the plane through
// planePoint with the unit normal along axis w (0, 1 or 2). totalForce is the frame's summed force.
// A platform whose COP has a missing w-component is absent. Missing results are -999999.
void CombineFrame(const std::vector<PlatformSample>& platforms, const Vec3& totalForce, int w,
                  const Vec3& planePoint, Vec3& cop, Vec3& freeMoment);

}  // namespace kw::force
