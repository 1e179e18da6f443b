/*
 * Picks one event-sequence instance out of the selected signals and files and writes it into a
 * two-component GLOBAL row. Execute resolves the signals, empties or creates the result row, then
 * pools the instances that FindSignalInstances cuts from a gap-filled copy of each signal found.
 * ChooseRepresentative scores the pooled curves through CurveCorrelation and returns an index into
 * the pool. The winner is written either from its resampled points or, when no point count is
 * given, frame by frame from the gap-filled copy. The pool and the list of curves share their
 * order, so neither may be filtered or sorted alone.
 */
#include "commands/data_management/representative_signal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "commands/data_management/folder_commands.h"
#include "commands/data_management/signal_instances.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace kw::datamanagement {

namespace {
// Exactly representable as a float, so the equality tests below recognise it without a tolerance.
// A value rounded or computed on the way would no longer match and would count as a real sample.
constexpr float kMissingSample = -999999.0f;
}

double CurveCorrelation(const std::vector<float>& a, const std::vector<float>& b) {
  double sumA = 0, sumB = 0;
  size_t count = 0;
  const size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    if (a[k] == kMissingSample || b[k] == kMissingSample) continue;
    sumA += a[k];
    sumB += b[k];
    ++count;
  }
  if (count < 2) return 0.0;
  const double meanA = sumA / static_cast<double>(count), meanB = sumB / static_cast<double>(count);
  double cross = 0, squaresA = 0, squaresB = 0;
  for (size_t k = 0; k < n; ++k) {
    if (a[k] == kMissingSample || b[k] == kMissingSample) continue;
    cross += (a[k] - meanA) * (b[k] - meanB);
    squaresA += (a[k] - meanA) * (a[k] - meanA);
    squaresB += (b[k] - meanB) * (b[k] - meanB);
  }
  // A flat curve has a zero sum of squares, which would make the division below 0 / 0.
  if (squaresA <= 0.0 || squaresB <= 0.0) return 0.0;
  return cross / std::sqrt(squaresA * squaresB);
}

// Correlates each curve with all the others, so the work grows with the square of the number of
// curves. The result is 0 for an empty list too, so a caller must rule that out before using it as
// an index.
size_t ChooseRepresentative(const std::vector<std::vector<float>>& curves) {
  size_t chosen = 0;
  double best = 0;
  for (size_t i = 0; i < curves.size(); ++i) {
    double score = 0;
    for (size_t j = 0; j < curves.size(); ++j) {
      if (j != i) score += CurveCorrelation(curves[i], curves[j]);
    }
    // The first curve seeds best whatever its score, since sums of correlations can be negative as
    // well as positive.
    if (i == 0 || score < best) {
      best = score;
      chosen = i;
    }
  }
  return chosen;
}

}  // namespace kw::datamanagement

using namespace kw::datamanagement;

CCommandFindRepresentativeSignal::CCommandFindRepresentativeSignal() {
  SetNames({"Find_Representative_Signal"});
  Description = "Find representative signal.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter({"SIGNAL_COMPONENTS", "SIGNAL_COMPONENT"}, "", PARAM_TEXT, false);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents());
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("NORMALIZE_RESULT_POINTS", PARAM_TEXT, "", true);
  DescribeNumber("NORMALIZE_RESULT_POINTS", kw::pipeline::NormalizedPoints());
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "", PARAM_TEXT, false);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "ORIGINAL", true);
}

std::unique_ptr<CCommandBase> CCommandFindRepresentativeSignal::CreateInstance() const {
  return std::make_unique<CCommandFindRepresentativeSignal>();
}

// The command fills a single result row, so a list of several names is refused here along with an
// empty one.
bool CCommandFindRepresentativeSignal::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParametersWithComponents(properties, log, false);
  CheckRequiredParameters(ok, log, properties, *this);
  std::vector<std::string> results;
  properties.GetListValue("RESULT_NAME", results);
  if (results.size() != 1) {
    log.AddText("\tError! You must specify exactly one RESULT_NAME for Find_Representative_Signal!",
                LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

// Returns true on each path, including refused parameters and an empty pool, so the return value
// does not tell whether a curve was written. The haltOnError argument is ignored.
bool CCommandFindRepresentativeSignal::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (NoActiveFiles(log)) return true;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::string text = GetScriptText();
  ParseCommandText(text, *this);
  ResolvedSignals signals;
  ResolveSignalSelectionWithComponents(*this, signals);
  const std::string resultName = GetValue("RESULT_NAME");
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  sequence = CompletedSequence(sequence);
  const std::string resultFolderText = GetValue("RESULT_FOLDER");
  const bool resultProcessed = IsProcessedFolderName(resultFolderText);
  const std::string resultFolder = NormalizeFolderName(resultFolderText);
  const int32_t points = GetIntValue("NORMALIZE_RESULT_POINTS");

  CRow* result = g_pDataTable->FindSignal("GLOBAL", resultName, SignalTypes::P2D, resultProcessed, resultFolder);
  if (result == nullptr) {
    result = new CRow("GLOBAL", resultName, resultFolder, SignalTypes::P2D, resultProcessed ? 1 : 0);
    // Once added, the row belongs to the table and must not be deleted here; if adding fails it is
    // still owned by this method.
    if (!g_pDataTable->AddSignal(result)) {
      delete result;
      log.AddString("\tError! The result " + resultName + " could not be added to GLOBAL", LOG_ERROR);
      return true;
    }
  }
  // A row found under the same name is reused, so its old samples and history go first; otherwise
  // a second run would append to the first. This happens before the search, so an empty pool
  // leaves the row without samples.
  result->samples.clear();
  result->history.clear();
  result->history.push_back(step);
  // Samples are stored as pairs: a running number from 1, then the value.
  result->componentsStored = result->componentsUsed = 2;

  struct Candidate {
    SignalInstance compared;  // 101 points
    CRow normalised;          // points asked for (N > 0)
    int32_t component = 0;
  };
  std::vector<Candidate> pool;
  for (int32_t a = 0; a < g_pWorkspaceFileList->GetSelectedCount(); ++a) {
    const std::string fileName = g_pWorkspaceFileList->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    for (size_t s = 0; s < signals.size(); ++s) {
      const CRow* row = FindSelectedFileSignal(a, s, signals);
      if (row == nullptr) continue;
      // A signal without a component entry of its own gets an empty component text; a single entry
      // is not spread over the other signals.
      const std::string componentText = s < signals.components.size() ? signals.components[s] : std::string();
      const int32_t component = ComponentIndexFromName(componentText);
      // One copy serves all instances of this signal. Each instance holds a shared pointer to it,
      // which keeps it alive after this loop for the frame-by-frame output below.
      const std::shared_ptr<CRow> filled = GapFilledCopy(*row, log);
      std::vector<SignalInstance> compared = FindSignalInstances(fileName, *row, filled, sequence, exclusions, 101, log);
      for (SignalInstance& instance : compared) {
        Candidate candidate;
        candidate.component = component;
        if (points > 0) {
          candidate.normalised.type = row->type;
          candidate.normalised.fileName = row->fileName;
          candidate.normalised.componentsStored = row->componentsStored;
          candidate.normalised.componentsUsed = row->componentsUsed;
          // An instance that cannot be resampled to the requested points is left out of the pool,
          // so the chosen one is sure to have output points.
          if (!candidate.normalised.ResampleFrom(*filled, points, instance.first, instance.last)) continue;
        }
        candidate.compared = std::move(instance);
        pool.push_back(std::move(candidate));
      }
    }
  }
  if (pool.empty()) {
    log.AddText("\tWarning! Cannot find representive signal!", LOG_INFORMATION);
    return true;
  }
  // The curves compared are the chosen component of each instance.
  std::vector<std::vector<float>> curves;
  for (const Candidate& candidate : pool) curves.push_back(candidate.compared.points.CopyComponentToArray(candidate.component));
  // A reference into the pool, so nothing may be added to or removed from the pool after this
  // line.
  const Candidate& chosen = pool[ChooseRepresentative(curves)];
  const int32_t c = chosen.component;
  // Reads by flat index, frame times components stored plus component. An index outside the row
  // yields a missing sample instead of reading past the end.
  auto sampleAt = [](const CRow& row, int64_t index) {
    return index >= 0 && static_cast<size_t>(index) < row.samples.size() ? row.samples[static_cast<size_t>(index)]
                                                                          : kMissingSample;
  };
  if (points > 0) {
    const CRow& row = chosen.normalised;
    result->rate = row.rate;  // already the rate of the normalised points
    for (int32_t k = 0; k < row.GetFrameCount(); ++k) {
      result->samples.push_back(static_cast<float>(k + 1));
      result->samples.push_back(sampleAt(row, static_cast<int64_t>(k) * row.componentsStored + c));
    }
  } else {
    const CRow& row = *chosen.compared.source;
    result->rate = row.rate;
    // Frames are 1-based and inclusive, the sample index 0-based. For an instance from frame 11 to
    // 13, t runs 10, 11, 12 and the numbers written are 1, 2, 3; with three components stored and
    // component 1, the first value is sample 10 * 3 + 1 = 31.
    for (int32_t t = chosen.compared.first - 1; t <= chosen.compared.last - 1; ++t) {
      result->samples.push_back(static_cast<float>(t - chosen.compared.first + 2));
      result->samples.push_back(sampleAt(row, static_cast<int64_t>(t) * row.componentsStored + c));
    }
  }
  char line[512];
  // The text is cut to the buffer, so a very long file name can lose the frame numbers at the end
  // of the line.
  std::snprintf(line, sizeof line, "\tInfo! The representive signal:\n\tfile:\t%s from frame %d to frame %d",
                chosen.compared.fileName.c_str(), chosen.compared.first, chosen.compared.last);
  log.AddText(line, LOG_INFORMATION);
  return true;
}
