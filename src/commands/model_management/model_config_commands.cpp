/*
 * Four script commands work on models and their landmarks: they set the frames of a static
 * calibration and rebuild the model, close models, copy a landmark into a marker signal, and write
 * a landmark as a database entry. Each constructor registers the command's names and parameters,
 * and Execute does the work through the workspace lists and the global data table. Parsing the
 * calibration range and composing the database text are free functions that need no running
 * command. The function at the end registers the four commands and those of the muscle mapping.
 */
#include "commands/model_management/model_config_commands.h"
#include "commands/model_management/muscle_mapping.h"

#include <optional>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "commands/model_building/landmark_commands.h"
#include "core/refusal_line.h"
#include "core/text_names.h"
#include "core/number_text.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/link_model_base.h"
#include "models/core/model_results.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/output_paths.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "pipeline/parameter_numbers.h"

namespace kw::models {
namespace {

using Point = std::array<float, 3>;
// Marks a coordinate without data. A float holds this whole number exactly, so comparing with ==
// is reliable.
constexpr float kNoData = -999999.0f;

// Writes a point as a "+" list, the same form as the marker defaults such as "1 + 0 + 0".
std::string Fixed3(const Point& p) {
  return kw::core::FormatFixed(p[0]) + " + " + kw::core::FormatFixed(p[1]) + " + " + kw::core::FormatFixed(p[2]);
}

}  // namespace

// ===================== Assign_Range_For_Subject_Calibration =====================

CCommandAssignRangeForSubjectCalibration::CCommandAssignRangeForSubjectCalibration() {
  SetNames({"Assign_Range_For_Subject_Calibration"});
  Description = "Assigns the range of frames to use for the subject calibration.\n";
  Description += "RANGE= ALL_FRAMES or RANGE=START+END.\n";
  Description += "Wildcards (*) can be used for the MODEL_NAME.";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "MODEL_NAME", "CALIBRATION_FILE_NAME"}, "", PARAM_TEXT,
                      true);
  AddParameter("RANGE", PARAM_TEXT, "ALL_FRAMES", true);
  DescribeNumber("RANGE", CalibrationRangeRule());
}

// The rule describes RANGE as up to two frames or one of the listed words. It knows no trial, so
// CalibrationRangeOf checks the frames against a trial's length.
kw::pipeline::NumberRule CalibrationRangeRule() {
  kw::pipeline::NumberRule rule = kw::pipeline::FrameNumber().List(2);
  rule.words = "ALL_FRAMES|EOF*";
  return rule;
}

bool CalibrationRangeOf(const CCommandProperties& properties, const std::string& trialName, int64_t last,
                        int32_t& start, int32_t& end, CProcessingLog& log) {
  // Zero for both is the answer for the whole trial, and also what the caller finds after a
  // refusal; only the return value tells the two apart.
  start = end = 0;
  const std::string text = kw::pipeline::Trimmed(properties.GetValue("RANGE"));
  if (text.empty() || SameText(text, "ALL_FRAMES")) return true;
  const std::vector<std::string> items = kw::pipeline::NumberListItems(text);
  // Both stay empty unless the text has exactly two items, so one number or three numbers end in
  // the same refusal as a frame outside the trial.
  std::optional<int64_t> first, second;
  if (items.size() == 2) {
    first = kw::pipeline::FrameNamed(items[0], trialName, last);
    second = kw::pipeline::FrameNamed(items[1], trialName, last);
  }
  // In a trial of 300 frames, 10+250 is accepted, while 250+10, 0+50 and 10+301 are refused. The
  // tests for an empty value come first because the later ones read the values.
  if (!first || !second || *first < 1 || *second > last || *second < *first) {
    log.AddString(kw::pipeline::NumberRefusalLine("RANGE", text,
                                                  "which names no frames of " + trialName + " (frames 1 to " +
                                                      std::to_string(last) + ")",
                                                  "the calibration range is unchanged"),
                  LOG_ERROR);
    return false;
  }
  start = static_cast<int32_t>(*first);
  end = static_cast<int32_t>(*second);
  return true;
}

// Nothing is checked in advance; Execute reports a missing range, model or calibration file
// itself.
bool CCommandAssignRangeForSubjectCalibration::CheckParameters(CCommandProperties& /*properties*/,
                                                               CProcessingLog& /*log*/) {
  return true;
}

bool CCommandAssignRangeForSubjectCalibration::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // The model's notices become lines of the command's log.
  kw::models::NoticeLogScope notices(log);
  std::string name = GetValue("CALIBRATION_FILE_NAME");
  std::vector<std::string> names;
  ExpandFileNamesModels(name, names);
  // A wildcard is replaced by the model it matches only if it matches exactly one.
  if (names.size() == 1) {
    name = names.front();
  } else {
    log.AddString("ERROR! - You must specify a file name!", LOG_INFORMATION);
  }
  // CalibrationRangeOf would read a blank RANGE as the whole trial. This test stops a blank one
  // first, so the whole trial has to be asked for with ALL_FRAMES, which is also the default.
  if (TrimmedBlanks(GetValue("RANGE")).empty()) {
    log.AddString("WARNING!! no range was specified", LOG_INFORMATION);
    return false;
  }
  IWorkspaceLinkModel* model = WorkspaceModelNamed(name);
  if (model == nullptr) {
    log.AddString("\tError! Model file " + name + " is not present.", LOG_INFORMATION);
    return false;
  }
  auto* staticModel = dynamic_cast<LinkModelWithStaticBase*>(model);
  // A model without a static base has no calibration range to set, so the command ends as a
  // success and changes nothing.
  if (staticModel == nullptr) return true;
  ZIdCapDataFile* calibration =
      g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(name) : nullptr;
  if (calibration == nullptr) {
    log.AddString("\tError! Calibration file " + name + " is not loaded.", LOG_INFORMATION);
    return false;
  }
  int32_t start = 0, end = 0;
  // The range is read before the first setter is called, so a refused range leaves the model's
  // earlier one in place.
  if (!CalibrationRangeOf(*this, name, calibration->m_FrameCount, start, end, log)) return false;
  // ALL_FRAMES clears an earlier range (0 asks the calibration for the whole trial).
  staticModel->SetCalibrationStartFrame(start);
  staticModel->SetCalibrationEndFrame(end);
  // The order matters: the calibration needs the new range, the model is built from the
  // calibration, and the assigned files are recomputed from the rebuilt model.
  staticModel->CalibrateFromStaticTrial(calibration, 1);
  staticModel->BuildModel(log);
  staticModel->RecomputeAssignedFiles(log);
  return true;
}

// ===================== Close_Model_File =====================

CCommandCloseModelFile::CCommandCloseModelFile() {
  SetNames({"Close_Calibration_File", "Close_Model_File"});
  Description = "Close an open model and calibration file.";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME"}, "", PARAM_TEXT, false);
}

bool CCommandCloseModelFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandCloseModelFile::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  std::vector<std::string> values, names;
  GetListValue("CALIBRATION_FILE_NAME", values);
  // One item of the list may expand to several models, and each is closed in turn. A model that
  // cannot be closed is logged, the rest are still tried, and the command returns true.
  ExpandFileNameListModels(values, names);
  for (const std::string& name : names) {
    if (!RemoveFileFromWorkspace(name))
      log.AddString("\tError! Cannot close model file " + name, LOG_INFORMATION);
  }
  return true;
}

// ===================== Create_Marker_From_Landmark =====================

CCommandCreateMarkerFromLandmark::CCommandCreateMarkerFromLandmark() {
  SetNames({"Create_Marker_From_Landmark", "Create_Tracking_Marker_From_Landmark"});
  Description = "Create Marker From Landmark";
  IsHidden = true;
  AddParameter("LANDMARK_NAME", PARAM_TEXT, "", false);
  AddParameter("NEW_MARKER_NAME", PARAM_TEXT, "", false);
}

bool CCommandCreateMarkerFromLandmark::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandCreateMarkerFromLandmark::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string landmarkName = GetValue("LANDMARK_NAME");
  if (landmarkName.empty()) return CommandFailed(log, *this, "no LANDMARK_NAME was given; no marker was made.");
  const std::string markerName = GetValue("NEW_MARKER_NAME");
  if (markerName.empty()) return CommandFailed(log, *this, "no NEW_MARKER_NAME was given; no marker was made.");
  if (g_pWorkspaceFileList == nullptr || g_pDataTable == nullptr) return true;
  CWorkspaceFileList& files = *g_pWorkspaceFileList;
  // The command works on the files selected in the workspace and takes no file parameter.
  for (int32_t i = 0; i < files.GetSelectedCount(); ++i) {
    const std::string name = files.GetSelectedName(i);
    ZIdCapDataFile* file = files.FindFile(name);
    if (file == nullptr) continue;
    log.AddString("\tFile:      \t" + name, LOG_INFORMATION);
    const CRow* landmark = g_pDataTable->FindSignal(file->GetFileName(), landmarkName, SignalTypes::LANDMARK, false, "");
    // A selected file without this landmark is passed over; its log shows only the file line.
    if (landmark == nullptr) continue;
    // A marker that already has the new name is refilled in place, so running the command again
    // does not add a second one.
    CRow* marker = g_pDataTable->FindSignal(file->GetFileName(), markerName, SignalTypes::TARGET, false, "");
    // Null for a trial that is not a C3D file. Such a trial gets a plain row in the data table and
    // has no parameter groups to update.
    auto* c3d = dynamic_cast<C3DFile*>(file);
    // Five values per frame (x, y, z, residual, camera mask) over the file's frames, at its rate.
    const auto fill = [&](CRow& row) {
      // A negative frame count would become a huge size in the cast below, so it is taken as zero.
      const int32_t frames = std::max(file->m_FrameCount, 0);
      row.history.clear();
      row.componentsStored = FloatsStoredForType(SignalTypes::TARGET);
      row.componentsUsed = ComponentsUsedForType(SignalTypes::TARGET);
      row.rate = row.pointRate = file->GetPointRate();
      row.samples.assign(static_cast<size_t>(frames) * 5, 0.0f);
      for (int32_t f = 1; f <= frames; ++f) {
        // Frames count from 1 and take five floats each, so frame 3 starts at float 10.
        float* sample = row.samples.data() + static_cast<size_t>(f - 1) * 5;
        for (int32_t c = 0; c < 3; ++c) {
          const float value = landmark->GetValue(f, c);
          // A negative residual marks a C3D point as invalid. One missing coordinate is enough to
          // mark the frame, and a frame with data keeps the zero set by assign.
          if (value == kNoData) sample[3] = -1.0f;
          sample[c] = value;
        }
      }
    };
    bool grouped = false;  // the trial's groups written with the marker's add
    if (marker == nullptr && c3d != nullptr) {
      // A marker the trial's section has no room for would refuse every later save of it.
      std::string unwritten;
      // Creating, filling and updating the groups happen inside one call, so the file takes the
      // marker as a whole or refuses it. After a refusal the loop goes on with the next file.
      const bool added = c3d->AddItemsTogether(
          [&] {
            c3d->CreateEmptyTarget(false, markerName, "Kestrova Virtual Marker");
            // The new row is fetched by name through the same lookup as before; if it is not
            // found, marker stays null and the error below is reported.
            marker = g_pDataTable->FindSignal(file->GetFileName(), markerName, SignalTypes::TARGET, false, "");
            if (marker != nullptr) fill(*marker);
            c3d->UpdateParameterGroups();
            grouped = true;
          },
          unwritten);
      if (!added) {
        kw::core::LogRefusal(log, name + " is left as it was: " + unwritten + ".");
        continue;
      }
    } else if (marker == nullptr) {
      auto row = std::make_unique<CRow>(file->GetFileName(), markerName, "", SignalTypes::TARGET, 0);
      // Ownership passes to the table only when it accepts the row; a refused row is freed by the
      // unique_ptr and marker stays null.
      if (g_pDataTable->AddSignal(row.get())) marker = row.release();
      if (marker != nullptr) fill(*marker);
    } else {
      // The old samples are replaced completely, including their number and rate.
      fill(*marker);
    }
    if (marker == nullptr) {
      log.AddString("\tError! The marker " + markerName + " could not be created in " + name + ".", LOG_ERROR);
      // Failing to create the marker ends the whole loop, whereas a refusal by a C3D file only
      // skips that file.
      break;
    }
    // This covers a C3D marker that already existed and was refilled; for a new one the groups
    // were updated during the add.
    if (c3d != nullptr && !grouped) c3d->UpdateParameterGroups();
  }
  return true;
}

// ===================== Save_Landmark_To_Qelvo_Database =====================

std::string LandmarkDatabaseEntryText(const LandmarkDatabaseEntry& entry) {
  // The entry is itself a script command: comment lines start with "!", each parameter with "/",
  // and the ";" at the end closes it.
  std::string text = "\n! ---------------------------------\n";
  text += "! Created or Modified in Kestrova\n";
  text += "! ---------------------------------\n";
  text += "\nAdd_Qelvo_Database_Landmark\n";
  text += "/LANDMARK_NAME=" + entry.landmarkName + "\n";
  text += "/LANDMARK_LOCATION=" + Fixed3(entry.location) + "\n";
  text += "/LINK_MODEL_NAME=" + entry.modelName + "\n";
  text += "/SEGMENT_NAME=" + entry.segmentName + "\n";
  text += "/LINKMODEL_MARKER_NAMES=";
  // The loop stops at the shorter list, so a name is written only if it has a marker position.
  for (size_t i = 0; i < entry.markers.size() && i < entry.markerNames.size(); ++i)
    text += (i > 0 ? " + " : "") + entry.markerNames[i];
  text += "\n";
  for (size_t i = 0; i < 3 && i < entry.markers.size(); ++i)
    text += "/QELVO_MARKER" + std::to_string(i + 1) + "=" + Fixed3(entry.markers[i]) + "\n";
  // The fourth marker is optional. With three markers its line is still written, but as a comment
  // without a value.
  text += entry.markers.size() > 3 ? "/QELVO_MARKER4=" + Fixed3(entry.markers[3]) + "\n" : "! /QELVO_MARKER4=\n";
  text += entry.scaleML ? "/SCALE_QELVO_ML=true\n" : "/SCALE_QELVO_ML=false\n";
  text += entry.scaleAxial ? "/SCALE_QELVO_AXIAL=true\n" : "/SCALE_QELVO_AXIAL=false\n";
  text += ";";
  return text;
}

CCommandSaveLandmarkToQelvoDatabase::CCommandSaveLandmarkToQelvoDatabase() {
  SetNames({"Save_Landmark_To_Qelvo_Database"});
  Description = "Save Landmark To Qelvo Database";
  IsHidden = true;
  AddParameter("SAVE_QELVO_FILENAME", PARAM_TEXT, "", true);
  AddParameter("LANDMARK_NAME", PARAM_TEXT, "", false);
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter("SEGMENT_NAME", PARAM_TEXT, "", false);
  AddParameter("LINKMODEL_MARKER_NAMES", PARAM_TEXT, "", false);
  // The first three markers have default positions; the fourth is empty, which Execute reads as
  // not given.
  AddParameter("QELVO_MARKER1", PARAM_REAL, "1 + 0 + 0", false);
  AddParameter("QELVO_MARKER2", PARAM_REAL, "0 + 0 + -1", false);
  AddParameter("QELVO_MARKER3", PARAM_REAL, "0 + 0 + 1", false);
  AddParameter("QELVO_MARKER4", PARAM_REAL, "", true);
  for (const char* marker : {"QELVO_MARKER1", "QELVO_MARKER2", "QELVO_MARKER3", "QELVO_MARKER4"})
    DescribeNumber(marker, kw::pipeline::RealNumber().List());
  AddParameter("SCALE_QELVO_ML", PARAM_SWITCH, "false", true);
  AddParameter("SCALE_QELVO_AXIAL", PARAM_SWITCH, "true", true);
}

bool CCommandSaveLandmarkToQelvoDatabase::CheckParameters(CCommandProperties& /*properties*/,
                                                          CProcessingLog& /*log*/) {
  return true;
}

bool CCommandSaveLandmarkToQelvoDatabase::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // Logs the reason and returns false, so each check below can leave with a single return.
  auto fail = [&log](const std::string& reason) {
    log.AddString("\tError! The landmark was not saved to the database: " + reason, LOG_ERROR);
    return false;
  };
  const std::string modelName = GetValue("CALIBRATION_FILE");
  if (modelName.empty()) return fail("no model was named.");
  LinkModel_Hybrid* model = CalibrationFileModel(modelName);
  if (model == nullptr) return fail("the model " + modelName + " or its calibration file is not in the workspace.");
  CSegment_Base* segment = model->FindSegment(SegmentKeyName(GetValue("SEGMENT_NAME")));
  if (segment == nullptr) return fail("the segment " + GetValue("SEGMENT_NAME") + " does not exist.");
  std::vector<Point> given;  // millimetres, as given
  // Markers 1 to 3 must each hold three numbers and only the fourth may be empty, so after the
  // loop there are three or four positions.
  for (int i = 1; i <= 4; ++i) {
    std::vector<float> values;
    GetDoubleListValue("QELVO_MARKER" + std::to_string(i), values);
    if (i == 4 && values.empty()) break;
    if (values.size() != 3) return fail("QELVO_MARKER" + std::to_string(i) + " does not hold three numbers.");
    given.push_back({values[0], values[1], values[2]});
  }
  const size_t n = given.size();
  std::vector<std::string> names;
  GetListValue("LINKMODEL_MARKER_NAMES", names);
  for (std::string& name : names) name = TrimmedBlanks(name);
  // Each position needs a name. Surplus names are cut off by the resize: five names with three
  // positions keep the first three.
  if (names.size() < n) return fail("LINKMODEL_MARKER_NAMES names fewer markers than the database.");
  names.resize(n);
  const std::string landmarkName = GetValue("LANDMARK_NAME");
  // Each name is the value of one "/NAME=" line of the entry (the marker names a "+" list), which
  // the database's reader cuts at its separators and trims.
  constexpr kw::core::TextNameForm nameForm{"a landmark database entry", ";!\"", true, true};
  constexpr kw::core::TextNameForm markerForm{"a landmark database entry", ";!\"+", true, true};
  for (const std::string& text : {landmarkName, modelName, segment->GetName()}) {
    if (const std::string fault = kw::core::TextNameFault(text, nameForm); !fault.empty())
      return fail("the name \"" + text + "\" " + fault + ", which an entry cannot hold as written.");
  }
  for (const std::string& text : names) {
    if (const std::string fault = kw::core::TextNameFault(text, markerForm); !fault.empty())
      return fail("the marker name \"" + text + "\" " + fault + ", which an entry cannot hold as written.");
  }
  std::vector<Point> database(n), local(n);
  for (size_t i = 0; i < n; ++i) {
    // The fit works in metres and the parameters are in millimetres, so 100 becomes 0.1.
    for (size_t k = 0; k < 3; ++k) database[i][k] = given[i][k] * 0.001f;
    Point p{};
    std::string kind;
    // A calibrated target is preferred. If the name gives none, or an item of another kind, the
    // lookup is repeated for a virtual target, and the command fails only if that finds nothing
    // either.
    const bool found = model->GetStaticItemLocation(names[i], kind, "TARGET", p) && kind == "TARGET";
    if (!found && !model->GetStaticItemLocation(names[i], kind, "VIRTUAL TARGET", p))
      return fail("the marker " + names[i] + " is neither a calibrated target nor a virtual target.");
    local[i] = InSegmentFrame(*segment, p);
  }
  const bool scaleML = GetBoolValue("SCALE_QELVO_ML"), scaleAxial = GetBoolValue("SCALE_QELVO_AXIAL");
  AffineScaling fit;
  std::string reason;
  // The fit relates the markers' database positions to their positions in the segment's frame. Its
  // scale factors, rotation and translation then carry the landmark from the segment to the
  // database.
  if (!FitAffineScaling(database, local, scaleML, scaleAxial, fit, reason)) return fail(reason);
  const Point& s = fit.factor;
  const float* m = fit.rotation.data();
  const float* t = fit.translation.data();
  const CLandmarkItem* landmark = model->FindLandmark(landmarkName);
  if (landmark == nullptr) return fail("the model has no landmark " + landmarkName + ".");
  // The landmark must exist and also have a location from the standing trial, since the stored
  // position is derived from it.
  if (!landmark->HasLocation()) return fail("the landmark " + landmarkName + " has no standing-trial location.");
  // The landmark's place in the segment's frame, from where the calibration put it.
  const Point c = InSegmentFrame(*segment, landmark->location);
  LandmarkDatabaseEntry entry;
  for (size_t r = 0; r < 3; ++r) {
    // Turns and shifts the landmark into the database's axes; for axis 0 the rotation terms are
    // m[0], m[3] and m[6].
    float q = t[r];
    for (size_t k = 0; k < 3; ++k) q += m[3 * k + r] * c[k];
    // Dividing by the axis factor takes the subject's scaling out again, and 1000 returns to
    // millimetres: q = 0.12 with a factor of 1.2 gives 100.
    entry.location[r] = q / s[r] * 1000.0f;
  }
  if (GetValue("SAVE_QELVO_FILENAME").empty()) return fail("no file name was given.");
  // The calibration file's path is passed along for resolving the output name; a model without a
  // static base passes an empty text.
  const std::string path = kw::pipeline::ResolveOutputPath(
      GetValue("SAVE_QELVO_FILENAME"), model->HasStaticBase() ? model->GetCalibrationFilePath() : std::string());
  entry.landmarkName = landmarkName;
  entry.modelName = modelName;
  entry.segmentName = segment->GetName();
  entry.markerNames = names;
  // The positions go into the entry in millimetres as given, not as the metre copies used for the
  // fit.
  entry.markers = given;
  entry.scaleML = scaleML;
  entry.scaleAxial = scaleAxial;
  // A database entry read is written again; no other file the program has read is replaced.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kw::models::kLandmarkDatabaseKind);
  // The scoped object above must still be alive during this write, since its permission to replace
  // an earlier entry applies only within its scope.
  if (const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, LandmarkDatabaseEntryText(entry)); !written)
    return fail(written.Describe(path) + ".");
  log.AddString("\tLandmark written to " + path, LOG_INFORMATION);
  return true;
}

void AddModelConfigCommandFactories() {
  AddModelCommandFactory<CCommandAssignRangeForSubjectCalibration>();
  AddModelCommandFactory<CCommandCloseModelFile>();
  AddModelCommandFactory<CCommandCreateMarkerFromLandmark>();
  AddModelCommandFactory<CCommandSaveLandmarkToQelvoDatabase>();
  // The muscle mapping commands are registered through this call, so a caller needs only this one
  // function for both groups.
  AddMuscleMappingCommandFactories();
}

}  // namespace kw::models
