/*
 * Turns the positions of two trigger markers into a distance and a travel signal, and turns rises
 * of that travel, a chosen frame or a user's script into pointer events. The functions pass data
 * through the global signal table rather than return values: ComputePointerSignals stores the row
 * that CreateThresholdPointerEvents names, and the events are read back from the table as frames.
 * The travel must therefore be computed before threshold events are asked for. Absent samples hold
 * kMissing, an ordinary float, so they are tested before arithmetic.
 */
#include "digitizing/pointer_signals.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "commands/event_creation/event_detection.h"
#include "commands/event_creation/explicit_event.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "digitizing/pointer_landmarks.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/interpolation.h"
#include "numerics/missing_value.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/restricted_script.h"
#include "platform/files_read.h"
#include "workspace/file_list.h"

namespace kw::digitizing {

namespace {

using kw::numerics::kMissing;

using Position = std::array<float, 3>;

// One missing component makes the whole position unusable, since a distance needs all three.
bool Present(const Position& p) { return p[0] != kMissing && p[1] != kMissing && p[2] != kMissing; }

std::optional<float> Between(const Position& a, const Position& b) {
  if (!Present(a) || !Present(b)) return std::nullopt;
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A false result says nothing about p, which may already have been written to; callers must not
// read it then. Target numbers start at 1, so 0 or less means the calibration trial has no such
// target.
bool CalibratedTarget(const LinkModel_Hybrid& model, const std::string& name, Position& p) {
  if (g_pWorkspaceFileList == nullptr) return false;
  ZIdCapDataFile* calibration = g_pWorkspaceFileList->FindCalibrationFileByPath(model.GetName());
  if (calibration == nullptr || calibration->FindTargetNumber(name) <= 0) return false;
  std::string kind;
  return model.GetStaticItemLocation(name, kind, "TARGET", p) && Present(p);
}

// The DERIVED row of the trial (processed, no folder), found and emptied or made like the model.
CRow* PointerRow(ZIdCapDataFile& file, const std::string& name, const CRow& like) {
  CRow* row = g_pDataTable->FindSignal(file.GetFileName(), name, SignalTypes::DERIVED, true, "");
  // An existing row is emptied and reused, so computing again does not add a second signal of the
  // same name.
  if (row != nullptr) {
    row->samples.clear();
    return row;
  }
  auto created = std::make_unique<CRow>(file.GetFileName(), name, "", SignalTypes::DERIVED, 1);
  created->componentsStored = created->componentsUsed = 1;
  created->rate = like.rate;
  created->pointRate = like.pointRate;
  // The unique_ptr gives up the row after the table has accepted it; if AddSignal fails, the row
  // is deleted here and the caller gets null.
  if (!g_pDataTable->AddSignal(created.get())) return nullptr;
  return created.release();
}

std::string TrimmedText(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

}  // namespace

std::optional<float> ModelTriggerDistance(const LinkModel_Hybrid& model, const std::string& first,
                                          const std::string& second) {
  const auto position = [&](const std::string& name) {
    Position p{kMissing, kMissing, kMissing};
    // A landmark of this name takes precedence over a target. If it has no location the position
    // stays missing, with no fall back to the target, and the distance becomes nullopt.
    if (const CLandmarkItem* landmark = model.FindLandmark(name)) {
      if (landmark->HasLocation()) p = landmark->location;
      return p;
    }
    if (!CalibratedTarget(model, name, p)) p = {kMissing, kMissing, kMissing};
    return p;
  };
  return Between(position(first), position(second));
}

std::optional<float> CalibrationTriggerDistance(const LinkModel_Hybrid& model, const std::string& first,
                                                const std::string& second) {
  Position a{}, b{};
  // Model landmarks are not consulted here, so a landmark sharing a marker's name cannot change
  // this distance as it can in ModelTriggerDistance.
  if (!CalibratedTarget(model, first, a) || !CalibratedTarget(model, second, b)) return std::nullopt;
  return Between(a, b);
}

bool ComputePointerSignals(ZIdCapDataFile& file, const std::string& first, const std::string& second,
                           std::optional<float> standingDistance) {
  if (g_pDataTable == nullptr) return false;
  const CRow* a = g_pDataTable->FindSignal(file.GetFileName(), first, SignalTypes::TARGET, false, "");
  const CRow* b = g_pDataTable->FindSignal(file.GetFileName(), second, SignalTypes::TARGET, false, "");
  if (a == nullptr || b == nullptr) return false;
  CRow* distance = PointerRow(file, "POINTER_DISTANCE", *a);
  if (distance == nullptr) return false;
  const int32_t frames = a->GetFrameCount();
  // Every frame starts as missing, so a frame where either marker is absent stays a gap. The
  // length is that of the first marker's signal, and frame f is stored at index f - 1.
  distance->samples.assign(static_cast<size_t>(std::max(frames, 0)), kMissing);
  for (int32_t f = 1; f <= frames; ++f) {
    const Position p{a->GetValue(f, 0), a->GetValue(f, 1), a->GetValue(f, 2)};
    const Position q{b->GetValue(f, 0), b->GetValue(f, 1), b->GetValue(f, 2)};
    if (const std::optional<float> d = Between(p, q)) distance->samples[static_cast<size_t>(f - 1)] = *d;
  }
  // POINTER_DISTANCE has already been written at this point, so false here means that the travel
  // could not be derived, not that the table is unchanged.
  if (!standingDistance) return false;
  CRow* travel = PointerRow(file, "POINTER_TRAVEL", *distance);
  if (travel == nullptr) return false;
  travel->samples.assign(distance->samples.size(), kMissing);
  for (size_t i = 0; i < distance->samples.size(); ++i) {
    // Travel grows as the markers approach each other: a standing distance of 0.120 and a current
    // one of 0.105 give 0.015. Without the test, kMissing would be subtracted like a real distance
    // and produce a false travel.
    if (distance->samples[i] != kMissing) travel->samples[i] = *standingDistance - distance->samples[i];
  }
  return true;
}

void CreateThresholdPointerEvents(float threshold, CProcessingLog& log) {
  CCommandEventThreshold command;
  command.SetValue("SIGNAL_TYPES", "DERIVED");
  command.SetValue("SIGNAL_FOLDER", "PROCESSED");
  command.SetValue("SIGNAL_NAMES", "POINTER_TRAVEL");
  command.SetValue("EVENT_NAME", kPointerEventName);
  command.SetValue("SELECT_X", "TRUE");
  // "%g" keeps six significant digits, so 0.015f, slightly below 0.015 as a double, reaches the
  // command as "0.015".
  command.SetValue("THRESHOLD", FormatStdString("%g", static_cast<double>(threshold)));
  command.SetValue("ASCENDING", "TRUE");
  command.SetValue("ENSURE_RANGE_FRAMES_BEFORE_THRESHOLD_CROSSING", "TRUE");
  command.SetValue("EVENT_INSTANCE", "0");
  command.ExecuteWithinMemory(log, false);
}

bool AddPointerEventAtFrame(ZIdCapDataFile& file, int32_t frame, CProcessingLog& log) {
  // The row is looked up again at each count because it may not exist until the command creates
  // the first event; no row counts as 0.
  const auto count = [&] {
    const CRow* events =
        g_pDataTable != nullptr
            ? g_pDataTable->FindSignal(file.GetFileName(), kPointerEventName, SignalTypes::EVENT_LABEL, false, "")
            : nullptr;
    return events != nullptr ? events->samples.size() : 0u;
  };
  // The explicit event command is given no file name and works on the current selection, so the
  // trial is selected first. The selection is not restored afterwards.
  if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->SetSelection(file.GetFileName(), false);
  const size_t before = count();
  CCommandEventExplicit command;
  command.SetValue("EVENT_NAME", kPointerEventName);
  command.SetValue("FRAME", FormatStdString("%d", frame));
  command.ExecuteWithinMemory(log, false);
  // Success is judged by growth of the event row, not by what the command returns.
  return count() > before;
}

int32_t GetEventFrame(const ZIdCapDataFile* file, int32_t index) {
  if (file == nullptr || g_pDataTable == nullptr || index < 0) return -1;
  const CRow* events = g_pDataTable->FindSignal(file->GetFileName(), kPointerEventName, SignalTypes::EVENT_LABEL, false, "");
  if (events == nullptr) return -1;
  // Each event takes componentsStored samples, so with 2 components event 3 starts at sample 6.
  // The minimum of 1 keeps a stored count of 0 from sending every index to the first sample.
  const size_t at = static_cast<size_t>(index) * static_cast<size_t>(std::max(events->componentsStored, 1));
  if (at >= events->samples.size() || events->samples[at] == kMissing) return -1;
  // Events are stored as times and frames count from 1: a time of 0.5 at a point rate of 100 gives
  // 50, hence frame 51.
  return RoundHalfAway(events->samples[at] * file->GetPointRate()) + 1;
}

std::vector<int32_t> PointerEventFrames(const ZIdCapDataFile& file) {
  std::vector<int32_t> frames;
  const CRow* events = g_pDataTable != nullptr
                           ? g_pDataTable->FindSignal(file.GetFileName(), kPointerEventName, SignalTypes::EVENT_LABEL, false, "")
                           : nullptr;
  if (events == nullptr) return frames;
  // A missing event is kept as -1 rather than dropped, so a position in this list is still the
  // event index GetEventFrame takes.
  for (int32_t k = 0; k < events->GetFrameCount(); ++k) frames.push_back(GetEventFrame(&file, k));
  return frames;
}

bool AveragePositionAroundFrame(const CRow* row, int32_t frame, int32_t window, std::array<float, 3>& position) {
  if (row == nullptr) return true;
  position = {kMissing, kMissing, kMissing};
  const int32_t frames = row->GetFrameCount();
  if (frame < 1 || frame > frames) return false;
  const int32_t half = window / 2;
  // The window is cut at the ends of the signal. With window 5, half is 2: frame 10 averages 8 to
  // 12, while frame 1 averages 1 to 3.
  const int32_t start = std::max(frame - half, 1), end = std::min(frame + half, frames);
  if (end - start < 1) return false;
  double sums[3] = {0.0, 0.0, 0.0};
  int counts[3] = {0, 0, 0};
  for (int32_t f = start; f <= end; ++f) {
    for (int c = 0; c < 3; ++c) {
      const float v = row->GetValue(f, c);
      if (v == kMissing) continue;
      sums[c] += v;
      ++counts[c];
    }
  }
  // The x count alone decides the result. With x present, a y or z that has no samples in the
  // window stays kMissing although true is returned, so callers that need all three must test
  // them.
  if (counts[0] == 0) return false;
  for (int c = 0; c < 3; ++c) {
    if (counts[c] > 0) position[static_cast<size_t>(c)] = static_cast<float>(sums[c] / counts[c]);
  }
  return true;
}

std::vector<ScriptEntry> ParsePointerEventScript(const std::string& text) {
  std::vector<ScriptEntry> entries;
  std::istringstream lines(text);  // not the number rule: the script's lines
  std::string line;
  while (std::getline(lines, line)) {
    // Trimming also removes the carriage return that getline leaves on lines ending in CR LF.
    line = TrimmedText(line);
    if (line.empty() || line[0] == '!') continue;
    // The split is at the first equals sign, so "FILE = a=b.kss" gives the name "FILE" and the
    // value "a=b.kss". Lines without one, or starting with one, are skipped.
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    entries.push_back({TrimmedText(line.substr(0, equals)), TrimmedText(line.substr(equals + 1))});
  }
  return entries;
}

std::string PointerEventScriptPath() {
  return GetProfileStdString("Recent Folder", "PluginPath") + "/OstrelPointerEventScript.kss";
}

EventScriptResult RunPointerEventScript(CProcessingLog& log) {
  std::ifstream in = kw::platform::OpenInputFile(PointerEventScriptPath());
  if (!in) return EventScriptResult::NotFound;
  std::ostringstream text;
  text << in.rdbuf();
  const std::vector<ScriptEntry> entries = ParsePointerEventScript(text.str());
  if (entries.empty()) return EventScriptResult::Empty;
  // Only the event commands may run: the script is named by a file anyone can put there.
  std::vector<std::string> allowed;
  if (g_pCommandCatalogue != nullptr) {
    for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
      // This is a prefix test: a category "Event Creation" passes, "Signal Event" does not.
      // Without a catalogue the allowed list stays empty.
      if (prototype->GetCategory().rfind("Event", 0) != 0) continue;
      for (const std::string& name : prototype->Names) allowed.push_back(name);
    }
  }
  CPipeline pipeline;
  // The first entry's value is taken as the script path whatever its name is, and later entries
  // are ignored. Any failure to load is reported as Refused, before the pipeline runs.
  if (!kw::pipeline::LoadRestrictedScriptFile(pipeline, entries.front().value, allowed, log))
    return EventScriptResult::Refused;
  // Ran tells that the pipeline was started, not that it created events; callers who need to know
  // must look at the event row.
  pipeline.Run(nullptr, log, false, false);
  return EventScriptResult::Ran;
}

}  // namespace kw::digitizing
