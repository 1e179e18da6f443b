#include "exporters/opensim_files.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <tuple>
#include <vector>

#include "core/number_text.h"
#include "core/paths.h"
#include "core/program_messages.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "exporters/export_paths.h"
#include "models/core/link_model_base.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"
#include "workspace/document/folder_choice.h"
#include "workspace/workspace_model.h"

namespace kw::exporters {

namespace {

using kw::models::OpenSimFrame;
using kw::models::OpenSimVersion;

constexpr const char* kMotionColumns =
    "time\tpelvis_tx\tpelvis_ty\tpelvis_tz\tpelvis_tilt\tpelvis_list\tpelvis_rotation\thip_flexion_r\t"
    "hip_adduction_r\thip_rotation_r\tknee_angle_r\tankle_angle_r\tsubtalar_angle_r\tmtp_angle_r\thip_flexion_l\t"
    "hip_adduction_l\thip_rotation_l\tknee_angle_l\tankle_angle_l\tsubtalar_angle_l\tmtp_angle_l\tlumbar_extension\t"
    "lumbar_bending\tlumbar_rotation\tground_force_vx\tground_force_vy\tground_force_vz\tground_force_px\t"
    "ground_force_py\tground_force_pz\tl_ground_force_vx\tl_ground_force_vy\tl_ground_force_vz\tl_ground_force_px\t"
    "l_ground_force_py\tl_ground_force_pz\tground_torque_x\tground_torque_y\tground_torque_z\tl_ground_torque_x\t"
    "l_ground_torque_y\tl_ground_torque_z";
constexpr const char* kGroundColumns =
    "time\tground_force_vx\tground_force_vy\tground_force_vz\tground_force_px\tground_force_py\tground_force_pz\t"
    "l_ground_force_vx\tl_ground_force_vy\tl_ground_force_vz\tl_ground_force_px\tl_ground_force_py\t"
    "l_ground_force_pz\tground_torque_x\tground_torque_y\tground_torque_z\tl_ground_torque_x\tl_ground_torque_y\t"
    "l_ground_torque_z";
constexpr const char* kLineEnd = "\r\n";
// A scale-set file larger than this is not read.
constexpr std::uintmax_t kLargestScaleSet = 64u << 20;

std::string TrialStem(const std::string& trial) {
  const std::string stem = std::filesystem::path(NameWithoutFolder(NativePath(trial))).stem().string();
  return stem.empty() ? std::string("trial") : stem;
}

float FrameInterval(float rate) { return rate == 0.0f ? 1.0f : 1.0f / rate; }

float FrameTime(int32_t frame, float interval) { return static_cast<float>(frame - 1) * interval; }

// Value k of the frame (0 past the link's values).
double V(const OpenSimFrame& frame, size_t k) { return k < frame.values.size() ? frame.values[k] : 0.0; }

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The laboratory's medio-lateral, anterior-posterior and vertical components as OpenSim's
// x = anterior-posterior, y = vertical, z = medio-lateral.
void AppendTriple(std::vector<double>& out, const std::array<double, 3>& v) { out.insert(out.end(), {v[1], v[2], v[0]}); }

std::string JoinColumns(float time, const std::vector<double>& values) {
  std::string row = FormatStdString("%f", static_cast<double>(time));
  for (const double v : values) row += FormatStdString("\t%f", v);
  return row + kLineEnd;
}

// The joint values (6 to 20) from their neutral; the pelvis's (0 to 5) as they are.
constexpr size_t kFirstJointValue = 6;

std::string MotionRow(const kw::models::OpenSimExportSettings& settings, const OpenSimFrame& frame, float time,
                      const std::vector<double>& neutral) {
  const double subtalar = settings.subtalarZero ? 0.0 : 1.0;
  const auto joint = [&](size_t k) {
    return Degrees(V(frame, k) - (k >= kFirstJointValue && k < neutral.size() ? neutral[k] : 0.0));
  };
  std::vector<double> values = {V(frame, 1),
                                V(frame, 2),
                                V(frame, 0),
                                Degrees(V(frame, 3)),
                                Degrees(V(frame, 4)),
                                Degrees(V(frame, 5)),
                                joint(6),
                                joint(7),
                                joint(8),
                                joint(9),
                                joint(10),
                                subtalar * joint(11),
                                0.0,
                                joint(12),
                                -joint(13),
                                -joint(14),
                                joint(15),
                                joint(16),
                                subtalar * joint(17),
                                0.0,
                                joint(18) + settings.lumbarTilt,
                                joint(19),
                                joint(20)};
  AppendTriple(values, frame.rightForce);
  AppendTriple(values, frame.rightCop);
  AppendTriple(values, frame.leftForce);
  AppendTriple(values, frame.leftCop);
  AppendTriple(values, frame.rightTorque);
  AppendTriple(values, frame.leftTorque);
  return JoinColumns(time, values);
}

std::string GroundRow(const OpenSimFrame& frame, float time) {
  std::vector<double> values;
  for (const auto* v : {&frame.rightForce, &frame.rightCop, &frame.leftForce, &frame.leftCop, &frame.rightTorque,
                        &frame.leftTorque})
    AppendTriple(values, *v);
  return JoinColumns(time, values);
}

// The frames of the range, in order (a frame outside it writes nothing).
std::vector<const OpenSimFrame*> FramesInRange(int32_t startFrame, int32_t endFrame, const std::vector<OpenSimFrame>& frames) {
  std::vector<const OpenSimFrame*> rows;
  for (const OpenSimFrame& frame : frames)
    if (frame.frame >= startFrame && frame.frame <= endFrame) rows.push_back(&frame);
  return rows;
}

// The header of the 2.x forms: the range is the first and the last row's time (frames without a
// solved pose have no row). The motion file's angles are in degrees; a reader that would take them
// as radians reads "inDegrees=yes" (readers skip header lines they do not know).
std::string RangeHeader(const char* name, int columns, const std::vector<const OpenSimFrame*>& rows, float interval,
                        bool degrees) {
  std::string text = FormatStdString("name %s", name) + kLineEnd;
  text += FormatStdString("datacolumns %d", columns) + kLineEnd;
  text += FormatStdString("datarows %d", static_cast<int>(rows.size())) + kLineEnd;
  const float first = rows.empty() ? 0.0f : FrameTime(rows.front()->frame, interval);
  const float last = rows.empty() ? 0.0f : FrameTime(rows.back()->frame, interval);
  text += FormatStdString("range %f %f", static_cast<double>(first), static_cast<double>(last)) + kLineEnd;
  if (degrees) text += std::string("inDegrees=yes") + kLineEnd;
  return text + "endheader" + kLineEnd;
}

bool ReadWhole(const std::string& path, std::string& text) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kLargestScaleSet) return false;
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) return false;
  text.assign(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  return static_cast<bool>(in) || in.gcount() == static_cast<std::streamsize>(size);
}

// The files of one export (path, text, what each is), written whole and replacing their old files
// together, or none: each logged once all are written; false with the one that failed logged.
bool WriteLoggedSet(const std::vector<std::tuple<std::string, std::string, const char*>>& files, CProcessingLog& log) {
  // From the window too, the export never replaces a file the workspace has open or the program has read.
  const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
  std::vector<kw::core::PreparedWrite> prepared;
  prepared.reserve(files.size());
  const auto failed = [&](const std::string& path, const char* what, const kw::core::SafeWriteResult& result) {
    log.AddString("\tError! The OpenSim " + std::string(what) + " was not written: " + result.Describe(path) +
                      (files.size() > 1 && result.NothingWritten() ? "; none of the export's files was written." : ""),
                  LOG_ERROR);
    return false;
  };
  // The export is named for its first file; the others are written beside it, in their own places,
  // but for a file read that it writes back (the scale set), which is written where it was read.
  for (const auto& [path, text, what] : files) {
    prepared.push_back(prepared.empty() || kw::core::IsWriteBack(path)
                           ? kw::core::PrepareSafeWriteBytes(path, text)
                           : kw::core::PrepareSafeWriteBytesBeside(std::get<0>(files.front()), path, text));
    if (!prepared.back()) return failed(prepared.back().RequestedPath(), what, prepared.back().Result());
  }
  std::vector<kw::core::PreparedWrite*> writes;
  for (kw::core::PreparedWrite& write : prepared) writes.push_back(&write);
  if (const kw::core::SafeWriteResult result = kw::core::CommitTogether(writes); !result) {
    size_t at = 0;  // the file whose write failed (the first, where the commit failed before any)
    while (at + 1 < files.size() && prepared[at].RequestedPath() != result.failed) ++at;
    return failed(prepared[at].RequestedPath(), std::get<2>(files[at]), result);
  }
  // Each where it went: beside a first file named through a link, the files lie beside the file it names.
  for (size_t i = 0; i < files.size(); ++i)
    log.AddString("\tOpenSim " + std::string(std::get<2>(files[i])) + " written: " + prepared[i].RequestedPath(),
                  LOG_INFORMATION);
  return true;
}

std::string OutputFolder(const std::string& workspacePath) {
  if (!workspacePath.empty()) {
    const std::filesystem::path parent = std::filesystem::path(workspacePath).parent_path();
    return parent.empty() ? std::string("./") : parent.string() + "/";
  }
  return kw::document::ChooseFolder("Select the folder for the OpenSim files", "");
}

// The warning for a trial whose pelvis travels (over the rows written) further along the
// laboratory's medio-lateral axis than forward: OpenSim would see it walk sideways.
void WarnOfSidewaysWalk(const std::string& trial, const std::vector<const OpenSimFrame*>& rows, CProcessingLog& log) {
  if (rows.size() < 2 || rows.front()->values.size() < 2 || rows.back()->values.size() < 2) return;
  const double sideways = rows.back()->values[0] - rows.front()->values[0];
  const double forward = rows.back()->values[1] - rows.front()->values[1];
  constexpr double kWalked = 0.5;  // metres: less is no walk to judge
  if (std::hypot(sideways, forward) < kWalked || std::fabs(sideways) <= std::fabs(forward)) return;
  log.AddMessageArg(kw::messages::kOpenSimWalksSideways, trial);
}

}  // namespace

std::string OpenSimMotionName(const std::string& trial) { return TrialStem(trial) + ".mot"; }

std::string OpenSimGroundName(const std::string& trial) { return TrialStem(trial) + "_grf.mot"; }

std::string OpenSimMotionText(const kw::models::OpenSimExportSettings& settings, int32_t startFrame, int32_t endFrame,
                              const std::vector<OpenSimFrame>& frames, const std::vector<double>& neutral) {
  const float interval = FrameInterval(settings.pointRate);
  const std::vector<const OpenSimFrame*> rows = FramesInRange(startFrame, endFrame, frames);
  std::string text;
  if (settings.version == OpenSimVersion::kUpTo19) {
    text = std::string("first trial") + kLineEnd;
    text += FormatStdString("nRows=%d", static_cast<int>(rows.size())) + kLineEnd;
    text += std::string("nColumns=42") + kLineEnd + "inDegrees=yes" + kLineEnd + "endheader" + kLineEnd;
  } else {
    text = RangeHeader(OpenSimMotionName(settings.trialName).c_str(), 42, rows, interval, true);
  }
  text += std::string(kMotionColumns) + kLineEnd;
  for (const OpenSimFrame* frame : rows) text += MotionRow(settings, *frame, FrameTime(frame->frame, interval), neutral);
  return text;
}

std::string OpenSimGroundText(const kw::models::OpenSimExportSettings& settings, int32_t startFrame, int32_t endFrame,
                              const std::vector<OpenSimFrame>& frames) {
  if (settings.version != OpenSimVersion::k23AndNewer) return {};
  const float interval = FrameInterval(settings.pointRate);
  const std::vector<const OpenSimFrame*> rows = FramesInRange(startFrame, endFrame, frames);
  std::string text = RangeHeader(OpenSimGroundName(settings.trialName).c_str(), 19, rows, interval, false);
  text += std::string(kGroundColumns) + kLineEnd;
  for (const OpenSimFrame* frame : rows) text += GroundRow(*frame, FrameTime(frame->frame, interval));
  return text;
}

namespace {
constexpr std::string_view kMotionStampLine = "motionFileStamp=";
}  // namespace

std::string StampOpenSimGround(std::string ground, std::string_view motion) {
  const size_t end = ground.find(std::string("endheader") + kLineEnd);
  if (end == std::string::npos) return ground;
  ground.insert(end, std::string(kMotionStampLine) + kw::core::ContentHashText(motion) + kLineEnd);
  return ground;
}

PairCheck CheckOpenSimPair(std::string_view motion, std::string_view ground) {
  const size_t end = ground.find("endheader");
  return CheckStampLine(ground.substr(0, end == std::string_view::npos ? ground.size() : end), kMotionStampLine, motion);
}

std::string XmlElementText(const std::string& line, const std::string& tag) {
  const size_t p = line.find(tag);
  if (tag.empty() || p == std::string::npos) return {};
  const size_t start = p + tag.size() + 1;
  if (start >= line.size()) return {};
  std::string text = line.substr(start);
  const size_t close = text.find("</" + tag);
  if (close != std::string::npos) text.resize(close);
  return text;
}

std::string UpdateOpenSimScaleSet(const std::string& text, const std::array<float, 5>& factors) {
  // The lines with their own ends ("\n", "\r\n" or none for the last).
  struct Line {
    std::string body;
    std::string end;
  };
  std::vector<Line> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t next = text.find('\n', at);
    const size_t stop = next == std::string::npos ? text.size() : next;
    Line line{text.substr(at, stop - at), next == std::string::npos ? "" : "\n"};
    if (!line.end.empty() && !line.body.empty() && line.body.back() == '\r') {
      line.body.pop_back();
      line.end = "\r\n";
    }
    lines.push_back(std::move(line));
    at = next == std::string::npos ? text.size() : next + 1;
  }
  const float femurs = (factors[1] + factors[2]) * 0.5f;
  for (size_t i = 0; i < lines.size();) {
    if (lines[i].body.find("Scale name") == std::string::npos || i + 1 >= lines.size()) {
      ++i;
      continue;
    }
    const std::string scales = XmlElementText(lines[i + 1].body, "scales");
    if (scales.empty()) {
      i += 2;
      continue;
    }
    // The scales are three numbers apart by blanks, each read whole; any other text is left as it is.
    std::vector<std::string> words;
    for (size_t at = scales.find_first_not_of(" \t\r"); at != std::string::npos;) {
      const size_t end = std::min(scales.find_first_of(" \t\r", at), scales.size());
      words.push_back(scales.substr(at, end - at));
      at = scales.find_first_not_of(" \t\r", end);
    }
    std::vector<float> read;
    for (const std::string& word : words)
      if (const std::optional<double> number = kw::core::TypedNumber(word, kw::core::NumberPrecision::kSingle))
        read.push_back(static_cast<float>(*number));
    if (words.size() != 3 || read.size() != 3) {
      i += 2;
      continue;
    }
    float x = read[0], y = read[1], z = read[2];
    const std::string segment = i + 2 < lines.size() ? XmlElementText(lines[i + 2].body, "segment") : std::string();
    if (segment.empty()) {
      i += 3;
      continue;
    }
    const auto set = [&](float f) { x = y = z = f; };
    if (segment.find("pelvis") != std::string::npos) {
      set(factors[0]);
    } else if (segment.find("femur_r") != std::string::npos) {
      set(factors[1]);
    } else if (segment.find("femur_l") != std::string::npos) {
      set(factors[2]);
    } else if (segment.find("tibia_r") != std::string::npos) {
      set(factors[3]);
    } else if (segment.find("tibia_l") != std::string::npos) {
      set(factors[4]);
    } else {
      for (const char* body : {"torso", "calcn_r", "calcn_l", "toes_r", "toes_l"})
        if (segment.find(body) != std::string::npos) {
          set(femurs);
          break;
        }
    }
    lines[i + 1].body = FormatStdString("   <scales> %6.3f %6.3f %6.3f </scales>", static_cast<double>(x),
                                        static_cast<double>(y), static_cast<double>(z));
    i += 3;
  }
  std::string out;
  out.reserve(text.size() + 64);
  for (const Line& line : lines) out += line.body + line.end;
  return out;
}

bool OpenSimFileExport::Export(const kw::models::OpenSimExportSettings& settings, int32_t startFrame, int32_t endFrame,
                               const std::vector<OpenSimFrame>& frames, CProcessingLog& log) {
  if (FramesInRange(startFrame, endFrame, frames).empty()) {
    log.AddMessageArgs(kw::messages::kOpenSimNoSolvedFrame, settings.trialName,
                       FormatStdString("%d to %d", startFrame, endFrame));
    return false;
  }
  const std::string folder = OutputFolder(settings.workspacePath);
  if (folder.empty()) {
    log.AddString("\tError! No folder was chosen for the OpenSim files: nothing was written.", LOG_ERROR);
    return false;
  }
  WarnOfSidewaysWalk(settings.trialName, FramesInRange(startFrame, endFrame, frames), log);
  // The motion, its ground reactions and the scale set are one export: all are written, or none.
  std::vector<std::tuple<std::string, std::string, const char*>> files;
  files.emplace_back(folder + OpenSimMotionName(settings.trialName),
                     OpenSimMotionText(settings, startFrame, endFrame, frames, OpenSimNeutralValues()), "motion file");
  if (settings.version == OpenSimVersion::k23AndNewer) {
    // The ground reactions name the motion they belong to: a pair left of two exports is told
    // apart, and the next export says so before it replaces both.
    const std::string motionPath = std::get<0>(files.front());
    const std::string groundPath = kw::core::WrittenBesidePath(motionPath, folder + OpenSimGroundName(settings.trialName));
    const std::optional<std::string> oldMotion = ReadOldOutput(motionPath);
    const std::optional<std::string> oldGround = ReadOldOutput(groundPath);
    if (oldMotion && oldGround && CheckOpenSimPair(*oldMotion, *oldGround) == PairCheck::differs)
      WarnOfTornSet({motionPath, groundPath}, log);
    files.emplace_back(folder + OpenSimGroundName(settings.trialName),
                       StampOpenSimGround(OpenSimGroundText(settings, startFrame, endFrame, frames), std::get<1>(files.front())),
                       "ground reaction file");
  }
  // The scale set is optional: one beside the files is brought up to the subject; without one
  // the motion files stand alone, and the log says so.
  const std::string path = folder + kOpenSimScaleSetName;
  constexpr const char* kScaleSetKind = "OpenSim scale set";
  std::string text;
  bool scaleSet = false;
  {
    const kw::platform::ScopedReadKind reading(kScaleSetKind);
    scaleSet = ReadWhole(path, text);
  }
  if (!scaleSet) {
    if (!WriteLoggedSet(files, log)) return false;
    log.AddMessageArg(kw::messages::kOpenSimNoScaleSet, path);
    return true;
  }
  // The scale set read is written back brought up to the subject.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kScaleSetKind);
  files.emplace_back(path, UpdateOpenSimScaleSet(text, settings.scaleFactors), "scale set file");
  return WriteLoggedSet(files, log);
}

std::vector<double> OpenSimNeutralValues() {
  const auto* model = dynamic_cast<const LinkModelBase*>(g_pOpenSimExportModel);
  if (model == nullptr || model->selectedIKLink < 0) return {};
  const size_t link = static_cast<size_t>(model->selectedIKLink);
  return link < model->ikCalibrationValues.size() ? model->ikCalibrationValues[link] : std::vector<double>();
}

void InstallOpenSimFileExport() {
  static OpenSimFileExport exporter;
  kw::models::SetOpenSimMotionExport(&exporter);
}

}  // namespace kw::exporters
