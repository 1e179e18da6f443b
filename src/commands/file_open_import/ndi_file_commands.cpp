// The NDI file commands: the marker and channel names of an NDO file renaming the signals of open
// trials, and Aurora tool exports merged into one file of the system's own tab-delimited signal
// format.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "commands/file_open_import/file_open.h"
#include "commands/file_open_import/vendor_import_commands.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/dispatcher.h"
#include "importers/ndi_readers.h"
#include "importers/text_bytes.h"
#include "pipeline/file_patterns.h"
#include "pipeline/interaction.h"
#include "pipeline/output_paths.h"
#include "pipeline/result_signals.h"
#include "platform/file_access.h"
#include "platform/files_read.h"

namespace {

using kw::pipeline::EqualsNoCase;
using kw::pipeline::Trimmed;

// ------------------------------------ NDO ------------------------------------

// Renames the trial's ORIGINAL signal of a type from label to name; a name another signal of the
// trial holds already is passed over with a warning (the rename would lose that signal).
void RenameTrialSignal(C3DFile& trial, int type, const std::string& label, const std::string& name,
                       CProcessingLog& log) {
  CDataTable* table = trial.m_pDataTable;
  if (table == nullptr || label.empty()) return;
  CRow* row = table->FindSignal(trial.GetFileName(), label, type, false, "");
  if (row == nullptr || EqualsNoCase(TrimmedBlanks(name), label)) return;
  CRow* holder = table->FindSignal(trial.GetFileName(), TrimmedBlanks(name), type, false, "");
  if (holder != nullptr && holder != row) {
    log.AddString("\tWarning! " + label + " keeps its name: " + name + " names another signal of the file already",
                  LOG_WARNING);
    return;
  }
  table->RenameSignal(name, row);
}

// The trials of the names: open C3D files whose path is the name exactly.
std::vector<C3DFile*> NamedTrials(const std::vector<std::string>& names) {
  std::vector<C3DFile*> trials;
  for (const std::string& name : names) {
    auto* trial = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    trials.push_back(trial != nullptr && trial->GetFileName() == name ? trial : nullptr);
  }
  return trials;
}

// ----------------------------------- Aurora -----------------------------------

// "%f" in the C locale.
void AppendFixed(std::string& out, double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
  out.append(buffer.data(), result.ec == std::errc() ? result.ptr : buffer.data());
}

// A sample's seven cells (x, y, z, q0 ... q3), or seven empty ones for a missing or absent sample.
void AppendCells(std::string& row, const kw::importers::AuroraToolSample* sample) {
  if (sample == nullptr || sample->missing) {
    row += "\t\t\t\t\t\t\t";
    return;
  }
  for (float v : sample->position) {
    row += '\t';
    AppendFixed(row, v);
  }
  for (float v : sample->quaternion) {
    row += '\t';
    AppendFixed(row, v);
  }
}

// The merged file: five header lines, then the rows of the samples (PlaceAuroraToolSamples), every
// line ended by CR LF. Row k holds k, the time of the first file's sample in that row (empty when
// it has none) and seven cells per file, so a file's columns stay in place whatever the others hold.
std::string MergedAuroraText(const std::vector<kw::importers::AuroraToolFile>& tools, size_t rows, double frameRate) {
  const std::string end = "\r\n";
  std::string fileRow = "\tfilename", nameRow = "\tTIME", typeRow = "\tFRAME_NUMBERS", folderRow = "\tORIGINAL",
              componentRow = "ITEM\t0";
  for (const kw::importers::AuroraToolFile& tool : tools) {
    for (int i = 0; i < 7; ++i) {
      fileRow += "\tfilename";
      typeRow += "\tLINK_MODEL_BASED";
      folderRow += "\t" + tool.tool;
    }
    nameRow += "\tORIGIN\tORIGIN\tORIGIN\tQUATERNION\tQUATERNION\tQUATERNION\tQUATERNION";
    componentRow += "\tX\tY\tZ\t0\t1\t2\t3";
  }
  std::string out = fileRow + end + nameRow + end + typeRow + end + folderRow + end + componentRow + end;
  // The sample of each tool in each row.
  std::vector<std::vector<const kw::importers::AuroraToolSample*>> at(tools.size(), {rows, nullptr});
  for (size_t t = 0; t < tools.size(); ++t)
    for (const kw::importers::AuroraToolSample& sample : tools[t].samples)
      if (sample.row < rows) at[t][sample.row] = &sample;
  const kw::importers::AuroraToolSample* start = nullptr;
  for (const kw::importers::AuroraToolSample& sample : tools.front().samples)
    if (sample.row < rows && (start == nullptr || sample.row < start->row)) start = &sample;
  for (size_t k = 0; k < rows; ++k) {
    std::string row = std::to_string(k + 1) + "\t";
    if (const kw::importers::AuroraToolSample* first = at.front()[k]; first != nullptr)
      AppendFixed(row, (first->frame - start->frame) / frameRate);
    for (size_t t = 0; t < tools.size(); ++t) AppendCells(row, at[t][k]);
    out += row + end;
  }
  return out;
}

float UnitsFactor(const std::string& units) {
  if (EqualsNoCase(units, "m")) return 1.0f;
  if (EqualsNoCase(units, "cm")) return 0.01f;
  return 0.001f;
}

}  // namespace

CCommandImportInfoFromNdo_File::CCommandImportInfoFromNdo_File() {
  SetNames({"Import_Info_From_NDO_File"});
  Description = "Imports information from NDI's NDO file.";
  IsHidden = true;
  AddParameter("C3D_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("NDO_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("UPDATE_C3D_FILE", PARAM_TEXT, "FALSE", true);
}

bool CCommandImportInfoFromNdo_File::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const size_t mark = log.entries.size();
  const std::string pattern = Trimmed(GetValue("NDO_FILE_NAME"));
  const std::vector<std::string> matches = kw::files::ExpandDiskFilePatterns({pattern});
  if (const std::string why = kw::pipeline::WhyNamedFileUnreadable(pattern); matches.empty() && !why.empty()) {
    log.AddString("\tError! " + pattern + " could not be read: it " + why, LOG_ERROR);
    return false;
  }
  if (matches.empty()) {
    log.AddString("\tError! Processing aborted because NDO file was not specified.", LOG_INFORMATION);
    EnsureErrorLogged(log, mark, "no NDO file matches " + pattern);
    return false;
  }
  if (matches.size() > 1)
    log.AddString("\tWarning! Only one NDO file can be specified, using the first file", LOG_INFORMATION);
  const std::string path = matches.front();
  log.AddMessageArg(24057, path);
  std::vector<std::string> names;
  ExpandFileNamesMotion(GetValue("C3D_FILE_NAME"), names);
  const bool save = GetBoolValue("UPDATE_C3D_FILE");
  if (names.empty()) {
    log.AddString("\tUsing all Active Files", LOG_INFORMATION);
    names = kw::files::SelectedNames();
  }
  std::string text, error;
  bool read = false;
  {
    const kw::platform::ScopedReadKind reading(kw::importers::kNdoFileKind);
    read = kw::importers::ReadFileBytes(NativePath(path), text, error);
  }
  if (!read) {
    log.AddMessageArg(24056, path);
    log.AddString("\tError! " + path + " could not be read: " + error, LOG_ERROR);
    return false;
  }
  // Marker names past the most points a trial has name nothing.
  const std::vector<C3DFile*> trials = NamedTrials(names);
  size_t points = 0;
  for (const C3DFile* trial : trials)
    if (trial != nullptr) points = std::max<size_t>(points, trial->m_PointsUsed);
  const kw::importers::NdoNames ndo = kw::importers::ReadNdoNames(text, points);
  for (const std::string& warning : ndo.warnings) log.AddEntry("\tWarning! " + path + ": " + warning, LOG_WARNING);
  if (!ndo.error.empty()) {
    log.AddString("\tError! " + path + " was not imported: " + ndo.error, LOG_ERROR);
    return false;
  }

  bool saved = true;
  for (size_t i = 0; i < names.size(); ++i) {
    log.AddMessageArg(24000, names[i]);
    C3DFile* trial = trials[i];
    if (trial == nullptr) continue;
    const size_t markers = std::min<size_t>(trial->m_PointsUsed, ndo.markers.size());
    for (size_t n = 1; n <= markers; ++n)
      RenameTrialSignal(*trial, SignalTypes::TARGET, TrimmedBlanks(trial->GetTargetName(static_cast<int32_t>(n))),
                        ndo.markers[n - 1], log);
    const size_t channels = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(trial->m_AnalogUsed, 0)), ndo.channels.size());
    for (size_t k = 0; k < channels; ++k)
      RenameTrialSignal(*trial, SignalTypes::ANALOG, TrimmedBlanks(trial->GetAnalogLabel(static_cast<int32_t>(k))),
                        ndo.channels[k], log);
    trial->UpdateParameterGroups();
    kw::files::MarkDocumentModified();
    if (save) saved = kw::files::SaveC3DChecked(*trial, trial->GetFileName(), log) && saved;
  }
  return saved;
}

CCommandMergeAuroraFiles::CCommandMergeAuroraFiles() {
  SetNames({"Merge_Aurora_Files"});
  Description = std::string("Merges a set of NDI Aurora files into a Kestrova ASCII file.\n") +
                "Wildcards (*) can be used for the INPUT_FILE_NAMES.";
  AddParameter("INPUT_FILE_NAMES", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("FRAME_RATE", PARAM_REAL, "1000", true);
  AddParameter("UNITS", PARAM_TEXT, "cm", true);
  DescribeNumber("FRAME_RATE", kw::pipeline::RealNumber().Above(0));
}

bool CCommandMergeAuroraFiles::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const size_t mark = log.entries.size();
  std::string output = Trimmed(GetValue("OUTPUT_FILE_NAME"));
  if (!output.empty()) log.AddMessageArg(24044, output);
  std::vector<std::string> inputs;
  GetListValue("INPUT_FILE_NAMES", inputs);
  if (inputs.size() == 1) {
    const std::string pattern = Trimmed(inputs.front());
    inputs = kw::files::ExpandDiskFilePatterns({pattern});
    // A name that is there but is no readable file (a FIFO, a directory) is refused with the reason.
    if (const std::string why = kw::pipeline::WhyNamedFileUnreadable(pattern); inputs.empty() && !why.empty()) {
      log.AddString("\tError! " + pattern + " could not be read: it " + why, LOG_ERROR);
      return false;
    }
  }
  if (inputs.empty()) {
    const FileQuestion question;
    inputs = ChooseFilesForParameter(
        *this, "INPUT_FILE_NAMES", {"Open Aurora files", "Aurora Files (*.txt)|*.txt|*.kwo|ALL Files (*.*)|*.*|", false, "", false, ""},
        log);
    if (inputs.empty()) {
      if (!question.SaidUnanswerable()) log.AddMessage(24046);
      EnsureErrorLogged(log, mark, "no Aurora file was given");
      return false;
    }
    WriteProfileStdString("Recent Folder", "FilePath", FolderWithSeparator(inputs.front()));
  }
  const double frameRate = GetDoubleValue("FRAME_RATE");
  if (!std::isfinite(frameRate) || !(frameRate > 0.0)) {
    log.AddString("\tError! Processing aborted because the FRAME_RATE is not a number above 0", LOG_INFORMATION);
    EnsureErrorLogged(log, mark, "the FRAME_RATE is not above 0");
    return false;
  }
  std::string number;
  AppendFixed(number, static_cast<float>(frameRate));
  log.AddMessageArg(24047, number);
  const float factor = UnitsFactor(GetValue("UNITS"));
  number.clear();
  AppendFixed(number, factor);
  log.AddMessageArg(24048, number);
  log.AddString("", LOG_INFORMATION);

  std::vector<kw::importers::AuroraToolFile> tools;
  // An input that cannot be read leaves the merge without its tool: nothing is written.
  std::string unread;
  for (const std::string& input : inputs) {
    std::string text, error;
    if (!kw::importers::ReadFileBytes(NativePath(input), text, error)) {
      log.AddMessageArg(25033, input);
      const std::string why = kw::platform::WhyFileUnreadable(NativePath(input));
      log.AddString("\tError! " + input + " could not be read: " + (why.empty() ? error : "it " + why), LOG_ERROR);
      unread += (unread.empty() ? "" : ", ") + input;
      tools.emplace_back();
      continue;
    }
    log.AddMessageArg(24002, input);
    tools.push_back(kw::importers::ParseAuroraToolText(text, factor));
    const kw::importers::AuroraToolFile& tool = tools.back();
    for (const std::string& warning : tool.warnings) log.AddEntry("\tWarning! " + input + ": " + warning, LOG_WARNING);
    if (!tool.tenFields) {
      log.AddString("\tWarning! There weren't 10 columns of data in the file", LOG_INFORMATION);
    } else if (!tool.headerOk) {
      log.AddString("\tWarning! The first entry in the header row was not FRAME", LOG_INFORMATION);
    } else {
      std::string line = GetMessageText(24014);
      const size_t at = line.find("%1");
      if (at != std::string::npos) line.replace(at, 2, tool.tool);
      log.AddString(line + " :\t" + tool.headerRow, LOG_INFORMATION);
    }
  }
  // The samples take the rows their frame numbers give; those that cannot be placed are said.
  std::vector<size_t> said(tools.size());
  for (size_t i = 0; i < tools.size(); ++i) said[i] = tools[i].warnings.size();
  const size_t rows = kw::importers::PlaceAuroraToolSamples(tools);
  for (size_t i = 0; i < tools.size(); ++i)
    for (size_t w = said[i]; w < tools[i].warnings.size(); ++w)
      log.AddEntry("\tWarning! " + inputs[i] + ": " + tools[i].warnings[w], LOG_WARNING);
  if (!unread.empty()) {
    log.AddString("\tError! " + (output.empty() ? std::string("Nothing") : output) +
                      " was not written: the merge lacks the Aurora file " + unread + ", which could not be read.",
                  LOG_ERROR);
    return false;
  }
  // Nothing read (no Aurora file could be read, or none holds a sample) merges into nothing: no
  // file is written.
  if (std::none_of(tools.begin(), tools.end(),
                   [](const kw::importers::AuroraToolFile& tool) { return !tool.samples.empty(); })) {
    std::string given;
    for (const std::string& input : inputs) given += (given.empty() ? "" : ", ") + input;
    log.AddString("\tError! No Aurora file given holds a sample (" + given + "); " +
                      (output.empty() ? std::string("nothing") : output) + " was not written.",
                  LOG_ERROR);
    return false;
  }
  if (output.empty()) {
    const FileQuestion question;
    const std::vector<std::string> chosen = ChooseFilesForParameter(
        *this, "OUTPUT_FILE_NAME",
        {"Save As", "Tab Delimited Ascii Files (*.txt)|*.txt|All Files (*.*)|*.*||", true, "", true, "txt"}, log);
    output = chosen.empty() ? std::string() : chosen.front();
    if (output.empty()) {
      if (!question.SaidUnanswerable()) {
        log.AddString("", LOG_INFORMATION);
        log.AddString(GetMessageText(24045), LOG_INFORMATION);
      }
      EnsureErrorLogged(log, mark, "no output file was chosen");
      return false;
    }
  }
  // A relative name lands beside the first Aurora file.
  output = kw::pipeline::ResolveOutputPath(output, inputs.front());
  log.AddString("", LOG_INFORMATION);
  log.AddMessageArg(24044, output);
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(NativePath(output), MergedAuroraText(tools, rows, frameRate));
  if (!written) {
    // The reason of a refused or failed write, not the absence of an output file.
    log.AddString("\tError! " + written.Describe(output), LOG_ERROR);
    return false;
  }
  return true;
}

namespace kw::files {

void AddVendorImportCommandFactories() {
  RegisterFactory<CCommandImportSignalsFromAnbFile>();
  RegisterFactory<CCommandImportSignalsFromV_File>();
  RegisterFactory<CCommandInputDATAPACSignals>();
  RegisterFactory<CCommandImportSONDataAnalogSignals>();
  RegisterFactory<CCommandImportBiowareDataAnalogSignals>();
  RegisterFactory<CCommandImportQuenvarAnalogSignals>();
  RegisterFactory<CCommandImportSurreyForcePlatformSignals>();
  RegisterFactory<CCommandImportWinternetAnalogSignals>();
  RegisterFactory<CCommandImportInfoFromNdo_File>();
  RegisterFactory<CCommandMergeAuroraFiles>();
  // A Dudozazer marker file's V# and O# companions: each through the NDI analog import, headless,
  // with a log of its own whose error lines come back when the import is refused, and its
  // warning lines when it is done.
  kw::importers::SetCompanionAnalogImport([](const std::string& trialName, const std::string& companion) {
    CCommandImportSignalsFromV_File command;
    command.SetValue("C3D_FILE_NAME", trialName);
    command.SetValue("IMPORT_FILE_NAME", companion);
    CProcessingLog log;
    std::vector<std::string> refusal;
    if (command.Execute(log, false)) {
      std::vector<std::string> warnings;
      for (const CProcessingLogEntry& entry : log.entries) {
        const std::string text = TrimmedBlanks(entry.text);
        if (entry.severity == LOG_WARNING || text.starts_with("Warning!")) warnings.push_back(text);
      }
      return warnings;
    }
    for (const CProcessingLogEntry& entry : log.entries) {
      if (entry.severity != LOG_ERROR && !CProcessingLog::IsErrorText(entry.text)) continue;
      std::string text = TrimmedBlanks(entry.text);
      if (text.starts_with("Error!")) text = TrimmedBlanks(text.substr(6));
      refusal.push_back(companion + " was not imported: " + text);
    }
    if (refusal.empty()) refusal.push_back(companion + " was not imported.");
    return refusal;
  });
}

}  // namespace kw::files
