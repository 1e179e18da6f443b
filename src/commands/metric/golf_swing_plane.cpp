// Metric_Golf_Swing_Plane.

#include "commands/metric/golf_swing_plane.h"

#include <algorithm>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_selection.h"
#include "numerics/plane_fit.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

namespace {
// Fits a plane to the path of each selected point signal during an event sequence and stores its
// coefficients as a metric in each file. Execute reads the sequences through the adapter below,
// which presents the command's own properties under another interface and swaps the argument order
// of SetValue. It then gathers the points of each file and signal, refuses too few, fits the plane
// and passes the coefficients to StorePlaneMetric. The metric name does not depend on the signal,
// so all signals of a file write to the same row and the last one stored remains.
class PropertiesAdapter : public ICommandProperties {
 public:
  explicit PropertiesAdapter(CCommandProperties& properties) : properties_(properties) {}
  std::string GetValue(const std::string& name) const override { return properties_.GetValue(name); }
  bool SetValue(const std::string& value, const std::string& name) override {
    properties_.SetValue(name, value);
    return true;
  }

 private:
  CCommandProperties& properties_;
};
}  // namespace

CCommandMetricGolfSwingPlane::CCommandMetricGolfSwingPlane() {
  SetNames({"Metric_Golf_Swing_Plane"});
  Description = "Create golf swing planes.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("RESULT_METRIC_NAME", PARAM_TEXT, "", false);
  AddParameter("RESULT_METRIC_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
}

CRow* CCommandMetricGolfSwingPlane::StorePlaneMetric(const std::string& fileName, const std::string& folder,
                                                     const std::string& name, const std::vector<float>& coefficients) {
  // An empty list counts as having no value too, and null is returned before the table is touched.
  // One real coefficient among missing ones is enough for the row to be stored.
  if (std::none_of(coefficients.begin(), coefficients.end(), [](float v) { return v != kMissing; })) return nullptr;
  CRow* row = FindOrAddMetric(fileName, name, folder);
  if (!row) return nullptr;
  // The reset comes before the samples are assigned and sets one component per coefficient, so
  // four coefficients form a single frame of four components.
  ResetMetric(*row, static_cast<int32_t>(coefficients.size()));
  row->samples = coefficients;
  return row;
}

bool CCommandMetricGolfSwingPlane::Execute(CProcessingLog& log, bool) {
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string name = GetValue("RESULT_METRIC_NAME");
  const std::string folder = GetValue("RESULT_METRIC_FOLDER");
  std::vector<EventSequenceFilter> records;
  PropertiesAdapter view(*this);
  ReadEventSequenceParameters(records, view);
  // Without any sequence parameters one default record is added, which the choice below then
  // applies to every signal.
  if (records.empty()) records.emplace_back();
  for (EventSequenceFilter& record : records) record.eventSequence = CompleteSequence(record.eventSequence);
  log.AddMessageArg(24021, FormatStdString("METRIC::%s::%s", folder.c_str(), name.c_str()));
  // Both flags cover the whole run and decide the result: false is returned only if no plane was
  // fitted and at least one signal had too few points. A run that found no signal at all still
  // returns true.
  bool fitted = false, tooFew = false;
  // A plane takes three points; fewer fix none.
  constexpr size_t kPlanePoints = 3;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    ZIdCapDataFile* file = OpenMotionFile(fileName);
    log.AddMessageArg(24000, fileName);
    std::vector<std::string> planeSignals;
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* signal = FindSelectedFileSignal(a, k, signals);
      if (!signal) continue;
      // A signal uses the record at its own index, or the only record if there is just one. With
      // two records and three signals, the third has none and is skipped.
      const EventSequenceFilter* record =
          k < records.size() ? &records[k] : (records.size() == 1 ? &records[0] : nullptr);
      if (!record) continue;
      if (file && !RangeEventsFound(ScriptName(), fileName, record->eventSequence, log)) continue;
      std::vector<Vector3> points;
      if (file) {
        // The points of all instances go into one set, so several swings in a file give one common
        // plane. The frames at both ends of an instance are included.
        for (const auto& [s, e] : SequenceInstances(*file, record->eventSequence, record->excludedEvents)) {
          for (int32_t f = signal->TimeToFrame(s); f <= signal->TimeToFrame(e); ++f)
            points.emplace_back(signal->GetValue(f, 0), signal->GetValue(f, 1), signal->GetValue(f, 2));
        }
      }
      // Only points with all three coordinates count, as a partly missing one cannot fix a plane.
      // This only counts them; the list itself is not filtered before the fit.
      const size_t seen = static_cast<size_t>(std::count_if(points.begin(), points.end(), [](const Vector3& p) {
        return p.x != kMissing && p.y != kMissing && p.z != kMissing;
      }));
      // One or two usable points are reported as an error. None at all is a different case, for
      // example when the file has no instance of the sequence, and does not set the flag.
      if (seen > 0 && seen < kPlanePoints) {
        tooFew = true;
        log.AddString(TooFewSamplesLine(ScriptName(), kw::commands::RowPath(log, *signal), fileName,
                                        static_cast<int32_t>(kPlanePoints), FramesGivenText(seen),
                                        FormatStdString("METRIC::%s::%s", folder.c_str(), name.c_str())),
                      LOG_ERROR);
        continue;
      }
      std::vector<float> plane;
      if (!points.empty() && FitPlaneToPoints(points, plane)) {
        fitted = true;
        // The names are kept in processing order, so the last one is the signal whose plane the
        // shared row holds, which the warning below relies on.
        planeSignals.push_back(signal->signalName);
      }
      if (!fitted) continue;
      if (CRow* row = StorePlaneMetric(fileName, folder, name, plane))
        row->history.push_back(step);
      else
        log.AddMessage(24022);
    }
    if (planeSignals.empty()) {
      // No plane in this file: a row from an earlier run would read as this file's plane.
      if (CRow* stale = FindMetric(fileName, name, folder)) stale->DeleteFromTable(*g_pDataTable);
    } else if (planeSignals.size() > 1) {
      log.AddString(FormatStdString("\tWarning! %zu signals write the metric %s; it holds the plane of %s.",
                                    planeSignals.size(), name.c_str(), planeSignals.back().c_str()),
                    LOG_WARNING);
    }
  }
  // A run whose every signal had too few points made nothing.
  return fitted || !tooFew;
}
