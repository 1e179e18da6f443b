// The model builder driven through its windows on the sample26 standing trial, in the manual's
// order: the "Model" wizard makes the model, Landmarks (whose first build asks for the subject's
// mass), Subject Data and Segments (each segment's calibration page) define the seven-segment
// lower body of the road test, and Build Model gives the model that the definition operations
// give; on the walk its moments per kilogram are a subject's. Then the bar's pages change what the 3D scene draws, and muscles are
// made on the Muscles page by picks.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <memory>

#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "controls/object_names.h"
#include "controls/resizable_bases.h"
#include "models/hybrid/model_operations.h"
#include "models/hybrid/model_template.h"
#include "modelbuilder/builder_windows.h"
#include "modelbuilder/ui/hybrid_model_bar.h"
#include "modelbuilder/ui/landmark_pages.h"
#include "modelbuilder/ui/model_wizard.h"
#include "modelbuilder/ui/muscle_pages.h"
#include "modelbuilder/ui/segment_calibration_page.h"
#include "modelbuilder/ui/segments_page.h"
#include "modelbuilder/ui/subject_data_page.h"
#include "road/road_model.h"
#include "road/shape_recorder.h"
#include "support/modal_dialog_driver.h"

namespace {

using namespace kw::modelbuilder::ui;
using kw::modelbuilder::BuilderSheet;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A user's choice of an entry: the entry shown and the box's activation.
bool Choose(QComboBox* box, const std::string& text) {
  const int index = box->findText(Q(text), Qt::MatchFixedString);
  if (index < 0) return false;
  box->setCurrentIndex(index);
  emit box->activated(index);
  return true;
}

void Type(QLineEdit* edit, const std::string& text) {
  edit->setText(Q(text));
  emit edit->textEdited(Q(text));
}

void Click(QWidget& parent, int id) {
  auto* button = parent.findChild<QAbstractButton*>(Q(kw::controls::ControlName(id)));
  ASSERT_NE(button, nullptr) << "control " << id << " of " << parent.objectName().toStdString();
  button->click();
}

// Answers the name-and-value dialog that the next action opens.
void AnswerNameAndValue(const std::string& name, const std::string& value) {
  QTimer::singleShot(0, [name, value] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) return;
    if (auto* edit = dialog->findChild<QLineEdit*>(Q(kw::controls::ControlName(1635)))) edit->setText(Q(name));
    if (auto* edit = dialog->findChild<QPlainTextEdit*>(Q(kw::controls::ControlName(1634)))) edit->setPlainText(Q(value));
    if (auto* ok = dialog->findChild<QPushButton*>(Q(kw::controls::ControlName(1)))) ok->click();
  });
}

// Answers the name-and-value dialog that the next action opens, then cancels the one it opens
// again (after a refusal).
void AnswerThenCancel(const std::string& name, const std::string& value) {
  QTimer::singleShot(0, [name, value] {
    QPointer<QWidget> first = QApplication::activeModalWidget();
    if (first == nullptr) return;
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [first, poll, tries] {
      QWidget* next = QApplication::activeModalWidget();
      if (first.isNull() && next != nullptr) {
        if (auto* cancel = next->findChild<QPushButton*>(Q(kw::controls::ControlName(2)))) cancel->click();
      } else if (++*tries < 2000) {
        return;
      }
      poll->deleteLater();
    });
    poll->start(1);
    if (auto* edit = first->findChild<QLineEdit*>(Q(kw::controls::ControlName(1635)))) edit->setText(Q(name));
    if (auto* edit = first->findChild<QPlainTextEdit*>(Q(kw::controls::ControlName(1634)))) edit->setPlainText(Q(value));
    if (auto* ok = first->findChild<QPushButton*>(Q(kw::controls::ControlName(1)))) ok->click();
  });
}

// The definition of a segment as the template and the comparison see it.
std::string SegmentReport(const LinkModel_Hybrid& model, const CSegment_Hybrid_Base& segment) {
  std::string text = segment.GetName() + " " + segment.GetSegmentTypeText() + "\n";
  for (const SegmentProperty& property : segment.properties)
    if (!property.internal) text += "  " + property.name + " " + property.kind + " " + property.value + "\n";
  for (size_t k = 0; k < segment.trackingTargetNames.size(); ++k)
    text += "  track " + segment.trackingTargetKinds[k] + " " + segment.trackingTargetNames[k] + "\n";
  (void)model;
  return text;
}

class BuilderRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
  }
  // Each test has a workspace of its own with the model the windows built, so that what one test
  // changes (a deleted segment, a muscle, a new mass) no other sees.
  void SetUp() override {
    if (!road::fs::exists(road::StandingPath())) GTEST_SKIP() << "no sample26 trials under " << road::SampleFolder();
    workspace_ = new road::RoadWorkspace;
    bar_ = new CHybridModelDialogBar;
    workspace_->views.selectedModel = road::StandingPath();
    massQuestions_ = 0;
    DriveTheBuilder();
  }
  void TearDown() override {
    delete bar_;
    bar_ = nullptr;
    reference_.reset();
    delete workspace_;
    workspace_ = nullptr;
  }
  static LinkModel_Hybrid* Model() { return workspace_->Model(); }

  // The whole definition through the windows.
  static void DriveTheBuilder();
  static CHybridSegmentKSXPP* DefineSegment(const kw::models::HybridSegmentDefinition& definition);

  static road::RoadWorkspace* workspace_;
  static CHybridModelDialogBar* bar_;
  static std::unique_ptr<LinkModel_Hybrid> reference_;
  static int massQuestions_;  // the body mass dialogs the building opened
};

road::RoadWorkspace* BuilderRoad::workspace_ = nullptr;
CHybridModelDialogBar* BuilderRoad::bar_ = nullptr;
std::unique_ptr<LinkModel_Hybrid> BuilderRoad::reference_;
int BuilderRoad::massQuestions_ = 0;

CHybridSegmentKSXPP* BuilderRoad::DefineSegment(const kw::models::HybridSegmentDefinition& definition) {
  CHybridModelPP& segments = *bar_->SegmentsPage();
  segments.NameBox()->setEditText(Q(definition.name));
  Click(segments, 1060);  // Create: the new segment's calibration page opens
  CHybridSegmentKSXPP* page = segments.CalibrationPage(definition.name);
  if (page == nullptr) return nullptr;
  for (const SegmentProperty& reference : definition.referenceObjects) {
    using Item = CHybridSegmentKSXPP::Item;
    static const std::map<std::string, Item> items = {
        {"Lateral Proximal", Item::kLateralProximal}, {"Medial Proximal", Item::kMedialProximal},
        {"Proximal Joint", Item::kProximalJoint},     {"Lateral Distal", Item::kLateralDistal},
        {"Medial Distal", Item::kMedialDistal},       {"Distal Joint", Item::kDistalJoint}};
    const auto item = items.find(reference.name);
    if (item == items.end()) continue;  // the radius: typed on Subject Data
    EXPECT_TRUE(Choose(page->ItemBox(item->second), reference.value)) << definition.name << " " << reference.name;
  }
  for (const std::string& name : definition.trackingNames) {
    const QList<QListWidgetItem*> rows = page->TrackingList()->findItems(Q(name), Qt::MatchFixedString);
    EXPECT_EQ(rows.size(), 1) << name;
    for (QListWidgetItem* row : rows) row->setSelected(true);
  }
  if (definition.depth != 0.0f) {
    EXPECT_TRUE(page->DepthBox()->isEnabled());
    Type(page->DepthBox(), FormatStdString("%g", definition.depth));
  }
  return page;
}

void BuilderRoad::DriveTheBuilder() {
  road::RoadWorkspace& w = *workspace_;
  // The "Model" wizard from the Model menu: a saved static file.
  w.document->OnShowStaticModelSheet();
  CModelWizardPropertySheet* wizard = bar_->ModelWizard();
  ASSERT_TRUE(wizard->isVisible());
  CStaticModelMethodPP* method = wizard->MethodPage();
  ASSERT_NE(method, nullptr);
  // Both choices offered, the snapshot first, saying that no live stream is there.
  EXPECT_TRUE(method->SnapshotChoice()->isEnabled());
  EXPECT_TRUE(method->SnapshotChoice()->isChecked());
  EXPECT_EQ(method->LiveStreamState()->text().toStdString(), kNoLiveStreamText);
  method->SavedFileChoice()->click();
  method->CalibrationFileEdit()->setText(Q(road::StandingPath()));
  Click(*method, 2078);
  EXPECT_FALSE(wizard->isVisible());
  LinkModel_Hybrid* model = Model();
  ASSERT_NE(model, nullptr) << "the wizard made no model";
  // What the definition operations make of the same model.
  reference_ = kw::models::CopyHybridModel(*model);
  CProcessingLog log = kw::models::NewModelLog();
  ASSERT_TRUE(road::DefineLowerBodyModel(*reference_, log));
  reference_->SetSubjectHeight(1.75);  // the height typed into the body mass dialog
  reference_->BuildModel(log);

  bar_->ShowBar(true);
  // Landmarks first, as the manual goes: the hip centres from the pelvic markers. The first
  // Apply builds the model, which asks for the subject's mass (52 kg) and height; the second asks
  // no more.
  CAddModifyLandmarksPP& landmarks = *bar_->LandmarksPage();
  for (const bool right : {true, false}) {
    const CLandmarkItem hip = road::HipLandmark(right);
    Click(landmarks, 1342);
    CEditLandmarkPP* page = nullptr;
    for (int i = 0; i < bar_->Sheet(BuilderSheet::Landmarks)->Tabs()->count(); ++i)
      if (auto* edit = dynamic_cast<CEditLandmarkPP*>(bar_->Sheet(BuilderSheet::Landmarks)->Tabs()->widget(i)))
        if (edit->IsNew()) page = edit;
    ASSERT_NE(page, nullptr);
    page->NameEdit()->setText(Q(hip.name));
    page->ReferenceMode()->click();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Choose(page->ReferenceBox(i), hip.targetNames[static_cast<size_t>(i)]));
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(page->OffsetEdit(k)->isEnabled()) << "three reference points: all offsets";
      page->OffsetEdit(k)->setText(Q(hip.offsetExpressions[static_cast<size_t>(k)]));
    }
    page->PercentCheck()->setChecked(false);
    kw::test::DriveNextModal([](QDialog& dialog) {
      if (dialog.objectName() != Q(kw::controls::DialogName(212))) return;
      ++massQuestions_;
      dialog.findChild<QLineEdit*>(Q(kw::controls::ControlName(1012)))->setText("52");
      dialog.findChild<QLineEdit*>(Q(kw::controls::ControlName(1014)))->setText("1.75");
      dialog.findChild<QAbstractButton*>(Q(kw::controls::ControlName(1)))->click();
    });
    Click(*page, 1350);  // Apply
    QCoreApplication::processEvents();  // no question: the driver finds no dialog
    EXPECT_FALSE(page->IsNew());
    Click(*page, 1);  // Close Tab
  }
  ASSERT_EQ(model->landmarks.size(), 2u);
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 52.0);
  // Subject Data: the thigh radii.
  CModelMetricsPP& metrics = *bar_->SubjectDataPage();
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"RTH_Proximal_Radius", "0.08"}, {"LTH_Proximal_Radius", "0.08"}}) {
    AnswerNameAndValue(name, value);
    Click(metrics, 1071);
  }
  // Segments, each through its calibration page.
  for (const auto& definition : road::LowerBodySegments()) {
    CHybridSegmentKSXPP* page = DefineSegment(definition);
    ASSERT_NE(page, nullptr) << definition.name;
  }
  Click(*bar_->SegmentsPage(), 1246);  // Build Model
}

TEST_F(BuilderRoad, TheWindowsBuildTheModelTheDefinitionOperationsBuild) {
  ASSERT_TRUE(Model() != nullptr && reference_ != nullptr);
  LinkModel_Hybrid& built = *Model();
  const LinkModel_Hybrid& expected = *reference_;
  ASSERT_EQ(built.segments.size(), expected.segments.size());
  for (size_t i = 0; i < built.segments.size(); ++i) {
    const auto* a = dynamic_cast<const CSegment_Hybrid_Base*>(built.segments[i].get());
    const auto* b = dynamic_cast<const CSegment_Hybrid_Base*>(expected.segments[i].get());
    ASSERT_TRUE(a != nullptr && b != nullptr);
    SCOPED_TRACE(a->GetName());
    EXPECT_EQ(SegmentReport(built, *a), SegmentReport(expected, *b));
    EXPECT_EQ(a->isBuilt, b->isBuilt);
    EXPECT_NEAR(a->segmentLength, b->segmentLength, 1e-6);
    EXPECT_NEAR(a->mass, b->mass, 1e-6);
    EXPECT_NEAR(a->inertiaXX, b->inertiaXX, 1e-9);
    EXPECT_NEAR(a->inertiaYY, b->inertiaYY, 1e-9);
    EXPECT_NEAR(a->inertiaZZ, b->inertiaZZ, 1e-9);
    EXPECT_NEAR(a->segmentDepth, b->segmentDepth, 1e-7);
  }
  ASSERT_EQ(built.landmarks.size(), expected.landmarks.size());
  for (size_t i = 0; i < built.landmarks.size(); ++i) {
    const CLandmarkItem& a = *built.landmarks[i];
    const CLandmarkItem& b = *expected.landmarks[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.useTargets, b.useTargets);
    EXPECT_EQ(a.segmentName, b.segmentName);
    EXPECT_EQ(a.targetNames, b.targetNames);
    EXPECT_EQ(a.targetTypes, b.targetTypes);
    EXPECT_EQ(a.usePercentage, b.usePercentage);
    EXPECT_EQ(a.offsetExpressions, b.offsetExpressions);
    EXPECT_EQ(a.calibrationOnly, b.calibrationOnly);
    ASSERT_TRUE(a.HasLocation());
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(a.location[k], b.location[k], 1e-5);
  }
  CProcessingLog log = kw::models::NewModelLog();
  const std::optional<std::string> builtText = kw::models::ModelTemplateText(built, log);
  const std::optional<std::string> expectedText = kw::models::ModelTemplateText(expected, log);
  std::string shown;
  for (const auto& entry : log.entries) shown += entry.text + "\n";
  ASSERT_TRUE(builtText && expectedText) << shown;
  EXPECT_EQ(*builtText, *expectedText);
}

}  // namespace

namespace {

// The model builder's 3D view: the building scene over the document, with landmarks and muscles.
struct BuildingScene {
  BuildingScene() {
    scenery.SetSceneReady();
    scene.SetSceneMode(kw::view3d::kSceneBuilding);
    published.options.Set(VIEW_OPTION_LANDMARKS, true);
    published.options.Set(VIEW_OPTION_MUSCLES, true);
  }
  // What a frame draws once the geometry's display lists exist (the first frame after a change
  // makes them).
  std::vector<std::string> Draw() {
    RecordingDrawSink first, sink;
    scene.Render(first, RenderMode::Normal, 800, 600);
    scene.Render(sink, RenderMode::Normal, 800, 600);
    return sink.calls;
  }
  road::PublishedViewOptions published;
  kw::view3d::DocumentSceneWorkspace scenery;
  CView3dState state;
  kw::view3d::Scene scene{state, scenery};
};

// A muscle made on the Muscles page by picking two landmarks in the view; it is drawn, kept by the
// template, and deleting it keeps the landmarks the segments use.
TEST_F(BuilderRoad, AMuscleIsMadeByPicks) {
  LinkModel_Hybrid* model = Model();
  ASSERT_TRUE(model != nullptr && model->segments.size() == 8) << "the built road model";
  BuildingScene view;
  bar_->SetScene(&view.scene);
  const std::vector<std::string> before = view.Draw();
  bar_->ShowPageAndRefresh(BuilderSheet::Muscles);
  CHybridModelMusclesDlg& muscles = *bar_->MusclesPage();
  muscles.MuscleChoice()->click();
  ASSERT_TRUE(muscles.NameEdit()->isVisible());
  muscles.NameEdit()->setText("HipSpan");
  Click(muscles, 1741);
  ASSERT_NE(model->FindMuscle("HipSpan"), nullptr);
  // A second muscle of the same name, in other letter case, is not made.
  muscles.NameEdit()->setText("hipspan");
  Click(muscles, 1741);
  EXPECT_EQ(model->muscles.size(), 1u);
  CHybridModelMuscleKSXPP* page = muscles.OpenMuscle("HipSpan");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->isVisible());
  kw::view3d::IPickFollowers& followers = kw::view3d::PickFollowers();
  ASSERT_TRUE(followers.AddMuscleVisible());
  followers.GiveMusclePoint("R_HIP", {0, 0, 0});
  followers.GiveMusclePoint("L_HIP", {0, 0, 0});
  EXPECT_EQ(model->FindMuscle("HipSpan")->path, (std::vector<std::string>{"R_HIP", "L_HIP"}));
  ASSERT_EQ(page->PathList()->rowCount(), 2);
  EXPECT_EQ(page->PathList()->item(0, 0)->text(), "Origin");
  EXPECT_EQ(page->PathList()->item(1, 0)->text(), "Insertion");
  Click(*page, 1);  // Close Tab
  EXPECT_FALSE(followers.AddMuscleVisible());
  EXPECT_NE(view.Draw(), before) << "the new muscle is drawn";

  CProcessingLog log = kw::models::NewModelLog();
  const std::optional<std::string> text = kw::models::ModelTemplateText(*model, log);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("HipSpan"), std::string::npos);

  // Deleting the muscle leaves the hip landmarks the thighs use.
  const QList<QTableWidgetItem*> rows = muscles.Muscles()->findItems("HipSpan", Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  muscles.Muscles()->selectRow(rows.front()->row());
  Click(muscles, 1728);
  EXPECT_EQ(model->FindMuscle("HipSpan"), nullptr);
  EXPECT_NE(model->FindLandmark("R_HIP"), nullptr);
  EXPECT_NE(model->FindLandmark("L_HIP"), nullptr);
  EXPECT_EQ(view.Draw(), before);
  bar_->SetScene(nullptr);
}

// A highlighted segment and a moved landmark change what the scene draws; Undo changes nothing;
// a deleted segment is drawn no more.
// Modify Selected Item on the Subject Data page: a value that is no number the metric can take
// ("70,5" would be two numbers) is refused naming it and asked again; cancelled, the metric is as
// it was.
TEST_F(BuilderRoad, ModifySelectedItemRefusesAValueThatIsNoNumber) {
  LinkModel_Hybrid& model = *Model();
  bar_->ShowPageAndRefresh(BuilderSheet::SubjectData);
  CModelMetricsPP& metrics = *bar_->SubjectDataPage();
  auto* list = metrics.findChild<QTableWidget*>(Q(kw::controls::ControlName(1631)));
  ASSERT_NE(list, nullptr);
  int modified = 0;
  for (const char* name : {"Mass", "RTH_Proximal_Radius"}) {
    SCOPED_TRACE(name);
    const int row = model.modelMetrics.FindItem(name);
    ASSERT_GE(row, 0);
    if (!model.modelMetrics.items[static_cast<size_t>(row)].renamable) continue;
    ++modified;
    const std::string before = model.modelMetrics.items[static_cast<size_t>(row)].expression;
    const double mass = model.GetSubjectMass();
    workspace_->ui.boxes.clear();
    list->selectRow(row);
    AnswerThenCancel(name, "70,5");
    Click(metrics, 1033);
    ASSERT_EQ(workspace_->ui.boxes.size(), 1u);
    EXPECT_NE(workspace_->ui.boxes[0].text.find("\"70,5\""), std::string::npos) << workspace_->ui.boxes[0].text;
    EXPECT_NE(workspace_->ui.boxes[0].text.find("decimals are written with a point"), std::string::npos);
    EXPECT_EQ(model.modelMetrics.items[static_cast<size_t>(row)].expression, before);
    EXPECT_DOUBLE_EQ(model.GetSubjectMass(), mass);
  }
  EXPECT_GT(modified, 0);
}

TEST_F(BuilderRoad, ThePagesChangeWhatTheSceneDraws) {
  LinkModel_Hybrid* model = Model();
  ASSERT_TRUE(model != nullptr && model->segments.size() == 8) << "the built road model";
  BuildingScene view;
  bar_->SetScene(&view.scene);
  bar_->CloseItemPages();
  const std::vector<std::string> before = view.Draw();
  EXPECT_EQ(view.Draw(), before) << "the scene draws the same twice";

  // Tabs: the Landmarks tab shows its sheet alone, with the model's landmarks listed.
  bar_->TabBar()->setCurrentIndex(1);
  EXPECT_TRUE(bar_->Sheet(BuilderSheet::Landmarks)->isVisible());
  EXPECT_FALSE(bar_->Sheet(BuilderSheet::Segments)->isVisible());
  CAddModifyLandmarksPP& landmarks = *bar_->LandmarksPage();
  ASSERT_EQ(landmarks.List()->rowCount(), 2);
  EXPECT_EQ(landmarks.List()->item(0, 0)->text(), "R_HIP");

  // A highlighted segment.
  bar_->ShowPageAndRefresh(BuilderSheet::Segments);
  CHybridModelPP& segments = *bar_->SegmentsPage();
  const int thigh = model->FindSegmentIndex("RTH");
  segments.List()->selectRow(thigh);
  EXPECT_EQ(view.scene.selectedSegments.Items(), (std::vector<int32_t>{thigh}));
  EXPECT_NE(view.Draw(), before);
  segments.List()->clearSelection();
  EXPECT_TRUE(view.scene.selectedSegments.empty());
  EXPECT_EQ(view.Draw(), before);

  // A landmark moved and the move undone: nothing changes.
  bar_->ShowPageAndRefresh(BuilderSheet::Landmarks);
  landmarks.List()->selectRow(0);
  CEditLandmarkPP* edit = landmarks.OnModifySelected();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(view.scene.selectedLandmarks.Items(), (std::vector<int32_t>{0}));
  const std::vector<std::string> selected = view.Draw();
  EXPECT_NE(selected, before) << "the selected landmark is highlighted";
  const std::array<float, 3> at = model->landmarks[0]->location;
  edit->OffsetEdit(0)->setText("-0.05");
  Click(*edit, 2);  // Undo Changes
  EXPECT_EQ(edit->OffsetEdit(0)->text(), "-0.03");
  Click(*edit, 1350);  // Apply
  EXPECT_EQ(model->landmarks[0]->location, at);
  EXPECT_EQ(view.Draw(), selected);
  // Moved and applied: the landmark is elsewhere and drawn there.
  edit->OffsetEdit(0)->setText("-0.05");
  Click(*edit, 1350);
  EXPECT_NEAR(std::hypot(model->landmarks[0]->location[0] - at[0], model->landmarks[0]->location[1] - at[1],
                         model->landmarks[0]->location[2] - at[2]),
              0.02, 1e-4);
  EXPECT_NE(view.Draw(), selected);
  edit->OffsetEdit(0)->setText("-0.03");
  Click(*edit, 1350);
  Click(*edit, 1);  // Close Tab
  // A landmark a segment uses cannot be deleted.
  landmarks.List()->selectRow(0);
  Click(landmarks, 1343);
  EXPECT_NE(model->FindLandmark("R_HIP"), nullptr);
  ASSERT_FALSE(workspace_->ui.boxes.empty());
  EXPECT_NE(workspace_->ui.boxes.back().text.find("referenced by segment"), std::string::npos);

  // A deleted segment.
  bar_->ShowPageAndRefresh(BuilderSheet::Segments);
  const std::vector<std::string> built = view.Draw();
  segments.List()->selectRow(model->FindSegmentIndex("LFT"));
  Click(segments, 1093);
  EXPECT_EQ(model->FindBodySegment("LFT"), nullptr);
  EXPECT_EQ(segments.List()->rowCount(), 7);
  EXPECT_NE(view.Draw(), built);
  // The laboratory segment is never deleted.
  segments.List()->selectRow(0);
  Click(segments, 1093);
  EXPECT_EQ(model->segments.size(), 7u);
  EXPECT_EQ(workspace_->ui.boxes.back().text, "You cannot delete the lab segment!");
  bar_->SetScene(nullptr);
}

// The first build asked for the mass once; on the walk (its markers filtered, then assigned) the
// ankle's sagittal moment per kilogram (Compute_Model_Based_Data with the default
// normalisation) peaks in stance at 1.0 to 1.8 N m/kg and stays below 0.1 N m/kg in swing.
TEST_F(BuilderRoad, TheFirstBuildAsksTheMassAndTheMomentsPerKilogramArePhysical) {
  EXPECT_EQ(massQuestions_, 1);
  LinkModel_Hybrid* model = Model();
  ASSERT_NE(model, nullptr);
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 52.0);
  road::RoadWorkspace& w = *workspace_;
  OpenFileIntoWorkspace(road::WalkingPath());
  ZIdCapDataFile* walking = w.Walking();
  ASSERT_NE(walking, nullptr);
  ASSERT_TRUE(road::FilterTargets(*walking, 6.0f));  // as a gait pipeline filters before kinetics
  w.dialogs.assign = [model, walking] { model->AssignToMotionFile(*walking); };
  w.document->OnAssignModelToMotionFiles();
  g_pWorkspaceFileList->SetSelection(road::WalkingPath(), false);
  // The right ankle's moment as Compute_Model_Based_Data gives it (per kilogram or in N m).
  const auto ankleMoment = [&](const char* result, const char* normalization) {
    kw::models::CCommandComputeLinkModelBasedSignal command;
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"RESULT_NAME", result}, {"FUNCTION", "JOINT_MOMENT"}, {"SEGMENT", "RFT"},
             {"REFERENCE_SEGMENT", "RSK"}, {"RESOLUTION_COORDINATE_SYSTEM", "RSK"}, {"NORMALIZATION", normalization}})
      command.SetValue(name, value);
    CProcessingLog log = kw::models::NewModelLog();
    EXPECT_TRUE(command.Execute(log, false));
    return g_pDataTable->FindSignal(road::WalkingPath(), result, SignalTypes::LINK_MODEL_BASED, false, "");
  };
  const CRow* moment = ankleMoment("RANKLE_MOMENT", "TRUE");
  ASSERT_NE(moment, nullptr);
  ASSERT_FALSE(walking->m_SegmentForceAssignments.empty());
  const int32_t foot = model->FindSegmentIndex("RFT");
  for (const CSegmentForceAssignment& contact : walking->m_SegmentForceAssignments) {
    if (contact.segmentIndex != foot) continue;
    double stance = 0.0, swing = 0.0;
    for (int32_t f = 1; f <= walking->m_FrameCount; ++f) {
      const float value = moment->GetValue(f, 0);  // about the shank's medio-lateral axis
      if (value == -999999.0f) continue;
      if (f >= contact.firstFrame && f <= contact.lastFrame) stance = std::max(stance, std::fabs(double(value)));
      else if (f < contact.firstFrame - 5 || f > contact.lastFrame + 5) swing = std::max(swing, std::fabs(double(value)));
    }
    EXPECT_GE(stance, 1.0);
    EXPECT_LE(stance, 1.8);
    EXPECT_LT(swing, 0.1);
  }

  // 68 typed over the Mass in the Subject Data list: the ankle's moment (N m) computed next is the
  // one computed after the page's Build Model, not the 52 kg one.
  const auto newtonMetres = [&] {
    const CRow* row = ankleMoment("RANKLE_NM", "FALSE");
    return row != nullptr ? row->samples : std::vector<float>{};
  };
  const std::vector<float> at52 = newtonMetres();
  CModelMetricsPP& metrics = *bar_->SubjectDataPage();
  metrics.RefreshMetricList();
  auto* list = metrics.findChild<QTableWidget*>(Q(kw::controls::ControlName(1631)));
  ASSERT_NE(list, nullptr);
  int massRow = -1;
  for (int r = 0; r < list->rowCount(); ++r)
    if (list->item(r, 1) != nullptr && list->item(r, 1)->text() == "Mass") massRow = r;
  ASSERT_GE(massRow, 0);
  list->item(massRow, 0)->setText("68");  // the edited Expression cell
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 68.0);
  const std::vector<float> next = newtonMetres();
  Click(metrics, 1246);  // Build Model
  const std::vector<float> built = newtonMetres();
  ASSERT_EQ(next.size(), built.size());
  ASSERT_EQ(at52.size(), built.size());
  double worst = 0.0, change = 0.0;
  for (size_t i = 0; i < built.size(); ++i) {
    if (built[i] == -999999.0f) continue;
    worst = std::max(worst, std::fabs(double(next[i]) - built[i]));
    change = std::max(change, std::fabs(double(at52[i]) - built[i]));
  }
  EXPECT_LT(worst, 1e-3);
  EXPECT_GT(change, 0.1);  // the masses of the segments bear on it
}

}  // namespace
