// The binary analog imports: Motion Analysis ANB files beside the trials, NDI V# and O# files
// found from a trial's name or given by path (the Dudozazer reader runs this one for the files
// beside a marker file), and DATAPAC ".pbr" and ".dat" pairs. Each file is parsed and checked
// whole against the trial before the trial changes; the message boxes of a format become lines of
// the log, so nothing waits for a user in a run.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "commands/file_open_import/analog_import.h"
#include "commands/file_open_import/file_open.h"
#include "commands/file_open_import/vendor_import_commands.h"
#include "commands/file_open_import/vendor_import_support.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/binary_analog_readers.h"
#include "importers/ndi_readers.h"
#include "importers/text_bytes.h"
#include "numerics/interpolation.h"
#include "pipeline/file_patterns.h"
#include "pipeline/interaction.h"

using kw::analogimport::ImporterTexts;
using kw::analogimport::NewChannel;
using kw::analogimport::RefuseFile;
using kw::analogimport::RefuseUnreadable;
using kw::pipeline::Trimmed;

namespace {

// The texts left unset keep the defaults of ImporterTexts. ImportAnbFile logs noChannels itself
// when no channel of the file is selected; the others go along with the struct to the shared
// helpers, so a wording change here reaches this importer and no other.
ImporterTexts AnbTexts() {
  ImporterTexts t;
  t.fileMessage = 24000;
  t.fileSeverity = LOG_FILE;
  t.exists = {"WARNING!! %s already exists and will not be replaced!", LOG_INFORMATION};
  t.noChannels = {"No Analog Signals could be added", LOG_INFORMATION};
  t.cannotCreate = {"Processing Aborted! Could not create one of the Analog Signals.", LOG_INFORMATION};
  return t;
}

// Sets no file message, unlike the ANB and DATAPAC texts: the V# command walks its trials itself
// and logs message 24000 for each one, so the struct is not needed for that line.
ImporterTexts NdiTexts() {
  ImporterTexts t;
  t.cannotCreate = {"\tError! Processing Aborted because one of the Analog Signals could not be created!",
                    LOG_INFORMATION};
  return t;
}

// The nonMultiple text matters here because the samples are never resampled: a trial whose analog
// rate does not fit its point rate is turned down by CheckAnalogRate, which gets these texts.
ImporterTexts DatapacTexts() {
  ImporterTexts t;
  t.fileMessage = 24000;
  t.fileSeverity = LOG_FILE;
  t.nonMultiple = {"\tWarning! The Analog Rate is not acceptable for importing", LOG_WARNING};
  t.cannotCreate = {"\tError! Processing Aborted because one of the Analog Signals could not be created.",
                    LOG_INFORMATION};
  return t;
}

// Looks for an analog signal of that label under the trial's own file name; a trial without a data
// table has none. ImportNdiFile asks this both to find free labels and, later, to tell refilled
// channels from new ones, so it must be asked before the new channels are created.
bool HasOriginalAnalogSignal(const C3DFile& trial, const std::string& label) {
  return trial.m_pDataTable != nullptr &&
         trial.m_pDataTable->FindSignal(trial.GetFileName(), label, SignalTypes::ANALOG, false, "") != nullptr;
}

// After the samples: the trial holds floating-point data, is marked modified and, when asked,
// is saved under its own path (a C3D file only, by a safe write).
bool FinishBinaryImport(C3DFile& trial, bool save, CProcessingLog& log) {
  // The parameter groups are brought up to date before the save, since the file is written from
  // the trial as it stands at that moment.
  trial.UpdateParameterGroups();
  kw::analogimport::MakePointScaleNegative(trial);
  kw::files::MarkDocumentModified();
  // Without save the result is true and the change stays in memory, marked as modified. With save
  // the result is that of the write, so a failed write fails the import although the trial in
  // memory already holds the new channels.
  return !save || kw::files::SaveC3DChecked(trial, trial.GetFileName(), log);
}

// ---------------------------------- ANB ----------------------------------

bool ImportAnbFile(C3DFile& trial, bool replace, bool deleteAll, bool save, const ImporterTexts& texts,
                   CProcessingLog& log, bool& refusedTrial) {
  // The log's length on entry, handed to each refusal below together with the path.
  const size_t mark = log.entries.size();
  // The file has the trial's name with ".anb" as its ending. An empty path is handled like a file
  // that cannot be read, so nothing is opened without a name.
  const std::string path = kw::analogimport::InputPathFor(trial.GetFileName(), "", ".anb", false, &log);
  std::string bytes, error;
  if (path.empty() || !kw::importers::ReadFileBytes(NativePath(path), bytes, error))
    return RefuseUnreadable(log, mark, "Could not open the ANB file " + path, path, error);
  kw::importers::AnbFile file;
  kw::importers::AnbRefusal refusal;
  if (!kw::importers::ParseAnbFile(bytes, file, refusal)) {
    // A refusal marked nextTrial concerns this trial alone: true is returned so that the loop over
    // the trials does not see a failure, and refusedTrial keeps the refusal for Execute, which
    // still reports false at the end. Any other refusal returns false.
    RefuseFile(log, mark, refusal.text, path);
    refusedTrial = refusedTrial || refusal.nextTrial;
    return refusal.nextTrial;
  }
  // The rate: a whole multiple of the point rate, or the next one up with the data resampled.
  const double p = kw::analogimport::CheckedPointRate(trial, log);
  // Below 1 the point rate would become 0 in the integer casts that follow, and the division and
  // remainder would divide by zero.
  if (p < 1.0) return RefuseFile(log, mark, "", path);
  // With 1000 samples a second and a point rate of 50, q is 20 with no remainder, so the samples
  // are taken as they are. With a point rate of 60, q is 16 with 40 left over: m becomes 17 and
  // the data is resampled to 60 × 17 = 1020. Rounding up means that resampling never lowers the
  // rate.
  const int64_t r = file.rate, q = r / static_cast<int64_t>(p);
  const bool resample = r % static_cast<int64_t>(p) != 0;
  const int64_t m = resample ? q + 1 : q;
  const kw::analogimport::RateDecision decision =
      kw::analogimport::CheckSamplesPerFrame(trial, path, static_cast<double>(m), trial.m_AnalogUsed, texts, log);
  if (!decision.ok) return RefuseFile(log, mark, "", path);

  // One entry for each channel of the file, in file order; the indices in selected refer to this
  // order, and so do names, rangesMv, scales and samples.
  std::vector<kw::importers::AnalogFileChannel> channels(file.Channels());
  for (size_t k = 0; k < channels.size(); ++k) channels[k].label = file.names[k];
  std::vector<size_t> selected;
  if (deleteAll) {
    // With the old channels about to go there is nothing a label could clash with, so the whole
    // file is taken and replace plays no part.
    for (size_t k = 0; k < channels.size(); ++k) selected.push_back(k);
  } else {
    // Where channels stay, the choice depends on the trial's labels and on replace; the result may
    // be a subset of the file, which is why later code goes through selected and not straight over
    // the file's channels.
    selected = kw::analogimport::SelectChannels(trial, channels, replace, texts, log);
  }
  if (selected.empty()) {
    // This is still ahead of the first change, so a file that adds nothing leaves the trial as it
    // was, and the deletion below is not reached.
    kw::analogimport::LogLine(log, texts.noChannels);
    return RefuseFile(log, mark, "", path);
  }

  // Every check passed: the trial changes from here on.
  if (deleteAll) kw::analogimport::DeleteAllAnalogChannels(trial);
  // Taken after the deletion, so that m_AnalogUsed counts the channels still there. The match is
  // by position: for a trial with 4 channels in use and a file of 6, channels 0 to 3 take the
  // trial's scales and channels 4 and 5 get one derived from their range in the file. Both bounds
  // are tested because the scale list may be shorter than the count.
  std::vector<float> scales(file.Channels());
  for (size_t k = 0; k < scales.size(); ++k)
    scales[k] = k < static_cast<size_t>(trial.m_AnalogUsed) && k < trial.m_AnalogScales.size()
                    ? trial.m_AnalogScales[k]
                    : kw::importers::AnbScaleForRange(file.rangesMv[k]);
  // References into the trial: entry 1 is the width of the labels and entry 3 that of the
  // descriptions, so the loop below changes the trial directly.
  int32_t& labelWidth = trial.m_AnalogLabelRecordSizes[1];
  int32_t& descriptionWidth = trial.m_AnalogLabelRecordSizes[3];
  for (size_t k : selected) {
    // Label and description are the same name here, so both widths grow together. 255 is the most
    // that the one-byte dimension of a C3D parameter can hold.
    const auto length = static_cast<int32_t>(std::min<size_t>(file.names[k].size(), 255));
    if (length > labelWidth) labelWidth = descriptionWidth = length;
  }
  if (descriptionWidth <= 0) labelWidth = 0;
  // The rate is rebuilt from p and m and not taken from the file, so that rate and ratio agree
  // exactly. It has to be set before the resampling below, which reads it back with GetAnalogRate.
  trial.SetAnalogRate(static_cast<float>(p * static_cast<double>(m)));
  trial.SetAnalogToPointRatio(static_cast<int>(m));

  // A C3D value is scaled by the channel's scale times the general scale, so g is divided out of
  // each channel: with a wanted scale of 0.01 and g of 0.5 the channel gets 0.02, and 0.02 × 0.5
  // is 0.01 again.
  const float g = kw::analogimport::GeneralScale(trial);
  std::vector<NewChannel> made;
  for (size_t k : selected) {
    NewChannel channel;
    channel.label = channel.description = file.names[k];
    channel.units = "V";
    channel.scale = scales[k] / g;
    made.push_back(std::move(channel));
  }
  // made follows selected, and the rows are used in that same order below: rows[i] receives the
  // samples of file channel selected[i]. Changing the order of one of the three lists would put
  // samples under the wrong label.
  const std::vector<CRow*> rows = kw::analogimport::CreateOrRefill(trial, made, texts, log);
  if (rows.empty()) return RefuseFile(log, mark, "", path);
  trial.UpdateParameterGroups();

  const size_t length = kw::analogimport::AnalogLength(trial);
  std::vector<std::vector<float>> samples;
  // Reads all channels of the file with the full scales, before the division by g, so the values
  // are already in the channel's units. The channels that were not selected are dropped with this
  // vector.
  kw::importers::ReadAnbSamples(file, scales, static_cast<size_t>(file.samplesPerChannel), samples);
  for (size_t i = 0; i < selected.size(); ++i) {
    // Indexed by the channel's place in the file, not by i. Without resampling the vector is moved
    // out, which is fine as each index occurs once in selected.
    std::vector<float>& values = samples[selected[i]];
    rows[i]->samples = resample ? kw::analogimport::ResampleByTime(values, file.rate, length, trial.GetAnalogRate())
                                : std::move(values);
  }
  // The samples must have their final length before the platforms are computed from them, and the
  // analog time follows once the rows are complete.
  kw::analogimport::FitLength(rows, length, path, log);
  kw::analogimport::RecomputePlatformsOfImport(trial, rows, path, log);
  kw::analogimport::RebuildAnalogTime(trial, {});
  return FinishBinaryImport(trial, save, log);
}

// ---------------------------------- NDI ----------------------------------

// "%sA0%d" for 1 to 9, "%sA%d" from 10.
std::string NdiLabel(const std::string& prefix, int k) {
  return prefix + (k < 10 ? "A0" : "A") + std::to_string(k);
}

// The position of the last '#' of the path's file name; npos when it has none.
size_t LastHashInName(const std::string& path) {
  // Only a '#' after the last separator counts: in "run#2/walk.c3d" the hash belongs to the folder
  // and npos is returned. Both kinds of slash are looked for, since a path may carry either.
  const size_t hash = path.rfind('#');
  const size_t slash = path.find_last_of("\\/");
  return hash != std::string::npos && (slash == std::string::npos || hash > slash) ? hash : std::string::npos;
}

// The file for a trial: the one given, or the first file matching the trial's name with V1 in place
// of the character before its last '#' (beside the file a link names, kw::pipeline::ListCompanionMatches),
// then the one chosen in the dialog. A match beside the link that was left is said in log. Where no
// one answers dialogs, the match is taken as found, and none is said naming the command's parameter.
std::string NdiInputPath(const CCommandBase& command, const C3DFile& trial, const std::string& given,
                         std::string& prefix, CProcessingLog& log) {
  std::string pattern;
  // Stays empty unless a path is given, so the channels found from a trial's name are labelled
  // plain A01, A02 and so on.
  prefix.clear();
  std::vector<std::string> matches;
  if (!given.empty()) {
    // The prefix is the part of the file name before its last '#', in upper case:
    // "data/o1#007.dat" gives "O1", and its first channel becomes "O1A01". A hash in the folder
    // part is ignored through the comparison with from.
    const size_t hash = given.rfind('#');
    const size_t slash = given.find_last_of("\\/");
    const size_t from = slash == std::string::npos ? 0 : slash + 1;
    if (hash != std::string::npos && hash >= from) {
      prefix = given.substr(from, hash - from);
      MakeUpperLocale(prefix);
    }
    // The given text is expanded as a pattern, so wildcards work; of several matches the first one
    // is used. When it matches nothing the path stays empty and the caller refuses the import.
    pattern = given;
    matches = kw::files::ExpandDiskFilePatterns({pattern});
  } else {
    const std::string& name = trial.GetFileName();
    const size_t hash = LastHashInName(name);
    // There has to be a character before the '#' to replace, and it must not be a separator, or
    // the folder would be changed with it. A trial whose name does not fit yields no matches,
    // which leaves the dialog or the refusal.
    if (hash != std::string::npos && hash > 0 && name[hash - 1] != '/' && name[hash - 1] != '\\') {
      // The V1 file's name with the trial's ending, placed as a companion, then of any ending.
      const auto anyEnding = [](const std::string& v1) {
        // The ending is cut only at a dot after the '#': "V1#003.c3d" becomes "V1#003.*", while
        // "a.V1#003", whose dot belongs to the name, becomes "a.V1#003.*".
        const size_t at = LastHashInName(v1);
        const size_t dot = v1.rfind('.');
        return (dot != std::string::npos && at != std::string::npos && dot > at ? v1.substr(0, dot) : v1) + ".*";
      };
      // One character gives way to "V1": for "C#003.c3d" the hash is at 1, nothing is kept before
      // it and the result is "V1#003.c3d".
      const std::string v1 = name.substr(0, hash - 1) + "V1" + name.substr(hash);
      kw::core::CompanionFile companion;
      matches = kw::pipeline::ListCompanionMatches(name, v1, &companion, anyEnding);
      // The open ending can also match a folder or a pipe, which cannot be imported. The error
      // code keeps the test from throwing; an entry that cannot be examined counts as no regular
      // file and is dropped.
      std::erase_if(matches, [](const std::string& match) {
        std::error_code error;
        return !std::filesystem::is_regular_file(NativePath(match), error);
      });
      if (!companion.stale.empty())
        log.AddString("\tWarning! " + kw::core::StaleCompanionNote(name, companion, "V1 file"), LOG_WARNING);
    }
  }
  // The first match is the default. It is final where nobody answers dialogs, and a suggestion
  // otherwise.
  std::string path = matches.empty() ? std::string() : matches.front();
  if (given.empty() && !kw::pipeline::PipelineInteraction().AnswersDialogs()) {
    if (path.empty())
      NoFileForParameter(command, "IMPORT_FILE_NAME", log, "no V1 file was found for " + trial.GetFileName());
  } else if (given.empty()) {
    // The dialog opens in the folder of the match, or in the trial's when there is none. If it
    // returns nothing or a blank name, the match found before stays in force. A given path skips
    // the dialog, even when it matched no file.
    const std::vector<std::string> chosen = kw::pipeline::PipelineInteraction().ChooseOpenFiles(
        "Select V1# file for " + trial.GetShortFileName(), "V1# Files (*.*)|*.*|All Files (*.*)|*.*||", true,
        FolderWithSeparator(path.empty() ? trial.GetFileName() : path));
    if (!chosen.empty() && !Trimmed(chosen.front()).empty()) path = Trimmed(chosen.front());
  }
  return path;
}

bool ImportNdiFile(const CCommandBase& command, C3DFile& trial, const std::string& given, bool replace,
                   bool deleteAll, bool save, const ImporterTexts& texts, CProcessingLog& log) {
  // Taken before the test of the given name, so that this refusal too is handed the log's length
  // at the start of the import.
  const size_t mark = log.entries.size();
  // A name that is there but is no readable file (a FIFO, a directory) is refused with the reason.
  if (const std::string why = kw::pipeline::WhyNamedFileUnreadable(Trimmed(given)); !why.empty())
    return RefuseUnreadable(log, mark, "", Trimmed(given), "it " + why);
  std::string prefix;
  const std::string path = NdiInputPath(command, trial, given, prefix, log);
  // Both names are logged before the file is read, so a refusal further down can be traced to its
  // pair of files. The path may still be empty here.
  log.AddString("... Importing file: " + path, LOG_INFORMATION);
  log.AddString("... Into file:      " + trial.GetFileName(), LOG_INFORMATION);
  log.AddString("", LOG_INFORMATION);
  std::string bytes, error;
  if (path.empty() || !kw::importers::ReadFileBytes(NativePath(path), bytes, error))
    return RefuseUnreadable(log, mark, "", path.empty() ? std::string("(none chosen)") : path, error);
  kw::importers::NdiAnalogHeader header;
  if (!kw::importers::ParseNdiAnalogHeader(bytes, header, error)) {
    // A file that does not begin with a blank is reported as being of another format; one that
    // does gets the parser's own reason. The test for emptiness comes first because an empty file
    // has no first byte to look at.
    if (!bytes.empty() && bytes[0] != ' ')
      return RefuseFile(log, mark, "File " + path + " is not a floating point format file\n", path);
    return RefuseFile(log, mark, "\tError! The NDI file " + path + " was refused: " + error, path);
  }
  // The ratio: a whole multiple of the point rate, else the next one up (or the trial's own when
  // it keeps other channels) with the data resampled by time.
  const double p = kw::analogimport::CheckedPointRate(trial, log);
  // As for ANB files, a point rate below 1 would make the integer divisions that follow divide by
  // zero.
  if (p < 1.0) return RefuseFile(log, mark, "", path);
  // Rounding keeps a rate stored with a small error from being resampled for nothing: 1199.9997
  // becomes 1200, a whole 12 times a point rate of 100, where cutting it off would give 1199 and a
  // remainder.
  const int64_t rounded = RoundHalfAwayD(header.rate);
  const int64_t q = rounded / static_cast<int64_t>(p);
  bool resample = rounded % static_cast<int64_t>(p) != 0;
  int64_t k = resample ? q + 1 : q;
  // The number of channels that stay. After a deletion none do, and the file's own ratio can be
  // used.
  const int32_t kept = deleteAll ? 0 : trial.m_AnalogUsed;
  // All analog channels of a trial share one number of samples per frame, so the new ones must
  // follow those kept. For a point rate of 100, a trial with 10 samples per frame and a file at
  // 1200, k goes from 12 to 10 and the data is resampled to 1000, although 1200 is itself a whole
  // multiple.
  if (kept > 0 && k != trial.m_AnalogSamplesPerFrame) {
    k = trial.m_AnalogSamplesPerFrame;
    resample = true;
  }
  const kw::analogimport::RateDecision decision =
      kw::analogimport::CheckSamplesPerFrame(trial, path, static_cast<double>(k), trial.m_AnalogUsed, texts, log);
  if (!decision.ok) return RefuseFile(log, mark, "", path);

  // Every check passed: the trial changes from here on.
  if (!(trial.m_AnalogGenScale > 0.0f) || trial.m_AnalogUsed == 0) trial.SetAnalogGenScale(1.0f);
  // The general scale is set back to 1 once no channel depends on it any more. With channels kept
  // it must stay, as their values are scaled by it too.
  if (deleteAll) {
    kw::analogimport::DeleteAllAnalogChannels(trial);
    trial.SetAnalogGenScale(1.0f);
    trial.UpdateParameterGroups();
  }
  // Read after the general scale has been settled above; the channel scales and the stored samples
  // both rely on this value.
  const float g = kw::analogimport::GeneralScale(trial);
  std::vector<NewChannel> channels(static_cast<size_t>(header.Channels()));
  // next runs on over all channels, so two channels of one file cannot get the same label. Without
  // replace, labels in use are passed over: if A01 and A02 exist, the first channel becomes A03.
  // With replace, an existing label is accepted, so the numbers run straight from 1 and matching
  // channels are refilled.
  int next = 1;
  for (NewChannel& channel : channels) {
    if (!(replace && HasOriginalAnalogSignal(trial, NdiLabel(prefix, next))))
      while (HasOriginalAnalogSignal(trial, NdiLabel(prefix, next))) ++next;
    channel.label = channel.description = NdiLabel(prefix, next++);
    channel.units = "V";
    channel.scale = 1.0f / g;
  }
  // For example 10 samples per frame at a point rate of 100 give 1000. The double is kept for the
  // resampling below, while the trial stores it as a float.
  const double analogRate = static_cast<double>(k) * p;
  trial.SetAnalogRate(static_cast<float>(analogRate));
  trial.SetAnalogToPointRatio(static_cast<int>(k));
  trial.m_AnalogLabelRecordSizes[1] = 20;
  if (resample)
    log.AddString("\tInfo! The ANALOG data was resampled from " + std::to_string(rounded) + " to " +
                      std::to_string(static_cast<int64_t>(analogRate)),
                  LOG_INFORMATION);
  // A refilled channel's C3D scale becomes 1, its offset 0 and its units "V".
  for (NewChannel& channel : channels)
    if (HasOriginalAnalogSignal(trial, channel.label)) channel.scale = 1.0f;
  // The rows come in the order of channels, which is the order of the file, and are paired with
  // the samples by index further down.
  const std::vector<CRow*> rows = kw::analogimport::AddOrReuseChannels(trial, channels, texts, log, true);
  if (rows.empty()) return RefuseFile(log, mark, "", path);
  trial.UpdateParameterGroups();

  const size_t length = kw::analogimport::AnalogLength(trial);
  // A file longer than the trial is read whole, so that the samples past its frames are said as
  // they are left out.
  const size_t records = resample ? static_cast<size_t>(header.frames)
                                  : std::max(length, static_cast<size_t>(std::max(header.frames, 0)));
  // Without resampling at least the trial's length is asked for: with 1000 samples to fill, a file
  // of 800 is asked for 1000 and one of 1500 for 1500, whose surplus FitLength then deals with.
  // For resampling just the file's own records count.
  std::vector<std::vector<float>> samples = kw::importers::ReadNdiAnalogRecords(bytes, header, records);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<float>& values = samples[i];
    // The scale is 1 ÷ G; the missing value stays as it is.
    if (g != 1.0f)
      for (float& v : values)
        if (v != kw::analogimport::kMissingSample) v /= g;
    // Resampling starts from the header's unrounded rate, so that the rounding used to choose the
    // ratio does not stretch the signal over time.
    rows[i]->samples =
        resample ? kw::analogimport::ResampleByTime(values, header.rate, length, analogRate) : std::move(values);
  }
  kw::analogimport::FitLength(rows, length, path, log);
  // A file of fewer samples than the trial's frames take leaves the frames after its end missing.
  const size_t held = static_cast<size_t>(std::max(header.frames, 0));
  // Counts how many of the trial's samples the file reaches. When resampled, a sample counts up to
  // half a file sample past the last one: 600 records at 1200 brought to 1000 give floor(599.5 ×
  // 1000 ÷ 1200) + 1 = 500. A file without records covers none, and the count never exceeds
  // length.
  const size_t covered =
      resample ? (held == 0 ? 0
                            : static_cast<size_t>(std::min<double>(
                                  static_cast<double>(length),
                                  std::floor((static_cast<double>(held) - 0.5) * analogRate / header.rate) + 1.0)))
               : std::min(held, length);
  if (covered < length) {
    // Frames are counted from 1, and a partly filled frame is named as missing too: with 10
    // samples per frame and a length of 1000, covering 505 samples gives frames 51 to 100. The
    // lower bound of 1 keeps the divisions valid.
    const size_t perFrame = static_cast<size_t>(std::max<int64_t>(k, 1));
    const size_t first = covered / perFrame + 1, last = (length + perFrame - 1) / perFrame;
    log.AddString("\tWarning! " + path + " holds " + std::to_string(covered) + " of the " + std::to_string(length) +
                      " samples the trial's frames take; the samples of " +
                      (first == last ? "frame " + std::to_string(first)
                                     : "frames " + std::to_string(first) + " to " + std::to_string(last)) +
                      " are missing",
                  LOG_WARNING);
  }
  // Comes after the rows were fitted to the trial's length, since the platforms are computed from
  // those samples.
  kw::analogimport::RecomputePlatformsOfImport(trial, rows, path, log);
  if (!FinishBinaryImport(trial, save, log)) return false;
  // Unlike the ANB import, which passes a default rule, this one asks to keep an existing rate
  // when the time is rebuilt.
  kw::analogimport::AnalogTimeRule rule;
  rule.keepExistingRate = true;
  kw::analogimport::RebuildAnalogTime(trial, rule);
  return true;
}

// -------------------------------- DATAPAC --------------------------------

bool ImportDatapacFiles(C3DFile& trial, const std::string& folder, const std::vector<int>& offsets,
                        const ImporterTexts& texts, CProcessingLog& log) {
  const size_t mark = log.entries.size();
  // Both files carry the trial's name and differ in their ending; they are looked for with the
  // folder of the FOLDER parameter.
  const std::string pbrPath = kw::analogimport::InputPathFor(trial.GetFileName(), folder, ".pbr", false);
  const std::string datPath = kw::analogimport::InputPathFor(trial.GetFileName(), folder, ".dat", false);
  std::string pbr, dat, error;
  if (pbrPath.empty() || !kw::importers::ReadFileBytes(NativePath(pbrPath), pbr, error)) {
    log.AddTextPair("Could not open the PBR file", pbrPath, LOG_INFORMATION);
    return RefuseUnreadable(log, mark, "", pbrPath, error);
  }
  if (datPath.empty() || !kw::importers::ReadFileBytes(NativePath(datPath), dat, error)) {
    log.AddTextPair("Could not open the DAT file", datPath, LOG_ERROR);
    return RefuseUnreadable(log, mark, "", datPath, error);
  }
  // The header is parsed first because the samples cannot be read without it: ReadDatapacSamples
  // takes it along with the bytes of the DAT file.
  kw::importers::DatapacHeader header;
  if (!kw::importers::ParseDatapacHeader(pbr, header, error))
    return RefuseFile(log, mark, "\tError! The PBR file " + pbrPath + " was refused: " + error, pbrPath);
  if (header.shortHeader)
    log.AddString("\tWarning! The PBR file " + pbrPath + " is shorter than its 1208-byte header; the bytes missing "
                  "read as 0",
                  LOG_WARNING);
  // Read in full while the trial is still untouched, so a bad DAT file costs nothing but the
  // refusal.
  std::vector<std::vector<float>> samples;
  if (!kw::importers::ReadDatapacSamples(dat, header, samples, error))
    return RefuseFile(log, mark, "\tError! The DAT file " + datPath + " was refused: " + error, datPath);
  // The rate is the trial's own; it must be a whole multiple of the point rate.
  const kw::analogimport::RateDecision decision =
      kw::analogimport::CheckAnalogRate(trial, datPath, trial.GetAnalogRate(), trial.m_AnalogUsed, texts, log);
  if (!decision.ok) return RefuseFile(log, mark, "", datPath);

  // Every check passed: the trial changes from here on.
  if (trial.m_AnalogLabelRecordSizes[1] < 1) trial.m_AnalogLabelRecordSizes[1] = 4;
  // As with the label width before it, only a width that was never set gets 4; a larger one
  // already in the trial stays.
  if (trial.m_AnalogLabelRecordSizes[3] < 1) trial.m_AnalogLabelRecordSizes[3] = 4;
  if (!(trial.m_AnalogGenScale > 0.0f)) trial.SetAnalogGenScale(1.0f);
  trial.SetAnalogRate(decision.rate);
  trial.SetAnalogToPointRatio(decision.samplesPerFrame);
  // One channel for each name in the header; names and scales are read by the same index, and the
  // samples are stored in that order too.
  std::vector<NewChannel> channels(header.names.size());
  for (size_t k = 0; k < channels.size(); ++k) {
    channels[k].label = header.names[k];
    channels[k].scale = header.scales[k];
    // Channels beyond the end of the ANALOG_OFFSET list get 0. The mask keeps the low 16 bits that
    // fit the field: -1 becomes 65535 and 70000 becomes 4464.
    channels[k].offset = static_cast<uint16_t>((k < offsets.size() ? offsets[k] : 0) & 0xFFFF);
  }
  const std::vector<CRow*> rows = kw::analogimport::AddOrReuseChannels(trial, channels, texts, log, true);
  if (rows.empty()) return RefuseFile(log, mark, "", datPath);
  // This import ends with the trial changed in memory: the command has no parameter for updating
  // the file, so nothing is saved here.
  kw::analogimport::StoreChannelSamples(trial, rows, samples, datPath, log);
  return true;
}

}  // namespace

// The names are alternatives for one command. Replacing is on by default here, whereas the V#
// command below leaves it off, so a run without parameters refills channels of the same label.
CCommandImportSignalsFromAnbFile::CCommandImportSignalsFromAnbFile() {
  SetNames({"Import_Analog_ANB_Signals", "Import_Analog_Signals_From_Anb_File"});
  Description = std::string("Imports Analog Signals from an Anb formatted file into a c3d file. ") +
                "The filename must be the same; only the extension is different. " +
                "For example file.c3d will import signals from file.anb";
  AddParameter("REPLACE_EXISTING_SIGNALS", PARAM_SWITCH, "TRUE", true);
  AddParameter("DELETE_ALL_EXISTING_SIGNALS", PARAM_SWITCH, "FALSE", true);
  AddParameter("UPDATE_C3D_FILE", PARAM_TEXT, "FALSE", true);
}

bool CCommandImportSignalsFromAnbFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const bool replace = GetBoolValue("REPLACE_EXISTING_SIGNALS");
  const bool deleteAll = GetBoolValue("DELETE_ALL_EXISTING_SIGNALS");
  const bool save = GetBoolValue("UPDATE_C3D_FILE");
  static const ImporterTexts texts = AnbTexts();
  bool refusedTrial = false;
  // refusedTrial is shared by all calls of the lambda and, once set, stays set.
  const bool ok = kw::analogimport::ForEachSelectedTrial(texts, log, [&](C3DFile& trial, const std::string&) {
    return ImportAnbFile(trial, replace, deleteAll, save, texts, log, refusedTrial);
  });
  // The command succeeds only if the loop did and no trial was refused on the way.
  return ok && !refusedTrial;
}

// C3D_FILE_NAME is read only together with IMPORT_FILE_NAME; without a named import file the
// selected trials are the targets.
CCommandImportSignalsFromV_File::CCommandImportSignalsFromV_File() {
  SetNames({"Import_Analog_NDI_Signals", "Import_Analog_V_Signals", "Import_Analog_Signals_From_V_File",
            "Import_Analog_V#_Signals", "Import_Analog_Signals_From_V#_File"});
  Description = std::string("Imports NDI Analog Signals from a V# or O# formatted file into an existing c3d file. ") +
                "If the ANALOG rate is not an integer multiple of the POINT rate, the ANALOG data will be resampled";
  AddParameter("C3D_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("IMPORT_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("UPDATE_C3D_FILE", PARAM_TEXT, "FALSE", true);
  AddParameter("REPLACE_EXISTING_SIGNALS", PARAM_TEXT, "FALSE", true);
  AddParameter("DELETE_ALL_EXISTING_SIGNALS", PARAM_TEXT, "FALSE", true);
}

bool CCommandImportSignalsFromV_File::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string given = Trimmed(GetValue("IMPORT_FILE_NAME"));
  const bool replace = GetBoolValue("REPLACE_EXISTING_SIGNALS");
  const bool deleteAll = GetBoolValue("DELETE_ALL_EXISTING_SIGNALS");
  const bool save = GetBoolValue("UPDATE_C3D_FILE");
  static const ImporterTexts texts = NdiTexts();
  // A named file goes into the one trial that C3D_FILE_NAME gives; otherwise each selected trial
  // looks for its own V1 file.
  const std::vector<std::string> targets =
      given.empty() ? kw::files::SelectedNames() : std::vector<std::string>{GetValue("C3D_FILE_NAME")};
  for (const std::string& name : targets) {
    log.AddEntry(FormatMessageText1(24000, name), LOG_FILE);
    // The lookup must give a C3D trial of exactly this name. The cast yields null for any other
    // kind of motion file, and the comparison turns away a trial found under a different name.
    auto* trial = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    if (trial == nullptr || trial->GetFileName() != name) {
      // The one trial a file named for the import goes into: without it nothing is imported.
      if (!given.empty()) {
        kw::pipeline::LogNoTrialNamed("C3D_FILE_NAME", {name}, log);
        return false;
      }
      // A selected name without a C3D trial is skipped, and the import goes on with the next one.
      continue;
    }
    // The first failure ends the command. Trials handled before it keep their new signals, and
    // those after it are not touched.
    if (!ImportNdiFile(*this, *trial, given, replace, deleteAll, save, texts, log)) return false;
  }
  return true;
}

CCommandInputDATAPACSignals::CCommandInputDATAPACSignals() {
  SetNames({"Import_Analog_Signals_From_DATAPAC_Files", "Import_DATAPAC_Signals", "Input_DATAPAC_Signals"});
  Description = "Imports analog signals from Runtech's DATAPAC files.";
  AddParameter("FOLDER", PARAM_TEXT, "", true);
  AddParameter("ANALOG_OFFSET", PARAM_INT, "", true);
  AddParameter("ANALOG_SCALE", PARAM_REAL, "", true);
  DescribeNumber("ANALOG_OFFSET", kw::pipeline::AnalogOffsets());
  DescribeNumber("ANALOG_SCALE", kw::pipeline::AnalogScales());
}

bool CCommandInputDATAPACSignals::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string folder = GetValue("FOLDER");
  // Applied by position to the channels of every trial; an empty list leaves all offsets at 0.
  std::vector<int> offsets;
  GetIntListValue("ANALOG_OFFSET", offsets);
  // An empty selection fails the command instead of passing as a run with nothing to do. The mark
  // is taken before the warning, so the warning lies within what EnsureErrorLogged is given to
  // look at.
  if (kw::files::SelectedNames().empty()) {
    const size_t mark = log.entries.size();
    log.AddEntry("\tWarning! There were no active files", LOG_WARNING);
    EnsureErrorLogged(log, mark, "no file is selected");
    return false;
  }
  static const ImporterTexts texts = DatapacTexts();
  bool refused = false;
  kw::analogimport::ForEachSelectedTrial(texts, log, [&](C3DFile& trial, const std::string&) {
    // The import stands left of the ||, so it runs for each trial even after an earlier refusal;
    // the other way round, the first refusal would skip all later imports. Returning true keeps
    // the loop going, and the flag carries the failure to the end.
    refused = !ImportDatapacFiles(trial, folder, offsets, texts, log) || refused;
    return true;
  });
  return !refused;
}
