/*
 * Measures how far a moving point has travelled, either as a running length over its own track or
 * relative to a straight line between two points. The straight-line commands share one base class,
 * whose flag selects the distance along the line or the signed distance from it. Its Execute
 * classifies the selected signal types into a path kind, gets the time ranges of the event
 * sequence for each file, and has BuildPath turn each range into an origin and a direction. All
 * ranges of a file write into one result row, which starts out missing everywhere. A row that
 * received no path is deleted again.
 */
#include "commands/signal_process/path_distances.h"

#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "numerics/vector3.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::commands;

namespace {

using Point = std::array<float, 3>;

// The types accepted as the moving point of a path. METRIC is not among them because the path code
// treats it as a fixed point.
bool IsPositionType(SignalType type) {
  return type == SignalTypes::TARGET || type == SignalTypes::COFP || type == SignalTypes::LINK_MODEL_BASED ||
         type == SignalTypes::DERIVED || type == SignalTypes::LANDMARK;
}

// Frames count from 1, so time 0 is frame 1, and adding 1.5 before truncating rounds to the
// nearest frame. At 100 frames per second, 0.256 s gives 25.6 + 1.5 = 27.1, so frame 27.
Point PositionAt(const CRow& row, float time) {
  const int32_t frame = static_cast<int32_t>(std::trunc(EffectiveRate(row) * time + 1.5f));
  return {row.GetValue(frame, 0), row.GetValue(frame, 1), row.GetValue(frame, 2)};
}

// Takes the first three stored samples as x, y and z. A row with fewer samples gives missing
// values for the rest instead of reading past its end.
Point MetricPoint(const CRow& row) {
  Point p;
  for (size_t i = 0; i < 3; ++i) p[i] = i < row.samples.size() ? row.samples[i] : kMissing;
  return p;
}

// The names are copied first because they belong to the row being deleted, and references to them
// could become invalid during the call. The row must not be used afterwards.
void DeleteRow(CRow& row) {
  const std::string name = row.signalName, file = row.fileName, folder = row.folder;
  if (g_pDataTable) g_pDataTable->DeleteSignal(name, row.type, file, row.processed, folder);
}

}  // namespace

// ---- Distance_Along_Path ----

CCommandDistanceAlongPath::CCommandDistanceAlongPath() {
  SetNames({"Distance_Along_Path"});
  Description = "Calculate The Cumulative Path Distance of a signal from a specified start frame.";
}

std::unique_ptr<CCommandBase> CCommandDistanceAlongPath::CreateInstance() const {
  return std::make_unique<CCommandDistanceAlongPath>();
}

// Adds up the straight steps between successive present points; a point counts as present only if
// all three components are. The points (0,0,0), (3,4,0), missing, (3,4,12) give 0, 5, missing, 17:
// the step after the gap is measured from the second point. Points before the first present one
// stay missing, and an empty input returns false without touching the values.
bool CCommandDistanceAlongPath::ComputeFromPoints(const std::vector<FramePoint>& points,
                                                  std::vector<float>& values) {
  if (points.empty()) return false;
  values.assign(points.size(), kMissing);
  const auto present = [](const FramePoint& p) {
    return p[0] != kMissing && p[1] != kMissing && p[2] != kMissing;
  };
  // The sum is kept in double and narrowed only when stored, so rounding does not build up over a
  // long track.
  double total = 0.0;
  const FramePoint* last = nullptr;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!present(points[i])) continue;
    if (last) {
      const double dx = points[i][0] - (*last)[0], dy = points[i][1] - (*last)[1],
                   dz = points[i][2] - (*last)[2];
      total += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    values[i] = static_cast<float>(total);
    last = &points[i];
  }
  return true;
}

// ---- Straight paths ----

CCommandStraightPathBase::CCommandStraightPathBase(bool perpendicular) : perpendicular_(perpendicular) {
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "", PARAM_TEXT, false);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  // On by default, so results are fractions of the path length unless this is switched off. A
  // point halfway along a path then gives 0.5 whatever the path's length.
  AddParameter("NORMALIZE_TO_DISTANCE", PARAM_SWITCH, "TRUE", true);
}

bool CCommandStraightPathBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, *this);
  std::vector<std::string> names;
  properties.GetListValue("RESULT_NAME", names);
  // Each file gets a single result row, so a list of names has no meaning here. The count is
  // tested only after the general checks have passed.
  if (ok && names.size() > 1) {
    log.AddString(
        perpendicular_
            ? "\tError! You must specify only one RESULT_NAME for DISTANCE_PERPENDICULAR_TO_PATH processing!"
            : "\tError! You must specify only one RESULT_NAME for DISTANCE_PARALLEL_TO_PATH processing!",
        LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

// The order of the types decides the kind: 1 is a position alone, 2 a position then a METRIC, 3 a
// METRIC then a position, 4 a position then two METRICs. Two positions, or two METRICs followed by
// a position, fit none and give 0.
int CCommandStraightPathBase::GetStraightPathKind(const std::vector<SignalType>& types) {
  const auto metric = [](SignalType t) { return t == SignalTypes::METRIC; };
  if (types.size() == 1 && IsPositionType(types[0])) return 1;
  if (types.size() == 2 && IsPositionType(types[0]) && metric(types[1])) return 2;
  if (types.size() == 2 && metric(types[0]) && IsPositionType(types[1])) return 3;
  if (types.size() == 3 && IsPositionType(types[0]) && metric(types[1]) && metric(types[2])) return 4;
  return 0;
}

// The first unsuitable type logs its warning and ends the check. Execute then returns false before
// any result row is created.
bool CCommandStraightPathBase::CheckPathSignalTypes(const ResolvedSignals& signals,
                                                    CProcessingLog& log) const {
  const char* tab = perpendicular_ ? "" : "\t";
  for (SignalType type : signals.types) {
    std::string text;
    if (type == SignalTypes::ANALOG)
      text = std::string(tab) + "Warning! - Analog Signals cannot be used with this command!";
    else if (type == SignalTypes::FORCE)
      text = std::string(tab) + "Warning! - Ground Reaction Force Signals cannot be used with this command!";
    else if (type == SignalTypes::FREEMOMENT)
      text = "Warning! - Ground Reaction Free Moment Signals cannot be used with this command!";
    else if (type == SignalTypes::EVENT_LABEL)
      text = std::string(tab) + "Warning! - Event Labels cannot be used with this command!";
    if (!text.empty()) {
      log.AddString(text, LOG_INFORMATION);
      return false;
    }
  }
  return true;
}

// Finds the rows that the kind needs and derives the line for one time range. Kind must be 1 to 4,
// which Execute ensures by stopping at 0. When a row is absent or the position has fewer than
// three components, the reason is logged, null is returned, and origin and direction are left as
// they were.
const CRow* CCommandStraightPathBase::BuildPath(int kind, int32_t fileIndex, const ResolvedSignals& signals,
                                                float start, float end, Point& origin, Point& direction,
                                                CProcessingLog& log) const {
  // Position signal first, then the fixed points, as each kind needs them.
  static const size_t kLookups[5][3] = {{0, 0, 0}, {0, 9, 9}, {0, 1, 9}, {1, 0, 9}, {0, 1, 2}};
  const CRow* rows[3] = {nullptr, nullptr, nullptr};
  for (size_t i = 0; i < 3; ++i) {
    const size_t k = kLookups[kind][i];
    // A 9 marks an unused slot. Kind 3 looks up name 1 before name 0 because its position comes
    // second, which lets the component test below apply to slot 0 for every kind.
    if (k == 9) continue;
    rows[k] = FindSelectedFileSignal(fileIndex, k, signals);
    if (!rows[k]) {
      log.AddMessageArg(24016,
                        log.FormatSignalPath(SignalTypeName(signals.types[k]),
                                             FolderNameFromFlag(signals.processed[k], signals.folders[k]),
                                             signals.names[k]));
      return nullptr;
    }
    if (i == 0 && rows[k]->componentsUsed < 3) {
      log.AddMessageInt(24246, rows[k]->componentsUsed);
      return nullptr;
    }
  }
  const CRow* position = rows[kind == 3 ? 1 : 0];
  Point end_;
  // The kind decides which ends move with the events. Kind 1 uses both range times, kind 2 only
  // the start, kind 3 only the end, and kind 4 neither, so its line is the same for every range.
  switch (kind) {
    case 1:
      origin = PositionAt(*position, start);
      end_ = PositionAt(*position, end);
      break;
    case 2:
      origin = PositionAt(*position, start);
      end_ = MetricPoint(*rows[1]);
      break;
    case 3:
      origin = MetricPoint(*rows[0]);
      end_ = PositionAt(*position, end);
      break;
    default:
      origin = MetricPoint(*rows[1]);
      end_ = MetricPoint(*rows[2]);
      break;
  }
  // The direction is left at full length, since Execute needs that length for normalizing before
  // it makes a unit vector.
  for (int i = 0; i < 3; ++i) direction[i] = end_[i] - origin[i];
  return position;
}

// The types are checked and the kind is fixed before the file loop, so an unsuitable selection
// changes no data. Within a file, a range whose path cannot be built is skipped and the others
// still count.
bool CCommandStraightPathBase::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string resultName = GetValue("RESULT_NAME");
  const std::string resultFolder = NormalizeFolderName(GetValue("RESULT_FOLDER"));
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  // Without a sequence the path spans the whole file, from its first to its last frame.
  if (sequence.empty()) sequence = {"BOF", "EOF"};
  const bool normalize = GetBoolValue("NORMALIZE_TO_DISTANCE");
  if (!CheckPathSignalTypes(signals, log)) return false;
  const int kind = GetStraightPathKind(signals.types);
  if (kind == 0) {
    std::string given;
    for (SignalType type : signals.types) given += (given.empty() ? "" : "+") + SignalTypeName(type);
    return CommandFailed(log, *this,
                         "the path needs 1 to 3 names: a position, a position and a METRIC (either first), or a "
                         "position and two METRICs; was given " + std::to_string(signals.size()) +
                             (given.empty() ? "" : " (" + given + ")"));
  }

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    int32_t index = 0;
    if (!files->FindSortedName(fileName, index) || !files->FindFile(fileName)) {
      // The GLOBAL entry has no events and no frames to measure along.
      log.AddMessage(25038);
      continue;
    }
    CRow* result = FindOrAddRow(fileName, resultName, SignalTypes::DERIVED, true, resultFolder);
    if (!result) continue;
    // The row may be left from an earlier run, so its old samples and history are dropped before
    // anything is written.
    result->samples.clear();
    result->history.clear();

    std::vector<float> starts, ends;
    SequenceRanges(fileName, sequence, exclusions, log, starts, ends);

    bool firstRange = true;
    for (size_t r = 0; r < starts.size() && r < ends.size(); ++r) {
      Point origin{}, direction{};
      const CRow* position = BuildPath(kind, a, signals, starts[r], ends[r], origin, direction, log);
      if (!position) continue;
      const float length =
          std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
      Point unit = direction;
      NormalizeVector3(unit.data());
      // Done for the first path that can be built and not again, since repeating it would wipe the
      // values of earlier ranges. The history is emptied after the attributes are copied, so this
      // command's step ends up as the only entry.
      if (firstRange) {
        result->CopyAttributes(*position);
        result->componentsStored = result->componentsUsed = 1;
        result->history.clear();
        result->samples.assign(static_cast<size_t>(position->GetFrameCount()), kMissing);
        firstRange = false;
      }
      // Written as a negated comparison so that a NaN length also counts as no length. Such a
      // range keeps missing values when normalizing, because the division would have no meaning.
      const bool zeroLength = !(length > 0.0f);
      if (zeroLength && normalize) {
        log.AddString(
            FormatStdString("\tWarning! The path from %f s to %f s has no length; its distances are missing",
                            starts[r], ends[r]),
            LOG_WARNING);
      }
      const float rate = EffectiveRate(*position);
      // Same rounding as in PositionAt. At 100 frames per second a range from 0.10 to 0.20 s gives
      // s = 11 and an end frame of 21; the loop begins at s + 1, so the parallel distance fills
      // frames 12 to 21 and the perpendicular one 12 to 22.
      const int32_t s = static_cast<int32_t>(std::trunc(rate * starts[r] + 1.5f));
      const int32_t e = static_cast<int32_t>(std::trunc(rate * ends[r] + 1.5f)) + (perpendicular_ ? 1 : 0);
      const int32_t frames = position->GetFrameCount();
      // Holding f between 1 and the frame count keeps f - 1 inside the samples, which were sized
      // from that count.
      for (int32_t f = std::max(s + 1, 1); f <= e && f <= frames; ++f) {
        const Point p = {position->GetValue(f, 0), position->GetValue(f, 1), position->GetValue(f, 2)};
        float value = kMissing;
        if (p[0] != kMissing && !(zeroLength && normalize)) {
          const Point d = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
          // The dot product with the unit vector is the signed distance along the line: 0 at the
          // origin, the path length at its end, and negative behind the origin.
          const float along = d[0] * unit[0] + d[1] * unit[1] + d[2] * unit[2];
          if (!perpendicular_) {
            value = along;
          } else {
            // Removing the part along the line leaves the offset from it, and its length is the
            // distance. The sign comes from the z component of unit x d, so points to the right of
            // the path, seen from +z, are negative. With unit (1,0,0) and d (3,-4,0), along is 3,
            // the offset is (0,-4,0) and the value is -4; a path length of 10 makes it -0.4.
            const Point w = {d[0] - along * unit[0], d[1] - along * unit[1], d[2] - along * unit[2]};
            value = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
            if (unit[0] * d[1] - unit[1] * d[0] < 0.0f) value = -value;
          }
          if (normalize) value /= length;
        }
        result->samples[static_cast<size_t>(f - 1)] = value;
      }
    }

    // Still set when there were no ranges or none gave a path. The row was created before that was
    // known, so it is removed and the next file is tried.
    if (firstRange) {
      DeleteRow(*result);
      continue;
    }
    // Reached when the position signal has no frames. Unlike the case above, this ends the whole
    // command with false, and later files are not processed.
    if (result->samples.empty()) {
      log.AddString(GetMessageText(25068), perpendicular_ ? LOG_INFORMATION : LOG_WARNING);
      DeleteRow(*result);
      return false;
    }
    result->history.push_back(step);
    // A single value is no longer a series over frames, so the row is moved to the METRIC type.
    if (result->samples.size() == 1 && g_pDataTable)
      g_pDataTable->MoveSignalToType(result, SignalTypes::METRIC);
  }
  return true;
}

// Passing false makes the shared Execute store the projection onto the line.
CCommandDistanceParallelToPath::CCommandDistanceParallelToPath() : CCommandStraightPathBase(false) {
  SetNames({"Distance_Parallel_To_Path"});
  Description =
      "Calculate The Parallel Distance of a signal to a Straight Path.\nThe straight path is defined as from "
      "first to "
      "last Event in the Event_Sequence";
}
std::unique_ptr<CCommandBase> CCommandDistanceParallelToPath::CreateInstance() const {
  return std::make_unique<CCommandDistanceParallelToPath>();
}

// Passing true selects the offset from the line, with its sign, and extends each range by one
// frame. The four cases in the description follow the numbering of GetStraightPathKind.
CCommandDistancePerpendicularToPath::CCommandDistancePerpendicularToPath() : CCommandStraightPathBase(true) {
  SetNames({"Distance_Perpendicular_To_Path"});
  Description =
      "Calculate The Perpendicular Distance of a signal to a Straight Path.\n1. position at event 1 to "
      "position at "
      "event 2\n2. position at event 1 to TARGET, 3. START to position at event 2\n4. START to TARGET";
}
std::unique_ptr<CCommandBase> CCommandDistancePerpendicularToPath::CreateInstance() const {
  return std::make_unique<CCommandDistancePerpendicularToPath>();
}
