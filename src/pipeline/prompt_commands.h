// Commands that ask the user, during a run, for pipeline parameter values.
#pragma once

#include "pipeline/command_base.h"

// The type code of a prompted parameter: "int" 0, "float" 1, "boolean" 3, else text (any case).
int32_t PromptTypeCode(const std::string& typeWord);

class CCommandPromptGlobalParameter : public CCommandBase {
 public:
  CCommandPromptGlobalParameter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

// What the definition dialog of the multiple prompt edits: one row per pipeline parameter, the
// three lists of equal length (rows the user added included).
struct MultiplePromptDefinitions {
  std::vector<std::string> names;
  std::vector<std::string> types;
  std::vector<std::string> defaultValues;
};

class CCommandPromptMultipleGlobalParameter : public CCommandBase {
 public:
  CCommandPromptMultipleGlobalParameter();
  std::vector<std::string> ParameterNames;
  std::vector<std::string> TypeWords;
  std::vector<std::string> Values;
  size_t EntryCount = 0;

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The definition dialog (MultiplePromptDefinitions) on the three lists; OK writes them back.
  bool EditParameters() override;
  std::string GetCategory() const override { return "Pipeline Control"; }

 private:
  void ReadLists(const CCommandProperties& properties);
};
