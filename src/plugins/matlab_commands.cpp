/*
 * Moves signals and C3D parameters between the selected motion files and MATLAB-language code,
 * through MAT files, a live session or a program run on a MAT file. Outgoing data goes through
 * CollectSentVariables, which turns command rows into named matrices, and then to a sink that
 * writes a file or fills the session. Incoming data goes through StoreReturnedVariables, which
 * draws matrices from a "take" callback, checks them and puts them in the signal table. Commands
 * act on the global workspace list and table, and those that handle whole rows of items judge
 * success by the error lines logged since they began.
 */
#include "plugins/matlab_commands.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/force_signals.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_signals.h"
#include "pipeline/interaction.h"
#include "pipeline/parameter_commands.h"
#include "pipeline/pipeline.h"
#include "pipeline/process_runner.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"
#include "plugins/matlab_session.h"
#include "plugins/plugin_commands.h"
#include "workspace/file_list.h"
#include "pipeline/parameter_numbers.h"

namespace kw::plugins {

namespace {

// Shared by the export commands and Call_MFile, both when the parameter is declared and when it is
// read, so the spelling stays the same everywhere.
constexpr const char* kUseNan = "USE_NAN_FOR_DATANOTFOUND";
// The most components a returned matrix may give one signal.
constexpr size_t kMaxReturnedColumns = 4096;

// More than a message: commands that end in Finish take their result from the error lines in the
// log, so one call of this makes the whole command fail even when the other items went through.
void LogError(CProcessingLog& log, const std::string& text) { log.AddString("\tError! " + text, LOG_ERROR); }

// The name with every character that may not stand in a variable name as "_", a leading "x" when
// it does not start with a letter, cut to 63 characters.
std::string MatlabNameFrom(const std::string& text) {
  // "2nd trial-a" gives "x2nd_trial_a": the blank and the hyphen become "_", then the leading
  // digit calls for the "x". The cast to unsigned char matters because isalnum and isalpha are
  // undefined for negative char values, which bytes above 127 can be.
  std::string name;
  for (char c : text) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
  // "_" does not count as a letter, so "_a" becomes "x_a" and an empty text becomes "x". The cut
  // has to follow this insertion, or a 63-character text starting with a digit would end up with
  // 64 characters.
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) name.insert(name.begin(), 'x');
  if (name.size() > 63) name.resize(63);
  return name;
}

// The lists of a command may differ in length. An index past the end reads as empty, which callers
// treat like an entry left blank and replace with their default, so the folder and variable lists
// may be shorter than the names.
std::string Entry(const std::vector<std::string>& list, size_t index) {
  return index < list.size() ? pipeline::Trimmed(list[index]) : std::string();
}

// The pointers are borrowed from the workspace list. No list, or nothing selected, gives an empty
// vector, and null entries are skipped, so callers can dereference what they get.
std::vector<ZIdCapDataFile*> SelectedFiles() {
  std::vector<ZIdCapDataFile*> files;
  CWorkspaceFileList* list = g_pWorkspaceFileList;
  for (int32_t a = 0; list != nullptr && a < list->GetSelectedCount(); ++a) {
    if (ZIdCapDataFile* file = list->GetSelectedFile(a)) files.push_back(file);
  }
  return files;
}

// The samples per point frame of a type's signals; 0 for a type whose rows are not per frame.
int32_t SamplesPerFrame(const ZIdCapDataFile& file, SignalType type) {
  // StoreReturnedVariables multiplies this by the frame count to get the rows a returned matrix
  // must have, and by the point rate to get a new signal's rate. Types not listed have one row per
  // point frame.
  switch (type) {
    case SignalTypes::ANALOG:
    case SignalTypes::FORCE:
    case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT:
      return file.AnalogSamplesPerFrame();
    case SignalTypes::EMG:
      return file.EmgSamplesPerFrame();
    case SignalTypes::ROTATION:
      return file.RotationSamplesPerFrame();
    case SignalTypes::PRESSURE:
      return file.PressureSamplesPerFrame();
    case SignalTypes::DERIVED:
    case SignalTypes::FRAME_NUMBERS:
    case SignalTypes::PARAMETERS:
    case SignalTypes::EVENT_LABEL:
      return 0;
    default:
      return 1;
  }
}

// The stored components a returned matrix must have for the type (0: any).
size_t FixedColumns(SignalType type) {
  // TARGET falls under the default although it is limited too: it takes 3 or 5 columns, which one
  // number cannot express, so StoreReturnedVariables tests it separately.
  switch (type) {
    case SignalTypes::ANALOG:
    case SignalTypes::EMG:
    case SignalTypes::PRESSURE:
      return 1;
    case SignalTypes::FORCE:
    case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT:
      return 3;
    default:
      return 0;
  }
}

// Ownership passes to the table only once AddSignal has accepted the row. On a refusal the
// unique_ptr still holds the row and frees it, and the caller gets null. The pointer returned is
// borrowed from the table.
CRow* AddRowToTable(std::unique_ptr<CRow> row) {
  if (g_pDataTable == nullptr) return nullptr;
  CRow* raw = row.get();
  if (!g_pDataTable->AddSignal(raw)) return nullptr;
  row.release();
  return raw;
}

// The variable of one C3D parameter: numbers as first dimension x the rest, texts as rows.
bool ParameterVariable(const ZIdCapDataFile& file, const std::string& group, const std::string& parameter,
                       MatlabValue& value, std::string& error) {
  // The errors set here are worded to follow a file name, since CollectSentVariables puts the
  // trial's name in front of them: "walk01.c3d is not a C3D file".
  const auto* c3d = dynamic_cast<const C3DFile*>(&file);
  if (c3d == nullptr) {
    error = "is not a C3D file";
    return false;
  }
  std::vector<float> floats;
  std::vector<std::string> texts;
  int width = 0;
  if (!static_cast<const C3DParameterStore*>(c3d)->GetParameterValues(group, parameter, floats, texts, width)) {
    error = "has no parameter " + group + ":" + parameter + " with values";
    return false;
  }
  if (!texts.empty()) {
    value = MatlabValue::Texts(texts);
    return true;
  }
  // The width becomes the row count only when it divides the number of values evenly: 12 values of
  // width 3 give a 3 x 4 matrix, while 7 values of width 3, or a width of 0 or 1, give a single
  // row. The test for width > 1 comes first, so the remainder is never taken by zero.
  const size_t rows = width > 1 && floats.size() % static_cast<size_t>(width) == 0 ? static_cast<size_t>(width) : 1;
  value = MatlabValue::Matrix(rows, floats.size() / rows, std::vector<double>(floats.begin(), floats.end()));
  return true;
}

// A signal row as a frames x stored components matrix.
MatlabValue SignalVariable(const CRow& row, bool nanForMissing) {
  // At least one component is assumed, so the divisions below are defined for a row that states
  // none. Samples that do not fill a whole frame are left out: 10 samples of 3 components give 3
  // frames.
  const size_t components = static_cast<size_t>(std::max(row.componentsStored, 1));
  const size_t frames = row.samples.size() / components;
  std::vector<double> numbers(frames * components);
  // Without the NaN option the code's own missing marker crosses over as an ordinary number, and
  // the MATLAB side has to know it. Either form comes back as missing, because
  // StoreReturnedVariables maps NaN to the same marker.
  const double missing = nanForMissing ? std::numeric_limits<double>::quiet_NaN() : kw::data::kMissing;
  for (size_t f = 0; f < frames; ++f) {
    for (size_t c = 0; c < components; ++c) {
      const float sample = row.samples[f * components + c];
      // This transposes: a row keeps the components of a frame side by side, the matrix keeps a
      // column for each component. With 2 frames of 3 components, the first component of the
      // second frame moves from samples[3] to numbers[1].
      numbers[c * frames + f] = sample == kw::data::kMissing ? missing : static_cast<double>(sample);
    }
  }
  return MatlabValue::Matrix(frames, components, std::move(numbers));
}

// The sent rows of a command's parameters.
MatlabSentRows SentRowsOf(const CCommandProperties& command, const char* names, const char* types,
                          const char* folders, const char* variables) {
  // The parameter lists have the same keys in all commands, but the signal lists do not: the
  // export commands and Call_MFile name them differently, so the caller passes those keys. Entries
  // at the same index of the lists belong to one row.
  MatlabSentRows rows;
  command.GetListValue("PARAMETER_GROUPS", rows.parameterGroups);
  command.GetListValue("PARAMETER_NAMES", rows.parameterNames);
  command.GetListValue("OUTPUT_PARAMETER_NAMES", rows.parameterVariables);
  command.GetListValue(names, rows.signalNames);
  command.GetListValue(types, rows.signalTypes);
  command.GetListValue(folders, rows.signalFolders);
  command.GetListValue(variables, rows.signalVariables);
  return rows;
}

// The reverse of SentRowsOf, with the keys in the same order. They are all plain C strings, so a
// swapped pair would compile and quietly store one list under the key of another.
void WriteSentRows(CCommandProperties& command, const MatlabSentRows& rows, const char* names, const char* types,
                   const char* folders, const char* variables) {
  command.SetListValue("PARAMETER_GROUPS", rows.parameterGroups);
  command.SetListValue("PARAMETER_NAMES", rows.parameterNames);
  command.SetListValue("OUTPUT_PARAMETER_NAMES", rows.parameterVariables);
  command.SetListValue(names, rows.signalNames);
  command.SetListValue(types, rows.signalTypes);
  command.SetListValue(folders, rows.signalFolders);
  command.SetListValue(variables, rows.signalVariables);
}

// The keys come in another order than for SentRowsOf: types, folders, names, variables. Names are
// deliberately not resized to the types, because the CheckParameters methods compare those two
// lengths to find incomplete rows.
MatlabReturnedRows ReturnedRowsOf(const CCommandProperties& command, const char* types, const char* folders,
                                  const char* names, const char* variables) {
  MatlabReturnedRows rows;
  command.GetListValue(types, rows.types);
  command.GetListValue(folders, rows.folders);
  command.GetListValue(names, rows.names);
  command.GetListValue(variables, rows.variables);
  // The folder list follows the rows (a missing folder is PROCESSED).
  rows.folders.resize(rows.types.size());
  return rows;
}

// Each file's variables through put (a MAT file or the session); false after an error line.
using VariableSink = std::function<bool(const ZIdCapDataFile& file, const std::vector<MatVariable>& variables)>;

// A failure for one file does not stop the others. The sink is also called when no variable could
// be collected for a file, so it must cope with an empty list.
bool SendSelectedFiles(const MatlabSentRows& rows, bool nanForMissing, const VariableSink& sink, CProcessingLog& log) {
  const std::vector<ZIdCapDataFile*> files = SelectedFiles();
  if (files.empty()) {
    LogError(log, "No motion file is selected; nothing was sent.");
    return false;
  }
  bool ok = true;
  for (ZIdCapDataFile* file : files) {
    const std::vector<MatVariable> variables = CollectSentVariables(*file, rows, nanForMissing, log);
    // The sink stands before "&& ok" so that it runs for every file; the other way round, the
    // first failure would short-circuit the calls for the files after it.
    ok = sink(*file, variables) && ok;
  }
  return ok;
}

// The session's value of a path as "take" wants it.
bool TakeFromSession(const std::string& path, MatlabValue& value, std::string& error) {
  return MatlabSession().Get(path, value, error);
}

// With the item "run", the variable "knee" is fetched as "run.knee"; without an item it is fetched
// as plain "knee". True means that every row was stored; each row refused has left its own error
// line.
bool StoreSessionValues(ZIdCapDataFile& file, const MatlabReturnedRows& rows, const std::string& item, CProcessingLog& log) {
  const auto take = [&](const std::string& variable, MatlabValue& value, std::string& error) {
    return TakeFromSession(item.empty() ? variable : item + "." + variable, value, error);
  };
  return StoreReturnedVariables(file, rows, take, log) == static_cast<int>(rows.RowCount());
}

// One reader serves all rows of the file, so it must outlive the take callback, which holds it by
// reference. The path is also handed on as the source, for the text about recomputed force
// platforms.
bool StoreMatFileValues(ZIdCapDataFile& file, const MatlabReturnedRows& rows, const std::string& path, CProcessingLog& log) {
  MatFileReader reader;
  std::string error;
  if (!reader.Open(path, error)) {
    LogError(log, "The MAT file " + path + " could not be read: " + error);
    return false;
  }
  const auto take = [&](const std::string& variable, MatlabValue& value, std::string& why) {
    return reader.Read(variable, value, why);
  };
  return StoreReturnedVariables(file, rows, take, log, path) == static_cast<int>(rows.RowCount());
}

// The session item of one file (empty: plain variables).
std::string SessionItem(const std::string& item, const ZIdCapDataFile& file, bool severalFiles) {
  // One file without an item uses plain variables. Several files get an item each even when none
  // was named, since they send the same variable names and would otherwise overwrite one another:
  // "walk 1.c3d" gives "walk_1", or "run_walk_1" with the item "run".
  if (item.empty() && !severalFiles) return {};
  return PerFileName(item, file, severalFiles, true);
}

// The failure line unless one was written since mark; the result for Execute.
bool Finish(CProcessingLog& log, size_t mark, const std::string& command) {
  // The mark is the log's length when Execute began, so errors of earlier commands do not count.
  // Judging by the log lets one refused row fail the command although the rows before and after it
  // were handled.
  if (!LoggedErrorSince(log, mark)) return true;
  EnsureErrorLogged(log, mark, command + " failed.");
  return false;
}

// Called last by the functions that apply dialog values, so the script text is built from the
// complete new set and not from a half-changed one.
void RefreshIfNeeded(CCommandBase& command) { command.RefreshScriptText(); }

// The numbers of a "+" list, or nullopt when an entry is not a number.
std::optional<std::vector<double>> NumberList(const std::string& text) {
  // All or nothing: "1+2+3" gives three numbers, "1+left" gives nullopt and not the one number it
  // starts with. Put_To_Matlab relies on this to send such a value as text.
  std::vector<double> numbers;
  for (const std::string& entry : kw::pipeline::SplitPlusList(text)) {
    const std::optional<double> value = pipeline::PlainNumberOf(entry);
    if (!value) return std::nullopt;
    numbers.push_back(*value);
  }
  return numbers;
}

// NaN and the infinities are spelled out in MATLAB's manner, because printf writes them in lower
// case. Fifteen digits keep decimal inputs readable: 0.1 stays "0.1", where 17 digits would show
// 0.10000000000000001.
std::string NumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  return FormatStdString("%.15g", value);
}

}  // namespace

// ---- Shared pieces ----

std::string PerFileName(const std::string& name, const ZIdCapDataFile& file, bool severalFiles, bool sessionItem) {
  // With one file the name is used as given, apart from being made a valid variable name for the
  // session. With several files the trial's name without its extension is added, so that each file
  // has a target of its own.
  if (!severalFiles) return sessionItem ? MatlabNameFrom(name) : name;
  const std::string trial = std::filesystem::path(file.GetShortFileName()).stem().string();
  if (sessionItem) return name.empty() ? MatlabNameFrom(trial) : MatlabNameFrom(name + "_" + trial);
  // Only the last part of the path changes: "out/result.mat" for the trial "walk01.c3d" becomes
  // "out/result_walk01.mat", with folder and extension kept.
  const std::filesystem::path path(name);
  std::filesystem::path result = path;
  result.replace_filename(path.stem().string() + "_" + trial + path.extension().string());
  return result.string();
}

// An item that cannot be sent costs an error line and is left out, and the remaining items still
// go. The result may therefore hold fewer variables than there are rows, or none, and callers
// learn of the gaps through the log.
std::vector<MatVariable> CollectSentVariables(const ZIdCapDataFile& file, const MatlabSentRows& rows, bool nanForMissing,
                                              CProcessingLog& log) {
  std::vector<MatVariable> variables;
  // Parameters and signals share this set and parameters are collected first, so a signal whose
  // variable name repeats that of a parameter is the one refused.
  std::set<std::string> taken;
  const std::string trial = file.GetShortFileName();
  const auto add = [&](const std::string& variable, MatlabValue value, const std::string& what) {
    if (!IsMatlabName(variable)) {
      LogError(log, FormatStdString("%s of %s was not sent: \"%s\" is not a MATLAB variable name.", what.c_str(),
                                    trial.c_str(), variable.c_str()));
      return;
    }
    // The insertion is also the test: it reports false when the name was there already. The first
    // item keeps the name, since two variables of one name could not both be read back.
    if (!taken.insert(variable).second) {
      LogError(log, FormatStdString("%s of %s was not sent: the variable %s is sent already.", what.c_str(), trial.c_str(),
                                    variable.c_str()));
      return;
    }
    variables.push_back({variable, std::move(value)});
  };
  for (size_t i = 0; i < rows.ParameterRows(); ++i) {
    const std::string group = Entry(rows.parameterGroups, i);
    const std::string parameter = Entry(rows.parameterNames, i);
    // An empty variable entry falls back on the parameter's own name, which then has to be a valid
    // MATLAB name itself or the item is refused in add.
    const std::string variable = Entry(rows.parameterVariables, i).empty() ? parameter : Entry(rows.parameterVariables, i);
    MatlabValue value;
    std::string error;
    if (!ParameterVariable(file, group, parameter, value, error)) {
      LogError(log, FormatStdString("The parameter %s:%s was not sent: %s %s.", group.c_str(), parameter.c_str(),
                                    trial.c_str(), error.c_str()));
      continue;
    }
    add(variable, std::move(value), "The parameter " + group + ":" + parameter);
  }
  for (size_t i = 0; i < rows.signalNames.size(); ++i) {
    const std::string name = Entry(rows.signalNames, i);
    const std::string typeName = Entry(rows.signalTypes, i);
    // Signals are sent from ORIGINAL when no folder is given, whereas returned signals default to
    // PROCESSED, so a round trip with blank folders leaves the original data alone.
    const std::string folderText = Entry(rows.signalFolders, i).empty() ? "ORIGINAL" : Entry(rows.signalFolders, i);
    const std::string path = typeName + "::" + folderText + "::" + name;
    // The type is looked up in upper case from a copy; typeName keeps the user's spelling for the
    // messages.
    std::string upperType = typeName;
    MakeUpper(upperType);
    const SignalType type = SignalTypeFromName(upperType);
    // No table, or a type name that is not known (type 0), gives no row without a search, and is
    // then reported in the same way as a signal the file does not have.
    const CRow* row = g_pDataTable == nullptr || type == 0
                          ? nullptr
                          : g_pDataTable->FindSignal(file.GetFileName(), name, type, IsProcessedFolderName(folderText),
                                                     NormalizeFolderName(folderText));
    if (row == nullptr) {
      LogError(log, "The signal " + path + " was not sent: " + trial + " has no such signal.");
      continue;
    }
    const std::string variable = Entry(rows.signalVariables, i).empty() ? name : Entry(rows.signalVariables, i);
    add(variable, SignalVariable(*row, nanForMissing), "The signal " + path);
  }
  return variables;
}

// Each row is checked in full before the table is touched, so a refused row leaves an existing
// signal as it was and the loop goes on with the next one. The result counts the rows stored;
// callers compare it with RowCount to see whether all of them were.
int StoreReturnedVariables(ZIdCapDataFile& file, const MatlabReturnedRows& rows,
                           const std::function<bool(const std::string&, MatlabValue&, std::string&)>& take,
                           CProcessingLog& log, const std::string& source) {
  int stored = 0;
  const std::string trial = file.GetShortFileName();
  std::vector<int> analogChannels;  // the ORIGINAL analog channels replaced, numbers from 1
  for (size_t i = 0; i < rows.RowCount(); ++i) {
    const std::string typeName = Entry(rows.types, i);
    const std::string name = Entry(rows.names, i);
    const std::string folderText = Entry(rows.folders, i).empty() ? "PROCESSED" : Entry(rows.folders, i);
    const std::string variable = Entry(rows.variables, i).empty() ? name : Entry(rows.variables, i);
    const std::string path = typeName + "::" + folderText + "::" + name;
    const auto refuse = [&](const std::string& why) {
      LogError(log, FormatStdString("%s of %s was not returned: %s", path.c_str(), trial.c_str(), why.c_str()));
    };
    std::string upperType = typeName;
    MakeUpper(upperType);
    const SignalType type = SignalTypeFromName(upperType);
    // -1 stands for a type that is no storage slot, 0 for one without rows per frame. Both are
    // refused below, except DERIVED, which has 0 here but is accepted as a single row.
    const int32_t perFrame = IsStorageSlot(type) ? SamplesPerFrame(file, type) : -1;
    if (perFrame < 0 || (perFrame == 0 && type != SignalTypes::DERIVED)) {
      refuse("signals of the type \"" + typeName + "\" cannot be returned.");
      continue;
    }
    if (name.empty()) {
      refuse("the signal has no name.");
      continue;
    }
    MatlabValue value;
    std::string error;
    if (!take(variable, value, error)) {
      refuse("the variable " + variable + " could not be read: " + error);
      continue;
    }
    // Text is refused here, as are empty matrices, so the loops below have at least one column.
    // The message states the limit as a literal, so a change of kMaxReturnedColumns has to be made
    // there too.
    if (value.kind != MatlabValue::Kind::Numeric || value.columns == 0 || value.columns > kMaxReturnedColumns) {
      refuse("the variable " + variable + " is not a numeric matrix of 1 to 4096 columns.");
      continue;
    }
    // 200 frames with 10 analog samples each call for 2000 rows. A negative frame count is taken
    // as 0, because the conversion to size_t would turn it into a huge number. DERIVED signals
    // have one row whatever the length of the file.
    const size_t wantedRows = type == SignalTypes::DERIVED
                                  ? 1
                                  : static_cast<size_t>(std::max(file.m_FrameCount, 0)) * static_cast<size_t>(perFrame);
    // The match has to be exact. A shorter or longer matrix is not padded or cut, as its values
    // would then no longer line up with the file's frames.
    if (value.rows != wantedRows) {
      refuse(FormatStdString("the variable %s has %zu rows; the file's signals of this type have %zu.", variable.c_str(),
                             value.rows, wantedRows));
      continue;
    }
    const size_t fixed = FixedColumns(type);
    const bool target = type == SignalTypes::TARGET;
    // For TARGET, fixed is 0, so only the second half of the test applies to it. Types with
    // neither rule take any width up to the limit above.
    if ((fixed != 0 && value.columns != fixed) || (target && value.columns != 3 && value.columns != 5)) {
      refuse(FormatStdString("the variable %s has %zu columns; this type takes %s.", variable.c_str(), value.columns,
                             target ? "3 or 5" : std::to_string(fixed).c_str()));
      continue;
    }
    const bool processed = IsProcessedFolderName(folderText);
    const std::string folder = NormalizeFolderName(folderText);
    CRow* row = g_pDataTable != nullptr ? g_pDataTable->FindSignal(file.GetFileName(), name, type, processed, folder) : nullptr;
    // Targets are stored with five components whatever came back; with three columns the other two
    // are filled in below.
    const size_t stored_components = target ? 5 : value.columns;
    if (row == nullptr) {
      // Only processed folders can gain signals. An ORIGINAL signal can have its values replaced,
      // but a mistyped name is refused and does not add a new signal to the original data.
      if (!processed) {
        refuse("the file has no such ORIGINAL signal (returned values make new signals in processed folders only).");
        continue;
      }
      auto made = std::make_unique<CRow>(file.GetFileName(), name, folder, type, 1);
      // With a point rate of 100 and 10 samples per frame the signal's rate is 1000. DERIVED has 0
      // samples per frame, and the maximum with 1 keeps its rate equal to the point rate instead
      // of 0.
      made->pointRate = file.GetPointRate();
      made->rate = made->pointRate * static_cast<float>(std::max(perFrame, 1));
      row = AddRowToTable(std::move(made));
      if (row == nullptr) {
        refuse("the signal could not be added to the signal table.");
        continue;
      }
    } else if (!processed && row->componentsStored != static_cast<int32_t>(stored_components)) {
      // An ORIGINAL signal must keep the component count it has. A processed one may change its
      // shape, and takes on the width of the matrix returned.
      refuse(FormatStdString("the ORIGINAL signal stores %d components.", row->componentsStored));
      continue;
    }
    // The component counts and the samples have to change together, since readers such as
    // SignalVariable divide the sample count by componentsStored to find the frames. For targets
    // only the first three of the five stored components count as used.
    row->componentsStored = static_cast<int32_t>(stored_components);
    row->componentsUsed = target ? 3 : static_cast<int32_t>(value.columns);
    // The zero fill is what the fifth component of a target keeps when only three columns came
    // back.
    std::vector<float> samples(value.rows * stored_components, 0.0f);
    for (size_t f = 0; f < value.rows; ++f) {
      for (size_t c = 0; c < value.columns; ++c) {
        const double v = value.At(f, c);
        // NaN, infinities and values beyond the range of float become missing: 1e39 exceeds the
        // largest float of about 3.4e38. The range is tested before the cast because converting
        // such a double to float is undefined.
        samples[f * stored_components + c] = std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()
                                                 ? static_cast<float>(v)
                                                 : kw::data::kMissing;
      }
      // With three columns the fourth component is derived from the first one: -1 where that is
      // missing, 0 where it is present. With five columns the returned values stay as they are.
      if (target && value.columns == 3) samples[f * 5 + 3] = samples[f * 5] == kw::data::kMissing ? -1.0f : 0.0f;
    }
    row->samples = std::move(samples);
    // Only replaced ORIGINAL analog channels matter to the force platforms; a processed copy does
    // not change what they read. FindAnalogIndex counts from 0 and the list from 1, hence the + 1.
    if (type == SignalTypes::ANALOG && !processed)
      if (const int index = file.FindAnalogIndex(name); index >= 0) analogChannels.push_back(index + 1);
    ++stored;
  }
  // The platforms that read a replaced channel follow it.
  const std::string said = RecomputePlatformsReading(file, analogChannels, source);
  // The platforms are recomputed once, after the loop, so that one reading several replaced
  // channels sees all of them new. What is said about it is logged as a warning, so it does not
  // make Finish fail the command.
  if (!said.empty()) log.AddString("\tWarning! " + said, LOG_WARNING);
  return stored;
}

// ---- Export ----

CCommandExportMatfile::CCommandExportMatfile(bool matlabMode) : matlabMode_(matlabMode) {
  // One class serves two commands, and the mode fixed here decides the names and the first two
  // parameters; those after the branch are common to both. Execute relies on the same mode, so the
  // parameters it reads are the ones declared here.
  if (matlabMode) {
    SetNames({"Export_Data_To_Matlab"});
    Description = "Puts signals and C3D parameters of each selected file into the MATLAB session.";
    AddParameter("MATLAB_ITEM_NAME", PARAM_TEXT, "", true);
    AddParameter("OUTPUT_NAMES", PARAM_TEXT, "", true);
  } else {
    SetNames({"Export_Data_To_Matfile", "Export_Matfile"});
    Description = "Writes signals and C3D parameters of each selected file to a MAT file.";
    AddParameter("FILE_NAME", PARAM_TEXT, "", true);
    AddAliasedParameter({"MATLAB_NAMES", "OUTPUT_NAMES"}, "", PARAM_TEXT, true);
  }
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("PARAMETER_GROUPS", PARAM_TEXT, "", true);
  AddParameter("PARAMETER_NAMES", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_PARAMETER_NAMES", PARAM_TEXT, "", true);
  AddParameter(kUseNan, PARAM_SWITCH, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandExportMatfile::CreateInstance() const {
  // The mode has to be passed on, or a copy of the session command would become the one that
  // writes files.
  return std::make_unique<CCommandExportMatfile>(matlabMode_);
}

// Only lists without a default are compared: a group for each parameter name and a type for each
// signal name. Missing folders and variable names are no error, as CollectSentVariables fills them
// in.
bool CCommandExportMatfile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  const MatlabSentRows rows = SentRowsOf(properties, "SIGNAL_NAMES", "SIGNAL_TYPES", "SIGNAL_FOLDER", VariableParameter());
  if (rows.parameterGroups.size() != rows.parameterNames.size()) {
    LogError(log, "There must be as many PARAMETER_GROUPS as PARAMETER_NAMES.");
    return false;
  }
  if (rows.signalTypes.size() != rows.signalNames.size()) {
    LogError(log, "There must be as many SIGNAL_TYPES as SIGNAL_NAMES.");
    return false;
  }
  if (rows.RowCount() == 0) {
    LogError(log, "No signal or parameter is named; nothing would be sent.");
    return false;
  }
  return true;
}

// Gives the paths Execute would write for a chosen name, for the save question and the dialog.
// Both build them with PerFileName and then ResolveOutputPath; a change to one has to be made in
// the other, or the user is asked about files other than those written.
std::vector<std::string> MatfileExportFiles(const std::string& chosen) {
  const bool several = g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->GetSelectedCount() > 1;
  std::vector<std::string> files;
  for (const ZIdCapDataFile* file : SelectedFiles())
    files.push_back(kw::pipeline::ResolveOutputPath(PerFileName(chosen, *file, several, false), file->GetFileName()));
  return files;
}

bool CCommandExportMatfile::Execute(CProcessingLog& log, bool) {
  // Taken before the parameters are checked, so that every error line of this run lies behind the
  // mark.
  const size_t mark = log.entries.size();
  if (!ParametersAccepted(*this, log)) return false;
  const MatlabSentRows rows = SentRowsOf(*this, "SIGNAL_NAMES", "SIGNAL_TYPES", "SIGNAL_FOLDER", VariableParameter());
  const bool nan = GetBoolValue(kUseNan);
  const bool several = g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->GetSelectedCount() > 1;
  if (matlabMode_) {
    const std::string item = pipeline::Trimmed(GetValue("MATLAB_ITEM_NAME"));
    // A name typed by the user is refused when invalid and not altered, so that data never lands
    // under an item the user did not ask for. Only the names made from it later are adjusted.
    if (!item.empty() && !IsMatlabName(item)) {
      LogError(log, "MATLAB_ITEM_NAME \"" + item + "\" is not a MATLAB variable name; nothing was sent.");
      return false;
    }
    // The result is not used: each failure has logged an error line, and Finish turns those into
    // the command's result.
    SendSelectedFiles(rows, nan,
                      [&](const ZIdCapDataFile& file, const std::vector<MatVariable>& variables) {
                        const std::string prefix = SessionItem(item, file, several);
                        bool ok = true;
                        for (const MatVariable& variable : variables) {
                          std::string error;
                          // With several files, the item "run" and the trial "walk01", the
                          // variable "knee" goes to "run_walk01.knee".
                          const std::string path = prefix.empty() ? variable.name : prefix + "." + variable.name;
                          // A variable that cannot be put does not hold back the others. What went
                          // before it stays in the session, but the line of success is then left
                          // out for this file.
                          if (!MatlabSession().Put(path, variable.value, error)) {
                            LogError(log, "The variable " + path + " could not be put into the MATLAB session: " + error);
                            ok = false;
                          }
                        }
                        if (ok && !variables.empty())
                          log.AddString(FormatStdString("\t%zu variables of %s put into the MATLAB session.",
                                                        variables.size(), file.GetShortFileName().c_str()),
                                        LOG_INFORMATION);
                        return ok;
                      },
                      log);
    return Finish(log, mark, ScriptName());
  }
  std::string path = pipeline::Trimmed(GetValue("FILE_NAME"));
  if (path.empty()) {
    // The question names the files written: one of each selected file's name when several are.
    const kw::pipeline::ScopedSaveQuestionFiles asked(MatfileExportFiles);
    path = kw::pipeline::PipelineInteraction().ChooseSaveFile("Save the MAT file", kMatfileFilter, "mat");
    if (path.empty()) {
      // An empty answer means that the question was cancelled. This ends the command as a failure
      // before any file is touched.
      LogError(log, "No MAT file was chosen; nothing was written.");
      return false;
    }
    // The choice is kept in the command, so running it again uses the same file without asking.
    SetValue("FILE_NAME", path);
  }
  SendSelectedFiles(rows, nan,
                    [&](const ZIdCapDataFile& file, const std::vector<MatVariable>& variables) {
                      const std::string target =
                          kw::pipeline::ResolveOutputPath(PerFileName(path, file, several, false), file.GetFileName());
                      // No item could be sent: a file of no variable would replace the old one.
                      if (variables.empty()) {
                        LogError(log, "The MAT file " + target +
                                          " was not written: none of the items named could be sent; the file is left "
                                          "as it was.");
                        return false;
                      }
                      std::string error;
                      if (!WriteMatFile(target, variables, error)) {
                        LogError(log, "The MAT file " + target + " could not be written: " + error);
                        return false;
                      }
                      log.AddString(FormatStdString("\t%zu variables written to %s.", variables.size(), target.c_str()),
                                    LOG_INFORMATION);
                      return true;
                    },
                    log);
  return Finish(log, mark, ScriptName());
}

bool CCommandExportMatfile::EditParameters() {
  ExportMatfileDialogValues values = ReadExportMatfileDialogValues(*this);
  // The dialog works on a copy of the values. When it is cancelled the command has not been
  // changed at all.
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  ApplyExportMatfileDialogValues(*this, values);
  return true;
}

ExportMatfileDialogValues ReadExportMatfileDialogValues(const CCommandExportMatfile& command) {
  ExportMatfileDialogValues values;
  values.matlabMode = command.MatlabMode();
  values.fileName = command.GetValue(command.TargetParameter());
  values.nanForMissing = command.GetBoolValue(kUseNan);
  values.sent = SentRowsOf(command, "SIGNAL_NAMES", "SIGNAL_TYPES", "SIGNAL_FOLDER", command.VariableParameter());
  // The three signal lists are handed over after SentRowsOf has filled them, so what this call
  // leaves in them is what the dialog shows.
  GetSignalSelectionLists(command, command.GetScriptText(), values.sent.signalNames, values.sent.signalTypes,
                          values.sent.signalFolders);
  values.choices = BuildMatlabExchangeChoices();
  // The preview of files written makes sense only for the file form; in session mode it stays
  // unset.
  if (!values.matlabMode) values.writes = MatfileExportFiles;
  return values;
}

void ApplyExportMatfileDialogValues(CCommandExportMatfile& command, const ExportMatfileDialogValues& values) {
  command.SetValue(command.TargetParameter(), values.fileName);
  command.SetValue(kUseNan, values.nanForMissing ? "TRUE" : "FALSE");
  WriteSentRows(command, values.sent, "SIGNAL_NAMES", "SIGNAL_TYPES", "SIGNAL_FOLDER", "OUTPUT_NAMES");
  RefreshIfNeeded(command);
}

// ---- Import ----

CCommandImportMatfile::CCommandImportMatfile(bool matlabMode) : matlabMode_(matlabMode) {
  // As in the export command, the mode chooses the names and the first two parameters. No C3D
  // parameters are declared, because only signals can be returned.
  if (matlabMode) {
    SetNames({"Import_Data_From_Matlab"});
    Description = "Takes signals of each selected file from the MATLAB session.";
    AddParameter("MATLAB_ITEM_NAME", PARAM_TEXT, "", true);
    AddParameter("INPUT_NAMES", PARAM_TEXT, "", true);
  } else {
    SetNames({"Import_Data_From_Matfile", "Import_Matfile"});
    Description = "Reads signals of each selected file from a MAT file.";
    AddParameter("FILE_NAME", PARAM_TEXT, "", true);
    AddAliasedParameter({"MATLAB_NAMES", "INPUT_NAMES"}, "", PARAM_TEXT, true);
  }
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  // The default folder is empty here, not ORIGINAL as for the export. StoreReturnedVariables reads
  // an empty folder as PROCESSED, so an import replaces original data only when that is asked for.
  AddAliasedParameter(g_SignalFolderAliases, "", PARAM_TEXT, true);
}

std::unique_ptr<CCommandBase> CCommandImportMatfile::CreateInstance() const {
  return std::make_unique<CCommandImportMatfile>(matlabMode_);
}

// Run on the properties it is given and not on the command's own, so proposed values can be
// checked before they are applied.
bool CCommandImportMatfile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  const MatlabReturnedRows rows = ReturnedRowsOf(properties, "SIGNAL_TYPES", "SIGNAL_FOLDER", "SIGNAL_NAMES", VariableParameter());
  if (rows.names.size() != rows.types.size()) {
    LogError(log, "There must be as many SIGNAL_TYPES as SIGNAL_NAMES.");
    return false;
  }
  if (rows.RowCount() == 0) {
    LogError(log, "No signal is named; nothing would be read.");
    return false;
  }
  return true;
}

bool CCommandImportMatfile::Execute(CProcessingLog& log, bool) {
  const size_t mark = log.entries.size();
  if (!ParametersAccepted(*this, log)) return false;
  const MatlabReturnedRows rows = ReturnedRowsOf(*this, "SIGNAL_TYPES", "SIGNAL_FOLDER", "SIGNAL_NAMES", VariableParameter());
  const std::vector<ZIdCapDataFile*> files = SelectedFiles();
  // Tested before any file is asked for, so the user does not choose a MAT file that could not be
  // used.
  if (files.empty()) {
    LogError(log, "No motion file is selected; nothing was read.");
    return false;
  }
  const bool several = files.size() > 1;
  if (matlabMode_) {
    const std::string item = pipeline::Trimmed(GetValue("MATLAB_ITEM_NAME"));
    if (!item.empty() && !IsMatlabName(item)) {
      LogError(log, "MATLAB_ITEM_NAME \"" + item + "\" is not a MATLAB variable name; nothing was read.");
      return false;
    }
    // The results are dropped on purpose: a file whose values are refused does not stop those
    // after it, and Finish finds the error lines.
    for (ZIdCapDataFile* file : files) StoreSessionValues(*file, rows, SessionItem(item, *file, several), log);
    return Finish(log, mark, ScriptName());
  }
  std::string path = pipeline::Trimmed(GetValue("FILE_NAME"));
  if (path.empty()) {
    const std::vector<std::string> chosen =
        kw::pipeline::PipelineInteraction().ChooseOpenFiles("Open the MAT file", kMatfileFilter, true, "");
    if (chosen.empty()) {
      LogError(log, "No MAT file was chosen; nothing was read.");
      return false;
    }
    // Only the first file chosen is used, and it is kept for later runs.
    path = chosen.front();
    SetValue("FILE_NAME", path);
  }
  // With several files selected, the name is a pattern: "in.mat" is read as "in_walk01.mat" for
  // the trial "walk01". This matches the names the export command gives its files.
  for (ZIdCapDataFile* file : files) StoreMatFileValues(*file, rows, PerFileName(path, *file, several, false), log);
  return Finish(log, mark, ScriptName());
}

bool CCommandImportMatfile::EditParameters() {
  ImportMatfileDialogValues values = ReadImportMatfileDialogValues(*this);
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  ApplyImportMatfileDialogValues(*this, values);
  return true;
}

ImportMatfileDialogValues ReadImportMatfileDialogValues(const CCommandImportMatfile& command) {
  ImportMatfileDialogValues values;
  values.matlabMode = command.MatlabMode();
  values.fileName = command.GetValue(command.SourceParameter());
  values.returned = ReturnedRowsOf(command, "SIGNAL_TYPES", "SIGNAL_FOLDER", "SIGNAL_NAMES", command.VariableParameter());
  GetSignalSelectionLists(command, command.GetScriptText(), values.returned.names, values.returned.types,
                          values.returned.folders);
  // GetSignalSelectionLists may have changed the number of types since ReturnedRowsOf matched the
  // folders to them, so the lengths are matched again.
  values.returned.folders.resize(values.returned.types.size());
  values.typeNames = BuildMatlabExchangeChoices().typeNames;
  return values;
}

void ApplyImportMatfileDialogValues(CCommandImportMatfile& command, const ImportMatfileDialogValues& values) {
  command.SetValue(command.SourceParameter(), values.fileName);
  command.SetListValue("SIGNAL_TYPES", values.returned.types);
  command.SetListValue("SIGNAL_FOLDER", values.returned.folders);
  command.SetListValue("SIGNAL_NAMES", values.returned.names);
  command.SetListValue(command.VariableParameter(), values.returned.variables);
  RefreshIfNeeded(command);
}

// ---- Call_MFile ----

CCommandCallMFile::CCommandCallMFile() {
  // The directions are seen from this program: OUTPUT_ parameters describe what is sent to the
  // M-file, INPUT_ parameters what is read back from it. PARAMETER_GROUPS and PARAMETER_NAMES have
  // no prefix but belong to the data sent.
  SetNames({"Call_MFile"});
  Description = "Writes a MAT file, runs an M-file (or a program) on it and reads back the MAT file it writes.";
  AddParameter("MFILE_NAME", PARAM_TEXT, "", false);
  AddParameter("USE_CALIBRATION_FILE", PARAM_SWITCH, "FALSE", true);
  AddParameter("OUTPUT_FILE", PARAM_TEXT, "", true);
  AddParameter("INPUT_FILE", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_SIGNAL_TYPES", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_SIGNAL_NAMES", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_SIGNAL_FOLDER", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_NAMES", PARAM_TEXT, "", true);
  AddParameter("PARAMETER_GROUPS", PARAM_TEXT, "", true);
  AddParameter("PARAMETER_NAMES", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_PARAMETER_NAMES", PARAM_TEXT, "", true);
  AddParameter("INPUT_SIGNAL_TYPES", PARAM_TEXT, "", true);
  AddParameter("INPUT_SIGNAL_NAMES", PARAM_TEXT, "", true);
  AddParameter("INPUT_SIGNAL_FOLDERS", PARAM_TEXT, "", true);
  AddParameter("INPUT_NAMES", PARAM_TEXT, "", true);
  AddParameter(kUseNan, PARAM_SWITCH, "FALSE", true);
}

// An M-file runs under octave-cli and anything else is started directly, both with the two paths
// as the last arguments. The extension is compared in lower case, so "Fit.M" counts as an M-file.
// An empty path is still passed, which keeps the returned path in its place.
std::vector<std::string> CCommandCallMFile::ProgramArguments(const std::string& mfile, const std::string& sent,
                                                             const std::string& returned) {
  std::string extension = std::filesystem::path(mfile).extension().string();
  MakeLower(extension);
  if (extension == ".m")
    return {"octave-cli", "--norc", "--no-history", "--quiet", "--no-window-system", mfile, sent, returned};
  return {mfile, sent, returned};
}

// The two files are needed only for a direction that has rows. With no rows at all the command is
// still valid and simply runs the program.
bool CCommandCallMFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  if (!RequiredParametersGiven(log, properties, *this)) return false;
  const MatlabSentRows sent = SentRowsOf(properties, "OUTPUT_SIGNAL_NAMES", "OUTPUT_SIGNAL_TYPES", "OUTPUT_SIGNAL_FOLDER",
                                         "OUTPUT_NAMES");
  const MatlabReturnedRows returned =
      ReturnedRowsOf(properties, "INPUT_SIGNAL_TYPES", "INPUT_SIGNAL_FOLDERS", "INPUT_SIGNAL_NAMES", "INPUT_NAMES");
  if (sent.parameterGroups.size() != sent.parameterNames.size() || sent.signalTypes.size() != sent.signalNames.size() ||
      returned.names.size() != returned.types.size()) {
    LogError(log, "There must be as many groups as parameter names and as many types as signal names.");
    return false;
  }
  if (sent.RowCount() > 0 && pipeline::Trimmed(properties.GetValue("OUTPUT_FILE")).empty()) {
    LogError(log, "OUTPUT_FILE is needed to send data.");
    return false;
  }
  if (returned.RowCount() > 0 && pipeline::Trimmed(properties.GetValue("INPUT_FILE")).empty()) {
    LogError(log, "INPUT_FILE is needed to read data back.");
    return false;
  }
  return true;
}

// For each trial in turn the data is written, the program run and its file read back. All trials
// share the same two paths, so these steps cannot be regrouped: the next trial's write replaces
// the file the last one used.
bool CCommandCallMFile::Execute(CProcessingLog& log, bool) {
  const size_t mark = log.entries.size();
  if (!ParametersAccepted(*this, log)) return false;
  const std::string mfile = pipeline::Trimmed(GetValue("MFILE_NAME"));
  const std::string sentPath = pipeline::Trimmed(GetValue("OUTPUT_FILE"));
  const std::string returnedPath = pipeline::Trimmed(GetValue("INPUT_FILE"));
  const std::vector<std::string> arguments = ProgramArguments(mfile, sentPath, returnedPath);
  std::string commandLine;
  // This joined text is for the question and the messages only. The program is started from the
  // argument list, so a path with blanks stays one argument although it looks like several here.
  for (const std::string& argument : arguments) commandLine += (commandLine.empty() ? "" : " ") + argument;
  // Always asked: the script names the code that runs.
  if (!kw::pipeline::PipelineInteraction().ConfirmExternalProgram(commandLine, EffectiveOrigin())) {
    // The question stands before the loop, so one answer covers all trials, and a refusal ends the
    // command before anything is written.
    LogError(log, "The M-file was not run (not confirmed): " + commandLine);
    return false;
  }
  const MatlabSentRows sent = SentRowsOf(*this, "OUTPUT_SIGNAL_NAMES", "OUTPUT_SIGNAL_TYPES", "OUTPUT_SIGNAL_FOLDER",
                                         "OUTPUT_NAMES");
  const MatlabReturnedRows returned =
      ReturnedRowsOf(*this, "INPUT_SIGNAL_TYPES", "INPUT_SIGNAL_FOLDERS", "INPUT_SIGNAL_NAMES", "INPUT_NAMES");
  const std::vector<ZIdCapDataFile*> files = SelectedFiles();
  if (files.empty()) {
    LogError(log, "No motion file is selected; the M-file was not run.");
    return false;
  }
  const bool useCalibration = GetBoolValue("USE_CALIBRATION_FILE");
  for (ZIdCapDataFile* trial : files) {
    // With the calibration option only the data sent comes from the calibration file. The values
    // read back are still stored in the trial.
    ZIdCapDataFile* source = trial;
    if (useCalibration) {
      source = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(trial->GetCalibrationFileName())
                                                : nullptr;
      if (source == nullptr) {
        LogError(log, trial->GetShortFileName() + " has no calibration file in the workspace; the M-file was not run for it.");
        continue;
      }
    }
    if (sent.RowCount() > 0) {
      std::string error;
      // The M-file's exchange file is written again for every trial.
      const kw::pipeline::ScopedExchangeFile exchange(sentPath);
      // The guard lasts for this block only and is gone before the program starts. Items that
      // cannot be collected log their own errors and the rest is still written.
      if (!WriteMatFile(sentPath, CollectSentVariables(*source, sent, GetBoolValue(kUseNan), log), error)) {
        LogError(log, "The MAT file " + sentPath + " could not be written: " + error);
        // The program must not run for this trial: it would find the file of an earlier trial, or
        // none, and its results would be stored under the wrong trial.
        continue;
      }
    }
    // The file returned must be one the run wrote, not one left from before.
    std::error_code before;
    // The overload with an error code is used because a missing file is normal on a first run and
    // must not throw. When it reports an error the time is meaningless, which is why the later
    // comparison looks at the code first.
    const auto previous = std::filesystem::last_write_time(returnedPath, before);
    // Cleared before each run, so that a request left from earlier does not stop this one as soon
    // as it starts.
    kw::pipeline::ClearProgramCancel();
    const kw::pipeline::ProcessResult result =
        kw::pipeline::ProcessRunner().Run(arguments, false, [] { return kw::pipeline::ProgramCancelRequested(); });
    // A program that cannot be started ends the whole command, because every trial would use the
    // same command line.
    if (!result.started) {
      LogError(log, "The M-file could not be run: " + commandLine + (result.error.empty() ? "" : " (" + result.error + ")"));
      return false;
    }
    // A failed run may have left a half-finished file, so nothing is read back. A failure by exit
    // status or signal concerns this trial alone and the loop goes on, while a cancel ends the
    // command.
    if (result.cancelled || result.signalled || result.exitCode != 0) {
      LogError(log, FormatStdString("The M-file failed (%s %d); nothing was read back: %s",
                                    result.cancelled ? "cancelled," : result.signalled ? "signal" : "exit status",
                                    result.exitCode, commandLine.c_str()));
      if (result.cancelled) return false;
      continue;
    }
    if (returned.RowCount() == 0) continue;
    std::error_code code;
    const auto written = std::filesystem::last_write_time(returnedPath, code);
    // Without a file before the run, any file found now counts as new. With one, its time must
    // have changed; otherwise the results of an earlier trial or run would be stored as this
    // trial's.
    if (code || (!before && written == previous)) {
      LogError(log, "The M-file did not write " + returnedPath + "; nothing was read back.");
      continue;
    }
    const kw::platform::ScopedReadKind exchange(kw::pipeline::kExchangeFileKind);
    // A refused row logs its error and the next trial still runs, so the result is left unused
    // here as well.
    StoreMatFileValues(*trial, returned, returnedPath, log);
  }
  return Finish(log, mark, ScriptName());
}

bool CCommandCallMFile::EditParameters() {
  CallMFileDialogValues values = ReadCallMFileDialogValues(*this);
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  ApplyCallMFileDialogValues(*this, values);
  return true;
}

CallMFileDialogValues ReadCallMFileDialogValues(const CCommandCallMFile& command) {
  CallMFileDialogValues values;
  values.mfile = command.GetValue("MFILE_NAME");
  values.useCalibrationFile = command.GetBoolValue("USE_CALIBRATION_FILE");
  values.fileSent = command.GetValue("OUTPUT_FILE");
  values.fileReturned = command.GetValue("INPUT_FILE");
  values.sent = SentRowsOf(command, "OUTPUT_SIGNAL_NAMES", "OUTPUT_SIGNAL_TYPES", "OUTPUT_SIGNAL_FOLDER", "OUTPUT_NAMES");
  values.returned = ReturnedRowsOf(command, "INPUT_SIGNAL_TYPES", "INPUT_SIGNAL_FOLDERS", "INPUT_SIGNAL_NAMES", "INPUT_NAMES");
  values.choices = BuildMatlabExchangeChoices();
  return values;
}

void ApplyCallMFileDialogValues(CCommandCallMFile& command, const CallMFileDialogValues& values) {
  command.SetValue("MFILE_NAME", values.mfile);
  command.SetValue("USE_CALIBRATION_FILE", values.useCalibrationFile ? "TRUE" : "FALSE");
  command.SetValue("OUTPUT_FILE", values.fileSent);
  command.SetValue("INPUT_FILE", values.fileReturned);
  WriteSentRows(command, values.sent, "OUTPUT_SIGNAL_NAMES", "OUTPUT_SIGNAL_TYPES", "OUTPUT_SIGNAL_FOLDER", "OUTPUT_NAMES");
  command.SetListValue("INPUT_SIGNAL_TYPES", values.returned.types);
  command.SetListValue("INPUT_SIGNAL_NAMES", values.returned.names);
  command.SetListValue("INPUT_NAMES", values.returned.variables);
  // The dialog shows no folder, but the folders stay in step with the rows (a deleted row takes
  // its folder along); empty entries at the end are dropped (an empty folder is PROCESSED).
  std::vector<std::string> folders = values.returned.folders;
  // Four rows with the folders "", "FILT", "", "" are stored as "", "FILT". The first empty entry
  // has to stay, since an entry belongs to the row at the same position.
  folders.resize(values.returned.RowCount());
  while (!folders.empty() && pipeline::Trimmed(folders.back()).empty()) folders.pop_back();
  command.SetListValue("INPUT_SIGNAL_FOLDERS", folders);
  RefreshIfNeeded(command);
}

// ---- The session commands ----

CCommandEvalInMatlab::CCommandEvalInMatlab() {
  SetNames({"Eval_In_Matlab"});
  Description = "Evaluates MATLAB-language text in the MATLAB session.";
  AddParameter("MATLAB_COMMAND", PARAM_TEXT, "", false);
  AddParameter("PIPELINE_PARAMETER_NAME", PARAM_TEXT, "", true);
}

bool CCommandEvalInMatlab::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Diagnostics and output are logged before the result is tested, so that what the code printed
// before it failed is seen too. The pipeline parameter is set on success only and otherwise keeps
// its value.
bool CCommandEvalInMatlab::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string text = GetValue("MATLAB_COMMAND");
  // The text comes from the script and is run as code, so it needs the user's consent before it
  // reaches the session. The log is passed along, and no line is added here on a refusal.
  if (!kw::pipeline::ConfirmOutsideCode(*this, text, log)) return false;
  const SessionReply reply = MatlabSession().Evaluate(text);
  if (!reply.diagnostics.empty()) log.AddString("\t" + reply.diagnostics, LOG_WARNING);
  if (!reply.output.empty()) log.AddString(reply.output, LOG_INFORMATION);
  if (!reply.ok) {
    LogError(log, "Eval_In_Matlab failed: " + reply.error);
    return false;
  }
  const std::string parameter = pipeline::Trimmed(GetValue("PIPELINE_PARAMETER_NAME"));
  if (!parameter.empty()) {
    // Works on a copy, so the log shows the output as it came. Only line ends at the very end go:
    // "ans = 5" followed by a newline is stored as "ans = 5", while breaks between lines stay.
    std::string output = reply.output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    kw::pipeline::StorePipelineParameter(*this, parameter, output);
  }
  return true;
}

CCommandPutToMatlab::CCommandPutToMatlab() {
  SetNames({"Put_To_Matlab"});
  Description = "Puts a value into a variable of the MATLAB session.";
  AddParameter("MATLAB_NAME", PARAM_TEXT, "", false);
  AddParameter("VALUE", PARAM_TEXT, "", true);
}

bool CCommandPutToMatlab::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandPutToMatlab::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string name = pipeline::Trimmed(GetValue("MATLAB_NAME"));
  if (!IsMatlabPath(name)) {
    LogError(log, "Put_To_Matlab: \"" + name + "\" is not a MATLAB variable name.");
    return false;
  }
  const std::string text = GetValue("VALUE");
  // "1+2+3" is put as a 1 x 3 numeric matrix and "1+left" as one row of text with the "+" in it.
  // An empty value skips the number test and is put as text, not as an empty matrix.
  const std::optional<std::vector<double>> numbers = text.empty() ? std::nullopt : NumberList(text);
  const MatlabValue value = numbers ? MatlabValue::Matrix(1, numbers->size(), *numbers) : MatlabValue::Texts({text});
  std::string error;
  if (!MatlabSession().Put(name, value, error)) {
    LogError(log, "Put_To_Matlab: " + name + " could not be put into the MATLAB session: " + error);
    return false;
  }
  return true;
}

CCommandGetFromMatlab::CCommandGetFromMatlab() {
  SetNames({"Get_From_Matlab"});
  Description = "Takes a variable of the MATLAB session into a pipeline parameter.";
  AddParameter("MATLAB_NAME", PARAM_TEXT, "", false);
  AddParameter("PIPELINE_PARAMETER_NAME", PARAM_TEXT, "", false);
}

bool CCommandGetFromMatlab::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandGetFromMatlab::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string name = pipeline::Trimmed(GetValue("MATLAB_NAME"));
  if (!IsMatlabPath(name)) {
    LogError(log, "Get_From_Matlab: \"" + name + "\" is not a MATLAB variable name.");
    return false;
  }
  // Nothing is stored when the name is refused or the value cannot be taken, so the pipeline
  // parameter keeps what it held before.
  MatlabValue value;
  std::string error;
  if (!MatlabSession().Get(name, value, error)) {
    LogError(log, "Get_From_Matlab: " + name + " could not be taken from the MATLAB session: " + error);
    return false;
  }
  std::vector<std::string> items;
  if (value.kind == MatlabValue::Kind::Text) {
    // Each row is copied because its trailing blanks are cut. Rows of a character matrix are
    // padded to equal width, and those blanks are not part of the text; blanks at the front stay.
    for (std::string row : value.text) {
      while (!row.empty() && row.back() == ' ') row.pop_back();
      items.push_back(row);
    }
  } else {
    // The numbers are listed as stored, column by column: a matrix with the rows 1 2 and 3 4 gives
    // "1+3+2+4". The shape is not kept.
    for (double number : value.numbers) items.push_back(NumberText(number));
  }
  kw::pipeline::StorePipelineParameter(*this, pipeline::Trimmed(GetValue("PIPELINE_PARAMETER_NAME")), pipeline::JoinList(items, "+"));
  return true;
}

// ---- The factories ----

void AddPluginCommandFactories() {
  // Each key repeats the main script name that the command's constructor sets, so renaming a
  // command means changing both. The factories build a new object for each call, so instances
  // share no parameter values.
  SetCommandFactory("Call_Plugin", [] { return std::make_unique<CCommandCallPlugin>(); });
  SetCommandFactory("Export_Data_To_Matfile", [] { return std::make_unique<CCommandExportMatfile>(); });
  SetCommandFactory("Export_Data_To_Matlab", [] { return std::make_unique<CCommandExportToMatlab>(); });
  SetCommandFactory("Import_Data_From_Matfile", [] { return std::make_unique<CCommandImportMatfile>(); });
  SetCommandFactory("Import_Data_From_Matlab", [] { return std::make_unique<CCommandImportFromMatlab>(); });
  SetCommandFactory("Call_MFile", [] { return std::make_unique<CCommandCallMFile>(); });
  SetCommandFactory("Eval_In_Matlab", [] { return std::make_unique<CCommandEvalInMatlab>(); });
  SetCommandFactory("Put_To_Matlab", [] { return std::make_unique<CCommandPutToMatlab>(); });
  SetCommandFactory("Get_From_Matlab", [] { return std::make_unique<CCommandGetFromMatlab>(); });
}

}  // namespace kw::plugins
