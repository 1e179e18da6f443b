/*
 * Turns two insole output files and one or two sole definition files into signals of a motion file
 * that is open in the workspace. A dialog or a script supplies the paths and target numbers as
 * command parameters, and Execute reads them back. The readers fill one InsoleImportData in a
 * fixed order, output files before definitions, because a definition is read against the sensor
 * count of its recording. Only when all reading has succeeded are the signals built in the trial
 * and then transformed into the laboratory frame. Each step returns false to stop the run, and the
 * readers log the reason first.
 */
#include "commands/file_open_import/insole_import_command.h"

#include <algorithm>
#include <filesystem>

#include "commands/file_management/file_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/text_bytes.h"
#include "pipeline/command_dialogs.h"
#include "platform/file_access.h"
#include "workspace/file_list.h"

namespace kw::insole {

InsoleSensorSelection InsoleSensorSelection::Defaults() { return {{7, 11, 28, 31, 35, 39, 83, 89}}; }

// A checked number goes to the end of the list, so the list follows the order of the clicks:
// unchecking 11 and checking it again puts it after 89. Checking does not look for an existing
// entry, while unchecking removes every copy of the number.
void InsoleSensorSelection::Toggle(int32_t number, bool checked) {
  if (checked) {
    numbers.push_back(number);
  } else {
    std::erase(numbers, number);
  }
}

bool InsoleSensorSelection::IsChecked(int32_t number) const {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// The right path follows the left one only while sameAsLeft is set; otherwise the right choice is
// left as it was.
void InsoleInputValues::ChooseLeftOutput(const std::string& path) {
  leftOutput = path;
  if (sameAsLeft) rightOutput = path;
}

void InsoleInputValues::ChooseLeftDefinition(const std::string& path) {
  leftDefinition = path;
  if (sameAsLeft) rightDefinition = path;
}

}  // namespace kw::insole

namespace {

using kw::insole::InsoleImportData;

// The order is a contract: kFileDescriptions runs parallel to it, and CheckParameters refers to
// the right and left definitions as 0 and 3 and to the right and left output files as 1 and 4.
constexpr const char* kFileParameters[] = {"RIGHT_DEF_FILE", "RIGHT_DATA_FILE", "C3D_FILE",
                                           "LEFT_DEF_FILE",  "LEFT_DATA_FILE",  "SHOE_CAL_FILE"};
constexpr const char* kFileDescriptions[] = {"right sole definition file", "right ascii output file",
                                             "c3d file",                   "left sole definition file",
                                             "left ascii output file",     "shoe calibration file"};

// Whether path is a regular file that opens for reading (a FIFO is not waited on).
bool OpensForReading(const std::string& path) { return kw::platform::WhyFileUnreadable(path).empty(); }

// The file's bytes, or false with "<path> could not be read as <format>: <reason>" logged.
bool ReadInput(const std::string& path, const char* format, std::string& bytes, CProcessingLog& log) {
  std::string reason;
  if (kw::importers::ReadFileBytes(std::filesystem::path(path), bytes, reason)) return true;
  kw::files::LogError(log, path + " could not be read as " + format + ": " + reason);
  return false;
}

// For a file whose bytes were read but whose content was rejected. It returns false in every case,
// so a caller can log and fail in one return statement.
bool Refused(const std::string& path, const char* format, const std::string& reason, CProcessingLog& log) {
  kw::files::LogError(log, path + " could not be read as " + format + ": " + reason);
  return false;
}

constexpr char kOutputFormat[] = "an insole output file";
constexpr char kDefinitionFormat[] = "a sole definition file";

// "Warning! <path>: <warning>." for each warning of the file's reading.
void LogWarnings(const std::string& path, const std::vector<std::string>& warnings, CProcessingLog& log) {
  // The closing full stop is added here, so the warning texts are expected without one.
  for (const std::string& warning : warnings)
    log.AddEntry("\tWarning! " + path + ": " + warning + ".", LOG_WARNING);
}

bool ReadOutputFiles(const std::string& right, const std::string& left, InsoleImportData& data, CProcessingLog& log) {
  std::string bytes, reason;
  data.dataFiles = right == left ? right : right + " and " + left;
  // The paths are compared as text. Equal paths mean one file holding both insoles; two different
  // spellings of the same file take the branch below, where each is read as a single-insole file.
  if (right == left) {
    if (!ReadInput(right, kOutputFormat, bytes, log)) return false;
    if (!kw::importers::ReadCombinedInsoleText(bytes, data.recording, reason))
      return Refused(right, kOutputFormat, reason, log);
    LogWarnings(right, data.recording.warnings, log);
    return true;
  }
  int32_t rightRate = 0, leftRate = 0;
  std::vector<std::string> warnings;
  if (!ReadInput(right, kOutputFormat, bytes, log)) return false;
  if (!kw::importers::ReadSingleInsoleText(bytes, data.recording.right, rightRate, warnings, reason))
    return Refused(right, kOutputFormat, reason, log);
  LogWarnings(right, warnings, log);
  if (!ReadInput(left, kOutputFormat, bytes, log)) return false;
  if (!kw::importers::ReadSingleInsoleText(bytes, data.recording.left, leftRate, warnings, reason))
    return Refused(left, kOutputFormat, reason, log);
  LogWarnings(left, warnings, log);
  // The recording has one rate for both insoles, so the two files must agree exactly: 50 Hz on the
  // left and 100 Hz on the right is refused, and the message names the left file.
  if (leftRate != rightRate)
    return Refused(left, kOutputFormat,
                   FormatStdString("its rate of %d Hz differs from the right insole's %d Hz", leftRate, rightRate), log);
  data.recording.rate = leftRate;
  return true;
}

// The sensor count comes from the recording, so the output files must have been read before this
// is called.
bool ReadDefinition(const std::string& path, int32_t sensors, kw::importers::SoleDefinition& definition,
                    CProcessingLog& log) {
  std::string bytes, reason;
  if (!ReadInput(path, kDefinitionFormat, bytes, log)) return false;
  if (!kw::importers::ReadSoleDefinitionText(bytes, sensors, definition, reason))
    return Refused(path, kDefinitionFormat, reason, log);
  LogWarnings(path, definition.warnings, log);
  return true;
}

// One definition file for both insoles: its sensors, read for the left insole, serve the right
// one too (sensors past the left count have none).
bool ReadDefinitionFiles(const std::string& left, const std::string& right, InsoleImportData& data,
                         CProcessingLog& log) {
  if (!ReadDefinition(left, data.recording.left.sensors, data.left, log)) return false;
  if (left != right) return ReadDefinition(right, data.recording.right.sensors, data.right, log);
  data.sharedDefinition = true;
  data.right = data.left;
  const size_t sensors = static_cast<size_t>(data.recording.right.sensors);
  // Both lists take the right insole's sensor count. With 99 sensors on the left and 101 on the
  // right, the last two get area 0 and a default outline; with fewer on the right, the surplus
  // entries are cut off.
  data.right.areas.resize(sensors, 0);
  data.right.sensors.resize(sensors);
  return true;
}

}  // namespace

CCommandImportPedarData::CCommandImportPedarData() {
  SetNames({"Import_Pedar_Data"});
  Description = "Import data from a foot pressure sensor ";
  for (const char* name : kFileParameters) AddParameter(name, PARAM_TEXT, "", false);
  AddParameter("INSOLE_TARGET_NUMBERS", PARAM_INT, "", true);
  DescribeNumber("INSOLE_TARGET_NUMBERS", kw::pipeline::WholeNumber().List().AtLeast(0));
}

bool CCommandImportPedarData::EditParameters() {
  kw::insole::InsoleInputValues values;
  values.rightDefinition = GetValue("RIGHT_DEF_FILE");
  values.rightOutput = GetValue("RIGHT_DATA_FILE");
  values.leftDefinition = GetValue("LEFT_DEF_FILE");
  values.leftOutput = GetValue("LEFT_DATA_FILE");
  if (g_pWorkspaceFileList != nullptr) {
    for (int32_t i = 0; i < g_pWorkspaceFileList->GetRegisteredFileCount(); ++i)
      values.motionFiles.push_back(
          {g_pWorkspaceFileList->GetRegisteredNameAt(i), g_pWorkspaceFileList->GetRegisteredShortNameAt(i)});
  }
  // A cancelled dialog returns before the first SetValue, so the parameters keep their earlier
  // values.
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  SetValue("RIGHT_DEF_FILE", values.rightDefinition);
  SetValue("RIGHT_DATA_FILE", values.rightOutput);
  SetValue("C3D_FILE", values.motionFile);
  SetValue("LEFT_DEF_FILE", values.leftDefinition);
  SetValue("LEFT_DATA_FILE", values.leftOutput);
  SetValue("SHOE_CAL_FILE", values.shoeCalibrationFile);
  std::vector<int> numbers(values.targetNumbers.begin(), values.targetNumbers.end());
  // The dialog's list is in click order; sorting makes the stored parameter the same for the same
  // set of sensors.
  std::sort(numbers.begin(), numbers.end());
  SetIntListValue("INSOLE_TARGET_NUMBERS", numbers);
  RefreshScriptText();
  return true;
}

// The loop stops at the first file that does not open. A refusal also names each file parameter
// that is still empty, so several messages can come from one call.
bool CCommandImportPedarData::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  std::string paths[6];
  for (size_t i = 0; i < 6; ++i) paths[i] = properties.GetValue(kFileParameters[i]);
  if (!paths[0].empty()) {
    // Each file given opens for reading; one file named for both insoles is tried once.
    bool opened = true;
    for (size_t i = 0; i < 6 && opened; ++i) {
      if (paths[i].empty() || (i == 3 && paths[3] == paths[0]) || (i == 4 && paths[4] == paths[1])) continue;
      if (!OpensForReading(paths[i])) {
        log.AddMessageArg(25033, paths[i]);
        // A file that does not exist gets the numbered message alone; any other reason is added as
        // a line of its own.
        if (const std::string why = kw::platform::WhyFileUnreadable(paths[i]); why != "does not exist")
          log.AddString("\tError! " + paths[i] + " could not be read: it " + why, LOG_ERROR);
        opened = false;
      }
    }
    if (opened) return true;
  }
  for (size_t i = 0; i < 6; ++i)
    if (paths[i].empty()) log.AddMessageName(24066, kFileDescriptions[i]);
  return false;
}

bool CCommandImportPedarData::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string rightDefinition = GetValue("RIGHT_DEF_FILE");
  const std::string rightOutput = GetValue("RIGHT_DATA_FILE");
  const std::string motionFile = GetValue("C3D_FILE");
  const std::string leftDefinition = GetValue("LEFT_DEF_FILE");
  const std::string leftOutput = GetValue("LEFT_DATA_FILE");
  const std::string shoeFile = GetValue("SHOE_CAL_FILE");
  std::vector<int> numbers;
  GetIntListValue("INSOLE_TARGET_NUMBERS", numbers);

  // Every file is read and checked before the trial changes.
  data_ = InsoleImportData();
  if (!ReadOutputFiles(rightOutput, leftOutput, data_, log)) return false;
  if (!ReadDefinitionFiles(leftDefinition, rightDefinition, data_, log)) return false;
  // The trial must already be open in the workspace, since it is looked up and not loaded here.
  // The cast gives null both for a path that is not found and for a file of another type.
  auto* trial = g_pWorkspaceFileList != nullptr ? dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile(motionFile))
                                                : nullptr;
  if (trial == nullptr || g_pDataTable == nullptr) {
    log.AddEntry("Couldn't open the motion file", LOG_PLAIN);
    kw::files::LogError(log, motionFile + " is not a motion file open in the workspace.");
    return false;
  }
  kw::insole::InsoleSignalRows rows;
  if (!kw::insole::BuildInsoleSignals(*trial, data_, *g_pDataTable, rows, log)) return false;
  // The build may have added rows to the table, so its index is marked out of date before the
  // transform uses the table.
  g_pDataTable->IndexValid = false;
  g_pWorkspaceFileList->SetModifiedFlag(true);
  IWorkspaceLinkModel* model = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
  // A failure here makes the command return false but does not take back the signals built above:
  // they stay in the table, and the workspace stays marked as modified. The model may be null at
  // this point and is passed on as it is.
  return kw::insole::TransformInsoleSignalsToLab(data_, rows, shoeFile, motionFile,
                                                 std::vector<int32_t>(numbers.begin(), numbers.end()),
                                                 *g_pWorkspaceFileList, model, *g_pDataTable, log);
}

namespace kw::files {

void AddInsoleImportCommandFactory() { RegisterFactory<CCommandImportPedarData>(); }

}  // namespace kw::files
