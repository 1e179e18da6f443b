/*
 * Computes the angle between two vectors drawn through three or four points, frame by frame, and
 * stores it as a one-component signal. Execute works through the selected files: it looks up the
 * points, picks a normal, moves the points into the reference segment if one is named, and leaves
 * the geometry to PlanarAngle. PrepareRealTime takes the same path for a single live frame and
 * appends one sample. The dialog functions turn the command's parameters into editable text and
 * back, and check the chosen points. Frames that cannot be computed hold kMissing, so the result
 * keeps one sample per frame.
 */
#include "commands/signal_math/planar_angle.h"

#include <algorithm>
#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "numerics/vector3.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/real_time_signals.h"
#include "workspace/workspace_model.h"

using namespace kw::commands;
using kw::pipeline::EqualsNoCase;

namespace kw::commands {

// Gives None for a text it does not know. Execute and PrepareRealTime both stop on None, so a new
// plane must be added here as well as in kProjections.
ProjectionPlane ProjectionPlaneFromName(const std::string& text) {
  if (EqualsNoCase(text, "XY")) return ProjectionPlane::XY;
  if (EqualsNoCase(text, "XZ")) return ProjectionPlane::XZ;
  if (EqualsNoCase(text, "YZ")) return ProjectionPlane::YZ;
  if (EqualsNoCase(text, "3D")) return ProjectionPlane::ThreeD;
  if (EqualsNoCase(text, "3DWN")) return ProjectionPlane::ThreeDWithNormal;
  return ProjectionPlane::None;
}

// Takes u and v by value because it flattens and normalizes its own copies. Example in the XY
// plane with normal (0,0,1): u = (1,0,0) and v = (0,1,0) give 90; with the normal negated the same
// vectors give 270, or -90 when zeroTo360 is false.
float PlanarAngle(std::array<float, 3> u, std::array<float, 3> v, ProjectionPlane plane,
                  const std::array<float, 3>& normal, bool zeroTo360) {
  // Index of the coordinate that the projection removes: X for YZ, Y for XZ, Z for XY. The 3D
  // modes get -1 and keep all three coordinates.
  const int dropped = plane == ProjectionPlane::YZ   ? 0
                      : plane == ProjectionPlane::XZ ? 1
                      : plane == ProjectionPlane::XY ? 2
                                                     : -1;
  if (dropped >= 0) u[dropped] = v[dropped] = 0.0f;
  const auto vanishes = [](const std::array<float, 3>& w) {
    return std::fabs(w[0]) < 1e-15f && std::fabs(w[1]) < 1e-15f && std::fabs(w[2]) < 1e-15f;
  };
  // Tested after the projection, since a vector may have length in space and none in the plane:
  // (0,0,5) vanishes in XY. Such a vector has no direction, and normalizing it would mean dividing
  // by zero length.
  if (vanishes(u) || vanishes(v)) return kMissing;
  NormalizeVector3(u.data());
  NormalizeVector3(v.data());
  // Rounding can push the dot product of two unit vectors slightly beyond 1 in size, where acos
  // returns NaN; the clamp prevents that.
  const float d = std::clamp(u[0] * v[0] + u[1] * v[1] + u[2] * v[2], -1.0f, 1.0f);
  float a = static_cast<float>(std::acos(d) * 180.0 / 3.141592653589793);
  // The plain 3D angle is unsigned, from 0 to 180, and ignores both the normal and zeroTo360.
  if (plane == ProjectionPlane::ThreeD) return a;
  // Only the sign test drops the axis of the normal.
  for (int axis = 0; axis < 3; ++axis) {
    // For a unit normal this holds when one component exceeds about 0.949 in size, so at most one
    // axis can qualify. The sign then depends on that axis alone. The angle in a is already
    // computed and stays as it was.
    if (normal[axis] * normal[axis] > 0.9f) {
      u[axis] = v[axis] = 0.0f;
      break;
    }
  }
  const std::array<float, 3> c = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                  u[0] * v[1] - u[1] * v[0]};
  // The sign of (u x v) . normal tells which way v is turned from u. A zero normal gives s = 0, so
  // the angle stays within 0 to 180.
  const float s = c[0] * normal[0] + c[1] * normal[1] + c[2] * normal[2];
  if (s < 0.0f) a = 360.0f - a;
  // Brings the range to above -180 up to 180: 270 becomes -90, while exactly 180 is kept.
  if (!zeroTo360 && a > 180.0f) a -= 360.0f;
  return a;
}

}  // namespace kw::commands

namespace {

using Point = std::array<float, 3>;

// Frames count from 1 here, while the samples vector written by Execute counts from 0.
Point PointAt(const CRow& row, int32_t frame) {
  return {row.GetValue(frame, 0), row.GetValue(frame, 1), row.GetValue(frame, 2)};
}

// One missing coordinate is enough to discard the point. The comparison is exact, so it must run
// on the values as read, before any arithmetic changes them.
bool Missing(const Point& p) {
  return p[0] == kMissing || p[1] == kMissing || p[2] == kMissing;
}

// p' = R_s (R_L^T p + o_L - o_s), rotations row by row.
Point ToSegment(const Point& p, const float* rs, const float* rl, const float* ol, const float* os) {
  // Indexing rl by column applies its transpose, which takes p from the L frame to the laboratory
  // axes; the shift by ol - os then puts the origin at the segment. With identity rotations, ol =
  // 0 and os = (1,0,0), the point (1,2,3) becomes (0,2,3).
  Point lab;
  for (int i = 0; i < 3; ++i)
    lab[i] = rl[0 * 3 + i] * p[0] + rl[1 * 3 + i] * p[1] + rl[2 * 3 + i] * p[2] + ol[i] - os[i];
  Point out;
  for (int i = 0; i < 3; ++i)
    out[i] = rs[i * 3 + 0] * lab[0] + rs[i * 3 + 1] * lab[1] + rs[i * 3 + 2] * lab[2];
  return out;
}

// Accepts a number or an expression for each component, evaluated for the given file, so the
// normal can differ from file to file. The normal is all three values or none: on the first
// failure it returns false and leaves normal at zero, never partly filled.
bool EvaluatePrescribedNormal(const std::string& fileName, const std::string& x, const std::string& y,
                              const std::string& z, Point& normal) {
  normal = {0, 0, 0};
  Point value;
  const std::string* texts[3] = {&x, &y, &z};
  for (int i = 0; i < 3; ++i) {
    double number = 0;
    if (!EvaluateNumberOrExpression(*texts[i], fileName, number)) return false;
    value[i] = static_cast<float>(number);
  }
  normal = value;
  return true;
}

}  // namespace

// The defaults describe a three-point angle in the XY plane of the laboratory, right-handed, from
// 0 to 360. The PROJECTION_PLANE default has to be a text that ProjectionPlaneFromName knows, or
// Execute would stop with message 25061.
CCommandSignalMathPlanarAngle::CCommandSignalMathPlanarAngle() {
  SetNames({"Compute_Planar_Angle"});
  Description = "Compute a Planar (3 or 4 point) Angle.";
  IsRealTimeCapable = true;
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "", PARAM_TEXT, false);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("COMPUTE_3PT_ANGLE", PARAM_TEXT, "TRUE", true);
  AddParameter("NORMALX", PARAM_TEXT, "", true);
  AddParameter("NORMALY", PARAM_TEXT, "", true);
  AddParameter("NORMALZ", PARAM_TEXT, "", true);
  for (const char* normal : {"NORMALX", "NORMALY", "NORMALZ"}) DescribeNumber(normal, kw::pipeline::RealNumber().OrExpression());
  AddParameter("REFERENCE_SEGMENT", PARAM_TEXT, "LAB", true);
  AddParameter("PROJECTION_PLANE", PARAM_TEXT, "XY", true);
  AddParameter("USE_RIGHT_HAND_RULE", PARAM_TEXT, "TRUE", true);
  AddParameter("USE_0_TO_360_DEGREES", PARAM_TEXT, "TRUE", true);
}

std::unique_ptr<CCommandBase> CCommandSignalMathPlanarAngle::CreateInstance() const {
  return std::make_unique<CCommandSignalMathPlanarAngle>();
}

// Offers the points as bare names. With namesOnly set, WritePlanarAngleDialogValues stores TARGET
// and ORIGINAL for each point. EditParameters instead keeps the type::folder::name form.
bool CCommandSignalMathPlanarAngle::EditParametersDialog() {
  PlanarAngleDialogValues values = ReadPlanarAngleDialogValues(*this);
  std::vector<std::string> names, types, folders;
  GetSignalSelectionLists(*this, GetScriptText(), names, types, folders);
  values.points = names;
  values.namesOnly = true;
  return kw::events::EditThroughDialog<PlanarAngleDialogValues, CCommandSignalMathPlanarAngle>(
      *this, values, WritePlanarAngleDialogValues);
}

bool CCommandSignalMathPlanarAngle::EditParameters() {
  return kw::events::EditThroughDialog<PlanarAngleDialogValues, CCommandSignalMathPlanarAngle>(*this, ReadPlanarAngleDialogValues(*this), WritePlanarAngleDialogValues);
}

// Failures are collected in ok instead of returning at the first one, so the log shows a signal
// error and a RESULT_NAME error together. Exactly one result name is accepted, because the command
// fills one row per file.
bool CCommandSignalMathPlanarAngle::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  std::vector<std::string> names;
  properties.GetListValue("RESULT_NAME", names);
  if (names.empty()) {
    log.AddText("\tError! You must specify a RESULT_NAME for Compute_Planar_Angle!", LOG_INFORMATION);
    ok = false;
  } else if (names.size() > 1) {
    log.AddText("\tError! You must specify only one RESULT_NAME for Compute_Planar_Angle processing!",
                LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

// Returns false only for problems that concern the whole command, such as an unknown plane or no
// signals. A file whose points are absent or do not match is logged and skipped, and the method
// still returns true.
bool CCommandSignalMathPlanarAngle::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const CProcessingStep step = MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);

  const std::string resultName = GetValue("RESULT_NAME");
  const std::string folderText = GetValue("RESULT_FOLDER");
  const bool threePoint = GetBoolValue("COMPUTE_3PT_ANGLE");
  const bool rightHand = GetBoolValue("USE_RIGHT_HAND_RULE");
  const bool zeroTo360 = GetBoolValue("USE_0_TO_360_DEGREES");
  const std::string normalX = GetValue("NORMALX"), normalY = GetValue("NORMALY"),
                    normalZ = GetValue("NORMALZ");
  const std::string referenceSegment = GetValue("REFERENCE_SEGMENT");
  const ProjectionPlane plane = ProjectionPlaneFromName(GetValue("PROJECTION_PLANE"));
  if (plane == ProjectionPlane::None) {
    log.AddMessage(25061);
    return false;
  }
  // The per-file loop relies on this return: it falls back to signals.types.back(), which is
  // undefined on an empty vector.
  if (signals.types.empty()) {
    log.AddMessage(25062);
    return false;
  }
  if (signals.names.empty()) {
    log.AddMessage(25063);
    return false;
  }
  // The result is METRIC only when each input type is METRIC; one input of another type makes it
  // DERIVED.
  bool allMetric = true;
  for (SignalType type : signals.types) allMetric = allMetric && type == SignalTypes::METRIC;
  const SignalType resultType = allMetric ? SignalTypes::METRIC : SignalTypes::DERIVED;
  const bool processed = IsProcessedFolderName(folderText);
  const std::string folder = NormalizeFolderName(folderText);
  log.AddMessageArg(24025, SignalPath(log, resultType, processed, folder, resultName));

  const size_t points = threePoint ? 3 : 4;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    CRow* result = FindOrAddRow(fileName, resultName, resultType, processed, folder);
    if (!result) continue;
    // A row left from an earlier run is emptied before the inputs are checked. Samples that are
    // still empty at the end of the loop body therefore mean that this file failed.
    result->samples.clear();
    result->history.clear();
    result->componentsStored = result->componentsUsed = 1;

    std::vector<const CRow*> rows(points, nullptr);
    bool ok = true;
    // Stops at the first unusable point. A point beyond the resolved signals gets a null row and
    // is reported as not found, for example when a four-point angle is given three signals.
    for (size_t p = 0; p < points && ok; ++p) {
      rows[p] = p < signals.size() ? FindSelectedFileSignal(a, p, signals) : nullptr;
      const std::string name = p < signals.size() ? signals.names[p] : std::string();
      const SignalType type = p < signals.types.size() ? signals.types[p] : signals.types.back();
      const std::string path =
          rows[p] ? RowPath(log, *rows[p])
                  : SignalPath(log, type, p < signals.processed.size() && signals.processed[p],
                               p < signals.folders.size() ? signals.folders[p] : "", name);
      if (!rows[p]) {
        log.AddMessageArg(24017, path);
        ok = false;
      } else if (rows[p]->componentsStored <= 0 || rows[p]->GetFrameCount() == 0) {
        log.AddMessageArg(25065, path);
        ok = false;
      } else if (p > 0) {
        const int32_t n = rows[p]->GetFrameCount();
        // The first point sets the length. With 100 frames in the first row, a later row may have
        // 100 frames or a single one; 50 frames are refused. The message lists the earlier points,
        // nearest first, joined by OR.
        if (n != 1 && n != rows[0]->GetFrameCount()) {
          std::string others;
          for (size_t q = p; q-- > 0;) others += (others.empty() ? "" : " OR ") + RowPath(log, *rows[q]);
          log.AddMessageArgs(25066, path, others);
          ok = false;
        }
      }
    }

    if (ok) {
      const CRow& first = *rows[0];
      result->rate = first.rate;
      result->pointRate = first.pointRate;
      Point normal = {0, 0, 0};
      switch (plane) {
        case ProjectionPlane::ThreeDWithNormal:
          log.AddText("3D Angle Using Prescribed Normal Vector", LOG_INFORMATION);
          // When the expressions fail, the normal stays zero and the run continues: PlanarAngle
          // then finds no sign and gives angles from 0 to 180.
          if (EvaluatePrescribedNormal(fileName, normalX, normalY, normalZ, normal)) {
            log.AddString(
                FormatStdString("Normal (specified)\t: %f, %f, %f", normal[0], normal[1], normal[2]),
                LOG_INFORMATION);
            NormalizeVector3(normal.data());
            log.AddString(FormatStdString("Normal (unit)\t: %f, %f, %f", normal[0], normal[1], normal[2]),
                          LOG_INFORMATION);
          } else {
            log.AddText("The Normal Vector did not exist", LOG_INFORMATION);
          }
          break;
        case ProjectionPlane::ThreeD:
          log.AddText("3D Angle - No Normal, Always 0 to 180 degrees", LOG_INFORMATION);
          log.AddText("Normal (unit)\t: Not Defined for a 3D angle.", LOG_INFORMATION);
          break;
        default: {
          const char* name = plane == ProjectionPlane::YZ ? "YZ" : plane == ProjectionPlane::XZ ? "XZ" : "XY";
          // The normal is the positive axis that the plane leaves out. For XZ this is +Y, and X
          // cross Z is -Y, so under the right hand rule a quarter turn from +X to +Z reads 270,
          // not 90.
          normal[plane == ProjectionPlane::YZ ? 0 : plane == ProjectionPlane::XZ ? 1 : 2] = 1.0f;
          log.AddString(FormatStdString("\t2D Angle. Data Projected onto %s Plane", name), LOG_INFORMATION);
          log.AddString(FormatStdString("\tNormal (unit)\t: %f, %f, %f", normal[0], normal[1], normal[2]),
                        LOG_INFORMATION);
        }
      }
      if (rightHand) {
        log.AddText("\tUse Right Hand Rule", LOG_INFORMATION);
      } else {
        log.AddText("\tUse Left Hand Rule", LOG_INFORMATION);
        // Reversing the normal flips the sign test in PlanarAngle, so 90 turns into 270. Nothing
        // changes for the 3D plane, which does not read the normal.
        for (float& n : normal) n = -n;
      }

      // The reference segment: LAB, or a body segment (index above 0) of the file's model.
      const bool lab = EqualsNoCase(referenceSegment, "LAB");
      int32_t segment = -1;
      ZIdCapDataFile* motion = files->FindFile(fileName);
      if (!lab && motion && g_pWorkspaceModelList) {
        if (IWorkspaceLinkModel* model = g_pWorkspaceModelList->FindWorkspaceModel(motion->GetModelName()))
          segment = model->FindSegmentIndex(referenceSegment);
      }
      const bool resolved = lab || segment > 0;

      const int32_t frames = first.GetFrameCount();
      // Each frame starts out missing, so the continue statements below only have to skip the
      // frame. The vector has its full length from here on, which also keeps the row from being
      // deleted at the end.
      result->samples.assign(static_cast<size_t>(frames), kMissing);
      for (int32_t f = 1; f <= frames; ++f) {
        std::array<Point, 4> p{};
        bool missing = false;
        for (size_t k = 0; k < points; ++k) {
          p[k] = PointAt(*rows[k], f);
          missing = missing || Missing(p[k]);
        }
        if (missing) continue;
        // Without a usable reference the directions of a projected angle have no meaning, so the
        // frames stay missing. The plain 3D angle is still computed, since rotating both vectors
        // together does not change it.
        if (!resolved && plane != ProjectionPlane::ThreeD) continue;
        // A segment above 0 also means that motion is not null, because the index is only looked
        // up through motion.
        if (segment > 0) {
          // A frame outside the pose buffers, or without a valid pose, has no angle.
          const float* rs = motion->GetSegmentRotation(f, segment);
          const float* os = motion->GetSegmentPosition(f, segment);
          const float* rl = motion->GetSegmentRotation(f, 0);
          const float* ol = motion->GetSegmentPosition(f, 0);
          if (!rs || !os || !rl || !ol || motion->GetSegmentResidual(f, segment) < 0.0f) continue;
          for (size_t k = 0; k < points; ++k) p[k] = ToSegment(p[k], rs, rl, ol, os);
        }
        Point u, v;
        for (int i = 0; i < 3; ++i) {
          // With three points, both vectors start at the second one, the vertex: (1,0,0), (0,0,0),
          // (0,1,0) give 90 in XY, and a straight line gives 180. With four points, u runs from
          // the second to the first and v from the third to the fourth.
          u[i] = p[0][i] - p[1][i];
          v[i] = threePoint ? p[2][i] - p[1][i] : p[3][i] - p[2][i];
        }
        result->samples[static_cast<size_t>(f - 1)] = PlanarAngle(u, v, plane, normal, zeroTo360);
      }
    }

    if (result->samples.empty()) {
      log.AddMessageArg(25067, RowPath(log, *result));
      // Copied first, because the row that owns these strings is the one about to be deleted.
      const std::string name = result->signalName, file = result->fileName, rowFolder = result->folder;
      g_pDataTable->DeleteSignal(name, result->type, file, result->processed, rowFolder);
    } else {
      result->history.push_back(step);
    }
  }
  return true;
}

// Packs each point into one text, type::folder::name, which WritePlanarAngleDialogValues splits
// again. A point without a type or folder gets an empty part, which is filled with TARGET or
// ORIGINAL when written back.
PlanarAngleDialogValues ReadPlanarAngleDialogValues(const CCommandSignalMathPlanarAngle& command) {
  PlanarAngleDialogValues values;
  values.resultName = command.GetValue("RESULT_NAME");
  values.resultFolder = command.GetValue("RESULT_FOLDER");
  values.projectionPlane = command.GetValue("PROJECTION_PLANE");
  values.normalX = command.GetValue("NORMALX");
  values.normalY = command.GetValue("NORMALY");
  values.normalZ = command.GetValue("NORMALZ");
  values.rightHandRule = command.GetValue("USE_RIGHT_HAND_RULE");
  values.zeroTo360 = command.GetValue("USE_0_TO_360_DEGREES");
  values.threePoint = command.GetValue("COMPUTE_3PT_ANGLE");
  std::vector<std::string> names, types, folders;
  GetSignalSelectionLists(command, command.GetScriptText(), names, types, folders);
  for (size_t i = 0; i < names.size(); ++i) {
    values.points.push_back(FormatStdString("%s::%s::%s", i < types.size() ? types[i].c_str() : "",
                                             i < folders.size() ? folders[i].c_str() : "", names[i].c_str()));
  }
  return values;
}

void WritePlanarAngleDialogValues(CCommandSignalMathPlanarAngle& command,
                                  const PlanarAngleDialogValues& values) {
  command.SetValue("RESULT_NAME", values.resultName);
  command.SetValue("RESULT_FOLDER", values.resultFolder);
  command.SetValue("PROJECTION_PLANE", values.projectionPlane);
  command.SetValue("NORMALX", values.normalX);
  command.SetValue("NORMALY", values.normalY);
  command.SetValue("NORMALZ", values.normalZ);
  command.SetValue("USE_RIGHT_HAND_RULE", values.rightHandRule);
  command.SetValue("USE_0_TO_360_DEGREES", values.zeroTo360);
  command.SetValue("COMPUTE_3PT_ANGLE", values.threePoint);
  std::vector<std::string> types, folders, names;
  for (const std::string& text : values.points) {
    if (values.namesOnly) {
      types.push_back("TARGET");
      folders.push_back("ORIGINAL");
      names.push_back(text);
      continue;
    }
    std::string type, folder, name;
    // A name alone, type::name and type::folder::name are all accepted. Only the first two
    // separators split the text, so T::F::A::B yields the name A::B.
    const size_t a = text.find("::");
    if (a == std::string::npos) {
      name = text;  // a name alone
    } else {
      type = text.substr(0, a);
      const std::string rest = text.substr(a + 2);
      const size_t b = rest.find("::");
      if (b == std::string::npos) {
        name = rest;
      } else {
        folder = rest.substr(0, b);
        name = rest.substr(b + 2);
      }
    }
    types.push_back(type.empty() ? "TARGET" : type);
    folders.push_back(folder.empty() ? "ORIGINAL" : folder);
    names.push_back(name);
  }
  // Shortens a list whose entries are all equal, ignoring case, to one entry: three times TARGET
  // is stored as a single TARGET. A list with any difference keeps its full length, so its entries
  // still line up with the points.
  auto collapse = [](std::vector<std::string>& list) {
    if (!list.empty() && std::all_of(list.begin(), list.end(),
                                     [&](const std::string& s) { return EqualsNoCase(s, list[0]); }))
      list.resize(1);
  };
  if (!values.namesOnly) {
    collapse(types);
    collapse(folders);
    collapse(names);
  }
  command.SetListValue("SIGNAL_TYPES", types);
  command.SetListValue("SIGNAL_NAMES", names);
  command.SetListValue("SIGNAL_FOLDER", folders);
  // Comes after the last value is set, so that the script text handed to GetSignalSelectionLists
  // at the next edit carries the new lists.
  command.RefreshScriptText();
}

// Removes repeats that differ at most in case and keeps the first spelling and the order: A, a, B
// becomes A, B.
std::vector<std::string> PlanarAngleChoices(const std::vector<std::string>& points) {
  std::vector<std::string> choices;
  for (const std::string& point : points)
    if (std::none_of(choices.begin(), choices.end(), [&](const std::string& c) { return EqualsNoCase(c, point); }))
      choices.push_back(point);
  return choices;
}

// Returns the message to show, or an empty string when the points are acceptable. Box texts not
// yet in choices are added to the caller's list. The choices must arrive without repeats, as
// PlanarAngleChoices gives them; otherwise one point would be counted as two distinct ones.
std::string CheckPlanarAnglePoints(std::vector<std::string>& choices, const std::vector<std::string>& boxes,
                                   bool fourPoint) {
  for (const std::string& text : boxes)
    if (std::none_of(choices.begin(), choices.end(), [&](const std::string& c) { return EqualsNoCase(c, text); }))
      choices.push_back(text);
  const size_t used = std::min<size_t>(boxes.size(), fourPoint ? 4 : 3);
  std::vector<int> counts(choices.size(), 0);
  for (size_t c = 0; c < choices.size(); ++c)
    for (size_t p = 0; p < used; ++p) counts[c] += EqualsNoCase(choices[c], boxes[p]) ? 1 : 0;
  // A four-point angle may use a point twice, a three-point angle only once. At least three
  // distinct points are needed either way: A, B, A, C passes with four points, while A, B, A, B
  // has only two and is refused.
  const int limit = fourPoint ? 2 : 1;
  for (size_t c = 0; c < choices.size(); ++c)
    if (counts[c] > limit) return FormatMessageText1(fourPoint ? 25071 : 25073, choices[c]);
  const auto distinct = std::count_if(counts.begin(), counts.end(), [](int n) { return n >= 1; });
  if (distinct < 3) return GetMessageText(25072);
  return {};
}

namespace {
// The position in this array is the button number, so the order must match the buttons of the
// dialog.
constexpr const char* kProjections[5] = {"XY", "XZ", "YZ", "3D", "3DWN"};
}

int PlanarProjectionButton(const std::string& projection) {
  for (int i = 0; i < 5; ++i)
    if (EqualsNoCase(projection, kProjections[i])) return i;
  return -1;
}

// Returns the original text when no button is checked, so a projection that PlanarProjectionButton
// answered with -1 passes through unchanged.
std::string PlanarProjectionText(int checked, const std::string& original) {
  if (checked < 0 || checked > 4) return original;
  return kProjections[checked];
}

// Handles one live frame per call. The early returns append nothing; once the result row is found,
// a sample is appended whenever the engine has buffered frames, be it an angle or kMissing.
void CCommandSignalMathPlanarAngle::PrepareRealTime() {
  IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
  if (engine == nullptr) return;
  CProcessingLog log;
  log.minimumSeverity = 1;
  if (!CheckParameters(*this, log)) return;
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const auto truth = [this](const char* name) {
    const std::string text = GetValue(name);
    return EqualsNoCase(text, "TRUE") || text == "1";
  };
  const bool threePoint = truth("COMPUTE_3PT_ANGLE");
  const bool rightHand = truth("USE_RIGHT_HAND_RULE");
  const bool zeroTo360 = truth("USE_0_TO_360_DEGREES");
  const ProjectionPlane plane = ProjectionPlaneFromName(GetValue("PROJECTION_PLANE"));
  if (plane == ProjectionPlane::None || signals.types.empty() || signals.names.empty()) return;
  const std::string folderText = GetValue("RESULT_FOLDER");
  CRow* result = kw::workspace::LiveRow(*engine, GetValue("RESULT_NAME"), SignalTypes::DERIVED,
                                        IsProcessedFolderName(folderText), NormalizeFolderName(folderText), 1);
  if (result == nullptr) return;
  const size_t points = threePoint ? 3 : 4;
  std::array<Point, 4> p{};
  bool present = true;
  // Points are looked up by name alone. After the first failure the && chain makes no further
  // lookups, and it also guards the index when there are fewer names than points.
  for (size_t k = 0; k < points; ++k)
    present = present && k < signals.names.size() && kw::workspace::LiveTargetPosition(*engine, signals.names[k], p[k]);
  Point normal = {0, 0, 0};
  if (plane == ProjectionPlane::ThreeDWithNormal) {
    if (EvaluatePrescribedNormal(kRealTimeFileName, GetValue("NORMALX"), GetValue("NORMALY"), GetValue("NORMALZ"),
                                 normal))
      NormalizeVector3(normal.data());
  } else if (plane != ProjectionPlane::ThreeD) {
    normal[plane == ProjectionPlane::YZ ? 0 : plane == ProjectionPlane::XZ ? 1 : 2] = 1.0f;
  }
  if (!rightHand)
    for (float& n : normal) n = -n;
  // The reference: the laboratory, or a body segment of the active model at the pipeline's frame
  // (the middle of its recent poses, the frame of the delayed records), the laboratory at rest.
  const std::string reference = GetValue("REFERENCE_SEGMENT");
  const bool lab = EqualsNoCase(reference, "LAB");
  kw::workspace::LiveSegmentPoses poses;
  const bool segment = !lab && engine->FindLiveSegment(reference, poses);
  // Residual, rotation and origin must be read at this same index, or the points would be moved
  // with a pose of another frame.
  constexpr size_t kPipelinePose = 2;
  const bool resolved = lab || segment;
  if (segment && present) {
    // A segment without a pose at that frame gives no angle.
    if (poses.residuals[kPipelinePose] < 0.0f) present = false;
    // The live points are taken as laboratory coordinates, so identity and zero origin stand in
    // for the L pose and ToSegment reduces to R_s (p - o_s).
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const float origin[3] = {0, 0, 0};
    for (size_t k = 0; k < points && present; ++k)
      p[k] = ToSegment(p[k], poses.rotations[kPipelinePose].data(), identity, origin, poses.origins[kPipelinePose].data());
  }
  float angle = kMissing;
  // A frame without its points appends a missing value: the window stays in step with the frames.
  if (present && (resolved || plane == ProjectionPlane::ThreeD)) {
    Point u, v;
    for (int i = 0; i < 3; ++i) {
      u[i] = p[0][i] - p[1][i];
      v[i] = threePoint ? p[2][i] - p[1][i] : p[3][i] - p[2][i];
    }
    angle = PlanarAngle(u, v, plane, normal, zeroTo360);
  }
  if (engine->BufferedFrameCount() != 0) engine->AppendRealTimeSample(*result, angle);
}
