// Jump_Analysis.

#include "commands/metric/jump_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/event_creation/event_labels.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace kw::metrics {

namespace {

// Used in messages only: the value is rounded to whole newtons, so a threshold of 20.4 reads "20
// N" while the comparisons keep the full value.
std::string Newtons(double value) { return FormatStdString("%.0f N", value); }

}  // namespace

bool AnalyseJump(const std::vector<double>& force, double rate, const JumpSettings& settings, JumpMeasures& m,
                 std::string& why) {
  // Start from the defaults so that the -1 indices below can mean "not found yet" even when the
  // caller reuses the struct. On a failure the measures found up to that point stay in m, so
  // callers must go by the return value.
  m = JumpMeasures{};
  const int count = static_cast<int>(force.size());
  const int window = static_cast<int>(std::lround(settings.quietSeconds * rate));
  // The window needs two samples because the deviation divides by window - 1, and the trial needs
  // samples left after the window for the force to leave body weight and fall. At 1000 Hz with one
  // quiet second, window is 1000 and the shortest trial accepted has 1002 samples.
  if (rate <= 0.0 || window < 2 || count < window + 2) {
    why = "the trial is shorter than a quiet second and a jump";
    return false;
  }
  // The first flight: nothing after it can be the quiet standing before the jump.
  int firstFlight = count;
  // Without any sample below the threshold firstFlight stays at count, so the whole trial is
  // searched for quiet standing and the missing take-off is reported further down.
  for (int i = 0; i < count; ++i)
    if (force[static_cast<size_t>(i)] < settings.takeoffThreshold) {
      firstFlight = i;
      break;
    }
  // The first quiet second that ends before the first flight, by running sums.
  double sum = 0.0, squares = 0.0;
  // Each step adds the newest sample and drops the one that left the window, so the search costs
  // one pass however long the window is. The loop ends as soon as quietStart is set, which makes
  // the earliest quiet window win.
  for (int i = 0; i < count && m.quietStart < 0; ++i) {
    const double f = force[static_cast<size_t>(i)];
    sum += f;
    squares += f * f;
    if (i >= window) {
      const double old = force[static_cast<size_t>(i - window)];
      sum -= old;
      squares -= old * old;
    }
    if (i + 1 < window) continue;
    // Sample i is the last of the window, so a window reaching into the first flight ends the
    // search. With window 1000 the first one tested ends at i = 999 and starts at sample 0.
    if (i >= firstFlight) break;
    const double mean = sum / window;
    // The sum of squares less sum * mean is the sum of squared deviations. For nearly constant
    // force, rounding can push it slightly below zero, and the max keeps the square root from
    // giving NaN.
    const double deviation = std::sqrt(std::max(0.0, (squares - sum * mean) / (window - 1)));
    // The mean test keeps an unloaded platform, which is also steady, from passing as quiet
    // standing. With the defaults a 700 N mean passes the 200 N floor, and its deviation may be at
    // most 14 N.
    if (mean >= 10.0 * settings.takeoffThreshold && deviation <= settings.quietShare * mean) {
      m.quietStart = i + 1 - window;
      // Again over the window, directly, for the values kept.
      double s = 0.0;
      // The running sums have added and removed many samples and carry their rounding; body weight
      // feeds every later measure, so it is summed afresh from the window alone.
      for (int k = m.quietStart; k <= i; ++k) s += force[static_cast<size_t>(k)];
      m.bodyWeight = s / window;
      double d = 0.0;
      for (int k = m.quietStart; k <= i; ++k) d += std::pow(force[static_cast<size_t>(k)] - m.bodyWeight, 2);
      m.bodyWeightDeviation = std::sqrt(d / (window - 1));
    }
  }
  if (m.quietStart < 0) {
    why = FormatStdString("no quiet second before the take-off: the vertical force never stays within %.0f%% of its "
                          "mean for %.2f s with at least %s on the platforms",
                          settings.quietShare * 100.0, settings.quietSeconds,
                          Newtons(10.0 * settings.takeoffThreshold).c_str());
    return false;
  }
  m.bodyMass = m.bodyWeight / settings.gravity;

  // Onset: the last sample at body weight before the force leaves it by the deviations asked.
  const double band = settings.onsetDeviations * m.bodyWeightDeviation;
  // The search begins just after the quiet window, so leaves is at least quietStart + window and
  // the onset at leaves - 1 is a valid index. With a body weight of 700 N, a deviation of 2 N and
  // five deviations the band is 10 N, and the first sample below 690 N or above 710 N counts.
  // Leaving in either direction starts the movement.
  int leaves = -1;
  for (int i = m.quietStart + window; i < count; ++i)
    if (std::fabs(force[static_cast<size_t>(i)] - m.bodyWeight) > band) {
      leaves = i;
      break;
    }
  if (leaves < 0) {
    why = "the force never leaves body weight after the quiet second (no movement)";
    return false;
  }
  m.onset = leaves - 1;
  // Starting at leaves puts the take-off at least one sample after the onset. That keeps
  // timeToTakeoff above zero, which the division for modifiedRsi relies on.
  for (int i = leaves; i < count; ++i)
    if (force[static_cast<size_t>(i)] < settings.takeoffThreshold) {
      m.takeoff = i;
      break;
    }
  if (m.takeoff < 0) {
    why = "the vertical force never falls below " + Newtons(settings.takeoffThreshold) +
          " after the movement starts (no take-off)";
    return false;
  }
  // A trial that ends in the air is still a success: landing stays -1, and only the measures that
  // need a landing become NaN.
  for (int i = m.takeoff + 1; i < count; ++i)
    if (force[static_cast<size_t>(i)] >= settings.takeoffThreshold) {
      m.landing = i;
      break;
    }

  // Impulse-momentum from rest at the onset, by the trapezoid rule.
  const double dt = 1.0 / rate;
  // The integration may start at zero only because the body is taken to be at rest at the onset.
  // Any error in body weight grows with each step, which is why the sum runs from the onset and
  // not from the start of the trial.
  double velocity = 0.0;
  m.peakForce = force[static_cast<size_t>(m.onset)];
  m.peakPower = 0.0;
  for (int i = m.onset + 1; i <= m.takeoff; ++i) {
    const double a = force[static_cast<size_t>(i - 1)], b = force[static_cast<size_t>(i)];
    // The mean of two neighbouring forces less body weight is the net force over one interval;
    // times dt and over mass it is the change in velocity. Forces of 700 N and 900 N at a body
    // weight of 700 N give 100 N net, which at 1000 Hz and 71.4 kg adds about 0.0014 m/s.
    velocity += ((a + b) / 2.0 - m.bodyWeight) * dt / m.bodyMass;
    m.peakForce = std::max(m.peakForce, b);
    // Power is force times the velocity just updated, so the line above must come first. While the
    // body moves down the velocity and the power are negative, and the starting value of 0 keeps
    // those out of the peak.
    m.peakPower = std::max(m.peakPower, b * velocity);
  }
  m.takeoffVelocity = velocity;
  m.onsetTime = m.onset * dt;
  m.takeoffTime = m.takeoff * dt;
  m.timeToTakeoff = m.takeoffTime - m.onsetTime;
  // The height at which the take-off velocity is used up by gravity: 2.5 m/s gives 6.25 / 19.62,
  // about 0.319 m. Squaring would hide the sign, so a velocity that is not upward gives 0.
  m.heightFromVelocity = velocity > 0.0 ? velocity * velocity / (2.0 * settings.gravity) : 0.0;
  m.modifiedRsi = m.heightFromVelocity / m.timeToTakeoff;
  if (m.landing >= 0) {
    m.landingTime = m.landing * dt;
    m.flightTime = m.landingTime - m.takeoffTime;
    // Rise and fall are taken as equally long, so the body falls for half the flight and the
    // height is g * (t / 2)^2 / 2. A flight of 0.5 s gives about 0.307 m.
    m.heightFromFlightTime = settings.gravity * m.flightTime * m.flightTime / 8.0;
  } else {
    m.landingTime = m.flightTime = m.heightFromFlightTime = std::numeric_limits<double>::quiet_NaN();
  }
  return true;
}

}  // namespace kw::metrics

using namespace kw::metrics;

namespace {

constexpr const char* kFolder = "JUMP";

// The platforms named ("+"-list), or every platform of the file when none is named.
std::vector<std::string> PlatformsOf(const ZIdCapDataFile& file, const std::vector<std::string>& named) {
  // Platform names count from 1: a file with two platforms in use gives FP1 and FP2. A file
  // without any gives an empty list, which Execute reports as an error.
  if (!named.empty()) return named;
  std::vector<std::string> all;
  for (int p = 1; p <= file.m_ForceItems.used; ++p) all.push_back(FormatStdString("FP%d", p));
  return all;
}

void StoreValue(const std::string& file, const std::string& name, double value) {
  CRow* row = FindOrAddMetric(file, name, kFolder);
  if (row == nullptr) return;
  ResetMetric(*row, 1);
  // NaN marks a measure without a value inside the analysis, while rows mark it with kMissing, so
  // it is translated here. The metric therefore exists even for a trial without a landing.
  AppendFrame(*row, {std::isnan(value) ? kw::data::kMissing : static_cast<float>(value)});
}

}  // namespace

CCommandJumpAnalysis::CCommandJumpAnalysis() {
  SetNames({"Jump_Analysis"});
  Description =
      "Analyse a vertical jump from the summed vertical force of the force platforms: body weight from the quiet "
      "second before the movement, onset, take-off and landing, take-off velocity by impulse-momentum, jump height "
      "from take-off velocity and from flight time, peak force, peak power, time to take-off and the modified "
      "reactive strength index, as METRIC::JUMP signals and the events JUMP_ONSET, TAKEOFF and LANDING.";
  AddParameter("FORCE_PLATFORM_NAMES", PARAM_TEXT, "", true);
  AddParameter("TAKEOFF_THRESHOLD", PARAM_REAL, "20", true);
  AddParameter("ONSET_DEVIATIONS", PARAM_REAL, "5", true);
  // These bounds still admit 0; CheckParameters is what refuses it.
  DescribeNumber("TAKEOFF_THRESHOLD", kw::pipeline::RealNumber().AtLeast(0));
  DescribeNumber("ONSET_DEVIATIONS", kw::pipeline::RealNumber().AtLeast(0));
}

bool CCommandJumpAnalysis::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  const double threshold = properties.GetRealValue("TAKEOFF_THRESHOLD");
  const double deviations = properties.GetRealValue("ONSET_DEVIATIONS");
  // A threshold of 0 would never see an unloaded platform reading exactly 0 N as flight, and 0
  // deviations would make the slightest change an onset.
  if (threshold <= 0.0 || deviations <= 0.0) {
    log.AddString("\tError! Jump_Analysis: TAKEOFF_THRESHOLD and ONSET_DEVIATIONS must be positive numbers.",
                  LOG_ERROR);
    return false;
  }
  return true;
}

// Each selected file is analysed on its own: its platforms are summed, AnalyseJump measures the
// sum, and the results are written back. A file that fails is logged and turns the return value
// false, but the files after it are still processed.
bool CCommandJumpAnalysis::Execute(CProcessingLog& log, bool) {
  if (!CheckParameters(*this, log)) return false;
  JumpSettings settings;
  settings.takeoffThreshold = GetRealValue("TAKEOFF_THRESHOLD");
  settings.onsetDeviations = GetRealValue("ONSET_DEVIATIONS");
  std::vector<std::string> named;
  GetTrimmedListValue("FORCE_PLATFORM_NAMES", named);
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  bool all = true;
  int analysed = 0;
  for (const SelectionEntry& entry : AllSelectionEntries()) {
    ZIdCapDataFile* file = OpenMotionFile(entry.name);
    if (file == nullptr || file->m_pDataTable == nullptr) continue;
    const std::string name = file->GetFileName();
    log.AddMessageArg(24000, name);
    // The summed vertical force of the platforms, on the laboratory's vertical axis.
    int vertical = 2;
    if (g_pWorkspaceModelList != nullptr && !file->GetModelName().empty())
      if (IWorkspaceLinkModel* model = g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName()))
        vertical = model->LaboratoryVerticalAxis();
    std::vector<const CRow*> rows;
    std::string missing;
    for (const std::string& platform : PlatformsOf(*file, named)) {
      const CRow* row = file->m_pDataTable->FindSignal(name, platform, SignalTypes::FORCE, false, "");
      if (row == nullptr) {
        // One absent platform fails the file, since a sum without it would give too low a body
        // weight and shift every measure.
        missing = platform;
        break;
      }
      rows.push_back(row);
    }
    if (rows.empty() || !missing.empty()) {
      log.AddString("\tError! Jump_Analysis: " + name +
                        (missing.empty() ? std::string(" has no force platform.")
                                         : " has no FORCE signal of the platform " + missing + "."),
                    LOG_ERROR);
      all = false;
      continue;
    }
    int32_t frames = rows.front()->GetFrameCount();
    // The rows may differ in length; the shortest one sets the length of the sum so that every row
    // is read within its frames.
    for (const CRow* row : rows) frames = std::min(frames, row->GetFrameCount());
    std::vector<double> force(static_cast<size_t>(std::max(frames, 0)), 0.0);
    double total = 0.0;
    for (int32_t f = 1; f <= frames; ++f) {
      for (const CRow* row : rows) {
        // Frames count from 1 and the samples of force from 0, hence f - 1. A missing value adds
        // nothing to the sum.
        const float value = row->GetValue(f, vertical);
        if (value != kw::data::kMissing) force[static_cast<size_t>(f - 1)] += value;
      }
      total += force[static_cast<size_t>(f - 1)];
    }
    // Platforms that report the force on the plate (downward) are read as the force on the body.
    if (total < 0.0)
      for (double& f : force) f = -f;
    const double rate = rows.front()->rate > 0.0f ? rows.front()->rate : file->GetPointRate();
    JumpMeasures m;
    std::string why;
    // The analysis runs before anything is written, so a file that fails gets no new signals,
    // metrics or events from this run.
    if (!AnalyseJump(force, rate, settings, m, why)) {
      log.AddString("\tError! Jump_Analysis: no jump analysed in " + name + ": " + why + ".", LOG_ERROR);
      all = false;
      continue;
    }

    // The summed force, then the measures and the events.
    CRow* summed = file->m_pDataTable->FindSignal(name, "VERTICAL_FORCE", SignalTypes::DERIVED, true, kFolder);
    if (summed == nullptr) {
      auto fresh = std::make_unique<CRow>(name, "VERTICAL_FORCE", kFolder, SignalTypes::DERIVED, 1);
      fresh->rate = rows.front()->rate;
      fresh->pointRate = rows.front()->pointRate;
      // The table is handed a raw pointer, and release() gives up ownership only once the row was
      // accepted. If it is refused, the unique_ptr deletes the row, summed stays null and the
      // metrics are still stored.
      if (file->m_pDataTable->AddSignal(fresh.get())) summed = fresh.release();
    }
    if (summed != nullptr) {
      summed->componentsStored = summed->componentsUsed = 1;
      summed->samples.assign(force.begin(), force.end());
      summed->history.assign(1, step);
    }
    const struct {
      const char* name;
      double value;
    } results[] = {
        {"BODY_WEIGHT", m.bodyWeight},
        {"BODY_WEIGHT_STDDEV", m.bodyWeightDeviation},
        {"BODY_MASS", m.bodyMass},
        {"TAKEOFF_VELOCITY", m.takeoffVelocity},
        {"JUMP_HEIGHT_TAKEOFF_VELOCITY", m.heightFromVelocity},
        {"FLIGHT_TIME", m.flightTime},
        {"JUMP_HEIGHT_FLIGHT_TIME", m.heightFromFlightTime},
        {"PEAK_FORCE", m.peakForce},
        {"PEAK_POWER", m.peakPower},
        {"TIME_TO_TAKEOFF", m.timeToTakeoff},
        {"RSI_MODIFIED", m.modifiedRsi},
    };
    for (const auto& result : results) StoreValue(name, result.name, result.value);
    // The measures count seconds from sample 0, which is frame 1 of the row, so its time is added
    // to place the events on the file's time axis.
    const float start = rows.front()->FrameToTime(1);
    kw::events::AddEventTimeToNamedLabel(name, "JUMP_ONSET", start + static_cast<float>(m.onsetTime), 0);
    kw::events::AddEventTimeToNamedLabel(name, "TAKEOFF", start + static_cast<float>(m.takeoffTime), 0);
    if (m.landing >= 0)
      kw::events::AddEventTimeToNamedLabel(name, "LANDING", start + static_cast<float>(m.landingTime), 0);
    log.AddString(FormatStdString("\tJump_Analysis: %s: body weight %.1f N (SD %.2f N), take-off velocity %.3f m/s, "
                                  "jump height %.3f m from take-off velocity",
                                  name.c_str(), m.bodyWeight, m.bodyWeightDeviation, m.takeoffVelocity,
                                  m.heightFromVelocity) +
                      (m.landing >= 0 ? FormatStdString(" and %.3f m from a flight of %.3f s.",
                                                        m.heightFromFlightTime, m.flightTime)
                                      : std::string("; no landing, so no flight time.")),
                  LOG_INFORMATION);
    ++analysed;
  }
  // A file that failed has already been reported, so the warning is kept for runs in which no file
  // was analysed and none failed.
  if (analysed == 0 && all)
    log.AddString("\tWarning! Jump_Analysis: no open motion file is selected; nothing was analysed.", LOG_WARNING);
  return all;
}
