// The rows of the MATLAB exchange dialogs without widgets: what is sent (C3D parameters first,
// then signals) and what comes back, the choices offered for sending (the workspace's signals and
// the C3D parameters of its files), and the values each of the three dialogs edits.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/signal_types.h"

class CCommandBase;

namespace kw::plugins {

struct MatlabSignalChoice {
  bool processed = false;
  SignalType type = 0;
  std::string folder;  // the user folder ("" for ORIGINAL and PROCESSED)
  std::string name;
};

struct MatlabParameterChoice {
  std::string group;      // upper case
  std::string parameter;  // upper case
  bool operator<(const MatlabParameterChoice& other) const {
    return group != other.group ? group < other.group : parameter < other.parameter;
  }
  bool operator==(const MatlabParameterChoice&) const = default;
};

// The choices of the "Signal/Parameter to send" box and the signal types of the returned-type box.
struct MatlabExchangeChoices {
  std::vector<MatlabSignalChoice> signalChoices;
  std::vector<MatlabParameterChoice> parameters;
  std::vector<std::string> typeNames;  // the named types 1 to 26, each once, sorted

  // Adds a signal choice by the insertion rule of the box (a choice equal to one there, folder and
  // name compared without case, is not added).
  void AddSignal(const MatlabSignalChoice& choice);
  // Adds the pair upper-cased, kept sorted and without duplicates.
  void AddParameter(const std::string& group, const std::string& parameter);
  // The box's lines: "TYPE: NAME   Folder: FOLDER" per signal, then "Group: G -- Parameter: P".
  std::vector<std::string> Lines() const;
  size_t Count() const { return signalChoices.size() + parameters.size(); }
};

// Every signal row of the workspace's signal table (GLOBAL included) and every parameter of the
// C3D files of the object list, walked record by record within each file's parameter section.
MatlabExchangeChoices BuildMatlabExchangeChoices();
// The parameter choices of one parameter section read in the processor kind's byte order (a
// parameter counts once its group has been named); the walk stays within the section.
void AddSectionParameterChoices(const std::vector<uint8_t>& section, int processorKind, MatlabExchangeChoices& choices);

// The sent rows: parameter rows first, then signal rows; the lists of one kind are parallel and
// may be shorter than their rows (the missing cells are empty).
struct MatlabSentRows {
  std::vector<std::string> parameterGroups, parameterNames, parameterVariables;
  std::vector<std::string> signalNames, signalTypes, signalFolders, signalVariables;

  size_t ParameterRows() const { return parameterNames.size(); }
  size_t RowCount() const { return parameterNames.size() + signalNames.size(); }
  // Variable name, signal type, signal name, signal folder, parameter group, parameter name.
  std::array<std::string, 6> RowTexts(size_t row) const;
  // Adds the choice of the box's index (-1 or past the end: nothing) with the variable name.
  void AddChoice(const MatlabExchangeChoices& choices, int index, const std::string& variable);
  // Sets the variable name of a row (the variable list grows with empty names as needed).
  void RenameRow(int row, const std::string& variable);
  // Removes the row from every list of its kind that holds it; -1 or past the end: nothing.
  void DeleteRow(int row);
};

// The returned rows (the folder list is kept in step with the rows even where no folder is shown).
struct MatlabReturnedRows {
  std::vector<std::string> types, folders, names, variables;

  size_t RowCount() const { return types.size(); }
  // Variable name, type, folder, name.
  std::array<std::string, 4> RowTexts(size_t row) const;
  void Add(const std::string& type, const std::string& folder, const std::string& name, const std::string& variable);
  void RenameRow(int row, const std::string& variable);
  void DeleteRow(int row);
};

// Dialog 286 of Call_MFile.
struct CallMFileDialogValues {
  std::string mfile;
  bool useCalibrationFile = false;
  std::string fileSent;      // OUTPUT_FILE
  std::string fileReturned;  // INPUT_FILE
  MatlabSentRows sent;
  MatlabReturnedRows returned;
  MatlabExchangeChoices choices;
};

// Dialog 290 of Export_Data_To_Matfile and Export_Data_To_Matlab.
struct ExportMatfileDialogValues {
  bool matlabMode = false;
  std::string fileName;  // FILE_NAME, or MATLAB_ITEM_NAME in MATLAB mode
  bool nanForMissing = false;
  MatlabSentRows sent;
  MatlabExchangeChoices choices;
  // The files an export under a chosen name writes (one a selected file when several are), which
  // Browse's question asks about; null: the chosen name alone.
  std::function<std::vector<std::string>(const std::string& chosen)> writes;
};

// Dialog 289 of Import_Data_From_Matfile and Import_Data_From_Matlab.
struct ImportMatfileDialogValues {
  bool matlabMode = false;
  std::string fileName;  // FILE_NAME, or MATLAB_ITEM_NAME in MATLAB mode
  MatlabReturnedRows returned;
  std::vector<std::string> typeNames;
};

// The message shown when a returned row is added without a type.
std::string MissingReturnedTypeMessage(bool importDialog);

// The file dialogs' texts.
inline constexpr const char* kMatfileFilter = "Matfile (*.mat)|*.mat||";
inline constexpr const char* kMFileFilter = "M-File (*.m)|*.m|Program (*)|*||";

}  // namespace kw::plugins
