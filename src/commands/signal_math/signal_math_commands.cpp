#include "commands/signal_math/signal_math_commands.h"

#include "commands/signal_math/chest_wall_volume.h"
#include "commands/signal_math/evaluate_expression.h"
#include "commands/signal_math/indefinite_integral.h"
#include "commands/signal_math/per_signal_math.h"
#include "commands/signal_math/planar_angle.h"
#include "commands/signal_math/two_signal_math.h"
#include "pipeline/command_catalogue.h"

namespace kw::commands {

namespace {
template <typename T>
void Add() {
  const T prototype;
  SetCommandFactory(prototype.ScriptName(), [] { return std::make_unique<T>(); });
}
}  // namespace

void AddSignalMathCommandFactories() {
  Add<CCommandAddConstantToSignals>();
  Add<CCommandSubtractConstantFromSignals>();
  Add<CCommandMultiplySignalsByConstant>();
  Add<CCommandDivideSignalByConstant>();
  Add<CCommandAddRandomNoiseToSignals>();
  Add<CCommandFirstDerivative>();
  Add<CCommandSecondDerivative>();
  Add<CCommandSignalMagnitude>();
  Add<CCommandSquareRootSignal>();
  Add<CCommandRectify>();
  Add<CCommandAddSignals>();
  Add<CCommandSubtractSignals>();
  Add<CCommandMultiplySignals>();
  Add<CCommandDivideSignals>();
  Add<CCommandEvaluateExpression>();
  Add<CCommandSignalIndefiniteIntegral>();
  Add<CCommandSignalMathPlanarAngle>();
  Add<CCommandSignalMathVolumeChestWall>();
}

}  // namespace kw::commands
