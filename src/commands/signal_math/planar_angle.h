// Compute_Planar_Angle: frame by frame, the angle at P2 between P1 and P3 (three points) or between
// the lines P2-P1 and P3-P4 (four points), projected onto a coordinate plane or in 3D, optionally in
// a body segment's coordinates and signed about a normal.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CCommandSignalMathPlanarAngle : public CCommandBase {
 public:
  CCommandSignalMathPlanarAngle();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Math"; }
};

namespace kw::commands {

enum class ProjectionPlane { None, XY, XZ, YZ, ThreeD, ThreeDWithNormal };
ProjectionPlane ProjectionPlaneFromName(const std::string& text);

// The angle in degrees of the vectors u and v (projected and signed as the plane and normal say);
// -999999 when either vector vanishes.
float PlanarAngle(std::array<float, 3> u, std::array<float, 3> v, ProjectionPlane plane,
                  const std::array<float, 3>& normal, bool zeroTo360);

}  // namespace kw::commands

// The nine text fields and the signal list ("TYPE::FOLDER::NAME") of the planar-angle dialog.
struct PlanarAngleDialogValues {
  std::string resultName, resultFolder, projectionPlane, normalX, normalY, normalZ;
  std::string threePoint, rightHandRule, zeroTo360;
  std::vector<std::string> signals;
};
PlanarAngleDialogValues ReadPlanarAngleDialogValues(const CCommandSignalMathPlanarAngle& command);
void WritePlanarAngleDialogValues(CCommandSignalMathPlanarAngle& command,
                                  const PlanarAngleDialogValues& values);
