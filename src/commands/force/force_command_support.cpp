/*
 * Supports force-platform commands in three stages: picking the files to work on, turning
 * parameter texts into checked numbers, and writing an edited trial back to disk. File selection
 * reads the global workspace list, and nearly every function that uses that list tolerates it
 * being null. Number texts are tried as plain numbers first and as expressions only after that, so
 * typed values don't reach the expression evaluator. Saving prefers to patch the platform section
 * inside the existing file and falls back to writing the whole trial. Failures come back as return
 * values, with most reasons written to the processing log.
 */
#include "commands/force/force_command_support.h"


#include <optional>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/program_messages.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "pipeline/number_rule.h"
#include "pipeline/output_paths.h"
#include "data/data_table.h"
#include "data/motionfile/force_signals.h"
#include "data/row.h"
#include "expression/named_metrics.h"
#include "expression/value_data.h"
#include "pipeline/command_base.h"
#include "pipeline/interaction.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/pipeline.h"
#include "platform/files_read.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace kw::force {

std::vector<std::string> SelectedNames() {
  std::vector<std::string> names;
  if (g_pWorkspaceFileList == nullptr) return names;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i)
    names.push_back(g_pWorkspaceFileList->GetSelectedName(i));
  return names;
}

// The selection text is compared without regard to case; with no workspace list the answer is
// false.
bool SelectionIsGlobal() {
  if (g_pWorkspaceFileList == nullptr) return false;
  const std::string text = g_pWorkspaceFileList->GetSelectionText();
  return CompareNoCase(text, "GLOBAL") == 0 || CompareNoCase(text, "ALL_KWO_GLOBALS") == 0;
}

// Files are appended to the vector and the emptiness test looks at all of it, so pass in an empty
// one. Calibration mode is settled first, which means a GLOBAL selection doesn't stop it. Selected
// entries that yield a null file are skipped, and kMissing results if none remain.
PlatformFiles PlatformCommandFiles(bool calibrationMode, const std::string& command, CProcessingLog& log,
                                   size_t mark, std::vector<ZIdCapDataFile*>& files) {
  if (calibrationMode) {
    ZIdCapDataFile* calibration = g_pWorkspaceFileList ? g_pWorkspaceFileList->activeCalibrationFile : nullptr;
    if (calibration == nullptr) {
      EnsureErrorLogged(log, mark, command + ": the active file has no calibration file.");
      return PlatformFiles::kMissing;
    }
    files.push_back(calibration);
    return PlatformFiles::kFound;
  }
  if (SelectionIsGlobal()) {
    log.AddString("Warning! - Cannot modify force platforms in a GLOBAL workspace!", LOG_INFORMATION);
    return PlatformFiles::kGlobal;
  }
  // A library entry only indexed is read in first: its platforms and channels are in its record
  // (one that cannot be read is passed over, the library having said why).
  for (int32_t i = 0; g_pWorkspaceFileList && i < g_pWorkspaceFileList->GetSelectedCount(); ++i)
    if (ZIdCapDataFile* file = g_pWorkspaceFileList->GetSelectedFile(i)) files.push_back(file);
  if (files.empty()) {
    log.AddMessage(21025);
    EnsureErrorLogged(log, mark, command + ": there were no active files.");
    return PlatformFiles::kMissing;
  }
  return PlatformFiles::kFound;
}

// Null has two meanings here. A file of another kind gives a warning and leaves refused as it was,
// while a read-only library trial gives an error and sets it. The flag is never cleared, so one
// variable can gather refusals over a loop of files, provided the caller starts it at false.
C3DFile* PlatformCommandC3D(ZIdCapDataFile& file, CProcessingLog& log, bool& refused) {
  log.AddMessageArg(24000, file.GetFileName());
  auto* c3d = dynamic_cast<C3DFile*>(&file);
  if (c3d == nullptr)
    log.AddString("\tWarning! " + file.GetFileName() + " is not a C3D file; its platforms were not changed.",
                  LOG_WARNING);
  if (c3d != nullptr && c3d->ParametersReadOnly()) {
    const std::string& command = kw::pipeline::RunningCommandName();
    log.AddString("\tError! " + (command.empty() ? std::string() : command + ": ") + file.GetFileName() +
                      " is a trial of the workspace library " + file.m_LibraryWorkspacePath + ", and " +
                      C3DFile::ReadOnlyReason() + "; its platforms were not changed.",
                  LOG_ERROR);
    refused = true;
    return nullptr;
  }
  return c3d;
}

ZIdCapDataFile* FindOpenFile(const std::string& name) {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
}

IWorkspaceLinkModel* ModelOfFile(const ZIdCapDataFile& file) {
  if (g_pWorkspaceModelList == nullptr || file.GetModelName().empty()) return nullptr;
  return g_pWorkspaceModelList->FindWorkspaceModel(file.GetModelName());
}

// Gives metres per file unit: 1 for metres, 0.01 for centimetres, 0.001 for everything else,
// including unit texts not recognised here. The unit text wins over the stored factor whenever it
// isn't blank.
double FileLengthFactor(const ZIdCapDataFile& file) {
  std::string units = TrimmedBlanks(file.m_PointUnits);
  if (units.empty()) {
    // A file without a unit text: the factor it was read with, snapped to the three kinds.
    const double factor = file.m_PointUnitFactor;
    // The tolerances absorb single-precision rounding: 0.01 held as a float is off by about 2e-10,
    // well inside 1e-8.
    if (std::fabs(factor - 1.0) < 1e-6) return 1.0;
    if (std::fabs(factor - 0.01) < 1e-8) return 0.01;
    return 0.001;
  }
  for (const char* metres : {"m", "mete", "meter", "meters"})
    if (CompareNoCase(units, metres) == 0) return 1.0;
  if (CompareNoCase(units, "cm") == 0) return 0.01;
  return 0.001;
}

// Goes through the shortest decimal text of the float so that its binary tail isn't magnified by
// the division. For example, 0.1f widened directly is 0.10000000149 and would give 100.0000015 at
// factor 0.001; read back from the text "0.1" it gives 100.
double InFileUnits(float metres, double factor) {
  char text[32];
  // One byte is held back because to_chars writes no terminator and strtod needs one.
  const auto result = std::to_chars(text, text + sizeof(text) - 1, metres);
  *result.ptr = '\0';
  return std::strtod(text, nullptr) / factor;  // not a parameter: the float written just above
}

// On failure value keeps what it had. A bare unknown name is refused only when a file context is
// given; without one it goes to the evaluator. kNoData isn't singled out here, so a caller that
// can't accept it must test for it, as EvaluateZeroFrame does.
bool EvaluateNumberText(const std::string& text, const std::string& fileContext, const std::string& modelContext,
                        double& value) {
  // A coordinate or frame is stored as a float: a value past its range (or not a number) gives none.
  const auto fits = [&value](double number) {
    if (!kw::core::FitsPrecision(number, kw::core::NumberPrecision::kSingle)) return false;
    value = number;
    return true;
  };
  // A plain number ("1e1") is the number the rule read; only another text is an expression.
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(text)) return fits(*number);
  // A bare name would ask whether the file carries that tag: a mistyped number gives none.
  if (!fileContext.empty() && kw::pipeline::IsUnknownBareName(text)) return false;
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileContext, modelContext, nullptr, text, &flag);
  // Only the first number of the first list is used and further ones are ignored, whereas
  // SingleNumber refuses such a result.
  if (result.IsText() || result.values.empty() || result.values[0].empty()) return false;
  return fits(result.values[0][0]);
}

kw::pipeline::NumberRule PlatformChannelNumber() { return kw::pipeline::WholeNumber().AtLeast(0).AtMost(32767); }

kw::pipeline::NumberRule ZeroFrameNumber() {
  return kw::pipeline::WholeNumber().AtLeast(kLeastZeroFrame).AtMost(kMostZeroFrame);
}

// The caller picks the lower limit; the upper one is the largest signed 16-bit value.
kw::pipeline::NumberRule StoredWord(int least) { return kw::pipeline::WholeNumber().AtLeast(least).AtMost(32767); }

void DescribePlatformNumbers(CCommandProperties& command) {
  using kw::pipeline::RealNumber;
  using kw::pipeline::WholeNumber;
  command.DescribeNumber("FP_USED", WholeNumber().AtLeast(0).AtMost(32767));
  // A platform's number: the file counts its platforms in 16 bits (below 1 the command says it does nothing).
  command.DescribeNumber("FP_SELECTED", WholeNumber().AtMost(32767));
  command.DescribeNumber("FP_TYPE", WholeNumber());
  command.DescribeNumber("FP_CHANNEL", PlatformChannelNumber().List());
  for (const char* list : {"FP_ORIGIN", "FP_CALMATRIX", "FP_COP_POLYNOMIAL", "FP_COP_TRANSLATION", "FP_COP_ROTATION"})
    command.DescribeNumber(list, RealNumber().List());
  // Zeros and corners may be expressions whose value depends on the file, so they are marked for
  // the command to evaluate per file instead of being judged as plain numbers.
  command.DescribeNumber("FP_ZEROS", ZeroFrameNumber().List().EvaluatedInFilesByCommand());
  for (const char* corner : {"FP_CORNER1", "FP_CORNER2", "FP_CORNER3", "FP_CORNER4"})
    command.DescribeNumber(corner, RealNumber().List().EvaluatedInFilesByCommand());
}

// Built from the same constants as ZeroFrameNumber and EvaluateZeroFrame, so the wording follows
// the limits when they change.
std::string ZeroFrameSpan() {
  return "from " + std::to_string(kLeastZeroFrame) + " to " + std::to_string(kMostZeroFrame);
}

// Fractions round to the nearest frame with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
// The frame is left untouched on failure.
bool EvaluateZeroFrame(const std::string& text, const std::string& fileContext, const std::string& modelContext,
                       int& frame) {
  double value = 0.0;
  if (!EvaluateNumberText(text, fileContext, modelContext, value)) return false;
  // The range is tested before the cast, since converting a double outside the int range is
  // undefined.
  if (value == kNoData || value < kLeastZeroFrame || value > kMostZeroFrame) return false;
  frame = static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
  return true;
}

namespace {

// The single number of an expression result; false for anything else.
bool SingleNumber(const std::string& text, const std::string& fileName, double& value) {
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  if (result.IsText() || result.values.size() != 1 || result.values[0].size() != 1) return false;
  value = result.values[0][0];
  return true;
}

}  // namespace

// Drops the first two characters without checking them and reads the rest, so "FP12" gives 12.
// Zero means no usable number: a name shorter than three characters, or a remainder that is not
// accepted.
int ForceObjectNumber(const std::string& name) {
  if (name.size() < 3) return 0;
  const std::optional<int32_t> number = kw::core::TypedWholeNumber(name.substr(2), 1);
  return number ? *number : 0;
}

// Has three outcomes to keep apart: an empty text is logged and gives kNoData, a text that can't
// be resolved to one number in float range gives nullopt, and anything else gives the value.
// Unlike EvaluateNumberText, it refuses an unknown bare name even when the file name is empty.
std::optional<float> EvaluateFloatText(const std::string& text, const std::string& fileName, CProcessingLog& log) {
  if (text.empty()) {
    log.AddMessageArg(24066, text);
    return kNoData;
  }
  double value = 0.0;
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(text)) value = *number;
  else if (kw::pipeline::IsUnknownBareName(text) || !SingleNumber(text, fileName, value)) return std::nullopt;
  if (!kw::core::FitsPrecision(value, kw::core::NumberPrecision::kSingle)) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<int> EvaluateIntText(const std::string& text, const std::string& fileName, CProcessingLog& log) {
  if (text.empty()) {
    log.AddMessageArg(24066, text);
    return static_cast<int>(kNoData);
  }
  double value = 0.0;
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(text)) value = *number;
  else if (kw::pipeline::IsUnknownBareName(text) || !SingleNumber(text, fileName, value)) return std::nullopt;
  // Passed through ahead of the range test and rounding, so an evaluated kNoData equals the value
  // returned for an empty text.
  if (value == kNoData) return static_cast<int>(kNoData);
  // NaN needs the isfinite test because both comparisons are false for it. The limits keep the
  // rounded value inside int: 2147483647.0 plus 0.5 still truncates to 2147483647.
  if (!std::isfinite(value) || value < -2147483647.0 || value > 2147483647.0) return std::nullopt;
  return static_cast<int>(value >= 0.0 ? value + 0.5 : value - 0.5);
}

std::string SegmentCodeOf(const std::string& text) { return GetSegmentNamesKey("Segment Names", text, text); }

// Without the segment names file the code itself is returned.
std::string SegmentDisplayName(const std::string& code) {
  if (g_pSegmentNamesIni == nullptr) return code;
  return g_pSegmentNamesIni->GetString("Segment Names", code, code);
}

// Writes the whole trial under its short name, into its own folder or, if that is gone, one the
// user chooses. False covers a cancelled choice as well as a failed write.
bool SaveIntoOwnFolder(C3DFile& file, std::string& rememberedFolder, CProcessingLog& log) {
  if (!kw::pipeline::TrialHasOwnFile(file, log)) return false;
  std::string folder = FolderOfFileOrWorking(file.GetFileName());
  if (!PathFolderExists(folder) && !kw::pipeline::PipelineInteraction().AnswersDialogs()) {
    // No parameter gives this folder: the line says what is missing, not a parameter to set.
    const std::string& command = kw::pipeline::RunningCommandName();
    log.AddString("\tError! " + (command.empty() ? std::string() : command + ": ") + file.GetFileName() +
                      " was not saved: its folder " + folder +
                      " does not exist, and no one can choose another in a batch run.",
                  LOG_ERROR);
    return false;
  }
  if (!PathFolderExists(folder)) {
    // The stored setting only seeds the first question; after that the folder last used is
    // offered, so the caller should pass the same string for each file.
    if (rememberedFolder.empty()) rememberedFolder = GetProfileStdString("Recent Folder", "FilePath");
    const std::optional<std::string> chosen = kw::pipeline::ChooseOutputFolder(rememberedFolder);
    if (!chosen) return false;
    folder = *chosen;
  }
  // Tested again because the chosen folder may not exist either.
  if (!PathFolderExists(folder)) {
    log.AddString("\tWarning! " + file.GetFileName() + " was not saved: its folder does not exist.", LOG_WARNING);
    return false;
  }
  if (folder.find_last_of("\\/") != folder.size() - 1) folder += '/';
  rememberedFolder = folder;
  file.UpdateForceGroups();
  if (!file.SaveC3D(folder + file.GetShortFileName())) {
    log.AddString("\tError! " + file.GetWriteError(), LOG_ERROR);
    return false;
  }
  return true;
}

// Takes one of three routes: a file no longer on disk is saved whole through SaveIntoOwnFolder, a
// patchable one has its bytes rewritten in place, and any other gets a sibling copy. The before
// snapshot must be taken ahead of the edit, since it is compared with the file's present
// parameters.
bool SaveForcePlatformEdit(C3DFile& file, const ForcePlatformSnapshot& before, std::string& rememberedFolder,
                           CProcessingLog& log) {
  if (!kw::pipeline::TrialHasOwnFile(file, log)) return false;
  const std::string path = file.GetFileName();
  std::error_code error;
  if (!std::filesystem::is_regular_file(NativePath(path), error)) {
    log.AddMessageArgs(kw::messages::kPlatformsSavedWhole, path, "it is not on disk where it was read from");
    return SaveIntoOwnFolder(file, rememberedFolder, log);
  }
  std::string bytes, why = "it cannot be read";
  std::ifstream in = kw::platform::OpenInputFile(NativePath(path));
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The patch is applied to the bytes in memory, so a refusal leaves the disk file alone. If the
  // file can't be opened, why keeps its initial text for the message below.
  if (in && !in.bad() && PatchForcePlatformSection(bytes, before, SnapshotForcePlatformParameters(file), why)) {
    // Held in a named variable so that it lasts until the write has finished.
    const kw::core::ScopedWriteBack own(NativePath(path));
    const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(NativePath(path), bytes);
    if (written) return true;
    // A failed write ends here and doesn't fall through to the sibling copy.
    log.AddString("\tError! " + written.Describe(path), LOG_ERROR);
    return false;
  }
  // The file keeps every byte it had; the edited trial is written whole beside it.
  const std::string stem = NameWithoutFolder(NativePath(path));
  const size_t dot = stem.rfind('.');
  // "walk.c3d" becomes "walk_edited.c3d". A name with no dot, or with its only dot in front, is
  // kept whole before the suffix.
  const std::string beside =
      FolderOfFileOrWorking(path) + (dot == std::string::npos || dot == 0 ? stem : stem.substr(0, dot)) + "_edited.c3d";
  log.AddMessageArgs(kw::messages::kPlatformsWrittenBeside, path, why);
  file.UpdateForceGroups();
  if (!file.SaveC3D(beside)) {
    log.AddString("\tError! " + file.GetWriteError(), LOG_ERROR);
    return false;
  }
  log.AddMessageArg(24009, beside);
  return true;
}

// Call it after the platform count has been updated: going from 4 platforms to 2 deletes the
// signals of platforms 3 and 4. If the count stayed or grew, the loop doesn't run.
void RemoveSignalsOfRemovedPlatforms(ZIdCapDataFile& file, int previousCount) {
  CDataTable* table = file.m_pDataTable;
  if (table == nullptr) return;
  for (int n = static_cast<int>(file.m_ForceItems.used) + 1; n <= previousCount; ++n) {
    const std::string name = ForcePlatformSignalName(n);
    for (SignalType type : {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT})
      table->DeleteSignal(name, type, file.GetFileName(), false, "");
  }
}

// Captures the command's name and script text as they are at the time of the call.
CProcessingStep MakeProcessingStep(const CCommandBase& command) {
  CProcessingStep step;
  step.name = command.ScriptName();
  step.scriptText = command.GetScriptText();
  return step;
}

}  // namespace kw::force
