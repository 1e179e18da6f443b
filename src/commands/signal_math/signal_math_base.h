// The base of the commands that turn each selected signal into one result signal by a per-signal
// operation (constants, noise, derivatives, magnitude, square root, rectification, moving windows):
// the selection and result parameters, the per-file value texts (a number or an expression), the
// result rows and their tidying. A member supplies its constructor and ProcessSignal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CRow;

// Per-signal settings handed to ProcessSignal and to the filter commands' FilterSignal.
struct CGenerateSignalParameters {
  virtual ~CGenerateSignalParameters() = default;
  int32_t splineOrder = 0;
  int32_t optimizationMode = 0;
  int32_t derivativeOrder = 0;
  int32_t reflectedFrames = 0;
  int32_t bufferedFrames = 0;
  int32_t integerValue = 0;
  float value = 0.0f;            // the signal-math value of the signal being processed
  float cutoffFrequency = 0.0f;  // the last value of cutoffFrequencies
  float errorVariance = 0.0f;
  int32_t maximumGap = 10;
  bool fillGaps = false;
  std::vector<float> cutoffFrequencies;
};

class CCommandSignalMathBase : public CCommandBase {
 public:
  CCommandSignalMathBase();

  std::string valueLabel = "CONSTANT";
  bool usesValue = false;             // CONSTANT (or NUM_WINDOW_FRAMES) is read per file
  bool perComponent = false;          // ProcessSignal per component; the base appends the step
  bool derivedResultType = true;      // without RESULT_TYPES: DERIVED (METRIC for a METRIC source)
  bool guardsEmptySelection = false;  // an empty file selection ends the run before the checks

  // Its dialog through the command-dialog seam (the text editor without one); true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  // A blank RESULT_NAMES item names that result by the suffix rule.
  bool TakesBlankListItem(const std::string& parameter) const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Math"; }

  // One signal: result (a full copy of source, or source itself in place), two unused floats,
  // the component, the settings (value set) and the log. False when the result was left unchanged.
  virtual bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                             CGenerateSignalParameters& settings, CProcessingLog& log) = 0;
};

// What the signal-math parameter dialog shows and gives back (the dialog itself belongs to the
// command dialogs).
struct SignalMathDialogValues {
  std::vector<std::string> names, types, folders, components;  // one entry per signal row
  std::vector<std::string> resultNames;
  std::string suffix;
  std::string folder;
  std::string valueText;
  std::string valueLabel;
  std::string title;
  bool showValue = false;
  bool showComponents = false;
  bool suffixMode = true;  // off: the result names of the list are used
};
SignalMathDialogValues ReadSignalMathDialogValues(const CCommandSignalMathBase& command);
void WriteSignalMathDialogValues(CCommandSignalMathBase& command, const SignalMathDialogValues& values);
