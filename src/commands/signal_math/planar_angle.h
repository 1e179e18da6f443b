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
  // Its dialog through the command-dialog seam (the text editor without one); true on OK.
  bool EditParameters() override;
  bool EditParametersDialog() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Math"; }
  // The live frame's angle from its marker positions, appended to the result's window.
  void PrepareRealTime() override;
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
  std::vector<std::string> points;
  // The signal names alone (the real-time editor): written back with one TARGET and one ORIGINAL
  // per point.
  bool namesOnly = false;
};
PlanarAngleDialogValues ReadPlanarAngleDialogValues(const CCommandSignalMathPlanarAngle& command);
void WritePlanarAngleDialogValues(CCommandSignalMathPlanarAngle& command,
                                  const PlanarAngleDialogValues& values);

// The choices the point boxes offer: the points, no two equal ignoring case.
std::vector<std::string> PlanarAngleChoices(const std::vector<std::string>& points);
// The OK check over the texts of the four point boxes: texts no choice equals join the choices,
// then the used points (three, or four in four-point mode) are counted per choice. The message to
// show (catalogue 25073, 25071 or 25072), or empty when the points are accepted.
std::string CheckPlanarAnglePoints(std::vector<std::string>& choices, const std::vector<std::string>& boxes,
                                   bool fourPoint);
// The projection written back for the checked button (0 to 4: XY, XZ, YZ, 3D, 3DWN). With none
// checked (the text was none of the five and the user chose none) the text stays as it was.
std::string PlanarProjectionText(int checked, const std::string& original);
// The button a projection text checks (-1 for none of the five).
int PlanarProjectionButton(const std::string& projection);
