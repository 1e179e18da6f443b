// The members of the signal-math family that work on one signal at a time: arithmetic with a
// constant, random noise, first and second derivatives, magnitude, square root and rectification.
#pragma once

#include <memory>

#include "commands/signal_math/signal_math_base.h"

// Add, subtract, multiply or divide one component (or every used one) by a constant.
class CCommandSignalConstantBase : public CCommandSignalMathBase {
 public:
  // Runs before the constructor of each of the five commands below that derive from this class, so
  // whatever it sets up is already in place when they add their own. A change here therefore
  // reaches all five, the noise command included. The class declares no CreateInstance or
  // ProcessSignal of its own; the derived commands supply both.
  CCommandSignalConstantBase();
};

class CCommandAddConstantToSignals : public CCommandSignalConstantBase {
 public:
  CCommandAddConstantToSignals();
  // Builds a fresh command and hands its ownership to the caller. It is const, so the object it is
  // called on serves only as the template for the type and is not altered.
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  // The signature lets the method write to result but only read source. The two floats are unnamed
  // here; they must stay in the list, because override fails to compile when the parameter types
  // differ from those of the base.
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

class CCommandSubtractConstantFromSignals : public CCommandSignalConstantBase {
 public:
  CCommandSubtractConstantFromSignals();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

class CCommandMultiplySignalsByConstant : public CCommandSignalConstantBase {
 public:
  CCommandMultiplySignalsByConstant();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

class CCommandDivideSignalByConstant : public CCommandSignalConstantBase {
 public:
  CCommandDivideSignalByConstant();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

// Takes the constant base although it adds noise rather than a fixed number, so it shares the
// setup of the four arithmetic commands.
class CCommandAddRandomNoiseToSignals : public CCommandSignalConstantBase {
 public:
  CCommandAddRandomNoiseToSignals();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

// Derives straight from the signal-math base, as do the remaining commands below: the constructor
// of the constant base does not run for them, and parameters added there do not reach them.
class CCommandFirstDerivative : public CCommandSignalMathBase {
 public:
  CCommandFirstDerivative();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

class CCommandSecondDerivative : public CCommandSignalMathBase {
 public:
  CCommandSecondDerivative();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

class CCommandSignalMagnitude : public CCommandSignalMathBase {
 public:
  CCommandSignalMagnitude();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

class CCommandSquareRootSignal : public CCommandSignalMathBase {
 public:
  CCommandSquareRootSignal();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

class CCommandRectify : public CCommandSignalMathBase {
 public:
  CCommandRectify();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool ProcessSignal(CRow& result, const CRow& source, float, float, int32_t component,
                     CGenerateSignalParameters& settings, CProcessingLog& log) override;
};
