#include "commands/file_management/resampling_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "numerics/interpolation.h"
#include "pipeline/command_catalogue.h"

namespace {

using kw::data::kMissing;

// One coordinate of the old frames resampled at old-frame positions (1-based).
void ResampleComponent(const CRow& source, int component, int oldFrames, const std::vector<double>& positions,
                       CRow& target) {
  std::vector<float> x;
  std::vector<float> y;
  for (int f = 1; f <= oldFrames; ++f) {
    const float v = source.GetValue(f, component);
    if (v == kMissing) continue;
    x.push_back(static_cast<float>(f));
    y.push_back(v);
  }
  std::vector<float> y2(x.size(), 0.0f);
  const int knots = static_cast<int>(x.size());
  if (knots >= 2) SplineSecondDerivatives(y.data(), x.data(), knots, 1e30f, 1e30f, y2.data());
  const auto stride = static_cast<size_t>(std::max(target.componentsStored, 1));
  for (size_t k = 0; k < positions.size(); ++k) {
    const double at = positions[k];
    float value = kMissing;
    const int below = static_cast<int>(std::floor(at + 1e-9));
    const int above = static_cast<int>(std::ceil(at - 1e-9));
    if (below >= 1 && above <= oldFrames) {
      const float low = source.GetValue(below, component);
      const float high = source.GetValue(above, component);
      if (low != kMissing && high != kMissing) {
        if (below == above)
          value = low;
        else if (knots >= 2)
          value = SplineInterpolate(knots, y2.data(), x.data(), y.data(), static_cast<float>(at));
      }
    }
    target.samples[k * stride + static_cast<size_t>(component)] = value;
  }
}

std::unique_ptr<CRow> ResampledTarget(const CRow& source, int oldFrames, const std::vector<double>& positions,
                                      float rate) {
  auto row = std::make_unique<CRow>(source.fileName, source.signalName, "", SignalTypes::TARGET, 0);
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
    const int nearest = std::clamp(static_cast<int>(std::lround(positions[k])), 1, std::max(oldFrames, 1));
    sample[3] = missing ? -1.0f : source.GetValue(nearest, 3);
    sample[4] = missing ? 0.0f : source.GetValue(nearest, 4);
    if (missing) sample[0] = sample[1] = sample[2] = kMissing;
  }
  row->rate = row->pointRate = rate;
  return row;
}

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
  if (CRow* row = table->FindSignal(name, table->AnalogTimeSignalName, SignalTypes::FRAME_NUMBERS, false, "")) {
    row->rate = rate;
    row->pointRate = rate;
  }
  for (CRow* row : FileRows(table, name, SignalTypes::ANALOG)) row->pointRate = rate;
}

}  // namespace

namespace kw::files {

bool ResamplePointDataToRate(C3DFile& file, float newRate) {
  if (!(newRate > 0.0f) || !std::isfinite(newRate)) return false;
  CDataTable* table = g_pDataTable;
  file.FreeSegmentPoseBuffers();
  const float oldRate = file.m_PointRate > 0.0f ? file.m_PointRate : 1.0f;
  const int oldFrames = std::max(file.m_FrameCount, 0);
  const int frames = std::max(RoundHalfAwayD(static_cast<double>(oldFrames) * newRate / oldRate), 0);
  std::vector<double> positions(static_cast<size_t>(frames));
  for (int k = 0; k < frames; ++k) positions[static_cast<size_t>(k)] = static_cast<double>(k) * oldRate / newRate + 1.0;
  if (table != nullptr) {
    LoadDeferredRows(file.GetFileName());
    for (int p = 1; p < static_cast<int>(file.m_PointLabels.size()); ++p) {
      CRow* old = table->FindSignal(file.GetFileName(), file.m_PointLabels[static_cast<size_t>(p)], SignalTypes::TARGET,
                                    false, "");
      if (old == nullptr) continue;
      std::unique_ptr<CRow> row = ResampledTarget(*old, oldFrames, positions, newRate);
      old->DeleteFromTable(*table);
      if (table->AddSignal(row.get())) (void)row.release();
    }
  }
  file.SetPointRate(newRate);
  file.SetAnalogRate(newRate);
  file.SetFrameRange(1, frames);
  file.SetAnalogToPointRatio(1);
  file.SetAnalogUsed(file.m_AnalogUsed);  // the header's analog samples per frame follow the ratio
  if (table != nullptr) table->RenameFolder("PROCESSED", "OLD_PROCESSED", file.GetFileName(), SignalTypes::TARGET);
  SetFrameSignals(file, frames, newRate);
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
  DescribeNumber("ANALOG_RATE", kw::pipeline::RealNumber().Above(0).OrExpression());
}

bool CCommandFileUpsamplePointToAnalogRate::Execute(CProcessingLog& log, bool) {
  const std::vector<std::string> names = kw::files::SelectedNames();
  if (names.empty()) {
    log.AddMessage(21025);
    return true;
  }
  const std::string rateText = GetValue("ANALOG_RATE");
  std::optional<float> remembered;
  for (const std::string& name : names) {
    log.AddMessageArg(24000, name);
    auto* file = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    if (file == nullptr) continue;
    float rate = file->m_PointRate != 0.0f && file->m_AnalogSamplesPerFrame != 0
                     ? static_cast<float>(file->m_AnalogSamplesPerFrame) * file->m_PointRate
                     : file->m_AnalogRate;
    if (file->m_AnalogUsed == 0) {
      std::string text = rateText;
      if (IsNumericString(text)) {
        rate = static_cast<float>(std::atof(text.c_str()));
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
      file->SetAnalogRate(rate);
      file->SetAnalogToPointRatio(1);
    }
    if (!kw::files::ResamplePointDataToRate(*file, rate)) {
      log.AddText("\tWarning! No action taken because Analog Rate must be greater than 0", LOG_INFORMATION);
      continue;
    }
    kw::files::MarkDocumentModified();
  }
  return true;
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
  IsHidden = true;
}

bool CCommandFileResampleDataRate::Execute(CProcessingLog& log, bool) {
  kw::files::LogError(log,
                      "Resample_Data is not available: its resampling is not defined yet, and no data was changed. "
                      "Upsample_Point_Data_To_Analog_Rate resamples point data to the analog rate.");
  return false;
}
