/*
 * Implements the script commands that define landmarks and virtual targets on a hybrid model, from
 * typed values, signal samples at events, marker offsets or fits between marker sets. An Execute
 * method resolves its model through the workspace lists, checks its inputs, and then stores the
 * landmark's segment, flags, targets and three offset expressions. Offsets are kept as text, so
 * computed numbers pass through FormatModelNumber first. The commands that compute a position
 * finish through Rebuild, because a stored definition changes nothing in the built model by
 * itself. The affine command can also be edited through an installable dialog, or run from a
 * landmark database entry by a restricted pipeline. AddLandmarkCommandFactories registers the
 * command classes.
 */
#include "commands/model_building/landmark_commands.h"

#include <cmath>
#include <vector>

#include "commands/model_building/model_building_commands.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/landmark_item.h"
#include "models/core/link_model_base.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "numerics/rigid_body_fit.h"
#include "commands/model_building/model_command_support.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/pipeline.h"
#include "pipeline/restricted_script.h"
#include "pipeline/result_signals.h"
#include "platform/files_read.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"

namespace kw::models {
namespace {

using Point = std::array<float, 3>;
// Marks a missing sample, and is also the value FitRigidBody returns when it finds no fit. It is
// compared with ==, which works because -999999 has an exact float representation.
constexpr float kNoData = -999999.0f;


// A point counts as present only when its three components do: {0.1, -999999, 0.3} is as absent as
// a point holding a NaN or an infinity. Callers use it before a position enters a fit or a
// landmark.
bool HasPoint(const Point& p) {
  for (float v : p) {
    if (v == kNoData || !std::isfinite(v)) return false;
  }
  return true;
}

float Distance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::vector<std::string> ListOf(const CCommandBase& command, const char* name) {
  std::vector<std::string> items;
  command.GetListValue(name, items);
  return items;
}

// A "+" list of three coordinates in millimetres as metres; false with fewer than three numbers.
bool MillimetrePoint(const CCommandBase& command, const char* name, Point& point) {
  // The point is written only after the count check, so a refused list leaves the caller's value
  // untouched. Numbers past the third are ignored: "250+0+40+7" gives 0.25, 0 and 0.04.
  std::vector<float> values;
  command.GetDoubleListValue(name, values);
  if (values.size() < 3) return false;
  for (size_t k = 0; k < 3; ++k) point[k] = values[k] * 0.001f;
  return true;
}

// The sample of a signal at a 1-based frame and component; -999999 outside the samples.
Point RowPoint(const CRow& row, int32_t frame) { return {row.GetValue(frame, 0), row.GetValue(frame, 1), row.GetValue(frame, 2)}; }

// Rebuilds the model and recomputes its files, as every landmark command does after a change.
void Rebuild(LinkModel_Hybrid& model, CProcessingLog& log, bool recompute = true) {
  // The build comes first so that the recomputation works with the changed landmarks. With
  // recompute false the model is built but its assigned files are not recomputed here; the affine
  // command passes its COMPUTE_MODEL_POSE switch this way.
  model.BuildModel(log);
  if (recompute) model.RecomputeAssignedFiles(log);
}


// The landmark of that name, appended with the constructor's values when the model has none.
CLandmarkItem& FindOrAppendLandmark(LinkModel_Hybrid& model, const std::string& name) {
  // An appended landmark does not get the searched name here. The caller must set it, or the next
  // search for that name misses the item and appends another. The items are held by unique_ptr, so
  // the returned reference stays valid when the vector grows later.
  if (CLandmarkItem* landmark = model.FindLandmark(name)) return *landmark;
  model.landmarks.push_back(std::make_unique<CLandmarkItem>());
  return *model.landmarks.back();
}

// The result is true when the name is refused, so callers leave on true. The error is already
// logged by then and needs no second message.
bool RefuseUnstorable(const std::string& what, const std::string& name, CProcessingLog& log) {
  if (IsStorableName(name)) return false;
  log.AddString("\tError! The " + what + " name \"" + name +
                    "\" holds a character that model files cannot hold (\";\", \"!\", a double quote or a line end).",
                LOG_ERROR);
  return true;
}

// The model of the event-landmark commands: an explicit name, or the model a '*' pattern names;
// null after logging why.
LinkModel_Hybrid* EventCommandModel(std::string name, CProcessingLog& log, bool& silent) {
  // Becomes true in one case only: a '*' pattern was given and the workspace holds no models.
  // Nothing is logged here then, and the callers add their own error when they see a null model
  // with this flag set.
  silent = false;
  // Only a name with a '*' goes through the piece search; a plain name is looked up as it stands.
  // After the search, name holds the full model name, which the lookup and the warning below both
  // use.
  if (name.find('*') != std::string::npos) {
    bool noModels = false;
    name = MatchModelByPieces(name, noModels);
    if (noModels) {
      silent = true;
      return nullptr;
    }
    if (name.empty()) {
      log.AddString("WARNING! Processing aborted because LINK_MODEL_NAME was not found", LOG_INFORMATION);
      return nullptr;
    }
  }
  LinkModel_Hybrid* model = AsHybrid(WorkspaceModelNamed(name));
  if (model == nullptr) {
    log.AddString("WARNING! Processing aborted because the model " + name +
                      " is not a model with a static calibration. A model must be specified or active!",
                  LOG_INFORMATION);
  }
  return model;
}

}  // namespace

// Finds a model whose name contains the texts between the stars, in whatever order they occur
// there. "*Walk*01*" gives the pieces "Walk" and "01", so both "Walk_01" and "01_Walk" match. The
// comparison is case-sensitive, and the result is empty when nothing matches.
std::string MatchModelByPieces(const std::string& pattern, bool& noModels) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : pattern) {
    if (c == '*') {
      // Empty pieces are dropped, so leading, trailing and doubled stars add no condition.
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // Text after the last star has no star to close it and is added here.
  if (!piece.empty()) pieces.push_back(piece);
  std::vector<IWorkspaceLinkModel*> models;
  if (g_pWorkspaceModelList != nullptr) models = CWorkspaceModelList::Models(g_pWorkspaceModelList->objectList);
  // Set before the early return below, so that a caller can tell an empty workspace from a pattern
  // that matched nothing.
  noModels = models.empty();
  // A pattern of stars alone has no pieces and names no model; without this return it would match
  // whichever model comes last.
  if (pieces.empty()) return {};
  std::string match;
  for (IWorkspaceLinkModel* model : models) {
    const std::string name = model->GetName();
    bool all = true;
    for (const std::string& p : pieces) all = all && name.find(p) != std::string::npos;
    // The loop does not stop at a match, so of several matching models the last in the list is
    // returned.
    if (all) match = name;
  }
  return match;
}

// ===================== VIRTUAL_TARGET =====================

CCommandModelVirtualTarget::CCommandModelVirtualTarget() {
  SetNames({"VIRTUAL_TARGET"});
  Description = "Create or modify a virtual target.";
  IsHidden = true;
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddParameter("NAME", PARAM_TEXT, "", false);
  AddParameter("REFERENCE_TARGET", PARAM_TEXT, "", false);
  AddParameter("OFFSET_X", PARAM_REAL, "", false);
  AddParameter("OFFSET_Y", PARAM_REAL, "", false);
  AddParameter("OFFSET_Z", PARAM_REAL, "", false);
  for (const char* offset : {"OFFSET_X", "OFFSET_Y", "OFFSET_Z"}) DescribeNumber(offset, kw::pipeline::RealNumber().EmptyRefused());
}

bool CCommandModelVirtualTarget::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // The name is the only parameter tested here; the offsets are described as numbers in the
  // constructor and go through ParametersAccepted when the command runs.
  if (!properties.GetValue("NAME").empty()) return true;
  log.AddString("\tError! You must specify a name for a virtual target!", LOG_INFORMATION);
  return false;
}

bool CCommandModelVirtualTarget::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // Refused parameters end the command with true, so the caller sees no failure from them, while a
  // missing model below returns false.
  if (!ParametersAccepted(*this, log)) return true;
  LinkModel_Hybrid* model = CalibrationFileModel(GetValue("LINK_MODEL_NAME"));
  if (model == nullptr) {
    log.AddMessage(25003);
    return false;
  }
  // The offsets are handed over as typed, without the millimetre conversion that the affine and
  // Optotrack commands apply to their points.
  const Point offset = {GetDoubleValue("OFFSET_X"), GetDoubleValue("OFFSET_Y"), GetDoubleValue("OFFSET_Z")};
  DefineVirtualTarget(*model, GetValue("NAME"), GetValue("REFERENCE_TARGET"), offset, log);
  return true;
}

// ===================== Modify_Landmark =====================

CCommandModifyLandmark::CCommandModifyLandmark() {
  SetNames({"Modify_Landmark"});
  Description = "Modify Existing Landmark";
  AddParameter("LANDMARK_NAME", PARAM_TEXT, "", false);
  // Scripts may use either name of an aliased parameter. Execute reads this one as LINK_MODEL_NAME
  // and the offsets below as MCS_ML, MCS_AP and MCS_AXIAL, so these names must remain in their
  // alias lists.
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
  for (const char* name : {"USER_GENERATED", "USE_PERCENTAGE", "CALIBRATION_ONLY", "USE_TARGETS", "SEGMENT_NAME",
                           "TARGET_TYPES", "TARGET_NAMES"})
    AddParameter(name, PARAM_TEXT, "", true);
  AddAliasedParameter({"MCS_ML", "MCSX"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"MCS_AP", "MCSY"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"MCS_AXIAL", "MCSZ"}, "", PARAM_TEXT, true);
  for (const char* name : {"LANDMARK_LOCATION", "REFERENCE_LOCATION_NAME", "REFERENCE_LOCATION_TYPE",
                           "USE_REFERENCE_LOCATION"})
    AddParameter(name, PARAM_TEXT, "", true);
  DescribeLandmarkOffsets(*this);
}

// Accepts anything, because the model and the landmark can only be looked up when the command
// runs; Execute does the checking.
bool CCommandModifyLandmark::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

// Changes only what the script names: an empty parameter keeps the landmark's present value. The
// model is the first one named, or the active one when none is given, and the landmark must
// already exist in it.
bool CCommandModifyLandmark::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string modelName = FirstModelName(GetValue("LINK_MODEL_NAME"));
  LinkModel_Hybrid* model = AsHybrid(modelName.empty() ? ActiveModelForCommand() : WorkspaceModelNamed(modelName));
  if (model == nullptr) {
    log.AddMessage(25076);
    return false;
  }
  const std::string name = GetValue("LANDMARK_NAME");
  CLandmarkItem* landmark = model->FindLandmark(name);
  if (landmark == nullptr) {
    log.AddString("\tError! Processing aborted because landmark " + name + " was not found", LOG_INFORMATION);
    return false;
  }
  // Every text is checked before anything changes.
  for (const char* parameter : {"SEGMENT_NAME", "TARGET_NAMES", "TARGET_TYPES", "REFERENCE_LOCATION_NAME",
                                "REFERENCE_LOCATION_TYPE", "LANDMARK_LOCATION", "MCS_ML", "MCS_AP", "MCS_AXIAL"}) {
    if (RefuseUnstorable(parameter, GetValue(parameter), log)) return false;
  }
  // Has to stay ahead of the first assignment below, since a refusal must leave the landmark as it
  // was. Like refused parameters elsewhere, it ends the command with true.
  if (!LandmarkOffsetsTaken(*this, *model, name, log)) return true;
  CLandmarkItem& l = *landmark;
  const std::string segment = GetValue("SEGMENT_NAME");
  if (!segment.empty()) l.segmentName = SegmentKeyName(segment);
  std::vector<std::string> location;
  GetTrimmedListValue("LANDMARK_LOCATION", location);
  // Items replace the expressions by position, so "0.1+0.2" changes the first two and keeps the
  // third. Items past the third are ignored.
  for (size_t i = 0; i < location.size() && i < 3; ++i) l.offsetExpressions[i] = location[i];
  // LANDMARK_LOCATION takes precedence: the three single offsets are read only when that list is
  // empty, and the two forms are never mixed.
  if (location.empty()) {
    const char* offsets[3] = {"MCS_ML", "MCS_AP", "MCS_AXIAL"};
    for (size_t i = 0; i < 3; ++i) {
      // Blanks alone count as no value, so they cannot overwrite an expression with empty text.
      const std::string text = TrimmedBlanks(GetValue(offsets[i]));
      if (!text.empty()) l.offsetExpressions[i] = text;
    }
  }
  // Pairs each switch with the field it sets. The pointers refer into the landmark itself, so the
  // loop below writes straight to the model.
  const std::pair<const char*, bool*> flags[] = {{"USER_GENERATED", &l.userGenerated},
                                                 {"USE_PERCENTAGE", &l.usePercentage},
                                                 {"CALIBRATION_ONLY", &l.calibrationOnly},
                                                 {"USE_TARGETS", &l.useTargets},
                                                 {"USE_REFERENCE_LOCATION", &l.useReferenceLocation}};
  for (const auto& [parameter, flag] : flags) {
    // The emptiness test separates "not given" from "FALSE"; without it, a script that leaves a
    // switch out would turn that flag off.
    if (!GetValue(parameter).empty()) *flag = GetBoolValue(parameter);
  }
  // A given list replaces the old one as a whole. An empty parameter means "keep", so this command
  // cannot clear the target lists.
  if (!GetValue("TARGET_TYPES").empty()) l.targetTypes = ListOf(*this, "TARGET_TYPES");
  if (!GetValue("TARGET_NAMES").empty()) l.targetNames = ListOf(*this, "TARGET_NAMES");
  if (!GetValue("REFERENCE_LOCATION_NAME").empty()) l.referenceLocationName = GetValue("REFERENCE_LOCATION_NAME");
  if (!GetValue("REFERENCE_LOCATION_TYPE").empty()) l.referenceLocationType = GetValue("REFERENCE_LOCATION_TYPE");
  // Only the definition has changed at this point; this method neither builds the model nor
  // recomputes its files.
  return true;
}

// ===================== Add_Landmark_From_Event =====================

CCommandAddLandmarkFromEvent::CCommandAddLandmarkFromEvent() {
  SetNames({"Add_Landmark_From_Event"});
  Description = "Create Landmark using Signal Value at Event.";
  AddAliasedParameter(g_SignalTypesAliases, "LANDMARK", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter({"LINK_MODEL_NAME", "CALIBRATION_FILE"}, "", PARAM_TEXT, true);
  AddParameter("EVENT", PARAM_TEXT, "", false);
  AddParameter("LANDMARK", PARAM_TEXT, "", true);
}

bool CCommandAddLandmarkFromEvent::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckSignalParameters(properties, log, false);
}

// Freezes one signal sample as a fixed landmark: the value at the event's frame becomes the three
// offsets in the segment "LAB". The checks that can fail come before the first write, so an
// aborted run leaves the model unchanged.
bool CCommandAddLandmarkFromEvent::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) {
    // The windows are refreshed on this path too, although nothing was changed.
    kw::workspace::RefreshSignalWindows();
    return true;
  }
  ResolvedSignals signals;
  ResolveSignalSelection(*this, log, signals);
  if (signals.size() == 0) {
    log.AddString("WARNING! Processing aborted because there was no Signal.", LOG_INFORMATION);
    return false;
  }
  if (signals.size() > 1) log.AddString("WARNING! This command only uses the first signal.", LOG_INFORMATION);
  ZIdCapDataFile* file = ActiveMotionFile();
  if (file == nullptr) {
    log.AddString("WARNING! Processing aborted because there was no Current Motion File.", LOG_INFORMATION);
    return false;
  }
  std::vector<std::string> models;
  ExpandFileNamesModels(GetValue("LINK_MODEL_NAME"), models);
  if (models.empty()) {
    log.AddString("\tWarning! LINK_MODEL_NAME has not been specified", LOG_INFORMATION);
    return false;
  }
  if (models.size() > 1) log.AddString("\tError! Too many Link Models have been specified", LOG_ERROR);
  // Only the first expanded name is used, and it may still be empty, which the next test catches.
  const std::string modelName = models.front();
  if (modelName.empty()) {
    log.AddString("WARNING! Processing aborted because LINK_MODEL_NAME was not found", LOG_INFORMATION);
    return false;
  }
  LinkModel_Hybrid* model = AsHybrid(WorkspaceModelNamed(modelName));
  if (model == nullptr) {
    log.AddString("WARNING! Processing aborted because the model " + modelName +
                      " is not a model with a static calibration. A model must be specified or active!",
                  LOG_INFORMATION);
    return false;
  }
  if (g_pWorkspaceFileList->FindCalibrationFileByPath(modelName) == nullptr) {
    log.AddString("WARNING! - The model file could not be found!", LOG_INFORMATION);
    return false;
  }
  const std::string event = GetValue("EVENT");
  const int32_t frame = file->EventTextToFrame(event);
  // EventTextToFrame reports an unknown event with this integer, which has to be caught before the
  // frame is used to index the signal.
  if (frame == -999999) {
    log.AddString("WARNING! - The EVENT label could not be found!", LOG_INFORMATION);
    return false;
  }
  std::string name = GetValue("LANDMARK");
  // Without an explicit LANDMARK the event text names the landmark: EVENT "HeelPoint" alone
  // creates or updates "HeelPoint".
  if (name.empty()) name = event;
  if (name.empty()) {
    log.AddString("WARNING! - No landmard or event was specified", LOG_INFORMATION);
    return false;
  }
  if (RefuseUnstorable("landmark", name, log)) return false;
  const CRow* row = g_pDataTable->FindSignal(file->GetFileName(), signals.names[0], signals.types[0],
                                             signals.processed[0], signals.folders[0]);
  if (row == nullptr) {
    log.AddString("WARNING! - Signal could not be found", LOG_INFORMATION);
    return false;
  }
  const Point value = RowPoint(*row, frame);
  // A frame outside the samples also arrives here as -999999 and is refused, so the marker for
  // missing data never ends up as a coordinate.
  if (!HasPoint(value)) {
    log.AddString("WARNING! - Processing aborted because the signal " + signals.names[0] + " has no data at frame " +
                      std::to_string(frame) + ".",
                  LOG_INFORMATION);
    return false;
  }
  CLandmarkItem& landmark = FindOrAppendLandmark(*model, name);
  landmark.userGenerated = true;
  landmark.calibrationOnly = false;
  // Needed for a newly appended landmark, which has no name of its own yet; for one that was found
  // it changes nothing of substance.
  landmark.name = name;
  landmark.segmentName = "LAB";
  landmark.usePercentage = false;
  landmark.useTargets = false;
  // The landmark may be an existing one that was defined by targets. Clearing both lists keeps
  // that earlier definition from surviving beside the fixed position.
  landmark.targetNames.clear();
  landmark.targetTypes.clear();
  for (size_t k = 0; k < 3; ++k) landmark.offsetExpressions[k] = FormatModelNumber(value[k]);
  Rebuild(*model, log);
  kw::workspace::RefreshSignalWindows();
  return true;
}

// ===================== Add_Landmark_Wrt_Markers_From_Event =====================

CCommandAddLandmarkWrtMarkersFromEvent::CCommandAddLandmarkWrtMarkersFromEvent() {
  SetNames({"Add_Landmark_Wrt_Markers_From_Event"});
  Description =
      "Create Landmark using Signal Value (LANDMARK or TARGET) at Event and define it with respect to 3 markers "
      "(TARGET).";
  AddAliasedParameter(g_SignalTypesAliases, "TARGET+TARGET+TARGET", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("REFERENCE_LANDMARK_TYPE", PARAM_TEXT, "LANDMARK", true);
  AddParameter("REFERENCE_LANDMARK_NAME", PARAM_TEXT, "", true);
  AddParameter("REFERENCE_LANDMARK_FOLDER", PARAM_TEXT, "ORIGINAL", true);
  AddAliasedParameter({"LINK_MODEL_NAME", "CALIBRATION_FILE"}, "", PARAM_TEXT, true);
  AddParameter("EVENT", PARAM_TEXT, "", false);
  AddParameter("NEW_LANDMARK", PARAM_TEXT, "", true);
  AddParameter("BUILD_MODEL_AT_END", PARAM_SWITCH, "TRUE", true);
}

bool CCommandAddLandmarkWrtMarkersFromEvent::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckSignalParameters(properties, log, false);
}

// Places a reference point relative to three markers at each event and stores the result as
// target-based landmarks, one per event. The work runs in two passes, first computing and then
// writing, and the names, events, frames and offsets are matched by index throughout.
bool CCommandAddLandmarkWrtMarkersFromEvent::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) {
    kw::workspace::Views().FillDataTree();
    return true;
  }
  const bool build = GetBoolValue("BUILD_MODEL_AT_END");
  ResolvedSignals signals;
  ResolveSignalSelection(*this, log, signals);
  if (signals.size() < 3) {
    log.AddString("WARNING! Processing aborted because there must be 3 markers to define a coordinate system.",
                  LOG_INFORMATION);
    return false;
  }
  if (signals.size() > 3)
    log.AddString("WARNING! More than 3 markers were specified; this command uses the first three signals.",
                  LOG_INFORMATION);
  const std::string referenceName = GetValue("REFERENCE_LANDMARK_NAME");
  const std::string referenceTypeText = GetValue("REFERENCE_LANDMARK_TYPE");
  SignalType referenceType = 0;
  if (SameText(referenceTypeText, "LANDMARK")) {
    referenceType = SignalTypes::LANDMARK;
  } else if (SameText(referenceTypeText, "TARGET")) {
    referenceType = SignalTypes::TARGET;
  } else {
    log.AddString("WARNING! Processing aborted because the reference landmark can only be LANDMARK or TARGET.",
                  LOG_INFORMATION);
    return false;
  }
  const std::string referenceFolderText = GetValue("REFERENCE_LANDMARK_FOLDER");
  // Splits the folder text into the two values FindSignal takes. "ORIGINAL" gives false and an
  // empty folder, "PROCESSED" gives true and an empty folder, and another text such as "FILTERED"
  // gives true with that text as the folder.
  const bool referenceProcessed = !SameText(referenceFolderText, "ORIGINAL");
  const std::string referenceFolder =
      referenceProcessed && !SameText(referenceFolderText, "PROCESSED") ? referenceFolderText : std::string();
  if (referenceName.empty()) {
    log.AddString("WARNING! Processing aborted because there was no Landmark specified.", LOG_INFORMATION);
    return false;
  }
  ZIdCapDataFile* file = ActiveMotionFile();
  if (file == nullptr) {
    log.AddString("WARNING! Processing aborted because there was no Current Motion File.", LOG_INFORMATION);
    return false;
  }
  std::string modelName = GetValue("LINK_MODEL_NAME");
  // The model is looked for in three places, in this order: the parameter, the active model, and
  // the model of the current motion file.
  if (modelName.empty()) {
    if (IWorkspaceLinkModel* active = ActiveModelForCommand()) modelName = active->GetName();
  }
  if (modelName.empty()) modelName = file->GetModelName();
  if (modelName.empty()) {
    log.AddString("WARNING! Processing aborted because LINK_MODEL_NAME was not specified", LOG_INFORMATION);
    return false;
  }
  bool silent = false;
  LinkModel_Hybrid* model = EventCommandModel(modelName, log, silent);
  if (model == nullptr) {
    if (silent) log.AddString("\tError! The workspace holds no model.", LOG_ERROR);
    return false;
  }
  // The parameter may have been a '*' pattern. The file lookup below needs the real name, so the
  // pattern is replaced by the name of the model found.
  modelName = model->GetName();
  if (g_pWorkspaceFileList->FindCalibrationFileByPath(modelName) == nullptr) {
    log.AddString("WARNING! - The model file could not be found!", LOG_INFORMATION);
    return false;
  }
  std::vector<std::string> events = ListOf(*this, "EVENT");
  std::vector<int32_t> frames;
  for (const std::string& event : events) {
    const int32_t frame = file->EventTextToFrame(event);
    if (frame == -999999) {
      log.AddString("\tWarning! EVENT label (" + event + ") could not be found!", LOG_INFORMATION);
      // One unknown event stops the command. Skipping it instead would shift the frames against
      // the events and names that share their index.
      return false;
    }
    frames.push_back(frame);
  }
  std::vector<std::string> names = ListOf(*this, "NEW_LANDMARK");
  if (names.empty()) {
    // Without new names the landmarks take the event labels. Given names must match the events one
    // to one: events "A+B" with the single name "P" are refused.
    names = events;
  } else if (names.size() != events.size()) {
    log.AddString(
        "WARNING!! Processing aborted because the number of event names is no equal to the number of new landmark "
        "names",
        LOG_INFORMATION);
    return false;
  }
  // Reached with an empty list when EVENT is empty as well, since the names were then copied from
  // the empty events.
  if (names.empty()) {
    log.AddString("WARNING! - Processing aborted because no landmard or event was specified", LOG_INFORMATION);
    return false;
  }
  for (const std::string& name : names) {
    if (RefuseUnstorable("landmark", name, log)) return false;
  }
  const CRow* markers[3] = {nullptr, nullptr, nullptr};
  for (size_t i = 0; i < 3; ++i) {
    markers[i] = g_pDataTable->FindSignal(file->GetFileName(), signals.names[i], signals.types[i], signals.processed[i],
                                          signals.folders[i]);
    if (markers[i] == nullptr) {
      log.AddString("\tWarning! Signal (" + signals.names[i] + ") could not be found", LOG_INFORMATION);
      return false;
    }
  }
  const CRow* reference =
      g_pDataTable->FindSignal(file->GetFileName(), referenceName, referenceType, referenceProcessed, referenceFolder);
  if (reference == nullptr) {
    log.AddString("\tWarning! Reference landmark (" + referenceName + ") could not be found", LOG_INFORMATION);
    return false;
  }
  // Every event is placed before any landmark is written, so a run writes all or none.
  std::vector<Point> offsets;
  for (size_t e = 0; e < frames.size(); ++e) {
    // The three markers lie one after another as x, y, z: marker i fills places 3i to 3i+2, so the
    // second marker takes 3, 4 and 5.
    float references[9];
    for (size_t i = 0; i < 3; ++i) {
      const Point p = RowPoint(*markers[i], frames[e]);
      std::copy(p.begin(), p.end(), references + 3 * i);
    }
    const Point r = RowPoint(*reference, frames[e]);
    Point offset{};
    // Expresses the reference point in the coordinate system the three markers fix at this frame.
    // The samples are passed on unchecked, so this call's result is what stops missing data or
    // unusable markers from reaching a landmark.
    if (!TargetFrameOffsets(references, r.data(), offset)) {
      log.AddString("\tWarning! Processing aborted because the markers or the reference have no data, or the "
                        "markers fix no coordinate system, at event " +
                        events[e] + ".",
                    LOG_INFORMATION);
      return false;
    }
    offsets.push_back(offset);
  }
  // Nothing in this pass can abort the command. If a name occurs twice, the second round finds the
  // landmark the first one wrote and overwrites it, so the later event wins.
  for (size_t e = 0; e < frames.size(); ++e) {
    CLandmarkItem& landmark = FindOrAppendLandmark(*model, names[e]);
    landmark.userGenerated = true;
    landmark.calibrationOnly = false;
    landmark.name = names[e];
    // The targets carry this landmark, not a segment, so a segment left from an earlier definition
    // is removed.
    landmark.segmentName.clear();
    landmark.usePercentage = false;
    landmark.useTargets = true;
    // The order must be the one used to compute the offsets. With two markers exchanged, the same
    // three numbers would describe a different point.
    landmark.targetNames = {signals.names[0], signals.names[1], signals.names[2]};
    landmark.targetTypes.clear();
    for (size_t i = 0; i < 3; ++i)
      landmark.targetTypes.push_back(signals.types[i] == SignalTypes::TARGET ? "TARGET" : "LANDMARK");
    for (size_t k = 0; k < 3; ++k) landmark.offsetExpressions[k] = FormatModelNumber(offsets[e][k]);
  }
  // With BUILD_MODEL_AT_END off, the landmarks are stored but the model is left unbuilt, so a
  // script adding several sets can build once at the end.
  if (build) Rebuild(*model, log);
  kw::workspace::Views().FillDataTree();
  return true;
}

// ===================== Add_Landmarks_For_Marker_Offset =====================

CCommandAddLandmarksForMarkerOffset::CCommandAddLandmarksForMarkerOffset() {
  SetNames({"Add_Landmarks_For_Marker_Offset"});
  Description = "Add Landmarks To Account For Marker Offset.\n";
  Description += "Lateral direction is specified. Left and Right sides are interpreted.";
  AddAliasedParameter(g_SignalTypesAliases, "TARGET", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter({"LINK_MODEL_NAME", "CALIBRATION_FILE"}, "", PARAM_TEXT, true);
  AddParameter("LANDMARK_PREFIX", PARAM_TEXT, "v", false);
  AddParameter("RIGHT_LATERAL_DIRECTION", PARAM_TEXT, "X", true);
  AddParameter("OFFSET", PARAM_REAL, "-0.02", true);
}

bool CCommandAddLandmarksForMarkerOffset::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckSignalParameters(properties, log, false);
}

// Gives each selected marker a landmark named prefix plus marker, shifted along one axis by OFFSET
// with a sign that depends on the body side. The side is read from the marker's name and no
// samples are used.
bool CCommandAddLandmarksForMarkerOffset::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) {
    kw::workspace::RefreshSignalWindows();
    return true;
  }
  ResolvedSignals signals;
  ResolveSignalSelection(*this, log, signals);
  std::string modelName = GetValue("LINK_MODEL_NAME");
  // Falls back only on the current motion file's model; unlike the event command above, it does
  // not consult the active model.
  if (modelName.empty()) {
    if (ZIdCapDataFile* file = ActiveMotionFile()) modelName = file->GetModelName();
  }
  if (modelName.empty()) {
    log.AddString("WARNING! Processing aborted because LINK_MODEL_NAME was not specified", LOG_INFORMATION);
    return false;
  }
  bool silent = false;
  LinkModel_Hybrid* model = EventCommandModel(modelName, log, silent);
  if (model == nullptr) {
    if (silent) log.AddString("\tError! The workspace holds no model.", LOG_ERROR);
    return false;
  }
  if (g_pWorkspaceFileList->FindCalibrationFileByPath(model->GetName()) == nullptr) {
    log.AddString("\tError! The calibration file " + model->GetName() + " of the model is not in the workspace.",
                  LOG_ERROR);
    return false;
  }
  const std::string prefix = GetValue("LANDMARK_PREFIX");
  const float offset = GetDoubleValue("OFFSET");
  const std::string direction = GetValue("RIGHT_LATERAL_DIRECTION");
  // The names are checked in a loop of their own, so one bad name stops the command before a
  // landmark has been written.
  for (const std::string& marker : signals.names) {
    if (RefuseUnstorable("landmark", prefix + marker, log)) return false;
  }
  for (const std::string& marker : signals.names) {
    // A first letter R or r means right; other names, including midline markers and an empty one,
    // are treated as left. With the default -0.02 and direction X, "RKNE" gets +0.02 on x and
    // "LKNE" gets -0.02.
    const float side = !marker.empty() && (marker[0] == 'R' || marker[0] == 'r') ? -1.0f : 1.0f;
    // (+ 0 turns a zero offset's -0 into 0.)
    const std::string a = TrimmedBlanks(FormatModelNumber(side * offset + 0.0f));
    // The same distance with the opposite sign, used for the three directions written with a
    // minus.
    const std::string b = TrimmedBlanks(FormatModelNumber(-side * offset + 0.0f));
    CLandmarkItem& landmark = FindOrAppendLandmark(*model, prefix + marker);
    landmark.name = prefix + marker;
    landmark.userGenerated = true;
    landmark.calibrationOnly = false;
    landmark.segmentName = "LAB";
    landmark.usePercentage = false;
    landmark.useTargets = false;
    landmark.targetNames = {marker};
    landmark.targetTypes = {"TARGET"};
    // Resets the three axes first, so an existing landmark keeps no offset on another axis. A
    // direction that matches no word below leaves them at zero.
    landmark.offsetExpressions = {"0.0", "0.0", "0.0"};
    // Maps a direction word to the axis it changes and the text it receives. "-Y" writes b to
    // index 1, so a right marker with OFFSET -0.02 gets -0.02 on y.
    const std::pair<const char*, std::pair<size_t, const std::string*>> axes[] = {
        {"X", {0, &a}}, {"-X", {0, &b}}, {"Y", {1, &a}}, {"-Y", {1, &b}}, {"Z", {2, &a}}, {"-Z", {2, &b}}};
    for (const auto& [word, target] : axes) {
      if (SameText(direction, word)) landmark.offsetExpressions[target.first] = *target.second;
    }
  }
  Rebuild(*model, log);
  kw::workspace::RefreshSignalWindows();
  return true;
}

// ===================== Add_Landmark_Using_Affine_Scaling =====================

namespace {
// Holds the one installed dialog, which starts out empty. As a function-local static it is created
// on first use, so a dialog can be installed at program start without depending on initialisation
// order.
AffineLandmarkDialog& InstalledAffineDialog() {
  static AffineLandmarkDialog dialog;
  return dialog;
}
// Shared by the constructor, Execute and the two form methods. The order matters: entry i belongs
// to the i-th name in LINKMODEL_MARKER_NAMES and to the form's markers[i].
const char* const kMarkerParameters[4] = {"MARKER1_IN_LOCAL_COORDINATE_SYSTEM", "MARKER2_IN_LOCAL_COORDINATE_SYSTEM",
                                          "MARKER3_IN_LOCAL_COORDINATE_SYSTEM", "MARKER4_IN_LOCAL_COORDINATE_SYSTEM"};
}  // namespace

// Returns the dialog that was installed before, so a caller can put it back when done. Passing an
// empty one makes EditParameters fall back to text editing.
AffineLandmarkDialog SetAffineLandmarkDialog(AffineLandmarkDialog dialog) {
  AffineLandmarkDialog previous = std::move(InstalledAffineDialog());
  InstalledAffineDialog() = std::move(dialog);
  return previous;
}

CCommandAddQelvoDatabaseLandmark::CCommandAddQelvoDatabaseLandmark() {
  SetNames({"Add_Landmark_Using_Affine_Scaling", "Add_Qelvo_Database_Landmark"});
  Description = "Add Landmark Using Affine Scaling./nBased on the affine scaling method of its three authors./nJ. "
                "Biomech 15(3). pp 171-180.";
  IsHidden = true;
  AddAliasedParameter({"KESTROVA_LANDMARK_NAME", "LANDMARK_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
  AddParameter("LINKMODEL_MARKER_NAMES", PARAM_TEXT, "", true);
  AddAliasedParameter({"LANDMARK_LOCATION_IN_LOCAL_COORDINATE_SYSTEM", "LANDMARK_LOCATION"}, "0 + 0 + 0", PARAM_REAL,
                      false);
  AddParameter("SEGMENT_NAME", PARAM_TEXT, "", false);
  AddAliasedParameter({kMarkerParameters[0], "QELVO_MARKER1"}, "1 + 0 + 0", PARAM_REAL, false);
  AddAliasedParameter({kMarkerParameters[1], "QELVO_MARKER2"}, "0 + 0 + -1", PARAM_REAL, false);
  AddAliasedParameter({kMarkerParameters[2], "QELVO_MARKER3"}, "0 + 0 + 1", PARAM_REAL, false);
  AddAliasedParameter({kMarkerParameters[3], "QELVO_MARKER4"}, "", PARAM_REAL, true);
  // Three numbers (x+y+z) each; the command says when one has another count.
  DescribeNumber("LANDMARK_LOCATION_IN_LOCAL_COORDINATE_SYSTEM", kw::pipeline::RealNumber().List());
  for (const char* marker : kMarkerParameters) DescribeNumber(marker, kw::pipeline::RealNumber().List());
  AddAliasedParameter({"SCALE_ML", "SCALE_QELVO_ML"}, "false", PARAM_SWITCH, true);
  AddAliasedParameter({"SCALE_AXIAL", "SCALE_QELVO_AXIAL"}, "true", PARAM_SWITCH, true);
  AddParameter("COMPUTE_MODEL_POSE", PARAM_SWITCH, "TRUE", true);
}

bool CCommandAddQelvoDatabaseLandmark::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

// Carries a landmark known in a reference marker set over to the subject's segment. The reference
// markers are scaled and fitted to the same markers of the static calibration, expressed in the
// segment's frame, and the landmark then follows the same scaling and fit. The resulting offsets
// are in metres in that segment.
bool CCommandAddQelvoDatabaseLandmark::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // The model: the first model the text names, else the current one (or the only one), checked
  // against its own calibration file.
  const std::string first = FirstModelName(GetValue("LINK_MODEL_NAME"));
  LinkModel_Hybrid* model = AsHybrid(first.empty() ? ActiveOrSingleModel() : WorkspaceModelNamed(first));
  if (model == nullptr) {
    log.AddString("Error! - A model must be specified!", LOG_INFORMATION);
    return false;
  }
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->FindCalibrationFileByPath(model->GetName()) == nullptr) {
    log.AddString("WARNING! Static trial does not exist", LOG_INFORMATION);
    return false;
  }
  CSegment_Base* segment = model->FindSegment(SegmentKeyName(GetValue("SEGMENT_NAME")));
  if (segment == nullptr) {
    log.AddString("WARNING! SEGMENT does not exist", LOG_INFORMATION);
    return false;
  }
  const std::string name = GetValue("LANDMARK_NAME");
  if (RefuseUnstorable("landmark", name, log)) return false;
  Point landmarkPoint{};
  if (!MillimetrePoint(*this, "LANDMARK_LOCATION", landmarkPoint)) {
    log.AddString("Warning! LANDMARK_LOCATION does not have three (x+y+z) elements", LOG_INFORMATION);
    return false;
  }
  // Markers 1 to 3 are required and a fourth is optional, so this vector ends up with three or
  // four points. Its size sets how many marker names are needed.
  std::vector<Point> reference(3);
  for (int i = 0; i < 3; ++i) {
    if (!MillimetrePoint(*this, kMarkerParameters[i], reference[static_cast<size_t>(i)])) {
      log.AddString("Warning! QELVO_MARKER" + std::to_string(i + 1) + " does not have three (x+y+z) elements",
                    LOG_INFORMATION);
      return false;
    }
  }
  std::vector<float> fourth;
  GetDoubleListValue("QELVO_MARKER4", fourth);
  // An empty fourth marker means a fit with three points, while a partly filled one is refused
  // rather than ignored.
  if (!fourth.empty()) {
    Point p{};
    if (!MillimetrePoint(*this, "QELVO_MARKER4", p)) {
      log.AddString("Warning! QELVO_MARKER4 does not have three (x+y+z) elements", LOG_INFORMATION);
      return false;
    }
    reference.push_back(p);
  }
  const size_t n = reference.size();
  const bool recompute = GetBoolValue("COMPUTE_MODEL_POSE");
  const std::vector<std::string> names = ListOf(*this, "LINKMODEL_MARKER_NAMES");
  // Surplus names are allowed and ignored. Name i is paired with reference marker i, so the order
  // in the script decides the fit.
  if (names.size() < n) {
    log.AddString("LINKMODEL_MARKER_NAMES has not specified enough markers", LOG_INFORMATION);
    return false;
  }
  std::vector<Point> local(n);
  for (size_t i = 0; i < n; ++i) {
    Point p{};
    if (!StaticItemPosition(*model, TrimmedBlanks(names[i]), p) || !HasPoint(p)) {
      log.AddString("Warning! The marker " + names[i] +
                        " is neither a calibrated target, a landmark nor a virtual target of the model.",
                    LOG_INFORMATION);
      return false;
    }
    // The static positions are brought into the segment's frame before the fit, so the fitted
    // landmark comes out directly as offsets in that segment.
    local[i] = InSegmentFrame(*segment, p);
  }
  AffineScaling fit;
  std::string reason;
  if (!FitAffineScaling(reference, local, GetBoolValue("SCALE_ML"), GetBoolValue("SCALE_AXIAL"), fit, reason)) {
    log.AddString("Warning! " + reason, LOG_INFORMATION);
    return false;
  }
  const Point& factor = fit.factor;
  const float* rotation = fit.rotation.data();
  const float* translation = fit.translation.data();
  Point scaled{};
  // Applies the same factors the markers got, then subtracts the translation before the rotation,
  // as the fit maps a reference point s to R(s - t). On one axis, 0.05 with factor 2 and
  // translation 0.01 becomes 0.09.
  for (size_t k = 0; k < 3; ++k) scaled[k] = landmarkPoint[k] * factor[k] - translation[k];
  std::array<std::string, 3> offsets;
  for (int r = 0; r < 3; ++r) {
    float x = 0.0f;
    for (int c = 0; c < 3; ++c) x += rotation[3 * r + c] * scaled[static_cast<size_t>(c)];
    offsets[static_cast<size_t>(r)] = FormatModelNumber(x);
  }
  // An existing landmark gets only a new segment and new offsets, and its flags and targets stay
  // as they were; otherwise one is added.
  if (CLandmarkItem* existing = model->FindLandmark(name)) {
    existing->segmentName = segment->GetName();
    existing->offsetExpressions = offsets;
  } else {
    model->AddLandmark(name, segment->GetName(), offsets, false);
  }
  Rebuild(*model, log, recompute);
  return true;
}

// Copies the script values into the dialog's text fields. Items past the third are dropped and
// missing ones leave their field empty. Marker names and COMPUTE_MODEL_POSE are not part of the
// form.
AffineLandmarkForm CCommandAddQelvoDatabaseLandmark::ReadForm() const {
  AffineLandmarkForm form;
  form.calibrationFile = GetValue("LINK_MODEL_NAME");
  form.landmarkName = GetValue("KESTROVA_LANDMARK_NAME");
  form.segmentName = GetValue("SEGMENT_NAME");
  auto split = [this](const char* parameter, std::array<std::string, 3>& fields) {
    std::vector<std::string> items;
    GetTrimmedListValue(parameter, items);
    for (size_t k = 0; k < items.size() && k < 3; ++k) fields[k] = items[k];
  };
  split("LANDMARK_LOCATION", form.landmarkLocation);
  for (size_t i = 0; i < 4; ++i) split(kMarkerParameters[i], form.markers[i]);
  form.scaleML = GetBoolValue("SCALE_QELVO_ML");
  form.scaleAxial = GetBoolValue("SCALE_QELVO_AXIAL");
  return form;
}

void CCommandAddQelvoDatabaseLandmark::ApplyForm(const AffineLandmarkForm& form) {
  auto joined = [](const std::array<std::string, 3>& fields) {
    std::string text;
    for (const std::string& field : fields) {
      // Empty fields are left out along with their plus sign. Three empty fields give an empty
      // text, which is how marker 4 stays absent; "1", "" and "3" give "1+3", which Execute
      // refuses as not being three numbers.
      if (field.empty()) continue;
      text += (text.empty() ? "" : "+") + field;
    }
    return text;
  };
  SetValue("CALIBRATION_FILE", form.calibrationFile);
  SetValue("KESTROVA_LANDMARK_NAME", form.landmarkName);
  SetValue("SEGMENT_NAME", form.segmentName);
  SetValue("LANDMARK_LOCATION_IN_LOCAL_COORDINATE_SYSTEM", joined(form.landmarkLocation));
  for (size_t i = 0; i < 4; ++i) SetValue(kMarkerParameters[i], joined(form.markers[i]));
  SetValue("SCALE_ML", form.scaleML ? "TRUE" : "FALSE");
  SetValue("SCALE_AXIAL", form.scaleAxial ? "TRUE" : "FALSE");
  // Comes after the last SetValue so that the script text shows the complete new set of values.
  RefreshScriptText();
}

// Works on a copy of the values: when the dialog returns false, nothing is written back to the
// command. Without an installed dialog the parameters are edited as text.
bool CCommandAddQelvoDatabaseLandmark::EditParameters() {
  AffineLandmarkDialog& dialog = InstalledAffineDialog();
  if (!dialog) return EditParametersAsText();
  AffineLandmarkForm form = ReadForm();
  if (!dialog(form)) return false;
  ApplyForm(form);
  return true;
}

// Finds the scale factors from two marker distances, then the rotation and translation that bring
// the scaled reference markers onto the subject's. The contents of fit may be used only when the
// result is true, because the factors are written before the fit can fail.
bool FitAffineScaling(const std::vector<Point>& reference, const std::vector<Point>& subject, bool scaleML,
                      bool scaleAxial, AffineScaling& fit, std::string& reason) {
  const size_t n = std::min(reference.size(), subject.size());
  if (n < 3) {
    reason = "The fit needs three markers.";
    return false;
  }
  // Subject length over reference length for markers 2 and 3, then for markers 1 and 2. With 0.09
  // m on the subject and 0.06 m in the reference the ratio is 1.5. A fourth marker takes part in
  // the fit below but not in these ratios.
  const float r23 = Distance(subject[2], subject[1]) / Distance(reference[2], reference[1]);
  const float r12 = Distance(subject[1], subject[0]) / Distance(reference[1], reference[0]);
  // Coinciding reference markers divide by zero and give an infinity or a NaN, and coinciding
  // subject markers give zero. Both are caught here, before they can spread into the factors.
  if (!std::isfinite(r23) || !std::isfinite(r12) || !(r23 > 0.0f) || !(r12 > 0.0f)) {
    reason = "Two markers coincide, so the scaling ratios are undefined.";
    return false;
  }
  fit.factor = {1.0f, 1.0f, 1.0f};
  // With both switches on, x and z take the ratio of markers 2 and 3 and y takes that of markers 1
  // and 2. One switch alone scales the three axes evenly: only scaleAxial with r12 = 1.2 gives 1.2
  // on each. With neither, the factors stay at 1.
  if (scaleML && scaleAxial) fit.factor = {r23, r12, r23};
  else if (scaleML) fit.factor = {r23, r23, r23};
  else if (scaleAxial) fit.factor = {r12, r12, r12};
  std::vector<float> measured, model;
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < 3; ++k) {
      // The scaling is applied before the fit because a rigid fit can only turn and shift. A
      // caller must therefore multiply its own points by the same factors before using the
      // rotation and translation.
      measured.push_back(reference[i][k] * fit.factor[k]);
      model.push_back(subject[i][k]);
    }
  }
  if (FitRigidBody(static_cast<int>(n), measured.data(), model.data(), fit.rotation.data(), fit.translation.data()) ==
      kNoData) {
    reason = "The markers fix no rigid-body fit.";
    return false;
  }
  return true;
}

namespace {
// Handed to the restricted loader for both kinds of entry. It holds the two names of the one
// affine command and has to stay in step with the SetNames call in its constructor.
const std::vector<std::string> kLandmarkEntryCommands = {"Add_Landmark_Using_Affine_Scaling",
                                                          "Add_Qelvo_Database_Landmark"};

bool RunLandmarkEntryPipeline(CPipeline& pipeline, CProcessingLog& log) {
  // Remembers where the log stood, so that only errors added by this run decide the result and
  // older entries in a shared log do not count.
  const size_t mark = log.entries.size();
  pipeline.Run(nullptr, log, false, false);
  return !LoggedErrorSince(log, mark);
}
}  // namespace

bool RunLandmarkDatabaseEntryText(const std::string& path, const std::string& text, CProcessingLog& log) {
  CPipeline pipeline;
  // The pipeline runs only after the text has loaded; a refused script returns false with no
  // command executed.
  return kw::pipeline::LoadRestrictedScriptBytes(pipeline, path, text, kLandmarkEntryCommands, log) &&
         RunLandmarkEntryPipeline(pipeline, log);
}

bool RunLandmarkDatabaseEntry(const std::string& path, CProcessingLog& log) {
  CPipeline pipeline;
  {
    // The inner block ends the read kind as soon as the script is loaded, so files read by the
    // commands it runs do not fall under it.
    const kw::platform::ScopedReadKind reading(kLandmarkDatabaseKind);
    if (!kw::pipeline::LoadRestrictedScriptFile(pipeline, path, kLandmarkEntryCommands, log)) return false;
  }
  return RunLandmarkEntryPipeline(pipeline, log);
}

// ===================== Add_Optotrack_Landmark =====================

CCommandAddOptotrackLandmark::CCommandAddOptotrackLandmark() {
  SetNames({"Add_Optotrack_Landmark"});
  Description = "Add Optotrack Landmark";
  Description += "\nDigitized Markers 1, 2, and 3 correspond to Signals 1, 2, and 3.";
  Description += "\nDigitized_Marker4 is relative to Digitized Markers 1, 2, and 3.";
  IsHidden = true;
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("LANDMARK_NAME", PARAM_TEXT, "", false);
  AddParameter("LINK_MODEL_NAME", PARAM_TEXT, "", true);
  AddParameter("SEGMENT_NAME", PARAM_TEXT, "", true);
  AddParameter("DIGITIZED_MARKER1", PARAM_REAL, "1 + 0 + 0", true);
  AddParameter("DIGITIZED_MARKER2", PARAM_REAL, "0 + 0 + -1", true);
  AddParameter("DIGITIZED_MARKER3", PARAM_REAL, "0 + 0 + 1", true);
  AddParameter("DIGITIZED_MARKER4", PARAM_REAL, "0 + 0 + 1", true);
  for (const char* marker : {"DIGITIZED_MARKER1", "DIGITIZED_MARKER2", "DIGITIZED_MARKER3", "DIGITIZED_MARKER4"})
    DescribeNumber(marker, kw::pipeline::RealNumber().List());
}

bool CCommandAddOptotrackLandmark::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

// Fits the digitised markers 1 to 3 to three static positions of the model and carries the fourth
// digitised point along. The landmark itself is created by an inner Add_Landmark command, as a
// fixed point in the segment "LAB".
bool CCommandAddOptotrackLandmark::Execute(CProcessingLog& log, bool haltOnError) {
  std::vector<std::string> models;
  ExpandFileNamesModels(GetValue("LINK_MODEL_NAME"), models);
  if (models.empty()) {
    log.AddString("\tWarning! LINK_MODEL_NAME has not been specified", LOG_INFORMATION);
    return false;
  }
  if (models.size() > 1) log.AddString("\tError! Too many Link Models have been specified", LOG_ERROR);
  const std::string modelName = models.front();
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->FindCalibrationFileByPath(modelName) == nullptr) {
    log.AddString("WARNING! Static trial does not exist", LOG_INFORMATION);
    return false;
  }
  LinkModel_Hybrid* model = AsHybrid(WorkspaceModelNamed(modelName));
  if (model == nullptr) {
    log.AddString("WARNING! LINK_MODEL does not exist", LOG_INFORMATION);
    return false;
  }
  const std::string name = GetValue("LANDMARK_NAME");
  Point digitised[4];
  // The fourth point is read first, so when several are malformed its warning is the one reported.
  // The four must each have three numbers, as the first failure ends the command.
  for (int i : {3, 0, 1, 2}) {
    const std::string parameter = "DIGITIZED_MARKER" + std::to_string(i + 1);
    if (!MillimetrePoint(*this, parameter.c_str(), digitised[i])) {
      log.AddString("Warning! " + parameter + " does not have three (x+y+z) elements", LOG_INFORMATION);
      return false;
    }
  }
  ResolvedSignals signals;
  ResolveSignalSelection(*this, log, signals);
  // The signals pair with digitised markers 1 to 3 by position, so exactly three are accepted.
  // Surplus signals are refused here, not dropped as in the marker-event command.
  if (signals.size() < 3) {
    log.AddString("Warning! Not enough motion capture targets have been specified", LOG_INFORMATION);
    return false;
  }
  if (signals.size() > 3) {
    log.AddString("Warning! Too many motion capture targets have been specified", LOG_INFORMATION);
    return false;
  }
  std::vector<float> measured, modelPoints;
  for (size_t i = 0; i < 3; ++i) {
    Point p{};
    if (!StaticItemPosition(*model, signals.names[i], p) || !HasPoint(p)) {
      log.AddString("Warning! The signal " + signals.names[i] +
                        " is neither a calibrated target, a landmark nor a virtual target of the model.",
                    LOG_INFORMATION);
      return false;
    }
    // Both lists grow together, which keeps static position i and digitised point i at the same
    // place for the fit.
    measured.insert(measured.end(), p.begin(), p.end());
    modelPoints.insert(modelPoints.end(), digitised[i].begin(), digitised[i].end());
  }
  float rotation[9], translation[3];
  if (FitRigidBody(3, measured.data(), modelPoints.data(), rotation, translation) == kNoData) {
    log.AddString("Warning! The digitised points fix no rigid-body fit.", LOG_INFORMATION);
    return false;
  }
  // The inner command below is given no model name, so the target model is made current before it
  // runs. It is still the current model after this command ends.
  g_pWorkspaceModelList->currentModel = model;
  Point q{};
  for (size_t r = 0; r < 3; ++r) {
    q[r] = translation[r];
    // Reading the rotation as [3 * c + r] applies its transpose, the reverse of the direction used
    // by the affine command: a digitised point d maps to t plus the transposed R times d. With no
    // rotation, t = (0.1, 0, 0) and d = (0, 0, 0.001) give (0.1, 0, 0.001).
    for (size_t c = 0; c < 3; ++c) q[r] += rotation[3 * c + r] * digitised[3][c];
  }
  CCommandAddLandmark landmark;
  // A separate log keeps the inner command's ordinary messages out of the caller's log; only the
  // entries picked out below are passed on.
  CProcessingLog inner = NewModelLog();
  landmark.SetValue("user_generated", "TRUE");
  landmark.SetValue("use_targets", "FALSE");
  landmark.SetValue("Segment_Name", "LAB");
  landmark.SetValue("target_types", "");
  landmark.SetValue("target_names", "");
  landmark.SetValue("use_percentage", "FALSE");
  landmark.SetValue("calibration_only", "TRUE");
  landmark.SetValue("mcsx", FormatModelNumber(q[0]));
  landmark.SetValue("mcsy", FormatModelNumber(q[1]));
  landmark.SetValue("mcsz", FormatModelNumber(q[2]));
  landmark.SetValue("lan_name", name);
  const bool added = landmark.Execute(inner, haltOnError);
  // Runs whether or not the landmark was added, and its messages go to the inner log so that they
  // pass through the same severity filter.
  Rebuild(*model, inner);
  // The inner command's result is this command's, and its warnings and errors reach the log.
  for (const CProcessingLogEntry& entry : inner.entries) {
    if (entry.severity >= LOG_WARNING) log.AddEntry(entry.text, entry.severity);
  }
  return added;
}

// A command class added to this group needs its own line here, since defining the class does not
// register it.
void AddLandmarkCommandFactories() {
  AddModelCommandFactory<CCommandModelVirtualTarget>();
  AddModelCommandFactory<CCommandModifyLandmark>();
  AddModelCommandFactory<CCommandAddLandmarkFromEvent>();
  AddModelCommandFactory<CCommandAddLandmarkWrtMarkersFromEvent>();
  AddModelCommandFactory<CCommandAddLandmarksForMarkerOffset>();
  AddModelCommandFactory<CCommandAddQelvoDatabaseLandmark>();
  AddModelCommandFactory<CCommandAddOptotrackLandmark>();
}

}  // namespace kw::models
