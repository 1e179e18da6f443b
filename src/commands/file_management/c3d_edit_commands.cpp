/*
 * Changes the parameters of the selected C3D files in memory, together with the signals in the
 * data table that depend on them. Each file is edited by itself, so a refusal in one leaves the
 * others to be processed and shows in the command's result. Records that belong together are
 * written as a unit, through WriteC3DEdit or, for analog channels, RenameTogether; time signals,
 * samples and other dependent state follow only when that succeeded. When the script asks for it,
 * C3DWriteBack then puts the edited file on disk.
 */
#include "commands/file_management/c3d_edit_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "commands/file_management/file_command_support.h"
#include "core/number_text.h"
#include "core/refusal_line.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "numerics/interpolation.h"
#include "pipeline/command_dialogs.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "pipeline/parameter_numbers.h"

using kw::files::LogError;

namespace {

using kw::data::kMissing;
// A C3D parameter stores each dimension in one byte, so neither the number of texts nor the length
// of a text can exceed 255.
constexpr int kMaxDimension = 255;

// Null both when no file of that name is found and when it is not a C3D file, so callers need one
// test.
C3DFile* FindC3DFile(const std::string& name) { return dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name)); }


// Rewrites the file's time base signals for its present rates: FRAMES and TIME at the point rate,
// ANALOGTIME at the analog rate; the analog signals take the analog rate.
void RebuildTimeSignals(C3DFile& file) {
  // Reads the rates back from the file, so it must run after they were set. Samples are changed
  // only in the two time signals; the other rows get new rates and keep their data.
  CDataTable* table = g_pDataTable;
  if (table == nullptr) return;
  const float rate = file.GetPointRate();
  const int frames = std::max(file.m_FrameCount, 0);
  const int perFrame = std::max<int>(file.m_AnalogSamplesPerFrame, 1);
  // A file that reports no analog rate gets it from the point rate: 100 Hz with 10 samples per
  // frame gives 1000 Hz.
  const float analogRate = file.GetAnalogRate() > 0.0f ? file.GetAnalogRate() : rate * static_cast<float>(perFrame);
  const std::string& name = file.GetFileName();
  // Frame numbers do not depend on the rate, so this signal's samples stay as they are.
  if (CRow* row = table->FindSignal(name, "FRAMES", SignalTypes::FRAME_NUMBERS, false, "")) {
    row->rate = row->pointRate = rate;
  }
  if (CRow* row = table->FindSignal(name, table->TimeSignalName, SignalTypes::FRAME_NUMBERS, false, "")) {
    row->rate = row->pointRate = rate;
    row->samples.resize(static_cast<size_t>(frames));
    // The first frame is at time 0: at 200 Hz the third frame, i = 2, is at 0.01 s.
    for (int i = 0; i < frames; ++i) row->samples[static_cast<size_t>(i)] = static_cast<float>(i) / rate;
  }
  if (CRow* row = table->FindSignal(name, table->AnalogTimeSignalName, SignalTypes::FRAME_NUMBERS, false, "")) {
    row->rate = analogRate;
    row->pointRate = rate;
    // The number of analog samples is kept; only their spacing in time changes.
    const size_t samples = row->samples.size();
    for (size_t i = 0; i < samples; ++i) row->samples[i] = static_cast<float>(i) / analogRate;
  }
  for (CRow* row : FileRows(table, name, SignalTypes::ANALOG)) {
    row->rate = analogRate;
    row->pointRate = rate;
  }
  for (CRow* row : FileRows(table, name, SignalTypes::TARGET)) {
    // A rate of 0 is kept as it is, while the point rate is set in either case.
    if (row->rate != 0.0f) row->rate = rate;
    row->pointRate = rate;
  }
}

// Tells whether signals exist that were made at the present point rate. Target signals count in
// any number; a derived signal counts only when it has one value for each frame of the file.
// Without a data table, or when the file is not in it, the answer is false.
bool HasPointData(const C3DFile& file) {
  CDataTable* table = g_pDataTable;
  int32_t entry = 0;
  if (table == nullptr || !table->FindFileEntry(file.GetFileName(), entry)) return false;
  if (!FileRows(table, file.GetFileName(), SignalTypes::TARGET).empty()) return true;
  for (CRow* row : FileRows(table, file.GetFileName(), SignalTypes::DERIVED)) {
    // Derived signals of another length are not tied to the point frames and do not hold back a
    // change of rate.
    if (row->GetFrameCount() == file.m_FrameCount) return true;
  }
  return false;
}


}  // namespace

// ============================== Shared ==============================

namespace kw::files {

// Reads a rate as a plain number or, failing that, as an expression evaluated for the named file.
// A plain number keeps its fraction, so 59.94 stays 59.94, while an expression result is cut to a
// whole number, so 99.9 becomes 99. There is no value for an empty text, a text result, more than
// one number, missing data or a result that is not finite. The sign is not tested here; callers do
// that.
std::optional<double> RateFromText(const std::string& text, const std::string& fileName) {
  if (kw::pipeline::Trimmed(text).empty()) return std::nullopt;
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(text)) return number;
  bool flag = false;
  const CValueData result = EvaluateExpressionFromNames(nullptr, text, fileName, "", &flag);
  // A rate must be one number: one component holding one value.
  if (result.IsText() || result.values.size() != 1 || result.values[0].size() != 1) return std::nullopt;
  const double number = result.values[0][0];
  // The missing-data mark is an ordinary float and passes a finite test, so it is compared by
  // itself.
  if (number == kMissing || !std::isfinite(number)) return std::nullopt;
  return std::trunc(number);
}

}  // namespace kw::files

// ============================== Modify_Point_Parameters ==============================

CCommandModifyPointParameters::CCommandModifyPointParameters() {
  SetNames({"Modify_Point_Parameters"});
  Description = "Modify Point parameters in a C3D File.  Optionally, overwrite the original file on disk.";
  AddParameter("POINT_LABELS", PARAM_TEXT, "", true);
  AddParameter("OVERWRITE_C3D_FILE", PARAM_SWITCH, "FALSE", true);
}

namespace {

// The labels points 1 to n take: the given ones, then each remaining point's present name. Empty
// when they cannot name the points one to one (a label given twice, or the name of another target
// signal of the file), with the reason in refusal; nothing of the file changes then.
std::vector<std::string> PointLabelsFor(const C3DFile& file, const std::vector<std::string>& given,
                                        std::string& refusal, CProcessingLog& log) {
  // Works in two rounds. The first settles the wanted label of each point and notes the signal row
  // the point has now; the second looks for clashes, when the complete set of wanted labels is
  // known.
  const int points = file.m_PointsUsed;
  std::vector<std::string> present, wanted;
  std::vector<const CRow*> rows;
  for (int k = 1; k <= points; ++k) {
    present.push_back(TrimmedBlanks(file.GetTargetName(k)));
    // The points' own rows are noted so that the second round can tell an exchange of labels
    // between points from a clash with a foreign signal.
    rows.push_back(g_pDataTable != nullptr ? g_pDataTable->FindSignal(file.GetFileName(), present.back(),
                                                                      SignalTypes::TARGET, false, "")
                                           : nullptr);
    std::string label =
        k - 1 < static_cast<int>(given.size()) ? TrimmedBlanks(given[static_cast<size_t>(k - 1)]) : "";
    if (label.empty()) {
      // A warning is given only for a label that was listed and left empty. A list that simply
      // ends early keeps the remaining names without a word.
      if (k - 1 < static_cast<int>(given.size()))
        kw::files::LogWarning(log,
                              "The point " + present.back() + " keeps its label: its new label is empty.");
      label = present.back();
    }
    wanted.push_back(label);
  }
  std::map<std::string, int> first;
  for (int k = 1; k <= points; ++k) {
    std::string key = wanted[static_cast<size_t>(k - 1)];
    // Labels are compared without regard to case, so "LASI" and "lasi" count as the same label.
    MakeUpper(key);
    const auto [at, added] = first.emplace(key, k);
    // The map keeps the first point that took the label, so the refusal can name both points.
    if (!added) {
      refusal = FormatStdString("the label %s would name points %d and %d",
                                wanted[static_cast<size_t>(k - 1)].c_str(), at->second, k);
      return {};
    }
    const CRow* holder = g_pDataTable != nullptr ? g_pDataTable->FindSignal(
                                                       file.GetFileName(), wanted[static_cast<size_t>(k - 1)],
                                                       SignalTypes::TARGET, false, "")
                                                 : nullptr;
    // A label held by another point is allowed, since that point takes a new label too: points A
    // and B may become B and A. A row that belongs to none of the points would keep its name and
    // clash.
    if (holder != nullptr && std::find(rows.begin(), rows.end(), holder) == rows.end()) {
      refusal = "the label " + wanted[static_cast<size_t>(k - 1)] +
                " names a target signal of the file that is no point of it";
      return {};
    }
  }
  return wanted;
}

}  // namespace

// Renames the points of each selected file by position. A shorter list leaves the later points as
// they are, and a longer one passes the file over.
bool CCommandModifyPointParameters::Execute(CProcessingLog& log, bool) {
  std::vector<std::string> labels;
  GetListValue("POINT_LABELS", labels);
  const bool overwrite = GetBoolValue("OVERWRITE_C3D_FILE");
  const std::vector<std::string> names = kw::files::SelectedNames();
  if (names.empty()) {
    log.AddMessage(21025);
    return true;
  }
  kw::files::C3DWriteBack writeBack;
  bool ok = true;
  for (const std::string& name : names) {
    C3DFile* file = FindC3DFile(name);
    if (file == nullptr) continue;
    log.AddMessageArg(24000, name);
    const int points = file->m_PointsUsed;
    if (static_cast<int>(labels.size()) > points) {
      log.AddText("\t\tThe value of the point used parameter is not consistent with the number of labels",
                  LOG_INFORMATION);
      continue;
    }
    // Each point is renamed by its own slot: the labels must name the points one to one.
    std::string refusal;
    const std::vector<std::string> wanted = PointLabelsFor(*file, labels, refusal, log);
    // A file without points also gives an empty list, which is no refusal; hence the test of the
    // point count.
    if (wanted.empty() && points > 0) {
      LogError(log, "Modify_Point_Parameters: " + name + " is left unchanged: " + refusal + ".");
      ok = false;
      continue;
    }
    std::vector<kw::files::SignalRename> renames;
    // Each present name is paired with its wanted one, unchanged points included, so the renaming
    // sees the full set.
    for (int k = 1; k <= points; ++k)
      renames.push_back({TrimmedBlanks(file->GetTargetName(k)), wanted[static_cast<size_t>(k - 1)]});
    // Points may exchange labels, so a direct rename could meet a name still in use. The "Copy of
    // " names serve as a step between.
    if (kw::files::RenameInTwoPasses(file->GetFileName(), SignalTypes::TARGET, renames, "Copy of ", log) < 0) {
      ok = false;
      continue;
    }
    kw::files::MarkDocumentModified();
    // Write stands before the && so that this file is still written after an earlier one has
    // failed.
    if (overwrite) ok = writeBack.Write(*file, log) && ok;
  }
  return ok;
}

// ============================== Modify_Point_Rate ==============================

CCommandModifyPointRate::CCommandModifyPointRate() {
  SetNames({"Modify_Point_Rate"});
  Description =
      "Modify Point Rate in a C3D File.  Optionally, overwrite the original file on disk.\nThis comamnd is used "
      "for c3d files that were created with the wrong sampling rate specified in the c3d paramtere. The data is "
      "not resampled";
  AddParameter("POINT_RATE", PARAM_TEXT, "", true);
  AddParameter("ANALOG_RATE", PARAM_TEXT, "", true);
  AddParameter("OVERWRITE_C3D_FILE", PARAM_SWITCH, "FALSE", true);
  for (const char* rate : {"POINT_RATE", "ANALOG_RATE"}) DescribeNumber(rate, kw::pipeline::RealNumber().Above(0));
}

// Corrects the rates recorded in a file without resampling anything. For each file the order is:
// refuse when point data exists, work out and check both rates, write them as one edit, then
// rebuild the time signals and report the new values.
bool CCommandModifyPointRate::Execute(CProcessingLog& log, bool) {
  const std::vector<std::string> names = kw::files::SelectedNames();
  if (names.empty()) {
    log.AddMessage(21025);
    return true;
  }
  const std::string pointText = GetValue("POINT_RATE");
  // The parameter list marks the point rate as optional, but the command cannot do without it and
  // stops before the first file.
  if (pointText.empty()) {
    log.AddText("\tError! Processing Aborted becuase no Point Rate was Specified.", LOG_INFORMATION);
    return false;
  }
  const std::string analogText = GetValue("ANALOG_RATE");
  const bool overwrite = GetBoolValue("OVERWRITE_C3D_FILE");
  kw::files::C3DWriteBack writeBack;
  bool ok = true;
  for (const std::string& name : names) {
    C3DFile* file = FindC3DFile(name);
    if (file == nullptr) continue;
    log.AddMessageArg(24000, name);
    if (HasPointData(*file)) {
      log.AddText("\tError! Point rate data exists in the file, cannot change the point rate!", LOG_ERROR);
      continue;
    }
    // Both rates are checked before anything of the file changes.
    const std::optional<double> pointRate = kw::files::RateFromText(pointText, name);
    // Worked out for each file, because an expression can give a different value from one file to
    // the next.
    if (!pointRate) {
      log.AddText("\tWarning! No action taken because Point Rate expression could not be evaluated", LOG_INFORMATION);
      continue;
    }
    if (!(*pointRate > 0.0)) {
      log.AddText("\tWarning! No action taken because Point Rate must be greater than 0", LOG_INFORMATION);
      continue;
    }
    const float point = static_cast<float>(*pointRate);
    const int perFrame = file->m_AnalogSamplesPerFrame;
    // Without a given analog rate the samples per frame stay and the analog rate follows: 10
    // samples per frame at a new rate of 120 Hz give 1200 Hz.
    float analog = static_cast<float>(perFrame) * point;
    int ratio = perFrame;
    if (!analogText.empty()) {
      const std::optional<double> analogRate = kw::files::RateFromText(analogText, name);
      if (!analogRate) {
        log.AddText("\tWarning! No action taken because Analog Rate expression could not be evaluated",
                    LOG_INFORMATION);
        continue;
      }
      if (!(*analogRate > 0.0)) {
        log.AddText("\tWarning! No action taken because Analog Rate must be greater than 0", LOG_INFORMATION);
        continue;
      }
      // Divided by the float the file will store, not by the double that was read, so the ratio
      // fits the rate written.
      const double multiple = *analogRate / point;
      // Tested before the rounding, so that a huge quotient never reaches the conversion to int.
      // The count of samples per frame is a 16-bit word in the file; below 65535.5 the value still
      // rounds to 65535.
      if (multiple > 65535.5) {
        log.AddString(FormatStdString("\tError! No action taken: the Analog Rate %g would put %.0f analog samples in "
                                      "each frame of %g Hz, and a C3D file holds at most 65535",
                                      *analogRate, multiple, static_cast<double>(point)),
                      LOG_ERROR);
        continue;
      }
      ratio = RoundHalfAwayD(multiple);
      // 1000 Hz over 100 Hz is 10 and passes. 1050 over 100 is 10.5, too far from a whole number,
      // and 40 over 100 rounds to 0; both are refused. The tolerance is relative because a point
      // rate such as 59.94 is not exact as a float.
      if (ratio < 1 || std::fabs(multiple - ratio) > 1e-6 * multiple) {
        log.AddString(FormatStdString("\tError! No action taken because the Analog Rate %g is not a whole multiple "
                                      "of the Point Rate %g",
                                      *analogRate, *pointRate),
                      LOG_ERROR);
        continue;
      }
      analog = static_cast<float>(*analogRate);
    }
    // Both rates and the ratio go in as one edit. When it is refused, the time signals are not
    // rebuilt and the document is not marked as modified.
    const bool written = kw::files::WriteC3DEdit(*file, log, [&] {
      file->SetPointRate(point);
      file->SetAnalogRate(analog);
      // With an unchanged ratio the records that depend on it need no rewriting.
      if (ratio != perFrame) {
        file->SetAnalogToPointRatio(ratio);
        file->SetAnalogUsed(file->m_AnalogUsed);  // the header's analog samples per frame follow
      }
    });
    if (!written) {
      ok = false;
      continue;
    }
    RebuildTimeSignals(*file);
    kw::files::MarkDocumentModified();
    // The values are read from the file again, so the log shows what it now holds rather than what
    // was asked for.
    log.AddMessageFloat(24231, file->GetPointRate());
    log.AddMessageFloat(24232, file->GetAnalogRate());
    log.AddMessageFloat(24233, static_cast<float>(file->m_AnalogSamplesPerFrame));
    if (overwrite) {
      if (writeBack.Write(*file, log)) {
        log.AddTextPair("\tUpdated file : ", name, LOG_INFORMATION);
      } else {
        ok = false;
      }
    }
  }
  return ok;
}

// ============================== Modify_C3D_Subjects_Parameters ==============================

SubjectsDialogValues ReadSubjectsParameters(C3DFile& file) {
  // Collects the SUBJECTS group into one entry per subject. A parameter that is absent leaves the
  // value at its default, or at 0 for the two flags, and is no error.
  SubjectsDialogValues values;
  int number = 0;
  // The count is a 16-bit word that may arrive as a negative number; the mask reads it without a
  // sign, so -1 becomes 65535.
  if (file.GetParameterInt("USED", "SUBJECTS", number)) values.used = number & 0xFFFF;
  values.isStatic = file.GetParameterInt("IS_STATIC", "SUBJECTS", number) ? number : 0;
  values.usesPrefixes = file.GetParameterInt("USES_PREFIXES", "SUBJECTS", number) ? number : 0;
  values.subjects.assign(static_cast<size_t>(values.used), SubjectEntry{});
  // Pairs each parameter with the field it fills, so that one loop serves the six lists.
  const std::pair<const char*, std::string SubjectEntry::*> lists[] = {
      {"NAMES", &SubjectEntry::name},           {"MODELS", &SubjectEntry::model},
      {"MARKER_SETS", &SubjectEntry::markerSet}, {"DISPLAY_SETS", &SubjectEntry::displaySet},
      {"LABEL_PREFIXES", &SubjectEntry::labelPrefix}, {"MODEL_PARAMS", &SubjectEntry::modelParams}};
  for (const auto& [parameter, member] : lists) {
    std::vector<std::string> texts;
    if (!file.GetParameterStrings(parameter, "SUBJECTS", texts)) continue;
    // The count in USED decides the number of entries: texts beyond it are dropped, and subjects
    // beyond the end of a list keep an empty field.
    for (size_t j = 0; j < texts.size() && j < values.subjects.size(); ++j) values.subjects[j].*member = texts[j];
  }
  return values;
}

CCommandModifySubjectParameters::CCommandModifySubjectParameters() {
  SetNames({"Modify_C3D_Subjects_Parameters"});
  Description = "Modify SUBJECTS parameters in a C3D File.\nOptionally, overwrite the original file on disk.";
  for (const char* name : {"USED", "IS_STATIC", "USES_PREFIXES", "NAMES", "LABEL_PREFIXES", "MARKER_SETS",
                           "DISPLAY_SETS", "MODELS", "MODEL_PARAMS"}) {
    AddParameter(name, PARAM_TEXT, "", true);
  }
  // The number of subjects, and two 16-bit words of the file.
  DescribeNumber("USED", kw::pipeline::WholeNumber().AtLeast(0).AtMost(kMaxDimension));
  DescribeNumbers({"IS_STATIC", "USES_PREFIXES"}, kw::pipeline::WholeNumber().AtLeast(-32768).AtMost(32767));
  AddParameter("OVERWRITE_C3D_FILE", PARAM_SWITCH, "FALSE", true);
}

// Turns the parallel lists of the script into one entry per subject for the dialog;
// ApplyDialogValues does the reverse.
SubjectsDialogValues CCommandModifySubjectParameters::DialogValues() const {
  SubjectsDialogValues values;
  values.used = GetIntValue("USED");
  values.isStatic = GetIntValue("IS_STATIC");
  values.usesPrefixes = GetIntValue("USES_PREFIXES");
  values.overwrite = GetBoolValue("OVERWRITE_C3D_FILE") ? 1 : 0;
  std::vector<std::string> names, prefixes, markerSets, displaySets, models, params;
  GetListValue("NAMES", names);
  GetListValue("LABEL_PREFIXES", prefixes);
  GetListValue("MARKER_SETS", markerSets);
  GetListValue("DISPLAY_SETS", displaySets);
  GetListValue("MODELS", models);
  GetListValue("MODEL_PARAMS", params);
  // The longest list sets the number of entries, not USED, so no text of the script is lost in the
  // dialog. Two names and three models give three entries, the third with an empty name.
  const size_t count = std::max({names.size(), prefixes.size(), markerSets.size(), displaySets.size(),
                                 models.size(), params.size()});
  auto at = [](const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); };
  for (size_t i = 0; i < count; ++i) {
    // The texts are passed by position, so their order here must match the order of the fields in
    // SubjectEntry.
    values.subjects.push_back({at(names, i), at(prefixes, i), at(markerSets, i), at(displaySets, i), at(models, i),
                               at(params, i)});
  }
  return values;
}

// Each list gets one text per subject, empty ones included, so the same index means the same
// subject in all six.
void CCommandModifySubjectParameters::ApplyDialogValues(const SubjectsDialogValues& values) {
  SetIntListValue("USED", {values.used});
  SetIntListValue("IS_STATIC", {values.isStatic});
  SetIntListValue("USES_PREFIXES", {values.usesPrefixes});
  SetIntListValue("OVERWRITE_C3D_FILE", {values.overwrite});
  std::vector<std::string> names, prefixes, markerSets, displaySets, models, params;
  for (const SubjectEntry& s : values.subjects) {
    names.push_back(s.name);
    prefixes.push_back(s.labelPrefix);
    markerSets.push_back(s.markerSet);
    displaySets.push_back(s.displaySet);
    models.push_back(s.model);
    params.push_back(s.modelParams);
  }
  SetListValue("NAMES", names);
  SetListValue("LABEL_PREFIXES", prefixes);
  SetListValue("MARKER_SETS", markerSets);
  SetListValue("DISPLAY_SETS", displaySets);
  SetListValue("MODELS", models);
  SetListValue("MODEL_PARAMS", params);
  // Comes last, when the parameters hold their new values.
  RefreshScriptText();
}

bool CCommandModifySubjectParameters::EditParameters() {
  SubjectsDialogValues values = DialogValues();
  // A cancelled dialog leaves the parameters and the script text as they were.
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  ApplyDialogValues(values);
  return true;
}

// Goes on after a complaint, so one check reports problems in several lists. The limits hold
// because the number of texts and the length of the longest one become dimensions of a C3D
// parameter.
bool CCommandModifySubjectParameters::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = RequiredParametersGiven(log, properties, *this);
  for (const char* name : {"NAMES", "LABEL_PREFIXES", "MARKER_SETS", "DISPLAY_SETS", "MODELS", "MODEL_PARAMS"}) {
    std::vector<std::string> texts;
    properties.GetListValue(name, texts);
    if (texts.size() > static_cast<size_t>(kMaxDimension)) {
      log.AddString(FormatStdString("\tError! %s holds more than %d texts.", name, kMaxDimension), LOG_ERROR);
      ok = false;
    }
    for (const std::string& text : texts) {
      if (text.size() > static_cast<size_t>(kMaxDimension)) {
        log.AddString(FormatStdString("\tError! A text of %s is longer than %d characters.", name, kMaxDimension),
                      LOG_ERROR);
        ok = false;
        // One message for a list is enough, however many of its texts are too long.
        break;
      }
    }
  }
  return ok;
}

// The request is built once and written unchanged to each selected C3D file.
bool CCommandModifySubjectParameters::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const int used = GetIntValue("USED");
  // The casts lose nothing: the constructor limits both values to the range of a signed 16-bit
  // word, and USED to 255.
  const auto isStatic = static_cast<int16_t>(GetIntValue("IS_STATIC"));
  const auto prefixes = static_cast<int16_t>(GetIntValue("USES_PREFIXES"));
  struct TextList {
    const char* name;
    const char* description;
    std::vector<std::string> texts;
  };
  TextList lists[] = {{"NAMES", "subjects names", {}},      {"LABEL_PREFIXES", "label prefixes", {}},
                      {"MARKER_SETS", "marker sets", {}},   {"DISPLAY_SETS", "display sets", {}},
                      {"MODELS", "models", {}},             {"MODEL_PARAMS", "model params", {}}};
  for (TextList& list : lists) {
    GetListValue(list.name, list.texts);
    // Short lists are filled up with empty texts: USED 3 with the names A and B writes A, B and an
    // empty name, so each counted subject has an entry.
    if (list.texts.size() < static_cast<size_t>(used)) list.texts.resize(static_cast<size_t>(used));
  }
  const bool overwrite = GetBoolValue("OVERWRITE_C3D_FILE");
  kw::files::C3DWriteBack writeBack;
  bool ok = true;
  for (const std::string& name : kw::files::SelectedNames()) {
    C3DFile* file = FindC3DFile(name);
    if (file == nullptr) continue;
    // The group is written whole or left as it was: a list of other subjects than USED counts
    // would be read for them.
    const bool written = kw::files::WriteC3DEdit(*file, log, [&] {
          file->WriteIntScalarParameter("SUBJECTS", "USED", "Number of Subjects", static_cast<int16_t>(used));
          file->WriteIntScalarParameter("SUBJECTS", "IS_STATIC", "Is Static Trial", isStatic);
          file->WriteIntScalarParameter("SUBJECTS", "USES_PREFIXES", "Use prefix on marker names", prefixes);
          for (const TextList& list : lists)
            file->WriteStringArrayParameter(list.texts, "SUBJECTS", list.name, list.description);
    });
    if (!written) {
      ok = false;
      continue;
    }
    kw::files::MarkDocumentModified();
    // The write comes first in the expression, so an earlier failure does not keep this file from
    // being written.
    if (overwrite) ok = writeBack.Write(*file, log) && ok;
  }
  return ok;
}

// ============================== Modify_Analog_Parameters ==============================

CCommandModifyAnalogParameters::CCommandModifyAnalogParameters() {
  SetNames({"Modify_Analog_Parameters"});
  Description = "Modify Analog parameters in a C3D File.";
  AddParameter("ANALOG_LABELS", PARAM_TEXT, "", true);
  AddParameter("ANALOG_GEN_SCALE", PARAM_REAL, "", true);
  AddParameter("ANALOG_SCALE", PARAM_REAL, "", true);
  AddParameter("ANALOG_OFFSET", PARAM_INT, "", true);
  AddParameter("UPDATE_C3D_FILE", PARAM_TEXT, "FALSE", true);
  DescribeNumber("ANALOG_SCALE", kw::pipeline::AnalogScales());
  DescribeNumber("ANALOG_OFFSET", kw::pipeline::AnalogOffsets());
}

// Checks the three number lists; the labels need no check of their own here, since
// EditAnalogCalibration compares their number with the channels of each file.
bool CCommandModifyAnalogParameters::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // The scales are stored as floats, the offsets as 16-bit integers: refused before any channel
  // is recalibrated.
  const bool scales = NumberListsGiven(log, properties, {"ANALOG_GEN_SCALE", "ANALOG_SCALE"});
  // The scales were checked into a variable beforehand, so both checks run and both can report,
  // even when one fails.
  return WholeNumberListGiven(log, properties, "ANALOG_OFFSET", -32768, 32767) && scales;
}

namespace {

// What the script asks for, held once for all files. The lists go by channel position, and an
// empty list means that this record is not to be written. The flag is needed because a general
// scale of 0 is a value of its own, different from none given.
struct AnalogRequest {
  std::vector<std::string> labels;
  std::vector<float> scales;
  std::vector<int> offsets;
  bool genScaleGiven = false;
  float genScale = 0.0f;
};

// Applies the request to one file; false when a list is longer than the file's channels (the
// file then is unchanged).
bool EditAnalogCalibration(C3DFile& file, const AnalogRequest& request, CProcessingLog& log, bool& refused) {
  // Separates the two reasons for returning false: it stays false when a list is too long and
  // becomes true when the labels or records could not be written.
  refused = false;
  const size_t n = file.m_AnalogUsed;
  bool countError = false;
  if (request.labels.size() > n) {
    log.AddText("\t\tThe value of the analog used parameter is not consistent with the number of labels", LOG_INFORMATION);
    countError = true;
  }
  if (request.scales.size() > n) {
    log.AddText("\t\tThe value of the analog used parameter is not consistent with the number of scaling factors",
                LOG_INFORMATION);
    countError = true;
  }
  if (request.offsets.size() > n) {
    log.AddText("\t\tThe value of the analog used parameter is not consistent with the number of offsets", LOG_INFORMATION);
    return false;
  }
  // Tested after the three comparisons, so several lists that are too long are reported in one
  // run.
  if (countError) return false;
  std::vector<std::string> oldLabels(n);
  std::vector<std::string> labels(n);
  std::vector<float> oldScales(n, 1.0f);
  std::vector<float> scales(n);
  std::vector<int32_t> oldOffsets(n, 0);
  std::vector<int32_t> offsets(n);
  // Each channel takes the requested value where the list reaches it, else the file's own, else
  // scale 1 or offset 0. With 4 channels and the scales 2 and 3, channels 3 and 4 keep theirs.
  for (size_t i = 0; i < n; ++i) {
    oldLabels[i] = TrimmedBlanks(file.GetAnalogLabel(static_cast<int32_t>(i)));
    if (i < file.m_AnalogScales.size()) oldScales[i] = file.m_AnalogScales[i];
    if (i < file.m_AnalogOffsets.size()) oldOffsets[i] = file.m_AnalogOffsets[i];
    labels[i] = i < request.labels.size() ? request.labels[i] : oldLabels[i];
    scales[i] = i < request.scales.size() ? request.scales[i] : oldScales[i];
    offsets[i] = i < request.offsets.size() ? request.offsets[i] : oldOffsets[i];
  }
  // A general scale of 0 in the file is taken as 1, so the old gains do not vanish with it.
  const float oldGen = file.m_AnalogGenScale != 0.0f ? file.m_AnalogGenScale : 1.0f;
  const float newGen = request.genScaleGiven ? request.genScale : oldGen;
  // The number of samples in each channel: 500 frames of 10 samples give 5000.
  const size_t count = static_cast<size_t>(std::max(file.m_FrameCount, 0)) *
                       static_cast<size_t>(std::max<int>(file.m_AnalogSamplesPerFrame, 1));
  // Each channel's signal, by the label it has before the edit.
  std::vector<std::pair<CRow*, std::string>> rows;
  // The rows are found before the renaming, because the old labels would no longer lead to them
  // afterwards. The same pairs let the undo step put the old names back.
  for (size_t i = 0; i < n; ++i)
    rows.emplace_back(g_pDataTable != nullptr
                          ? g_pDataTable->FindSignal(file.GetFileName(), oldLabels[i], SignalTypes::ANALOG, false, "")
                          : nullptr,
                      oldLabels[i]);
  std::vector<C3DFile::AnalogRecalibration> recalibrations;
  // A new general scale of 0 would wipe out the samples, so with it neither samples nor
  // calibration records are touched; only labels can change.
  if (newGen != 0.0f) {
    for (size_t i = 0; i < n; ++i) {
      CRow* row = rows[i].first;
      // A channel without a signal has no samples to convert, but its requested scale and offset
      // are still written to the file's records.
      if (row == nullptr) continue;
      // In a C3D file a value is (count - offset) x scale x general scale, so going back to the
      // count divides by the old gain. With offset 0, a value of 2.0 at gain 0.01 is the count
      // 200, and at gain 0.02 it becomes 4.0.
      const double oldGain = static_cast<double>(oldScales[i]) * static_cast<double>(oldGen);
      if (oldGain == 0.0 || !std::isfinite(oldGain)) {
        kw::files::LogWarning(log, "The channel " + oldLabels[i] +
                                       " keeps its samples: its old scale is 0, so its counts cannot be recovered.");
        // The records return to the old values too, so that they still describe the samples, which
        // stay unconverted.
        scales[i] = oldScales[i];
        offsets[i] = oldOffsets[i];
        continue;
      }
      // The gains as the reader forms them: the float product of the scale and the general scale.
      recalibrations.push_back({row, oldScales[i] * oldGen, static_cast<float>(oldOffsets[i]),
                                scales[i] * newGen, static_cast<float>(offsets[i])});
    }
  }
  // The labels and the calibration records are written all or none, before any sample changes: a
  // list the section has no room for leaves the channels, their names and the file as they were.
  const float keptGen = file.m_AnalogGenScale;
  const std::vector<float> keptScales = file.m_AnalogScales;
  const std::vector<int32_t> keptOffsets = file.m_AnalogOffsets;
  const std::string keptFormat = file.m_AnalogFormat;
  bool labelsRefused = false;
  std::string unwritten;
  // The first function makes the changes, the second takes them back. Both work on locals by
  // reference, which outlive the call.
  const bool whole = file.RenameTogether(
      [&] {
        if (!request.labels.empty()) {
          std::vector<kw::files::SignalRename> renames;
          for (size_t i = 0; i < n; ++i) renames.push_back({oldLabels[i], labels[i]});
          if (kw::files::RenameInTwoPasses(file.GetFileName(), SignalTypes::ANALOG, renames, "Copy of ", log) < 0) {
            // The renaming failed, so the calibration is not written either. The flag carries this
            // out of the function, which has no result of its own.
            labelsRefused = true;
            return;
          }
          // Channels without a signal keep their labels in step with the request.
          for (size_t i = 0; i < n; ++i) {
            const std::string present = TrimmedBlanks(file.GetAnalogLabel(static_cast<int32_t>(i)));
            // Only channels without a signal row are renamed here, and only when the label is
            // still the old one and the new one is neither empty nor the same.
            if (present == oldLabels[i] && !labels[i].empty() && labels[i] != oldLabels[i] && rows[i].first == nullptr)
              file.RenameAnalogLabel(oldLabels[i], labels[i]);
          }
        }
        if (newGen == 0.0f) return;
        // Only the records the request names are written.
        if (request.genScaleGiven) file.SetAnalogGenScale(newGen);
        // The full list is written, one value per channel, with the file's own values in the
        // places the request did not reach.
        if (!request.scales.empty()) file.SetAnalogScales(scales);
        if (!request.offsets.empty()) {
          file.SetAnalogOffsetList(offsets);
          file.SetAnalogOffsets(offsets);
        }
      },
      [&] {
        // Names go back through the rows noted earlier, then the members take their kept values,
        // so the file object agrees again with its records.
        kw::files::RenameBack(file.GetFileName(), SignalTypes::ANALOG, rows);
        file.m_AnalogGenScale = keptGen;
        file.m_AnalogScales = keptScales;
        file.m_AnalogOffsets = keptOffsets;
        file.m_AnalogFormat = keptFormat;
      },
      unwritten);
  if (labelsRefused || !whole) {
    // Logged only when the records did not go in whole; a refused renaming alone gets no second
    // line here.
    if (!whole) kw::core::LogRefusal(log, file.GetFileName() + " keeps its channels' calibration: " + unwritten + ".");
    refused = true;
    return false;
  }
  // Samples are converted last, when labels and records are settled, because the steps that undo
  // the edit do not restore samples.
  file.RecalibrateAnalogSamples(recalibrations, count);
  // The platform signals are computed from analog channels, so they are renewed after the samples
  // have changed, with the platform parameters read again first.
  if (file.m_ForceItems.used > 0) {
    file.ReadForcePlatformParameters();
    file.ComputeForcePlatformSignals();
  }
  return true;
}

}  // namespace

// Builds the request once and applies it to the selected files. Unlike the other commands here, it
// treats an empty selection as a failure.
bool CCommandModifyAnalogParameters::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  AnalogRequest request;
  GetListValue("ANALOG_LABELS", request.labels);
  // The file's labels are trimmed before they are compared, so the requested ones must be as well.
  for (std::string& label : request.labels) label = TrimmedBlanks(label);
  GetDoubleListValue("ANALOG_SCALE", request.scales);
  // An empty text reads as some number too, so whether a scale was given is decided by the text.
  request.genScaleGiven = !GetValue("ANALOG_GEN_SCALE").empty();
  request.genScale = GetDoubleValue("ANALOG_GEN_SCALE");
  GetIntListValue("ANALOG_OFFSET", request.offsets);
  const bool update = GetBoolValue("UPDATE_C3D_FILE");
  const std::vector<std::string> names = kw::files::SelectedNames();
  if (names.empty()) {
    log.AddMessage(21025);
    return false;
  }
  log.AddMessage(24013);
  kw::files::C3DWriteBack writeBack;
  bool ok = true;
  for (const std::string& name : names) {
    log.AddMessageArg(24000, name);
    if (g_pWorkspaceFileList == nullptr) continue;
    // Goes through the open motion files and takes those whose name equals the selected one.
    for (ZIdCapDataFile* motion : g_pWorkspaceFileList->objectList.MotionFiles()) {
      auto* file = dynamic_cast<C3DFile*>(motion);
      if (file == nullptr || file->GetFileName() != name) continue;
      bool refused = false;
      if (EditAnalogCalibration(*file, request, log, refused)) kw::files::MarkDocumentModified();
      if (refused) {
        ok = false;
        continue;
      }
      if (update) ok = writeBack.Write(*file, log) && ok;
    }
  }
  return ok;
}

// ============================== Modify_C3D_Manufacturer ==============================

CCommandModifyC3DManufacturer::CCommandModifyC3DManufacturer() {
  SetNames({"Modify_C3D_Manufacturer"});
  Description = "Modify the C3D MANUFACTURER Group in a C3D File.\nOptionally, overwrite the original file on disk.";
  AddParameter("COMPANY", PARAM_TEXT, "", true);
  AddParameter("SOFTWARE", PARAM_TEXT, "", true);
  AddParameter("VERSION_LABEL", PARAM_TEXT, "", true);
  AddParameter("VERSION", PARAM_TEXT, "", true);
  // Each version is one 16-bit word of the file.
  DescribeNumber("VERSION", kw::pipeline::WholeNumber().List().AtLeast(0).AtMost(65535));
  AddParameter("OVERWRITE_C3D_FILE", PARAM_SWITCH, "FALSE", true);
}

// The dialog works on copies; the parameters change only when it is accepted, and the script text
// is renewed after the last of them.
bool CCommandModifyC3DManufacturer::EditParameters() {
  ManufacturerDialogValues values{GetValue("COMPANY"), GetValue("SOFTWARE"), GetValue("VERSION_LABEL"), {}};
  GetListValue("VERSION", values.versions);
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  SetValue("COMPANY", values.company);
  SetValue("SOFTWARE", values.software);
  SetValue("VERSION_LABEL", values.versionLabel);
  SetListValue("VERSION", values.versions);
  RefreshScriptText();
  return true;
}

bool CCommandModifyC3DManufacturer::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = RequiredParametersGiven(log, properties, *this);
  for (const char* name : {"COMPANY", "SOFTWARE", "VERSION_LABEL"}) {
    // Each of these texts is one character parameter, whose length is a dimension and so must fit
    // in a byte.
    if (properties.GetValue(name).size() > static_cast<size_t>(kMaxDimension)) {
      log.AddString(FormatStdString("\tError! %s is longer than %d characters.", name, kMaxDimension), LOG_ERROR);
      ok = false;
    }
  }
  return ok;
}

// Empty values mean no change, so a script can set the version alone and keep the company and
// software of each file.
bool CCommandModifyC3DManufacturer::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string company = GetValue("COMPANY");
  const std::string software = GetValue("SOFTWARE");
  const std::string versionLabel = GetValue("VERSION_LABEL");
  std::vector<int> versions;
  GetIntListValue("VERSION", versions);
  const bool overwrite = GetBoolValue("OVERWRITE_C3D_FILE");
  const std::vector<std::string> names = kw::files::SelectedNames();
  if (names.empty()) {
    log.AddMessage(21025);
    return true;
  }
  kw::files::C3DWriteBack writeBack;
  bool ok = true;
  for (const std::string& name : names) {
    log.AddMessageArg(24000, name);
    C3DFile* file = FindC3DFile(name);
    if (file == nullptr) continue;
    // Texts as character parameters and the version as 16-bit numbers, as the reader takes them;
    // a value left empty keeps the file's own. The group is written whole or left as it was.
    const bool written = kw::files::WriteC3DEdit(*file, log, [&] {
          // Each record is written only for a value that was given, and all of them belong to one
          // edit.
          if (!company.empty()) file->WriteTextParameter("COMPANY", "MANUFACTURER", company, "Company name");
          if (!software.empty()) file->WriteTextParameter("SOFTWARE", "MANUFACTURER", software, "Software used");
          if (!versionLabel.empty())
            file->WriteTextParameter("VERSION_LABEL", "MANUFACTURER", versionLabel, "Software version label");
          if (!versions.empty()) {
            std::vector<int16_t> words;
            // Versions up to 65535 must fit a signed word, so the bits are kept and the sign
            // changes: 40000 is stored as -25536, and a reader that masks with 0xFFFF gets 40000
            // back.
            for (int v : versions) words.push_back(static_cast<int16_t>(v & 0xFFFF));
            // One dimension, its size the number of versions given.
            const int dims[1] = {static_cast<int>(words.size())};
            file->WriteIntParameter("VERSION", "MANUFACTURER", dims, words.data(), "Software version");
          }
    });
    if (!written) {
      ok = false;
      continue;
    }
    // The file object's own copies follow only after the group was written, so a refused edit
    // leaves both as they were.
    if (!company.empty()) file->SetCompany(company);
    if (!software.empty()) file->SetSoftware(software);
    if (!versionLabel.empty()) file->SetVersionLabel(versionLabel);
    // The member keeps its size: places beyond the given versions become 0 and surplus versions
    // are left out. With three places, the versions 2 and 5 give 2, 5, 0.
    if (!versions.empty())
      for (size_t i = 0; i < file->m_ManufacturerVersion.size(); ++i)
        file->m_ManufacturerVersion[i] = i < versions.size() ? (versions[i] & 0xFFFF) : 0;
    kw::files::MarkDocumentModified();
    if (overwrite) ok = writeBack.Write(*file, log) && ok;
  }
  return ok;
}
