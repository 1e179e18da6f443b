/*
 * Implements commands that change one signal at a time through ProcessSignal, which gets the
 * result row and the source row and returns whether it succeeded. The constant and noise commands
 * alter a single component of the result and never read the source, so the result must already
 * hold the values to be changed. The derivative, magnitude, square root and rectify commands work
 * on the whole source and add their own history step. Source and result may be the same row, which
 * is why the two reducing commands copy the source before they touch the result.
 */
#include "commands/signal_math/per_signal_math.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/signal_math/signal_command_support.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/command_catalogue.h"

using namespace kw::commands;

namespace {

// The used components of every frame of a row, read before the result (possibly the same row) changes.
struct FrameValues {
  // All stored values are copied, unused places included, so the distance from one frame to the
  // next is stored and not used. With 5 stored and 3 used, component 1 of frame 2 is at 2 * 5 + 1
  // = 11.
  std::vector<float> samples;
  int32_t stored = 0;
  int32_t used = 0;
  int32_t frames = 0;

  explicit FrameValues(const CRow& row)
      : samples(row.samples),
        stored(row.componentsStored),
        used(std::min(row.componentsUsed, row.componentsStored)) {
    // A row that stores no components counts as zero frames, which avoids a division by zero.
    // Samples left over after the last whole frame are not counted.
    frames = stored > 0 ? static_cast<int32_t>(samples.size() / static_cast<size_t>(stored)) : 0;
  }
  // Frames count from 0 here, while the row's own SetValue counts them from 1. Nothing checks the
  // range, so callers must stay below frames and used.
  float At(int32_t frame, int32_t c) const { return samples[static_cast<size_t>(frame) * stored + c]; }
};

// The type is changed through the table, where signals are looked up by type, and not by writing
// the field. Without a table the row keeps its old type.
void MoveToType(CRow& row, SignalType type) {
  if (row.type == type) return;
  if (g_pDataTable) g_pDataTable->MoveSignalToType(&row, type);
}

// The row becomes one component per frame holding f of each source frame.
template <typename F>
void ReduceToOneComponent(CRow& result, const FrameValues& source, F f) {
  // The new samples are complete before the old ones are replaced. A source with zero frames
  // leaves an empty row of one component.
  std::vector<float> out(static_cast<size_t>(source.frames));
  for (int32_t i = 0; i < source.frames; ++i) out[static_cast<size_t>(i)] = f(i);
  result.samples = std::move(out);
  // The counts must change together with the samples. If 300 samples of 3 components became 100
  // values and the stored count stayed 3, the row would read as 33 frames.
  result.componentsStored = 1;
  result.componentsUsed = 1;
}

void AppendDerivativeStep(CCommandBase& command, CRow& result) {
  // The sampling rate is read from the result row, so that row must have its rate before
  // ProcessSignal is called.
  CProcessingStep step = MakeProcessingStep(command);
  step.samplingRate = ProcessingRate(result);
  result.history.push_back(step);
}

}  // namespace

CCommandSignalConstantBase::CCommandSignalConstantBase() {
  AddAliasedParameter(g_SignalComponentsAliases, "", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents());
  AddParameter("CONSTANT", PARAM_TEXT, "0", true);
  DescribeNumber("CONSTANT", kw::pipeline::RealNumber().List().OrExpression());
  // These flags are defaults for the commands built on this class. A base constructor runs first,
  // so a derived one can still override them, as the noise command does with derivedResultType.
  usesValue = true;
  perComponent = true;
  derivedResultType = true;
}

CCommandAddConstantToSignals::CCommandAddConstantToSignals() {
  SetNames({"Add_Constant_To_Signals"});
  Description = "Adds a constant to the specified components of signal(s).";
}
std::unique_ptr<CCommandBase> CCommandAddConstantToSignals::CreateInstance() const {
  return std::make_unique<CCommandAddConstantToSignals>();
}
bool CCommandAddConstantToSignals::ProcessSignal(CRow& result, const CRow&, float, float, int32_t component,
                                                 CGenerateSignalParameters& settings, CProcessingLog&) {
  // A missing constant returns false and leaves the component as it was; adding the marker would
  // shift every value by its size.
  if (settings.value == kMissing) return false;
  result.AddConstantToComponent(settings.value, component);
  return true;
}

CCommandSubtractConstantFromSignals::CCommandSubtractConstantFromSignals() {
  SetNames({"Subtract_Constant_From_Signals"});
  Description = "Subtracts a specified constant from the specified components of signal(s).";
}
std::unique_ptr<CCommandBase> CCommandSubtractConstantFromSignals::CreateInstance() const {
  return std::make_unique<CCommandSubtractConstantFromSignals>();
}
bool CCommandSubtractConstantFromSignals::ProcessSignal(CRow& result, const CRow&, float, float,
                                                        int32_t component,
                                                        CGenerateSignalParameters& settings,
                                                        CProcessingLog&) {
  // The test has to come before the sign is turned, because the negated marker no longer equals
  // the marker and would be added like an ordinary number.
  if (settings.value == kMissing) return false;
  result.AddConstantToComponent(-settings.value, component);
  return true;
}

CCommandMultiplySignalsByConstant::CCommandMultiplySignalsByConstant() {
  SetNames({"Multiply_Signals_By_Constant"});
  Description = "Multiplies a specified constant to the specified components of signal(s).";
}
std::unique_ptr<CCommandBase> CCommandMultiplySignalsByConstant::CreateInstance() const {
  return std::make_unique<CCommandMultiplySignalsByConstant>();
}
bool CCommandMultiplySignalsByConstant::ProcessSignal(CRow& result, const CRow&, float, float,
                                                      int32_t component, CGenerateSignalParameters& settings,
                                                      CProcessingLog&) {
  // As with addition, a missing factor is refused before any value is scaled by the marker.
  if (settings.value == kMissing) return false;
  result.ScaleComponent(settings.value, component);
  return true;
}

CCommandDivideSignalByConstant::CCommandDivideSignalByConstant() {
  SetNames({"Divide_Signal_By_Constant"});
  Description = "Divide signal (s) by a constant.";
}
std::unique_ptr<CCommandBase> CCommandDivideSignalByConstant::CreateInstance() const {
  return std::make_unique<CCommandDivideSignalByConstant>();
}
bool CCommandDivideSignalByConstant::ProcessSignal(CRow& result, const CRow&, float, float, int32_t component,
                                                   CGenerateSignalParameters& settings, CProcessingLog&) {
  const float v = settings.value;
  if (v == kMissing) return false;
  // Division by zero turns the whole component into missing values, not infinities, and still
  // counts as success. It differs from a missing divisor, which returns false and changes nothing.
  if (v == 0.0f) {
    const int32_t frames = result.GetFrameCount();
    for (int32_t f = 1; f <= frames; ++f) result.SetValue(f, component, kMissing);
    return true;
  }
  // The division is done as a multiplication by the reciprocal: a divisor of 4 scales by 0.25. For
  // a divisor such as 3 the reciprocal is itself rounded, so the last digit can differ from a
  // direct division.
  result.ScaleComponent(static_cast<float>(1.0f / v), component);
  return true;
}

CCommandAddRandomNoiseToSignals::CCommandAddRandomNoiseToSignals() {
  SetNames({"Add_Random_Noise_To_Signals"});
  Description = "Adds random noise to the specified components of signal(s).";
  // Replaces the true that the constant commands' shared constructor has just set.
  derivedResultType = false;
  guardsEmptySelection = true;
}
std::unique_ptr<CCommandBase> CCommandAddRandomNoiseToSignals::CreateInstance() const {
  return std::make_unique<CCommandAddRandomNoiseToSignals>();
}
bool CCommandAddRandomNoiseToSignals::ProcessSignal(CRow& result, const CRow&, float, float,
                                                    int32_t component, CGenerateSignalParameters& settings,
                                                    CProcessingLog&) {
  // A signal without an amplitude of its own gets no noise (not noise of the missing marker's size).
  if (settings.value == kMissing) return false;
  result.AddNoiseToComponent(settings.value, component);
  return true;
}

CCommandFirstDerivative::CCommandFirstDerivative() {
  SetNames({"First_Derivative"});
  Description = "Calculate the first derivative at each point of a signal.";
  derivedResultType = false;
}
std::unique_ptr<CCommandBase> CCommandFirstDerivative::CreateInstance() const {
  return std::make_unique<CCommandFirstDerivative>();
}
// The component and value arguments are ignored, since the derivative is taken from the source row
// as a whole. The history step goes in first and is not taken back here if FirstDerivative returns
// false.
bool CCommandFirstDerivative::ProcessSignal(CRow& result, const CRow& source, float, float, int32_t,
                                            CGenerateSignalParameters&, CProcessingLog&) {
  AppendDerivativeStep(*this, result);
  return result.FirstDerivative(source);
}

CCommandSecondDerivative::CCommandSecondDerivative() {
  SetNames({"Second_Derivative"});
  Description = "Calculate the Second derivative at each point of a signal.";
  derivedResultType = false;
}
std::unique_ptr<CCommandBase> CCommandSecondDerivative::CreateInstance() const {
  return std::make_unique<CCommandSecondDerivative>();
}
// Follows the same order as the first derivative: the step with its sampling rate, then the
// calculation, whose outcome is passed on. It makes one call on the source and does not chain two
// first derivatives.
bool CCommandSecondDerivative::ProcessSignal(CRow& result, const CRow& source, float, float, int32_t,
                                             CGenerateSignalParameters&, CProcessingLog&) {
  AppendDerivativeStep(*this, result);
  return result.SecondDerivative(source);
}

CCommandSignalMagnitude::CCommandSignalMagnitude() {
  SetNames({"Signal_Magnitude"});
  Description = "Calculate The Magnitude of a signal.\nMagnitude=Sqrt( x^2+y^2+z^2 )";
}
std::unique_ptr<CCommandBase> CCommandSignalMagnitude::CreateInstance() const {
  return std::make_unique<CCommandSignalMagnitude>();
}
bool CCommandSignalMagnitude::ProcessSignal(CRow& result, const CRow& source, float, float, int32_t,
                                            CGenerateSignalParameters&, CProcessingLog&) {
  // The values and the source type are taken before anything changes, because moving or reducing
  // the result would also alter the source when both are one row.
  const FrameValues values(source);
  const SignalType sourceType = source.type;
  result.history.push_back(MakeProcessingStep(*this));
  // DERIVED and METRIC results keep their type, and an ANALOG result keeps it only if the source
  // is ANALOG too. Any other result, a TARGET for instance, becomes DERIVED, since one value per
  // frame is no longer a marker position.
  const bool keepType = result.type == SignalTypes::DERIVED || result.type == SignalTypes::METRIC ||
                        (result.type == SignalTypes::ANALOG && sourceType == SignalTypes::ANALOG);
  if (!keepType) MoveToType(result, SignalTypes::DERIVED);
  ReduceToOneComponent(result, values, [&](int32_t i) {
    float sum = 0.0f;
    for (int32_t c = 0; c < values.used; ++c) {
      const float x = values.At(i, c);
      // One missing component makes the whole frame missing, so no magnitude is built from part of
      // a vector. Components 3, 4 and 12 give the root of 169, which is 13.
      if (x == kMissing) return kMissing;
      sum += x * x;
    }
    // The sum must stay a float: the lambda's return type is deduced, and this return has to agree
    // with the missing marker's.
    return std::sqrt(sum);
  });
  return true;
}

CCommandSquareRootSignal::CCommandSquareRootSignal() {
  SetNames({"Square_Root"});
  Description = "Calculate the square root of a vector magnitude.";
}
std::unique_ptr<CCommandBase> CCommandSquareRootSignal::CreateInstance() const {
  return std::make_unique<CCommandSquareRootSignal>();
}
bool CCommandSquareRootSignal::ProcessSignal(CRow& result, const CRow& source, float, float, int32_t,
                                             CGenerateSignalParameters&, CProcessingLog&) {
  const FrameValues values(source);
  result.history.push_back(MakeProcessingStep(*this));
  // Unlike the magnitude command, this one makes no exception for ANALOG or METRIC: whatever the
  // result was, it is moved to DERIVED.
  MoveToType(result, SignalTypes::DERIVED);
  ReduceToOneComponent(result, values, [&](int32_t i) {
    float sum = 0.0f;
    for (int32_t c = 0; c < values.used; ++c) {
      const float x = values.At(i, c);
      if (x == kMissing) return kMissing;  // any missing component, not only the first
      sum += x * x;
    }
    // The inner root gives the magnitude and the outer one its square root: 3, 4 and 0 give 25,
    // then 5, then about 2.236. Squaring drops the sign, so a single component of -16 gives 4 and
    // not an invalid number.
    return std::sqrt(std::sqrt(sum));
  });
  return true;
}

CCommandRectify::CCommandRectify() {
  SetNames({"Rectify"});
  Description = "Rectify a signal (takes the absolute value of every element of a signal).";
  derivedResultType = false;
}
std::unique_ptr<CCommandBase> CCommandRectify::CreateInstance() const {
  return std::make_unique<CCommandRectify>();
}
bool CCommandRectify::ProcessSignal(CRow& result, const CRow& source, float, float, int32_t,
                                    CGenerateSignalParameters&, CProcessingLog&) {
  // The step is recorded before the work, as in the derivative commands but without setting a
  // sampling rate. Rectify's own result then decides whether the signal counts as processed.
  result.history.push_back(MakeProcessingStep(*this));
  return result.Rectify(source);
}
