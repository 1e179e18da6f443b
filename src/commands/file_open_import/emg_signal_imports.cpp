// The imports whose input files are named by a parameter: Noraxon EMG files (one headerless
// channel each, resampled by time when the rate is lowered to a whole multiple of the point rate),
// Run Technologies text (the ratio counted from its lines) and the system's own tab-delimited
// signal file. Each adds to the channels a trial has: an existing channel of the same label is
// refilled, the force platforms and the other channels stay.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "commands/file_open_import/analog_import.h"
#include "commands/file_open_import/analog_import_commands.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "importers/analog_readers.h"
#include "importers/text_bytes.h"
#include "pipeline/interaction.h"
#include "workspace/signal_text.h"

using kw::analogimport::ImporterTexts;
using kw::analogimport::NewChannel;
using kw::analogimport::Refuse;

namespace {

ImporterTexts NamedFileTexts() {
  ImporterTexts t;
  t.fileMessage = 24000;
  t.fileSeverity = LOG_FILE;
  t.differentRate = {
      "\tError! Processing aborted because the other ANALOG channels of the file have another number of samples "
      "per frame",
      LOG_INFORMATION};
  return t;
}

// Adds or refills the channels, writes their scales and offsets into the trial's lists (a
// refilled channel takes the new ones too) and moves the samples in, fitted to ratio × frames.
bool WriteChannels(C3DFile& trial, std::vector<NewChannel>& channels,
                   std::vector<std::vector<float>>& samples, const std::string& inputName,
                   const ImporterTexts& texts, CProcessingLog& log) {
  // rows[k] belongs to channels[k], and the loop below relies on that pairing. An empty result
  // ends the write here, and the caller then refuses the trial.
  const std::vector<CRow*> rows = kw::analogimport::CreateOrRefill(trial, channels, texts, log, inputName);
  if (rows.empty()) return false;
  for (size_t k = 0; k < channels.size(); ++k) {
    // The slot in the scale and offset lists is the channel's index among all the trial's analog
    // channels, not k, because a refilled channel can sit anywhere among the existing ones.
    const int index = trial.FindAnalogIndex(channels[k].label);
    if (index >= 0) {
      const auto at = static_cast<size_t>(index);
      // A list shorter than the index is first lengthened with neutral entries. With 2 scales and
      // index 4 it grows to 5: entries 2 and 3 stay 1.0, entry 4 is overwritten just below.
      if (trial.m_AnalogScales.size() <= at) trial.m_AnalogScales.resize(at + 1, 1.0f);
      if (trial.m_AnalogOffsets.size() <= at) trial.m_AnalogOffsets.resize(at + 1, 0);
      trial.m_AnalogScales[at] = channels[k].scale;
      trial.m_AnalogOffsets[at] = channels[k].offset;
    }
    rows[k]->samples = std::move(samples[k]);
  }
  // The target length is samples per frame times frames, so a ratio of 10 and 200 frames ask for
  // 2000 samples. A negative frame count is held to 0, since the cast to size_t would turn it into
  // a huge length.
  kw::analogimport::FitLength(rows,
                              static_cast<size_t>(trial.m_AnalogSamplesPerFrame) *
                                  static_cast<size_t>(std::max(trial.m_FrameCount, 0)),
                              inputName, log);
  trial.UpdateParameterGroups();
  kw::analogimport::RecomputePlatformsOfImport(trial, rows, inputName, log);
  return true;
}

// The samples of a channel at rate from, resampled by time to rate to over the same span.
std::vector<float> ResampledByTime(std::vector<float> samples, double from, double to) {
  // Fewer than two samples span no time to resample over, and equal rates need no work, so both
  // cases hand the samples back unchanged.
  if (samples.size() < 2 || from == to) return samples;
  CRow source("", "source", "", SignalTypes::DERIVED, 1);
  source.componentsStored = source.componentsUsed = 1;
  source.rate = static_cast<float>(from);
  source.samples = std::move(samples);
  const auto count = static_cast<double>(source.samples.size());
  // The first sample stays at time 0 and the last new one may not lie beyond the old last one,
  // hence the truncation. Lowering 1001 samples from 1000 to 960 gives 1000 × 960 / 1000 = 960,
  // plus 1 for the sample at time 0, so 961.
  const auto frames = static_cast<int32_t>(std::trunc((count - 1.0) * to / from)) + 1;
  CRow resampled("", "resampled", "", SignalTypes::DERIVED, 1);
  resampled.componentsStored = resampled.componentsUsed = 1;
  // If resampling fails, the samples come back as they were read, still at the old rate. The
  // explicit moves avoid a copy, which returning a member of a local row would otherwise make.
  if (!resampled.ResampleFrom(source, frames, 1, static_cast<int32_t>(count))) return std::move(source.samples);
  return std::move(resampled.samples);
}

}  // namespace

CCommandInputNoraxonEMGSignals::CCommandInputNoraxonEMGSignals() {
  SetNames({"Import_Analog_Noraxon_EMG_Signals", "Import_Noraxon_EMG_Signals", "Input_Noraxon_EMG_Signals"});
  Description = "Imports data from Noraxon EMG files into an existing c3d file.";
  AddParameter("FILE_NAMES", PARAM_TEXT, "", false);
  AddParameter("ANALOG_RATE", PARAM_REAL, "", false);
  DescribeNumber("ANALOG_RATE", kw::pipeline::RealNumber().Above(0));
}

// For each trial the rate is settled and all files are read first; only then are the label sizes,
// rate, scales and samples written. A new check belongs in the first half, so that its refusal
// leaves the trial as it was.
bool CCommandInputNoraxonEMGSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  std::vector<std::string> paths;
  GetListValue("FILE_NAMES", paths);
  const double given = GetDoubleValue("ANALOG_RATE");
  static const ImporterTexts texts = NamedFileTexts();
  return kw::analogimport::ForEachSelectedTrial(texts, log, [&](C3DFile& trial, const std::string&) {
    // The rate: the given one truncated, lowered to a whole multiple of the point rate.
    if (!std::isfinite(given) || given >= static_cast<double>(std::numeric_limits<int32_t>::max()))
      return Refuse(log, "\tError! Processing aborted because the ANALOG_RATE is not a number",
                    "the ANALOG_RATE is not a number");
    const double r = std::trunc(given);
    // A point rate of 0 counts as 1. A fractional one is truncated before the division, so 119.88
    // becomes 119. The negated comparison that follows also refuses a NaN rate.
    const double p = std::trunc(trial.m_PointRate == 0.0f ? 1.0 : static_cast<double>(trial.m_PointRate));
    if (!(p >= 1.0))
      return Refuse(log, "\tError! Processing aborted because the POINT rate of the file is below 1",
                    "the point rate is below 1");
    // An ANALOG_RATE of 1000 over a point rate of 120 gives 8 (8.33 rounded down), and the
    // adjusted rate becomes 960. A rate below the point rate gives 0 and is refused.
    const double ratio = std::floor(r / p);
    if (!(ratio >= 1.0))
      return Refuse(log, "\tError! The ANALOG_RATE must be a multiple of the point rate of the active c3d file!",
                    "the ANALOG_RATE is below the point rate");
    const kw::analogimport::RateDecision decision =
        // The ratio is the ANALOG_RATE parameter's, no file's.
        kw::analogimport::CheckSamplesPerFrame(trial, "", ratio, paths.size(), texts, log);
    if (!decision.ok) return Refuse(log, "", "the ANALOG_RATE does not fit the file's channels");
    const double adjusted = ratio * p;
    // Every file is read before the trial changes.
    std::vector<std::vector<float>> samples;
    for (const std::string& path : paths) {
      std::string bytes, error;
      if (!kw::importers::ReadFileBytes(NativePath(path), bytes, error)) {
        log.AddEntry("\tError! Could not open the data file", LOG_INFORMATION);
        return Refuse(log, "\tError! " + path + " could not be read: " + error, path + " could not be read");
      }
      // The files carry no rate of their own, so their samples are taken to be at the truncated
      // ANALOG_RATE and are brought to the adjusted one. If the rate is already a multiple of the
      // point rate, the two are equal and the samples pass through.
      samples.push_back(ResampledByTime(kw::importers::ReadNoraxonEmgSamples(bytes), r, adjusted));
    }
    std::vector<NewChannel> channels(paths.size());
    // Labels follow the order of FILE_NAMES, counted from 0, whatever the files are called. A
    // second import therefore refills EMG DATA 0 onwards and adds channels only when it has more
    // files.
    for (size_t i = 0; i < channels.size(); ++i) channels[i].label = "EMG DATA " + std::to_string(i);

    const bool hadChannels = trial.m_AnalogUsed > 0;
    trial.m_AnalogLabelRecordSizes[1] = trial.m_AnalogLabelRecordSizes[3] = 20;
    if (decision.setRate) {
      trial.SetAnalogRate(static_cast<float>(adjusted));
      trial.SetAnalogToPointRatio(decision.samplesPerFrame);
    }
    // Raw counts: scale 1 under a general scale of 1, or its inverse under the one the channels have.
    if (!hadChannels) trial.SetAnalogGenScale(1.0f);
    // Read after the line above, so that a trial that had no channels yields the new scale of 1.
    // Under an existing general scale of 0.005 each new channel gets 200; the product is 1 again,
    // which keeps the values as raw counts.
    const float g = kw::analogimport::GeneralScale(trial);
    for (NewChannel& channel : channels) channel.scale = 1.0f / g;
    if (!WriteChannels(trial, channels, samples, paths.size() == 1 ? paths.front() : "the EMG files", texts,
                       log))
      return Refuse(log, "", "a channel could not be created");
    kw::analogimport::AnalogTimeRule rule;
    rule.keepExistingRate = true;
    kw::analogimport::RebuildAnalogTime(trial, rule);
    kw::files::MarkDocumentModified();
    return true;
  });
}

CCommandInputRuntechSignals::CCommandInputRuntechSignals() {
  SetNames({"Import_Runtech_Signals", "Input_Runtech_Signals"});
  Description = "Imports data contained in a Run Technologies tab delimited ascii text file.";
  IsHidden = true;
  AddParameter("FILE_NAME", PARAM_TEXT, "", false);
  AddParameter("ANALOG_GEN_SCALE", PARAM_REAL, "", true);
  AddParameter("ANALOG_OFFSET", PARAM_INT, "", true);
  AddParameter("ANALOG_SCALE", PARAM_REAL, "", true);
  DescribeNumber("ANALOG_OFFSET", kw::pipeline::AnalogOffsets());
  DescribeNumber("ANALOG_SCALE", kw::pipeline::AnalogScales());
}

bool CCommandInputRuntechSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  std::vector<int> offsets;
  GetIntListValue("ANALOG_OFFSET", offsets);
  std::vector<float> scales;
  GetDoubleListValue("ANALOG_SCALE", scales);
  const float generalScale = GetDoubleValue("ANALOG_GEN_SCALE");
  const std::string path = GetValue("FILE_NAME");
  static const ImporterTexts texts = NamedFileTexts();
  return kw::analogimport::ForEachSelectedTrial(texts, log, [&](C3DFile& trial, const std::string&) {
    std::string bytes, error;
    if (!kw::importers::ReadFileBytes(NativePath(path), bytes, error)) {
      log.AddEntry("Could not open the analog file.\n", LOG_INFORMATION);
      return Refuse(log, "\tError! " + path + " could not be read: " + error, path + " could not be read");
    }
    kw::importers::AnalogFileRead read = kw::importers::ReadRuntechAnalogText(bytes);
    for (const kw::importers::ReaderNote& note : read.notes)
      log.AddEntry(kw::analogimport::NamingFile(note.text, path), note.severity);
    if (!read.ok) return Refuse(log, kw::analogimport::NamingFile(read.refusal.text, path), path + " was refused");
    // Must come before the labels are copied: WriteChannels finds each scale and offset slot by
    // label, so two channels with equal labels would share one slot.
    kw::analogimport::NameRepeatedChannels(read.channels, path, log);
    const size_t n = read.channels.size();
    if (n == 0)
      return Refuse(log, kw::analogimport::NamingFile("\tError! Processing aborted because the file names no channel", path),
                    "no channel");
    if (trial.m_FrameCount <= 0)
      return Refuse(log, "\tError! Processing aborted because the c3d file has no frames", "the file has no frames");
    // This is a whole-number division: 2050 sample lines over 200 frames give 10 samples per
    // frame, and WriteChannels later fits the channels to 2000. The frame check above keeps the
    // divisor from being 0.
    const kw::analogimport::RateDecision decision = kw::analogimport::CheckSamplesPerFrame(
        trial, path, static_cast<double>(read.sampleLines / static_cast<size_t>(trial.m_FrameCount)), n, texts, log);
    if (!decision.ok) return Refuse(log, "", "the sample lines of " + path + " do not fit the file");
    // Lists of another length than the channels' are replaced by 1.0 and 0.
    const bool ownScales = scales.size() == n;
    const bool ownOffsets = offsets.size() == n;
    std::vector<NewChannel> channels(n);
    std::vector<std::vector<float>> samples(n);
    for (size_t i = 0; i < n; ++i) {
      // With offset 2048 and scale 0.5, a value of 2100 from the file is stored as (2100 - 2048) ×
      // 0.5 = 26. The general scale takes no part in this.
      const float scale = ownScales ? scales[i] : 1.0f;
      const int offset = ownOffsets ? offsets[i] : 0;
      channels[i].label = read.channels[i].label;
      channels[i].scale = scale;
      // The signed offset goes into the values; ANALOG:OFFSET keeps its low 16 bits.
      channels[i].offset = static_cast<uint16_t>(offset & 0xFFFF);
      samples[i] = std::move(read.channels[i].samples);
      // A value the reader made missing (NaN) stays missing.
      for (float& v : samples[i]) v = std::isnan(v) ? kw::analogimport::kMissingSample : (v - static_cast<float>(offset)) * scale;
    }

    trial.m_AnalogLabelRecordSizes[1] = trial.m_AnalogLabelRecordSizes[3] = 20;
    trial.SetAnalogGenScale(generalScale == 0.0f ? 1.0f : generalScale);
    if (decision.setRate) {
      trial.SetAnalogToPointRatio(decision.samplesPerFrame);
      trial.SetAnalogRate(decision.rate);
    }
    if (!WriteChannels(trial, channels, samples, path, texts, log))
      return Refuse(log, "", "a channel could not be created");
    // In a C3D file a negative POINT:SCALE marks the data as floating point, which the fractional
    // values computed above need. Taking the absolute value first keeps an already negative scale
    // negative. The groups are updated again because the scale changed after WriteChannels had
    // updated them.
    trial.SetPointScale(-std::fabs(trial.m_PointScale));
    trial.UpdateParameterGroups();
    kw::analogimport::AnalogTimeRule rule;
    kw::analogimport::RebuildAnalogTime(trial, rule);
    kw::files::MarkDocumentModified();
    return true;
  });
}

CCommandInputSignals::CCommandInputSignals() {
  SetNames({"Import_Data_From_Ascii_File", "Input_Signals"});
  Description = std::string("Imports data contained in a Kestrova tab delimited ascii text file. ") +
                "The data is added to the active file";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
}

bool CCommandInputSignals::EditParameters() {
  const std::string current = GetValue("FILE_NAME");
  // Either separator ends the folder, and the folder keeps it: C:\data\a.txt starts the dialog in
  // C:\data\. A bare file name has no folder, so the recent one is used.
  const size_t slash = current.find_last_of("\\/");
  const std::vector<std::string> chosen = kw::pipeline::PipelineInteraction().ChooseOpenFiles(
      "Import Data From Ascii File", kSignalTextFilter, true,
      slash == std::string::npos ? RecentFolderOrDefault("FilePath") : current.substr(0, slash + 1));
  if (chosen.empty() || chosen.front().empty()) return false;
  SetValue("FILE_NAME", chosen.front());
  RefreshScriptText();
  return true;
}

bool CCommandInputSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  std::string path = GetValue("FILE_NAME");
  if (path.empty()) {
    const FileQuestion question;
    const std::vector<std::string> chosen = ChooseFilesForParameter(
        *this, "FILE_NAME", {"Import Data From Ascii File", kSignalTextFilter, true, RecentFolderOrDefault("FilePath"), false, ""},
        log);
    if (chosen.empty()) {
      // Held back when the question has already reported that it could not be answered, so that
      // the log gives one reason and not two.
      if (!question.SaidUnanswerable()) log.AddEntry("\tError! No signal file was chosen to import", LOG_INFORMATION);
      return false;
    }
    path = chosen.front();
  }
  // The log's length before the import is handed to EnsureErrorLogged, so that an error logged
  // earlier in the run need not be taken for one about this file.
  const size_t mark = log.entries.size();
  std::string native = NativePath(path);
  if (ImportTabDelimitedSignals(native, log)) {
    kw::files::MarkDocumentModified();
    return true;
  }
  EnsureErrorLogged(log, mark, path + " could not be read as a tab-delimited signal file");
  return false;
}
