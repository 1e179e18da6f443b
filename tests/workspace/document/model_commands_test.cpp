#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include <set>

#include "core/processing_log.h"
#include "data/c3d/c3d_parameters.h"
#include "document_fixture.h"
#include "workspace/document/model_dialog_rules.h"
#include "workspace/document/model_windows.h"
#include "workspace/model_factory.h"
#include "workspace/name_clash.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace {

// Derives from KWObject so that the object list can hold it, and from the model interface so that
// commands can work on it. Setters only store or count, so any further effect a test sees comes
// from the command.
class FakeModel : public KWObject, public IWorkspaceLinkModel {
 public:
  explicit FakeModel(LinkModelKind k) : kind(k) {}
  std::string GetName() const override { return name; }
  void SetName(const std::string& text) override { name = text; }
  bool HasStaticBase() const override { return true; }
  std::string GetCalibrationFilePath() const override { return calibrationPath; }
  void SetCalibrationFilePath(const std::string& path) override { calibrationPath = path; }
  bool IsCalibrated() const override { return calibrated; }
  void SetCalibrated(bool on) override { calibrated = on; }
  void BuildModel(CProcessingLog&) override { ++builds; }
  bool LoadModelFile(const std::string& path, bool append, int32_t) override {
    // Thrown before anything is recorded, so a load that failed this way leaves loaded as it was.
    if (loadThrows) throw std::runtime_error("the disk went away");
    // The prefix keeps the append flag and the path together, so one comparison checks both.
    loaded.push_back((append ? "append " : "apply ") + path);
    return true;
  }
  LinkModelKind Kind() const override { return kind; }
  bool SaveModelFile(const std::string& path, CProcessingLog&) override {
    saved.push_back(path);
    return true;
  }
  double GetSubjectMass() const override { return mass; }
  void SetSubjectMass(double value) override {
    mass = value;
    // Counted apart from the value, because setting the same mass twice would not show in mass.
    ++massSets;
  }
  double GetSubjectHeight() const override { return height; }
  void SetSubjectHeight(double value) override { height = value; }
  void SetCalibrationStartFrame(int32_t frame) override { start = frame; }
  void SetCalibrationEndFrame(int32_t frame) override { end = frame; }
  void CalibrateFromStaticTrial(ZIdCapDataFile&) override { ++calibrations; }
  void ShowHideModelBuilderDialogs(bool show) override { builderWindows.push_back(show); }
  void SetSerializedSetting(char c) override { setting = c; }
  void RunSetUpSteps() override { ++setUps; }
  int32_t FunctionalJointCount() const override { return joints; }

  LinkModelKind kind;
  std::string name;
  std::string calibrationPath;
  bool calibrated = false;
  bool loadThrows = false;
  int builds = 0;
  int calibrations = 0;
  int massSets = 0;
  int setUps = 0;
  int32_t joints = 0;
  // A model that was given no mass still shows this value, which is how the Kinarm test sees that
  // a trial without a weight changed nothing.
  double mass = -999999.0;
  double height = 0.0;
  int32_t start = 0;
  int32_t end = 0;
  char setting = 0;
  std::vector<std::string> loaded;
  std::vector<std::string> saved;
  std::vector<bool> builderWindows;
};

class FakeFactory : public ILinkModelFactory {
 public:
  // Registration returns the factory that was there before, which the destructor puts back. A test
  // without this object therefore runs with the slot as it found it.
  FakeFactory() { previous_ = kw::workspace::SetModelFactory(this); }
  ~FakeFactory() override { kw::workspace::SetModelFactory(previous_); }
  std::unique_ptr<KWObject> Create(LinkModelKind kind) override {
    // Recorded so that a test can show a cancelled dialog never got as far as making a model.
    created.push_back(kind);
    return std::make_unique<FakeModel>(kind);
  }
  // Every kind can be made unless a test lists it in unavailable.
  bool Makes(LinkModelKind kind) const override { return unavailable.count(kind) == 0; }
  std::unique_ptr<KWObject> ConvertToHybrid(IWorkspaceLinkModel& old) override {
    // The throw is looked at first, so convertThrows wins over convertSucceeds. A null result is
    // the other failure, one that the command has to report itself.
    if (convertThrows) throw std::runtime_error("the disk went away");
    if (!convertSucceeds) return nullptr;
    auto hybrid = std::make_unique<FakeModel>(LinkModelKind::Hybrid);
    // Only the name is carried over and the old model is left alone, so replacing it in the object
    // list is the command's work.
    hybrid->name = old.GetName();
    return hybrid;
  }
  std::vector<LinkModelKind> created;
  std::set<LinkModelKind> unavailable;
  bool convertSucceeds = true;
  bool convertThrows = false;

 private:
  ILinkModelFactory* previous_ = nullptr;
};

class FakeWindows : public IModelWindows {
 public:
  FakeWindows() { previous_ = kw::document::SetModelWindows(this); }
  ~FakeWindows() override { kw::document::SetModelWindows(previous_); }
  bool Exists(ModelWindow) const override { return true; }
  // The set is the whole state of the windows: a window is visible exactly while it is in it, so
  // tests may fill or clear it directly instead of calling Show.
  bool IsVisible(ModelWindow window) const override { return visible.count(window) != 0; }
  void Show(ModelWindow window, bool show) override {
    if (show) {
      visible.insert(window);
    } else {
      visible.erase(window);
    }
  }
  bool TargetTreeRebuildPending() const override { return pending; }
  void SetTargetTreeRebuildPending(bool on) override { pending = on; }
  void SyncTargetTree() override { calls.push_back("sync"); }
  void RefreshDigitizeTrialFrames() override { calls.push_back("trial frames"); }
  int32_t FunctionalJointListSelection() const override { return jointSelection; }
  void SelectFunctionalJoint(int32_t index) override { calls.push_back("joint " + std::to_string(index)); }
  void RefillFunctionalJointLists() override { calls.push_back("refill"); }
  void EmptyFunctionalJointLists() override { calls.push_back("empty"); }
  bool HasLiveStream() const override { return true; }
  void CaptureStaticTrial(const std::string& name) override {
    // Recorded before the success check, so an attempted capture is seen even when it brings no
    // trial.
    calls.push_back("capture " + name);
    if (!captureSucceeds) return;
    auto* trial = new StoredTrial;
    trial->m_FileName = name;
    // The flag is set before the file is added, so the list receives it as a calibration file from
    // the start.
    SetCalibrationFileFlag(trial, true);
    g_pWorkspaceFileList->AddFileToWorkspace(trial);
  }
  std::set<ModelWindow> visible;
  // Starts as true, so the first time the target tree is shown it has to be rebuilt.
  bool pending = true;
  bool captureSucceeds = true;
  int32_t jointSelection = -1;
  std::vector<std::string> calls;

 private:
  IModelWindows* previous_ = nullptr;
};

class CountingViews : public IWorkspaceViews {
 public:
  CountingViews() { previous_ = kw::workspace::SetViews(this); }
  ~CountingViews() override { kw::workspace::SetViews(previous_); }
  void SetStatusText(const std::string& text) override { statuses.push_back(text); }
  void RebuildTargetTree() override { ++rebuilds; }
  // Shows and hides cancel out, so 0 after a command means that each cursor shown was hidden
  // again, also when the command ended by an exception.
  void ShowWaitCursor(bool on) override { waitCursors += on ? 1 : -1; }
  // Reads the application's own mode, so a test changes what the views report by setting
  // g_ApplicationMode.
  int32_t CurrentMode() const override { return g_ApplicationMode; }
  std::vector<std::string> statuses;
  int waitCursors = 0;  // shown less hidden
  int rebuilds = 0;

 private:
  IWorkspaceViews* previous_ = nullptr;
};

// Each unset optional plays a dialog that was cancelled. Requests, prompts and names shown are
// kept even then, so a test can tell a cancelled dialog from one that was never opened.
class ModelDialogs : public ScriptedDialogs {
 public:
  std::optional<std::string> ChooseModelFileToOpen(const ModelFileDialogRequest& request) override {
    opened.push_back(request);
    return openPath;
  }
  std::optional<std::string> ChooseModelFileToSave(const ModelFileDialogRequest& request) override {
    // Open and save requests share one list in the order of the calls; back() is the latest of
    // either kind.
    opened.push_back(request);
    return savePath;
  }
  std::optional<std::string> EnterModelName(const std::vector<std::string>& names) override {
    namesShown = names;
    return modelName;
  }
  std::optional<ModelCalibrationChoice> EnterModelNameAndCalibration(
      const std::vector<std::string>&) override {
    return calibrationChoice;
  }
  std::string InputString(const std::string& prompt, const std::string& initial) override {
    prompts.push_back(prompt);
    initials.push_back(initial);
    // A set but empty string is different from an unset one: "" plays a user who cleared the
    // field, unset returns the proposal.
    return typed ? *typed : initial;  // closed without OK: the initial text stays
  }
  bool ModifySubjectMass(IWorkspaceLinkModel& model) override {
    if (!mass) return false;
    // The rule function returns the text of its refusal, so an empty string means that both values
    // were applied. The height is fixed at 1.75 here; only the mass is scripted.
    return kw::document::ApplySubjectMassTexts(model, *mass, "1.75").empty();
  }
  void ShowModelAssignment() override { ++assignments; }

  std::optional<std::string> openPath;
  std::optional<std::string> modelName;
  std::optional<ModelCalibrationChoice> calibrationChoice;
  std::optional<std::string> typed;
  std::optional<std::string> mass;
  std::vector<ModelFileDialogRequest> opened;
  std::vector<std::string> namesShown;
  std::vector<std::string> prompts;
  std::vector<std::string> initials;
  int assignments = 0;
};

// Reads "trials" as calibration files: a path in readable becomes a stored trial (with its
// C3D parameters when it is in parameterTrials), any other path cannot be read.
class ParameterTrial : public StoredTrial, public C3DParameterStore {};

struct ModelFixture : DocumentFixture {
  ModelFixture() {
    // The base constructor has already installed its own dialogs; these replace them and also
    // answer the model dialogs.
    document->SetDialogs(&modelDialogs);
    // The mode is a global that outlives a test, and one test below leaves it at the model
    // builder, so each fixture sets it again.
    g_ApplicationMode = kModeWorkspace;
    kw::workspace::Readers().readC3DFile = [this](const std::string& path) -> ZIdCapDataFile* {
      // Null plays a file that cannot be read. It is the default: a test has to list each path
      // that should succeed.
      if (readable.count(path) == 0) return nullptr;
      StoredTrial* trial = nullptr;
      // Asked with count, because weights[path] would add an entry of 0 for a path that has none.
      if (weights.count(path) != 0) {
        auto* withParameters = new ParameterTrial;
        withParameters->CreateParameterSection(2, 1);
        // Only a weight is written, no height, so a model made from such a trial can take its mass
        // from it but not its height.
        withParameters->WriteFloatScalar("WEIGHT", "EXPERIMENT", weights[path], "kg");
        trial = withParameters;
      } else {
        trial = new StoredTrial;
      }
      trial->m_FileName = path;
      return trial;
    };
  }
  // The reader captured this fixture, so it must not stay registered after the fixture is gone.
  ~ModelFixture() { kw::workspace::Readers().readC3DFile = nullptr; }

  FakeModel* AddModel(LinkModelKind kind, const std::string& name) {
    auto* model = new FakeModel(kind);
    model->name = name;
    // The list takes the model over. The returned pointer is for checks only and must not be used
    // once a command has closed or replaced the model.
    document->m_ObjList.Add(model);
    return model;
  }
  FakeModel* MakeCurrent(LinkModelKind kind, const std::string& name) {
    FakeModel* model = AddModel(kind, name);
    // Writes the current model directly, without a command, so no box, status text or modified
    // flag comes from the setup.
    g_pWorkspaceModelList->currentModel = model;
    return model;
  }
  // A snapshot of the pointers in list order. Comparing two of them shows that nothing was added,
  // removed, replaced or moved, and it does not touch the objects themselves.
  std::vector<KWObject*> Items() const {
    std::vector<KWObject*> items;
    for (int32_t i = 0; i < document->m_ObjList.GetSize(); ++i) items.push_back(document->m_ObjList.GetAt(i));
    return items;
  }
  FakeModel* LastModel() const {
    const std::vector<IWorkspaceLinkModel*> models = CWorkspaceModelList::Models(document->m_ObjList);
    // Null both for a list without models and for a last model that is not a FakeModel, so callers
    // check the result before they use it.
    return models.empty() ? nullptr : dynamic_cast<FakeModel*>(models.back());
  }
  // Needs at least one box: back() on an empty vector is undefined, so call it only after a
  // command that must have shown one.
  const std::string& LastBox() const { return ui.boxes.back().text; }

  ModelDialogs modelDialogs;
  CountingViews views;
  std::set<std::string> readable;
  std::map<std::string, float> weights;
};

}  // namespace

// ------------------------------- Templates -------------------------------

TEST(ModelTemplates, FilterFollowsTheModelKind) {
  // The filter is pairs of label and pattern separated by bars, with a double bar at the end. The
  // second argument asks for the append variant, which differs from the plain one only for some
  // kinds.
  EXPECT_EQ(ModelTemplateFilter(LinkModelKind::Hybrid, false),
            "Model File (*.mdh)|*.mdh|All Files (*.*)|*.*||");
  EXPECT_EQ(ModelTemplateFilter(LinkModelKind::HybridKinarm, false),
            ModelTemplateFilter(LinkModelKind::Hybrid, false));
  EXPECT_NE(
      ModelTemplateFilter(LinkModelKind::Hybrid, true).find("KIK IK Degrees of Freedpm File (*.kik)|*.kik|"),
      std::string::npos);
  EXPECT_EQ(ModelTemplateFilter(LinkModelKind::KinArm, false),
            "Model File (*.mod, *.mdh, *.bsp)|*.mod;*.mdh;*.bsp|All Files (*.*)|*.*||");
  // These kinds have one filter for both uses, so the append flag must make no difference to them.
  for (LinkModelKind kind : {LinkModelKind::KSX, LinkModelKind::VCM, LinkModelKind::Other}) {
    EXPECT_EQ(ModelTemplateFilter(kind, false),
              "Model File (*.mod, *.bsp)|*.mod;*.bsp|All Files (*.*)|*.*||");
    EXPECT_EQ(ModelTemplateFilter(kind, true), ModelTemplateFilter(kind, false));
  }
}

TEST(ModelTemplates, ApplyReadsIntoTheModelAndRemembersTheFolder) {
  ModelFixture f;
  // Called with no current model first: the command has to say so instead of opening a dialog.
  f.document->OnApplyModelTemplate();
  EXPECT_EQ(f.LastBox(), "Can not read a model file until there is an active model.");

  FakeModel* model = f.MakeCurrent(LinkModelKind::KSX, "/trials/static.c3d");
  // Stored with backslashes on purpose: the folder handed to the dialog must come out with forward
  // slashes, as C:/Models/.
  WriteProfileStdString("Recent Folder", "LinkModelPath", "C:\\Models\\");
  f.modelDialogs.openPath = "/models/legs/lower.mod";
  f.document->OnApplyModelTemplate();
  ASSERT_EQ(f.modelDialogs.opened.size(), 1u);
  EXPECT_EQ(f.modelDialogs.opened[0].startFolder, "C:/Models/");
  EXPECT_EQ(f.modelDialogs.opened[0].filter, ModelTemplateFilter(LinkModelKind::KSX, false));
  EXPECT_EQ(model->loaded, std::vector<std::string>{"apply /models/legs/lower.mod"});
  // FakeModel's load does not touch this flag and it starts as false, so the command itself must
  // have set it.
  EXPECT_TRUE(model->calibrated);
  EXPECT_TRUE(f.document->m_bSceneReady);
  EXPECT_TRUE(f.document->IsModified());
  // The folder is the chosen path up to and including its last slash: "/models/legs/lower.mod"
  // leaves "/models/legs/".
  EXPECT_EQ(GetProfileStdString("Recent Folder", "LinkModelPath"), "/models/legs/");
  EXPECT_EQ(f.views.statuses,
            (std::vector<std::string>{"Building Model From: /models/legs/lower.mod", "Ready"}));

  // The next dialog opens there; a cancelled one changes nothing.
  f.modelDialogs.openPath.reset();
  f.document->OnApplyModelTemplate();
  EXPECT_EQ(f.modelDialogs.opened.back().startFolder, "/models/legs/");
  // Still the one load of the first call; the cancelled dialog must not reach the model.
  EXPECT_EQ(model->loaded.size(), 1u);
  EXPECT_EQ(GetProfileStdString("Recent Folder", "LinkModelPath"), "/models/legs/");
}

TEST(ModelTemplates, AppendOnlyForHybridModels) {
  ModelFixture f;
  FakeModel* classic = f.MakeCurrent(LinkModelKind::KSX, "/t/a.c3d");
  f.modelDialogs.openPath = "/m/extra.kfj";
  f.document->OnAppendModelTemplate();
  // A classic model is turned away before the dialog, although openPath holds an answer.
  EXPECT_TRUE(f.modelDialogs.opened.empty());
  EXPECT_TRUE(classic->loaded.empty());

  FakeModel* hybrid = f.MakeCurrent(LinkModelKind::Hybrid, "/t/b.c3d");
  f.document->OnAppendModelTemplate();
  ASSERT_EQ(f.modelDialogs.opened.size(), 1u);
  EXPECT_EQ(f.modelDialogs.opened[0].filter, ModelTemplateFilter(LinkModelKind::Hybrid, true));
  // The same load function as for applying, told apart by its append flag.
  EXPECT_EQ(hybrid->loaded, std::vector<std::string>{"append /m/extra.kfj"});
}

TEST(ModelTemplates, SaveWritesTheModelAndItsFolder) {
  ModelFixture f;
  f.document->OnSaveModelTemplate();
  EXPECT_EQ(f.LastBox(), "Can not save a model file until one is made active.");
  FakeModel* model = f.MakeCurrent(LinkModelKind::KinArm, "arm");
  f.modelDialogs.savePath = "/out/arm.mod";
  f.document->OnSaveModelTemplate();
  EXPECT_EQ(model->saved, std::vector<std::string>{"/out/arm.mod"});
  EXPECT_EQ(f.modelDialogs.opened.back().filter, ModelTemplateFilter(LinkModelKind::KinArm, false));
  // Saving remembers its folder under the same key as applying a template, so the next dialog of
  // either command starts there.
  EXPECT_EQ(GetProfileStdString("Recent Folder", "LinkModelPath"), "/out/");
}

// ------------------------------- Management -------------------------------

TEST(ModelManagement, CloseRefusesWhileFilesAreAssigned) {
  ModelFixture f;
  f.document->OnCloseModel();
  EXPECT_EQ(f.LastBox(), "There are no active link models!");

  FakeModel* model = f.MakeCurrent(LinkModelKind::Hybrid, "/t/static.c3d");
  ZIdCapDataFile* walk = f.AddTrial("/t/walk.c3d", 5);
  // A trial is tied to its model by name, not by pointer. Equal names are what blocks the closing
  // here.
  walk->SetModelName(model->name);
  f.document->OnCloseModel();
  EXPECT_EQ(f.LastBox(), "You cannot close a model with motion files assigned to it.");
  EXPECT_EQ(CWorkspaceModelList::GetModelCount(f.document->m_ObjList), 1);
  // A refusal must keep the model current as well as listed.
  EXPECT_EQ(CurrentLinkModel(), model);

  // An empty model name ends the assignment, and the same command now goes through.
  walk->SetModelName("");
  f.document->OnCloseModel();
  EXPECT_EQ(CWorkspaceModelList::GetModelCount(f.document->m_ObjList), 0);
  // The current model has to be cleared along with the list entry; otherwise it would point to a
  // model that is no longer there.
  EXPECT_EQ(CurrentLinkModel(), nullptr);
}

TEST(ModelManagement, ConvertOnlySixDegreeModels) {
  ModelFixture f;
  for (LinkModelKind kind : {LinkModelKind::Hybrid, LinkModelKind::KinArm}) {
    FakeModel* model = f.MakeCurrent(kind, "m");
    const std::vector<KWObject*> before = f.Items();
    f.document->OnConvertToHybridModel();
    // No factory is registered in this test, so this text also shows that the kind is judged
    // before a factory is looked for.
    EXPECT_EQ(f.LastBox(), "Cannot convert current model type to a Hybrid Model!  Conversion unsupported!");
    EXPECT_EQ(f.Items(), before);
    EXPECT_EQ(CurrentLinkModel(), model);
  }

  // Without a factory the conversion is not available; nothing changes.
  f.document->m_ObjList.DeleteAll();
  f.MakeCurrent(LinkModelKind::KSX, "/t/six.c3d");
  const std::vector<KWObject*> before = f.Items();
  f.document->OnConvertToHybridModel();
  EXPECT_EQ(f.LastBox(), "\"Convert Model to Hybrid Model\" is not available yet.");
  EXPECT_EQ(f.Items(), before);
}

TEST(ModelManagement, ConvertReplacesTheModelInPlaceOrKeepsItOnFailure) {
  ModelFixture f;
  FakeFactory factory;
  // The trial goes in first and takes position 0, so the list is trial, six, other and the model
  // to convert stands between two neighbours.
  f.AddTrial("/t/walk.c3d", 5);
  FakeModel* six = f.MakeCurrent(LinkModelKind::KSX, "/t/six.c3d");
  f.AddModel(LinkModelKind::KinArm, "other");

  factory.convertSucceeds = false;
  std::vector<KWObject*> before = f.Items();
  f.document->OnConvertToHybridModel();
  EXPECT_EQ(f.LastBox(), "Cannot convert current model to a Hybrid model!");
  EXPECT_EQ(f.Items(), before);
  // After a failed conversion the old model is still in the list but no longer current, while the
  // scene is ready to be drawn.
  EXPECT_EQ(CurrentLinkModel(), nullptr);
  EXPECT_TRUE(f.document->m_bSceneReady);

  factory.convertSucceeds = true;
  // The failure above left no current model, so the second attempt needs it set again.
  g_pWorkspaceModelList->currentModel = six;
  f.ui.boxes.clear();
  f.document->OnConvertToHybridModel();
  EXPECT_TRUE(f.ui.boxes.empty());
  // Position 1 is where the old model stood. With the size still 3 below, this shows a replacement
  // in place, not a removal and an append. From here on six must not be used.
  auto* hybrid = dynamic_cast<FakeModel*>(f.document->m_ObjList.GetAt(1));
  ASSERT_NE(hybrid, nullptr);
  EXPECT_EQ(hybrid->kind, LinkModelKind::Hybrid);
  EXPECT_EQ(hybrid->name, "/t/six.c3d");
  // The factory's conversion does not build, so this one build is the command's own.
  EXPECT_EQ(hybrid->builds, 1);
  EXPECT_EQ(CurrentLinkModel(), hybrid);
  EXPECT_EQ(f.document->m_ObjList.GetSize(), 3);
  EXPECT_EQ(f.views.statuses.back(), "Ready");
}

// A model read or conversion that throws midway (the window's guard says the error) leaves the
// scene drawn and the window ready, as a read that ends does.
TEST(ModelManagement, AReadOrConversionThatThrowsLeavesTheSceneDrawnAndTheWindowReady) {
  // One row for each command. The lambdas capture nothing and so convert to plain function
  // pointers; throwsInLoad says whether the model's load or the factory's conversion is to throw.
  struct Row {
    const char* title;
    void (*run)(CKestrovaDoc&);
    bool throwsInLoad;
  };
  const Row rows[] = {
      {"apply a template", [](CKestrovaDoc& document) { document.OnApplyModelTemplate(); }, true},
      {"convert to hybrid", [](CKestrovaDoc& document) { document.OnConvertToHybridModel(); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    ModelFixture f;
    // Needed by the conversion row, which would otherwise end at the "not available yet" box
    // before anything could throw.
    FakeFactory factory;
    FakeModel* model = f.MakeCurrent(LinkModelKind::KSX, "/trials/static.c3d");
    f.modelDialogs.openPath = "/models/legs/lower.mod";
    model->loadThrows = row.throwsInLoad;
    // Exactly one of the two throws in each row, so the exception comes from the step under test.
    factory.convertThrows = !row.throwsInLoad;
    f.document->m_bSceneReady = true;
    // The exception has to pass through the command to its caller, so the ready scene, cursor and
    // status checked next must be restored while the stack unwinds.
    EXPECT_THROW(row.run(*f.document), std::runtime_error);
    EXPECT_TRUE(f.document->m_bSceneReady);
    EXPECT_EQ(f.views.waitCursors, 0);
    ASSERT_FALSE(f.views.statuses.empty());
    EXPECT_EQ(f.views.statuses.back(), "Ready");
  }
}

TEST(ModelManagement, SubjectMassAppliesAndRebuilds) {
  ModelFixture f;
  f.document->OnModifySubjectMassAndHeight();
  EXPECT_EQ(
      f.LastBox(),
      "There must be an active model file to supply the body weight.  Switch the active file combo to a "
      "motion file which has a calibration file assigned.");
  FakeModel* model = f.MakeCurrent(LinkModelKind::Hybrid, "m");
  f.document->OnModifySubjectMassAndHeight();  // cancelled
  EXPECT_EQ(model->builds, 0);
  // Given as text, as typed in the dialog; the matching height comes from
  // ModelDialogs::ModifySubjectMass.
  f.modelDialogs.mass = "72.5";
  f.document->OnModifySubjectMassAndHeight();
  EXPECT_DOUBLE_EQ(model->mass, 72.5);
  EXPECT_DOUBLE_EQ(model->height, 1.75);
  EXPECT_EQ(model->massSets, 2);  // the dialog's and the re-applied one
  // One rebuild although the mass was set twice, and none for the cancelled dialog before it.
  EXPECT_EQ(model->builds, 1);
}

TEST(ModelDialogRules, MassAndCalibrationInterval) {
  ModelFixture f;
  FakeModel model(LinkModelKind::Hybrid);
  // Values are shown with three decimals.
  EXPECT_EQ(kw::document::SubjectValueText(-999999.0), "-999999.000");
  EXPECT_EQ(kw::document::ApplySubjectMassTexts(model, "", "1.8"),
            "Program requires total body bass to continue");
  // An empty mass is refused before the model is touched, so the good height beside it is not
  // stored either.
  EXPECT_EQ(model.massSets, 0);
  EXPECT_EQ(kw::document::ApplySubjectMassTexts(model, "80", "1.75"), "");
  EXPECT_DOUBLE_EQ(model.height, 1.75);
  // A bad mass or height changes neither (the dialog's own test has the table of them).
  EXPECT_EQ(kw::document::ApplySubjectMassTexts(model, "abc", "-2"),
            "The total body mass \"abc\" is not a number of kilograms above 0.");
  // The mass of 70 is good, yet it stays at 80 below: both texts are checked before either value
  // is set.
  EXPECT_EQ(kw::document::ApplySubjectMassTexts(model, "70", "-2"), "The height \"-2\" is not a number of metres above 0.");
  EXPECT_DOUBLE_EQ(model.mass, 80.0);
  EXPECT_DOUBLE_EQ(model.height, 1.75);

  // Right-aligned in five columns: 12 takes two, so three spaces stand in front.
  EXPECT_EQ(kw::document::FrameNumberText(12), "   12");
  EXPECT_EQ(kw::document::ApplyCalibrationInterval(model, "10", ""),
            "Program requires a end frame to continue");
  // With the end left empty, the start has already been stored when the command refuses. That
  // differs from the malformed frames further down, which leave both values alone.
  EXPECT_EQ(model.start, 10);
  EXPECT_EQ(model.calibrations, 0);
  // No active file: the frames are stored, nothing is recalibrated.
  EXPECT_EQ(kw::document::ApplyCalibrationInterval(model, "5", "90"), "");
  EXPECT_EQ(model.start, 5);
  EXPECT_EQ(model.end, 90);
  EXPECT_EQ(model.calibrations, 0);
  // A frame that is no whole number of 1 or more sets neither frame.
  for (const auto& [start, end, refusal] :
       {std::tuple{"1,5", "90", "The start frame \"1,5\" is not a frame number of 1 or more."},
        std::tuple{"abc", "90", "The start frame \"abc\" is not a frame number of 1 or more."},
        std::tuple{"7", "0x10", "The end frame \"0x10\" is not a frame number of 1 or more."},
        std::tuple{"7", "1e39", "The end frame \"1e39\" is not a frame number of 1 or more."},
        std::tuple{"0", "90", "The start frame \"0\" is not a frame number of 1 or more."}}) {
    // The texts cover a decimal comma, plain letters, a hexadecimal form, an exponent far beyond
    // any frame count, and 0, which is below the first frame. The refusal quotes the text as it
    // was typed.
    EXPECT_EQ(kw::document::ApplyCalibrationInterval(model, start, end), refusal);
    EXPECT_EQ(model.start, 5);
    EXPECT_EQ(model.end, 90);
  }

  ZIdCapDataFile* walk = f.AddTrial("/t/walk.c3d", 5);
  auto* calibration = new StoredTrial;
  calibration->m_FileName = "/t/static.c3d";
  SetCalibrationFileFlag(calibration, true);
  g_pWorkspaceFileList->AddFileToWorkspace(calibration);
  // Recalibration needs an active trial and an active calibration file. Both are set directly, so
  // no other command takes part.
  g_pWorkspaceFileList->activeFile = walk;
  g_pWorkspaceFileList->activeCalibrationFile = calibration;
  EXPECT_EQ(kw::document::ApplyCalibrationInterval(model, "1", "2"), "");
  // The same function that only stored the frames before now also calibrates once and rebuilds
  // once.
  EXPECT_EQ(model.calibrations, 1);
  EXPECT_EQ(model.builds, 1);
}

TEST(ModelManagement, TargetTreeRebuildsOnceThenSynchronises) {
  ModelFixture f;
  f.document->OnToggleTargetTree();
  EXPECT_EQ(f.LastBox(), "\"View Target Tree\" is not available yet.");
  FakeWindows windows;
  // First showing: the rebuild is still pending, so the tree is built and the pending flag is
  // cleared.
  f.document->OnToggleTargetTree();
  EXPECT_TRUE(windows.IsVisible(ModelWindow::TargetTreeBar));
  EXPECT_EQ(f.views.rebuilds, 1);
  EXPECT_FALSE(windows.pending);
  f.document->OnToggleTargetTree();
  EXPECT_FALSE(windows.IsVisible(ModelWindow::TargetTreeBar));
  f.document->OnToggleTargetTree();
  EXPECT_EQ(f.views.rebuilds, 1);
  // Shown, hidden and shown again: the second showing finds nothing pending and only synchronises,
  // and hiding does neither.
  EXPECT_EQ(windows.calls, std::vector<std::string>{"sync"});
}

TEST(ModelManagement, PostProcessingPagesAfterATemplateRead) {
  ModelFixture f;
  FakeWindows windows;
  FakeModel classic(LinkModelKind::KSX);
  // Both pages are visible, so the empty call list that follows comes from the kind of the model
  // and not from hidden pages.
  windows.visible = {ModelWindow::DigitizeLandmarksPage, ModelWindow::FunctionalJointsPage};
  f.document->RefreshModelPostProcessingPages(classic);
  EXPECT_TRUE(windows.calls.empty());

  FakeModel read(LinkModelKind::Hybrid);
  f.document->RefreshModelPostProcessingPages(read);
  // There is no current model yet, so the joint lists are emptied instead of refilled.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"trial frames", "empty"}));

  FakeModel* current = f.MakeCurrent(LinkModelKind::Hybrid, "m");
  current->mass = 0.0;
  // The joint count is taken from the current model: the one passed in has 0 joints, yet selection
  // 1 is kept below.
  current->joints = 2;
  // With 2 joints the valid positions are 0 and 1. Selection 1 is kept, 2 lies one past the end
  // and becomes -1, and -1 (nothing selected) stays as it is.
  const std::vector<std::pair<int32_t, std::string>> selections = {
      {1, "joint 1"}, {2, "joint -1"}, {-1, "joint -1"}};
  for (const auto& [selection, shown] : selections) {
    // Cleared in each round, so the comparison sees the calls of one refresh in their exact order:
    // the selection is set before the lists are refilled.
    windows.calls.clear();
    windows.jointSelection = selection;
    f.document->RefreshModelPostProcessingPages(read);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"trial frames", shown, "refill"})) << selection;
  }
  // A mass and a height of 0 are both raised to 1 on the current model by the refresh.
  EXPECT_DOUBLE_EQ(current->mass, 1.0);
  EXPECT_DOUBLE_EQ(current->height, 1.0);
}

TEST(ModelManagement, DefaultModelsFolderKeepsATrailingSeparator) {
  ModelFixture f;
  // Two answers for two calls: the first is a cancel, which must store nothing, and the second a
  // folder without a final slash, to which the command adds one.
  f.ui.textAnswers = {std::nullopt, std::string("/data/models")};
  f.document->OnSetDefaultModelsFolder();
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ModelPath"), "");
  f.document->OnSetDefaultModelsFolder();
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ModelPath"), "/data/models/");
  EXPECT_EQ(f.ui.prompts.back(), "Select the default models directory");
}

TEST(ModelManagement, AssignRefreshesTheModesWindows) {
  ModelFixture f;
  f.document->OnAssignModelToMotionFiles();
  EXPECT_EQ(f.modelDialogs.assignments, 1);
}

// ------------------------------- Creation -------------------------------

TEST(ModelCreation, WithoutAFactoryNothingIsCreated) {
  ModelFixture f;
  f.document->SetModifiedFlag(false);
  // The trial could be read and the dialog has an answer, so only the missing factory can stop the
  // command.
  f.readable = {"/t/static.c3d"};
  f.modelDialogs.openPath = "/t/static.c3d";
  f.document->OnCreateHybridModel();
  EXPECT_EQ(f.LastBox(), "\"Hybrid Model\" is not available yet.");
  EXPECT_TRUE(f.modelDialogs.opened.empty());  // said before anything is asked
  EXPECT_TRUE(f.document->m_ObjList.IsEmpty());
  f.modelDialogs.modelName = "arm";
  f.document->OnCreateArmModel();
  EXPECT_EQ(f.LastBox(), "\"2D Arm Model\" is not available yet.");
  EXPECT_TRUE(f.document->m_ObjList.IsEmpty());
  EXPECT_FALSE(f.document->IsModified());
}

TEST(ModelCreation, HybridFromACalibrationTrial) {
  ModelFixture f;
  FakeFactory factory;
  f.readable = {"/trials/static.c3d"};
  // As with the templates, a stored folder with backslashes must reach the dialog with forward
  // slashes.
  WriteProfileStdString("Recent Folder", "FilePath", "D:\\Trials\\");
  f.modelDialogs.openPath = "/trials/static.c3d";
  f.document->OnCreateHybridModel();
  ASSERT_EQ(f.modelDialogs.opened.size(), 1u);
  const ModelFileDialogRequest& request = f.modelDialogs.opened[0];
  EXPECT_EQ(request.title, "Select the calibration file for the new model");
  EXPECT_EQ(request.defaultExtension, "c3d");
  EXPECT_EQ(request.filter, "C3D File (*.c3d)|*.c3d|All Files (*.*)|*.*||");
  EXPECT_EQ(request.startFolder, "D:/Trials/");
  // Trial folders are remembered under FilePath, apart from the LinkModelPath of the templates.
  EXPECT_EQ(GetProfileStdString("Recent Folder", "FilePath"), "/trials/");

  FakeModel* model = nullptr;
  for (IWorkspaceLinkModel* m : CWorkspaceModelList::Models(f.document->m_ObjList))
    model = dynamic_cast<FakeModel*>(m);
  ASSERT_NE(model, nullptr);
  // A model made from a calibration trial is named by the full path of that trial, which is why
  // the same trial chosen again counts as a duplicate.
  EXPECT_EQ(model->name, "/trials/static.c3d");
  EXPECT_EQ(model->calibrations, 1);
  // The trial joins the workspace as a calibration file, not just as a source for the model.
  EXPECT_NE(g_pWorkspaceFileList->FindCalibrationFileByPath("/trials/static.c3d"), nullptr);
  EXPECT_EQ(f.modelDialogs.assignments, 1);
  EXPECT_TRUE(f.document->IsModified());
  EXPECT_EQ(f.views.statuses.front(), "Creating Model: /trials/static.c3d");
  EXPECT_EQ(f.views.statuses.back(), "Ready");

  // The same trial again: the duplicate is refused and the workspace stays as it is.
  const std::vector<KWObject*> before = f.Items();
  // The dialog still answers with the same path, so the name clashes with the model just made.
  f.document->OnCreateHybridModel();
  EXPECT_EQ(f.LastBox(), "There is already a model with that name!\n\nNew model not created!");
  EXPECT_EQ(f.Items(), before);
}

TEST(ModelCreation, FailedCalibrationReadLeavesTheObjectListAsItWas) {
  ModelFixture f;
  FakeFactory factory;
  f.AddTrial("/t/walk.c3d", 5);
  f.AddModel(LinkModelKind::KinArm, "arm");
  // Cleared after the setup, so a flag found set later could only come from the command.
  f.document->SetModifiedFlag(false);
  const std::vector<KWObject*> before = f.Items();
  // Not listed in readable, so the reader returns null for it. The model made for this trial has
  // to be taken out again.
  f.modelDialogs.openPath = "/t/missing.c3d";
  f.document->OnCreateHybridModel();
  EXPECT_EQ(f.Items(), before);
  EXPECT_EQ(CurrentLinkModel(), nullptr);
  // An attempt that was fully undone must not ask the user to save.
  EXPECT_FALSE(f.document->IsModified());
  EXPECT_EQ(f.modelDialogs.assignments, 0);
  EXPECT_EQ(f.views.statuses.back(), "Ready");

  // The conventional gait model is made current before the read, and no longer after it failed.
  f.modelDialogs.calibrationChoice = ModelCalibrationChoice{"/t/missing.c3d", "/t/missing.c3d"};
  f.document->OnCreateVcmModel();
  EXPECT_EQ(f.Items(), before);
  EXPECT_EQ(CurrentLinkModel(), nullptr);
}

// The open trial chosen as calibration file, a suffix given in the clash dialog, and a host whose
// reader reads only under a file's path (it would read into the trial's entry of the signal table
// and take it along when renamed): the calibration is refused, and the trial keeps its rows.
TEST(ModelCreation, ACalibrationFileNeverTakesTheRowsOfTheOpenTrial) {
  ModelFixture f;
  FakeFactory factory;
  f.AddTrial("/t/walk.c3d", 5);
  // The reader puts what it reads into the signal table under the path, as the C3D reader does.
  kw::workspace::Readers().readC3DFile = [](const std::string& path) -> ZIdCapDataFile* {
    auto* trial = new StoredTrial;
    trial->m_FileName = path;
    trial->m_pDataTable = g_pDataTable;
    // The marker is RHEE while AddTrial wrote LHEE, so rows of this reader and rows of the open
    // trial can be told apart although they share one path.
    DocumentFixture::AddRow(path, "RHEE", SignalTypes::TARGET, 3, 5, 0.5f);
    return trial;
  };
  kw::workspace::ScriptedClashDialog clashes;
  // The suffix is joined with a space, so the renamed file would be "/t/walk.c3d Copy", the entry
  // looked for below.
  clashes.answers.push_back(std::string("Copy"));
  const std::vector<KWObject*> before = f.Items();
  f.modelDialogs.openPath = "/t/walk.c3d";
  f.document->OnCreateHybridModel();
  EXPECT_EQ(clashes.names, std::vector<std::string>{"/t/walk.c3d"});
  // Had the renaming moved the shared table entry, LHEE would no longer be found under the trial's
  // own path.
  EXPECT_NE(g_pDataTable->FindSignal("/t/walk.c3d", "LHEE", SignalTypes::TARGET, false, ""), nullptr);
  int32_t entry = -1;
  EXPECT_FALSE(g_pDataTable->FindFileEntry("/t/walk.c3d Copy", entry));
  EXPECT_EQ(f.Items(), before);
  ASSERT_FALSE(f.ui.boxes.empty());
  EXPECT_EQ(f.LastBox(),
            "/t/walk.c3d is open in the workspace, and it cannot be read again beside itself as a "
            "calibration file here.");
}

TEST(ModelCreation, KinarmTakesMassFromTheTrialWhenPresent) {
  ModelFixture f;
  FakeFactory factory;
  f.readable = {"/t/plain.c3d", "/t/weighed.c3d"};
  // Only this path gets a parameter section from the reader; the plain trial is read without one.
  f.weights["/t/weighed.c3d"] = 64.0f;
  f.modelDialogs.openPath = "/t/plain.c3d";
  f.document->OnCreateHybridKinarmModel();
  FakeModel* plain = f.LastModel();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->kind, LinkModelKind::HybridKinarm);
  // Without a weight in the trial the model keeps the mass it was made with.
  EXPECT_DOUBLE_EQ(plain->mass, -999999.0);

  f.modelDialogs.openPath = "/t/weighed.c3d";
  f.document->OnCreateHybridKinarmModel();
  FakeModel* weighed = f.LastModel();
  // Checks that a second model was added, since LastModel would return the first one again if the
  // command had failed.
  ASSERT_NE(weighed, plain);
  EXPECT_DOUBLE_EQ(weighed->mass, 64.0);
  EXPECT_DOUBLE_EQ(weighed->height, 0.0);  // no EXPERIMENT:HEIGHT
}

TEST(ModelCreation, SixDegreeModelSetsItsSettingAndCalibrationFile) {
  ModelFixture f;
  FakeFactory factory;
  f.readable = {"/t/six.c3d"};
  f.document->OnCreate6DofModel();  // cancelled
  // The cancel comes before the factory is asked, so there is no model to undo.
  EXPECT_TRUE(factory.created.empty());
  f.modelDialogs.calibrationChoice = ModelCalibrationChoice{"/t/six.c3d", "/t/six.c3d"};
  f.document->OnCreate6DofModel();
  FakeModel* model = f.LastModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->kind, LinkModelKind::KSX);
  // FakeModel starts with 0 here, so the letter can only have come from the command.
  EXPECT_EQ(model->setting, 'v');
  // The trial just read also becomes the active calibration file, not merely a listed one.
  EXPECT_EQ(g_pWorkspaceFileList->activeCalibrationFile,
            g_pWorkspaceFileList->FindCalibrationFileByPath("/t/six.c3d"));
  EXPECT_GE(f.views.rebuilds, 1);
  EXPECT_EQ(f.views.statuses[1], "Reading Calibration From: /t/six.c3d");
}

TEST(ModelCreation, NamedLegacyModels) {
  ModelFixture f;
  FakeFactory factory;
  f.AddModel(LinkModelKind::Hybrid, "existing");
  f.document->OnCreateJumpModel();  // cancelled
  EXPECT_EQ(f.document->m_ObjList.GetSize(), 1);
  // The dialog is given the names already in use, and this is recorded although it was cancelled.
  EXPECT_EQ(f.modelDialogs.namesShown, std::vector<std::string>{"existing"});

  // Run in the model builder mode, to which the fixture does not set the application itself.
  g_ApplicationMode = kModeModelBuilder;
  f.modelDialogs.modelName = "jumper";
  f.document->OnCreateJumpModel();
  FakeModel* jump = f.LastModel();
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->kind, LinkModelKind::Jump);
  EXPECT_EQ(jump->name, "jumper");
  EXPECT_EQ(CurrentLinkModel(), jump);
  EXPECT_EQ(f.modelDialogs.assignments, 1);
  EXPECT_TRUE(f.document->IsModified());
  // A model that is only named reads no calibration trial, so no progress text is shown.
  EXPECT_TRUE(f.views.statuses.empty());

  // A kind the registered factory does not make is refused before the name is asked.
  factory.unavailable = {LinkModelKind::Arm};
  // The calls for the jump model filled this list; emptied, it shows whether the next command
  // opened the name dialog.
  f.modelDialogs.namesShown.clear();
  f.document->OnCreateArmModel();
  EXPECT_EQ(f.LastBox(), "\"2D Arm Model\" is not available yet.");
  EXPECT_TRUE(f.modelDialogs.namesShown.empty());
  EXPECT_EQ(f.LastModel(), jump);
}

TEST(ModelCreation, LiveStreamNamePrompt) {
  // The date is year, month and day in one number and the time is hours, minutes and seconds. The
  // time is padded to six digits, so 93007 becomes 093007.
  EXPECT_EQ(LiveCaptureModelName(20260105, 93007), "Capture_20260105_093007.c3d");
  ModelFixture f;
  FakeFactory factory;
  FakeWindows windows;

  // A cleared name creates nothing.
  f.modelDialogs.typed = "";
  f.document->OnModelFromRealTimeStream();
  ASSERT_EQ(f.modelDialogs.prompts.size(), 1u);
  EXPECT_EQ(f.modelDialogs.prompts[0], "Enter a name for the new model:");
  // The proposal depends on the clock, so only its prefix and its length are compared. The fixed
  // length again relies on the padding.
  EXPECT_EQ(f.modelDialogs.initials[0].rfind("Capture_", 0), 0u);
  EXPECT_EQ(f.modelDialogs.initials[0].size(), std::string("Capture_20260105_093007.c3d").size());
  EXPECT_TRUE(f.document->m_ObjList.IsEmpty());
  EXPECT_TRUE(factory.created.empty());

  // Closed without OK: the proposal is the name.
  f.modelDialogs.typed.reset();
  f.document->OnModelFromRealTimeStream();
  const std::string proposed = f.modelDialogs.initials.back();
  // The name goes unchanged to the capture, which adds a calibration file under it; the model's
  // name and calibration path below are that same text.
  EXPECT_EQ(windows.calls.back(), "capture " + proposed);
  FakeModel* model = nullptr;
  for (IWorkspaceLinkModel* m : CWorkspaceModelList::Models(f.document->m_ObjList))
    model = dynamic_cast<FakeModel*>(m);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name, proposed);
  EXPECT_EQ(model->calibrationPath, proposed);
  EXPECT_TRUE(windows.IsVisible(ModelWindow::RealTimeModelBuildingSheet));

  // While the "Model" sheet is visible nothing happens.
  windows.visible.insert(ModelWindow::ModelSheet);
  f.document->OnModelFromRealTimeStream();
  // The count is still that of the two calls above: the command returned before it asked for a
  // name.
  EXPECT_EQ(f.modelDialogs.prompts.size(), 2u);

  // A capture that brought no trial removes the model again.
  windows.visible.clear();
  windows.captureSucceeds = false;
  const std::vector<KWObject*> before = f.Items();
  // A new name, so the command is not stopped by a clash with the model captured before and gets
  // as far as the failing capture.
  f.modelDialogs.typed = "second";
  f.document->OnModelFromRealTimeStream();
  // The earlier model and its trial stay in place, and neither the new model nor a trial for it is
  // left in the list.
  EXPECT_EQ(f.Items(), before);
}
