// The commands that steer a pipeline: loops, halt-on-error, nested scripts and breakpoints.
#pragma once

#include "pipeline/command_base.h"

// For_Each: repeats the commands up to its End_For_Each once per item of ITEMS, with the item
// as the pipeline parameter named by ITERATION_PARAMETER_NAME.
class CCommandForEach : public CCommandBase {
 public:
  CCommandForEach();
  std::vector<std::string> Items;
  std::string IterationName;
  int Position = -1;  // current item; -1 while no loop is in progress

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
  void ResetForRun() override { Position = -1; }

 private:
  bool NestsItsOwnName() const;
  void Terminate();
};

class CCommandEndForEach : public CCommandBase {
 public:
  CCommandEndForEach();
  std::string IterationName;

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

class CCommandPipelineHaltOnError : public CCommandBase {
 public:
  CCommandPipelineHaltOnError();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

// Call_Script: runs a script file as a nested pipeline on the same log.
class CCommandCallScript : public CCommandBase {
 public:
  CCommandCallScript();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;
  // SCRIPT_PATH and SCRIPT_FILE_NAME joined, with the configured scripts folder for a bare name.
  std::string ScriptFilePath() const;
};

// Pipeline_Breakpoint: ends the run and offers to resume it at the next command.
class CCommandPipelineBreakpoint : public CCommandBase {
 public:
  CCommandPipelineBreakpoint();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};
