// The laboratory text imports beside the trials: ".anc" files of a time column or NAME, RATE and
// RANGE rows, Surrey force-platform files ("<name>force.csv") and Winternet sectioned files
// ("<name>_tsv.asc"). Each reads its file whole, checks its rate against the trial, and only then
// adds or refills the channels; their values are stored as the file gives them. The message
// boxes of these formats become lines of the log.
#include <cmath>
#include <string>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "commands/file_open_import/analog_import.h"
#include "commands/file_open_import/vendor_import_commands.h"
#include "commands/file_open_import/vendor_import_support.h"
#include "core/paths.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/lab_text_readers.h"
#include "importers/text_bytes.h"

using kw::analogimport::ImporterTexts;
using kw::analogimport::NewChannel;
using kw::analogimport::RateDecision;
using kw::analogimport::RefuseFile;
using kw::analogimport::RefuseUnreadable;

namespace {

constexpr const char* kInconsistentRate = "The analog rate is inconsistent with the c3d file";

ImporterTexts LabTexts(int32_t fileMessage) {
  ImporterTexts t;
  t.fileMessage = fileMessage;
  t.fileSeverity = fileMessage == 24000 ? LOG_FILE : LOG_INFORMATION;
  t.nonMultiple = {kInconsistentRate, LOG_INFORMATION};
  t.differentRate = {kInconsistentRate, LOG_INFORMATION};
  return t;
}

// The samples a channel of the trial can take at the most: a file's lines beyond it are not read.
size_t SampleLimit(const C3DFile& trial) {
  return size_t{65535} * static_cast<size_t>(std::max(trial.m_FrameCount, 0));
}

// A rate the file does not give: the trial's own, when it has samples per frame.
RateDecision TrialRate(const C3DFile& trial, CProcessingLog& log) {
  RateDecision decision;
  if (trial.m_AnalogSamplesPerFrame < 1) {
    log.AddEntry("\tError! Processing aborted because the file gives no sampling rate and the c3d file has none",
                 LOG_INFORMATION);
    return decision;
  }
  decision.ok = true;
  decision.samplesPerFrame = trial.m_AnalogSamplesPerFrame;
  return decision;
}

// A rate that must lie within 0.001 of a trial's analog rate other than 0; a trial without one
// takes it when it is a whole multiple of the point rate.
RateDecision NearTrialRate(const C3DFile& trial, const std::string& source, double rate, size_t channels,
                           const ImporterTexts& texts, CProcessingLog& log) {
  const double current = trial.GetAnalogRate();
  if (current == 0.0) return kw::analogimport::CheckAnalogRate(trial, source, rate, channels, texts, log);
  if (!(std::fabs(current - rate) < 0.001)) {
    kw::analogimport::LogLine(log, texts.differentRate);
    return {};
  }
  return TrialRate(trial, log);
}

// Adds or refills the channels (an existing one of the same label is reused) and stores the
// samples, fitted to the trial's length; then the parameters and ANALOGTIME (keeping its rate).
bool WriteLabChannels(C3DFile& trial, std::vector<NewChannel>& channels,
                      std::vector<std::vector<float>>& samples, const std::string& path,
                      const ImporterTexts& texts, CProcessingLog& log, bool takeParameters) {
  const std::vector<CRow*> rows =
      kw::analogimport::AddOrReuseChannels(trial, channels, texts, log, takeParameters, path);
  if (rows.empty()) return false;
  trial.m_AnalogLabelRecordSizes[3] = trial.m_AnalogLabelRecordSizes[1];
  kw::analogimport::StoreChannelSamples(trial, rows, samples, path, log);
  return true;
}

void ApplyRate(C3DFile& trial, const RateDecision& decision, double rate) {
  if (!decision.setRate) return;
  trial.SetAnalogRate(static_cast<float>(rate));
  trial.SetAnalogToPointRatio(decision.samplesPerFrame);
}

void WidenLabels(C3DFile& trial, const std::vector<NewChannel>& channels) {
  int32_t& width = trial.m_AnalogLabelRecordSizes[1];
  for (const NewChannel& channel : channels)
    width = std::max(width, static_cast<int32_t>(std::min<size_t>(channel.label.size(), 255)));
}

// ---------------------------------- ".anc" ----------------------------------

bool ImportQuenvarFile(C3DFile& trial, const ImporterTexts& texts, CProcessingLog& log) {
  const size_t mark = log.entries.size();
  const std::string path = kw::analogimport::InputPathFor(trial.GetFileName(), "", ".anc", true, &log);
  std::string bytes, error;
  if (!kw::importers::ReadFileBytes(NativePath(path), bytes, error))
    return RefuseUnreadable(log, mark, "Could not open the analog data file " + path, path, error);
  kw::importers::QuenvarFile file;
  if (!kw::importers::ParseQuenvarText(bytes, SampleLimit(trial), file, error))
    return RefuseFile(log, mark, error, path);
  for (const std::string& warning : file.warnings)
    log.AddString("\tWarning! " + path + ": " + warning, LOG_WARNING);
  for (const std::string& name : file.names)
    if (name.empty()) return RefuseFile(log, mark, "\tError! Processing aborted because a channel has no name", path);
  if (file.names.empty())
    return RefuseFile(log, mark, "\tError! Processing aborted because the file names no channel", path);
  // The time column's rate is rounded and must fit the trial; a RATE row must match a trial's
  // analog rate within 0.001.
  const RateDecision decision =
      file.timeColumn ? kw::analogimport::CheckAnalogRate(trial, path, file.rate, file.names.size(), texts, log)
                      : NearTrialRate(trial, path, file.rate, file.names.size(), texts, log);
  if (!decision.ok) return RefuseFile(log, mark, "", path);

  // Every check passed: the trial changes from here on.
  ApplyRate(trial, decision, decision.rate);
  std::vector<NewChannel> channels(file.names.size());
  for (size_t k = 0; k < channels.size(); ++k) channels[k].label = file.names[k];
  int32_t& width = trial.m_AnalogLabelRecordSizes[1];
  if (!file.timeColumn) width = 30;
  WidenLabels(trial, channels);
  width = std::max(width, 30);
  if (!(trial.m_AnalogGenScale > 0.0f)) trial.SetAnalogGenScale(1.0f);
  if (!WriteLabChannels(trial, channels, file.samples, path, texts, log, false))
    return RefuseFile(log, mark, "", path);
  return true;
}

// --------------------------------- Surrey ---------------------------------

// "<label> (2)", "<label> (3)" ...: the first that names no signal of the trial.
std::string FreeLabel(const C3DFile& trial, const std::string& label) {
  for (int d = 2;; ++d) {
    const std::string candidate = label + " (" + std::to_string(d) + ")";
    if (trial.m_pDataTable->FindSignal(trial.GetFileName(), candidate, SignalTypes::ANALOG, false, "") == nullptr)
      return candidate;
  }
}

bool ImportSurreyFile(C3DFile& trial, bool overwrite, const ImporterTexts& texts, CProcessingLog& log) {
  const size_t mark = log.entries.size();
  const std::string path = kw::analogimport::InputPathFor(trial.GetFileName(), "", "force.csv", false, &log);
  std::string bytes, error;
  if (path.empty() || !kw::importers::ReadFileBytes(NativePath(path), bytes, error))
    return RefuseUnreadable(log, mark, "Could not open the force platform file " + path, path, error);
  kw::importers::SurreyFile file;
  if (!kw::importers::ParseSurreyText(bytes, SampleLimit(trial), file, error))
    return RefuseFile(log, mark, error, path);
  for (const std::string& warning : file.warnings)
    log.AddString("\tWarning! " + path + ": " + warning, LOG_WARNING);
  if (file.labels.empty())
    return RefuseFile(log, mark, "\tError! Processing aborted because the column header names no channel", path);
  const RateDecision decision = file.hasRate ? NearTrialRate(trial, path, file.rate, file.labels.size(), texts, log)
                                             : TrialRate(trial, log);
  if (!decision.ok) return RefuseFile(log, mark, "", path);

  // Every check passed: the trial changes from here on.
  ApplyRate(trial, decision, decision.rate);
  int32_t& width = trial.m_AnalogLabelRecordSizes[1];
  width = std::max(width, 30);
  if (!(trial.m_AnalogGenScale > 0.0f)) trial.SetAnalogGenScale(1.0f);
  std::vector<NewChannel> channels(file.labels.size());
  for (size_t k = 0; k < channels.size(); ++k) {
    channels[k].label = file.labels[k];
    const bool exists = trial.m_pDataTable != nullptr &&
                        trial.m_pDataTable->FindSignal(trial.GetFileName(), channels[k].label, SignalTypes::ANALOG,
                                                       false, "") != nullptr;
    if (exists && !overwrite) channels[k].label = FreeLabel(trial, channels[k].label);
  }
  // A channel that is refilled gets the scale 1 and the offset 0, at its own index.
  if (!WriteLabChannels(trial, channels, file.samples, path, texts, log, true))
    return RefuseFile(log, mark, "", path);
  return true;
}

// -------------------------------- Winternet --------------------------------

bool ImportWinternetFile(C3DFile& trial, const ImporterTexts& texts, CProcessingLog& log) {
  const size_t mark = log.entries.size();
  const std::string path = kw::analogimport::InputPathFor(trial.GetFileName(), "", "_tsv.asc", false, &log);
  std::string bytes, error;
  if (path.empty() || !kw::importers::ReadFileBytes(NativePath(path), bytes, error))
    return RefuseUnreadable(log, mark, "Could not open the force platform file " + path, path, error);
  kw::importers::WinternetFile file;
  if (!kw::importers::ParseWinternetText(bytes, SampleLimit(trial), file, error))
    return RefuseFile(log, mark, error, path);
  for (const std::string& warning : file.warnings)
    log.AddEntry(kw::analogimport::NamingFile(warning, path), LOG_WARNING);
  // The sampling rate and the point rate are truncated; the one must be a whole multiple of the
  // other.
  RateDecision decision;
  if (file.hasRate) {
    const double p = kw::analogimport::CheckedPointRate(trial, log);
    const double stored = trial.m_PointRate;
    const double truncatedPoint = stored == 0.0 ? 1.0 : std::trunc(stored);
    if (p < 1.0 || truncatedPoint < 1.0) {
      log.AddEntry("\tError! Processing aborted because the POINT rate of the file is below 1", LOG_INFORMATION);
      return RefuseFile(log, mark, "", path);
    }
    const double rate = std::trunc(file.rate);
    if (!std::isfinite(file.rate) || !(rate >= 1.0) || std::fmod(rate, truncatedPoint) != 0.0) {
      kw::analogimport::LogLine(log, texts.nonMultiple);
      return RefuseFile(log, mark, "", path);
    }
    decision = kw::analogimport::CheckSamplesPerFrame(trial, path, rate / truncatedPoint, file.labels.size(), texts, log);
  } else {
    decision = TrialRate(trial, log);
  }
  if (!decision.ok) return RefuseFile(log, mark, "", path);

  // Every check passed: the trial changes from here on.
  ApplyRate(trial, decision, file.rate);
  trial.m_AnalogLabelRecordSizes[1] = 30;
  if (!(trial.m_AnalogGenScale > 0.0f)) trial.SetAnalogGenScale(1.0f);
  std::vector<NewChannel> channels(file.labels.size());
  for (size_t k = 0; k < channels.size(); ++k) {
    channels[k].label = file.labels[k];
    channels[k].scale = file.scales[k];
  }
  WidenLabels(trial, channels);
  if (!WriteLabChannels(trial, channels, file.samples, path, texts, log, true))
    return RefuseFile(log, mark, "", path);
  return true;
}

// Imports into every selected trial; a refused file ends the command. False too when no trial
// took a file.
bool ImportEachSelected(const ImporterTexts& texts, CProcessingLog& log,
                        const std::function<bool(C3DFile&)>& import, const std::string& noTrialLine) {
  bool imported = false;
  const size_t mark = log.entries.size();
  const bool ok = kw::analogimport::ForEachSelectedTrial(texts, log, [&](C3DFile& trial, const std::string&) {
    if (!import(trial)) return false;
    imported = true;
    return true;
  });
  if (!ok) return false;
  if (imported) return true;
  if (!noTrialLine.empty()) log.AddString(noTrialLine, LOG_INFORMATION);
  EnsureErrorLogged(log, mark, "no open C3D file of the selection was imported into");
  return false;
}

}  // namespace

CCommandImportQuenvarAnalogSignals::CCommandImportQuenvarAnalogSignals() {
  SetNames({"Import_Analog_Quenvar_Signals", "Import_Quenvar_Analog_Signals", "Import_NTNU_Analog_Signals",
            "Import_Dovrane_Analog_Signals", "Import_Natick_Analog_Signals"});
  Description = "Imports data from Quenvar, NTNU, Dovrane and Natick ASCII analog files into a c3d file.";
  IsHidden = true;
}

bool CCommandImportQuenvarAnalogSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  static const ImporterTexts texts = LabTexts(0);
  for (const std::string& name : kw::files::SelectedNames()) {
    log.AddEntry("\tFile:      \t" + name + "\n", LOG_INFORMATION);
    auto* trial = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    if (trial == nullptr || trial->GetFileName() != name) continue;
    if (!ImportQuenvarFile(*trial, texts, log)) return false;
  }
  return true;
}

CCommandImportSurreyForcePlatformSignals::CCommandImportSurreyForcePlatformSignals() {
  SetNames({"Import_Surrey_Force_Platform_Signals"});
  Description = "Imports data from University of Surrey's Force Platform channels into a c3d file.";
  AddParameter("OVERWRITE_SIGNALS", PARAM_SWITCH, "TRUE", true);
}

bool CCommandImportSurreyForcePlatformSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const bool overwrite = GetBoolValue("OVERWRITE_SIGNALS");
  static const ImporterTexts texts = LabTexts(0);
  bool imported = false;
  const size_t mark = log.entries.size();
  for (const std::string& name : kw::files::SelectedNames()) {
    log.AddEntry("\tFile:      \t" + name + "\n", LOG_INFORMATION);
    auto* trial = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    if (trial == nullptr) continue;
    if (!ImportSurreyFile(*trial, overwrite, texts, log)) return false;
    imported = true;
  }
  if (imported) return true;
  log.AddString("WARNING! There was no active file to import the signals to", LOG_INFORMATION);
  EnsureErrorLogged(log, mark, "no open C3D file of the selection was imported into");
  return false;
}

CCommandImportWinternetAnalogSignals::CCommandImportWinternetAnalogSignals() {
  SetNames({"Import_Analog_Winternet_Signals", "Import_Winternet_Analog_Signals"});
  Description = "Imports data from Winternet's ASCII Analog file into a c3d file.";
  IsHidden = true;
}

bool CCommandImportWinternetAnalogSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  static const ImporterTexts texts = LabTexts(24000);
  return ImportEachSelected(
      texts, log, [&](C3DFile& trial) { return ImportWinternetFile(trial, texts, log); }, "");
}
