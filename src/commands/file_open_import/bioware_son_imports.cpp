// The imports into the active trial from a file the parameter names (or the open dialog gives):
// the force-plate channels of a Kistler BioWare file and the ADC channels of a SON data file.
// Both read the file whole, check its rate against the trial and only then change the trial; the
// trial then holds floating-point data (a negative point scale).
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
#include "data/row.h"
#include "importers/bioware_file.h"
#include "importers/son_file.h"
#include "importers/text_bytes.h"

using kw::analogimport::ImporterTexts;
using kw::analogimport::NewChannel;
using kw::analogimport::RefuseFile;
using kw::analogimport::RefuseUnreadable;

namespace {

// ImportBiowareFile compares the rates itself and logs these two lines directly; the struct also
// goes to the shared helpers for their own messages.
ImporterTexts BiowareTexts() {
  ImporterTexts t;
  t.nonMultiple = {"\tError! The ANALOG sampling rate is a non integer multiple of the POINT rate.", LOG_INFORMATION};
  t.differentRate = {"\tError! Analog data exists in the current C3D File.  The ANALOG sampling rate must be the same "
                     "as the exising C3D file's analog data sampling rate.",
                     LOG_INFORMATION};
  return t;
}

// Unlike the BioWare texts, these are not logged by the importer: they are handed to
// CheckAnalogRate, which decides on the rate of a SON file.
ImporterTexts SonTexts() {
  ImporterTexts t;
  t.nonMultiple = {"\tError: The ANALOG sampling rate is a non integer multiple of the POINT rate.", LOG_INFORMATION};
  t.differentRate = {"\tError: The ANALOG sampling rate is different from the rate of the file's other channels.",
                     LOG_INFORMATION};
  return t;
}

// ----------------------------------- SON -----------------------------------

struct SonAdcChannel {
  // The channel's index in the file, from 0. It differs from the position in the list as soon as a
  // channel of another kind comes before it, and reading the samples needs this one.
  int number = 0;
  std::string label;
};

// The title as a label, made unique among the labels before it; an untitled channel is
// "Channel <n>" with its number from 1.
std::string SonLabel(const std::string& title, int number, const std::vector<SonAdcChannel>& before) {
  // Three channels titled "EMG" become "EMG", "EMG (2)" and "EMG (3)": for the third, the plain
  // label and the numbered one both count, so same is 2. Titles are compared without regard to
  // case. The channel with index 0 and no title is "Channel 1".
  std::string label = TrimmedBlanks(title);
  if (label.empty()) label = "Channel " + std::to_string(number + 1);
  int same = 0;
  for (const SonAdcChannel& channel : before)
    if (CompareNoCase(channel.label, label) == 0 || channel.label.starts_with(label + " (")) ++same;
  return same == 0 ? label : label + " (" + std::to_string(same + 1) + ")";
}

// The values of one ADC channel placed by their time: index (time − first) ÷ interval, negated,
// -999999 in the pauses between blocks; at most count values, and never past the channel's last
// time.
std::vector<float> ReadSonChannel(kw::importers::ISonFile& file, int channel, int32_t interval, size_t count) {
  // Filled with the missing value from the start, so whatever no block reaches, such as a pause or
  // the time after the end, needs no further handling.
  std::vector<float> values(count, kw::analogimport::kMissingSample);
  const int32_t end = file.LastTime(channel);
  if (end < 0 || count == 0) return values;
  // The number of sample places between time 0 and the last time: an end of 1000 with an interval
  // of 10 gives 101. The interval must be above 0, which ImportSonFile checks before it calls
  // this.
  const size_t cap = std::min(count, static_cast<size_t>(end / interval) + 1);
  float buffer[100];
  // Kept in 64 bits, because a block's time plus its length may pass the 32-bit range. It is
  // narrowed only after the test against end has shown that it fits.
  int64_t start = 0;
  int32_t first = -1, previous = -1;
  for (;;) {
    // Preset to the time of the last block: if the read leaves it unchanged there was no progress,
    // and the loop ends instead of reading the same block for ever.
    int32_t at = previous;
    const int n = file.ReadAdc(channel, buffer, 100, static_cast<int32_t>(start), end, at);
    if (n <= 0 || at == previous || at > end) break;
    // Times count from the channel's first sample, so its value lands at index 0 even when
    // recording began later.
    if (first < 0) first = at;
    // With an interval of 10 and the first sample at 50, a block at time 250 begins at index 20.
    // If the block before it ended at index 11, places 12 to 19 keep the missing value.
    const int64_t index = (static_cast<int64_t>(at) - first) / interval;
    if (index >= static_cast<int64_t>(cap)) break;
    for (int i = 0; i < n && index + i < static_cast<int64_t>(cap); ++i) values[index + i] = -buffer[i];
    previous = at;
    // The next read begins one interval after the last sample received: 100 samples from time 250
    // at an interval of 10 lead to 1250.
    start = static_cast<int64_t>(at) + static_cast<int64_t>(n) * interval;
    if (start > end) break;
  }
  return values;
}

// Null means that no extra line is logged, as for ADC channels and those switched off. The texts
// carry their own line breaks.
const char* SonKindLine(int kind) {
  switch (kind) {
    case kw::importers::kSonOff:
    case kw::importers::kSonAdc: return nullptr;
    case kw::importers::kSonEventFall: return "\tEvent on falling edge\n";
    case kw::importers::kSonEventRise: return "\tEvent on rising edge\n";
    case kw::importers::kSonEventBoth: return "\tEvent on both edges\n";
    case kw::importers::kSonMarker: return "\tMarker data\n";
    case kw::importers::kSonAdcMark: return "AdcMark data\n";
    case kw::importers::kSonRealMark: return "RealMark data\n";
    case kw::importers::kSonTextMark: return "TextMark data\n";
    case kw::importers::kSonRealWave: return "RealWave data\n";
    default: return "Error: unknown type\n";
  }
}

bool ImportSonFile(C3DFile& trial, const std::string& path, CProcessingLog& log) {
  static const ImporterTexts texts = SonTexts();
  const size_t mark = log.entries.size();
  kw::importers::SonFileReader file;
  if (file.Open(NativePath(path)) < 0) {
    log.AddText("\tError: Couldn't open input file", LOG_INFORMATION);
    return RefuseUnreadable(log, mark, "", path, file.Error());
  }
  // The unit is a divisor in the rate below, so zero, negative, infinite and not-a-number values
  // are all turned away here.
  const double unit = kw::importers::SonTimeUnit(file);
  if (!std::isfinite(unit) || !(unit > 0.0))
    return RefuseFile(log, mark, "\tError: The time unit of the file is not above 0", path);
  // Every channel's line; the ADC channels must share one sample interval.
  std::vector<SonAdcChannel> adc;
  // 0 stands for no ADC channel seen yet. The first one sets the interval, and each later one must
  // match it, because a trial has a single analog rate.
  int32_t interval = 0;
  size_t longestTitle = 0;
  for (int c = 0; c < file.ChannelCount(); ++c) {
    const std::string title = file.Title(c);
    std::string entry;
    log.AddString(FormatString(entry, "%2d [%s] is Adc data\n", c, title.c_str()), LOG_INFORMATION);
    // Taken over the titles of all channels, also those that are logged but not imported.
    longestTitle = std::max(longestTitle, title.size());
    const int kind = file.Kind(c);
    if (const char* line = SonKindLine(kind)) log.AddText(line, LOG_INFORMATION);
    // Other kinds end here with their log lines; their sample interval is neither read nor
    // checked.
    if (kind != kw::importers::kSonAdc) continue;
    const int32_t d = file.SampleInterval(c);
    if (d <= 0)
      return RefuseFile(log, mark, "\tError: The sample interval of channel " + std::to_string(c) + " is not above 0",
                        path);
    if (interval == 0) interval = d;
    if (d != interval)
      return RefuseFile(log, mark,
                        "\tError: Channel " + std::to_string(c) +
                            " is sampled at another rate than the file's first ADC channel",
                        path);
    // SonLabel sees the channels collected so far, so the label is unique among the imported ones;
    // titles of other kinds do not count.
    adc.push_back({c, SonLabel(title, c, adc)});
  }
  if (adc.empty()) return RefuseFile(log, mark, "\tError: The file holds no ADC channel", path);
  // The interval is in units of the file's clock: a unit of 0.00001 seconds and an interval of 100
  // make 0.001 seconds a sample, a rate of 1000.
  const double rate = 1.0 / (unit * interval);
  const kw::analogimport::RateDecision decision =
      kw::analogimport::CheckAnalogRate(trial, path, rate, adc.size(), texts, log);
  if (!decision.ok) return RefuseFile(log, mark, "", path);
  // What the trial's frames can take: 10 samples per frame and 300 frames make 3000. A negative
  // frame count is read as 0, which gives empty channels instead of a huge size.
  const size_t length = static_cast<size_t>(decision.samplesPerFrame) *
                        static_cast<size_t>(std::max(trial.m_FrameCount, 0));
  std::vector<std::vector<float>> samples;
  // All samples are in memory before the first change to the trial, and the file can be closed.
  for (const SonAdcChannel& channel : adc) samples.push_back(ReadSonChannel(file, channel.number, interval, length));
  file.Close();

  // Every check passed: the trial changes from here on.
  if (decision.setRate) {
    trial.SetAnalogRate(decision.rate);
    trial.SetAnalogToPointRatio(decision.samplesPerFrame);
  }
  // Built in the order of adc, as samples was; the storing below pairs rows and samples by index.
  std::vector<NewChannel> channels;
  std::vector<std::string> labels;
  for (const SonAdcChannel& one : adc) {
    NewChannel channel;
    channel.label = channel.description = one.label;
    channel.units = "V";
    channels.push_back(channel);
    labels.push_back(one.label);
  }
  kw::analogimport::SetLabelWidths(trial, labels, texts);
  trial.m_AnalogLabelRecordSizes[3] = static_cast<int32_t>(std::min<size_t>(std::max<size_t>(longestTitle, 1), 255));
  const std::vector<CRow*> rows = kw::analogimport::AddOrReuseChannels(trial, channels, texts, log, false);
  if (rows.empty()) return RefuseFile(log, mark, "", path);
  // m_AnalogUsed is read after the new channels were added, so this sets "V" for the channels the
  // trial already had as well.
  trial.SetAnalogUnits(std::vector<std::string>(static_cast<size_t>(trial.m_AnalogUsed), "V"));
  kw::analogimport::StoreChannelSamples(trial, rows, samples, path, log);
  kw::analogimport::MakePointScaleNegative(trial);
  return true;
}

// --------------------------------- BioWare ---------------------------------

bool ImportBiowareFile(C3DFile& trial, const std::string& path, CProcessingLog& log) {
  static const ImporterTexts texts = BiowareTexts();
  const size_t mark = log.entries.size();
  std::string bytes, error;
  if (!kw::importers::ReadFileBytes(NativePath(path), bytes, error)) return RefuseUnreadable(log, mark, "", path, error);
  kw::importers::CBioWareforWindowsDoc document;
  if (!document.Load(bytes, error))
    return RefuseFile(log, mark, "\tError! The BioWare file " + path + " was refused: " + error, path);
  // A trial without analog channels takes the file's rate; one with channels must have it.
  const double fileRate = document.acquisition.a6;
  // Checked before the point rate, and without resampling: a trial that already has channels is
  // refused if its rate is not the same.
  if (trial.m_AnalogUsed > 0 && static_cast<double>(trial.GetAnalogRate()) != fileRate) {
    kw::analogimport::LogLine(log, texts.differentRate);
    return RefuseFile(log, mark, "", path);
  }
  const double p = kw::analogimport::CheckedPointRate(trial, log);
  if (p < 1.0) return RefuseFile(log, mark, "", path);
  // Written as a negated comparison so that a rate that is not a number fails as well. The rate is
  // cut to a whole number first: 1000.4 counts as 1000, which fits a point rate of 50 but leaves
  // 40 over at 60 and is refused.
  if (!(fileRate < 2.0e9) || std::fmod(std::trunc(fileRate), p) != 0.0) {
    kw::analogimport::LogLine(log, texts.nonMultiple);
    return RefuseFile(log, mark, "", path);
  }
  const kw::analogimport::RateDecision decision = kw::analogimport::CheckSamplesPerFrame(
      trial, path, std::trunc(fileRate) / p, trial.m_AnalogUsed, texts, log);
  if (!decision.ok) return RefuseFile(log, mark, "", path);

  // Every check passed: the trial changes from here on.
  const size_t existing = static_cast<size_t>(trial.m_AnalogUsed);
  trial.SetAnalogRate(static_cast<float>(fileRate));
  trial.SetAnalogToPointRatio(decision.samplesPerFrame);
  std::vector<NewChannel> channels;
  std::vector<std::string> labels;
  std::vector<std::vector<float>> samples;
  // The forces are stored in newtons as they are; a channel scale of 1 ÷ g times the general scale
  // g gives 1.
  const float g = kw::analogimport::GeneralScale(trial);
  for (size_t k = 0; k < document.plates.size(); ++k) {
    // Plates are numbered from 1 in the labels but from 0 in the document. Channels, labels and
    // samples grow together, plate after plate, and have to stay in step.
    const std::vector<std::string> plateLabels = kw::importers::BioWareChannelLabels(static_cast<int>(k + 1));
    for (size_t c = 0; c < plateLabels.size(); ++c) {
      NewChannel channel;
      channel.label = channel.description = plateLabels[c];
      channel.units = "N";
      channel.scale = 1.0f / g;
      channels.push_back(channel);
      labels.push_back(plateLabels[c]);
      // The forces are moved out of the document, which must not be read for them afterwards.
      samples.push_back(std::move(document.plates[k].forces[c]));
    }
  }
  kw::analogimport::SetLabelWidths(trial, labels, texts);
  // The channels the trial had are in volts; the plates' forces in newtons.
  trial.SetAnalogUnits(std::vector<std::string>(existing, "V"));
  std::vector<CRow*> rows;
  // A file without plates is no failure: no channel is requested and the rest runs on empty lists.
  // An empty result counts as a refusal only when channels were asked for.
  if (!channels.empty()) {
    rows = kw::analogimport::AddOrReuseChannels(trial, channels, texts, log, true);
    if (rows.empty()) return RefuseFile(log, mark, "", path);
  }
  trial.m_AnalogLabelRecordSizes[3] = 0;
  kw::analogimport::StoreChannelSamples(trial, rows, samples, path, log);
  kw::analogimport::MakePointScaleNegative(trial);
  return true;
}

}  // namespace

CCommandImportSONDataAnalogSignals::CCommandImportSONDataAnalogSignals() {
  SetNames({"Import_Analog_SON_Signals", "Import_SON_Data_Analog_Signals"});
  Description = "Imports analog data from a SON data file (.smr/spike2) into a c3d file.";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
}

bool CCommandImportSONDataAnalogSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  // With FILE_NAME empty the path comes from the open dialog. The file is settled before the
  // active trial is looked up, and an empty path ends the command there.
  const std::string path = kw::analogimport::ParameterOrChosenFile(
      *this, "FILE_NAME", "Open data file", "SMR Files (*.smr)|*.smr|ALL Files (*.*)|*.*|", log,
      "\tError: No input file");
  if (path.empty()) return false;
  C3DFile* trial = kw::analogimport::ActiveTrial(log, "\tError: Unnable to obtain the active file!");
  // The trial is tested first, so the import is not reached without an active one; its result is
  // the command's.
  return trial != nullptr && ImportSonFile(*trial, path, log);
}

CCommandImportBiowareDataAnalogSignals::CCommandImportBiowareDataAnalogSignals() {
  SetNames({"Import_Analog_Bioware_Signals", "Import_Bioware_Data_Analog_Signals"});
  Description = "Imports analog data from a Bioware (kistler) v3 file (.dat) into a c3d file.";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
}

// Runs like the SON command: parameters, then the file, then the active trial, each a condition
// for the next, so nothing is read or changed until all three are there.
bool CCommandImportBiowareDataAnalogSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string path = kw::analogimport::ParameterOrChosenFile(
      *this, "FILE_NAME", "Open data file", "Bioware (kistler) Files (*.dat)|*.dat|ALL Files (*.*)|*.*|", log,
      "Error! - No input file");
  if (path.empty()) return false;
  C3DFile* trial = kw::analogimport::ActiveTrial(log, "Error! - Unnable to obtain the active file!");
  return trial != nullptr && ImportBiowareFile(*trial, path, log);
}
