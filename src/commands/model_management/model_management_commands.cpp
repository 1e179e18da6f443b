/*
 * Runs the commands that create a model from a standing trial, put a template on a model, assign a
 * model to motion files and save a model's template. An Execute settles its inputs first, from the
 * parameter values, then the active model or a question to the user, and writes several of the
 * settled values back into the command. It then works on the shared workspace lists of models and
 * files. The active model, g_pWorkspaceModelList->currentModel, links the commands: creating a
 * hybrid or KSX model or applying a template sets it, and later commands fall back on it when no
 * model is named.
 */
#include "commands/model_management/model_management_commands.h"

#include <vector>

#include "commands/model_building/model_command_support.h"
#include "commands/model_management/digitizing_association_commands.h"
#include "commands/model_management/model_config_commands.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/motionfile/motion_file.h"
#include "models/classic/ksx_model.h"
#include "models/classic/vcm_model.h"
#include "models/core/link_model_base.h"
#include "models/core/model_results.h"
#include "models/hybrid/hybrid_model.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/file_patterns.h"
#include "pipeline/output_paths.h"
#include "pipeline/result_signals.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/model_factory.h"
#include "workspace/open_close.h"

namespace kw::models {
namespace {

// One prompt is shared by SetModelAssignmentPrompt, which replaces it, and Assign_Model_File,
// which calls it. Being a function-local static it is built on first use, so it can be set from
// other start-up code whatever the order of initialisation. It stays empty until one is set, so
// callers test it before calling it.
ModelAssignmentPrompt& AssignmentPrompt() {
  static ModelAssignmentPrompt prompt;
  return prompt;
}


// Returns an empty string both for an empty pattern and for a pattern that matches nothing. A
// caller that must tell the two apart has to look at the value it passed in, as
// Create_Hybrid_Model does.
std::string FirstMatchingFile(const std::string& pattern) {
  if (pattern.empty()) return {};
  std::vector<std::string> paths;
  kw::pipeline::ListMatchingFiles(pattern, paths);
  return paths.empty() ? std::string() : paths.front();
}

// Asks for one file to open; empty when nothing was chosen.
std::string PromptForFile(const std::string& title, const std::string& filter, const char* folderKey) {
  std::vector<std::string> paths;
  GetFileNamesOrPrompt(paths, title, filter, true, RecentFolderOrDefault(folderKey));
  if (paths.empty()) return {};
  // The folder is remembered under folderKey only after a choice, so a cancelled question leaves
  // the earlier folder in place. Standing trials and model templates use different keys and so
  // keep separate folders.
  WriteProfileStdString("Recent Folder", folderKey, FolderWithSeparator(paths.front()));
  return paths.front();
}

// Without a document there is no flag to set, and the call does nothing.
void SetSceneReady(bool ready) {
  if (g_pDocument != nullptr) g_pDocument->m_bSceneReady = ready;
}

// The model a save command writes: the first model the value names, else the active or only one.
IWorkspaceLinkModel* ModelToSave(CCommandBase& command, CProcessingLog& log) {
  const std::string value = command.GetValue("CALIBRATION_FILE");
  const std::string name = FirstModelName(value);
  // An empty name, whether no value was given or none came out of it, falls back to the active or
  // only model. A name that was found but has no model does not fall back: it ends in the error
  // below, so a save cannot silently write a different model.
  IWorkspaceLinkModel* model = name.empty() ? ActiveOrSingleModel() : WorkspaceModelNamed(name);
  if (model == nullptr) {
    log.AddMessageArg(24094, name.empty() ? value : name);
    return nullptr;
  }
  log.AddEntry(FormatMessageText2(24100, "CALIBRATION_FILE", model->GetName()), LOG_INFORMATION);
  // The model settled on is stored back, so the command holds the name of the model it saved even
  // when the value was empty or a pattern.
  command.SetValueLower("CALIBRATION_FILE", model->GetName());
  return model;
}

}  // namespace

// Hands back the prompt that was in place, so a caller can install its own for a while and then
// restore the earlier one by passing the result in again.
ModelAssignmentPrompt SetModelAssignmentPrompt(ModelAssignmentPrompt prompt) {
  ModelAssignmentPrompt previous = std::move(AssignmentPrompt());
  AssignmentPrompt() = std::move(prompt);
  return previous;
}

// ===================== Create_Hybrid_Model =====================

CCommandCreateHybridModel::CCommandCreateHybridModel() {
  SetNames({"Create_Hybrid_Model"});
  Description = "Create a Kestrova hybrid model.\n";
  Description += "Wildcards (*) can be used for the FILE_NAME.";
  Description += "If and only if the File is opened (and File_Suffix is not opened) in the Workspace, the model is named File+Suffix";
  Description += "\nOptional. Assigns the range of frames to use for the subject calibration.\n";
  Description += "RANGE= ALL_FRAMES or RANGE=START+END.\n";
  // The four names form one parameter. Execute reads and writes it as FILE_NAME although
  // CALIBRATION_FILE stands first, so removing an alias here would break those calls.
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME", "FILE_NAME"}, "", PARAM_TEXT, true);
  AddParameter("SUFFIX", PARAM_TEXT, "", true);
  AddParameter("RANGE", PARAM_TEXT, "ALL_FRAMES", true);
  DescribeNumber("RANGE", CalibrationRangeRule());
}

bool CCommandCreateHybridModel::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Settles the standing trial, builds the model around it, and applies RANGE last, because the
// frames can be checked only against a trial that has been read. A refusal by ParametersAccepted
// ends the command with true; the failures after it return false.
bool CCommandCreateHybridModel::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string value = GetValue("FILE_NAME");
  const std::string suffix = GetValue("SUFFIX");
  std::string path = FirstMatchingFile(value);
  // These lines are logged only when a value was given and matched nothing. With an empty value
  // the user is asked straight away.
  if (!value.empty() && path.empty()) {
    log.AddMessage(25030);
    log.AddMessageArg(24000, value);
    SayUserPrompted(log, 25032);
  }
  if (path.empty()) {
    // Made before the question is put, so that afterwards it can tell whether the question already
    // logged that no one could answer; a second error for the same cause is then left out.
    const FileQuestion question;
    path = PromptForFile("Open standing file", "C3D File (*.c3d)|*.c3d; *.smt|", "FilePath");
    if (path.empty()) {
      // Nothing is created, and the run is told so (by the question's line where no one can answer it).
      if (!question.SaidUnanswerable()) {
        log.AddMessage(25027);
        log.AddString("\tError! Create_Hybrid_Model: no standing trial was chosen.", LOG_ERROR);
      }
      return false;
    }
    SetValue("FILE_NAME", path);
  }
  ILinkModelFactory* factory = kw::workspace::ModelFactory();
  std::unique_ptr<KWObject> item = factory != nullptr ? factory->Create(LinkModelKind::Hybrid) : nullptr;
  // One test covers a missing factory, a factory that made nothing and an object that is not a
  // link model.
  if (kw::workspace::AsLinkModel(item.get()) == nullptr) {
    log.AddString("\tError! Hybrid models are not available.", LOG_ERROR);
    return false;
  }
  // The plain pointer is taken while item still owns the object, since item is moved away below.
  // The frames and the trial path have to be set before that call, because it reads the trial.
  IWorkspaceLinkModel* created = kw::workspace::AsLinkModel(item.get());
  // The whole trial unless RANGE names frames of it (held to its frames once it is read).
  created->SetCalibrationStartFrame(1);
  created->SetCalibrationEndFrame(9999999);
  created->SetCalibrationFilePath(path);
  // The trial is read from its path and registered, and the model named, as path + SUFFIX.
  const std::string requested = path;
  // With a path of static.c3d and a SUFFIX of _B the name asked for is static.c3d_B; an empty
  // SUFFIX leaves the path itself. The name the model really has is read back from GetName further
  // down.
  const std::string workspaceName = path + suffix;
  std::string used;
  IWorkspaceLinkModel* model =
      AddModelWithCalibrationFile(std::move(item), workspaceName, path, used, false, workspaceName);
  if (model == nullptr) {
    log.AddMessage(25029);
    log.AddMessage(25031);
    return false;
  }
  if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = model;
  if (const ZIdCapDataFile* trial = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(model->GetName()) : nullptr) {
    int32_t first = 0, last = 0;
    // In a trial of 200 frames RANGE=10+50 gives 10 and 50, which replace the whole-trial frames
    // set earlier. ALL_FRAMES gives 0 and 0, so the test for first > 0 leaves 1 and 9999999
    // standing. RANGE=50+10 is refused because its end lies before its start, and
    // CalibrationRangeOf has then logged the error itself.
    if (!CalibrationRangeOf(*this, model->GetName(), trial->m_FrameCount, first, last, log)) return false;
    if (first > 0) {
      model->SetCalibrationStartFrame(first);
      model->SetCalibrationEndFrame(last);
    }
  }
  // The trial open already and taken as it is keeps its name however the path was written.
  if (!SameFilePath(model->GetName(), requested)) {
    // The requested path is logged next to the model's own name when the two differ, as they do
    // when a SUFFIX became part of the name.
    log.AddMessageArg(24006, requested);
    log.AddMessage(25098);
  }
  log.AddMessageArg(24010, model->GetName());
  return true;
}

// ===================== Create_HH_Derived_Model =====================

CCommandCreateHHDerivedModel::CCommandCreateHHDerivedModel() {
  SetNames({"Create_HH_Derived_Model"});
  Description = "Create a Helen Hayes or Helen Hayes Derived model.\n";
  Description += "Wildcards (*) can be used for the CALIBRATION_FILE.";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME", "FILE_NAME"}, "", PARAM_TEXT, true);
}

bool CCommandCreateHHDerivedModel::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

namespace {

// The standing trial a classic creator reads: the value (the first match of a pattern in
// case-insensitive name order), else the one the user chooses; empty when none was chosen.
std::string ClassicStandingTrial(CCommandBase& command, CProcessingLog& log) {
  const std::string value = command.GetValue("FILE_NAME");
  // Only a value with a * is looked up on disk. A plain path is passed on as it is, so a file that
  // does not exist shows up later, when the trial fails to load. An empty value, or a pattern
  // without a match, leads to the question below.
  std::string path = value.find('*') != std::string::npos ? kw::pipeline::FirstMatchingFile(value, log) : value;
  if (path.empty()) {
    path = PromptForFile("Open standing file", "C3D File (*.c3d)|*.c3d; *.smt|", "FilePath");
    // Only a path chosen by the user is written back; a pattern that found its file stays in the
    // command as a pattern.
    if (!path.empty()) command.SetValue("FILE_NAME", path);
  }
  return path;
}

}  // namespace

// Loads the standing trial into a new VCM model, then names its markers, computes the measurements
// and builds it here. Unlike the hybrid and KSX commands it leaves the active model as it found
// it. A missing trial or factory returns false, while a trial that cannot be read logs an error
// and returns true.
bool CCommandCreateHHDerivedModel::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string path = ClassicStandingTrial(*this, log);
  if (path.empty()) return false;
  ILinkModelFactory* factory = kw::workspace::ModelFactory();
  std::unique_ptr<KWObject> item = factory != nullptr ? factory->Create(LinkModelKind::VCM) : nullptr;
  // A dynamic_cast of a null pointer gives null, so a missing factory and an object of another
  // type both end in the error below.
  auto* created = dynamic_cast<LinkModel_VCM*>(item.get());
  if (created == nullptr) {
    log.AddString("\tError! Conventional gait models are not available.", LOG_ERROR);
    return false;
  }
  // Noted before the model is added, because adding and building it may change the active model;
  // the value is put back at the end.
  IWorkspaceLinkModel* previous = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
  created->SetCalibrationFilePath(path);
  std::string used;
  // A failed read withdraws the model; the active model stays what it was.
  if (AddModelWithCalibrationFile(std::move(item), path, path, used, false) == nullptr) {
    log.AddString("\tError! Unable to load calibration file!", LOG_ERROR);
    return true;
  }
  {
    // The braces limit how long notices go to this log: just the naming, measuring and building
    // below. The order matters to whoever adds a step: marker names are settled before the
    // measurements are computed, and the model is built after both. Clearing
    // markerAssignmentPending records that the names have been assigned.
    kw::models::NoticeLogScope notices(log);
    if (created->markerAssignmentPending) {
      created->AssignMarkerNames();
      created->markerAssignmentPending = false;
    }
    created->ComputeSubjectMeasurements();
    created->BuildModel(log);
  }
  // The new model is not made the active one.
  if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = previous;
  // created is still used after item was moved from, since the move passes on ownership and not
  // the object. This holds only past the failure check above; after a failed read the pointer must
  // not be touched.
  log.AddMessageArg(24010, created->GetName());
  return true;
}

// ===================== Create_KSX_Model =====================

CCommandCreateKsxModel::CCommandCreateKsxModel() {
  // The command answers to either name, so scripts that say Open_Calibration_File also create a
  // KSX model.
  SetNames({"Create_KSX_Model", "Open_Calibration_File"});
  Description = "Create a Kestrova 6 degree of freedom model.\n";
  Description += "Wildcards (*) can be used for the CALIBRATION_FILE.";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME", "FILE_NAME"}, "", PARAM_TEXT, true);
}

bool CCommandCreateKsxModel::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Follows the same path as Create_HH_Derived_Model up to the load, with two differences: the
// notice scope opens before the trial is read, so what the model reports during the read reaches
// the log, and the new model stays active afterwards. No measuring or building step is called
// here.
bool CCommandCreateKsxModel::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string path = ClassicStandingTrial(*this, log);
  if (path.empty()) return false;
  ILinkModelFactory* factory = kw::workspace::ModelFactory();
  std::unique_ptr<KWObject> item = factory != nullptr ? factory->Create(LinkModelKind::KSX) : nullptr;
  auto* created = dynamic_cast<LinkModel_KSX*>(item.get());
  if (created == nullptr) {
    log.AddString("\tError! Six degree of freedom models are not available.", LOG_ERROR);
    return false;
  }
  created->SetCalibrationFilePath(path);
  std::string used;
  // The model is the active one while its trial is read; a failed read withdraws it and the
  // active model stays what it was.
  kw::models::NoticeLogScope notices(log);
  if (AddModelWithCalibrationFile(std::move(item), path, path, used, true) == nullptr) {
    log.AddString("\tError! Unable to load calibration file!", LOG_ERROR);
    return true;
  }
  if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = created;
  log.AddMessageArg(24010, created->GetName());
  return true;
}

// ===================== Apply_Model_Template =====================

CCommandOpenModelFile::CCommandOpenModelFile() {
  SetNames({"Apply_Model_Template", "Open_Model_File"});
  Description = "Apply a Model Template (.mdh file) to a Model(Calibration file).\n";
  Description += "Wildcards (*) can be used for FILE_NAME and MODEL_NAME.";
  AddAliasedParameter({"MODEL_TEMPLATE", "FILE_NAME", "MODEL_FILE_NAME"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"CALIBRATION_FILE", "MODEL_NAME", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME"}, "", PARAM_TEXT,
                      true);
}

bool CCommandOpenModelFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Settles the template first and the model second, makes that model active, then reads the
// template into it. The result is that of OpenModelFile, and a failed read leaves the model active
// and its calibrated flag unchanged by this method.
bool CCommandOpenModelFile::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // The model's notices become lines of the command's log.
  kw::models::NoticeLogScope notices(log);
  if (!ParametersAccepted(*this, log)) return true;
  // This is the model used when CALIBRATION_FILE yields no name, which is why a null here matters
  // only in that branch.
  IWorkspaceLinkModel* previous = ActiveModelForCommand();
  std::string path = FirstMatchingFile(GetValue("FILE_NAME"));
  if (path.empty()) {
    const FileQuestion question;
    path = PromptForFile("Open model file", "Model File (*.mdh, *.mod, *.bsp)|*.mdh;*.mod;*.bsp|All Files (*.*)|*.*||",
                         "LinkModelPath");
    if (path.empty()) {
      if (!question.SaidUnanswerable())
        log.AddString("\tError! Apply_Model_Template: no model template was chosen.", LOG_ERROR);
      return false;
    }
    SetValue("FILE_NAME", path);
  }
  log.AddMessageArg(24007, path);
  const std::string value = GetValue("CALIBRATION_FILE");
  log.AddMessageArg(24006, value);
  const std::string name = FirstModelName(value);
  IWorkspaceLinkModel* model = nullptr;
  if (name.empty()) {
    if (previous == nullptr) {
      log.AddString("\tError! Apply_Model_Template: no model is selected or active.", LOG_ERROR);
      return false;
    }
    SetValue("CALIBRATION_FILE", previous->GetName());
    model = previous;
  } else {
    model = WorkspaceModelNamed(name);
    if (model == nullptr) {
      // The position in the log before the message lets EnsureErrorLogged look at just what was
      // added since, so that the run ends with an error line whether or not message 25056 counts
      // as one.
      const size_t mark = log.entries.size();
      log.AddMessageArg(25056, name);
      EnsureErrorLogged(log, mark, "The model " + name + " was not found.");
      return false;
    }
  }
  if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = model;
  log.AddMessageArg(24010, model->GetName());
  // The scene is marked not ready while the template changes the model and the tree is rebuilt.
  // The flag is set again below on success and failure alike, so an early return added between the
  // two calls would leave the scene marked not ready.
  SetSceneReady(false);
  const bool applied = OpenModelFile(path, *model);
  if (!applied) log.AddMessageArg(25060, path);
  kw::workspace::Views().RebuildTargetTree();
  SetSceneReady(true);
  if (applied) model->SetCalibrated(true);
  return applied;
}

// ===================== Append_Model_Template =====================

CCommandAppendModelTemplate::CCommandAppendModelTemplate() {
  SetNames({"Append_Model_Template"});
  Description = "Append a Model Template (.mdh file) to a Model.\n";
  AddAliasedParameter({"MODEL_TEMPLATE", "FILE_NAME", "MODEL_FILE_NAME"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"CALIBRATION_FILE", "MODEL_NAME", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME"}, "", PARAM_TEXT,
                      true);
}

bool CCommandAppendModelTemplate::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

// Settles the model before the template, the reverse of Apply_Model_Template, and does not make
// that model the active one.
bool CCommandAppendModelTemplate::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // The model's notices become lines of the command's log.
  kw::models::NoticeLogScope notices(log);
  if (!ParametersAccepted(*this, log)) return true;
  const std::string value = GetValue("CALIBRATION_FILE_NAME");
  const std::string name = FirstModelName(value);
  IWorkspaceLinkModel* model = nullptr;
  if (!name.empty()) {
    // An indexed model is read in before the template is appended to it.
    model = WorkspaceModelNamed(name);
  } else if (!value.empty()) {
    // A value that yields no name stops the command. A name that was found but has no model gets a
    // warning below and the active model instead, and an empty value goes to the active model
    // without a warning.
    log.AddString("\tError! Append_Model_Template: the model " + value + " was not found.", LOG_ERROR);
    return false;
  }
  if (model == nullptr) {
    if (!value.empty()) log.AddEntry("\tWarning! Link Model not found, attempting to use Current Link Model", 10);
    model = ActiveModelForCommand();
  }
  if (model == nullptr) {
    log.AddMessage(25003);
    return false;
  }
  std::string path = FirstMatchingFile(GetValue("FILE_NAME"));
  if (path.empty()) {
    const FileQuestion question;
    path = PromptForFile("Open model file", "Model File (*.mdh)|*.mdh|All Files (*.*)|*.*||", "LinkModelPath");
    if (path.empty()) {
      if (!question.SaidUnanswerable())
        log.AddString("\tError! Append_Model_Template: no model template was chosen.", LOG_ERROR);
      return false;
    }
    SetValue("FILE_NAME", path);
  }
  SetSceneReady(false);
  log.AddEntry("\tLink Model=  " + model->GetName(), 2);
  log.AddEntry("\tApplying Model Template=  " + path, 2);
  // Read before the append, because it is put back afterwards: a model that was not calibrated
  // stays so even when the append succeeds, and a calibrated one keeps its state when it fails.
  const bool calibrated = model->IsCalibrated();
  const bool appended = AppendModelFile(path, *model);
  if (!appended) log.AddMessageArg(25060, path);
  kw::workspace::Views().RebuildTargetTree();
  SetSceneReady(true);
  // Only a calibration that ran marks the model calibrated.
  model->SetCalibrated(calibrated);
  return appended;
}

// ===================== Assign_Model_File =====================

CCommandAssignCalibrationFile::CCommandAssignCalibrationFile() {
  SetNames({"Assign_Model_File", "Assign_Calibration_File"});
  Description = "Assigns a model to specified movement files.\n";
  Description += "TAGS or Wildcards (*) can be used for the MOTION_FILE_NAMES.";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "MODEL_NAME", "CALIBRATION_FILE_NAME"}, "", PARAM_TEXT,
                      true);
  AddParameter("MOTION_FILE_NAMES", PARAM_TEXT, "", true);
  AddParameter("REMOVE_EXISTING_ASSIGNMENTS", PARAM_TEXT, "FALSE", true);
}

// Nothing is refused here, since Execute turns to the active model or to the assignment prompt for
// whatever is missing.
bool CCommandAssignCalibrationFile::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

// Needs exactly one model and at least one motion file to work unattended; anything less goes to
// the prompt. Existing assignments are removed before the motion files are looked at.
bool CCommandAssignCalibrationFile::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // What the models report of the files assigned (frames without a pose) are lines of this log.
  kw::models::NoticeLogScope notices(log);
  const bool removeExisting = GetBoolValue("REMOVE_EXISTING_ASSIGNMENTS");
  std::vector<std::string> items, files;
  GetListValue("MOTION_FILE_NAMES", items);
  // Entries may be tags or patterns, so one item can become several files or none, and the test
  // for an empty list further down looks at the expanded result.
  ExpandFileNameListMotion(items, files);
  std::vector<std::string> models;
  ExpandFileNamesModels(GetValue("CALIBRATION_FILE_NAME"), models);
  if (models.empty()) {
    if (IWorkspaceLinkModel* active = ActiveOrSingleModel()) models.push_back(active->GetName());
  }
  // Returns true whether or not the prompt decided anything, so an undecided assignment shows as
  // an error line in the log and not in the command's result. The argument is the model to
  // preselect, empty for none.
  const auto showDialog = [&](const std::string& preselected) {
    if (!AssignmentPrompt() || !AssignmentPrompt()(preselected))
      log.AddString("\tError! Assign_Model_File: the model or the motion files could not be decided.", LOG_ERROR);
    return true;
  };
  // A pattern that matches two models is as undecided as one that matches none: the value is
  // cleared and the prompt opens with no model preselected.
  if (models.size() != 1) {
    SetValue("CALIBRATION_FILE", "");
    return showDialog("");
  }
  IWorkspaceLinkModel* model = WorkspaceModelNamed(models.front());
  if (model == nullptr) {
    SetValue("CALIBRATION_FILE", "");
    return showDialog("");
  }
  const std::string modelName = model->GetName();
  ZIdCapDataFile* calibration =
      g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(modelName) : nullptr;
  // Only files assigned to this model are released, compared without regard to case; those of
  // other models are kept. This happens even when no motion files were named, so the prompt then
  // opens with the old assignments already gone.
  if (removeExisting && g_pWorkspaceFileList != nullptr) {
    for (int32_t i = 0; i < g_pWorkspaceFileList->GetRegisteredFileCount(); ++i) {
      ZIdCapDataFile* file = g_pWorkspaceFileList->GetRegisteredFileAt(i);
      if (file == nullptr || CompareNoCase(file->GetCalibrationFileName(), modelName) != 0) continue;
      file->SetCalibrationFileName("");
      file->SetModelName("");
    }
  }
  if (files.empty()) return showDialog(modelName);
  log.AddMessageArg(24010, modelName);
  log.AddMessageArg(24000, "");
  for (const std::string& name : files) {
    ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
    // A file that is not loaded is skipped with a warning and the rest are still assigned, so the
    // command returns true even if some were left out.
    if (file == nullptr) {
      log.AddEntry("\tWarning! Motion file " + name + " is not loaded... Skipping.", LOG_INFORMATION);
      continue;
    }
    // The registered trial's own file name comes first. Without one, a model with a static base
    // gives its calibration path, and a model without a static base leaves the name empty. The
    // name is set before the model is assigned to the file.
    file->SetCalibrationFileName(calibration != nullptr ? calibration->GetFileName()
                                 : model->HasStaticBase() ? model->GetCalibrationFilePath()
                                                          : std::string());
    model->AssignToMotionFile(*file);
    log.AddEntry("\t\t" + name, 2);
  }
  return true;
}

// ===================== Save_Model_Template, Save_Model_Template_XML =====================

namespace {
// A model's file is written for its calibration trial: a relative name lands beside it.
std::string OutputPathForModel(const std::string& name, IWorkspaceLinkModel& model) {
  // An empty name is returned untouched, because resolving it could turn it into a folder and the
  // save commands rely on an empty path to report a missing MODEL_TEMPLATE.
  if (name.empty()) return name;
  // A name of walk.mdh is resolved against the trial's path when the model has a static base.
  // Other models pass an empty string, so no trial folder is involved.
  return kw::pipeline::ResolveOutputPath(name, model.HasStaticBase() ? model.GetCalibrationFilePath() : std::string());
}
}  // namespace

CCommandSaveModelTemplate::CCommandSaveModelTemplate() {
  SetNames({"Save_Model_Template"});
  Description = "Save a Model Template (.mdh file) to disk.\n";
  Description += "Wildcards (*) can be used for FILE_NAME and MODEL_NAME.";
  AddParameter("CALIBRATION_FILE", PARAM_TEXT, "", true);
  AddParameter("MODEL_TEMPLATE", PARAM_TEXT, "", true);
}

bool CCommandSaveModelTemplate::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandSaveModelTemplate::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  IWorkspaceLinkModel* model = ModelToSave(*this, log);
  // ModelToSave has already logged why there is no model, so nothing is added here.
  if (model == nullptr) return false;
  const std::string path = OutputPathForModel(GetValue("MODEL_TEMPLATE"), *model);
  if (path.empty()) {
    log.AddString("\tError! Save_Model_Template needs a MODEL_TEMPLATE path.", LOG_ERROR);
    return false;
  }
  // A template read is written back, as the editor of a model saves the template it opened (any
  // other file the run has read is kept).
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kModelTemplateKind);
  if (model->SaveModelFile(path, log)) {
    log.AddEntry(FormatMessageText2(24100, "MODEL_TEMPLATE", path), LOG_INFORMATION);
    return true;
  }
  log.AddEntry(FormatMessageText2(24100, "Export Failed for MODEL_TEMPLATE", path), LOG_INFORMATION);
  log.AddString("\tError! The model template " + path + " was not written.", LOG_ERROR);
  return false;
}

CCommandSaveModelTemplateXml::CCommandSaveModelTemplateXml() {
  SetNames({"Save_Model_Template_XML"});
  Description = "Save a Model Template XML (.xml file) to disk.\n";
  Description += "Wildcards (*) can be used for FILE_NAME and MODEL_NAME.";
  AddAliasedParameter({"CALIBRATION_FILE"}, "", PARAM_TEXT, true);
  AddAliasedParameter({"MODEL_TEMPLATE"}, "", PARAM_TEXT, true);
}

bool CCommandSaveModelTemplateXml::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandSaveModelTemplateXml::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  IWorkspaceLinkModel* model = ModelToSave(*this, log);
  if (model == nullptr) return false;
  const std::string path = OutputPathForModel(GetValue("MODEL_TEMPLATE"), *model);
  // The XML export belongs to LinkModelBase and not to the workspace interface, so a model of
  // another kind gives null here and shares the error with an empty path.
  auto* base = dynamic_cast<LinkModelBase*>(model);
  if (path.empty() || base == nullptr) {
    log.AddString("\tError! Save_Model_Template_XML needs a MODEL_TEMPLATE path and a link model.", LOG_ERROR);
    return false;
  }
  if (base->ExportModelXml(path, log)) {
    log.AddEntry(FormatMessageText2(24100, "MODEL_TEMPLATE", path), 1);
    return true;
  }
  log.AddEntry(FormatMessageText2(24100, "Export Failed for MODEL_TEMPLATE", path), 1);
  log.AddString("\tError! The model template " + path + " was not written.", LOG_ERROR);
  return false;
}

// One call registers the commands of this group together with the configuration and digitizing
// ones, which have their own functions. A new command class of this group needs a line here to be
// registered with them.
void AddModelManagementCommandFactories() {
  AddModelCommandFactory<CCommandCreateHybridModel>();
  AddModelCommandFactory<CCommandCreateHHDerivedModel>();
  AddModelCommandFactory<CCommandCreateKsxModel>();
  AddModelCommandFactory<CCommandOpenModelFile>();
  AddModelCommandFactory<CCommandAppendModelTemplate>();
  AddModelCommandFactory<CCommandAssignCalibrationFile>();
  AddModelCommandFactory<CCommandSaveModelTemplate>();
  AddModelCommandFactory<CCommandSaveModelTemplateXml>();
  AddModelConfigCommandFactories();
  AddDigitizingAssociationCommandFactories();
}

}  // namespace kw::models
