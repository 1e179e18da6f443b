// The commands that exchange data with MATLAB-language code: MAT files (Export_Data_To_Matfile,
// Import_Data_From_Matfile), the live session (Export_Data_To_Matlab, Import_Data_From_Matlab,
// Eval_In_Matlab, Put_To_Matlab, Get_From_Matlab) and an M-file run as a program (Call_MFile).
// Each signal travels as a double matrix of frames x stored components; missing samples are
// -999999, or NaN with USE_NAN_FOR_DATANOTFOUND. With several files selected, each file has its
// own MAT file (or session struct): the name's stem takes "_" and the trial's name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"
#include "plugins/mat_file.h"
#include "plugins/matlab_exchange_rows.h"

class ZIdCapDataFile;

namespace kw::plugins {

// The name for one selected file: the name itself when one file is selected, else its stem,
// "_", the trial's file name without extension, and its extension. A session item name takes the
// trial name with every character that may not stand in a variable name as "_".
std::string PerFileName(const std::string& name, const ZIdCapDataFile& file, bool severalFiles, bool sessionItem);
// The MAT files an export under chosen writes, one a selected file (PerFileName), each where it
// goes for its trial: what the question before a file is replaced asks about.
std::vector<std::string> MatfileExportFiles(const std::string& chosen);

// The variables sent for one motion file: one per signal row (frames x stored components) and
// one per C3D parameter row; rows that cannot be made leave an "Error!" line.
std::vector<MatVariable> CollectSentVariables(const ZIdCapDataFile& file, const MatlabSentRows& rows, bool nanForMissing,
                                              CProcessingLog& log);
// Stores the returned values into the file's signals: each needs as many rows as the file has
// frames at its type's rate. A value that is missing or does not fit leaves an "Error!" line and
// changes nothing. take(variable, value, error) fetches a value. A platform that reads an ORIGINAL
// analog channel replaced is computed again, said in a warning naming the source of the values.
// Returns the rows stored.
int StoreReturnedVariables(ZIdCapDataFile& file, const MatlabReturnedRows& rows,
                           const std::function<bool(const std::string&, MatlabValue&, std::string&)>& take,
                           CProcessingLog& log, const std::string& source = "the MATLAB session");

// Export_Data_To_Matfile (Export_Matfile) and, in MATLAB mode, Export_Data_To_Matlab.
class CCommandExportMatfile : public CCommandBase {
 public:
  explicit CCommandExportMatfile(bool matlabMode = false);
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;
  std::string GetCategory() const override { return "Matlab"; }
  bool MatlabMode() const { return matlabMode_; }
  // The parameter of the variable names (MATLAB_NAMES or OUTPUT_NAMES).
  const char* VariableParameter() const { return matlabMode_ ? "OUTPUT_NAMES" : "MATLAB_NAMES"; }
  const char* TargetParameter() const { return matlabMode_ ? "MATLAB_ITEM_NAME" : "FILE_NAME"; }

 private:
  bool matlabMode_;
};
class CCommandExportToMatlab : public CCommandExportMatfile {
 public:
  CCommandExportToMatlab() : CCommandExportMatfile(true) {}
};

// Import_Data_From_Matfile (Import_Matfile) and, in MATLAB mode, Import_Data_From_Matlab.
class CCommandImportMatfile : public CCommandBase {
 public:
  explicit CCommandImportMatfile(bool matlabMode = false);
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;
  std::string GetCategory() const override { return "Matlab"; }
  bool MatlabMode() const { return matlabMode_; }
  const char* VariableParameter() const { return matlabMode_ ? "INPUT_NAMES" : "MATLAB_NAMES"; }
  const char* SourceParameter() const { return matlabMode_ ? "MATLAB_ITEM_NAME" : "FILE_NAME"; }

 private:
  bool matlabMode_;
};
class CCommandImportFromMatlab : public CCommandImportMatfile {
 public:
  CCommandImportFromMatlab() : CCommandImportMatfile(true) {}
};

// Call_MFile: writes OUTPUT_FILE, runs MFILE_NAME (an ".m" file under octave-cli, anything else
// as a program) with the two MAT file paths as arguments after the user agreed, then reads
// INPUT_FILE.
class CCommandCallMFile : public CCommandBase {
 public:
  CCommandCallMFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandCallMFile>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;
  std::string GetCategory() const override { return "Matlab"; }
  // The program and arguments Call_MFile runs for an M-file and the two MAT files.
  static std::vector<std::string> ProgramArguments(const std::string& mfile, const std::string& sent,
                                                   const std::string& returned);
};

// Eval_In_Matlab: evaluates MATLAB_COMMAND in the session; its output goes to the log and, with
// PIPELINE_PARAMETER_NAME, into that pipeline parameter.
class CCommandEvalInMatlab : public CCommandBase {
 public:
  CCommandEvalInMatlab();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEvalInMatlab>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Matlab"; }
};

// Put_To_Matlab: VALUE (numbers joined by "+", else text) into the variable MATLAB_NAME.
class CCommandPutToMatlab : public CCommandBase {
 public:
  CCommandPutToMatlab();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandPutToMatlab>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Matlab"; }
};

// Get_From_Matlab: the variable MATLAB_NAME into the pipeline parameter PIPELINE_PARAMETER_NAME
// (numbers joined by "+", column by column; text rows joined by "+").
class CCommandGetFromMatlab : public CCommandBase {
 public:
  CCommandGetFromMatlab();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandGetFromMatlab>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Matlab"; }
};

// The dialog exchanges (25.102): the values from a command's parameters and, after OK, back.
CallMFileDialogValues ReadCallMFileDialogValues(const CCommandCallMFile& command);
void ApplyCallMFileDialogValues(CCommandCallMFile& command, const CallMFileDialogValues& values);
ExportMatfileDialogValues ReadExportMatfileDialogValues(const CCommandExportMatfile& command);
void ApplyExportMatfileDialogValues(CCommandExportMatfile& command, const ExportMatfileDialogValues& values);
ImportMatfileDialogValues ReadImportMatfileDialogValues(const CCommandImportMatfile& command);
void ApplyImportMatfileDialogValues(CCommandImportMatfile& command, const ImportMatfileDialogValues& values);

}  // namespace kw::plugins
