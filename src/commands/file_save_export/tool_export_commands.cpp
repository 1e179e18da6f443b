/*
 * Runs five script commands that write motion data for other tools: 3DSSPP batch text, Acclaim
 * skeleton and motion, HTR, a skeleton chain and a rotation test file. The trial exporters expand
 * a file list against the workspace, collect values for an open trial, hand them to a text builder
 * in kw::exporters and write the text through a ToolWrite call. They read the global workspace and
 * data table; the 3DSSPP command also changes them, adding metrics and rewriting a parameter
 * group. Inside the file loops a trial that fails a check usually makes the result false and the
 * loop moves on, so a false result can still leave files written.
 */
#include "commands/file_save_export/tool_export_commands.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <tuple>

#include "commands/file_save_export/tool_export_support.h"
#include "core/text_names.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "exporters/acclaim_files.h"
#include "exporters/batch_3dsspp.h"
#include "exporters/export_paths.h"
#include "exporters/htr_file.h"
#include "exporters/lifting_equation.h"
#include "exporters/tool_parameters.h"
#include "models/core/link_model_base.h"
#include "pipeline/file_patterns.h"
#include "pipeline/command_properties.h"
#include "pipeline/interaction.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "pipeline/parameter_numbers.h"

using kw::exporters::SegmentPose;
using kw::exporters::ToolExportDestination;
using kw::exporters::ToolExportFiles;
using kw::exporters::ToolExportModel;
using kw::exporters::ToolExportPath;
using kw::exporters::ToolFrameOfTime;
using kw::exporters::ToolSegmentPoses;
using kw::exporters::ToolWriteFile;

namespace {

// Compared with == throughout, so it has to be passed along unchanged: arithmetic on it would give
// a number that no longer tests as missing.
constexpr float kNoValue = kw::numerics::kMissing;

// The open motion file of the name, read first when only indexed; null when none.
ZIdCapDataFile* OpenMotionFile(const std::string& name) {
  // A missing workspace list gives the same null as an unknown name, so callers have one test to
  // make.
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
}

// False, with the warning and what C3D_FILE_NAME (given) named logged, when the expanded file list
// is empty.
bool ExportListFound(const std::vector<std::string>& list, const std::vector<std::string>& given, CProcessingLog& log) {
  if (!list.empty()) return true;
  log.AddEntry("WARNING! - File Export Failed!  File not found!", LOG_ERROR);
  // The list is empty by now and can no longer say what the user typed, which is why callers copy
  // the parameter before expanding it and pass that copy here.
  kw::pipeline::LogNoTrialNamed("C3D_FILE_NAME", given, log);
  return false;
}

// The open files of the list that belong to the model; empty, with the warning logged, when none.
std::vector<ZIdCapDataFile*> FilesOfModel(const std::vector<std::string>& names, const LinkModelBase& model,
                                          CProcessingLog& log) {
  std::vector<ZIdCapDataFile*> files;
  for (const std::string& name : names) {
    ZIdCapDataFile* file = OpenMotionFile(name);
    // Names that are not open are dropped silently here, as are trials of another model. The
    // result can be shorter than names and does not line up with it by index.
    if (file != nullptr && CompareNoCase(file->GetModelName(), model.GetName()) == 0) files.push_back(file);
  }
  if (files.empty())
    log.AddEntry("WARNING! - File Export Failed!  File not found that was associated with the LinkModel!", LOG_ERROR);
  return files;
}

}  // namespace

namespace kw::exporters {

// Looks the angle up at the event's frame and also records it as a one-value METRIC signal, in a
// folder named after eventLabel. Calling it therefore changes the data table. A missing table,
// missing angle signal or time without a frame is answered with a value rather than an error, so
// nothing is logged.
float ReadJointAngleAtEvent(float eventTime, const std::string& motionFile, const std::string& signal,
                            const std::string& sourceFolder, const std::string& eventLabel) {
  if (g_pDataTable == nullptr) return kNoValue;
  const bool processed = IsProcessedFolderName(sourceFolder);
  CRow* angle = g_pDataTable->FindSignal(motionFile, signal, SignalTypes::DERIVED, processed,
                                         NormalizeFolderName(FolderNameFromFlag(processed, sourceFolder)));
  const std::string folder = NormalizeFolderName(eventLabel);
  CRow* metric = g_pDataTable->FindSignal(motionFile, signal, SignalTypes::METRIC, true, folder);
  if (metric == nullptr) {
    // The row is owned here until AddSignal accepts it; release() then gives it up to the table.
    // If AddSignal refuses, the unique_ptr deletes the row, metric stays null and the angle is
    // still returned, just not recorded.
    auto made = std::make_unique<CRow>(motionFile, signal, folder, SignalTypes::METRIC, 1);
    made->componentsStored = made->componentsUsed = 1;
    if (g_pDataTable->AddSignal(made.get())) metric = made.release();
  }
  if (metric != nullptr) {
    // Emptied before the angle is checked: when the angle is missing, the metric is left without a
    // value instead of showing the one from an earlier run.
    metric->samples.clear();
    metric->history.clear();
  }
  if (angle == nullptr) return kNoValue;
  const int32_t frame = angle->TimeToFrame(eventTime);
  // Frames count from 1, so 0 or less means the time has no frame in this signal.
  float value = frame > 0 ? angle->GetValue(frame, 0) : kNoValue;
  value = ClampBatchJointAngle(signal, value);
  // The clamped value is stored, not the raw sample, so the metric shows the same number that the
  // caller receives.
  if (metric != nullptr) metric->samples.push_back(value);
  return value;
}

}  // namespace kw::exporters

// ---------------------------------------------------------------------------------------------
// Export_3DSSPP_Batch_File

CCommandExport3DSSPP::CCommandExport3DSSPP() {
  SetNames({"Export_3DSSPP_Batch_File"});
  Description = "Export Active Files to 3DSSPP Batch File Events = Origin, Max, Destination\n Units= Metric or Imperial";
  IsHidden = true;
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("ANALYST_NAME", PARAM_TEXT, "Analyst", true);
  AddParameter("ANALYST_COMMENTS", PARAM_TEXT, "Comments", true);
  AddParameter("UNITS", PARAM_TEXT, "METRIC", true);
  AddParameter("LOAD", PARAM_TEXT, "0", true);
  // LOAD is declared as text because it can hold a list: one load shared by the files, or one for
  // each file. Execute checks the count.
  DescribeNumber("LOAD", kw::pipeline::RealNumber().List().AtLeast(0));
  AddParameter("SEX", PARAM_TEXT, "FEMALE", true);
  AddParameter("EVENTS", PARAM_TEXT, "ORIGIN+DEST", true);
}

namespace {

// The 3DSSPP group of the file: texts as one-dimensional character parameters, the load in kg.
void Write3dssppGroup(C3DFile& file, const std::string& analyst, const std::string& comments,
                      const std::string& gender, float load) {
  // UNITS is METRIC whatever the command's own UNITS says, because Execute has already turned a
  // load given in pounds into kilograms.
  const std::pair<const char*, std::pair<std::string, const char*>> texts[] = {
      {"UNITS", {"METRIC", "Units"}},
      {"ANALYST", {analyst, "Analyst Name"}},
      {"COMMENTS", {comments, "Analyst Comments"}},
      {"GENDER", {gender, "Subject Gender"}}};
  for (const auto& [name, value] : texts) {
    file.DeleteParameter(name, "3DSSPP");
    // C3D keeps a parameter's dimension in one byte, so a character parameter cannot be longer
    // than 255; the text is cut to fit.
    file.WriteTextParameter(name, "3DSSPP", value.first.substr(0, 255), value.second);
  }
  file.DeleteParameter("LOAD", "3DSSPP");
  file.WriteFloatScalar("LOAD", "3DSSPP", load, "Load");
}

// The reason a target has no value at the origin or destination frame, empty when it has both.
std::string TargetAtEventsReason(CRow* target, float origin, float destination) {
  const std::string& name = target->signalName;
  // A target is a point, so one missing component out of the three makes the whole frame unusable.
  auto valued = [&](int32_t frame) {
    for (int c = 0; c < 3; ++c)
      if (target->GetValue(frame, c) == kNoValue) return false;
    return true;
  };
  // The origin is tested fully before the destination, so a target that fails at both events
  // reports the origin. The frame test must precede valued(), which would otherwise read a frame
  // that does not exist.
  const int32_t o = target->TimeToFrame(origin);
  if (o <= 0) return "\t\tOrigin Event Frame doesn't exist for " + name;
  if (!valued(o)) return "\t\t" + name + " has no value at ORIGIN";
  const int32_t d = target->TimeToFrame(destination);
  if (d <= 0) return "\t\tDestination Event Frame doesn't exist for " + name;
  if (!valued(d)) return "\t\t" + name + " has no value at DESTINATION";
  return {};
}

// The first value of the file's subject metric (MASS or HEIGHT, which a model keeps from the
// subject's mass and height); 0 after a warning naming the file and what the batch files take in
// its place when there is none, or it holds no positive value.
float SubjectMetric(const std::string& file, const char* metric, const char* command, const char* given,
                    const std::string& instead, CProcessingLog& log) {
  const CRow* row = g_pDataTable->FindSignal(file, metric, SignalTypes::METRIC, true, "");
  // The > 0 test also turns away a NaN, since such a comparison is false.
  if (row != nullptr && !row->samples.empty() && row->samples.front() > 0.0f) return row->samples.front();
  log.AddEntry(std::string("\t\tWarning! ") + file + " holds no " + metric + " metric of the subject (a model gives it once " +
                   command + " has given the " + given + "): the batch files give " + instead + ".",
               LOG_WARNING);
  return 0.0f;
}

// The first occurrence alone counts. An event that is absent and one that exists without times
// both come back as kNoValue, so the caller cannot tell them apart and reports both as not found.
float FirstEventTime(const std::string& file, const std::string& label) {
  const CRow* row = g_pDataTable->FindSignal(file, label, SignalTypes::EVENT_LABEL, false, "");
  return row == nullptr || row->samples.empty() ? kNoValue : row->samples.front();
}

}  // namespace

// For each open file this settles the texts and load, stores them in the C3D group, checks targets
// and events, computes the lift once and then writes an origin and a destination text as a pair. A
// name that is not open is skipped without affecting the result; a failed check on an open file
// makes the result false and the next file is tried.
bool CCommandExport3DSSPP::Execute(CProcessingLog& log, bool) {
  const std::string analystValue = GetValue("ANALYST_NAME");
  const std::string commentsValue = GetValue("ANALYST_COMMENTS");
  std::vector<std::string> events;
  GetListValue("EVENTS", events);
  // The first and last entries are the ones used later. ORIGIN+MAX+DEST is accepted, and MAX takes
  // no part.
  if (events.size() < 2) {
    log.AddEntry("\t\tWARNING! Command Aborted because the origin and destination Events must be specified", LOG_ERROR);
    return false;
  }
  // Metric is the fallback: a blank or misspelt UNITS counts as metric, and just "Imperial", in
  // any case, switches it.
  const bool metric = CompareNoCase(GetValue("UNITS"), "Imperial") != 0;
  std::vector<std::string> values, names;
  GetListValue("FILE_NAME", values);
  ExpandFileNameListMotion(values, names);
  if (names.empty() || g_pDataTable == nullptr) {
    log.AddEntry("\t\tWARNING! - Export_3DSSPP_Batch_File Failed!  File not found!", LOG_ERROR);
    return false;
  }
  std::vector<float> loads;
  for (const double number : kw::pipeline::NumberListOf(*this, "LOAD")) {
    float load = static_cast<float>(number);
    // From here on loads are in kilograms: an Imperial entry of 22 becomes 22 / 2.2 = 10.
    if (!metric) load /= 2.2f;
    loads.push_back(load);
  }
  // With several loads each belongs to the name at the same index, so the counts must match
  // exactly. Three files with two loads abort the command before any file is touched; three files
  // with one load share it.
  if (loads.size() > 1 && loads.size() != names.size()) {
    log.AddEntry("\t\tWarning! Processing Aborted because the number of files is not equal to the number of loads",
                 LOG_ERROR);
    return false;
  }
  const std::string sex = GetValue("SEX");
  bool result = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    ZIdCapDataFile* file = OpenMotionFile(name);
    if (file == nullptr) continue;
    log.AddMessageArg(24000, name);
    if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName());
    auto* c3d = dynamic_cast<C3DFile*>(file);
    // Stays at its defaults for a motion file that is not a C3D file, and those defaults then fill
    // whatever the command leaves blank.
    kw::exporters::Stored3dssppValues stored;
    if (c3d != nullptr) stored = kw::exporters::Read3dssppGroup(*c3d);
    // The command's text wins and the value stored in the file fills in for a blank one. The group
    // must be read before Write3dssppGroup below replaces it.
    const std::string analyst = analystValue.empty() ? stored.analyst : analystValue;
    const std::string comments = commentsValue.empty() ? stored.comments : commentsValue;
    const std::string gender = sex.empty() ? stored.gender : sex;
    // Anything other than MALE, including a blank gender, is treated as not male in the posture.
    const bool male = CompareNoCase(gender, "MALE") == 0;
    // loads[i] is indexed by the position in names, so a file skipped as not open still uses up
    // its load and the later ones stay matched. Without a LOAD entry the file's stored load is
    // used, with no unit conversion.
    float load = 0.0f;
    if (loads.size() == 1)
      load = loads.front();
    else if (loads.size() > 1)
      load = loads[i];
    else
      load = stored.load;
    // This runs ahead of the target and event checks, so a file that those checks drop has its
    // group changed in the workspace as well.
    if (c3d != nullptr) {
      Write3dssppGroup(*c3d, analyst, comments, gender, load);
      g_pWorkspaceFileList->SetModifiedFlag(true);
      log.AddEntry("\t\tThe 3DSSPP parameters of the file are changed in the workspace; save the workspace or "
                   "export the file to keep them.",
                   LOG_INFORMATION);
    }
    // The loop goes through all four targets so that the log names each one missing. A missing
    // target puts a null in the list, so the abandoned test must stay ahead of
    // TargetAtEventsReason, which dereferences its row.
    bool abandoned = false;
    std::vector<CRow*> targets;
    for (const char* target : {"RANK", "LANK", "RHAN", "LHAN"}) {
      CRow* row = g_pDataTable->FindSignal(name, target, SignalTypes::TARGET, true, "");
      if (row == nullptr) {
        log.AddEntry(std::string("\t\tProcessing Aborted for this file! Signal ") + target + " is missing", LOG_ERROR);
        abandoned = true;
      }
      targets.push_back(row);
    }
    const float origin = FirstEventTime(name, events.front());
    const float destination = FirstEventTime(name, events.back());
    if (abandoned) {
      result = false;
      continue;
    }
    // Has to come before the order test below: kNoValue is an ordinary float to the < operator and
    // would be compared as if it were a time.
    if (origin == kNoValue || destination == kNoValue) {
      if (origin == kNoValue) log.AddEntry("\t\tProcessing Aborted for this file. The Origin Event was not found", LOG_ERROR);
      if (destination == kNoValue)
        log.AddEntry("\t\tProcessing Aborted for this file. The Destination Event was not found", LOG_ERROR);
      result = false;
      continue;
    }
    // Equal times pass, so origin and destination may be the same instant.
    if (destination < origin) {
      log.AddEntry("\t\tProcessing Aborted for this file! The Origin Event is after the Destination Event", LOG_ERROR);
      result = false;
      continue;
    }
    // Every target is examined before giving up, so the log carries one reason for each that
    // fails.
    bool targetsValued = true;
    for (CRow* target : targets) {
      const std::string reason = TargetAtEventsReason(target, origin, destination);
      if (reason.empty()) continue;
      log.AddEntry(reason, LOG_ERROR);
      targetsValued = false;
    }
    if (!targetsValued) {
      log.AddEntry("\t\tProcessing Aborted for this file!", LOG_ERROR);
      result = false;
      continue;
    }
    kw::exporters::CRezovLiftingEquation lift(name, "REZOV", "PROCESSED", "RANK", "LANK", "RHAN", "LHAN");
    // The load and the units are set before Compute runs, and the result lines are read after it.
    // One calculation covers both events, so the two texts below end with the same result lines.
    lift.load = load;
    lift.metricUnits = metric;
    lift.Compute(origin, destination);
    kw::exporters::BatchPosture posture;
    posture.motionFile = name;
    posture.analyst = analyst;
    posture.comments = comments;
    posture.metric = metric;
    posture.male = male;
    posture.load = load;
    posture.mass = SubjectMetric(name, "MASS", "Set_Subject_Weight", "mass",
                                 "a body mass of " + kw::core::FormatFixed(kw::exporters::kBatchDefaultMass, 0) + " kg", log);
    // The metric is in metres and the posture wants centimetres: 1.75 becomes 175. The 0 that
    // stands for no height stays 0 through the multiplication.
    posture.height = SubjectMetric(name, "HEIGHT", "Set_Subject_Height", "height",
                                   "a height of " + kw::core::FormatFixed(kw::exporters::kBatchDefaultHeight, 0) + " cm",
                                   log) *
                      100.0f;
    // Drops folder and extension: a trial walk01.c3d gives walk01_O.txt and walk01_D.txt.
    const std::string base = kw::exporters::WithoutExtension(NameWithoutFolder(NativePath(name)));
    // Each text is one quoted field of the DES line: a quote or a line end in it would end the field.
    std::string refusal;
    for (const auto& [what, text] : {std::pair<const char*, const std::string*>{"motion file name", &posture.motionFile},
                                     {"analyst", &posture.analyst},
                                     {"comments", &posture.comments}})
      if (refusal.empty())
        refusal = kw::core::TextNameRefusal(kw::pipeline::ResolveOutputPath(base + "_O.txt", name), what, *text,
                                            kw::exporters::k3dssppFieldForm);
    if (!refusal.empty()) {
      log.AddEntry("\t" + refusal, LOG_ERROR);
      result = false;
      continue;
    }
    std::vector<std::pair<std::string, std::string>> pair;  // the origin's file and text, then the destination's
    for (const auto& [suffix, time, label] : {std::tuple{"_O.txt", origin, "3DSSPP_ORIGIN"},
                                              std::tuple{"_D.txt", destination, "3DSSPP_DEST"}}) {
      // Only the joints differ between the two passes; the rest of the posture is shared. Filling
      // them also leaves the angles in the data table under the 3DSSPP_ORIGIN or 3DSSPP_DEST
      // folder. The time and label are copied by name because C++17 does not let a lambda capture
      // a structured binding directly.
      posture.joints = kw::exporters::BatchJointSlots([&, time = time, label = label](const std::string& signal) {
        return kw::exporters::ReadJointAngleAtEvent(time, name, signal, "PROCESSED", label);
      });
      pair.emplace_back(kw::pipeline::ResolveOutputPath(base + suffix, name),
                        kw::exporters::Write3dssppBatchText(posture) + lift.ResultLines());
    }
    // The two postures of one lift: both written, or neither; the destination names the origin.
    if (!kw::exporters::ToolWriteFilePair(pair[0].first, pair[0].second, pair[1].first,
                                          kw::exporters::StampBatchDestination(pair[1].second, pair[0].second), log,
                                          true, kw::exporters::CheckBatchPair))
      result = false;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Export_Acclaim_File

CCommandExportAcclaim::CCommandExportAcclaim() {
  SetNames({"Export_Acclaim_File", "Export_Acclaim"});
  Description =
      "Export Acclaim filesExports ALL_FILES, TAGS, or Wildcards (*) to an Acclaim file.\nIf DESTINATION_FOLDER is "
      "empty, existing path is used";
  IsHidden = true;
  // Blank is meaningful for the events: without EVENT_START the range begins at the first frame,
  // and without EVENT_STOP it runs to the last.
  for (const char* name : {"LINK_MODEL_NAME", "C3D_FILE_NAME", "DESTINATION_FOLDER", "EVENT_START", "EVENT_STOP"})
    AddParameter(name, PARAM_TEXT, "", true);
}

namespace {

std::string UpperCopy(std::string text) {
  MakeUpper(text);
  return text;
}

// One entry of C3D_FILE_NAME: an open file, ALL_FILES, a pattern of "*" pieces (in any order, the
// calibration files left out) or a tag; a longer list as it is.
std::vector<std::string> ExpandAcclaimFileList(const std::vector<std::string>& list) {
  // Returning the list untouched leaves names that are not open to be dropped later by
  // FilesOfModel.
  if (list.size() != 1 || g_pWorkspaceFileList == nullptr) return list;
  CWorkspaceFileList& files = *g_pWorkspaceFileList;
  const std::string& entry = list.front();
  int32_t index = 0;
  // An exact open name is tried first, so a file whose name equals a tag is taken as the file.
  if (files.FindSortedName(entry, index)) return list;
  std::vector<std::string> names;
  if (CompareNoCase(entry, "ALL_FILES") == 0) {
    for (int32_t i = 0; i < files.GetRegisteredFileCount(); ++i) names.push_back(files.GetRegisteredNameAt(i));
    return names;
  }
  if (entry.find('*') != std::string::npos) {
    std::vector<std::string> pieces;
    std::string piece;
    // The added "*" closes the last piece, which would otherwise be lost. For gait*.c3d the pieces
    // are GAIT and .C3D.
    for (char c : entry + "*") {
      if (c != '*') {
        piece += c;
      } else if (!piece.empty()) {
        pieces.push_back(UpperCopy(piece));
        piece.clear();
      }
    }
    for (int32_t i = 0; i < files.GetRegisteredFileCount(); ++i) {
      const std::string name = files.GetRegisteredNameAt(i);
      const std::string upper = UpperCopy(name);
      // A piece may match anywhere in the name, so the pattern is not anchored at either end. A
      // lone "*" yields no pieces, and all_of over nothing is true, so each registered name is
      // taken.
      if (std::all_of(pieces.begin(), pieces.end(),
                      [&](const std::string& p) { return upper.find(p) != std::string::npos; }))
        names.push_back(name);
    }
    return names;
  }
  for (int32_t i = 0; i < files.GetRegisteredFileCount(); ++i) {
    ZIdCapDataFile* file = files.GetRegisteredFileAt(i);
    if (file != nullptr && file->IsInFileSet(entry)) names.push_back(files.GetRegisteredNameAt(i));
  }
  // A tag that matches nothing returns the entry itself, while a pattern that matches nothing
  // returns an empty list. The first is reported when FilesOfModel finds no trial, the second by
  // ExportListFound.
  return names.empty() ? list : names;
}

// Combines the model's calibration geometry with the trial's poses from first to last. A segment
// the model lacks comes back with present unset and no frames, so the caller can ask for the whole
// skeleton without testing each name.
kw::exporters::AcclaimSegment AcclaimSegmentOf(LinkModelBase& model, ZIdCapDataFile& file, const std::string& name,
                                               int first, int last) {
  kw::exporters::AcclaimSegment out;
  const int index = model.FindSegmentIndex(name);
  CSegment_Base* segment = index >= 0 ? model.segments[static_cast<std::size_t>(index)].get() : nullptr;
  if (segment == nullptr) return out;
  out.present = true;
  out.proximalEnd = segment->proximalEndPosition;
  out.distalEnd = segment->distalEndPosition;
  out.calibrationRotation = segment->currentRotation;
  out.length = segment->segmentLength;
  out.frames = ToolSegmentPoses(file, index, first, last);
  return out;
}

}  // namespace

// Works out a frame range for each trial of the model, gathers pelvis, legs and lab over that
// range, and writes skeleton and motion as a pair. An unknown model, an empty list or an unusable
// destination ends the command before anything is written.
bool CCommandExportAcclaim::Execute(CProcessingLog& log, bool) {
  const std::string modelName = GetValue("LINK_MODEL_NAME");
  LinkModelBase* model = ToolExportModel(modelName, false, false);
  if (model == nullptr) {
    log.AddMessageArg(24094, modelName);
    return false;
  }
  std::vector<std::string> list;
  GetListValue("C3D_FILE_NAME", list);
  // Kept as typed, because the expansion replaces the list and the messages have to name what the
  // user gave.
  const std::vector<std::string> named = list;
  list = ExpandAcclaimFileList(list);
  if (!ExportListFound(list, named, log)) return false;
  const std::vector<ZIdCapDataFile*> kept = FilesOfModel(list, *model, log);
  if (kept.empty()) {
    // A single item that named no open trial is kept as it was given: it is said as one.
    if (std::none_of(list.begin(), list.end(), [](const std::string& name) { return OpenMotionFile(name) != nullptr; }))
      kw::pipeline::LogNoTrialNamed("C3D_FILE_NAME", named, log, named.size() == 1);
    return false;
  }
  const std::string startEvent = GetValue("EVENT_START");
  const std::string stopEvent = GetValue("EVENT_STOP");
  const std::string given = GetValue("DESTINATION_FOLDER");
  std::string destination = given;
  if (!ToolExportDestination(destination, list.front(),
                             "\tWARNING! - File Export Failed!  Destination Folder Does Not Exist!", log))
    return false;
  bool result = true;
  for (ZIdCapDataFile* file : kept) {
    const std::string name = file->GetFileName();
    int start = 0, stop = 0;
    // An event that was not asked for counts as found, so only a requested event that is missing
    // can stop the trial below.
    bool startFound = startEvent.empty(), stopFound = stopEvent.empty();
    int32_t entry = 0;
    if (g_pDataTable != nullptr && g_pDataTable->FindFileEntry(name, entry)) {
      const float rate = file->GetPointRate();
      for (int32_t r = 0;; ++r) {
        const CRow* row = g_pDataTable->GetSignalAt(entry, SignalTypes::EVENT_LABEL, r);
        if (row == nullptr) break;
        // An event label without times is passed over and so remains not found.
        if (row->samples.empty()) continue;
        if (!startEvent.empty() && CompareNoCase(row->signalName, startEvent) == 0) {
          start = ToolFrameOfTime(row->samples[0], rate);
          startFound = true;
        }
        if (!stopEvent.empty() && CompareNoCase(row->signalName, stopEvent) == 0) {
          // When start and stop name the same event, the range runs from its first occurrence to
          // its second: times 1.0 and 2.0 s give the frames of 1.0 and 2.0 s. With a single
          // occurrence stopFound stays false and the trial is refused.
          if (CompareNoCase(stopEvent, startEvent) != 0) {
            stop = ToolFrameOfTime(row->samples[0], rate);
            stopFound = true;
          } else if (row->samples.size() > 1) {
            stop = ToolFrameOfTime(row->samples[1], rate);
            stopFound = true;
          }
        }
      }
    }
    // A range the trial does not have is not exported as the whole trial (as the HTR export).
    if (!startFound || !stopFound) {
      log.AddEntry("\tWarning! " + name + " is not exported: the range " + startEvent + " to " + stopEvent +
                       " is not found in it.",
                   LOG_WARNING);
      result = false;
      continue;
    }
    const int frames = std::max(file->m_FrameCount, 0);
    // 0 stands for "no event given" here, since frames count from 1.
    if (start == 0) start = 1;
    if (stop == 0) stop = frames;
    // std::clamp needs its upper bound to be no lower than its lower one, hence the max with 1. A
    // trial without frames gets start 1 and stop 0, which is a count of 0 and a loop that does not
    // run.
    start = std::clamp(start, 1, std::max(frames, 1));
    stop = std::clamp(stop, 0, frames);
    kw::exporters::AcclaimExport acclaim;
    const std::string shortName = file->GetShortFileName();
    acclaim.baseName = kw::exporters::WithoutExtension(shortName);
    acclaim.pelvis = AcclaimSegmentOf(*model, *file, "RPV", start, stop);
    const char* const right[3] = {"RTH", "RSK", "RFT"};
    const char* const left[3] = {"LTH", "LSK", "LFT"};
    for (int i = 0; i < 3; ++i) {
      acclaim.right[static_cast<std::size_t>(i)] = AcclaimSegmentOf(*model, *file, right[i], start, stop);
      acclaim.left[static_cast<std::size_t>(i)] = AcclaimSegmentOf(*model, *file, left[i], start, stop);
    }
    // A segment called Virtual Lab takes precedence and also supplies an orientation. Otherwise
    // the model's first segment serves when it is named Lab, and hasVirtualLab and labOrientation
    // keep their defaults.
    if (CSegment_Base* lab = model->FindSegment("Virtual Lab")) {
      acclaim.hasVirtualLab = true;
      acclaim.labOrientation = lab->currentRotation;
      acclaim.lab = AcclaimSegmentOf(*model, *file, "Virtual Lab", start, stop);
    } else if (!model->segments.empty() && CompareNoCase(model->segments[0]->GetName(), "Lab") == 0) {
      acclaim.lab = AcclaimSegmentOf(*model, *file, model->segments[0]->GetName(), start, stop);
    }
    // Both ends are included: frames 10 to 20 are 11 frames.
    acclaim.frameCount = stop - start + 1;
    for (int f = start; f <= stop; ++f) {
      CRow* slot = nullptr;
      // Preset to missing, so a frame for which GetDistEndPos writes nothing is stored as missing.
      // An entry is pushed for each frame regardless, which keeps entry f - start in step with
      // frame f.
      float end[3] = {kNoValue, kNoValue, kNoValue};
      file->GetDistEndPos("RPV", f, &slot, end);
      acclaim.pelvisDistalEnd.push_back({end[0], end[1], end[2]});
    }
    // The test is on the parameter as given, because destination went through
    // ToolExportDestination along with the first file's name. A blank parameter stays blank for
    // ToolExportPath, so the first trial's folder is not imposed on the others.
    const std::string target = given.empty() ? std::string() : destination;
    const std::string asf = ToolExportPath(name, target, ".asf");
    const std::string amc = ToolExportPath(name, target, ".amc");
    // The motion lies beside the skeleton file, which its skeleton line names as it lies (the file
    // a link there names).
    acclaim.skeletonFile = std::filesystem::path(kw::core::SafeWriteTarget(asf)).filename().string();
    // The skeleton's name is one word of its :name line, made from the trial's file name.
    std::string refusal = kw::core::TextNameRefusal(asf, "skeleton name", acclaim.baseName, kw::exporters::kAcclaimNameForm);
    if (refusal.empty())
      refusal = kw::core::TextNameRefusal(kw::core::WrittenBesidePath(asf, amc), "skeleton file name", acclaim.skeletonFile,
                                          kw::exporters::kAcclaimSkeletonFileForm);
    if (!refusal.empty()) {
      log.AddEntry("\t" + refusal, LOG_ERROR);
      result = false;
      continue;
    }
    // The skeleton text must exist first: the motion is stamped from it, and CheckAcclaimPair is
    // handed to the pair writer along with both texts.
    const std::string skeleton = kw::exporters::WriteAsfFile(acclaim);
    const std::string motion = kw::exporters::StampAcclaimMotion(kw::exporters::WriteAmcFile(acclaim), skeleton);
    if (!kw::exporters::ToolWriteFilePair(asf, skeleton, amc, motion, log, true, kw::exporters::CheckAcclaimPair))
      result = false;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Export_HTR_File and Export_FBX_File

CCommandExportHtr::CCommandExportHtr() {
  SetNames({"Export_HTR_File", "Export_HTR"});
  Description =
      "Export HTR fileExports ALL_FILES, TAGS, or Wildcards (*) to an HTR file.\nIf DESTINATION_FOLDER is empty, "
      "existing path is used";
  IsHidden = true;
  AddAliasedParameter({"LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
  AddParameter("C3D_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("DESTINATION_FOLDER", PARAM_TEXT, "", true);
  AddParameter("START_EVENT", PARAM_TEXT, "", true);
  AddParameter("END_EVENT", PARAM_TEXT, "", true);
  AddParameter("EULER_ROTATION_ORDER", PARAM_TEXT, "ZYX", true);
  AddParameter("GLOBAL_AXIS_OF_GRAVITY", PARAM_TEXT, "Z", true);
  AddParameter("BONE_LENGTH_AXIS", PARAM_TEXT, "Z", true);
  AddParameter("EXPORT_FOR_STUDIO_MAX", PARAM_TEXT, "FALSE", true);
}

// Builds the segment hierarchy once from the model, then for each trial finds the frame range,
// collects poses for the same segments and writes one file. The records fix the order of the
// segments, and the data is pushed in that same order.
bool CCommandExportHtr::Execute(CProcessingLog& log, bool) {
  LinkModelBase* model = ToolExportModel(GetValue("LINK_MODEL_NAME"), true, true);
  if (model == nullptr) {
    log.AddEntry("Error! - A model must be specified!", LOG_ERROR);
    return false;
  }
  std::vector<std::string> list;
  GetListValue("C3D_FILE_NAME", list);
  const std::vector<std::string> given = list;
  list = ToolExportFiles(list);
  if (!ExportListFound(list, given, log)) return false;
  const std::string studio = GetValue("EXPORT_FOR_STUDIO_MAX");
  const bool studioMax = CompareNoCase(studio, "TRUE") == 0 || CompareNoCase(studio, "YES") == 0;
  const std::string startEvent = GetValue("START_EVENT");
  const std::string endEvent = GetValue("END_EVENT");
  std::string destination = GetValue("DESTINATION_FOLDER");
  if (!ToolExportDestination(destination, list.front(),
                             "WARNING! - File Export Failed!  Destination Folder Does Not Exist!", log))
    return false;
  const std::vector<ZIdCapDataFile*> files = FilesOfModel(list, *model, log);
  if (files.empty()) return false;
  std::vector<kw::exporters::SkeletonSegmentRecord> records;
  // Returns false when the model lacks the segment, which lets the calls below be chained with &&
  // so that no child is listed without its parent.
  auto add = [&](const char* name, const char* parent) {
    if (model->FindSegment(name) == nullptr) return false;
    kw::exporters::SkeletonSegmentRecord record;
    record.name = name;
    record.parentName = parent;
    records.push_back(record);
    return true;
  };
  {
    // The pelvis goes in without a lookup, unlike the segments that add() appends, so it is the
    // one record the completeness test in the loop can find missing.
    kw::exporters::SkeletonSegmentRecord root;
    root.name = "RPV";
    root.parentName = "LAB";
    records.push_back(root);
  }
  // A model with RTH but no RSK gives the thigh alone: the second add() fails and RFT is not
  // tried.
  if (add("RTH", "RPV") && add("RSK", "RTH")) add("RFT", "RSK");
  if (add("LTH", "RPV") && add("LSK", "LTH")) add("LFT", "LSK");
  add("RTA", "RPV");
  bool result = true;
  for (ZIdCapDataFile* file : files) {
    // The answer depends on the model and not on the trial, so a missing segment ends the command
    // at the first file, before anything is written.
    const bool complete = std::all_of(records.begin(), records.end(),
                                      [&](const auto& r) { return model->FindSegment(r.name) != nullptr; });
    if (!complete) {
      log.AddEntry("WARNING! - File Export Failed!  At least one of the segments was not found!", LOG_ERROR);
      return false;
    }
    const int frames = std::max(file->m_FrameCount, 0);
    const float rate = file->GetPointRate();
    int first = 1, last = frames;
    if (!startEvent.empty() || !endEvent.empty()) {
      // -1 marks a side without a bound. A side still at -1 after the call falls back to the first
      // or last frame below, while kNoValue means the event was not found.
      float start = -1.0f, end = -1.0f;
      const bool placed = file->GetEventBoundedTimes(startEvent, endEvent, start, end);
      if (!placed || start == kNoValue || end == kNoValue) {
        log.AddEntry("\tWarning! " + file->GetFileName() + " is not exported: the range " + startEvent + " to " +
                         endEvent + " is not found in it.",
                     LOG_WARNING);
        result = false;
        continue;
      }
      first = start == -1.0f ? 1 : ToolFrameOfTime(start, rate);
      last = end == -1.0f ? frames : ToolFrameOfTime(end, rate);
      first = std::clamp(first, 1, std::max(frames, 1));
      last = std::clamp(last, 0, frames);
    }
    kw::exporters::HtrExport htr;
    htr.records = records;
    htr.studioMax = studioMax;
    htr.frameRate = rate;
    // A range whose end lies before its start counts as empty: 50 to 30 would give -19 and becomes
    // 0.
    htr.frameCount = std::max(last - first + 1, 0);
    for (const auto& record : records) {
      const int index = model->FindSegmentIndex(record.name);
      // The index needs no check because the completeness test above has already found each
      // record's segment in the model.
      const CSegment_Base& segment = *model->segments[static_cast<std::size_t>(index)];
      kw::exporters::HtrSegmentData data;
      data.calibrationOrigin = segment.currentOrigin;
      data.calibrationRotation = segment.currentRotation;
      data.length = segment.segmentLength;
      data.frames = ToolSegmentPoses(*file, index, first, last);
      htr.segments.push_back(std::move(data));
    }
    const std::string path = ToolExportPath(file->GetFileName(), destination, ".htr");
    // A failed write is remembered in the result, and the remaining trials are still exported.
    if (!ToolWriteFile(path, kw::exporters::WriteHtrFile(htr), log)) result = false;
  }
  return result;
}

CCommandExportFbx::CCommandExportFbx() {
  SetNames({"Export_FBX_File", "FBX"});
  Description =
      "Export FBX fileExports ALL_FILES, TAGS, or Wildcards (*) to an FBX file.\nIf DESTINATION_FOLDER is empty, "
      "existing path is used";
  IsHidden = true;
  AddAliasedParameter({"LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
  AddParameter("C3D_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("DESTINATION_FOLDER", PARAM_TEXT, "", true);
}

// The chain comes from the model alone and is built once. The trials differ just in their output
// path, frame count and frame rate.
bool CCommandExportFbx::Execute(CProcessingLog& log, bool) {
  LinkModelBase* model = ToolExportModel(GetValue("LINK_MODEL_NAME"), false, false);
  if (model == nullptr) {
    log.AddEntry("Error! - A model must be specified or active to set the subject weight!", LOG_ERROR);
    return false;
  }
  std::vector<std::string> list;
  GetListValue("C3D_FILE_NAME", list);
  const std::vector<std::string> given = list;
  list = ToolExportFiles(list);
  if (!ExportListFound(list, given, log)) return false;
  const std::vector<ZIdCapDataFile*> files = FilesOfModel(list, *model, log);
  if (files.empty()) return false;
  std::string destination = GetValue("DESTINATION_FOLDER");
  if (!ToolExportDestination(destination, list.front(),
                             "WARNING! - File Export Failed!  Destination Folder Does Not Exist!", log))
    return false;
  std::vector<kw::exporters::FbxChainSegment> chain;
  // Listed from the pelvis outwards along the right leg. All four are required: the first one
  // missing ends the command, with nothing written yet.
  for (const char* name : {"RPV", "RTH", "RSK", "RFT"}) {
    const CSegment_Base* segment = model->FindSegment(name);
    if (segment == nullptr) {
      log.AddEntry("WARNING! - File Export Failed!  At least one of the segments was not found!", LOG_ERROR);
      return false;
    }
    chain.push_back({segment->GetName(), segment->currentOrigin, segment->distalEndPosition, segment->segmentLength});
  }
  bool result = true;
  for (ZIdCapDataFile* file : files) {
    // The chain holds no frames: "_skeleton" keeps it apart from Export_HTR_File's <trial>.htr.
    const std::string path = ToolExportPath(file->GetFileName(), destination, "_skeleton.htr");
    const std::string text =
        kw::exporters::WriteFbxChainFile(chain, std::max(file->m_FrameCount, 0), file->GetPointRate());
    if (!ToolWriteFile(path, text, log)) result = false;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Test_Animation_Export

CCommandTestAnimationExport::CCommandTestAnimationExport() {
  SetNames({"Test_Animation_Export"});
  Description = "Creates an ASCII file containing a series of rotation matrices.\n";
  IsHidden = true;
  AddParameter("OUTPUT_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("FRAME_RATE", PARAM_REAL, "30", true);
  DescribeNumber("FRAME_RATE", kw::pipeline::RealNumber().Above(0));
}

bool CCommandTestAnimationExport::Execute(CProcessingLog& log, bool) {
  // Kept for the message alone, so that the user sees the text as typed and not the number read
  // from it.
  const std::string rateText = kw::pipeline::Trimmed(GetValue("FRAME_RATE"));
  const double rate = GetRealValue("FRAME_RATE");
  // Written as !(rate > 0) so that a NaN is refused too; rate <= 0 would let it through. The
  // second test refuses infinity.
  if (!(rate > 0.0) || !std::isfinite(rate)) {
    log.AddEntry("\tError! FRAME_RATE must be a number above 0, not \"" + rateText + "\"; no file was written.",
                 LOG_ERROR);
    return false;
  }
  std::string path = GetValue("OUTPUT_FILE_NAME");
  if (path.empty()) {
    // Created before the chooser is called, because it is asked afterwards whether the question
    // was already reported as unanswerable. If it was, message 25081 is left out and the user is
    // not told twice.
    const FileQuestion question;
    path = kw::pipeline::PipelineInteraction().ChooseSaveFile(
        "Test Animation Export", "Tab Delimited Ascii Files (*.txt)|*.txt|All Files (*.*)|*.*||", "txt");
    if (path.empty()) {
      if (!question.SaidUnanswerable()) log.AddMessage(25081);
      return false;
    }
  }
  // A typed path and a chosen one go through the same resolving step.
  path = kw::exporters::ResolveExportPath(path);
  return ToolWriteFile(path, kw::exporters::WriteRotationMatrixTestFile(static_cast<float>(rate)), log);
}
