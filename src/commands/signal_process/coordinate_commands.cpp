/*
 * Runs two commands on the signals of the selected files: one re-expresses a signal from one
 * segment's coordinate system in another's, the other hands a marker to RemoveSlope with limits
 * read from two metrics. For the transform, Execute prepares the result row, collects the
 * tracking-target series of both segments and then, sample by sample, fits each segment's rotation
 * and takes its origin from the file. A missing input, failed fit or invalid stored pose leaves
 * that sample missing. Both commands may write onto their own source and then read from a copy.
 */
#include "commands/signal_process/coordinate_commands.h"

#include <algorithm>
#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/ini_file.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "numerics/interpolation.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

using namespace kw::commands;
using kw::pipeline::EqualsNoCase;

namespace {

using Matrix = std::array<float, 9>;
using Vector = std::array<float, 3>;

constexpr Matrix kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Matrices are stored row by row. With a segment's rotation this goes from laboratory to segment
// axes, and MultiplyTransposed goes back, the transpose of a rotation being its inverse. For m =
// {0, 1, 0, -1, 0, 0, 0, 0, 1}, (1, 0, 0) becomes (0, -1, 0), and the transposed product returns
// (1, 0, 0).
Vector Multiply(const Matrix& m, const Vector& v) {
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
          m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

Vector MultiplyTransposed(const Matrix& m, const Vector& v) {
  return {m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
          m[2] * v[0] + m[5] * v[1] + m[8] * v[2]};
}

// One segment of the transform: its index, tracking targets and their series.
struct SegmentFrames {
  int32_t index = -1;
  std::vector<std::string> targets;
  // Runs parallel to targets: series[t][c] holds the samples of target t on axis c. The rotation
  // below stays the identity for a segment without targets and otherwise holds the latest fit.
  std::vector<std::array<std::vector<float>, 3>> series;
  Matrix rotation = kIdentity;

  // Fits the rotation at sample i; false when the segment has targets but no pose there.
  bool Fit(const IWorkspaceLinkModel& model, size_t i) {
    if (targets.empty()) return true;
    std::vector<std::array<float, 3>> positions(targets.size());
    for (size_t t = 0; t < targets.size(); ++t)
      for (int c = 0; c < 3; ++c) {
        const std::vector<float>& s = series[t][static_cast<size_t>(c)];
        positions[t][static_cast<size_t>(c)] = i < s.size() ? s[i] : kMissing;
      }
    std::array<float, 3> origin{};
    // A negative return means no pose. The origin fitted here is dropped, since Execute takes
    // origins from StoredOrigin.
    return model.ComputeSegmentPoseFromTargets(index, targets, positions, rotation, origin) >= 0.0f;
  }
};

// The stored origin of a segment at a point frame; false when its pose there is not valid. The
// laboratory (index 0) is always at the origin.
bool StoredOrigin(ZIdCapDataFile& file, int32_t segment, int32_t frame, Vector& origin) {
  origin = {0, 0, 0};
  if (segment == 0) return true;
  // The pointer is tested before the residual is read, and a negative residual marks a frame
  // without a valid pose. On failure origin stays at zero, so the caller must heed the return
  // value.
  const float* position = file.GetSegmentPosition(frame, segment);
  if (!position || file.GetSegmentResidual(frame, segment) < 0.0f) return false;
  origin = {position[0], position[1], position[2]};
  return true;
}

// Reading outside the list gives kMissing, so a source that ends before the file does yields
// missing results from there on.
float SampleAt(const std::vector<float>& samples, int64_t index) {
  return index >= 0 && index < static_cast<int64_t>(samples.size()) ? samples[static_cast<size_t>(index)]
                                                                    : kMissing;
}

}  // namespace

// ---- Transform_Data_Coordinate_System ----

CCommandTransformDataCoordinateSystem::CCommandTransformDataCoordinateSystem() {
  SetNames({"Transform_Data_Coordinate_System"});
  Description = "Transform_Data_Coordinate_System transform a signal from one coordinate system to another.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("FROM_SEGMENT_CS", PARAM_TEXT, "LAB", true);
  AddParameter("TO_SEGMENT_CS", PARAM_TEXT, "", false);
  AddAliasedParameter({"RESULT_TYPE", "RESULT_SIGNAL_TYPE"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"RESULT_FOLDER", "RESULT_SIGNAL_FOLDER"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"RESULT_SUFFIX", "RESULT_NAME_SUFFIX"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"ORIENTATION_ONLY"}, "FALSE", PARAM_SWITCH, true);
  AddParameter("USE_DATA_RATE", PARAM_SWITCH, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandTransformDataCoordinateSystem::CreateInstance() const {
  return std::make_unique<CCommandTransformDataCoordinateSystem>();
}

bool CCommandTransformDataCoordinateSystem::CheckParameters(CCommandProperties& properties,
                                                            CProcessingLog& log) {
  return CheckSignalParameters(properties, log, false);
}

std::vector<std::array<std::vector<float>, 3>>
CCommandTransformDataCoordinateSystem::CollectSegmentTargetSeries(const std::vector<std::string>& targets,
                                                                  ZIdCapDataFile& file, bool processed,
                                                                  float pointRate, float dataRate) {
  std::vector<std::array<std::vector<float>, 3>> series;
  const int32_t frames = file.PointFrames();
  const float factor = dataRate / pointRate;
  // The number of samples each upsampled series must reach. With a point rate of 100, a data rate
  // of 1000 and 50 frames, factor is 10 and length 500. The lower bound keeps one sample per point
  // frame when the factor rounds to 0.
  const size_t length =
      static_cast<size_t>(std::max<int64_t>(RoundHalfAway(factor), 1)) * static_cast<size_t>(frames);
  for (const std::string& name : targets) {
    const CRow* row = nullptr;
    if (g_pDataTable) {
      const std::string path = file.GetFileName();
      // The search tries the target in the requested state, then the original target, then a
      // landmark of that name. If none exists, the series is still added, filled with kMissing, so
      // that it keeps its place beside its name in targets.
      row = g_pDataTable->FindSignal(path, name, SignalTypes::TARGET, processed, "");
      if (!row) row = g_pDataTable->FindSignal(path, name, SignalTypes::TARGET, false, "");
      if (!row) row = g_pDataTable->FindSignal(path, name, SignalTypes::LANDMARK, false, "");
    }
    std::array<std::vector<float>, 3> xyz;
    for (int c = 0; c < 3; ++c) {
      std::vector<float>& s = xyz[static_cast<size_t>(c)];
      s.resize(static_cast<size_t>(frames), kMissing);
      if (row)
        for (int32_t f = 1; f <= frames; ++f) s[static_cast<size_t>(f - 1)] = row->GetValue(f, c);
      if (dataRate != pointRate) {
        std::vector<float> up;
        ResampleByFactor(s, factor, up);
        // Should resampling give fewer than length samples, the tail repeats the last value,
        // because Fit would otherwise read kMissing there. A longer result is kept whole.
        const float last = s.empty() ? kMissing : s.back();
        up.resize(std::max(length, up.size()), last);
        s = std::move(up);
      }
    }
    series.push_back(std::move(xyz));
  }
  return series;
}

bool CCommandTransformDataCoordinateSystem::Execute(CProcessingLog& log, bool) {
  const std::string from =
      GetSegmentNamesKey("Segment Names", GetValue("FROM_SEGMENT_CS"), GetValue("FROM_SEGMENT_CS"));
  const std::string to =
      GetSegmentNamesKey("Segment Names", GetValue("TO_SEGMENT_CS"), GetValue("TO_SEGMENT_CS"));
  const bool orientationOnly = GetBoolValue("ORIENTATION_ONLY");
  const bool useDataRate = GetBoolValue("USE_DATA_RATE");
  const std::string typeText = GetValue("RESULT_TYPE");
  const std::string folderText = GetValue("RESULT_FOLDER");
  const std::string suffix = GetValue("RESULT_SUFFIX");
  if (!ParametersAccepted(*this, log)) return true;
  log.AddMessageArgs(25123, from, to);
  const CProcessingStep step = MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) log.AddMessage(21025);
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    int32_t index = 0;
    // A name outside the list leaves file null. The result row is then still found or created and
    // given its history step, but no samples are computed.
    ZIdCapDataFile* file = files->FindSortedName(fileName, index) ? files->FindFile(fileName) : nullptr;
    log.AddMessageArg(24000, fileName);
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* found = FindSelectedFileSignal(a, k, signals);
      if (!found) continue;
      std::string resultFolderText = folderText;
      // Without RESULT_FOLDER the result stays in the source's folder if that is a processed one;
      // a source in ORIGINAL gives a result in PROCESSED.
      if (resultFolderText.empty()) {
        const std::string sourceFolder = FolderNameFromFlag(found->processed, found->folder);
        resultFolderText = IsProcessedFolderName(sourceFolder) ? sourceFolder : "PROCESSED";
      }
      SignalType type = SignalTypeFromName(typeText.empty() ? SignalTypeName(found->type) : typeText);
      // A RESULT_TYPE text that names no type falls back to the source's type.
      if (type <= 0) type = found->type;
      const bool processed = !EqualsNoCase(resultFolderText, "ORIGINAL");
      const std::string folder = NormalizeFolderName(resultFolderText);
      CRow* result = FindOrAddRow(fileName, found->signalName + suffix, type, processed, folder);
      if (!result) continue;
      // The source is read from a copy, so that a result that is its source is read unchanged.
      const CRow source = *found;
      const float pointRate = file ? file->GetPointRate() : 1.0f;
      const float sourceRate = EffectiveRate(source);
      // A separate result row is reset, so that samples of an earlier run do not survive; in
      // place, the row keeps its shape and its samples are overwritten one by one. A TARGET stores
      // two values beyond its three coordinates, filled at the end of the sample loop.
      if (result != found) {
        result->componentsUsed = 3;
        result->componentsStored = type == SignalTypes::TARGET ? 5 : 3;
        result->samples.clear();
        result->history = source.history;
        result->rate = useDataRate ? sourceRate : pointRate;
        result->pointRate = pointRate;
        result->modelSignalDefinition = source.modelSignalDefinition;
      }
      result->history.push_back(step);
      if (!file || !g_pWorkspaceModelList) continue;
      IWorkspaceLinkModel* model = g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName());
      if (!model) continue;
      SegmentFrames segments[2];
      segments[0].index = model->FindSegmentIndex(from);
      segments[1].index = model->FindSegmentIndex(to);
      if (segments[0].index < 0 || segments[1].index < 0) continue;
      // Source frames per point frame. A source at 1000 with points at 100 gives 10; one at 40
      // gives 0.4, rounded to 0, which with USE_DATA_RATE would leave no sample to compute, hence
      // the warning.
      const int32_t ratio = RoundHalfAway(sourceRate / pointRate);
      if (useDataRate && ratio < 1) {
        log.AddString(
            FormatStdString("\tWarning! %s is sampled below the point rate; USE_DATA_RATE cannot be used",
                            source.signalName.c_str()),
            LOG_WARNING);
        continue;
      }
      const float dataRate = useDataRate ? sourceRate : pointRate;
      const int32_t perFrame = useDataRate ? ratio : 1;
      for (SegmentFrames& segment : segments) {
        segment.targets = model->SegmentTrackingTargets(model->GetSegmentName(segment.index));
        segment.series = CollectSegmentTargetSeries(segment.targets, *file, processed, pointRate, dataRate);
      }
      const int32_t axial = model->LaboratoryVerticalAxis();
      const int32_t stride = source.componentsStored;
      const int32_t used = source.componentsUsed;
      const int32_t frames = file->PointFrames();
      for (int32_t f = 1; f <= frames; ++f) {
        for (int32_t j = 0; j < perFrame; ++j) {
          // Here f counts point frames from 1, while sample counts result samples and dataFrame
          // source frames, both from 0. For f = 3 and ratio 10, without USE_DATA_RATE sample is 2
          // and dataFrame 20, the first source frame of that point frame; with it, j = 4 gives 24
          // for both.
          const size_t sample =
              static_cast<size_t>(f - 1) * static_cast<size_t>(perFrame) + static_cast<size_t>(j);
          const int64_t dataFrame = static_cast<int64_t>(f - 1) * ratio + j;  // 0-based frame of the source
          Vector v;
          if (used == 1) {
            // A one-component signal is placed on the laboratory's vertical axis: 700 with axial 2
            // becomes (0, 0, 700). The clamp keeps the subscript inside the vector.
            const float q = SampleAt(source.samples, dataFrame * stride);
            v = {0, 0, 0};
            if (q == kMissing)
              v = {kMissing, kMissing, kMissing};
            else
              v[static_cast<size_t>(std::clamp(axial, 0, 2))] = q;
          } else {
            // Components the source lacks count as 0, not as missing, so a two-component signal
            // can still be transformed.
            for (int c = 0; c < 3; ++c)
              v[static_cast<size_t>(c)] = c < used ? SampleAt(source.samples, dataFrame * stride + c) : 0.0f;
          }
          // A frame whose segment fit or stored pose is missing has no transformed value.
          bool valid = v[0] != kMissing && v[1] != kMissing && v[2] != kMissing;
          // The call stands before && valid, so both segments are fitted at each sample whatever
          // failed earlier. The rotation is fitted per sample, whereas the stored origin below
          // belongs to point frame f and is shared by all its samples.
          for (SegmentFrames& segment : segments) valid = segment.Fit(*model, sample) && valid;
          Vector originFrom, originTo;
          valid = StoredOrigin(*file, segments[0].index, f, originFrom) && valid;
          valid = StoredOrigin(*file, segments[1].index, f, originTo) && valid;
          Vector u = {kMissing, kMissing, kMissing};
          if (valid) {
            // The path leads through laboratory axes: out of the first segment by the transposed
            // rotation, shifted by the difference of the origins, then into the second. With
            // identity rotations, v = (1, 2, 3), a first origin of zero and a second of (0.5, 0,
            // 1) give (0.5, 2, 2). ORIENTATION_ONLY omits the shift, as suits directions.
            Vector w = MultiplyTransposed(segments[0].rotation, v);
            if (!orientationOnly)
              for (int c = 0; c < 3; ++c)
                w[static_cast<size_t>(c)] +=
                    originFrom[static_cast<size_t>(c)] - originTo[static_cast<size_t>(c)];
            u = Multiply(segments[1].rotation, w);
          }
          const int32_t out = static_cast<int32_t>(sample) + 1;
          for (int c = 0; c < 3; ++c) result->SetValue(out, c, u[static_cast<size_t>(c)]);
          if (result->type == SignalTypes::TARGET) {
            const bool targetSource = source.type == SignalTypes::TARGET;
            // A target source passes on its two extra values; any other source has none to give,
            // so both become 0. A sample without coordinates is marked by -1 and 0.
            if (u[0] != kMissing) {
              result->SetValue(out, 3,
                               targetSource ? SampleAt(source.samples, dataFrame * stride + 3) : 0.0f);
              result->SetValue(out, 4,
                               targetSource ? SampleAt(source.samples, dataFrame * stride + 4) : 0.0f);
            } else {
              result->SetValue(out, 3, -1.0f);
              result->SetValue(out, 4, 0.0f);
            }
          }
        }
      }
    }
  }
  return true;
}

// ---- Remove_Slope ----

CCommandRemoveSlope::CCommandRemoveSlope() {
  SetNames({"Remove_Slope"});
  Description =
      "Remove the slope of a 2D marker.\nThe slope is defined by begin and end frames and metric values";
  IsHidden = true;
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("DIRECTION1", PARAM_TEXT, "X", true);
  AddParameter("DIRECTION2", PARAM_TEXT, "Y", true);
  AddParameter("START_METRIC", PARAM_TEXT, "", false);
  AddParameter("END_METRIC", PARAM_TEXT, "", false);
}

std::unique_ptr<CCommandBase> CCommandRemoveSlope::CreateInstance() const {
  return std::make_unique<CCommandRemoveSlope>();
}

bool CCommandRemoveSlope::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckSignalParameters(properties, log, false);
}

bool CCommandRemoveSlope::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CProcessingStep step = MakeProcessingStep(*this);
  step.name = "Remove Slope";
  const std::string startName = GetValue("START_METRIC"), endName = GetValue("END_METRIC");
  // Text other than Y or Z, including an empty one, means X. X and an unknown letter therefore
  // count as the same direction and are refused below, before a file is processed.
  const auto direction = [](const std::string& text) {
    if (EqualsNoCase(text, "Y")) return 1;
    if (EqualsNoCase(text, "Z")) return 2;
    return 0;
  };
  const int32_t d1 = direction(GetValue("DIRECTION1")), d2 = direction(GetValue("DIRECTION2"));
  if (d1 == d2) {
    log.AddString("WARNING!!! Can't process the data if Direction1 and Direction2 are the same",
                  LOG_INFORMATION);
    return false;
  }
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    int32_t index = 0;
    if (files->FindSortedName(fileName, index)) files->FindFile(fileName);  // reads an indexed file in
    for (size_t k = 0; k < signals.size(); ++k) {
      // Both metrics are looked up in the file being processed, so each file is corrected by its
      // own limits; if either is absent, RemoveSlope is not called for that file's signals.
      const CRow* startRow =
          g_pDataTable ? g_pDataTable->FindSignal(fileName, startName, SignalTypes::METRIC, true, "")
                       : nullptr;
      const CRow* endRow =
          g_pDataTable ? g_pDataTable->FindSignal(fileName, endName, SignalTypes::METRIC, true, "") : nullptr;
      CRow* source = nullptr;
      CRow* result = nullptr;
      FindOrCreateResultSignal(a, k, signals, source, result);
      if (!startRow || !endRow || !source || !result) continue;
      float start[3], end[3];
      for (size_t i = 0; i < 3; ++i) {
        // The first three stored values are used, one per axis; a metric with fewer leaves the
        // remaining axes as kMissing.
        start[i] = i < startRow->samples.size() ? startRow->samples[i] : kMissing;
        end[i] = i < endRow->samples.size() ? endRow->samples[i] : kMissing;
      }
      result->history.push_back(step);
      // In place the rotation reads the marker from a copy.
      const CRow copy = result == source ? *source : CRow();
      result->RemoveSlope(log, result == source ? copy : *source, start, end, d1, d2);
    }
  }
  return true;
}
