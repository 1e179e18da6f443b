/*
 * Carries a vendor file's channels into a C3D trial and words the refusals when that fails.
 * ActiveTrial and ParameterOrChosenFile settle the trial and the input file, CheckedPointRate
 * yields a rate fit for ratios, and ResampleByTime brings samples to another rate. The rows from
 * AddOrReuseChannels then go to StoreChannelSamples, which pairs them with the samples by position
 * and refreshes what depends on them. Refusals take a log mark set earlier by the caller, so that
 * a failure ends with an error in the log without a second, vaguer one.
 */
#include "commands/file_open_import/vendor_import_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/file_management/file_command_support.h"
#include "commands/file_open_import/analog_import.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "numerics/interpolation.h"
#include "pipeline/command_base.h"
#include "workspace/document/document_globals.h"
#include "workspace/file_list.h"

namespace kw::analogimport {

namespace {

// Counted in missing samples, while the test below uses the distance between neighbours, which is
// one more. Samples at 5 and 16 have 10 missing between them and are bridged (16 - 5 = 11);
// samples at 5 and 17 are not.
constexpr double kLongestFilledGap = 10.0;

}  // namespace

std::vector<float> ResampleByTime(const std::vector<float>& source, double sourceRate, size_t count,
                                  double targetRate) {
  std::vector<float> out(count, kMissingSample);
  std::vector<float> x, y;
  x.reserve(source.size());
  y.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == kMissingSample) continue;
    x.push_back(static_cast<float>(i));
    y.push_back(source[i]);
  }
  // Written as negated comparisons so that a NaN rate is caught along with zero and negative ones;
  // the result is then missing throughout.
  if (x.empty() || !(sourceRate > 0.0) || !(targetRate > 0.0)) return out;
  // A spline needs two points, so a lone sample is only copied to targets less than half a source
  // sample away. For sample 4 at 100 Hz going to 200 Hz, that is j = 8 alone.
  if (x.size() == 1) {
    for (size_t j = 0; j < count; ++j)
      if (std::fabs(static_cast<double>(j) * sourceRate / targetRate - x[0]) < 0.5) out[j] = y[0];
    return out;
  }
  const int n = static_cast<int>(x.size());
  std::vector<float> y2(x.size());
  SplineSecondDerivatives(y.data(), x.data(), n, 1.0e30f, 1.0e30f, y2.data());
  // Target times only rise, so k moves forward and is never reset, which keeps the whole pass
  // linear.
  size_t k = 0;
  const double last = x.back();
  for (size_t j = 0; j < count; ++j) {
    const double at = static_cast<double>(j) * sourceRate / targetRate;
    // Half a sample past the last one still belongs to it; beyond that there is no data.
    if (at > last + 0.5 || at < x.front() - 0.5) continue;
    while (k + 2 < x.size() && at > x[k + 1]) ++k;
    const double x0 = x[k], x1 = x[k + 1];
    const double h = x1 - x0;
    // The strict comparisons keep a target that falls exactly on a real sample at the edge of a
    // long gap.
    if (h > kLongestFilledGap + 1.0 && at > x0 && at < x1) continue;
    // The weights add up to 1. On a sample one is 1 and the other 0, the cubic terms vanish and
    // the sample itself comes out. h cannot be 0, since x holds rising indices.
    const double a = (x1 - at) / h, b = (at - x0) / h;
    out[j] = static_cast<float>(a * y[k] + b * y[k + 1] +
                                ((a * a * a - a) * y2[k] + (b * b * b - b) * y2[k + 1]) * h * h / 6.0);
  }
  return out;
}

void DeleteAllAnalogChannels(C3DFile& trial) {
  CDataTable* table = trial.m_pDataTable;
  for (int32_t i = static_cast<int32_t>(trial.m_AnalogUsed) - 1; i >= 0; --i) {
    std::string label = trial.GetAnalogLabel(i);
    // Trailing padding would keep FindSignal from matching the label. For an all-blank label npos
    // + 1 wraps to 0 and the whole text is erased.
    label.erase(label.find_last_not_of(" \t\r\n\f\v") + 1);
    if (table != nullptr && table->FindSignal(trial.GetFileName(), label, SignalTypes::ANALOG, false, "") != nullptr)
      table->DeleteSignal(label, SignalTypes::ANALOG, trial.GetFileName(), false, "");
  }
  // Has to follow the loop, which takes its count and labels from the trial.
  trial.SetAnalogUsed(0);
  trial.m_AnalogLabels.clear();
  trial.m_AnalogDescriptions.clear();
  trial.m_AnalogUnits.clear();
  trial.m_AnalogScales.clear();
  trial.m_AnalogOffsets.clear();
  for (const char* parameter : {"LABELS", "DESCRIPTIONS", "SCALE", "OFFSET", "UNITS"})
    trial.DeleteParameter(parameter, "ANALOG");
  trial.UpdateParameterGroups();
}

C3DFile* ActiveTrial(CProcessingLog& log, const std::string& line) {
  const size_t mark = log.entries.size();
  const std::string selection = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetSelectionText() : "";
  // The cast gives null both when no file matches and when the file is not a C3D, so one refusal
  // covers both.
  auto* trial = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(selection));
  if (trial != nullptr) return trial;
  log.AddEntry(line, LOG_INFORMATION);
  EnsureErrorLogged(log, mark, "the selection names no open C3D file");
  return nullptr;
}

std::string ParameterOrChosenFile(CCommandBase& command, const std::string& parameter, const std::string& title,
                                  const std::string& filter, CProcessingLog& log, const std::string& line) {
  std::string path = command.GetValue(parameter);
  if (!TrimmedBlanks(path).empty()) return path;
  const FileQuestion question;
  const std::vector<std::string> chosen = ChooseFilesForParameter(command, parameter, {title, filter, false, "", false, ""}, log);
  if (chosen.empty()) {
    // An unanswerable question returns empty without the importer's line; only a choice that came
    // back empty gets it.
    if (question.SaidUnanswerable()) return {};
    const size_t mark = log.entries.size();
    log.AddEntry(line, LOG_INFORMATION);
    EnsureErrorLogged(log, mark, "no input file was chosen");
    return {};
  }
  command.SetValue(parameter, chosen.front());
  return chosen.front();
}

// In the C3D format a negative scale marks floating-point samples. Taking the absolute value first
// lets this run twice without turning the sign back.
void MakePointScaleNegative(C3DFile& trial) { trial.SetPointScale(-std::fabs(trial.m_PointScale)); }

bool RefuseFile(CProcessingLog& log, size_t mark, const std::string& text, const std::string& file) {
  // An Error! or Warning! of the reader's own words names the file it is about.
  if (!text.empty()) log.AddEntry(kw::analogimport::NamingFile(text, file), LOG_INFORMATION);
  // Words that are no Error! line give the refusal its reason.
  std::string reason = TrimmedBlanks(text);
  // Strips the leading words in this order, each at most once: "Error! No data" leaves "No data"
  // to follow "was not imported: ".
  for (const char* word : {"Error!", "Error:", "Warning!"})
    if (reason.rfind(word, 0) == 0) reason = TrimmedBlanks(reason.substr(std::strlen(word)));
  EnsureErrorLogged(log, mark, "the file " + file + " was not imported" + (reason.empty() ? "" : ": " + reason));
  return false;
}

bool RefuseUnreadable(CProcessingLog& log, size_t mark, const std::string& text, const std::string& file,
                      const std::string& reason) {
  if (!text.empty()) log.AddEntry(text, LOG_INFORMATION);
  if (!reason.empty()) log.AddEntry("\tError! " + file + " could not be read: " + reason, LOG_ERROR);
  return RefuseFile(log, mark, "", file);
}

size_t AnalogLength(const C3DFile& trial) {
  // A negative frame count is taken as 0, as the cast to size_t would turn it into a huge length.
  return static_cast<size_t>(trial.m_AnalogSamplesPerFrame) * static_cast<size_t>(std::max(trial.m_FrameCount, 0));
}

double CheckedPointRate(const C3DFile& trial, CProcessingLog& log) {
  const float stored = trial.m_PointRate;
  // An unset rate counts as 1. Otherwise 59.94 gives 60 and 0.5 still passes as 1, while 0.4,
  // negative rates and NaN are refused; callers must treat 0.0 as failure, not as a rate.
  if (stored == 0.0f) return 1.0;
  // Beyond a billion frames per second no ratio is sound, and the rounding would overflow.
  if (std::isfinite(stored) && stored < 1.0e9f && RoundHalfAwayD(stored) >= 1) return RoundHalfAwayD(stored);
  log.AddEntry("\tError! Processing aborted because the POINT rate of the file is below 1", LOG_INFORMATION);
  return 0.0;
}

std::vector<CRow*> AddOrReuseChannels(C3DFile& trial, std::vector<NewChannel>& channels,
                                      const ImporterTexts& texts, CProcessingLog& log, bool takeParameters,
                                      const std::string& inputName) {
  std::vector<CRow*> rows = CreateOrRefill(trial, channels, texts, log, inputName);
  if (rows.empty() || !takeParameters) return rows;
  for (const NewChannel& channel : channels) {
    const int index = trial.FindAnalogIndex(channel.label);
    if (index < 0) continue;
    const auto at = static_cast<size_t>(index);
    // The lists may be shorter than the channel count, so they are grown first, with a neutral
    // scale of 1 and offset of 0 for channels in between.
    if (trial.m_AnalogScales.size() <= at) trial.m_AnalogScales.resize(at + 1, 1.0f);
    if (trial.m_AnalogOffsets.size() <= at) trial.m_AnalogOffsets.resize(at + 1, 0);
    if (trial.m_AnalogUnits.size() <= at) trial.m_AnalogUnits.resize(at + 1);
    trial.m_AnalogScales[at] = channel.scale;
    trial.m_AnalogOffsets[at] = channel.offset;
    if (!channel.units.empty()) trial.m_AnalogUnits[at] = channel.units;
  }
  return rows;
}

void StoreChannelSamples(C3DFile& trial, const std::vector<CRow*>& rows,
                         std::vector<std::vector<float>>& samples, const std::string& inputName,
                         CProcessingLog& log) {
  // samples must hold at least one entry for each row, in the same order, and its vectors are
  // given up here.
  for (size_t i = 0; i < rows.size(); ++i) rows[i]->samples = std::move(samples[i]);
  // Lengths are fitted before the platforms are recomputed from these rows, so that the rows then
  // match the trial's length.
  FitLength(rows, AnalogLength(trial), inputName, log);
  trial.UpdateParameterGroups();
  RecomputePlatformsOfImport(trial, rows, inputName, log);
  AnalogTimeRule rule;
  rule.keepExistingRate = true;
  RebuildAnalogTime(trial, rule);
  kw::files::MarkDocumentModified();
}

}  // namespace kw::analogimport
