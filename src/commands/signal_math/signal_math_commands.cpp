/*
 * Ties the Signal Math command classes to the command catalogue: one function registers a factory
 * for each class it names, which is why the headers of those classes are gathered here.
 */
#include "commands/signal_math/signal_math_commands.h"

#include "commands/signal_math/chest_wall_volume.h"
#include "commands/signal_math/convex_hull.h"
#include "commands/signal_math/evaluate_expression.h"
#include "commands/signal_math/indefinite_integral.h"
#include "commands/signal_math/per_signal_math.h"
#include "commands/signal_math/planar_angle.h"
#include "commands/signal_math/signal_command_support.h"
#include "commands/signal_math/two_signal_math.h"

namespace kw::commands {

// A new command of this folder needs its header included above and a line here. The class is
// passed only as a template argument, with no object or name beside it, so a command left out of
// the list gets no factory from this function.
void AddSignalMathCommandFactories() {
  AddCommandFactory<CCommandAddConstantToSignals>();
  AddCommandFactory<CCommandSubtractConstantFromSignals>();
  AddCommandFactory<CCommandMultiplySignalsByConstant>();
  AddCommandFactory<CCommandDivideSignalByConstant>();
  AddCommandFactory<CCommandAddRandomNoiseToSignals>();
  AddCommandFactory<CCommandFirstDerivative>();
  AddCommandFactory<CCommandSecondDerivative>();
  AddCommandFactory<CCommandSignalMagnitude>();
  AddCommandFactory<CCommandSquareRootSignal>();
  AddCommandFactory<CCommandRectify>();
  AddCommandFactory<CCommandAddSignals>();
  AddCommandFactory<CCommandSubtractSignals>();
  AddCommandFactory<CCommandMultiplySignals>();
  AddCommandFactory<CCommandDivideSignals>();
  AddCommandFactory<CCommandEvaluateExpression>();
  AddCommandFactory<CCommandSignalIndefiniteIntegral>();
  AddCommandFactory<CCommandSignalMathPlanarAngle>();
  AddCommandFactory<CCommandSignalMathVolumeChestWall>();
  AddCommandFactory<CCommandSignalMathConvexHull>();
}

}  // namespace kw::commands
