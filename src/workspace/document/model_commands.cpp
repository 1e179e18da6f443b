// The Model menu of the document: model templates, closing, converting and assigning models,
// subject metrics, the model-builder windows, and Model > Create.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/paths.h"
#include "core/processing_log.h"
#include "core/scoped_value.h"
#include "core/settings.h"
#include "data/c3d/c3d_parameters.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/output_paths.h"
#include "platform/user_interface.h"
#include "workspace/document/folder_choice.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/model_dialog_rules.h"
#include "workspace/document/model_windows.h"
#include "workspace/file_list.h"
#include "workspace/model_factory.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

using kw::document::Frame;
using kw::document::ModelWindows;
using kw::document::ShowDocumentMessage;
using kw::workspace::Views;

namespace {
// Runs the Model menu on the workspace's current model and its object list. The create commands
// collect a name or a trial, then share two builders: one reads a calibration trial, the other
// needs only a name; the live-stream command has its own sequence. On success the new model
// belongs to the object list, becomes current, and goes on to the assignment of motion files.
// Template commands read into or write from the current model and remember the folder used.
// Optional windows are reached through a replaceable interface that is made on first request.
constexpr const char* kModelRecentFolder = "Recent Folder";
constexpr const char* kLinkModelPathKey = "LinkModelPath";
constexpr const char* kModelPathKey = "ModelPath";
constexpr const char* kFilePathKey = "FilePath";

// Dialog filters are pairs of shown text and pattern, separated by a bar and closed by two bars;
// several patterns within one pair are separated by semicolons.
constexpr const char* kHybridFilter = "Model File (*.mdh)|*.mdh|All Files (*.*)|*.*||";
// A hybrid model is saved as its template or as the classic model file of its definition.
constexpr const char* kHybridSaveFilter =
    "Model File (*.mdh)|*.mdh|Model Definition File (*.mod, *.bsp)|*.mod;*.bsp|All Files (*.*)|*.*||";
constexpr const char* kHybridAppendFilter =
    "Model File (*.mdh)|*.mdh|KDP Digitizing Points File (*.kdp)|*.kdp;|KDW Digitizing Wand File "
    "(*.kdw)|*.kdw|KFJ Functional Joints File (*.kfj)|*.kfj|KIK IK Degrees of Freedpm File (*.kik)|*.kik|All "
    "Files (*.*)|*.*||";
constexpr const char* kKinArmFilter =
    "Model File (*.mod, *.mdh, *.bsp)|*.mod;*.mdh;*.bsp|All Files (*.*)|*.*||";
constexpr const char* kClassicFilter = "Model File (*.mod, *.bsp)|*.mod;*.bsp|All Files (*.*)|*.*||";
constexpr const char* kC3DFilter = "C3D File (*.c3d)|*.c3d|All Files (*.*)|*.*||";

constexpr const char* kTextDuplicateModel =
    "There is already a model with that name!\n\nNew model not created!";

IModelWindows* g_modelWindows = nullptr;
// The function-local static is constructed on first use, so a maker can be registered during
// start-up without depending on the order in which global objects are initialised.
std::function<void()>& ModelWindowsMaker() {
  static std::function<void()> make;
  return make;
}

void Tell(const std::string& text) {
  ShowDocumentMessage(text, kw::platform::MB_OK);
}

void TellNotAvailable(const std::string& what) {
  ShowDocumentMessage("\"" + what + "\" is not available yet.",
                      kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
}

std::string KindText(LinkModelKind kind) {
  return std::string(kw::workspace::LinkModelKindName(kind)) + " Model";
}

// Null is a valid argument and leaves the workspace without a current model. Without a model list
// the call does nothing.
void SetCurrentModel(IWorkspaceLinkModel* model) {
  if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = model;
}

std::vector<std::string> ModelNames(const CObjList& list) {
  std::vector<std::string> names;
  for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(list)) names.push_back(model->GetName());
  return names;
}

std::string StoredFolder(const char* key) {
  return NativePath(RecentFolderOrDefault(key));
}

// Stores the folder of the path and not the file name, under the key that StoredFolder later reads
// to start the next dialog. Template files and calibration trials use different keys, so each kind
// of dialog keeps its own folder.
void RememberFolderOf(const char* key, const std::string& path) {
  WriteProfileStdString(kModelRecentFolder, key, FolderWithSeparator(path));
}

// True when models of the kind can be made; otherwise the user is told so.
bool ModelKindAvailable(LinkModelKind kind) {
  // Asked before a name or trial is requested, so the user does not fill in a dialog for a kind
  // that cannot be made. CreateModel still tests its own result, as the creation itself can come
  // back empty.
  if (kw::workspace::CanCreateModel(kind)) return true;
  TellNotAvailable(KindText(kind));
  return false;
}

// A new model of the kind from the registered factory; null, after telling the user, when the
// kind cannot be made here.
std::unique_ptr<KWObject> CreateModel(LinkModelKind kind) {
  ILinkModelFactory* factory = kw::workspace::ModelFactory();
  std::unique_ptr<KWObject> item = factory != nullptr ? factory->Create(kind) : nullptr;
  // One test covers a missing factory, an empty result and an object without the link model
  // interface. A non-null return can therefore be passed to AsLinkModel by the callers without
  // another check.
  if (kw::workspace::AsLinkModel(item.get()) == nullptr) {
    TellNotAvailable(KindText(kind));
    return nullptr;
  }
  return item;
}

// What differs between the models built from a calibration trial.
struct CalibratedModelSteps {
  char serializedSetting = 0;      // 0: none
  bool currentBeforeRead = false;  // the conventional gait model
  bool setUpSteps = false;         // the conventional gait model's own steps after the read
  bool setCalibrationFile = true;  // make the trial the current calibration file
  bool rebuildBars = true;         // target tree and segment bar
  bool subjectFromTrial = false;   // mass and height from EXPERIMENT:WEIGHT and EXPERIMENT:HEIGHT
};

// Only a trial that offers C3D parameters is used. The two values are taken independently: a trial
// with WEIGHT but no HEIGHT sets the mass and leaves the model's height as it was.
void TakeSubjectFromTrial(IWorkspaceLinkModel& model, ZIdCapDataFile& trial) {
  auto* parameters = dynamic_cast<C3DParameterStore*>(&trial);
  if (parameters == nullptr) return;
  float value = 0.0f;
  if (parameters->GetParameterFloat("WEIGHT", "EXPERIMENT", value)) model.SetSubjectMass(value);
  if (parameters->GetParameterFloat("HEIGHT", "EXPERIMENT", value)) model.SetSubjectHeight(value);
}

// Builds a model of the kind from the trial, appends it to the workspace and makes it current;
// a model whose calibration could not be read is removed again and the workspace is left as it
// was.
void CreateCalibratedModel(CKestrovaDoc& document, LinkModelKind kind, const std::string& name,
                           const std::string& trial, const CalibratedModelSteps& steps) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return;
  std::unique_ptr<KWObject> item = CreateModel(kind);
  if (item == nullptr) return;
  IWorkspaceLinkModel* created = kw::workspace::AsLinkModel(item.get());
  IWorkspaceViews& views = Views();
  // Taken before anything is added, because the failure branch puts this value back: a workspace
  // that was unmodified before the attempt is not marked as changed by it.
  const bool wasModified = document.IsModified();
  views.ShowWaitCursor(true);
  views.SetStatusText("Creating Model: " + name);
  // Has to be set before the calibration is read, while this function still owns the model; zero
  // skips the call.
  if (steps.serializedSetting != 0) created->SetSerializedSetting(steps.serializedSetting);
  views.SetStatusText("Reading Calibration From: " + trial);
  std::string readPath;
  // Ownership leaves this function here, so item is empty afterwards. From this point use the
  // returned pointer and not created, which may refer to an object that no longer exists when the
  // result is null.
  IWorkspaceLinkModel* model = AddModelWithCalibrationFile(std::move(item), name, trial, readPath, steps.currentBeforeRead);
  ZIdCapDataFile* calibration = model != nullptr ? files->FindCalibrationFileByPath(model->GetName()) : nullptr;
  if (calibration != nullptr) {
    // Mass and height go in before the set-up steps and before the model becomes current, so
    // whatever follows already works with the trial's values.
    if (steps.subjectFromTrial) TakeSubjectFromTrial(*model, *calibration);
    if (steps.setUpSteps) {
      model->RunSetUpSteps();
      document.m_bSceneReady = true;
    }
    // The panes are hidden before the current model changes and shown again only after the model
    // list and the bars are refreshed, so they are not on display during the change.
    document.ShowModelBuilderPanes(false);
    SetCurrentModel(model);
    // The hybrid kinds turn this step off, which leaves the active calibration file as it was.
    if (steps.setCalibrationFile) files->activeCalibrationFile = calibration;
    Frame().UpdateModelList();
    if (steps.rebuildBars) {
      views.RebuildTargetTree();
      views.RefreshSegmentLists();
    }
    // The wait cursor ends before the assignment step, which opens a dialog for the user.
    views.ShowWaitCursor(false);
    document.ShowModelBuilderPanes(true);
    document.OnAssignModelToMotionFiles();
    document.SetModifiedFlag(true);
  } else {
    views.ShowWaitCursor(false);
    // Nothing was added: the failed read leaves the workspace's modified state as it was. A
    // duplicate the clash dialog had ignored is said, as nothing else would tell it.
    if (files->objectList.clashMode == WorkspaceClashState::ignore)
      ShowDocumentMessage(
          trial +
              " is open in the workspace already, and the duplicate was ignored: no model was "
              "created.\n\nTo build a model on this trial, create it again and choose "
              "\"Append Suffix\" in the duplicate-file dialog; the trial stays open as it is.",
          kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    document.SetModifiedFlag(wasModified);
  }
  views.SetStatusText("Ready");
}

// The legacy models made from a name only.
void CreateNamedModel(CKestrovaDoc& document, LinkModelKind kind, bool showPanes) {
  if (!ModelKindAvailable(kind)) return;
  const std::optional<std::string> name = document.Dialogs().EnterModelName(ModelNames(document.m_ObjList));
  // A cancelled dialog and an empty name both stop here, before any model exists, so there is
  // nothing to undo.
  if (!name || name->empty()) return;
  std::unique_ptr<KWObject> item = CreateModel(kind);
  if (item == nullptr) return;
  // The interface pointer is taken before the move. It stays usable afterwards because the list
  // takes over the same object; only the ownership changes.
  IWorkspaceLinkModel* model = kw::workspace::AsLinkModel(item.get());
  document.m_ObjList.Add(std::move(item));
  model->SetName(*name);
  // Without showPanes both calls are skipped and the panes stay as they are, which is how the
  // Balance and Jump models are made.
  if (showPanes) document.ShowModelBuilderPanes(false);
  SetCurrentModel(model);
  if (showPanes) document.ShowModelBuilderPanes(true);
  Frame().UpdateModelList();
  document.OnAssignModelToMotionFiles();
  document.SetModifiedFlag(true);
}

// The name and trial of the models made with the name-and-calibration dialog.
std::optional<ModelCalibrationChoice> AskNameAndCalibration(CKestrovaDoc& document, LinkModelKind kind) {
  if (!ModelKindAvailable(kind)) return std::nullopt;
  std::optional<ModelCalibrationChoice> choice =
      document.Dialogs().EnterModelNameAndCalibration(ModelNames(document.m_ObjList));
  // A choice that is returned has both a model name and a trial, so callers need to test only
  // whether there is one.
  if (!choice || choice->modelName.empty() || choice->calibrationFile.empty()) return std::nullopt;
  return choice;
}

void ReadModelTemplate(CKestrovaDoc& document, bool append) {
  IWorkspaceLinkModel* model = CurrentLinkModel();
  if (model == nullptr) {
    Tell("Can not read a model file until there is an active model.");
    return;
  }
  ModelFileDialogRequest request;
  request.filter = ModelTemplateFilter(model->Kind(), append);
  request.startFolder = StoredFolder(kLinkModelPathKey);
  const std::optional<std::string> path = document.Dialogs().ChooseModelFileToOpen(request);
  if (!path || path->empty()) return;
  IWorkspaceViews& views = Views();
  {
    // The scene drawn again and the window ready on every exit, a read that throws included.
    document.m_bSceneReady = false;
    views.ShowWaitCursor(true);
    // Declared after the cursor and the flag are set, it undoes both at the closing brace of this
    // block. The steps after the block therefore run with the scene ready and the normal cursor.
    const kw::core::AtScopeEnd ready([&] {
      views.SetStatusText("Ready");
      views.ShowWaitCursor(false);
      document.m_bSceneReady = true;
    });
    views.SetStatusText("Building Model From: " + *path);
    if (append) {
      AppendModelFile(*path, *model);
    } else {
      OpenModelFile(*path, *model);
    }
  }
  // Reached only when the read did not throw; a read that throws leaves the calibrated mark and
  // the remembered folder untouched.
  model->SetCalibrated(true);
  RememberFolderOf(kLinkModelPathKey, *path);
  Frame().UpdateWorkspaceStatus();
  // Applying a template also refreshes the two real-time pages, each only if it exists; appending
  // leaves them alone.
  if (!append) {
    for (ModelWindow page :
         {ModelWindow::RealTimeFunctionalJointsPage, ModelWindow::RealTimeDigitizingPointerPage}) {
      if (ModelWindows().Exists(page)) ModelWindows().RefreshRealTimePage(page);
    }
  }
}
}  // namespace

namespace kw::document {
// Gives a usable object in every case: the installed windows, or a static set without windows. The
// first call may run the registered maker, so asking for the windows can also create them.
IModelWindows& ModelWindows() {
  static IModelWindows none;
  MakeModelWindows();
  return g_modelWindows != nullptr ? *g_modelWindows : none;
}

// The caller keeps ownership of the windows passed in and receives the earlier pointer, which may
// be null, so that it can be put back later.
IModelWindows* SetModelWindows(IModelWindows* windows) {
  IModelWindows* previous = g_modelWindows;
  g_modelWindows = windows;
  return previous;
}

void SetModelWindowsMaker(std::function<void()> make) { ModelWindowsMaker() = std::move(make); }

void MakeModelWindows() {
  if (!ModelWindowsMaker()) return;
  // The maker is taken out of its holder before it runs. If it asks for ModelWindows itself, the
  // nested call finds no maker and does not start it again; this also limits each registered maker
  // to one run.
  const std::function<void()> make = std::exchange(ModelWindowsMaker(), nullptr);
  make();
}
}  // namespace kw::document

// Installs itself and keeps what was there twice: installed_ as it was, possibly null, for putting
// back, and previous_ for use, never null. The initialisers need installed_ declared before
// previous_, since members are initialised in the order of their declaration.
ChainedModelWindows::ChainedModelWindows()
    : installed_(kw::document::SetModelWindows(this)), previous_(installed_) {
  static IModelWindows none;
  if (previous_ == nullptr) previous_ = &none;
}

ChainedModelWindows::~ChainedModelWindows() {
  // Puts the earlier windows back only while this object is still the installed one, so destroying
  // it does not remove windows that were installed later.
  if (g_modelWindows == this) kw::document::SetModelWindows(installed_);
}

IWorkspaceLinkModel* CurrentLinkModel() {
  return g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
}

std::string ModelTemplateFilter(LinkModelKind kind, bool append) {
  if (IsHybridKind(kind)) return append ? kHybridAppendFilter : kHybridFilter;
  if (kind == LinkModelKind::KinArm) return kKinArmFilter;
  return kClassicFilter;
}

// Pads the date to eight digits and the time to six, so a time of 90502 is written as 090502 and
// names of one day sort in order of capture. Two 32-bit numbers at their longest, 11 characters
// each, make 35 characters, which fits the buffer.
std::string LiveCaptureModelName(int32_t date, int32_t time) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Capture_%08d_%06d.c3d", static_cast<int>(date),
                static_cast<int>(time));
  return buffer;
}

// ============================== Model menu ==============================

void CKestrovaDoc::OnAppendModelTemplate() {
  // The menu offers Append only for hybrid models; the command keeps to that too.
  IWorkspaceLinkModel* model = CurrentLinkModel();
  // A missing model is let through on purpose: ReadModelTemplate then tells the user that an
  // active model is needed. Only an existing model of another kind ends the command silently.
  if (model != nullptr && !IsHybridKind(model->Kind())) return;
  ReadModelTemplate(*this, true);
}

void CKestrovaDoc::OnApplyModelTemplate() {
  ReadModelTemplate(*this, false);
}

void CKestrovaDoc::OnSaveModelTemplate() {
  IWorkspaceLinkModel* model = CurrentLinkModel();
  if (model == nullptr) {
    Tell("Can not save a model file until one is made active.");
    return;
  }
  ModelFileDialogRequest request;
  request.filter = IsHybridKind(model->Kind()) ? kHybridSaveFilter : ModelTemplateFilter(model->Kind(), false);
  request.startFolder = StoredFolder(kLinkModelPathKey);
  const std::optional<std::string> path = Dialogs().ChooseModelFileToSave(request);
  if (!path || path->empty()) return;
  // No file the workspace has open or the program has read is replaced, but a template read,
  // written back; a save refused or failed says why.
  const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
  const kw::pipeline::ScopedSameKindWriteBack writeBack(*path, kModelTemplateKind);
  CProcessingLog log;
  log.minimumSeverity = 1;
  if (!model->SaveModelFile(*path, log)) {
    std::string why;
    // Only error entries are added, each on its own line. When the log holds none, the message
    // ends after saying that the file was not written.
    for (const CProcessingLogEntry& entry : log.entries)
      if (entry.severity == LOG_ERROR || CProcessingLog::IsErrorText(entry.text)) why += "\n" + entry.text;
    Tell("Error! The model template " + *path + " was not written." + why);
    return;
  }
  // Reached only after a successful save, so a failed one does not change where the next dialog
  // starts.
  RememberFolderOf(kLinkModelPathKey, *path);
}

void CKestrovaDoc::OnCloseModel() {
  IWorkspaceLinkModel* model = CurrentLinkModel();
  if (model == nullptr) {
    Tell("There are no active link models!");
    return;
  }
  // After a successful removal the model pointer is not used again, as the object may be gone with
  // its place in the workspace.
  if (!RemoveFileFromWorkspace(model->GetName())) {
    Tell("You cannot close a model with motion files assigned to it.");
    return;
  }
  if (g_ApplicationMode == kModeModelBuilder) Frame().UpdateModelList();
  UpdateModelessDialogs();
}

// Serves as a menu command and as the last step of model creation. What is refreshed afterwards
// depends on the application mode; modes other than the three below need nothing here.
void CKestrovaDoc::OnAssignModelToMotionFiles() {
  Dialogs().ShowModelAssignment();
  IModeFrame& frame = Frame();
  if (g_ApplicationMode == kModeModelBuilder) {
    frame.UpdateModelList();
  } else if (g_ApplicationMode == kModeWorkspace) {
    frame.UpdateWorkspaceStatus();
  } else if (g_ApplicationMode == kModeEventProcessing) {
    Views().ShowWaitCursor(true);
    frame.RefreshEditEvents();
    // The signal index is rebuilt before the data tree is filled, so the tree is not filled while
    // the index still describes the earlier assignment.
    if (g_pDataTable != nullptr) g_pDataTable->BuildSignalIndex();
    frame.FillDataTree();
    Views().ShowWaitCursor(false);
  }
}

void CKestrovaDoc::OnComputeModelBasedData() {
  if (!Dialogs().RunComputeModelBasedData()) {
    TellNotAvailable("Compute Model Based Data");
    return;
  }
  // The mode stays the same; passing true asks for the switch anyway, so that its windows show the
  // newly computed data.
  SwitchToMode(g_ApplicationMode, true);
}

void CKestrovaDoc::OnConvertToHybridModel() {
  IWorkspaceLinkModel* model = CurrentLinkModel();
  if (model == nullptr) {
    Tell("There is no active model to convert: make a six degree of freedom model the active model first.");
    return;
  }
  if (model->Kind() != LinkModelKind::KSX) {
    Tell("Cannot convert current model type to a Hybrid Model!  Conversion unsupported!");
    return;
  }
  ILinkModelFactory* factory = kw::workspace::ModelFactory();
  if (factory == nullptr) {
    TellNotAvailable("Convert Model to Hybrid Model");
    return;
  }
  IWorkspaceViews& views = Views();
  // The scene drawn again and the window ready on every exit, a conversion that throws included.
  m_bSceneReady = false;
  views.ShowWaitCursor(true);
  // The guard also covers the refusal at the end, so the cursor, the status text and the scene
  // flag are restored whether or not the conversion gave a model.
  const kw::core::AtScopeEnd ready([&] {
    views.ShowWaitCursor(false);
    views.SetStatusText("Ready");
    m_bSceneReady = true;
  });
  views.SetStatusText("Converting Model: " + model->GetName());
  SetCurrentModel(nullptr);
  std::unique_ptr<KWObject> converted = factory->ConvertToHybrid(*model);
  IWorkspaceLinkModel* hybrid = kw::workspace::AsLinkModel(converted.get());
  // The list holds KWObject pointers, so the model interface has to be cast across to find its
  // place. A negative index means that the model is not in the list, and nothing is replaced.
  const int32_t index = m_ObjList.IndexOf(dynamic_cast<KWObject*>(model));
  if (hybrid != nullptr && index >= 0) {
    // The hybrid takes the old model's place, so the order of the list is kept. The old object is
    // held in old until its dialogs are hidden, because model still points to it; after the reset
    // that pointer must not be used.
    std::unique_ptr<KWObject> old = m_ObjList.ReplaceAt(index, std::move(converted));
    model->ShowHideModelBuilderDialogs(false);
    old.reset();
    SetCurrentModel(hybrid);
    CProcessingLog log;
    hybrid->BuildModel(log);
    if (g_ApplicationMode == kModeModelBuilder) hybrid->ShowHideModelBuilderDialogs(true);
    SetModifiedFlag(true);
  } else {
    Tell("Cannot convert current model to a Hybrid model!");
  }
}

void CKestrovaDoc::OnModifySubjectMassAndHeight() {
  IWorkspaceLinkModel* model = CurrentLinkModel();
  if (model == nullptr) {
    Tell(
        "There must be an active model file to supply the body weight.  Switch the active file combo to a "
        "motion "
        "file which has a calibration file assigned.");
    return;
  }
  // Cancelling leaves the function before the rebuild, so neither the model nor its assigned files
  // are computed again.
  if (!Dialogs().ModifySubjectMass(*model)) return;
  model->SetSubjectMass(model->GetSubjectMass());
  CProcessingLog log;
  model->BuildModel(log);
  // The rebuilt model's files follow at once: the next computation has the new mass and height.
  model->RecomputeAssignedFiles(log);
}

void CKestrovaDoc::OnModifyCalibrationFrameRange() {
  Dialogs().ModifyCalibrationFrameRange();
}

namespace {
// Serves both the muscle and the line command; the text differs only in the message shown without
// an editor. The window is hidden while it is refilled, and the refill receives null when no model
// is current.
void ShowMuscleEditor(const std::string& itemText) {
  IModelWindows& windows = ModelWindows();
  if (!windows.Exists(ModelWindow::MuscleEditor)) {
    TellNotAvailable(itemText);
    return;
  }
  windows.Show(ModelWindow::MuscleEditor, false);
  windows.RefillMuscleEditor(CurrentLinkModel());
  windows.Show(ModelWindow::MuscleEditor, true);
}
}  // namespace

void CKestrovaDoc::OnEditMuscles() { ShowMuscleEditor("Edit Muscles"); }
void CKestrovaDoc::OnEditLines() { ShowMuscleEditor("Edit Lines"); }

void CKestrovaDoc::OnToggleTargetTree() {
  IModelWindows& windows = ModelWindows();
  if (!windows.Exists(ModelWindow::TargetTreeBar)) {
    TellNotAvailable("View Target Tree");
    return;
  }
  if (windows.IsVisible(ModelWindow::TargetTreeBar)) {
    windows.Show(ModelWindow::TargetTreeBar, false);
  } else {
    windows.Show(ModelWindow::TargetTreeBar, true);
    // A rebuild that was put off is done now that the tree is shown, and the mark is cleared so
    // that it happens once. Without a pending rebuild the existing tree is only brought into step.
    if (windows.TargetTreeRebuildPending()) {
      Views().RebuildTargetTree();
      windows.SetTargetTreeRebuildPending(false);
    } else {
      windows.SyncTargetTree();
    }
  }
  Frame().RecalcLayout();
}

void CKestrovaDoc::OnSetDefaultModelsFolder() {
  const std::string folder = kw::document::ChooseFolder(
      "Select the default models directory", GetProfileStdString(kModelRecentFolder, kModelPathKey));
  if (!folder.empty()) WriteProfileStdString(kModelRecentFolder, kModelPathKey, folder);
}

void CKestrovaDoc::OnShowStaticModelSheet() {
  IModelWindows& windows = ModelWindows();
  if (!windows.Exists(ModelWindow::ModelSheet)) {
    TellNotAvailable("Model");
    return;
  }
  // Nothing is opened while the real-time sheet is visible, and OnModelFromRealTimeStream likewise
  // stops while this sheet is visible, so these two commands do not put both sheets on screen
  // together.
  if (windows.IsVisible(ModelWindow::ModelSheet) ||
      windows.IsVisible(ModelWindow::RealTimeModelBuildingSheet))
    return;
  windows.ShowStaticModelMethodPage();
  windows.Show(ModelWindow::ModelSheet, true);
}

// The argument only decides whether the pages are concerned, by its kind. The joint lists are
// filled for the current model, which may be a different one.
void CKestrovaDoc::RefreshModelPostProcessingPages(IWorkspaceLinkModel& model) {
  if (!IsHybridKind(model.Kind())) return;
  IModelWindows& windows = ModelWindows();
  if (windows.IsVisible(ModelWindow::DigitizeLandmarksPage)) windows.RefreshDigitizeTrialFrames();
  if (!windows.IsVisible(ModelWindow::FunctionalJointsPage)) return;
  IWorkspaceLinkModel* current = CurrentLinkModel();
  if (current == nullptr) {
    windows.EmptyFunctionalJointLists();
    return;
  }
  // A mass below 1e-7 counts as not set: a model with mass 0 gets 1 for both mass and height,
  // while one with mass 72 keeps both of its values.
  if (current->GetSubjectMass() < 1e-7) {
    current->AssumeSubjectMass(1.0);
    current->SetSubjectHeight(1.0);
  }
  const int32_t selection = windows.FunctionalJointListSelection();
  // The selected row is kept only if the current model has it: with three joints, row 2 stays
  // selected, while row 3 becomes -1, no selection. This is settled before the lists are refilled.
  windows.SelectFunctionalJoint(selection >= 0 && selection < current->FunctionalJointCount() ? selection
                                                                                              : -1);
  windows.RefillFunctionalJointLists();
}

// ============================== Model > Create ==============================

std::string CKestrovaDoc::SelectCalibrationFileForNewModel() {
  ModelFileDialogRequest request;
  request.title = "Select the calibration file for the new model";
  request.defaultExtension = "c3d";
  request.filter = kC3DFilter;
  request.startFolder = StoredFolder(kFilePathKey);
  const std::optional<std::string> path = Dialogs().ChooseModelFileToOpen(request);
  if (!path || path->empty()) return {};
  // The path is looked up as a model name because the hybrid commands use the trial's path as the
  // name of the model. A duplicate gives an empty result, which callers treat like a cancelled
  // dialog, and the folder is not remembered.
  if (g_pWorkspaceModelList != nullptr && g_pWorkspaceModelList->FindWorkspaceModel(*path) != nullptr) {
    Tell(kTextDuplicateModel);
    return {};
  }
  RememberFolderOf(kFilePathKey, *path);
  return *path;
}

void CKestrovaDoc::OnCreateHybridModel() {
  if (!ModelKindAvailable(LinkModelKind::Hybrid)) return;
  const std::string path = SelectCalibrationFileForNewModel();
  if (path.empty()) return;
  CreateHybridModelFromTrial(path);
}

IWorkspaceLinkModel* CKestrovaDoc::CreateHybridModelFromTrial(const std::string& path) {
  if (path.empty() || g_pWorkspaceModelList == nullptr) return nullptr;
  IWorkspaceLinkModel* before = g_pWorkspaceModelList->currentModel;
  CalibratedModelSteps steps;
  steps.setCalibrationFile = false;
  steps.rebuildBars = false;
  CreateCalibratedModel(*this, LinkModelKind::Hybrid, path, path, steps);
  IWorkspaceLinkModel* model = g_pWorkspaceModelList->currentModel;
  // The builder returns nothing, so success is read from the change of current model. The pointer
  // returned belongs to the workspace, and null means that no new model became current.
  return model != before ? model : nullptr;
}

void CKestrovaDoc::OnCreateHybridKinarmModel() {
  if (!ModelKindAvailable(LinkModelKind::HybridKinarm)) return;
  const std::string path = SelectCalibrationFileForNewModel();
  if (path.empty()) return;
  CalibratedModelSteps steps;
  steps.setCalibrationFile = false;
  steps.rebuildBars = false;
  steps.subjectFromTrial = true;
  CreateCalibratedModel(*this, LinkModelKind::HybridKinarm, path, path, steps);
}

void CKestrovaDoc::OnCreate6DofModel() {
  const std::optional<ModelCalibrationChoice> choice = AskNameAndCalibration(*this, LinkModelKind::KSX);
  if (!choice) return;
  CalibratedModelSteps steps;
  steps.serializedSetting = 'v';
  CreateCalibratedModel(*this, LinkModelKind::KSX, choice->modelName, choice->calibrationFile, steps);
}

void CKestrovaDoc::OnCreate2DModel() {
  const std::optional<ModelCalibrationChoice> choice = AskNameAndCalibration(*this, LinkModelKind::K2D);
  if (!choice) return;
  CalibratedModelSteps steps;
  steps.serializedSetting = 'v';
  CreateCalibratedModel(*this, LinkModelKind::K2D, choice->modelName, choice->calibrationFile, steps);
}

void CKestrovaDoc::OnCreateVcmModel() {
  const std::optional<ModelCalibrationChoice> choice = AskNameAndCalibration(*this, LinkModelKind::VCM);
  if (!choice) return;
  CalibratedModelSteps steps;
  // The only create command here that asks for the model to be current during the read and for its
  // own set-up steps afterwards.
  steps.currentBeforeRead = true;
  steps.setUpSteps = true;
  CreateCalibratedModel(*this, LinkModelKind::VCM, choice->modelName, choice->calibrationFile, steps);
}

void CKestrovaDoc::OnCreateKinArmModel() {
  CreateNamedModel(*this, LinkModelKind::KinArm, true);
}

void CKestrovaDoc::OnCreateBalanceModel() {
  CreateNamedModel(*this, LinkModelKind::Balance, false);
}

void CKestrovaDoc::OnCreateJumpModel() {
  CreateNamedModel(*this, LinkModelKind::Jump, false);
}

void CKestrovaDoc::OnCreateArmModel() {
  CreateNamedModel(*this, LinkModelKind::Arm, true);
}

void CKestrovaDoc::OnModelFromRealTimeStream() {
  IModelWindows& windows = ModelWindows();
  if (windows.IsVisible(ModelWindow::ModelSheet)) return;
  if (!windows.HasLiveStream()) {
    ShowDocumentMessage(kNeedsLiveStreamText, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    return;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || !ModelKindAvailable(LinkModelKind::Hybrid)) return;
  const CDateTime now = CDateTime::CurrentLocalTime();
  const std::string proposed = LiveCaptureModelName(DateToNumber(now), TimeToNumber(now));
  const std::string name = Dialogs().InputString("Enter a name for the new model:", proposed);
  if (name.empty()) return;
  std::unique_ptr<KWObject> item = CreateModel(LinkModelKind::Hybrid);
  if (item == nullptr) return;
  IWorkspaceLinkModel* model = kw::workspace::AsLinkModel(item.get());
  IWorkspaceViews& views = Views();
  const bool wasModified = IsModified();
  views.ShowWaitCursor(true);
  views.SetStatusText("Creating Model: " + name);
  // One name serves as model name, calibration path and capture name. The lookup after the capture
  // searches for that same name, so the three have to stay equal.
  model->SetName(name);
  model->SetCalibrationFilePath(name);
  // Kept because item is empty after the move, while the failure branch still needs the object's
  // address to remove it from the list.
  KWObject* added = item.get();
  m_ObjList.Add(std::move(item));
  windows.CaptureStaticTrial(name);
  // The capture returns no result here, so finding its trial under the name is what decides
  // between keeping the model and removing it.
  if (files->FindCalibrationFileByPath(name) != nullptr) {
    ShowModelBuilderPanes(false);
    windows.SetModelBarSelection(name);
    SetCurrentModel(model);
    ShowModelBuilderPanes(true);
    Frame().UpdateModelList();
    views.ShowWaitCursor(false);
    OnAssignModelToMotionFiles();
    SetModifiedFlag(true);
    windows.Show(ModelWindow::RealTimeModelBuildingSheet, true);
  } else {
    views.ShowWaitCursor(false);
    // Deletes the model, so neither added nor model may be used after this. The current model was
    // not changed on this path and needs no restoring; the modified flag does, because the model
    // had been added to the list.
    m_ObjList.RemoveAndDelete(added);
    SetModifiedFlag(wasModified);
  }
  views.SetStatusText("Ready");
}
