// The hybrid model's static calibration: the static target tables built from the targets of every
// calibration (standing) file the model was calibrated with, each target averaged over the
// calibration frame range, and the spread of the given file's markers checked.
#include <algorithm>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_statistics.h"
#include "models/core/model_results.h"
#include "models/hybrid/hybrid_model.h"
#include "workspace/file_list.h"
#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

// Labels are stored trimmed and in upper case; the argument is taken by value, so the caller's
// string is left alone.
std::string TrimmedUpper(std::string text) {
  TrimLeftWhitespace(text);
  TrimRightWhitespace(text);
  MakeUpperLocale(text);
  return text;
}

// The lookup with the flag true has precedence, and the one with false is tried only when it finds
// nothing. Null means that neither found the target.
CRow* FindTarget(CDataTable& table, const std::string& file, const std::string& label) {
  CRow* row = table.FindSignal(file, label, SignalTypes::TARGET, true, "");
  return row != nullptr ? row : table.FindSignal(file, label, SignalTypes::TARGET, false, "");
}

// The x, y, z of a frame whose residual is 0 or more; false otherwise.
bool ValidSample(const CRow& row, int32_t frame, float out[3]) {
  if (row.componentsStored < 4) return false;
  // Frames count from 1 and each takes componentsStored values. With 4 components frame 3 starts
  // at sample 8, its residual is sample 11, and a row too short to hold that sample gives no
  // value.
  const int64_t base = (static_cast<int64_t>(frame) - 1) * row.componentsStored;
  if (base < 0 || base + 3 >= static_cast<int64_t>(row.samples.size())) return false;
  if (row.samples[static_cast<size_t>(base + 3)] < 0.0f) return false;
  for (int c = 0; c < 3; ++c) out[c] = row.samples[static_cast<size_t>(base + c)];
  return true;
}

}  // namespace

// Rebuilds the target tables from scratch on each call, in three steps: collect the names of all
// calibration files, average each target, then measure the spread in the given file. A null file
// changes nothing.
void LinkModel_Hybrid::CalibrateFromStaticTrial(ZIdCapDataFile* file, int allowWarning) {
  if (file == nullptr) return;
  file->m_ModelAssignedMark = 1;
  const std::string path = file->GetFileName();
  // Paths are compared without regard to case, so calibrating again from the same file does not
  // list it twice.
  if (std::none_of(calibrationFiles.begin(), calibrationFiles.end(),
                   [&](const std::string& name) { return CompareNoCase(name, path) == 0; }))
    calibrationFiles.push_back(path);
  CDataTable* table = SignalTableFor(file);
  // The target names of every calibration file, each run starting with its file's placeholder. A
  // file that is no longer in the workspace keeps the block it had, so that the numbers of the
  // targets after it do not change.
  const std::vector<std::string> oldNames = staticTargetNames;
  // Copies taken before the tables are replaced; the block of a file that cannot be found is
  // restored from them.
  const std::vector<std::string> oldFiles = staticFileNames;
  std::vector<std::string> names, files;
  CProcessingLog messages = kw::models::NewModelLog();
  for (const std::string& calibration : calibrationFiles) {
    ZIdCapDataFile* source = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(calibration)
                                                             : nullptr;
    // The given file may not be among the workspace's calibration files, in which case it stands
    // for its own path.
    if (source == nullptr && CompareNoCase(calibration, path) == 0) source = file;
    if (source != nullptr) {
      // The last index to read is the lower of the points used and the last label. With 40 points
      // used and 39 labels it is 38; with no labels it is 0, which still yields the one
      // placeholder entry.
      const int32_t points =
          std::max<int32_t>(0, std::min<int32_t>(source->m_PointsUsed, static_cast<int32_t>(source->m_PointLabels.size()) - 1));
      for (int32_t i = 0; i <= points; ++i) {
        names.push_back(TrimmedUpper(source->GetTargetName(i)));
        files.push_back(calibration);
      }
      continue;
    }
    size_t kept = 0;
    for (size_t i = 0; i < oldNames.size() && i < oldFiles.size(); ++i) {
      if (CompareNoCase(oldFiles[i], calibration) != 0) continue;
      names.push_back(oldNames[i]);
      files.push_back(calibration);
      ++kept;
    }
    // Nothing was known of this file before, so it gets a single blank entry and still has a place
    // in the numbering.
    if (kept == 0) {
      names.emplace_back();
      files.push_back(calibration);
    }
    messages.AddString("\tWarning! The calibration file " + calibration +
                           " is not in the workspace: its targets have no standing-trial positions.",
                       LOG_WARNING);
  }
  staticTargetNames = names;
  staticFileNames = files;
  // Entry 0 is a placeholder, hence the minus one. Two files with 3 and 2 targets give 7 names and
  // n = 6: the first file's targets are 1 to 3, number 4 is the second file's placeholder, and its
  // targets are 5 and 6.
  const int32_t n = static_cast<int32_t>(staticTargetNames.size()) - 1;
  staticTargetCount = std::max(n, 0);
  staticTargetPositions.assign(static_cast<size_t>(staticTargetCount) + 2, {0.0f, 0.0f, 0.0f, 0.0f});
  staticTargetLabels.assign(static_cast<size_t>(staticTargetCount) + 2, std::string());
  std::vector<int32_t> counts(static_cast<size_t>(staticTargetCount) + 2, 0);
  isCalibrated = true;
  staticTargetPositions[0] = {0.0f, 0.0f, 0.0f, 1.0f};
  targetInUse.assign(1, 0);
  for (int32_t v = 1; v <= n; ++v) staticTargetLabels[static_cast<size_t>(v)] = staticTargetNames[static_cast<size_t>(v)];
  // Must come before the averaging and the spread check, as both loop over the calibration frame
  // range that it fits to the given file's length.
  ClampCalibrationFrames(file->m_FrameCount);
  for (int32_t v = 1; v <= n; ++v) {
    auto& position = staticTargetPositions[static_cast<size_t>(v)];
    const std::string& label = staticTargetLabels[static_cast<size_t>(v)];
    CRow* row = nullptr;
    // The first calibration file that has the label wins, so a label found in two files gets the
    // same position under both of its numbers. A blank label is not looked up.
    for (size_t f = 0; f < calibrationFiles.size() && row == nullptr && table != nullptr && !label.empty(); ++f)
      row = FindTarget(*table, calibrationFiles[f], label);
    int32_t& count = counts[static_cast<size_t>(v)];
    if (row != nullptr) {
      double sums[3] = {0.0, 0.0, 0.0};
      for (int32_t frame = calibrationFirstFrame; frame <= calibrationLastFrame; ++frame) {
        float sample[3];
        // Frames without a valid sample are left out of both the sum and the count, so gaps do not
        // pull the average towards zero.
        if (!ValidSample(*row, frame, sample)) continue;
        for (int c = 0; c < 3; ++c) sums[c] += sample[c];
        ++count;
      }
      if (count != 0) {
        for (int c = 0; c < 3; ++c) position[static_cast<size_t>(c)] = static_cast<float>(sums[c] / count);
      }
    }
    if (targetInUse.size() < static_cast<size_t>(v) + 1) targetInUse.resize(static_cast<size_t>(v) + 1, 0);
    if (count != 0) {
      position[3] = 1.0f;
      targetInUse[static_cast<size_t>(v)] = 1;
    } else {
      // A target without a single valid frame keeps its number but is marked by missing
      // coordinates and a negative fourth value, where a found one has 1.
      position = {kMissing, kMissing, kMissing, -1.0f};
      targetInUse[static_cast<size_t>(v)] = 0;
    }
  }
  // How still the subject stood in the given file.
  maxStaticStdDev = 0.0f;
  for (int32_t v = 1; v <= n && table != nullptr; ++v) {
    const std::string& label = staticTargetLabels[static_cast<size_t>(v)];
    CRow* row = label.empty() ? nullptr : FindTarget(*table, path, label);
    if (row == nullptr) continue;
    // Each axis has its own statistics, and the largest deviation on a single axis over all the
    // targets is kept, not a combined distance.
    SignalStatistics statistics[3];
    for (int32_t frame = calibrationFirstFrame; frame <= calibrationLastFrame; ++frame) {
      float sample[3];
      if (!ValidSample(*row, frame, sample) || sample[0] == kMissing) continue;
      for (int c = 0; c < 3; ++c) statistics[c].AddValue(sample[c]);
    }
    for (SignalStatistics& s : statistics) {
      s.Compute();
      // One sample has no spread, so at least two are needed for an axis to count.
      if (s.count > 1 && s.standardDeviation > maxStaticStdDev) maxStaticStdDev = static_cast<float>(s.standardDeviation);
    }
  }
  // The warnings go both to the model's own log and to the general results, and neither is touched
  // when there are none.
  if (!messages.entries.empty()) {
    kw::models::AppendEntries(*modelLog, messages);
    kw::models::ModelResults().Append(messages);
  }
  if (allowWarning != 0) ReportStaticSpread(modelLog.get());
}
