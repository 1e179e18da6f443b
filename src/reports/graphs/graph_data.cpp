/*
 * Finds the signal rows behind a curve and cuts strided runs out of their samples for code that
 * computes ranges, draws or picks. A lookup may give null; the count, sample and run helpers take
 * null as zero counts, false or an empty run, so callers can test the result instead of the
 * pointer. A run points into the row's own sample vector and owns nothing, so it holds just as
 * long as that vector is neither resized nor freed. MakeRun does the bounds work, and CurveWindow
 * trims a frame window before handing it over.
 */
#include "reports/graphs/graph_data.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/workspace_services.h"
#include "pipeline/pipeline.h"
#include "workspace/document/document_globals.h"
#include "workspace/file_list.h"

namespace kw::reports::graphs {

CRow* FindGraphRow(const std::string& fileKey, const GraphSignalRef& ref) {
  if (g_pDataTable == nullptr) return nullptr;
  return g_pDataTable->FindSignal(fileKey, ref.signalName, ref.signalType, ref.processed != 0, ref.folder);
}

CRow* FindGraphRow(const GraphSignalRef& ref) { return FindGraphRow(ref.fileName, ref); }

int32_t FloatsPerFrame(const CRow* row) { return row == nullptr ? 0 : row->componentsStored; }
int32_t FrameCountOf(const CRow* row) { return row == nullptr ? 0 : row->GetFrameCount(); }
bool HasSamples(const CRow* row) { return row != nullptr && !row->samples.empty() && row->componentsStored > 0; }

bool IsTimeAxisName(const std::string& name) { return name == "TIME" || name == "ANALOGTIME"; }

// One analog-rate signal on either axis is enough to rename both: with an ANALOG signal on Y, an X
// axis FRAMES becomes ANALOGTIME. The test is a range, so it relies on the order of the type
// values from ANALOG to FREEMOMENT.
void NameAnalogTimeAxes(SignalType xType, std::string& xName, SignalType yType, std::string& yName) {
  auto analog = [](SignalType type) { return type >= SignalTypes::ANALOG && type <= SignalTypes::FREEMOMENT; };
  if (!analog(xType) && !analog(yType)) return;
  if (xType == SignalTypes::FRAME_NUMBERS && xName == "FRAMES") xName = "ANALOGTIME";
  if (yType == SignalTypes::FRAME_NUMBERS && yName == "FRAMES") yName = "ANALOGTIME";
}

bool IsRangeRelativeTime(int32_t scaleKind, const std::string& signalName, const std::string& startEvent) {
  return (scaleKind == 1 || scaleKind == 2) && IsTimeAxisName(signalName) && !startEvent.empty();
}

ZIdCapDataFile* FindMotionFile(const std::string& name) {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
}

ZIdCapDataFile* FindSortedMotionFile(const std::string& name) {
  return dynamic_cast<ZIdCapDataFile*>(kw::data::FindOpenMotionFile(name));
}

SampleRun MakeRun(const CRow* row, int32_t firstFrame, int32_t count, int32_t stride, int32_t component) {
  SampleRun run;
  if (row == nullptr || stride <= 0 || component < 0 || component >= std::max(FloatsPerFrame(row), 1) ||
      firstFrame < 1 || count <= 0) {
    return run;
  }
  const int64_t n = static_cast<int64_t>(row->samples.size());
  const int64_t start = static_cast<int64_t>(firstFrame - 1) * stride + component;
  if (start >= n) return run;
  // Counts the samples from start to the row's end. With 30 floats, stride 3, frame 4 and
  // component 1, start is 10 and (30 - 1 - 10) / 3 + 1 = 7, the last read being at 28.
  const int64_t available = (n - 1 - start) / stride + 1;
  run.first = row->samples.data() + start;
  run.count = static_cast<int32_t>(std::min<int64_t>(count, available));
  run.stride = stride;
  return run;
}

SampleRun CurveWindow(const CRow* row, int32_t step, int32_t first, int32_t count, int32_t clipFirst,
                      int32_t component) {
  if (row == nullptr) return {};
  const int32_t stride = FloatsPerFrame(row) * step;
  if (stride <= 0) return {};
  const int64_t n = static_cast<int64_t>(row->samples.size());
  // A window past the row's end is cut to the frames left from clipFirst: 300 floats at stride 3
  // with first and clipFirst 91 and count 20 leave 100 - 91 + 1 = 10. A result of zero or less
  // gives an empty run in MakeRun.
  if ((static_cast<int64_t>(first) - 1 + count) * stride > n) count = static_cast<int32_t>(n / stride) - clipFirst + 1;
  if (n <= 0 || n <= static_cast<int64_t>(first - 1) * stride) return {};
  return MakeRun(row, first, count, stride, component);
}

float RunValueOrLast(const SampleRun& run, int32_t k) {
  if (run.count <= 0 || k < 0) return kMissing;
  return run.At(std::min(k, run.count - 1));
}

float MinOfStridedDifference(const SampleRun& a, const SampleRun& b) {
  float result = kUnsetMinimum;
  const int32_t count = std::min(a.count, b.count);
  for (int32_t k = 0; k < count; ++k) {
    const float x = a.At(k);
    const float s = b.At(k);
    if (!IsValidSample(x) || !IsValidSample(s)) continue;
    result = std::min(result, x - s);
  }
  return result;
}

float MaxOfStridedSum(const SampleRun& a, const SampleRun& b) {
  float result = kUnsetMaximum;
  const int32_t count = std::min(a.count, b.count);
  for (int32_t k = 0; k < count; ++k) {
    const float x = a.At(k);
    const float s = b.At(k);
    if (!IsValidSample(x) || !IsValidSample(s)) continue;
    result = std::max(result, x + s);
  }
  return result;
}

float Normalise(float value, float minimum, float maximum) {
  return (value - minimum) * 100.0f / (maximum - minimum);
}

// Saves the four limits before widening, so equal limits of 2 map as 1.9 to 2.1 and come back as
// 2. The destructor writes all four back, so a change made to them while the guard lives is lost.
DrawLimitsGuard::DrawLimitsGuard(Graph2D& graph)
    : graph_(graph), xMax_(graph.xMax), xMin_(graph.xMin), yMax_(graph.yMax), yMin_(graph.yMin) {
  if (graph.xMax == graph.xMin) {
    graph.xMax += 0.1f;
    graph.xMin -= 0.1f;
  }
  if (graph.yMax == graph.yMin) {
    graph.yMax += 0.1f;
    graph.yMin -= 0.1f;
  }
}

DrawLimitsGuard::~DrawLimitsGuard() {
  graph_.xMax = xMax_;
  graph_.xMin = xMin_;
  graph_.yMax = yMax_;
  graph_.yMin = yMin_;
}

bool IsLinkModelSignalWithoutRecalc(const CRow& row) {
  if (row.type != SignalTypes::LINK_MODEL_BASED) return false;
  if (g_pRecalcPipeline == nullptr) return true;
  for (const auto& command : g_pRecalcPipeline->Commands) {
    if (command != nullptr && CompareNoCase(command->GetValue("RESULT_NAME"), row.signalName) == 0) return false;
  }
  return true;
}

}  // namespace kw::reports::graphs
