/*
 * Puts the point or analog rows of a C3D trial on a new time grid with a shared spline and keeps
 * the file's records in step with the table's rows. Each command loops over the selected files and
 * hands a rate to one of the two functions in kw::files, which works out new sample positions in
 * units of old samples and lets SplineResample read the old series there. Both functions edit the
 * records through WriteC3DEdit before they alter a row, so a refused edit leaves the rows as they
 * were. Processed rows left at the old rate are renamed into an OLD_ folder, apart from the new
 * ones.
 */
#include "commands/file_management/resampling_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/frame_rows.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "expression/named_metrics.h"
#include "numerics/interpolation.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/parameter_numbers.h"

namespace {

using kw::data::kMissing;

std::string TrimmedText(std::string text) {
  TrimRightWhitespace(text);
  TrimLeftWhitespace(text);
  return text;
}

// A series resampled at positions (indices into it, from 0): the natural cubic spline through the
// values that are not missing. A position whose neighbouring values are not both present, or that
// lies outside the series, is missing: the spline does not bridge a gap.
std::vector<float> SplineResample(const std::vector<float>& values, const std::vector<double>& positions) {
  // The knots keep their original index as x, so leaving out a missing sample does not shift those
  // after it: the values 5, missing, 7 give the knots (0, 5) and (2, 7).
  std::vector<float> x;
  std::vector<float> y;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == kMissing || !std::isfinite(values[i])) continue;
    x.push_back(static_cast<float>(i));
    y.push_back(values[i]);
  }
  std::vector<float> y2(x.size(), 0.0f);
  const int knots = static_cast<int>(x.size());
  // An end slope of 1e30 asks for a zero second derivative at that end, the natural spline. Fewer
  // than two knots make no curve: a lone sample can be copied at its own index, but nothing is
  // interpolated from it.
  if (knots >= 2) SplineSecondDerivatives(y.data(), x.data(), knots, 1e30f, 1e30f, y2.data());
  std::vector<float> out(positions.size(), kMissing);
  const auto present = [&](long i) {
    return i >= 0 && static_cast<size_t>(i) < values.size() && values[static_cast<size_t>(i)] != kMissing &&
           std::isfinite(values[static_cast<size_t>(i)]);
  };
  for (size_t k = 0; k < positions.size(); ++k) {
    const double at = positions[k];
    // The 1e-9 slack pulls a position that rounding has moved just off a whole index back onto it.
    // At 2.9999999999 both below and above become 3 and sample 3 is copied as it is; a plain floor
    // would give 2, and a missing sample 2 would then blank the result.
    const long below = static_cast<long>(std::floor(at + 1e-9));
    // With ten samples, position 9.9 gives below = 9 and above = 10, one past the end; the
    // adjustment sets above to 9 and the last value is held. Position 10.2 has below = 10 and
    // stays missing.
    long above = static_cast<long>(std::ceil(at - 1e-9));
    // The samples after the last old one, within its sample period (the last frame's), take its value.
    if (above == static_cast<long>(values.size()) && below == above - 1) above = below;
    // Both neighbours must be present even where the spline could be evaluated: at 2.5 with sample
    // 3 missing, the output keeps its initial missing value. Negative positions fail the same
    // test.
    if (!present(below) || !present(above)) continue;
    if (below == above)
      out[k] = values[static_cast<size_t>(below)];
    else if (knots >= 2)
      out[k] = SplineInterpolate(knots, y2.data(), x.data(), y.data(), static_cast<float>(at));
  }
  return out;
}

// One coordinate of the old frames resampled at old-frame positions (1-based).
void ResampleComponent(const CRow& source, int component, int oldFrames, const std::vector<double>& positions,
                       CRow& target) {
  // GetValue counts frames from 1 and the spline counts from 0, hence the shift by one here and in
  // the positions. The target's samples must already hold positions.size() times its stride, as
  // ResampledTarget arranges before it calls.
  std::vector<float> values(static_cast<size_t>(std::max(oldFrames, 0)));
  for (int f = 1; f <= oldFrames; ++f) values[static_cast<size_t>(f - 1)] = source.GetValue(f, component);
  std::vector<double> at(positions.size());
  for (size_t k = 0; k < positions.size(); ++k) at[k] = positions[k] - 1.0;
  const std::vector<float> resampled = SplineResample(values, at);
  const auto stride = static_cast<size_t>(std::max(target.componentsStored, 1));
  for (size_t k = 0; k < positions.size(); ++k)
    target.samples[k * stride + static_cast<size_t>(component)] = resampled[k];
}

// Builds a replacement row under the same file and signal name and leaves the source as it is; the
// caller owns the row until a table accepts it. The coordinates are splined one at a time, then a
// second pass makes each frame consistent: when one coordinate is missing, the whole point becomes
// missing.
std::unique_ptr<CRow> ResampledTarget(const CRow& source, int oldFrames, const std::vector<double>& positions,
                                      float rate) {
  auto row = std::make_unique<CRow>(source.fileName, source.signalName, "", SignalTypes::TARGET, 0);
  // A source without a layout gets five floats a frame (X, Y, Z, residual, camera mask), three of
  // them used as coordinates.
  row->componentsStored = source.componentsStored > 0 ? source.componentsStored : 5;
  row->componentsUsed = source.componentsUsed > 0 ? source.componentsUsed : 3;
  const auto stride = static_cast<size_t>(row->componentsStored);
  row->samples.assign(positions.size() * stride, 0.0f);
  const int coordinates = std::min(row->componentsUsed, 3);
  for (int c = 0; c < coordinates; ++c) ResampleComponent(source, c, oldFrames, positions, *row);
  // Residual and camera mask of the nearest old frame; a missing point is invalid.
  for (size_t k = 0; k < positions.size(); ++k) {
    float* sample = &row->samples[k * stride];
    const bool missing = sample[0] == kMissing || (coordinates > 1 && sample[1] == kMissing) ||
                         (coordinates > 2 && sample[2] == kMissing);
    if (stride < 5) continue;
    // Residual and mask come from one old frame and are not interpolated, since a mask has no
    // meaningful value between two others. With 50 old frames, position 50.9 rounds to 51 and is
    // clamped to 50.
    const int nearest = std::clamp(static_cast<int>(std::lround(positions[k])), 1, std::max(oldFrames, 1));
    sample[3] = missing ? -1.0f : source.GetValue(nearest, 3);
    sample[4] = missing ? 0.0f : source.GetValue(nearest, 4);
    if (missing) sample[0] = sample[1] = sample[2] = kMissing;
  }
  row->rate = row->pointRate = rate;
  return row;
}

// Brings the time base rows in line with a new point rate; a row the table lacks is skipped. The
// time row holds (frame - 1) / rate, so at 1000 Hz frame 501 lies at 0.5 s. The rate must be above
// 0, which ResamplePointDataToRate has checked.
void SetFrameSignals(C3DFile& file, int frames, float rate) {
  CDataTable* table = g_pDataTable;
  if (table == nullptr) return;
  const std::string& name = file.GetFileName();
  if (CRow* row = table->FindSignal(name, "FRAMES", SignalTypes::FRAME_NUMBERS, false, "")) {
    row->rate = row->pointRate = rate;
    row->samples.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) row->samples[static_cast<size_t>(i)] = static_cast<float>(i + 1);
  }
  if (CRow* row = table->FindSignal(name, table->TimeSignalName, SignalTypes::FRAME_NUMBERS, false, "")) {
    row->rate = row->pointRate = rate;
    row->samples.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) row->samples[static_cast<size_t>(i)] = static_cast<float>(i) / rate;
  }
  // The analog time row and the analog signals keep their samples. For a trial with channels the
  // point data are brought to the analog rate, so no analog sample moves in time and it is enough
  // to update the rates stored with the rows.
  if (CRow* row = table->FindSignal(name, table->AnalogTimeSignalName, SignalTypes::FRAME_NUMBERS, false, "")) {
    row->rate = rate;
    row->pointRate = rate;
  }
  for (CRow* row : FileRows(table, name, SignalTypes::ANALOG)) row->pointRate = rate;
}

}  // namespace

namespace kw::files {

// Reads the old rate and frame count, edits the records, then rebuilds the rows on positions
// counted in old frames. From 50 frames at 100 Hz to 1000 Hz there are 50 * 1000 / 100 = 500
// frames; the last one (k = 499) reads old position 499 * 100 / 1000 + 1 = 50.9, within the period
// of old frame 50, and takes that frame's value.
PointResampling ResamplePointDataToRate(C3DFile& file, float newRate, CProcessingLog& log) {
  // The negated comparison also turns away NaN, and isfinite turns away infinity.
  if (!(newRate > 0.0f) || !std::isfinite(newRate)) return PointResampling::kNoRate;
  CDataTable* table = g_pDataTable;
  // A file without a point rate is treated as 1 Hz. Rate and frame count have to be read before
  // the edit below sets new ones, because the positions are worked out from the old values.
  const float oldRate = file.m_PointRate > 0.0f ? file.m_PointRate : 1.0f;
  const int oldFrames = std::max(file.m_FrameCount, 0);
  const int frames = std::max(RoundHalfAwayD(static_cast<double>(oldFrames) * newRate / oldRate), 0);
  // The records first, all or none (past 65535 frames the count takes records of its own): no row
  // changes when the section has no room for them.
  if (!WriteC3DEdit(file, log, [&] {
        file.SetPointRate(newRate);
        file.SetAnalogRate(newRate);
        file.SetFrameRange(1, frames);
        file.SetAnalogToPointRatio(1);
        file.SetAnalogUsed(file.m_AnalogUsed);  // the header's analog samples per frame follow the ratio
      }))
    return PointResampling::kRefused;
  file.FreeSegmentPoseBuffers();
  std::vector<double> positions(static_cast<size_t>(frames));
  for (int k = 0; k < frames; ++k) positions[static_cast<size_t>(k)] = static_cast<double>(k) * oldRate / newRate + 1.0;
  if (table != nullptr) {
    LoadDeferredRows(file.GetFileName());
    // Point labels start at index 1, so entry 0 is passed over. A label without an unprocessed row
    // in the table is skipped.
    for (int p = 1; p < static_cast<int>(file.m_PointLabels.size()); ++p) {
      CRow* old = table->FindSignal(file.GetFileName(), file.m_PointLabels[static_cast<size_t>(p)], SignalTypes::TARGET,
                                    false, "");
      if (old == nullptr) continue;
      std::unique_ptr<CRow> row = ResampledTarget(*old, oldFrames, positions, newRate);
      // The new row carries the old one's name, so the old one leaves the table first; its values
      // have been read by then. Ownership passes with release() after the table has accepted the
      // row, otherwise the unique_ptr deletes it.
      old->DeleteFromTable(*table);
      if (table->AddSignal(row.get())) (void)row.release();
    }
  }
  if (table != nullptr) table->RenameFolder("PROCESSED", "OLD_PROCESSED", file.GetFileName(), SignalTypes::TARGET);
  SetFrameSignals(file, frames, newRate);
  return PointResampling::kDone;
}

// Runs its checks, computes the new samples into separate vectors and edits the records before it
// changes a row. Point rate and frame count stay as they are; the number of analog samples inside
// a frame changes, so each channel ends up with frames * spf values.
bool ResampleAnalogData(C3DFile& file, float newRate, const std::vector<std::string>& signalNames,
                        const std::string& sourceFolder, const std::string& resultFolder, CProcessingLog& log,
                        std::string& reason) {
  CDataTable* table = g_pDataTable;
  const float pointRate = file.m_PointRate;
  const int channels = file.m_AnalogUsed;
  if (table == nullptr || channels <= 0) {
    reason = "the trial has no ANALOG signals";
    return false;
  }
  if (!(pointRate > 0.0f)) {
    reason = "the trial has no point rate to lay its analog samples out by";
    return false;
  }
  // A C3D file holds a whole number of analog samples in each point frame.
  const double perFrame = static_cast<double>(newRate) / pointRate;
  const int spf = static_cast<int>(std::lround(perFrame));
  if (perFrame > 65535.5) {
    reason = FormatStdString("NEW_DATA_RATE = %g Hz would put %.0f analog samples in each frame of %g Hz, and a C3D "
                             "file holds at most 65535",
                             static_cast<double>(newRate), perFrame, static_cast<double>(pointRate));
    return false;
  }
  // At a point rate of 100 Hz, 1000 Hz gives 10 samples a frame and passes, 250 Hz gives 2.5 and
  // is refused, and 40 Hz rounds to 0 and is refused by the first test. The tolerance is relative,
  // so that rounding in the float rates does not fail a true multiple.
  if (spf < 1 || std::fabs(perFrame - spf) > 1e-6 * perFrame) {
    reason = FormatStdString("NEW_DATA_RATE = %g Hz is not a whole multiple of the point rate of %g Hz (a C3D file "
                             "holds a whole number of analog samples in each point frame)",
                             static_cast<double>(newRate), static_cast<double>(pointRate));
    return false;
  }
  // Every channel: the analog channels of a C3D file share the one rate its parameters give.
  std::vector<std::string> labels;
  for (int c = 0; c < channels; ++c) {
    std::string label = file.GetAnalogLabel(c);
    TrimRightWhitespace(label);
    labels.push_back(label);
  }
  // An empty list means all channels. Names are compared without regard to case, against labels
  // stripped of their trailing blanks.
  for (const std::string& wanted : signalNames) {
    if (std::none_of(labels.begin(), labels.end(),
                     [&](const std::string& l) { return kw::data::EqualsNoCase(l, wanted); })) {
      reason = "the trial has no analog channel " + wanted;
      return false;
    }
  }
  if (!signalNames.empty() && signalNames.size() < labels.size()) {
    reason = FormatStdString(
        "SIGNAL_NAMES names %d of the %d analog channels; the channels of a C3D file share one rate, so all are "
        "resampled together (leave SIGNAL_NAMES empty)",
        static_cast<int>(signalNames.size()), static_cast<int>(labels.size()));
    return false;
  }
  LoadDeferredRows(file.GetFileName());
  // An empty source folder means ORIGINAL, whose rows are looked up as unprocessed with an empty
  // folder name. Other names are normalized, so that the result name can be compared with
  // row->folder further down.
  const bool fromProcessed = !sourceFolder.empty() && !kw::data::EqualsNoCase(sourceFolder, "ORIGINAL");
  const bool intoOriginal = kw::data::EqualsNoCase(resultFolder, "ORIGINAL");
  const std::string sourceName = fromProcessed ? NormalizeFolderName(sourceFolder) : "";
  const std::string resultName = intoOriginal ? "" : NormalizeFolderName(resultFolder);
  // All source rows are found before samples, records or folders change, so one channel absent
  // from the source folder refuses the whole trial.
  std::vector<CRow*> sources;
  for (const std::string& label : labels) {
    CRow* row = table->FindSignal(file.GetFileName(), label, SignalTypes::ANALOG, fromProcessed, sourceName);
    if (row == nullptr) {
      reason = "the trial has no ANALOG signal " + label + " in " + (fromProcessed ? sourceFolder : "ORIGINAL");
      return false;
    }
    sources.push_back(row);
  }
  const int frames = std::max(file.m_FrameCount, 0);
  const int oldSpf = std::max<int>(file.m_AnalogSamplesPerFrame, 1);
  // New sample k of frame f lies at f / pointRate + k / newRate, old sample i at i / oldRate.
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(spf);
  // Going from 10 to 4 samples a frame, k = 1 reads old index 1 * 10 / 4 = 2.5 and k = 4 reads
  // index 10, the first sample of the second frame. Using the two whole counts instead of the
  // rates keeps the frame starts aligned.
  std::vector<double> positions(count);
  for (size_t k = 0; k < count; ++k)
    positions[k] = static_cast<double>(k) * oldSpf / spf;
  // The results are held apart from the rows because the steps below may rename the source folder
  // and overwrite the ORIGINAL rows that were read here.
  std::vector<std::vector<float>> resampled;
  for (CRow* row : sources) resampled.push_back(SplineResample(row->samples, positions));
  // The records first, all or none: no row changes when the section has no room for them.
  if (!WriteC3DEdit(file, log, [&] {
        file.SetAnalogRate(newRate);
        file.SetAnalogToPointRatio(spf);
        file.SetAnalogUsed(file.m_AnalogUsed);  // the header's analog measurements per frame follow
      }))
    return false;
  // The rows of the old rate in every folder but the result's go to OLD_<folder>; the file's own
  // (ORIGINAL) rows take the new samples too, so that every analog row matches the parameters.
  std::vector<std::string> oldFolders;
  // Each folder is noted once, though several channels share it, and renamed after the loop. With
  // PROCESSED as the result folder, FILTERED becomes OLD_FILTERED while PROCESSED keeps its name
  // and has its rows overwritten. With ORIGINAL as the result, PROCESSED is renamed too.
  for (CRow* row : FileRows(table, file.GetFileName(), SignalTypes::ANALOG)) {
    const std::string folder = FolderNameFromFlag(row->processed, row->folder);
    if (row->processed && (intoOriginal || row->folder != resultName) &&
        std::find(oldFolders.begin(), oldFolders.end(), folder) == oldFolders.end())
      oldFolders.push_back(folder);
  }
  for (const std::string& folder : oldFolders)
    table->RenameFolder(folder, "OLD_" + folder, file.GetFileName(), SignalTypes::ANALOG);
  // The unprocessed row takes the new samples whatever the result folder is. A row already in the
  // result folder is reused, otherwise one is made; the history step goes to the result row and
  // not to the unprocessed one.
  for (size_t c = 0; c < labels.size(); ++c) {
    const auto store = [&](CRow* row) {
      row->samples = resampled[c];
      row->rate = newRate;
      row->pointRate = pointRate;
    };
    if (CRow* original = table->FindSignal(file.GetFileName(), labels[c], SignalTypes::ANALOG, false, ""))
      store(original);
    if (!intoOriginal) {
      CRow* result = table->FindSignal(file.GetFileName(), labels[c], SignalTypes::ANALOG, true, resultName);
      if (result == nullptr) {
        // The unique_ptr keeps the row until the table accepts it, and result merely points to it.
        // The comma expression below sets the reason and returns false in one statement.
        auto created = std::make_unique<CRow>(file.GetFileName(), labels[c], resultName, SignalTypes::ANALOG, 1);
        result = created.get();
        if (!table->AddSignal(created.get())) return reason = "the result rows could not be made", false;
        (void)created.release();
      }
      store(result);
      result->history.push_back(CProcessingStep{});
    }
  }
  // The analog time base at the new rate.
  table->DeleteSignal(table->AnalogTimeSignalName, SignalTypes::FRAME_NUMBERS, file.GetFileName(), false, "");
  c3d::AddFrameRows(file, *table);
  // Force platform signals are derived from the analog channels, so they are computed again once
  // the channels hold their new samples.
  if (file.m_ForceItems.used > 0) file.ComputeForcePlatformSignals();
  return true;
}

}  // namespace kw::files

// ============================== Upsample_Point_Data_To_Analog_Rate ==============================

CCommandFileUpsamplePointToAnalogRate::CCommandFileUpsamplePointToAnalogRate() {
  SetNames({"Upsample_Point_Data_To_Analog_Rate"});
  Description =
      "Upsamples the point data of a C3D file to match the analog rate using a cubic spline.If there are no analog "
      "signals, the analog rate can be specified";
  AddParameter("ANALOG_RATE", PARAM_TEXT, "", true);
  // The parameter is text because it may be an expression, evaluated for each trial; Execute
  // therefore tests the result against 0 itself.
  DescribeNumber("ANALOG_RATE", kw::pipeline::RealNumber().Above(0).OrExpression());
}

// Picks a rate for each trial and leaves the work to ResamplePointDataToRate. A trial without a
// usable rate logs a warning and does not fail the command; a refused record edit does, after the
// remaining trials have had their turn. A name that is no C3D file is passed over.
bool CCommandFileUpsamplePointToAnalogRate::Execute(CProcessingLog& log, bool) {
  const std::vector<std::string> names = kw::files::SelectedNames();
  if (names.empty()) {
    log.AddMessage(21025);
    return true;
  }
  const std::string rateText = GetValue("ANALOG_RATE");
  // Keeps the last expression result across trials, for a later trial where the expression yields
  // no single number. A plain number is neither remembered here nor truncated.
  std::optional<float> remembered;
  bool refused = false;
  for (const std::string& name : names) {
    log.AddMessageArg(24000, name);
    auto* file = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    if (file == nullptr) continue;
    // With 10 analog samples a frame at 100 Hz the rate is 1000 Hz; the stored analog rate is used
    // when either factor is 0.
    float rate = file->m_PointRate != 0.0f && file->m_AnalogSamplesPerFrame != 0
                     ? static_cast<float>(file->m_AnalogSamplesPerFrame) * file->m_PointRate
                     : file->m_AnalogRate;
    // ANALOG_RATE applies to trials without analog channels. Where there are channels it is
    // ignored, as the point data must match the samples already there.
    if (file->m_AnalogUsed == 0) {
      if (const std::optional<double> number = kw::pipeline::PlainNumberOf(rateText)) {
        rate = static_cast<float>(*number);
      } else {
        bool flag = false;
        const CValueData result = EvaluateExpressionWithValues(name, "", nullptr, rateText, &flag);
        if (!result.IsText() && result.values.size() == 1 && result.values[0].size() == 1) {
          const double value = result.values[0][0];
          if (value == kMissing) {
            log.AddText("\tWarning! No action taken because Analog Rate expression could not be evaluated",
                        LOG_INFORMATION);
            continue;
          }
          // The result is cut to a whole number: 1000.7 becomes 1000, while 0.9 becomes 0 and is
          // turned away by the test that follows.
          rate = static_cast<float>(std::trunc(value));
          remembered = rate;
        } else {
          rate = remembered.value_or(file->m_AnalogRate);
        }
      }
      if (!(rate > 0.0f)) {
        log.AddText("\tWarning! No action taken because Analog Rate must be greater than 0", LOG_INFORMATION);
        continue;
      }
    }
    // The analog rate given for a trial without channels is written with the point data's records.
    const kw::files::PointResampling done = kw::files::ResamplePointDataToRate(*file, rate, log);
    if (done == kw::files::PointResampling::kNoRate) {
      log.AddText("\tWarning! No action taken because Analog Rate must be greater than 0", LOG_INFORMATION);
      continue;
    }
    if (done == kw::files::PointResampling::kRefused) {
      refused = true;
      continue;
    }
    kw::files::MarkDocumentModified();
  }
  return !refused;
}

// ============================== Resample_Data ==============================

CCommandFileResampleDataRate::CCommandFileResampleDataRate() {
  SetNames({"Resample_Data"});
  Description =
      "Resamples a signal using a cubic spline.\nCurrently resamples only ANALOG signals and updates the C3D "
      "parameters";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("NEW_DATA_RATE", PARAM_TEXT, "", true);
}

bool CCommandFileResampleDataRate::Execute(CProcessingLog& log, bool) {
  const std::vector<std::string> names = kw::files::SelectedNames();
  if (names.empty()) {
    log.AddMessage(21025);
    return true;
  }
  // Rate and signal types are checked ahead of the file loop, so a bad value there fails the
  // command with no trial changed. A value of blanks counts as empty.
  const std::string rateText = TrimmedText(GetValue("NEW_DATA_RATE"));
  double rate = 0.0;
  if (rateText.empty()) {
    kw::files::LogError(log, "Resample_Data needs NEW_DATA_RATE, the analog rate to resample to; nothing was resampled.");
    return false;
  }
  // The number has to fit single precision because it is cast to float for ResampleAnalogData.
  if (kw::core::ReadNumberIn(rateText, kw::core::NumberPrecision::kSingle, rate) != kw::core::NumberReading::kFits ||
      !(rate > 0.0)) {
    kw::files::LogError(log, "NEW_DATA_RATE holds \"" + rateText +
                                 "\", which is no rate (a number above 0); nothing was resampled.");
    return false;
  }
  std::vector<std::string> types;
  GetListValue("SIGNAL_TYPES", types);
  // An empty SIGNAL_TYPES passes and means ANALOG.
  for (const std::string& type : types) {
    if (kw::data::EqualsNoCase(type, "ANALOG")) continue;
    kw::files::LogError(log, "Resample_Data resamples ANALOG signals only, not " + type + "; nothing was resampled.");
    return false;
  }
  std::vector<std::string> signalNames;
  GetListValue("SIGNAL_NAMES", signalNames);
  const std::string sourceFolder = GetValue("SIGNAL_FOLDER");
  const std::string resultFolder = GetValue("RESULT_FOLDER").empty() ? "PROCESSED" : GetValue("RESULT_FOLDER");
  // One failed trial makes the command return false at the end, but the loop goes on, and trials
  // already resampled keep their new rate.
  bool failed = false;
  for (const std::string& name : names) {
    log.AddMessageArg(24000, name);
    auto* file = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    if (file == nullptr) {
      kw::files::LogError(log, name + " is no C3D trial; it was not resampled.");
      failed = true;
      continue;
    }
    std::string reason;
    if (!kw::files::ResampleAnalogData(*file, static_cast<float>(rate), signalNames, sourceFolder, resultFolder, log,
                                       reason)) {
      // A refused rewrite of the records is said where it is refused.
      if (!reason.empty()) kw::files::LogError(log, reason + "; " + name + " was not resampled.");
      failed = true;
      continue;
    }
    log.AddString(FormatStdString("\tResampled the %d analog channels of %s to %g Hz (%d samples a frame)",
                                  static_cast<int>(file->m_AnalogUsed), name.c_str(), rate,
                                  static_cast<int>(file->m_AnalogSamplesPerFrame)),
                  LOG_INFORMATION);
    kw::files::MarkDocumentModified();
  }
  return !failed;
}
