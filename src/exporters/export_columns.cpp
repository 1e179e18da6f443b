/*
 * Turns the selected signals of the workspace's files into columns of samples for export. A
 * selection is resolved to a data row, its event sequence to frame ranges, and each range and
 * component becomes a column that can hold full-rate, point-rate and time-normalized samples side
 * by side. ChooseExportValues keeps one of these sets and clears the others, so it has to come
 * after the columns and their means are built. The functions rely on the global file list, model
 * list and data table, and yield nothing where the one they need is absent.
 */
#include "exporters/export_columns.h"

#include <algorithm>
#include <cmath>

#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_sequences.h"
#include "commands/event_creation/series_resampling.h"
#include "core/ini_file.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "numerics/series_statistics.h"
#include "pipeline/command_properties.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"
#include "core/number_text.h"

namespace kw::exporters {

namespace {

using kw::data::kMissing;
constexpr float kNaturalEnd = 1e30f;

// These two types hold no time series, so they are neither normalized nor averaged, and
// ChooseExportValues leaves their values as they are.
bool IsEventOrMetric(SignalType type) {
  return type == SignalTypes::EVENT_LABEL || type == SignalTypes::METRIC;
}

ZIdCapDataFile* FindMotionFile(const std::string& name) {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
}

int32_t RoundHalfAway(double value) {
  return static_cast<int32_t>(std::lround(value));
}

// The pose of the folder's segment, frame by frame, into row (3, 9 or 4 components).
void FillPoseSignal(CRow& row, ZIdCapDataFile& file, const std::string& segmentText, const std::string& quantity) {
  IWorkspaceLinkModel* model =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(file.GetModelName()) : nullptr;
  // Returns before the row is resized, so without a model the row keeps what it held.
  if (model == nullptr) return;
  const std::string segment = GetSegmentNamesKey("Segment Names", segmentText, segmentText);
  const int32_t index = model->FindSegmentIndex(segment);
  const int32_t frames = file.m_FrameCount;
  const int32_t width = row.componentsStored;
  // Each frame starts out missing, and the frames skipped below stay that way.
  row.samples.assign(static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(width), kMissing);
  for (int32_t f = 1; f <= frames; ++f) {
    float* out = row.samples.data() + static_cast<size_t>(f - 1) * static_cast<size_t>(width);
    // A segment the model does not have gives index -1, which leaves the whole row missing.
    if (index < 0 || file.GetSegmentResidual(f, index) == kMissing) continue;
    const float* rotation = file.GetSegmentRotation(f, index);
    const float* origin = file.GetSegmentPosition(f, index);
    if (rotation == nullptr || origin == nullptr) continue;
    if (quantity == "ORIGIN") {
      for (int i = 0; i < 3; ++i) out[i] = origin[i];
    } else if (quantity == "ROTATION") {
      for (int i = 0; i < 9; ++i) out[i] = rotation[i];
    } else {
      // Any quantity other than the two above lands here and needs a row four wide, with w first.
      const std::array<float, 4> q = RotationMatrixToQuaternion(rotation);
      for (int i = 0; i < 4; ++i) out[i] = q[static_cast<size_t>(i)];
    }
  }
}

// Refills the data table's own row in place if there is one, so pose samples are recalculated at
// each lookup. Otherwise the row belongs to the returned ExportSignal, and its row pointer is good
// only while that object lives.
ExportSignal FindPoseSignal(const std::string& fileName, const CSignalOutputSpec& selection) {
  ExportSignal found;
  ZIdCapDataFile* file = FindMotionFile(fileName);
  if (file == nullptr || g_pDataTable == nullptr) return found;
  CRow* row = g_pDataTable->FindSignal(fileName, selection.name, SignalTypes::LINK_MODEL_BASED, true,
                                       NormalizeFolderName(selection.folder));
  if (row == nullptr) {
    found.temporary = std::make_unique<CRow>(fileName, selection.name, selection.folder,
                                             SignalTypes::LINK_MODEL_BASED, 1);
    row = found.temporary.get();
    // The width has to be set before FillPoseSignal, which takes its stride through the samples
    // from componentsStored.
    const int32_t width = selection.name == "ORIGIN" ? 3 : selection.name == "ROTATION" ? 9 : 4;
    row->componentsStored = row->componentsUsed = width;
    row->samples.assign(static_cast<size_t>(std::max(file->m_FrameCount, 0)) * static_cast<size_t>(width), 0.0f);
  }
  FillPoseSignal(*row, *file, selection.folder, selection.name);
  found.row = row;
  return found;
}

// The frame of a time by the rate, halves away from zero, plus 1.
int32_t FrameAt(float time, float rate) {
  // Frames count from 1, so time 0 is frame 1, and 0.5 s at 100 Hz is frame 51. The product is
  // taken in double so that single precision does not shift a time across a half frame.
  return RoundHalfAway(static_cast<double>(time) * static_cast<double>(rate)) + 1;
}

// The samples of component k from frame first to last, every step frames.
std::vector<float> Samples(const CRow& row, int32_t first, int32_t last, int32_t component, int32_t step) {
  // Both ends are included: frames 1 to 10 with step 4 give frames 1, 5 and 9. A last frame before
  // the first gives no samples, and step must be at least 1 or the loop would not end.
  std::vector<float> values;
  if (last >= first) values.reserve(static_cast<size_t>((last - first) / step + 1));
  for (int32_t f = first; f <= last; f += step) values.push_back(row.GetValue(f, component));
  return values;
}

// The components the selection asks for, within bound; ALL stands for 0 to all - 1.
std::vector<int32_t> ExpandComponents(const ComponentList& list, int32_t all, int32_t bound) {
  // Index -1 is ALL. The list's order and repeats are kept, and indices out of bound are dropped:
  // with all 3 and bound 4, the list -1, 3, 7 gives 0, 1, 2, 3.
  std::vector<int32_t> used;
  for (const int32_t index : list.indices) {
    if (index == -1) {
      for (int32_t k = 0; k < all; ++k) used.push_back(k);
    } else if (index >= 0 && index < bound) {
      used.push_back(index);
    }
  }
  return used;
}

}  // namespace

// Copies what the selection says about the signal and empties the sample lists, so values are
// filled in after this call. A precision or point count that is absent, zero or negative becomes 6
// or 101, which keeps normalizationPoints above zero.
void CExportColumn::SetFromSelection(const CSignalOutputSpec& selection) {
  state = 0;
  type = selection.type;
  folder = selection.folder;
  name = selection.name;
  // The whole numbers the parameters' rules took (SIGNAL_PRECISION, NORMALIZE_POINTS).
  const int32_t digits = kw::core::TypedWholeNumber(selection.precision).value_or(0);
  precision = digits > 0 ? digits : 6;
  const int32_t points = kw::core::TypedWholeNumber(selection.normalizationPoints).value_or(0);
  normalizationPoints = points > 0 ? points : 101;
  values.clear();
  normalizedValues.clear();
}

// Takes a rotation stored row by row and returns w, x, y, z. The first form divides by the square
// root of t, which is four times w squared and vanishes at a half turn. The other forms then start
// from the largest diagonal element, which keeps their divisor s away from zero. A half turn about
// x has the diagonal 1, -1, -1: t is 0, s is 4, and the result is 0, 1, 0, 0.
std::array<float, 4> RotationMatrixToQuaternion(const float r[9]) {
  float w, x, y, z;
  const float t = 1.0f + r[0] + r[4] + r[8];
  if (t > 1e-7f) {
    w = std::sqrt(t) / 2.0f;
    const float e = 0.5f / std::sqrt(t);
    x = (r[7] - r[5]) * e;
    y = (r[2] - r[6]) * e;
    z = (r[3] - r[1]) * e;
  } else if (r[0] > r[4] && r[0] > r[8]) {
    const float s = 2.0f * std::sqrt(1.0f + r[0] - r[4] - r[8]);
    w = (r[7] - r[5]) / s;
    x = 0.25f * s;
    y = (r[1] + r[3]) / s;
    z = (r[2] + r[6]) / s;
  } else if (r[4] > r[8]) {
    const float s = 2.0f * std::sqrt(1.0f + r[4] - r[0] - r[8]);
    w = (r[2] - r[6]) / s;
    x = (r[1] + r[3]) / s;
    y = 0.25f * s;
    z = (r[5] + r[7]) / s;
  } else {
    const float s = 2.0f * std::sqrt(1.0f + r[8] - r[0] - r[4]);
    w = (r[3] - r[1]) / s;
    x = (r[2] + r[6]) / s;
    y = (r[5] + r[7]) / s;
    z = 0.25f * s;
  }
  return {w, x, y, z};
}

ExportSignal FindExportSignal(const std::string& fileName, const CSignalOutputSpec& selection) {
  // These three names are taken as pose quantities whatever type the selection has, so a signal of
  // another type with such a name is not reached from here.
  if (selection.name == "ORIGIN" || selection.name == "ROTATION" || selection.name == "QUATERNION")
    return FindPoseSignal(fileName, selection);
  ExportSignal found;
  if (g_pDataTable == nullptr) return found;
  std::string key = fileName;
  std::string name = selection.name;
  // A prefixed name is looked up under GLOBAL without its prefix, whichever file was asked for.
  if (HasGlobalPrefix(name)) {
    key = "GLOBAL";
    name = std::string(WithoutGlobalPrefix(name));
  }
  const bool processed = IsProcessedFolderName(selection.folder);
  const std::string folder = NormalizeFolderName(selection.folder);
  found.row = g_pDataTable->FindSignal(key, name, selection.type, processed, folder);
  // A P2D signal a file lacks (a normative curve) is the GLOBAL one; a file's own, such as its
  // per-file mean, is that file's.
  if (found.row == nullptr && selection.type == SignalTypes::P2D && key != "GLOBAL")
    found.row = g_pDataTable->FindSignal("GLOBAL", name, selection.type, processed, folder);
  // Differs from the first search only if a prefix was taken off above: the name is then tried as
  // it was given.
  if (found.row == nullptr && fileName == "GLOBAL")
    found.row = g_pDataTable->FindSignal("GLOBAL", selection.name, selection.type, processed, folder);
  return found;
}

// Fills starts and ends in step, as 1-based frames with both ends included. False means that the
// row holds no samples, and both lists are then empty.
bool ComputeExportRanges(std::vector<int32_t>& starts, std::vector<int32_t>& ends, ZIdCapDataFile* file,
                         const CRow& row, const CSignalOutputSpec& selection) {
  starts.clear();
  ends.clear();
  const int32_t n = row.GetFrameCount();
  if (row.componentsStored <= 0 || n == 0) return false;
  bool anyLabel = false;
  for (const std::string& label : selection.eventSequence) anyLabel = anyLabel || !label.empty();
  if (file == nullptr || !anyLabel) {
    // The whole row, by its own samples: its rate need not be the one its length suggests (a
    // merged row of analog length keeps the point rate of its first signal).
    starts.push_back(1);
    ends.push_back(n);
    return true;
  }
  std::vector<std::pair<float, float>> times;
  float from = -1.0f, to = -1.0f;
  // from and to carry the last range found into the next call, so they are declared outside the
  // loop and must not be reset within it.
  while (FindEventSequenceRanges(selection.eventSequence, from, file->GetFileName(), selection.excludedEvents, to,
                                 -1.0f)) {
    times.emplace_back(from, to);
  }
  // The same event time falls on different frames by rate: 0.5 s is frame 501 at 1000 Hz but frame
  // 51 at 100 Hz.
  const bool analogRate = row.IsLengthConsistent();
  for (const auto& [start, end] : times) {
    if (analogRate) {
      starts.push_back(FrameAt(start, file->GetAnalogRate()));
      ends.push_back(FrameAt(end, file->GetAnalogRate()));
    } else if (row.rate == 0.0f) {
      // A row with rate 0 has no time base to place an event on, so each match of the sequence
      // gives the whole row.
      starts.push_back(1);
      ends.push_back(n);
    } else {
      starts.push_back(FrameAt(start, file->GetPointRate()));
      ends.push_back(FrameAt(end, file->GetPointRate()));
    }
  }
  // Also true when the sequence has no match in the file; the lists are then empty and no column
  // is built.
  return true;
}

// Replaces the contents of columns, so callers move them out before the next call. Columns run by
// range, then by component: two ranges of a target's X, Y and Z give X, Y, Z of the first range,
// then X, Y, Z of the second.
void BuildExportColumns(const CSignalOutputSpec& selection, const std::string& fileName,
                        const ExportColumnOptions& options, const CRow* row, std::vector<CExportColumn>& columns) {
  columns.clear();
  if (row == nullptr) return;
  ZIdCapDataFile* file = FindMotionFile(fileName);
  std::vector<int32_t> starts, ends;
  // The result can be ignored, because a row without samples leaves both lists empty and the loop
  // below does not run.
  ComputeExportRanges(starts, ends, file, *row, selection);
  // Worked on as a copy, since the selection is constant and ParseIndices changes the list it is
  // called on.
  ComponentList components = selection.components;
  components.ParseIndices();
  // A TARGET holds X, Y, Z, the residual and the camera mask: ALL means X, Y and Z, and the
  // residual is exported only when named.
  const bool target = row->type == SignalTypes::TARGET;
  const int32_t inUse = target ? 3 : row->componentsUsed;
  const int32_t bound = target ? 4 : inUse;
  const std::vector<int32_t> exported = ExpandComponents(components, inUse, bound);
  const int32_t frames = row->GetFrameCount();
  const bool normalize = !IsEventOrMetric(row->type) && (options.meanAndStdDev || options.normalize);
  int32_t rateStep = 1;
  // A rate that is not known counts as the point rate, which also keeps the division below away
  // from zero.
  const bool atPointRate = row->rate == row->pointRate || row->rate <= 0.0f || row->pointRate <= 0.0f;
  // A 1000 Hz row with a 100 Hz point rate gives step 10. The lower limit of 1 matters when the
  // row is much slower than the point rate: a step of 0 would keep Samples from ending.
  if (!atPointRate) rateStep = std::max(RoundHalfAway(row->rate / row->pointRate), 1);

  for (size_t m = 0; m < starts.size() && m < ends.size(); ++m) {
    for (const int32_t k : exported) {
      CExportColumn column;
      column.component = k;
      column.SetFromSelection(selection);
      column.fileLabel = fileName;
      column.values = Samples(*row, starts[m], ends[m], k, 1);
      // Thinning starts at the range's own first frame: frames 501 to 1001 with step 10 give 501,
      // 511 and so on to 1001, 51 samples.
      column.pointRateValues = atPointRate ? column.values : Samples(*row, starts[m], ends[m], k, rateStep);
      if (normalize && column.normalizationPoints != 0) {
        // The spline gets the component's whole series, with the range as indices into it. Those
        // count from 0, hence the minus 1 on both ends.
        std::vector<float> series(static_cast<size_t>(frames));
        for (int32_t f = 1; f <= frames; ++f) series[static_cast<size_t>(f - 1)] = row->GetValue(f, k);
        // A return of 0 means that no curve was made; anything left in the output is dropped, so
        // the column counts as empty when normalized values are chosen.
        if (NormalizeSegmentSpline(series, starts[m] - 1, ends[m] - 1, column.normalizationPoints, kNaturalEnd,
                                   kNaturalEnd, column.normalizedValues) == 0)
          column.normalizedValues.clear();
      }
      columns.push_back(std::move(column));
    }
  }
}

// Appends to columns in the order file, selection, range, component. A selection that a file lacks
// adds nothing, so files can contribute different numbers of columns.
void BuildAllExportColumns(std::vector<CExportColumn>& columns, const std::vector<CSignalOutputSpec>& selections,
                           const ExportColumnOptions& options) {
  if (g_pWorkspaceFileList == nullptr) return;
  std::vector<CExportColumn> built;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
    const std::string fileName = g_pWorkspaceFileList->GetSelectedName(i);
    FindMotionFile(fileName);  // reads a file that is only indexed
    for (const CSignalOutputSpec& selection : selections) {
      // Must stay alive until BuildExportColumns returns, as it may own the row that signal.row
      // points to.
      const ExportSignal signal = FindExportSignal(fileName, selection);
      BuildExportColumns(selection, fileName, options, signal.row, built);
      for (CExportColumn& column : built) columns.push_back(std::move(column));
    }
  }
}

// Averages the columns point by point over their normalized values, so these must have been built
// first. With no columns, both outputs are left untouched.
void ComputeMeanAndStdDevColumns(const std::vector<CExportColumn>& columns, CExportColumn& mean,
                                 CExportColumn& standardDeviation) {
  if (columns.empty()) return;
  // The first column supplies the name, type, component and precision of both results; its samples
  // are cleared before the copy to standardDeviation, so neither result carries them.
  mean = columns.front();
  mean.values.clear();
  mean.pointRateValues.clear();
  mean.normalizedValues.clear();
  standardDeviation = mean;
  mean.fileLabel = "Mean";
  standardDeviation.fileLabel = "Std Dev";
  if (IsEventOrMetric(columns.front().type)) return;
  std::vector<std::vector<float>> rows;
  rows.reserve(columns.size());
  for (const CExportColumn& column : columns) rows.push_back(column.normalizedValues);
  SeriesMean(rows, mean.normalizedValues);
  SeriesStdDev(rows, standardDeviation.normalizedValues);
}

// Appends, for each selection, the means of its components and then their deviations, so X, Y and
// Z give three means followed by three deviations.
void BuildMeanAndStdDevColumns(std::vector<CExportColumn>& columns, const std::vector<CSignalOutputSpec>& selections,
                               const ExportColumnOptions& options) {
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->GetSelectedCount() == 0) return;
  const int32_t files = g_pWorkspaceFileList->GetSelectedCount();
  ExportColumnOptions summary = options;
  // Forces normalization even if the caller's options leave it off, because ranges of different
  // lengths can only be averaged at the same number of points.
  summary.meanAndStdDev = true;
  for (const CSignalOutputSpec& selection : selections) {
    if (selection.type == SignalTypes::METRIC || selection.type == SignalTypes::EVENT_LABEL ||
        selection.type == SignalTypes::P2D)
      continue;
    // The first selected file stands for all: its row settles the type and the components, and a
    // selection it lacks is passed over.
    const ExportSignal first = FindExportSignal(g_pWorkspaceFileList->GetSelectedName(0), selection);
    if (!first) continue;
    ComponentList components = selection.components;
    components.ParseIndices();
    const bool target = first.row->type == SignalTypes::TARGET;
    const int32_t inUse = target ? 4 : first.row->componentsUsed;  // see BuildExportColumns
    const std::vector<int32_t> used = ExpandComponents(components, target ? 3 : inUse, inUse);
    std::vector<CExportColumn> deviations;
    for (const int32_t k : used) {
      CSignalOutputSpec reduced = selection;
      // Narrows the selection to one component, so that collected holds nothing else. Each range
      // of each file counts as one curve: three files with two ranges each give a mean over six.
      reduced.components.SetNames({std::to_string(k)});
      std::vector<CExportColumn> collected, built;
      for (int32_t i = 0; i < files; ++i) {
        const std::string fileName = g_pWorkspaceFileList->GetSelectedName(i);
        FindMotionFile(fileName);  // reads a file that is only indexed
        const ExportSignal signal = FindExportSignal(fileName, selection);
        BuildExportColumns(reduced, fileName, summary, signal.row, built);
        for (CExportColumn& column : built) collected.push_back(std::move(column));
      }
      if (collected.empty()) continue;
      CExportColumn mean, deviation;
      ComputeMeanAndStdDevColumns(collected, mean, deviation);
      columns.push_back(std::move(mean));
      // Held back until the means of all components have been added.
      deviations.push_back(std::move(deviation));
    }
    for (CExportColumn& deviation : deviations) columns.push_back(std::move(deviation));
  }
}

// Leaves each column with a single set of samples in values. The order of the tests is the order
// of precedence: normalized values win over point-rate values, and with neither option the
// full-rate samples stay.
void ChooseExportValues(std::vector<CExportColumn>& columns, const ExportColumnOptions& options) {
  std::vector<CExportColumn> kept;
  kept.reserve(columns.size());
  for (CExportColumn& column : columns) {
    if (IsEventOrMetric(column.type)) {
      // The raw range samples stay.
    } else if (kw::pipeline::EqualsNoCase(column.fileLabel, "Mean") || kw::pipeline::EqualsNoCase(column.fileLabel, "Std Dev")) {
      column.values = std::move(column.normalizedValues);
    } else if (options.normalize && column.normalizationPoints > 0) {
      column.values = std::move(column.normalizedValues);
    } else if (options.usePointRate) {
      column.values = std::move(column.pointRateValues);
    }
    column.normalizedValues.clear();
    column.pointRateValues.clear();
    // Decided after the choice above, so a column with raw samples but no normalized curve is
    // dropped when normalized values were asked for, unless empty columns are wanted.
    if (options.exportEmpty || !column.values.empty()) kept.push_back(std::move(column));
  }
  columns = std::move(kept);
}

// Each label is reported once, in the order of the sequence: if no file has RHS, the sequence RHS,
// RTO, RHS gives one RHS. With an empty file list, every label that is looked up counts as
// missing.
std::vector<std::string> EventsNoFileHas(const std::vector<std::string>& sequence, const std::vector<std::string>& files) {
  std::vector<std::string> missing;
  for (const std::string& label : sequence) {
    // BOF, EOF and empty entries are never looked up, so they cannot be reported.
    if (label.empty() || label == "BOF" || label == "EOF") continue;
    if (std::find(missing.begin(), missing.end(), label) != missing.end()) continue;
    const bool some = std::any_of(files.begin(), files.end(),
                                  [&label](const std::string& file) { return kw::events::FindEventLabel(file, label) != nullptr; });
    if (!some) missing.push_back(label);
  }
  return missing;
}

// Looks at all three sets, so the answer holds both before and after ChooseExportValues has
// reduced them to one.
bool AnyColumnHasValues(const std::vector<CExportColumn>& columns) {
  return std::any_of(columns.begin(), columns.end(), [](const CExportColumn& column) {
    return !column.values.empty() || !column.normalizedValues.empty() || !column.pointRateValues.empty();
  });
}

}  // namespace kw::exporters
