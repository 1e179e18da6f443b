// Add_Signals, Subtract_Signals, Multiply_Signals and Divide_Signals: the listed signals of each
// file folded from left to right into one result, component by component and frame by frame, with
// one-component and one-frame operands applied to every component and frame of the other.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CDataTable;

class CRow;

class CCommandTwoSignalMathBase : public CCommandBase {
 public:
  enum class Operation { Add, Subtract, Multiply, Divide };
  explicit CCommandTwoSignalMathBase(Operation operation);

  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Math"; }

 protected:
  // Whether operand B may be combined with the partial result R.
  bool RatesAgree(const CRow& partial, const CRow& operand) const;
  // R = R op B by the combination rule; a value past a float's range is missing, counted in beyond.
  void Combine(CRow& partial, const CRow& operand, size_t& beyond) const;

  Operation operation_;
};

class CCommandAddSignals : public CCommandTwoSignalMathBase {
 public:
  CCommandAddSignals();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

class CCommandSubtractSignals : public CCommandTwoSignalMathBase {
 public:
  CCommandSubtractSignals();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

class CCommandMultiplySignals : public CCommandTwoSignalMathBase {
 public:
  CCommandMultiplySignals();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

class CCommandDivideSignals : public CCommandTwoSignalMathBase {
 public:
  CCommandDivideSignals();
  // Its dialog through the command-dialog seam (the text editor without one); true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

// The fields of the Divide Signals dialog: numerator and denominator (name without its GLOBAL
// prefix, type, folder, the Global box), result name and folder.
struct DivideSignalsDialogValues {
  std::string numeratorName, numeratorType, numeratorFolder;
  bool numeratorGlobal = false;
  std::string denominatorName, denominatorType, denominatorFolder;
  bool denominatorGlobal = false;
  std::string resultName, resultFolder;
};
DivideSignalsDialogValues ReadDivideSignalsDialogValues(const CCommandDivideSignals& command);
void WriteDivideSignalsDialogValues(CCommandDivideSignals& command, const DivideSignalsDialogValues& values);

// What one side's three boxes offer: the named types 1 to 26; the folders of that type's rows in
// every entry of the table; the names of those rows in the GLOBAL entry (global) or in the motion
// files; each once, ignoring case. The name list is not narrowed by the folder.
struct DivideSideChoices {
  std::vector<std::string> types, folders, names;
};
DivideSideChoices DivideSignalsChoices(const CDataTable* table, const std::string& typeText, bool global);
