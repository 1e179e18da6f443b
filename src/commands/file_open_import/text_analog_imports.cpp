// The text-format analog imports that follow the shared steps whole: AMTI, Arsalis, Chart,
// DASYLab, Microstrain and FSV. Each states its texts and what its format does differently.
#include <cmath>
#include <string>

#include "commands/file_open_import/analog_import.h"
#include "commands/file_open_import/analog_import_commands.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "importers/analog_readers.h"

using kw::analogimport::AnalogImportPlan;
using kw::analogimport::ImporterTexts;
using kw::analogimport::SampleScaling;
using kw::importers::AnalogFileChannel;

namespace {

// Ends in a space because each description appends its "For example" sentence straight after it.
constexpr const char* kNoteSimilarName = "Note that the name of the ANALOG file should be similar to the c3d file. ";

// The parameters of the importers that find their file by the trial's name.
void AddReplaceAndFolder(CCommandBase& command) {
  // PlanFor reads both parameters back by these exact names, so a renaming has to be made in both
  // places.
  command.AddParameter("REPLACE_EXISTING_SIGNALS", PARAM_SWITCH, "TRUE", true);
  command.AddParameter("FOLDER", PARAM_TEXT, "", true);
}

// Fills the part of the plan that is the same for the six commands. The caller still has to set
// read, and frequency, scaling or newScale where its format needs them, before handing the plan to
// ImportIntoSelection.
AnalogImportPlan PlanFor(const CCommandBase& command, const ImporterTexts& texts) {
  AnalogImportPlan plan;
  // The plan keeps only the address of the texts, so they must outlive it. The texts functions
  // meet this by returning function-local statics; the temporary that PlainLineTexts returns could
  // not be passed here.
  plan.texts = &texts;
  plan.folder = command.GetValue("FOLDER");
  plan.replaceExisting = command.GetBoolValue("REPLACE_EXISTING_SIGNALS");
  return plan;
}

// The texts of the importers whose lines are plain (severity 1) and whose rate refusals read as
// Chart's and Microstrain's.
ImporterTexts PlainLineTexts() {
  // Returned by value, so Chart and Microstrain each adjust a copy of their own. Neither sets
  // suffixes, which keeps its ImporterTexts default; differentRate is left for each of them to
  // fill.
  ImporterTexts t;
  t.fileSeverity = LOG_PLAIN;
  t.openFailure = {"\tWarning! Analog File %s was not found", LOG_PLAIN};
  t.openedSeverity = LOG_PLAIN;
  t.signedFormatWhenNew = true;
  t.labelWidthWithoutDescriptions = 4;
  t.exists = {"\tWarning! %s already exists and will not be replaced!", LOG_PLAIN};
  t.noChannels = {"\tInfo! No Analog Signals were added to the c3d file", LOG_PLAIN};
  t.nonMultiple = {
      "\tError! Processing Aborted because the ANALOG sampling rate is a non integer multiple of the POINT rate.",
      LOG_PLAIN};
  // Stays at LOG_INFORMATION although the other lines here are plain; Microstrain changes it to
  // LOG_PLAIN afterwards, Chart keeps it.
  t.cannotCreate = {"\tError! Processing Aborted because one of the Analog Signals could not be created.",
                    LOG_INFORMATION};
  return t;
}

// AMTI uses the ImporterTexts defaults untouched, so changing a default changes this command too.
// The static is built on the first call and lives until the program exits, which keeps the
// returned reference valid for a plan.
const ImporterTexts& AmtiTexts() {
  static const ImporterTexts texts;
  return texts;
}

const ImporterTexts& ArsalisTexts() {
  static const ImporterTexts texts = [] {
    ImporterTexts t;
    t.suffixes = {".afp"};
    t.openFailure = {"\tWarning! Could not open the analog file", LOG_INFORMATION};
    t.openFailureEndsCommand = true;
    t.widths = ImporterTexts::Widths::atLeastFour;
    t.exists = {"\t\t\t\tWARNING!! %s already exists and will not be replaced!", LOG_INFORMATION};
    t.renameExisting = true;
    t.renamed = {"\t\t\t\t\tAssigned New Label %s", LOG_INFORMATION};
    t.noChannels = {"No Analog Signals were added to the c3d file", LOG_INFORMATION};
    t.nonMultiple = {"\t\tProcessing Aborted! The ANALOG sampling rate is a non integer multiple of the POINT rate.",
                     LOG_INFORMATION};
    t.differentRate = {"\t\tProcessing Aborted! The ANALOG sampling rate is different from the current rate.",
                       LOG_INFORMATION};
    t.compareAllChannels = true;
    t.cannotCreate = {"\t\tProcessing Aborted! Could not create one of the Analog Signals.", LOG_INFORMATION};
    t.refilled = {"\t\t\t\tReplaced the contents of signal %s", LOG_INFORMATION};
    t.reportLinesRead = true;
    return t;
  }();
  return texts;
}

// The divisor of an Arsalis channel's values: lengths in metres or centimetres go to the trial's
// length unit.
float ArsalisUnitFactor(const std::string& units, float lengthFactor) {
  // The whole word has to match, whatever its case, so the cut form "mete" needs its own entry.
  // With a lengthFactor of 0.001, a value of 0.12 m becomes 0.12 / 0.001 = 120.
  for (const char* metres : {"m", "mete", "meter", "meters"})
    if (CompareNoCase(units, metres) == 0) return lengthFactor;
  // A centimetre is 0.01 m, so the divisor is a hundred times that of metres. With a lengthFactor
  // of 0.001 it is 0.1, and 12 cm becomes 12 / 0.1 = 120, the same as 0.12 m.
  if (CompareNoCase(units, "cm") == 0) return lengthFactor / 0.01f;
  // Other units, an empty text included, divide by 1, which leaves the size of the value as it
  // was.
  return 1.0f;
}

const ImporterTexts& ChartTexts() {
  static const ImporterTexts texts = [] {
    ImporterTexts t = PlainLineTexts();
    t.wholePathWithoutDot = true;
    t.differentRate = {"\tInfo! The ANALOG sampling rate is different from the current rae.", LOG_PLAIN};
    t.importedFramesSeverity = 0;
    return t;
  }();
  return texts;
}

const ImporterTexts& DasylabTexts() {
  static const ImporterTexts texts = [] {
    ImporterTexts t;
    t.suffixes = {".asc"};
    t.wholePathWithoutDot = true;
    t.openFailure = {"\tWarning! Could not find :\t %s", LOG_INFORMATION};
    t.openFailureEndsCommand = true;
    t.labelWidthWithoutDescriptions = 4;
    t.exists = {"\tWarning! %s already exists and will not be replaced!", LOG_INFORMATION};
    kw::analogimport::SetAbortedBecauseLines(t, LOG_INFORMATION);
    t.reportLinesRead = true;
    return t;
  }();
  return texts;
}

const ImporterTexts& MicrostrainTexts() {
  static const ImporterTexts texts = [] {
    ImporterTexts t = PlainLineTexts();
    t.differentRate = {"\tInfo! The ANALOG sampling rate is different from the current rate.", LOG_PLAIN};
    t.cannotCreate.severity = LOG_PLAIN;
    t.importedFramesSeverity = LOG_PLAIN;
    t.reportLinesRead = true;
    return t;
  }();
  return texts;
}

const ImporterTexts& FsvTexts() {
  static const ImporterTexts texts = [] {
    ImporterTexts t;
    t.fileMessage = 24000;
    t.fileSeverity = LOG_FILE;
    t.suffixes = {"_a.fsv", "_a.tsv"};
    t.openFailure = {"Could not open the ANALOG file %s", LOG_INFORMATION};
    t.openFailureEndsCommand = true;
    t.openedSeverity = 0;
    t.labelWidthWithoutDescriptions = 0;
    t.exists = {"WARNING!! %s already exists and will not be replaced!", LOG_INFORMATION};
    t.noChannels = {"\tInfo! No Analog Signals could be added", LOG_INFORMATION};
    t.nonMultiple = {
        "\tError! Processing aborted because the ANALOG sampling rate is a non integer multiple of the POINT rate.",
        LOG_INFORMATION};
    t.differentRate = {
        "\tError! Processing aborted because the ANALOG sampling rate is different from the current rae.",
        LOG_INFORMATION};
    t.cannotCreate = {"\tError! Processing aborted because Kestrova could not create one of the Analog Signals.",
                      LOG_INFORMATION};
    t.importedFramesSeverity = 0;
    t.keepAnalogTimeRate = true;
    return t;
  }();
  return texts;
}

// FREQUENCY, as the formats without a rate of their own need it; false (with the reason) when it
// is missing.
bool TakeFrequency(const CCommandBase& command, CProcessingLog& log, AnalogImportPlan& plan, int32_t severity) {
  // The mark is taken before the parameter is read, so that EnsureErrorLogged can tell whether
  // ReadFrequencyParameter already logged an error; the general reason is added only when it did
  // not.
  const size_t mark = log.entries.size();
  plan.frequency = kw::analogimport::ReadFrequencyParameter(command, log, severity);
  if (plan.frequency) return true;
  EnsureErrorLogged(log, mark, "the FREQUENCY is not given");
  return false;
}

}  // namespace

CCommandImportSignalsFromAmtiAsciiFile::CCommandImportSignalsFromAmtiAsciiFile() {
  SetNames({"Import_Analog_Signals_From_Amti_Ascii_File"});
  // The std::string has to come first: two character pointers cannot be added, and it turns the
  // rest of the chain into string concatenation. The other descriptions depend on this too.
  Description = std::string("Imports Analog Signals from an AMTI ASCII formatted file into a c3d file. ") +
                kNoteSimilarName + "For example, test.c3d and test_a.txt";
  // Held as text with an empty default, so a rate left out can be told from a number and is
  // refused in TakeFrequency.
  AddParameter("FREQUENCY", PARAM_TEXT, "", true);
  DescribeNumber("FREQUENCY", kw::pipeline::RealNumber());  // a rate not above 0 is refused by the command
  AddReplaceAndFolder(*this);
}

bool CCommandImportSignalsFromAmtiAsciiFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  AnalogImportPlan plan = PlanFor(*this, AmtiTexts());
  // Comes before ImportIntoSelection, so a missing rate ends the command before the import starts.
  if (!TakeFrequency(*this, log, plan, LOG_INFORMATION)) return false;
  // The second argument goes unused here; of the six readers only Microstrain's takes it.
  plan.read = [](std::string_view bytes, int64_t) { return kw::importers::ReadAmtiAnalogText(bytes); };
  return kw::analogimport::ImportIntoSelection(plan, log);
}

CCommandImportSignalsFromArsalisAsciiFile::CCommandImportSignalsFromArsalisAsciiFile() {
  SetNames({"Import_Analog_Signals_From_Arsalis_Ascii_File"});
  Description = std::string("Imports Analog Signals from an Arsalis ASCII formatted file into a c3d file. ") +
                kNoteSimilarName + "For example, test.c3d and test.txt" + "\nThe sampling rate is assumed to be constant";
  AddReplaceAndFolder(*this);
}

bool CCommandImportSignalsFromArsalisAsciiFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  AnalogImportPlan plan = PlanFor(*this, ArsalisTexts());
  plan.read = [](std::string_view bytes, int64_t) { return kw::importers::ReadArsalisAnalogText(bytes); };
  // Values change sign, lengths go to the trial's unit: -(v / G / f).
  plan.scaling = [](const AnalogFileChannel& channel, const C3DFile& trial, float g) {
    SampleScaling s;
    s.divideBy = g;
    // Chosen for each channel from its own units, so lengths and forces in one file get different
    // divisors. With g = 2 and a unit factor of 0.001, 0.5 m becomes -(0.5 / 2 / 0.001) = -250,
    // while 0.5 N becomes -(0.5 / 2 / 1) = -0.25.
    s.thenDivideBy = ArsalisUnitFactor(channel.units, trial.m_PointUnitFactor);
    s.negate = true;
    return s;
  };
  // The scale of -1 goes with the negated samples: a stored -250 times -1 is positive again, like
  // the value in the file. Dropping one of the two negations alone would flip the sign of that
  // product.
  plan.newScale = [](const AnalogFileChannel&, const C3DFile&, float) { return -1.0f; };
  return kw::analogimport::ImportIntoSelection(plan, log);
}

CCommandImportSignalsFromChartAsciiFile::CCommandImportSignalsFromChartAsciiFile() {
  SetNames({"Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File"});
  Description =
      std::string("Imports Analog Signals from a AD Instruments Chart ASCII formatted file into a c3d file. ") +
      kNoteSimilarName + "For example, test.c3d and test_a.txt";
  AddReplaceAndFolder(*this);
}

bool CCommandImportSignalsFromChartAsciiFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  AnalogImportPlan plan = PlanFor(*this, ChartTexts());
  // TakeFrequency is not called, so plan.frequency keeps its default and the rate has to come from
  // the file itself. The same holds for Arsalis, DASYLab and FSV.
  plan.read = [](std::string_view bytes, int64_t) { return kw::importers::ReadChartAnalogText(bytes); };
  return kw::analogimport::ImportIntoSelection(plan, log);
}

CCommandImportSignalsFromDasyLabAsciiFile::CCommandImportSignalsFromDasyLabAsciiFile() {
  SetNames({"Import_Analog_Signals_From_DASYLab_Ascii_File"});
  Description = std::string("Imports Analog Signals from a DASYLab ASCII formatted file into a c3d file. ") +
                kNoteSimilarName + "For example, test.c3d and test_a.txt";
  AddReplaceAndFolder(*this);
}

bool CCommandImportSignalsFromDasyLabAsciiFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  AnalogImportPlan plan = PlanFor(*this, DasylabTexts());
  plan.read = [](std::string_view bytes, int64_t) { return kw::importers::ReadDasylabAnalogText(bytes); };
  return kw::analogimport::ImportIntoSelection(plan, log);
}

CCommandImportSignalsFromMicrostrainAsciiFile::CCommandImportSignalsFromMicrostrainAsciiFile() {
  SetNames({"Import_Analog_Signals_From_Microstrain_Ascii_File"});
  Description = std::string("Imports Analog Signals from a Microstrain ASCII formatted file into a c3d file. ") +
                kNoteSimilarName + "For example, test.c3d and test_a.txt";
  AddParameter("FREQUENCY", PARAM_TEXT, "", true);
  DescribeNumber("FREQUENCY", kw::pipeline::RealNumber());  // a rate not above 0 is refused by the command
  AddReplaceAndFolder(*this);
}

bool CCommandImportSignalsFromMicrostrainAsciiFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  AnalogImportPlan plan = PlanFor(*this, MicrostrainTexts());
  // Asks for the refusal at LOG_PLAIN, in keeping with the plain lines of this format's table;
  // AMTI asks for LOG_INFORMATION.
  if (!TakeFrequency(*this, log, plan, LOG_PLAIN)) return false;
  plan.read = [](std::string_view bytes, int64_t limit) {
    return kw::importers::ReadMicrostrainAnalogText(bytes, limit);
  };
  return kw::analogimport::ImportIntoSelection(plan, log);
}

CCommandImportSignalsFromFsvFile::CCommandImportSignalsFromFsvFile() {
  // Registered under two names; dropping either would break the pipelines that call the command by
  // it.
  SetNames({"Import_Analog_Fsv_Signals", "Import_Analog_Signals_From_Fsv_File"});
  Description = std::string("Imports Analog Signals from an FSV formatted file into a c3d file. ") + kNoteSimilarName +
                "For example, test.c3d and test_a.fsv";
  AddReplaceAndFolder(*this);
}

bool CCommandImportSignalsFromFsvFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  AnalogImportPlan plan = PlanFor(*this, FsvTexts());
  plan.read = [](std::string_view bytes, int64_t) { return kw::importers::ReadFsvAnalogText(bytes); };
  // The gains divide the samples (v / gain × G); the channel's C3D scale is gain / G.
  plan.scaling = [](const AnalogFileChannel& channel, const C3DFile&, float g) {
    SampleScaling s;
    // The gain differs from channel to channel, so it is read from the channel and not from the
    // plan. With a gain of 4 and g = 2, a sample of 10 becomes 10 / 4 × 2 = 5.
    s.divideBy = channel.scale;
    s.multiplyBy = g;
    return s;
  };
  // The exact inverse of the factor applied to the samples: with a gain of 4 and g = 2 the scale
  // is 2, and 5 × 2 gives back the 10 of the file. A change to one of the two formulas needs the
  // matching change in the other.
  plan.newScale = [](const AnalogFileChannel& channel, const C3DFile&, float g) { return channel.scale / g; };
  return kw::analogimport::ImportIntoSelection(plan, log);
}
