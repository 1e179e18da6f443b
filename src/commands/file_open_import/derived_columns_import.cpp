// Import_Derived_Signals_From_Ascii_File: plain columns of numbers, one line per point frame, found
// on disk by a file pattern, become the DERIVED signals D001, D002 ... of each selected trial.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "commands/file_open_import/analog_import.h"
#include "commands/file_open_import/analog_import_commands.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/analog_readers.h"
#include "importers/text_bytes.h"
#include "pipeline/file_patterns.h"

using kw::analogimport::kMissingSample;

namespace {

// The file of a trial among the listed paths: the one named as the pattern names it with the
// trial's stem for its '*', else the first whose path holds the stem (with a warning when several
// do). Empty when none does.
std::string MatchingFileFor(const std::string& stem, const std::string& pattern, const std::vector<std::string>& paths,
                            CProcessingLog& log) {
  // The folder part of the pattern is cut at the last separator of either kind, because only file
  // names are compared. With the stem "test", "c:\*_a.txt" becomes "*_a.txt" and then
  // "test_a.txt".
  const size_t slash = pattern.find_last_of("\\/");
  std::string exact = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  const size_t star = exact.find('*');
  // Only the first '*' is filled in. A further wildcard stays in the name as a plain character, so
  // such a pattern normally finds its file through the looser stem test. A pattern without '*'
  // gives the same exact name for each trial.
  if (star != std::string::npos) exact.replace(star, 1, stem);
  std::vector<const std::string*> holding;
  for (const std::string& path : paths) {
    const size_t name = path.find_last_of("\\/");
    // An exact name wins at once, even after looser matches were collected, so walk1_a.txt is
    // taken for "walk1" although walk10_a.txt may be listed first. This test ignores case; the
    // stem test below respects it and searches the whole path, folders included.
    if (CompareNoCase(name == std::string::npos ? path : path.substr(name + 1), exact) == 0) return path;
    if (path.find(stem) != std::string::npos) holding.push_back(&path);
  }
  if (holding.empty()) return "";
  if (holding.size() > 1)
    log.AddEntry("\tWarning! " + std::to_string(holding.size()) + " files contain " + stem + "; " + *holding.front() +
                     " is imported",
                 LOG_WARNING);
  return *holding.front();
}

}  // namespace

CCommandImportDerivedSignalsFromAsciiFile::CCommandImportDerivedSignalsFromAsciiFile() {
  SetNames({"Import_Derived_Signals_From_Ascii_File"});
  Description = std::string("Imports Derived Signals from an ASCII formatted file into a c3d file. ") +
                "Note that the name of the ANALOG file should be similar to the c3d file. " +
                "For example, test.c3d and test_a.txt";
  AddParameter("FILENAME_TEXT", PARAM_TEXT, "c:\\*_a.txt", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  // Kept as text so that an empty value can mean "not given". Execute treats that differently from
  // a typed 0, which it refuses.
  AddParameter("FREQUENCY", PARAM_TEXT, "", true);
  DescribeNumber("FREQUENCY", kw::pipeline::RealNumber());  // a rate not above 0 is refused by the command
}

bool CCommandImportDerivedSignalsFromAsciiFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string pattern = GetValue("FILENAME_TEXT");
  if (pattern.empty())
    log.AddEntry("\tError! Processing aborted because the FILENAME_TEXT is empty", LOG_INFORMATION);
  // The files are listed once and shared by all trials. An empty pattern skips the listing, so
  // paths stays empty and the next test ends the command after both messages are logged.
  std::vector<std::string> paths;
  if (!pattern.empty()) kw::pipeline::ListMatchingFiles(pattern, paths);
  if (paths.empty()) {
    log.AddEntry("\tError! Processing aborted because no files could be found containig " + pattern, LOG_INFORMATION);
    return false;
  }
  const std::string frequency = GetValue("FREQUENCY");
  const std::string folder = GetValue("RESULT_FOLDER");
  // The flag goes into both the lookup and the constructor of a new row, so the two must be given
  // the same value for a later run to find the signal again.
  const bool processed = IsProcessedFolderName(folder);
  const std::string rowFolder = NormalizeFolderName(folder);
  kw::analogimport::ImporterTexts texts;
  return kw::analogimport::ForEachSelectedTrial(texts, log, [&](C3DFile& trial, const std::string&) {
    CDataTable* table = trial.m_pDataTable;
    if (table == nullptr) return true;
    const std::string shortName = trial.GetShortFileName();
    // The last four characters are dropped as the extension, so "test.c3d" gives "test"; a name
    // shorter than four is used whole, which keeps the subtraction from wrapping below zero.
    const std::string stem = shortName.size() < 4 ? shortName : shortName.substr(0, shortName.size() - 4);
    const std::string path = MatchingFileFor(stem, pattern, paths, log);
    // A trial with no file, or with one that cannot be read, returns true; a bad rate or refused
    // content further down returns false.
    if (path.empty()) {
      log.AddEntry("\tNo matching file found", LOG_INFORMATION);
      return true;
    }
    std::string bytes, error;
    if (!kw::importers::ReadFileBytes(NativePath(path), bytes, error)) {
      log.AddEntry("\tWarning! " + path + " could not be read (" + error + "); it is passed over", LOG_WARNING);
      return true;
    }
    log.AddEntry(FormatMessageText1(24002, path), LOG_INFORMATION);
    // The rate is checked only: the stored point rate when none is given (0 skips the check).
    const double rate = frequency.empty() ? trial.m_PointRate
                                          : kw::core::TypedNumber(frequency, kw::core::NumberPrecision::kDouble).value_or(0.0);
    // Written as a negated test so that NaN is refused along with zero, negative and infinite
    // rates. Text that yields no number counts as 0.0 and is refused too.
    if ((!frequency.empty() || trial.m_PointRate != 0.0f) && !(rate > 0.0 && std::isfinite(rate))) {
      log.AddEntry("\tError! Processing aborted because FREQUENCY <= 0", LOG_INFORMATION);
      return false;
    }
    kw::importers::AnalogFileRead read = kw::importers::ReadDerivedColumnsText(bytes);
    for (const kw::importers::ReaderNote& note : read.notes)
      log.AddEntry(kw::analogimport::NamingFile(note.text, path), note.severity);
    if (!read.ok) {
      const size_t mark = log.entries.size();
      log.AddEntry(kw::analogimport::NamingFile(read.refusal.text, path), read.refusal.severity);
      EnsureErrorLogged(log, mark, path + " was refused");
      return false;
    }
    if (read.channels.empty()) {
      log.AddEntry("\tError! " + path + " holds no line of numbers: no signal was imported", LOG_ERROR);
      return false;
    }
    // A negative frame count is raised to 0 before the cast; otherwise it would wrap to a huge
    // size and the resize below would ask for that many samples.
    const size_t frames = static_cast<size_t>(std::max(trial.m_FrameCount, 0));
    for (kw::importers::AnalogFileChannel& channel : read.channels) {
      CRow* row = table->FindSignal(trial.GetFileName(), channel.label, SignalTypes::DERIVED, processed, rowFolder);
      if (row == nullptr) {
        auto made = std::make_unique<CRow>(trial.GetFileName(), channel.label, rowFolder, SignalTypes::DERIVED,
                                           processed ? 1 : 0);
        // Once the table accepts the row it owns it, and row keeps a plain pointer for filling it.
        // If the table refuses, made deletes the row and row stays null for the test below.
        if (table->AddSignal(made.get())) row = made.release();
      }
      if (row == nullptr) {
        const size_t mark = log.entries.size();
        log.AddEntry("Processing Aborted! Could not create one of the Signals.", LOG_INFORMATION);
        EnsureErrorLogged(log, mark, channel.label + " could not be created");
        return false;
      }
      // Each line stands for one point frame, so the signal takes the trial's point rate: a typed
      // FREQUENCY of 200 in a trial at 100 still gives 100.
      row->rate = row->pointRate = trial.GetPointRate();
      row->componentsStored = row->componentsUsed = 1;
      // Frames past the file's lines stay missing; lines past the trial's frames lengthen the signal.
      kw::analogimport::SampleScaling scaling;
      scaling.missing = kMissingSample;
      kw::analogimport::ScaleSamples(channel.samples, scaling);
      // For a trial of 100 frames, 80 lines are padded with 20 missing samples, while 120 lines
      // are all kept. Padding comes after scaling, so the added samples do not pass through it.
      if (channel.samples.size() < frames) channel.samples.resize(frames, kMissingSample);
      row->samples = std::move(channel.samples);
    }
    log.AddEntry(FormatMessageText1(25037, std::to_string(read.sampleLines)), LOG_INFORMATION);
    kw::files::MarkDocumentModified();
    return true;
  });
}
