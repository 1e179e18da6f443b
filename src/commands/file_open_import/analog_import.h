// The steps every analog import command shares, built once: choosing the selected C3D files,
// finding the vendor file from a trial's name, the label widths, the channels that exist already,
// the rate check, creating or refilling the ANALOG channels, fitting their length and rebuilding
// ANALOGTIME. Each step takes the importer's record of texts and variations (ImporterTexts), so an
// importer states only what it does differently. ImportIntoSelection runs them all in order over a
// reader of the vendor format (importers/analog_readers.h): the file is read and checked whole,
// and the trial changes only once every check has passed, so a refused file leaves it as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/processing_log.h"
#include "importers/analog_readers.h"

class C3DFile;
class CCommandBase;
class CRow;

namespace kw::analogimport {

// One line an importer logs: the text ("%s" where the Part puts a name) and its severity.
struct ImportLine {
  std::string text;
  int32_t severity = LOG_INFORMATION;
};

// Logs the line with "%s" replaced by the name; nothing for an empty text.
void LogLine(CProcessingLog& log, const ImportLine& line, const std::string& name = "");
// Where a step gives up: the line (none when empty) at severity 9 and, unless an error was logged
// since, "\tError! " + reason. Answers false.
bool Refuse(CProcessingLog& log, const std::string& line, const std::string& reason);

// The value signals hold where a sample is missing.
inline constexpr float kMissingSample = -999999.0f;

// What an importer says and does differently, step by step. The defaults are the AMTI form.
struct ImporterTexts {
  // Choosing the targets: the catalogue message of each selected name, at this severity.
  int32_t fileMessage = 24001;
  int32_t fileSeverity = LOG_INFORMATION;

  // Finding the input file: the suffixes tried in order; a path without '.' gives an empty base,
  // or the whole path with wholePathWithoutDot.
  std::vector<std::string> suffixes = {"_a.txt"};
  bool wholePathWithoutDot = false;

  // Opening it: the line when no suffix gives a file ("%s" the last name tried; an empty text is
  // catalogue message 25033), and whether that ends the command (else the next trial follows).
  ImportLine openFailure{"", LOG_WARNING};
  bool openFailureEndsCommand = false;
  // The severity of catalogue message 24002 with the file's name; 0 logs nothing.
  int32_t openedSeverity = LOG_INFORMATION;
  // The line for a file the reader refuses without a text of its own ("%s" the file).
  ImportLine unreadable{"\tError! The file %s could not be read", LOG_INFORMATION};

  // Label widths: 4 when the trial has no channels, then at least each selected label
  // (atLeastFour: 4 when none, then raised to 4, labels not counted).
  enum class Widths { standard, atLeastFour };
  Widths widths = Widths::standard;
  // ANALOG:FORMAT "SIGNED" for a trial without channels.
  bool signedFormatWhenNew = false;
  // After the selection: the label width becomes this when the description width is below 1
  // (-1: not done).
  int32_t labelWidthWithoutDescriptions = -1;

  // Existing signals: the warning for a channel left out ("%s" the label; an empty text is
  // catalogue message 24167), or, with renameExisting, the warning before a channel takes the
  // first free "<label>_2", "<label>_3" ... and the line that names it.
  ImportLine exists{"", LOG_WARNING};
  bool renameExisting = false;
  ImportLine renamed;

  ImportLine noChannels{"\tWarning! No Analog Signals were added to the c3d file", LOG_INFORMATION};

  // The rate check: its two refusals, and whether the channels counted against the trial's are
  // all the file's (else the selected ones).
  ImportLine nonMultiple{"Processing Aborted! The ANALOG sampling rate is a non integer multiple of the POINT rate.",
                         LOG_INFORMATION};
  ImportLine differentRate{"Processing Aborted! The ANALOG sampling rate is different from the current rae.",
                           LOG_INFORMATION};
  bool compareAllChannels = false;

  ImportLine cannotCreate{"Processing Aborted! Could not create one of the Analog Signals.", LOG_INFORMATION};
  // Logged for each channel that refills an existing signal ("%s" the label).
  ImportLine refilled;

  // Catalogue message 25037 at this severity (0: none), with the fitted length or, with
  // reportLinesRead, the sample lines the reader read.
  int32_t importedFramesSeverity = LOG_INFORMATION;
  bool reportLinesRead = false;

  // An existing ANALOGTIME keeps its rate.
  bool keepAnalogTimeRate = false;

  // A refusal after the file was read (no channels, rate, creation) passes to the next trial
  // instead of ending the command.
  bool failureSkipsTrial = false;
};

// The "\tError! Processing Aborted because ..." lines of the two rate refusals and of a channel
// that cannot be made, at one severity.
void SetAbortedBecauseLines(ImporterTexts& texts, int32_t severity);

// --- Choosing the targets ---
// Calls import for each selected name that is an open C3D file, after the importer's line for the
// name; a name that names none gets a line and is passed over. False as soon as import answers
// false (the rest are not imported).
bool ForEachSelectedTrial(const ImporterTexts& texts, CProcessingLog& log,
                          const std::function<bool(C3DFile&, const std::string& name)>& import);

// --- Finding the input file ---
// The trial's path up to its last '.' (empty, or the whole path with wholePathWithoutDot, when it
// has none) followed by the suffix; with a folder, the folder as written, the base's name without
// its folder, then the suffix. Without a folder it is the trial's companion (kw::core::CompanionOf):
// through a link, beside the file the link names; a file of its name beside the link is left, and
// said in log when given.
std::string InputPathFor(const std::string& trialPath, const std::string& folder, const std::string& suffix,
                         bool wholePathWithoutDot, CProcessingLog* log = nullptr);
// Reads the first input file of the suffixes that can be read; false when none can (name then
// holds the last one tried, and unreadable, when given, "<name> could not be read: <reason>" of
// the first one that is there but cannot be read).
bool ReadInputFile(const std::string& trialPath, const std::string& folder, const ImporterTexts& texts,
                   std::string& name, std::string& bytes, std::string* unreadable = nullptr,
                   CProcessingLog* log = nullptr);

// A reader's warning or refusal line as it is logged: naming the input file after its "Warning! "
// or "Error! " when it does not name it already.
std::string NamingFile(const std::string& line, const std::string& inputName);
// Finds, opens and reads the trial's input file with the reader, logging the opening, the
// reader's notes and a refusal in the importer's words; channels of one label in the file are named
// by the one rule (NameRepeatedChannels). What follows: the read is ready, or the
// command passes to the next trial, or it ends (a refusal or open failure that ends it has an
// Error! line).
enum class ReadOutcome { read, nextTrial, endCommand };
ReadOutcome ReadTrialInput(const C3DFile& trial, const std::string& folder, const ImporterTexts& texts,
                           const std::function<importers::AnalogFileRead(std::string_view bytes)>& reader,
                           CProcessingLog& log, importers::AnalogFileRead& read, std::string& inputName);

// --- Existing signals ---
// The channels to import, in file order: a channel whose label is not one of the trial's analog
// labels, and one that is when replace holds; any other is warned and left out (or, with
// renameExisting, given a free label and kept).
std::vector<size_t> SelectChannels(const C3DFile& trial, std::vector<importers::AnalogFileChannel>& channels,
                                   bool replace, const ImporterTexts& texts, CProcessingLog& log);

// --- Label widths ---
void SetLabelWidths(C3DFile& trial, const std::vector<std::string>& selectedLabels, const ImporterTexts& texts);

// --- The rate check ---
struct RateDecision {
  bool ok = false;
  bool setRate = false;       // the trial takes the rate (it had no channels, or as many)
  float rate = 0.0f;          // the rate rounded to a whole number
  int32_t samplesPerFrame = 0;  // what the trial will have
};
// Checks a rate against the trial without changing it: refused (with a line) when it is not a
// number above 0, when the trial's point rate is below 1, when it is not a whole multiple of the
// point rate, when it gives more than 65535 samples per frame, or when the trial has another
// number of channels at another ratio.
// source: the file the channels come from, named by the refusals of its rate.
RateDecision CheckAnalogRate(const C3DFile& trial, const std::string& source, double rate, size_t channelsCompared,
                             const ImporterTexts& texts, CProcessingLog& log);
// The part of the check that follows from the samples per frame q alone (formats whose ratio is
// counted, not given): refused below 1, above 65535, beyond a signal's size, or at another ratio
// than the trial's other channels; the rate of the decision is q × the stored point rate.
RateDecision CheckSamplesPerFrame(const C3DFile& trial, const std::string& source, double q, size_t channelsCompared,
                                  const ImporterTexts& texts, CProcessingLog& log);
// Writes the decision: ANALOG:RATE, the ratio and a general scale of 1 (nothing when kept).
void ApplyAnalogRate(C3DFile& trial, const RateDecision& decision);

// --- Creating or refilling the channels ---
struct NewChannel {
  std::string label;
  std::string description;
  std::string units;
  float scale = 1.0f;
  uint16_t offset = 0;
};
// The one rule for channels a file names alike: the first keeps its label, each repeat takes
// "<label>_2", "<label>_3" ... (NameRepeats), said in a warning that names the input file.
void NameRepeatedChannels(std::vector<NewChannel>& channels, const std::string& inputName, CProcessingLog& log);
void NameRepeatedChannels(std::vector<importers::AnalogFileChannel>& channels, const std::string& inputName,
                          CProcessingLog& log);
// The ORIGINAL ANALOG signal of each channel, emptied and at the trial's analog rate: an existing
// one keeps its parameters, a missing one is added to the trial (AddAnalogChannel). Channels of
// one label are named first (NameRepeatedChannels). Empty, with the importer's line, when a
// signal cannot be made.
std::vector<CRow*> CreateOrRefill(C3DFile& trial, std::vector<NewChannel>& channels, const ImporterTexts& texts,
                                  CProcessingLog& log, const std::string& inputName = {});

// The one step after an import has placed the samples of its rows (signals of the trial's analog
// channels), for every import that adds or replaces channels: the force platforms of the trial
// that read any of them are computed again and named in a warning with the input file and the
// channels (RecomputePlatformsReading, data/motionfile/force_signals.h).
void RecomputePlatformsOfImport(C3DFile& trial, const std::vector<CRow*>& rows, const std::string& inputName,
                               CProcessingLog& log);

// --- Samples ---
// How one channel's values become samples: v / divideBy / thenDivideBy * multiplyBy, negated when
// asked; a value the reader made missing (NaN: nan, inf, a number beyond a float, text) becomes the
// missing value, unscaled.
struct SampleScaling {
  float divideBy = 1.0f;
  float thenDivideBy = 1.0f;
  float multiplyBy = 1.0f;
  bool negate = false;
  float missing = kMissingSample;
};
void ScaleSamples(std::vector<float>& samples, const SampleScaling& scaling);
// Every row cut to count samples or padded with 0.0 up to it; a warning names the input file and
// says how many samples were padded or left out.
void FitLength(const std::vector<CRow*>& rows, size_t count, const std::string& inputName,
               CProcessingLog& log);
// The trial's analog general scale as the samples are divided by it (1 when it is not above 0).
float GeneralScale(const C3DFile& trial);

// --- ANALOGTIME ---
struct AnalogTimeRule {
  bool keepExistingRate = false;  // an existing signal keeps its rate
  bool cutLonger = false;         // values past ratio × frames are removed
};
// The FRAME_NUMBERS signal ANALOGTIME of the trial (made when missing): f / p + k / (p × m) at
// index f × m + k for every frame f and sample k of it.
void RebuildAnalogTime(C3DFile& trial, const AnalogTimeRule& rule);

// --- The whole import ---
struct AnalogImportPlan {
  const ImporterTexts* texts = nullptr;
  // Reads the vendor file's bytes; sampleLimit is the samples per channel the trial can take.
  std::function<importers::AnalogFileRead(std::string_view bytes, int64_t sampleLimit)> read;
  // The rate the user gave (FREQUENCY), for formats that carry none; else the file's.
  std::optional<double> frequency;
  std::string folder;
  bool replaceExisting = true;
  // Per channel: the scaling of its samples (general scale given) and a new channel's C3D scale.
  std::function<SampleScaling(const importers::AnalogFileChannel&, const C3DFile&, float generalScale)> scaling;
  std::function<float(const importers::AnalogFileChannel&, const C3DFile&, float generalScale)> newScale;
};
// The steps of an import into every selected trial, in order; false when a step ends the command.
bool ImportIntoSelection(const AnalogImportPlan& plan, CProcessingLog& log);

// The FREQUENCY parameter as the importers read it (leading number, C locale); nothing, with
// catalogue message 25034 at the severity given, when it is empty or negative.
std::optional<double> ReadFrequencyParameter(const CCommandBase& command, CProcessingLog& log,
                                             int32_t severity = LOG_INFORMATION);

}  // namespace kw::analogimport
