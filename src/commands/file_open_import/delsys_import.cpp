// Import_Analog_Signals_From_Delsys_Ascii_File: the channels of an EMGworks text export (a ".csv"
// file named after the trial) become ANALOG channels through the shared steps, or DERIVED signals
// in a folder the user names, one sample per data line.
#include <cmath>
#include <memory>
#include <string>

#include "commands/file_management/file_command_support.h"
#include "commands/file_open_import/analog_import.h"
#include "commands/file_open_import/analog_import_commands.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/analog_readers.h"

using kw::analogimport::AnalogImportPlan;
using kw::analogimport::ImporterTexts;
using kw::analogimport::ReadOutcome;
using kw::importers::AnalogFileChannel;
using kw::importers::AnalogFileRead;

namespace {

// The lambda runs once, on the first call, and the result lives until the program ends. Both
// import forms share it, and the pointer Execute stores in its plan stays valid after this
// function returns.
const ImporterTexts& DelsysTexts() {
  static const ImporterTexts texts = [] {
    ImporterTexts t;
    t.suffixes = {".csv"};
    t.openFailure = {"\tError! File %s could not be opened", LOG_INFORMATION};
    t.openedSeverity = LOG_PLAIN;
    // The wording is the same as openFailure, but this one is logged as LOG_PLAIN and that one as
    // LOG_INFORMATION, so only the severity tells the two cases apart in the log.
    t.unreadable = {"\tError! File %s could not be opened", LOG_PLAIN};
    t.labelWidthWithoutDescriptions = 4;
    t.exists = {"\tWarning! %s already exists and will not be replaced!", LOG_PLAIN};
    t.noChannels = {"\tWarning! No Analog Signals were added to the c3d file", LOG_PLAIN};
    kw::analogimport::SetAbortedBecauseLines(t, LOG_PLAIN);
    t.importedFramesSeverity = LOG_PLAIN;
    t.reportLinesRead = true;
    t.failureSkipsTrial = true;
    return t;
  }();
  return texts;
}

// The DERIVED form: each channel not left out becomes a processed DERIVED signal of the folder,
// at the Delsys file's rate, with exactly the samples of the data lines. Nothing is fitted and
// ANALOGTIME is not touched.
bool ImportDelsysDerived(const std::string& folder, const std::string& dataFolder, bool replace, CProcessingLog& log) {
  const ImporterTexts& texts = DelsysTexts();
  // Signals are looked up and created under the normalized name, while the warning below shows the
  // folder as the user typed it.
  const std::string rowFolder = NormalizeFolderName(folder);
  return kw::analogimport::ForEachSelectedTrial(texts, log, [&](C3DFile& trial, const std::string&) {
    CDataTable* table = trial.m_pDataTable;
    if (table == nullptr) return true;
    std::string inputName;
    AnalogFileRead read;
    const ReadOutcome outcome = kw::analogimport::ReadTrialInput(
        trial, dataFolder, texts, [](std::string_view bytes) { return kw::importers::ReadDelsysAnalogText(bytes); },
        log, read, inputName);
    // Any outcome but read ends the work on this trial: nextTrial returns true, the same answer as
    // for a trial with nothing to add, and other outcomes return false.
    if (outcome != ReadOutcome::read) return outcome == ReadOutcome::nextTrial;
    auto find = [&](const std::string& label) {
      return table->FindSignal(trial.GetFileName(), label, SignalTypes::DERIVED, true, rowFolder);
    };
    // Channels are chosen in a first pass, before any signal is created, so the replace test sees
    // the table as it was before this file's channels went in. The pointers refer into
    // read.channels, which must not be resized until the second pass is done.
    std::vector<AnalogFileChannel*> selected;
    for (AnalogFileChannel& channel : read.channels) {
      if (find(channel.label) != nullptr && !replace) {
        log.AddEntry("\tWarning! DERIVED::" + folder + "::" + channel.label + " already exists and will not be replaced!",
                     LOG_PLAIN);
        continue;
      }
      selected.push_back(&channel);
    }
    if (selected.empty()) {
      log.AddEntry("\tWarning! No Derived Signals were added to the c3d file", LOG_PLAIN);
      return true;
    }
    for (AnalogFileChannel* channel : selected) {
      CRow* row = find(channel->label);
      if (row == nullptr) {
        auto made = std::make_unique<CRow>(trial.GetFileName(), channel->label, rowFolder, SignalTypes::DERIVED, 1);
        // Ownership passes to the table only when it accepts the row; otherwise made deletes it at
        // the end of this block. The row is therefore looked up again rather than kept as a raw
        // pointer, and a refusal shows up as null in the test below.
        if (table->AddSignal(made.get())) made.release();
        row = find(channel->label);
      }
      if (row == nullptr) {
        const size_t mark = log.entries.size();
        kw::analogimport::LogLine(log, texts.cannotCreate);
        EnsureErrorLogged(log, mark, "a signal of " + inputName + " could not be created");
        return true;
      }
      // The samples are those of the Delsys file, so they carry its rate.
      row->rate = static_cast<float>(read.rate);
      // The two rates may differ: a file sampled at 2000 in a trial with a point rate of 100 gives
      // rate 2000 and pointRate 100.
      row->pointRate = trial.GetPointRate();
      row->componentsStored = row->componentsUsed = 1;
      kw::analogimport::SampleScaling scaling;
      scaling.multiplyBy = channel->scale;
      // The samples are scaled in place, so this must come before they are moved into the row.
      // With a channel scale of 1000, a sample of 0.002 is stored as 2.
      kw::analogimport::ScaleSamples(channel->samples, scaling);
      row->samples = std::move(channel->samples);
    }
    kw::files::MarkDocumentModified();
    return true;
  });
}

}  // namespace

CCommandImportSignalsFromDelsysAsciiFile::CCommandImportSignalsFromDelsysAsciiFile() {
  SetNames({"Import_Analog_Signals_From_Delsys_Ascii_File"});
  Description = std::string("Imports Signals from a Delsys ASCII formatted file into a c3d file as either ANALOG or "
                            "DERIVED. ") +
                "Note that the name of the ASCII file should be similar to the c3d file. " +
                "For example, test.c3d and test.txt";
  AddParameter("REPLACE_EXISTING_SIGNALS", PARAM_SWITCH, "TRUE", true);
  // This default and the ORIGINAL default of RESULT_FOLDER belong together: Execute refuses ANALOG
  // with another folder and DERIVED with ORIGINAL, so changing one default alone would make a
  // command with untouched parameters fail.
  AddParameter("RESULT_TYPE", PARAM_TEXT, "ANALOG", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "ORIGINAL", true);
  AddAliasedParameter({"DATA_FOLDER", "FOLDER"}, "", PARAM_TEXT, true);
}

bool CCommandImportSignalsFromDelsysAsciiFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  // Case does not matter, and any text other than ANALOG selects the DERIVED form. A mistyped type
  // with the default folder is therefore stopped by the second check below.
  const bool analog = CompareNoCase(GetValue("RESULT_TYPE"), "ANALOG") == 0;
  const std::string folder = GetValue("RESULT_FOLDER");
  const bool original = CompareNoCase(folder, "ORIGINAL") == 0;
  if (analog && !original) {
    log.AddEntry("\tError! ANALOG signals can only be imported to the ORIGINAL folder", LOG_PLAIN);
    return false;
  }
  if (!analog && original) {
    log.AddEntry("\tError! DERIVED signals cannot be imported to the ORIGINAL folder", LOG_PLAIN);
    return false;
  }
  const std::string dataFolder = GetValue("DATA_FOLDER");
  const bool replace = GetBoolValue("REPLACE_EXISTING_SIGNALS");
  if (!analog) return ImportDelsysDerived(folder, dataFolder, replace, log);

  AnalogImportPlan plan;
  plan.texts = &DelsysTexts();
  plan.folder = dataFolder;
  plan.replaceExisting = replace;
  plan.read = [](std::string_view bytes, int64_t) { return kw::importers::ReadDelsysAnalogText(bytes); };
  // The file's system gain multiplies the samples; it is not written as the channel's scale.
  plan.scaling = [](const AnalogFileChannel& channel, const C3DFile&, float g) {
    // Unlike the DERIVED form, which only multiplies, this one also divides by g: with a channel
    // scale of 1000 and g equal to 2, a sample of 0.004 becomes 2.
    kw::analogimport::SampleScaling s;
    s.divideBy = g;
    s.multiplyBy = channel.scale;
    return s;
  };
  return kw::analogimport::ImportIntoSelection(plan, log);
}
