/*
 * Writes start and target positions and circles from C3D parameters as signals, and switches on
 * golf display features of a model. For each selected file the target command reads TRIAL_HEADER
 * values first and turns to the TARGET_TABLE columns only if none of the header values exists.
 * Both sources end in the same output helpers, which reuse a signal of the same identity or add a
 * new one to the global data table. The golf command shares none of this: it picks one model and
 * sets display flags on its segments.
 */
#include "commands/file_management/trial_display_commands.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/file_patterns.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace {

// Twenty steps need 21 points: the last frame repeats the first angle after a full turn, which
// closes the circle.
constexpr int kCircleFrames = 21;

// The signal of that identity emptied (samples and processing record), or a new one of three values
// per frame.
CRow* OutputSignal(const std::string& file, const std::string& name, SignalType type) {
  CDataTable* table = g_pDataTable;
  if (table == nullptr) return nullptr;
  // Reusing the row means a second run replaces the earlier result instead of adding a duplicate
  // signal. Both samples and history are cleared, so nothing of the old content remains.
  if (CRow* row = table->FindSignal(file, name, type, true, "")) {
    row->samples.clear();
    row->history.clear();
    return row;
  }
  auto row = std::make_unique<CRow>(file, name, "", type, 1);
  row->componentsStored = row->componentsUsed = 3;
  CRow* added = row.get();
  // The unique_ptr gives up the row only after AddSignal has accepted it. If the table refuses,
  // the row is destroyed on return, and callers must handle the null result.
  if (!table->AddSignal(row.get())) return nullptr;
  (void)row.release();
  return added;
}

// Stores a single frame of three values, with z at zero.
void OutputPosition(const std::string& file, const std::string& name, float x, float y) {
  if (CRow* row = OutputSignal(file, name, SignalTypes::METRIC)) row->samples = {x, y, 0.0f};
}

// Frames count from 1 while the angle starts at 0, hence k - 1. Each step is 18 degrees: frame 1
// lies at (cx + radius, cy), frame 6 at (cx, cy + radius), and frame 21 is back at the start,
// apart from rounding.
void OutputCircle(const std::string& file, const std::string& name, float cx, float cy, float radius) {
  CRow* row = OutputSignal(file, name, SignalTypes::DERIVED);
  if (row == nullptr) return;
  const float step = 2.0f * std::numbers::pi_v<float> / 20.0f;
  for (int k = 1; k <= kCircleFrames; ++k) {
    const float a = step * static_cast<float>(k - 1);
    row->SetValue(k, 0, cx + radius * std::cos(a));
    row->SetValue(k, 1, cy + radius * std::sin(a));
    row->SetValue(k, 2, 0.0f);
  }
}

// The first value of a TRIAL_HEADER parameter; nothing when it is absent or holds no value.
std::optional<float> FirstValue(C3DFile* file, const char* name) {
  std::vector<float> values;
  if (file == nullptr || !file->GetParameterFloats(name, "TRIAL_HEADER", values) || values.empty()) return std::nullopt;
  return values.front();
}

// A null file gives an empty column, which the caller handles like a table without entries.
std::vector<float> TableColumn(C3DFile* file, const char* name) {
  std::vector<float> values;
  if (file != nullptr) file->GetParameterFloats(name, "TARGET_TABLE", values);
  return values;
}

}  // namespace

// ============================== Get_KINARM_Target_Locations_From_Parameter ==============================

CCommandGetTargetLocationFromParameter::CCommandGetTargetLocationFromParameter() {
  SetNames({"Get_KINARM_Target_Locations_From_Parameter", "Get_Target_Location_From_Parameter"});
  Description = "Get the start and target location from the c3d parameters.";
  AddParameter("CIRCLE_RADIUS", PARAM_REAL, "0.01", true);
  IsHidden = true;
  DescribeNumber("CIRCLE_RADIUS", kw::pipeline::RealNumber().Above(0));
}

// CIRCLE_RADIUS applies only to circles from header values; circles from the table take their
// radius from VRad. A failure in one file ends the command, and signals already written for
// earlier files stay.
bool CCommandGetTargetLocationFromParameter::Execute(CProcessingLog& log, bool) {
  const float radius = GetDoubleValue("CIRCLE_RADIUS");
  for (const std::string& name : kw::files::SelectedNames()) {
    log.AddMessageArg(24000, name);
    // The pointer is null when the name is not found or the file is not a C3D file. The helpers
    // then return nothing, so such a file ends at the empty-table check below.
    auto* file = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    const std::optional<float> startX = FirstValue(file, "STARTXPOS");
    const std::optional<float> startY = FirstValue(file, "STARTYPOS");
    const std::optional<float> targetX = FirstValue(file, "TARXPOS");
    const std::optional<float> targetY = FirstValue(file, "TARYPOS");
    // One header value is enough to rule out the table, even when its partner coordinate is absent
    // and nothing is written for that pair.
    const bool anyHeader = startX || startY || targetX || targetY;
    if (startX && startY) {
      // Header coordinates are scaled by 0.001, so 250 becomes 0.25. Table coordinates further
      // down are used unscaled.
      OutputPosition(name, "START_POS", *startX * 0.001f, *startY * 0.001f);
      OutputCircle(name, "START_CIRCLE", *startX * 0.001f, *startY * 0.001f, radius);
    }
    if (targetX && targetY) {
      OutputPosition(name, "TARGET_POS", *targetX * 0.001f, *targetY * 0.001f);
      OutputCircle(name, "TARGET_CIRCLE", *targetX * 0.001f, *targetY * 0.001f, radius);
    }
    if (anyHeader) continue;
    const std::vector<float> x = TableColumn(file, "X");
    const std::vector<float> y = TableColumn(file, "Y");
    const std::vector<float> r = TableColumn(file, "VRad");
    // X and Y are read by the same index, so unequal lengths stop the command before any row is
    // written. This check also lets the loop index y by the size of x.
    if (x.size() != y.size()) {
      log.AddText("\tWarning!! TARGET_TABLE parameters X and Y dont' contain the same number of entries", LOG_INFORMATION);
      return false;
    }
    if (x.empty()) {
      log.AddText("Warning!! TARGET_TABLE parameters X and Y don't exist", LOG_INFORMATION);
      return false;
    }
    for (size_t j = 0; j < x.size(); ++j) {
      // VRad may be shorter than X and Y. With three positions and two radii, rows 0 and 1 are
      // written and row 2 is skipped with a warning.
      if (j >= r.size()) {
        kw::files::LogWarning(log, FormatStdString("TARGET_TABLE row %d has no VRad radius; it was skipped.",
                                                   static_cast<int>(j)));
        continue;
      }
      // Row 0 is the start position; later rows carry their index in the name, so row 1 becomes
      // TARGET_POS1 and TARGET_CIRCLE1.
      if (j == 0) {
        OutputPosition(name, "START_POS", x[0], y[0]);
        OutputCircle(name, "START_CIRCLE", x[0], y[0], r[0]);
      } else {
        OutputPosition(name, FormatStdString("TARGET_POS%d", static_cast<int>(j)), x[j], y[j]);
        OutputCircle(name, FormatStdString("TARGET_CIRCLE%d", static_cast<int>(j)), x[j], y[j], r[j]);
      }
    }
  }
  return true;
}

// ============================== Highlight_Golf_Features ==============================

CCommandHighlightGolfAxes::CCommandHighlightGolfAxes() {
  SetNames({"Highlight_Golf_Features"});
  Description = "Hightlight Golf Features";
  AddAliasedParameter({"LINK_MODEL_NAME", "CALIBRATION_FILE", "CALIBRATION_FILE_NAME", "FILE_NAME"}, "", PARAM_TEXT, true);
  AddParameter("HIGHLIGHT_X_FACTOR", PARAM_TEXT, "RPV+RTA", true);
  AddParameter("HIGHLIGHT_CLUB_PATH", PARAM_TEXT, "CLUB_HEAD", true);
  AddParameter("HIGHLIGHT_BALL_PATH", PARAM_TEXT, "", true);
  AddParameter("HIGHLIGHT_STANCE_PLANE", PARAM_TEXT, "", true);
  AddParameter("HIGHLIGHT_SWING_PLANE", PARAM_TEXT, "", true);
}

// Only one model is changed. Without a match for the given name, the current model is taken, or
// failing that the one from GetSingleModel.
bool CCommandHighlightGolfAxes::Execute(CProcessingLog& log, bool) {
  const std::string modelName = GetValue("LINK_MODEL_NAME");
  std::vector<std::string> matches;
  kw::pipeline::ExpandFileNamePatterns(modelName, false, true, "", matches);
  IWorkspaceLinkModel* model = nullptr;
  // The warning counts as one only when nothing was named and no model could be taken.
  bool warning = false;
  // Only the first match is used. If FindModel returns null for it, there is no fallback to the
  // current model.
  if (!matches.empty()) {
    model = kw::files::FindModel(matches.front());
  } else if (g_pWorkspaceModelList != nullptr) {
    model = g_pWorkspaceModelList->currentModel;
    if (model == nullptr) model = g_pWorkspaceModelList->GetSingleModel();
    warning = model == nullptr && modelName.empty();
  }
  if (model == nullptr) {
    if (warning)
      log.AddMessage(21030);
    else
      log.AddString(GetMessageText(21030), LOG_INFORMATION);
    return false;
  }
  log.AddString(FormatMessageText1(24010, model->GetName()), LOG_INFORMATION);
  std::vector<std::string> xFactor;
  GetListValue("HIGHLIGHT_X_FACTOR", xFactor);
  // The X-factor takes exactly two segments; any other number skips this step without a message.
  if (xFactor.size() == 2) {
    for (const std::string& segment : xFactor) {
      // The Y and Z highlights are switched off only if the X highlight was accepted, which leaves
      // a refused segment's other flags untouched.
      if (model->SetSegmentDisplay(segment, SegmentDisplay::XAxisHighlight, true)) {
        model->SetSegmentDisplay(segment, SegmentDisplay::YAxisHighlight, false);
        model->SetSegmentDisplay(segment, SegmentDisplay::ZAxisHighlight, false);
      }
    }
    log.AddString(FormatStdString("\tHighlight X-Factor using segments %s and %s", xFactor[0].c_str(), xFactor[1].c_str()),
                  LOG_INFORMATION);
  }
  const std::string club = GetValue("HIGHLIGHT_CLUB_PATH");
  // An empty name leaves that feature's flag as it is; it does not switch an earlier highlight
  // off. The same holds for the ball path and stance plane.
  if (!club.empty()) {
    log.AddTextPair("\tHighlight club path using segment ", club, LOG_INFORMATION);
    model->SetSegmentDisplay(club, SegmentDisplay::ClubPath, true);
  }
  const std::string ball = GetValue("HIGHLIGHT_BALL_PATH");
  if (!ball.empty()) {
    log.AddTextPair("\tHighlight ball path using segment ", ball, LOG_INFORMATION);
    model->SetSegmentDisplay(ball, SegmentDisplay::BallPath, true);
  }
  const std::string stance = GetValue("HIGHLIGHT_STANCE_PLANE");
  if (!stance.empty()) model->SetSegmentDisplay(stance, SegmentDisplay::StancePlane, true);
  return true;
}
