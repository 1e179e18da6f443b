/*
 * Brings the channels of external analog files into the selected C3D trials. ImportIntoSelection
 * drives the work: for each trial it finds and reads the input file, selects channels and checks
 * the rate, and only then changes the trial. After that it sets label widths and rate, creates or
 * refills the signals, stores scaled samples fitted to the trial's length, and recomputes force
 * platforms and analog time. ImporterTexts carries the messages and the switches by which
 * importers differ, and an empty text in it means silence or a default message. The helpers report
 * through the shared log, where a mark taken before a step tells EnsureErrorLogged which entries
 * belong to it.
 */
#include "commands/file_open_import/analog_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "commands/file_management/file_command_support.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/program_messages.h"
#include "core/refusal_line.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/force_signals.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/text_bytes.h"
#include "pipeline/command_base.h"
#include "platform/file_access.h"

namespace kw::analogimport {

namespace {

// The search goes on behind the inserted name. Otherwise a file name that itself contains "%s"
// would be replaced again and again without end.
std::string WithName(std::string text, const std::string& name) {
  for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size()))
    text.replace(at, 2, name);
  return text;
}

// Halves away from zero, as the rate checks round.
double RoundedRate(double value) { return value < 0.0 ? std::ceil(value - 0.5) : std::floor(value + 0.5); }

// A severity of 0 or less switches the message off.
void LogMessage(CProcessingLog& log, int32_t id, const std::string& name, int32_t severity) {
  if (severity > 0) log.AddEntry(FormatMessageText1(id, name), severity);
}

}  // namespace

void LogLine(CProcessingLog& log, const ImportLine& line, const std::string& name) {
  if (!line.text.empty()) log.AddEntry(WithName(line.text, name), line.severity);
}

// Returns false in every case, so a caller can refuse and return in one statement. The mark is
// taken before line is added, so that line counts as part of this refusal.
bool Refuse(CProcessingLog& log, const std::string& line, const std::string& reason) {
  const size_t mark = log.entries.size();
  if (!line.empty()) log.AddEntry(line, LOG_INFORMATION);
  EnsureErrorLogged(log, mark, reason);
  return false;
}

// Sets only these three texts; whatever else the importer put into texts stays.
void SetAbortedBecauseLines(ImporterTexts& texts, int32_t severity) {
  texts.nonMultiple = {
      "\tError! Processing Aborted because the ANALOG sampling rate is a non integer multiple of the POINT rate.",
      severity};
  texts.differentRate = {
      "\tError! Processing Aborted because the ANALOG sampling rate is different from the current rae.", severity};
  texts.cannotCreate = {"\tError! Processing Aborted because Kestrova could not create one of the Analog Signals.",
                        severity};
}

// The callback's result means "go on", not "imported": true moves to the next trial even if this
// one was skipped, false ends the walk and becomes the result. Trials handled before that keep
// their changes.
bool ForEachSelectedTrial(const ImporterTexts& texts, CProcessingLog& log,
                          const std::function<bool(C3DFile&, const std::string& name)>& import) {
  for (const std::string& name : kw::files::SelectedNames()) {
    LogMessage(log, texts.fileMessage, name, texts.fileSeverity);
    auto* trial = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    if (trial == nullptr) {
      log.AddEntry("\tInfo! " + name + " is not an open C3D file; it is passed over", LOG_INFORMATION);
      continue;
    }
    if (!import(*trial, name)) return false;
  }
  return true;
}

// For "data/walk.c3d" and suffix "_emg.txt", an empty folder asks CompanionOf about
// "data/walk_emg.txt", while folder "in/" gives "in/walk_emg.txt". The folder is put in front as
// it stands, so it must end with its separator.
std::string InputPathFor(const std::string& trialPath, const std::string& folder, const std::string& suffix,
                         bool wholePathWithoutDot, CProcessingLog* log) {
  const size_t dot = trialPath.rfind('.');
  // Without a dot in the path, wholePathWithoutDot decides whether the whole path or nothing
  // serves as the base.
  const std::string base = dot != std::string::npos ? trialPath.substr(0, dot) : wholePathWithoutDot ? trialPath : "";
  if (folder.empty()) {
    if (base.empty()) return suffix;
    const kw::core::CompanionFile found = kw::core::CompanionOf(trialPath, base + suffix);
    if (log != nullptr && !found.stale.empty())
      log->AddString("\tWarning! " + kw::core::StaleCompanionNote(trialPath, found, "file of its name"), LOG_WARNING);
    return found.path;
  }
  const size_t slash = base.find_last_of("\\/");
  return folder + (slash == std::string::npos ? base : base.substr(slash + 1)) + suffix;
}

// Puts the input's name behind the severity word: "\tWarning! row 3 is short" becomes "\tWarning!
// a.txt: row 3 is short". A line that already holds the name, or has neither word, is returned
// unchanged.
std::string NamingFile(const std::string& line, const std::string& inputName) {
  if (inputName.empty() || line.find(inputName) != std::string::npos) return line;
  for (const char* word : {"Warning! ", "Error! "}) {
    const size_t at = line.find(word);
    if (at != std::string::npos) return line.substr(0, at + std::strlen(word)) + inputName + ": " + line.substr(at + std::strlen(word));
  }
  return line;
}

// Tries the suffixes in order and stops at the first file that can be read. On failure name holds
// the last path tried, which the caller's message then shows.
bool ReadInputFile(const std::string& trialPath, const std::string& folder, const ImporterTexts& texts,
                   std::string& name, std::string& bytes, std::string* unreadable, CProcessingLog* log) {
  for (const std::string& suffix : texts.suffixes) {
    name = InputPathFor(trialPath, folder, suffix, texts.wholePathWithoutDot, log);
    std::string error;
    if (!name.empty() && kw::importers::ReadFileBytes(NativePath(name), bytes, error)) return true;
    // The first name that is there but cannot be read, with the system's reason.
    if (unreadable != nullptr && unreadable->empty() && !name.empty())
      if (const std::string why = kw::platform::WhyFileUnreadable(NativePath(name)); why != "does not exist")
        *unreadable = name + " could not be read: " + (why.empty() ? error : "it " + why);
  }
  return false;
}

// Tells three results apart: read, nextTrial when only this trial is to be skipped, and
// endCommand. For a missing file openFailureEndsCommand chooses between the last two; for a
// refused one the reader does, through refusalEndsCommand.
ReadOutcome ReadTrialInput(const C3DFile& trial, const std::string& folder, const ImporterTexts& texts,
                           const std::function<importers::AnalogFileRead(std::string_view bytes)>& reader,
                           CProcessingLog& log, importers::AnalogFileRead& read, std::string& inputName) {
  const size_t mark = log.entries.size();
  std::string bytes;
  std::string unreadable;
  if (!ReadInputFile(trial.GetFileName(), folder, texts, inputName, bytes, &unreadable, &log)) {
    if (texts.openFailure.text.empty())
      log.AddMessageArg(25033, inputName);
    else
      LogLine(log, texts.openFailure, inputName);
    // A file that is there but cannot be read (a directory, a FIFO, no permission) is said with the
    // system's reason.
    if (!unreadable.empty())
      log.AddEntry(std::string("\t") + (texts.openFailureEndsCommand ? "Error! " : "Warning! ") + unreadable,
                   texts.openFailureEndsCommand ? LOG_ERROR : LOG_WARNING);
    if (!texts.openFailureEndsCommand) return ReadOutcome::nextTrial;
    EnsureErrorLogged(log, mark, inputName + " could not be opened");
    return ReadOutcome::endCommand;
  }
  LogMessage(log, 24002, inputName, texts.openedSeverity);
  // bytes lives only until this function returns, so what the reader returns must own its data and
  // not point into the view.
  read = reader(bytes);
  // The notes are logged before ok is looked at, so a refused file shows them too.
  for (const importers::ReaderNote& note : read.notes) log.AddEntry(NamingFile(note.text, inputName), note.severity);
  if (read.ok) {
    // Repeated labels are separated here, before SelectChannels compares them with the trial's.
    NameRepeatedChannels(read.channels, inputName, log);
    return ReadOutcome::read;
  }
  if (read.refusal.text.empty())
    LogLine(log, texts.unreadable, inputName);
  else
    log.AddEntry(NamingFile(read.refusal.text, inputName), read.refusal.severity);
  EnsureErrorLogged(log, mark, inputName + " was refused");
  return read.refusalEndsCommand ? ReadOutcome::endCommand : ReadOutcome::nextTrial;
}

// Returns indices into channels, in file order, and may change labels in place. An index is left
// out when its label exists in the trial and neither replacing nor renaming is allowed.
std::vector<size_t> SelectChannels(const C3DFile& trial, std::vector<importers::AnalogFileChannel>& channels,
                                   bool replace, const ImporterTexts& texts, CProcessingLog& log) {
  std::vector<size_t> selected;
  for (size_t k = 0; k < channels.size(); ++k) {
    importers::AnalogFileChannel& channel = channels[k];
    // With replace set, an existing label is kept as it is, and CreateOrRefill later finds that
    // signal and refills it.
    if (replace || trial.FindAnalogIndex(channel.label) < 0) {
      selected.push_back(k);
      continue;
    }
    if (texts.exists.text.empty())
      log.AddMessageArg(24167, channel.label);
    else
      LogLine(log, texts.exists, channel.label);
    if (!texts.renameExisting) continue;
    // Only the trial's labels are consulted, not the new labels of the other channels.
    for (int d = 2;; ++d) {
      // If the trial holds "EMG" and "EMG_2", an incoming "EMG" becomes "EMG_3". The number is
      // always added to the original label, so suffixes don't pile up.
      const std::string label = channel.label + "_" + std::to_string(d);
      if (trial.FindAnalogIndex(label) < 0) {
        channel.label = label;
        break;
      }
    }
    LogLine(log, texts.renamed, channel.label);
    selected.push_back(k);
  }
  return selected;
}

void SetLabelWidths(C3DFile& trial, const std::vector<std::string>& selectedLabels, const ImporterTexts& texts) {
  // Both names are references into the trial, so each assignment below changes its stored widths
  // directly.
  int32_t& labels = trial.m_AnalogLabelRecordSizes[1];
  int32_t& descriptions = trial.m_AnalogLabelRecordSizes[3];
  // A trial without analog channels starts from width 4, whatever was stored before.
  if (trial.m_AnalogUsed == 0) {
    labels = descriptions = 4;
    if (texts.signedFormatWhenNew) trial.SetAnalogFormat("SIGNED");
  }
  if (texts.widths == ImporterTexts::Widths::atLeastFour) {
    labels = std::max(labels, 4);
    descriptions = std::max(descriptions, 4);
  } else {
    for (const std::string& label : selectedLabels) {
      // From a width of 4, a label of 3 characters changes nothing and one of 10 sets both widths
      // to 10. Lengths count up to 255 at most.
      const auto length = static_cast<int32_t>(std::min<size_t>(label.size(), 255));
      if (length > labels) labels = descriptions = length;
    }
  }
  // Comes last because it overrides the label width found above; a negative setting turns it off.
  if (texts.labelWidthWithoutDescriptions >= 0 && descriptions < 1) labels = texts.labelWidthWithoutDescriptions;
}

// Compares rounded rates: 999.7 Hz over a POINT rate of 100 counts as 1000 / 100 and gives 10
// samples per frame. The default decision returned on a refusal changes nothing, since the trial
// is const here.
RateDecision CheckAnalogRate(const C3DFile& trial, const std::string& source, double rate, size_t channelsCompared,
                             const ImporterTexts& texts, CProcessingLog& log) {
  const double r = RoundedRate(rate);
  // Written as !(r > 0.0) so that NaN is caught as well. A rate of 0.4 rounds to 0 and is refused
  // too.
  if (!std::isfinite(rate) || !(r > 0.0)) {
    log.AddEntry(NamingFile("\tError! Processing aborted because the ANALOG sampling rate is not a number above 0", source),
                 LOG_INFORMATION);
    return {};
  }
  const float stored = trial.m_PointRate;
  // A stored POINT rate of exactly 0 is treated as 1, which keeps the division and the remainder
  // below defined.
  const double p = stored == 0.0f ? 1.0 : RoundedRate(stored);
  if (!std::isfinite(p) || !(p >= 1.0)) {
    log.AddEntry("\tError! Processing aborted because the POINT rate of the file is below 1", LOG_INFORMATION);
    return {};
  }
  // 1000 over 120 leaves a remainder of 40 and is refused; 1200 over 120 leaves none.
  if (std::fmod(r, p) != 0.0) {
    LogLine(log, texts.nonMultiple);
    return {};
  }
  RateDecision decision = CheckSamplesPerFrame(trial, source, r / p, channelsCompared, texts, log);
  // Replaces the rate worked out from the unrounded POINT rate. With 59.94 and 1200 the ratio is
  // 20, and the callee's 20 * 59.94 = 1198.8 gives way to the 1200 asked for.
  decision.rate = static_cast<float>(r);
  return decision;
}

RateDecision CheckSamplesPerFrame(const C3DFile& trial, const std::string& source, double q, size_t channelsCompared,
                                  const ImporterTexts& texts, CProcessingLog& log) {
  RateDecision decision;
  // Also true for NaN, which must not reach the integer cast further down.
  if (!(q >= 1.0)) {
    log.AddEntry(NamingFile("\tError! Processing aborted because the ANALOG sampling rate gives no sample per POINT frame",
                            source),
                 LOG_INFORMATION);
    return decision;
  }
  if (q > 65535.0) {
    log.AddEntry(NamingFile("\tError! Processing aborted because the ANALOG sampling rate gives more than 65535 samples "
                            "per POINT frame",
                            source),
                 LOG_INFORMATION);
    return decision;
  }
  // The product is formed in double, so it can't overflow before the comparison: 65535 samples
  // over 40000 frames make 2621400000, more than an int32_t holds.
  if (q * std::max(trial.m_FrameCount, 0) > std::numeric_limits<int32_t>::max()) {
    log.AddEntry(NamingFile("\tError! Processing aborted because the channels would hold more samples than a signal can",
                            source),
                 LOG_INFORMATION);
    return decision;
  }
  // The range checks above make this cast well defined. It drops a fraction, so a caller passing
  // 2.5 gets 2; CheckAnalogRate passes whole ratios only.
  decision.samplesPerFrame = static_cast<int32_t>(q);
  decision.rate = static_cast<float>(decision.samplesPerFrame * (trial.m_PointRate == 0.0f ? 1.0 : trial.m_PointRate));
  // The rate may be set when the trial has no analog channels or when as many are compared as it
  // has. Otherwise channels that stay would share the new rate, so the ratio must equal the
  // trial's.
  if (trial.m_AnalogUsed == 0 || static_cast<size_t>(trial.m_AnalogUsed) == channelsCompared) {
    decision.setRate = true;
  } else if (trial.m_AnalogSamplesPerFrame != decision.samplesPerFrame) {
    LogLine(log, texts.differentRate);
    // ok is still false here, which is what marks the refusal.
    return decision;
  }
  decision.ok = true;
  return decision;
}

// Does nothing when the import joins channels at the trial's present rate. When it sets a rate it
// also resets the general scale to 1, so callers must read GeneralScale after this call, not
// before.
void ApplyAnalogRate(C3DFile& trial, const RateDecision& decision) {
  if (!decision.setRate) return;
  trial.SetAnalogRate(decision.rate);
  trial.SetAnalogToPointRatio(decision.samplesPerFrame);
  trial.SetAnalogGenScale(1.0f);
}

// Returns one row for each channel, in the same order, with its samples emptied for the caller to
// fill. An empty result means that the channels could not be added or found, and the reason has
// been logged.
std::vector<CRow*> CreateOrRefill(C3DFile& trial, std::vector<NewChannel>& channels, const ImporterTexts& texts,
                                  CProcessingLog& log, const std::string& inputName) {
  std::vector<CRow*> rows;
  CDataTable* table = trial.m_pDataTable;
  // Renaming can create a repeat: if the trial holds "EMG", a file's "EMG" becomes "EMG_2" beside
  // the file's own "EMG_2". Left alone, the second would find the first one's signal and overwrite
  // its samples.
  NameRepeatedChannels(channels, inputName, log);
  // The new channels are added all or none: channels the section has no room for would refuse
  // every later save of the trial. The groups the callers write after them are written within.
  bool made = true, added = false;
  std::string unwritten;
  const bool whole = trial.AddItemsTogether(
      [&] {
        for (const NewChannel& channel : channels) {
          auto find = [&] {
            return table != nullptr
                       ? table->FindSignal(trial.GetFileName(), channel.label, SignalTypes::ANALOG, false, "")
                       : nullptr;
          };
          // A signal that is found keeps its label record; the scale, offset, units and
          // description of the channel are used only for a new one.
          CRow* row = find();
          if (row != nullptr) {
            LogLine(log, texts.refilled, channel.label);
          } else {
            C3DFile::AnalogChannelRecord record;
            record.label = channel.label;
            record.scale = channel.scale;
            record.offset = channel.offset;
            record.description = channel.description;
            record.units = channel.units;
            trial.AddAnalogChannel(record);
            added = true;
            // The row is looked up again after the channel is added. Without a data table the
            // lookup gives null and the import ends as "cannot create".
            row = find();
            if (row == nullptr) {
              made = false;
              break;
            }
          }
          rows.push_back(row);
        }
        if (added) trial.UpdateParameterGroups();
      },
      unwritten);
  if (!whole) {
    kw::core::LogRefusal(log, trial.GetFileName() + " is left without the channels of " +
                       (inputName.empty() ? std::string("the import") : inputName) + ": " + unwritten + ".");
    return {};
  }
  if (!made) {
    LogLine(log, texts.cannotCreate);
    return {};
  }
  // Old samples are cleared only after both failure checks, so a refusal doesn't empty signals
  // that were to be refilled.
  for (CRow* row : rows) {
    // A refilled signal takes the rate too: the import may have set a new one.
    row->rate = trial.GetAnalogRate();
    row->pointRate = trial.GetPointRate();
    row->samples.clear();
  }
  return rows;
}

// Turns the rows into channel numbers, which start at 1 while FindAnalogIndex starts at 0: index 0
// is passed as channel 1. Null rows and signals the trial doesn't list are left out.
void RecomputePlatformsOfImport(C3DFile& trial, const std::vector<CRow*>& rows, const std::string& inputName,
                               CProcessingLog& log) {
  std::vector<int> channels;
  for (const CRow* row : rows) {
    const int index = row != nullptr ? trial.FindAnalogIndex(row->signalName) : -1;
    if (index >= 0) channels.push_back(index + 1);
  }
  const std::string said = ::RecomputePlatformsReading(trial, channels, inputName);
  if (!said.empty()) log.AddString("\tWarning! " + said, LOG_WARNING);
}

namespace {

// Serves both channel types through their label and description members. The names are worked out
// on a separate list, so the old label is still at hand for the warning.
template <typename Channel>
void NameRepeatedLabels(std::vector<Channel>& channels, const std::string& inputName, CProcessingLog& log) {
  std::vector<std::string> labels;
  for (const Channel& channel : channels) labels.push_back(channel.label);
  if (NameRepeats(labels) == 0) return;
  for (size_t k = 0; k < channels.size(); ++k) {
    if (labels[k] == channels[k].label) continue;
    log.AddEntry("\tWarning! " + (inputName.empty() ? std::string() : inputName + ": ") + "it names two channels " +
                     channels[k].label + "; the repeat is named " + labels[k],
                 LOG_WARNING);
    // A description that repeats the label follows it.
    if (channels[k].description == channels[k].label) channels[k].description = labels[k];
    // Assigned last, because the warning and the description test above still need the old label.
    channels[k].label = labels[k];
  }
}

}  // namespace

void NameRepeatedChannels(std::vector<NewChannel>& channels, const std::string& inputName, CProcessingLog& log) {
  NameRepeatedLabels(channels, inputName, log);
}

void NameRepeatedChannels(std::vector<importers::AnalogFileChannel>& channels, const std::string& inputName,
                          CProcessingLog& log) {
  NameRepeatedLabels(channels, inputName, log);
}

// NaN stands for a missing sample and becomes scaling.missing, which is neither scaled nor
// negated. Other values go through the factors in order: 12 with divisors 2 and 3, factor 4 and
// negate gives 12 / 2 / 3 * 4 = 8, then -8.
void ScaleSamples(std::vector<float>& samples, const SampleScaling& scaling) {
  // With all factors at 1 the arithmetic is skipped and values keep their exact bits; missing
  // samples are still replaced.
  const bool plain = scaling.divideBy == 1.0f && scaling.thenDivideBy == 1.0f && scaling.multiplyBy == 1.0f &&
                     !scaling.negate;
  for (float& v : samples) {
    if (std::isnan(v)) {
      v = scaling.missing;
    } else if (!plain) {
      v = v / scaling.divideBy / scaling.thenDivideBy * scaling.multiplyBy;
      if (scaling.negate) v = -v;
    }
  }
}

// Makes every row exactly count samples long and reports at most one padding and one dropping
// message for the file. With rows of 95 and 110 samples and a count of 100, the first gains five
// zeros, the second loses ten, and both messages appear.
void FitLength(const std::vector<CRow*>& rows, size_t count, const std::string& inputName,
               CProcessingLog& log) {
  size_t shortest = count, longest = 0;
  for (const CRow* row : rows) {
    shortest = std::min(shortest, row->samples.size());
    longest = std::max(longest, row->samples.size());
  }
  if (shortest < count)
    log.AddMessageArgs(kw::messages::kAnalogSamplesPadded, inputName,
                       std::to_string(shortest) + " of the " + std::to_string(count));
  if (longest > count)
    log.AddMessageArgs(kw::messages::kAnalogSamplesDropped, inputName,
                       std::to_string(count) + " of the " + std::to_string(longest));
  for (CRow* row : rows) row->samples.resize(count, 0.0f);
}

// The result is used as a divisor, so a stored scale that is zero, negative, NaN or infinite is
// read as 1.
float GeneralScale(const C3DFile& trial) {
  const float g = trial.m_AnalogGenScale;
  return g > 0.0f && std::isfinite(g) ? g : 1.0f;
}

// Needs the trial's final rate, ratio and frame count, so it belongs after ApplyAnalogRate.
// Without a data table it does nothing.
void RebuildAnalogTime(C3DFile& trial, const AnalogTimeRule& rule) {
  CDataTable* table = trial.m_pDataTable;
  if (table == nullptr) return;
  const std::string& name = table->AnalogTimeSignalName;
  CRow* row = table->FindSignal(trial.GetFileName(), name, SignalTypes::FRAME_NUMBERS, false, "");
  if (row == nullptr) {
    auto made = std::make_unique<CRow>(trial.GetFileName(), name, "", SignalTypes::FRAME_NUMBERS, 0);
    made->componentsStored = made->componentsUsed = 1;
    // A rate of 0 would read as the point rate: a new signal takes the analog rate.
    made->rate = trial.GetAnalogRate();
    made->pointRate = trial.GetPointRate();
    // If the table refuses the signal, the unique_ptr still owns it and frees it on return.
    if (!table->AddSignal(made.get())) return;
    // Ownership is given up only once the table has accepted the row; releasing earlier would leak
    // a refused one.
    row = made.release();
  } else if (!rule.keepExistingRate) {
    row->rate = trial.GetAnalogRate();
  }
  const size_t m = trial.m_AnalogSamplesPerFrame;
  const auto p = static_cast<double>(trial.GetPointRate());
  const size_t frames = static_cast<size_t>(std::max(trial.m_FrameCount, 0));
  // Values past the channels' length would be times of no sample: the signal ends with them.
  row->componentsStored = row->componentsUsed = 1;
  row->samples.resize(frames * m);
  // Each frame's start is f / p and its samples follow in steps of 1 / (p * m). At a POINT rate of
  // 100 with 10 samples per frame, frame 2, sample 3 is 0.02 + 0.003 = 0.023 s. The sum is made in
  // double and rounded to float once, so no error builds up along the signal.
  for (size_t f = 0; f < frames; ++f)
    for (size_t k = 0; k < m; ++k)
      row->samples[f * m + k] = static_cast<float>(static_cast<double>(f) / p + static_cast<double>(k) / (p * m));
}

// Runs the import for each selected trial; the plan supplies the reader, the optional frequency
// and the scaling functions. The lambda's result tells ForEachSelectedTrial whether to go on.
bool ImportIntoSelection(const AnalogImportPlan& plan, CProcessingLog& log) {
  const ImporterTexts& texts = *plan.texts;
  return ForEachSelectedTrial(texts, log, [&](C3DFile& trial, const std::string&) {
    const size_t mark = log.entries.size();
    // A refusal past the file's reading ends the command or, for some importers, this trial only.
    auto refuse = [&](const std::string& reason) {
      EnsureErrorLogged(log, mark, reason);
      // True lets the walk continue with the next trial, false ends the command.
      return texts.failureSkipsTrial;
    };
    // The samples a channel of the trial can take: at the rate given, or at the most a ratio allows.
    int64_t limit = int64_t{65535} * std::max(trial.m_FrameCount, 0);
    // At 1000 Hz over a POINT rate of 100 and 500 frames the reader is given a limit of 10 * 500 =
    // 5000 samples. An unusable frequency keeps the wide limit here and is refused later by
    // CheckAnalogRate.
    if (plan.frequency) {
      const double p = trial.m_PointRate == 0.0f ? 1.0 : RoundedRate(trial.m_PointRate);
      if (p >= 1.0 && std::isfinite(*plan.frequency))
        limit = static_cast<int64_t>(std::clamp(RoundedRate(*plan.frequency) / p, 0.0, 65535.0)) *
                std::max(trial.m_FrameCount, 0);
    }
    std::string inputName;
    importers::AnalogFileRead read;
    const ReadOutcome outcome = ReadTrialInput(
        trial, plan.folder, texts, [&](std::string_view bytes) { return plan.read(bytes, limit); }, log, read,
        inputName);
    // Anything but a read file has already been logged, so only the choice between next trial and
    // end is left.
    if (outcome != ReadOutcome::read) return outcome == ReadOutcome::nextTrial;
    std::vector<size_t> selected = SelectChannels(trial, read.channels, plan.replaceExisting, texts, log);
    if (selected.empty()) {
      LogLine(log, texts.noChannels);
      return refuse("no channel of " + inputName + " was imported");
    }
    std::vector<std::string> labels;
    for (size_t k : selected) {
      // The trimmed label is used from here on, for the widths and for the new channels. One that
      // is blank throughout is refused while the trial is still unchanged.
      labels.push_back(TrimmedBlanks(read.channels[k].label));
      if (labels.back().empty()) {
        LogLine(log, texts.cannotCreate);
        return refuse("a channel of " + inputName + " has no label");
      }
    }
    // A frequency in the plan wins over the rate read from the file. compareAllChannels decides
    // whether channels that were not selected also count when the whole set is compared with the
    // trial's.
    const RateDecision rate = CheckAnalogRate(trial, inputName, plan.frequency ? *plan.frequency : read.rate,
                                              texts.compareAllChannels ? read.channels.size() : selected.size(),
                                              texts, log);
    if (!rate.ok) return refuse("the rate of " + inputName + " does not fit the file");

    // Every check passed: the trial changes from here on.
    SetLabelWidths(trial, labels, texts);
    // Has to precede the building of the channels, since plan.newScale is given the general scale
    // that this call may reset to 1.
    ApplyAnalogRate(trial, rate);
    std::vector<NewChannel> channels;
    for (size_t i = 0; i < selected.size(); ++i) {
      const importers::AnalogFileChannel& channel = read.channels[selected[i]];
      NewChannel made;
      made.label = labels[i];
      made.description = channel.description.empty() ? labels[i] : channel.description;
      made.units = channel.units;
      // Without a newScale function the channel's scale is 1.
      made.scale = plan.newScale ? plan.newScale(channel, trial, GeneralScale(trial)) : 1.0f;
      channels.push_back(std::move(made));
    }
    const std::vector<CRow*> rows = CreateOrRefill(trial, channels, texts, log, inputName);
    if (rows.empty()) return refuse("a channel of " + inputName + " could not be created");
    trial.UpdateParameterGroups();
    const float g = GeneralScale(trial);
    for (size_t i = 0; i < selected.size(); ++i) {
      importers::AnalogFileChannel& channel = read.channels[selected[i]];
      SampleScaling scaling;
      // By default samples are divided by the general scale; a plan with its own scaling function
      // receives that scale and must account for it itself.
      if (plan.scaling)
        scaling = plan.scaling(channel, trial, g);
      else
        scaling.divideBy = g;
      ScaleSamples(channel.samples, scaling);
      // The samples are moved, not copied, so read.channels holds none for this channel
      // afterwards.
      rows[i]->samples = std::move(channel.samples);
    }
    // Both factors are widened to size_t before they are multiplied, and a negative frame count is
    // taken as 0.
    const size_t length = static_cast<size_t>(trial.m_AnalogSamplesPerFrame) *
                          static_cast<size_t>(std::max(trial.m_FrameCount, 0));
    FitLength(rows, length, inputName, log);
    if (texts.importedFramesSeverity > 0) {
      // Reports either the lines the reader counted or the length of the trial's signals; the two
      // differ when samples were padded or dropped.
      const size_t count = texts.reportLinesRead ? read.sampleLines : length;
      log.AddEntry(FormatMessageText1(25037, std::to_string(count)), texts.importedFramesSeverity);
    }
    trial.UpdateParameterGroups();
    // Runs after the samples are stored and fitted, because the platform values are to be
    // recomputed from the new signals.
    RecomputePlatformsOfImport(trial, rows, inputName, log);
    AnalogTimeRule rule;
    rule.keepExistingRate = texts.keepAnalogTimeRate;
    RebuildAnalogTime(trial, rule);
    kw::files::MarkDocumentModified();
    return true;
  });
}

// Returns nothing for text that isn't a number of 0 or more, after logging message 25034 at the
// caller's severity. A 0 is accepted here and refused only by CheckAnalogRate.
std::optional<double> ReadFrequencyParameter(const CCommandBase& command, CProcessingLog& log, int32_t severity) {
  const std::string text = command.GetValue("FREQUENCY");
  // The whole text, a number of 0 or more ("100abc" and "120,5" are none).
  const std::optional<double> value = kw::core::TypedNumber(text, kw::core::NumberPrecision::kDouble, 0.0);
  if (!value) {
    log.AddEntry(GetMessageText(25034), severity);
    return std::nullopt;
  }
  return *value;
}

}  // namespace kw::analogimport
