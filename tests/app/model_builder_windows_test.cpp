// The model builder as a new user meets it at 1280 x 1024: the shipped lower-body model's pelvis
// and right leg built through the pages' controls alone (their names and markers read from
// samples/lower_body.mdh), the left leg by Copy & Reflect, every control used shown at
// the bar's default width, and the saved template holding what the shipped one holds; the Model
// menu's template, the wizard, the classic models' creators, bars and dialogs from their items.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/application_modes.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/mode_tab_bar.h"
#include "app/model_document_commands.h"
#include "controls/input_dialogs.h"
#include "controls/object_names.h"
#include "controls/resizable_bases.h"
#include "controls/results_windows.h"
#include "controls/scroll_dialog_bar.h"
#include "controls/model_combo_boxes.h"
#include "models/classic/builder/classic_builder_windows.h"
#include "models/core/classic_segment.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/ui/gait_windows.h"
#include "modelbuilder/ui/hybrid_model_bar.h"
#include "modelbuilder/ui/ik_constraints_page.h"
#include "modelbuilder/ui/landmark_pages.h"
#include "modelbuilder/ui/model_wizard.h"
#include "modelbuilder/ui/segment_calibration_page.h"
#include "modelbuilder/ui/segments_page.h"
#include "modelbuilder/ui/subject_data_page.h"
#include "program_session_fixture.h"
#include "support/mode_tabs.h"
#include "support/shell_test_support.h"
#include "support/sample26.h"
#include "workspace/file_list.h"
#include "workspace/model_factory.h"
#include "workspace/workspace_model.h"
#include "kestrova_test_paths.h"

using kw::app::CKestrovaApp;
using kw::app::ProgramSession;
using kw::app::ID_VIEW_BUILD_MODEL_RESULTS;
using kw::modelbuilder::BuilderSheet;
using namespace kw::modelbuilder::ui;
namespace fs = std::filesystem;

namespace {

using sample26::SampleFolder;
using sample26::Standing;
using sample26::Walking;
const fs::path kSamples = KESTROVA_SAMPLES;

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string Id(int id) { return kw::controls::ControlName(id); }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// One statement of a model template: its command, its items and its text from the command's
// line to the closing ";" (the comment lines before it left out).
struct Statement {
  std::string command;
  std::map<std::string, std::string> items;
  std::string text;
  std::string Item(const std::string& key) const {
    auto it = items.find(key);
    return it == items.end() ? std::string() : it->second;
  }
};

std::vector<Statement> ReadTemplate(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Statement> statements;
  Statement current;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (current.command.empty()) {
      if (line.empty() || line[0] == '!') continue;
      current.command = line;
    } else if (line.size() > 1 && line[0] == '/') {
      const size_t equals = line.find('=');
      if (equals != std::string::npos) current.items[line.substr(1, equals - 1)] = line.substr(equals + 1);
    }
    current.text += line + "\n";
    if (line == ";") {
      statements.push_back(current);
      current = {};
    }
  }
  return statements;
}

const Statement* Find(const std::vector<Statement>& statements, const std::string& command, const std::string& key,
                      const std::string& value) {
  for (const Statement& statement : statements)
    if (statement.command == command && statement.Item(key) == value) return &statement;
  return nullptr;
}

// The model commands' file dialogs answered by the test.
class BuilderDialogs : public QueuedModelFileDialogs {
 public:
  std::string savePath;
  bool askTheUser = false;  // the program's own save dialog
  std::optional<std::string> ChooseModelFileToSave(const ModelFileDialogRequest& request) override {
    if (askTheUser) return QueuedModelFileDialogs::ChooseModelFileToSave(request);
    if (savePath.empty()) return std::nullopt;
    return savePath;
  }
};

class ModelBuilderWindowsTest : public ShellTest {
 protected:
  void SetUp() override {
    if (!fs::exists(Standing()) || !fs::exists(Walking())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
  }
  void Start(const std::vector<std::string>& files) {
    frame = StartShownProgram(*app, *session, dialogs, settings.folder.path(), files);
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    if (app) app->ExitInstance();
  }

  // A click on the mode's tab.
  void ClickModeTab(const char* label) { kw::test::ClickTab(*frame->ModeTabBar()->Tabs(), label); }
  // Both trials open on the Models tab, the standing trial's model made from the Model menu and
  // the shipped lower-body template applied to it.
  void StartWithTheLowerBodyModel();
  CHybridModelDialogBar& Bar() { return *HybridModelBar(); }

  // Whether the control shows whole in the bar without scrolling it.
  ::testing::AssertionResult Shown(QWidget* control) {
    if (control == nullptr) return ::testing::AssertionFailure() << "no control";
    const std::string name = control->objectName().toStdString();
    if (!control->isVisible()) return ::testing::AssertionFailure() << name << " is hidden";
    QWidget* viewport = Bar().ScrollArea()->viewport();
    const QRect at(control->mapTo(viewport, QPoint(0, 0)), control->size());
    if (!viewport->rect().contains(at))
      return ::testing::AssertionFailure() << name << " at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                           << at.height() << " is outside the bar's " << viewport->width() << "x"
                                           << viewport->height();
    return ::testing::AssertionSuccess();
  }
  void ClickButton(QWidget& page, int id) {
    auto* button = page.findChild<QPushButton*>(Q(Id(id)));
    ASSERT_TRUE(Shown(button)) << "button " << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  void ClickTab(int index) {
    QTabBar* tabs = Bar().TabBar();
    ASSERT_TRUE(Shown(tabs));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QApplication::processEvents();
  }
  // Typed into a box that has the focus.
  void TypeInto(QWidget* box, const std::string& text) {
    ASSERT_TRUE(Shown(box));
    QWidget* target = box;
    if (auto* combo = qobject_cast<QComboBox*>(box); combo != nullptr && combo->lineEdit() != nullptr)
      target = combo->lineEdit();
    if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->selectAll();
    QTest::keyClicks(target, Q(text));
    QApplication::processEvents();
  }
  // The entry picked from the box's drop-down list.
  void Choose(QComboBox* box, const std::string& text) {
    ASSERT_TRUE(Shown(box));
    const int index = box->findText(Q(text), Qt::MatchFixedString);
    ASSERT_GE(index, 0) << text << " is not offered by " << box->objectName().toStdString();
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = box->view();
    const QModelIndex item = list->model()->index(index, 0);
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QApplication::processEvents();
    ASSERT_EQ(box->currentText().toStdString(), text);
  }
  // A row of a multi-selection list clicked.
  void ClickRow(QListWidget* list, const std::string& text) {
    ASSERT_TRUE(Shown(list));
    const QList<QListWidgetItem*> rows = list->findItems(Q(text), Qt::MatchFixedString);
    ASSERT_EQ(rows.size(), 1) << text;
    list->scrollToItem(rows.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.front()).center());
    QApplication::processEvents();
  }

  BuilderDialogs dialogs;
  std::unique_ptr<ProgramSession> session = std::make_unique<ProgramSession>();
  std::unique_ptr<CKestrovaApp> app = std::make_unique<CKestrovaApp>();
  CMainFrame* frame = nullptr;
};

// Runs action on the modal window of that name once it is up.
void OnNextModalNamed(const std::string& name, std::function<void(QWidget*)> action) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->objectName().toStdString() != name) return;
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start();
}

// The model of the standing trial created from the Model menu while both trials are open: the
// clash dialog's "Append Suffix" gives the model on the trial's copy.
void CreateModelOnTheStandingTrial(CMainFrame& frame, BuilderDialogs& dialogs) {
  dialogs.openFiles = {Standing()};
  OnNextModal([](QWidget* modal) {
    auto* append = modal->findChild<QRadioButton*>(Q(Id(1215)));
    auto* ok = modal->findChild<QPushButton*>(Q(Id(1)));
    if (append != nullptr) append->click();
    if (ok != nullptr) ok->click();
    // Then "Assign Models to Motion Data" offers the new model to the walk: left as it is.
    OnNextModal([](QWidget* next) {
      if (auto* dialog = qobject_cast<QDialog*>(next)) dialog->reject();
    });
  });
  frame.Action(kw::app::kCmdCreateHybridModel)->trigger();
  QApplication::processEvents();
}

void ModelBuilderWindowsTest::StartWithTheLowerBodyModel() {
  Start({Standing(), Walking()});
  ClickModeTab("Models");
  CreateModelOnTheStandingTrial(*frame, dialogs);
  ASSERT_NE(g_pWorkspaceModelList->currentModel, nullptr) << "no model was created";
  dialogs.openFiles = {(kSamples / "lower_body.mdh").string()};
  frame->Action(kw::app::kCmdApplyModelTemplate)->trigger();
  QApplication::processEvents();
}

}  // namespace

TEST_F(ModelBuilderWindowsTest, ThePagesBuildTheShippedLowerBody) {
  const std::vector<Statement> shipped = ReadTemplate((kSamples / "lower_body.mdh").string());
  ASSERT_FALSE(shipped.empty());
  Start({Standing(), Walking()});
  ClickModeTab("Models");
  CreateModelOnTheStandingTrial(*frame, dialogs);
  ASSERT_NE(g_pWorkspaceModelList->currentModel, nullptr) << "no model was created";
  auto* model = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(Bar().isVisible());
  EXPECT_GE(Bar().width(), Bar().DefaultWidth() - 2) << "the bar opens at its default width";
  EXPECT_LE(Bar().DefaultWidth(), 640) << "the 3D view keeps half the screen";
  EXPECT_EQ(Bar().ScrollArea()->HorizontalBar()->maximum(), 0) << "the Segments page fits the bar";

  // The landmarks the pelvis and the thigh use, from the Landmarks tab.
  std::vector<const Statement*> landmarks;
  for (const Statement& statement : shipped)
    if (statement.command == "Add_Landmark") landmarks.push_back(&statement);
  ASSERT_FALSE(landmarks.empty());
  ClickTab(1);
  CAddModifyLandmarksPP& landmarkList = *Bar().LandmarksPage();
  const Statement* mass = Find(shipped, "Set_Model_Metric", "METRIC_NAME", "Mass");
  ASSERT_NE(mass, nullptr);
  int massQuestions = 0;
  for (const Statement* landmark : landmarks) {
    SCOPED_TRACE(landmark->Item("LANDMARK_NAME"));
    ASSERT_EQ(landmark->Item("USE_TARGETS"), "TRUE") << "the shipped landmarks are placed by their markers";
    ClickButton(landmarkList, 1342);  // Add
    auto* page = dynamic_cast<CEditLandmarkPP*>(Bar().Sheet(BuilderSheet::Landmarks)->Tabs()->currentWidget());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsNew());
    TypeInto(page->NameEdit(), landmark->Item("LANDMARK_NAME"));
    ASSERT_TRUE(Shown(page->ReferenceMode()));
    QTest::mouseClick(page->ReferenceMode(), Qt::LeftButton);
    const std::vector<std::string> targets = Split(landmark->Item("TARGET_NAMES"), '+');
    for (size_t i = 0; i < targets.size(); ++i) Choose(page->ReferenceBox(static_cast<int>(i)), targets[i]);
    const char* offsets[3] = {"MCS_ML", "MCS_AP", "MCS_AXIAL"};
    for (int k = 0; k < 3; ++k) TypeInto(page->OffsetEdit(k), landmark->Item(offsets[k]));
    if (page->PercentCheck()->isChecked()) QTest::mouseClick(page->PercentCheck(), Qt::LeftButton);
    // Apply builds the model: the first build asks for the subject's mass and height (212; the
    // shipped template leaves the height 0, which the dialog does not take).
    if (!model->HasSubjectMass()) {
      OnNextModalNamed(kw::controls::DialogName(212), [&massQuestions, value = mass->Item("METRIC_VALUE")](QWidget* modal) {
        ++massQuestions;
        if (auto* edit = modal->findChild<QLineEdit*>(Q(Id(1012)))) edit->setText(Q(value));
        if (auto* edit = modal->findChild<QLineEdit*>(Q(Id(1014)))) edit->setText("1.75");
        if (auto* ok = modal->findChild<QPushButton*>(Q(Id(1)))) ok->click();
      });
    }
    ClickButton(*page, 1350);  // Apply
    ASSERT_FALSE(page->IsNew());
    ClickButton(*page, 1);  // Close Tab
  }
  ASSERT_EQ(model->landmarks.size(), landmarks.size());
  EXPECT_EQ(massQuestions, 1);
  EXPECT_EQ(model->GetSubjectMass(), std::stod(mass->Item("METRIC_VALUE")));

  // The segments, each named, created and defined on its calibration page.
  ClickTab(0);
  CHybridModelPP& segments = *Bar().SegmentsPage();
  const std::map<std::string, CHybridSegmentKSXPP::Item> roles = {
      {"Lateral Proximal", CHybridSegmentKSXPP::kLateralProximal}, {"Medial Proximal", CHybridSegmentKSXPP::kMedialProximal},
      {"Proximal Joint", CHybridSegmentKSXPP::kProximalJoint},     {"Lateral Distal", CHybridSegmentKSXPP::kLateralDistal},
      {"Medial Distal", CHybridSegmentKSXPP::kMedialDistal},       {"Distal Joint", CHybridSegmentKSXPP::kDistalJoint}};
  for (const char* name : {"RPV", "RTH", "RSK", "RFT"}) {
    SCOPED_TRACE(name);
    const Statement* segment = Find(shipped, "HYBRID_SEGMENT", "NAME", name);
    ASSERT_NE(segment, nullptr);
    TypeInto(segments.NameBox(), name);
    ClickButton(segments, 1060);  // Create (the mass is given: nothing is asked)
    CHybridSegmentKSXPP* page = segments.CalibrationPage(name);
    ASSERT_NE(page, nullptr) << "Create opens the segment's calibration page";
    ASSERT_TRUE(page->isVisible());
    if (std::string(name) == "RPV") {
      // Tab runs as the page reads: each end's lateral, joint-centre and medial boxes (the radius
      // boxes of ends without markers are disabled and passed by).
      // (The build of the new, undefined segment has shown its results: they are closed first.)
      frame->BuildModelResults()->hide();
      frame->activateWindow();
      QApplication::processEvents();
      page->ItemBox(CHybridSegmentKSXPP::kLateralProximal)->setFocus(Qt::TabFocusReason);
      for (CHybridSegmentKSXPP::Item next :
           {CHybridSegmentKSXPP::kProximalJoint, CHybridSegmentKSXPP::kMedialProximal,
            CHybridSegmentKSXPP::kLateralDistal, CHybridSegmentKSXPP::kDistalJoint, CHybridSegmentKSXPP::kMedialDistal}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused != nullptr && (focused == page->ItemBox(next) || focused->parentWidget() == page->ItemBox(next)))
            << "Tab goes to " << (focused != nullptr ? focused->objectName().toStdString() : "nothing") << ", not "
            << page->ItemBox(next)->objectName().toStdString();
      }
    }
    const std::vector<std::string> kinds = Split(segment->Item("REFERENCE_OBJECT"), '+');
    const std::vector<std::string> values = Split(segment->Item("REFERENCE_OBJECT_NAMES"), '+');
    ASSERT_EQ(kinds.size(), values.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
      auto role = roles.find(kinds[i]);
      if (role != roles.end()) Choose(page->ItemBox(role->second), values[i]);
    }
    // A radius the markers do not give is the template's metric, typed into its box.
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] != "Proximal Radius" && kinds[i] != "Distal Radius") continue;
      const Statement* metric = Find(shipped, "Set_Model_Metric", "METRIC_NAME", values[i]);
      if (metric == nullptr) continue;
      QLineEdit* box = page->RadiusBox(kinds[i] == "Proximal Radius");
      ASSERT_TRUE(box->isEnabled()) << kinds[i];
      TypeInto(box, metric->Item("METRIC_VALUE"));
    }
    for (const std::string& tracking : Split(segment->Item("TRACKING_NAMES"), '+')) ClickRow(page->TrackingList(), tracking);
    if (std::stod(segment->Item("DEPTH")) != 0.0) TypeInto(page->DepthBox(), segment->Item("DEPTH"));
    EXPECT_EQ(Bar().ScrollArea()->HorizontalBar()->maximum(), 0) << "the calibration page fits the bar";
    ClickButton(*page, 1383);  // Close Tab
  }
  // The left leg: Copy & Reflect of the right segments turns their marker names.
  for (const char* name : {"RTH", "RSK", "RFT"}) {
    QTableWidget* rows = segments.List();
    const QList<QTableWidgetItem*> found = rows->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(found.front()).center());
    ClickButton(segments, 2067);  // Copy & Reflect Selected Segment
    if (CHybridSegmentKSXPP* page = segments.CalibrationPage(std::string("L") + (name + 1))) ClickButton(*page, 1383);
  }
  ClickButton(segments, 1246);  // Build Model
  for (const char* name : {"RPV", "RTH", "RSK", "RFT", "LTH", "LSK", "LFT"}) {
    auto* segment = dynamic_cast<CSegment_Hybrid_Base*>(model->FindBodySegment(name));
    ASSERT_NE(segment, nullptr) << name;
    EXPECT_TRUE(segment->isBuilt) << name;
  }

  // Model > Save Model Template: the three segments as the shipped template has them.
  dialogs.savePath = settings.folder.File("built.mdh");
  frame->Action(kw::app::kCmdSaveModelTemplate)->trigger();
  const std::vector<Statement> saved = ReadTemplate(dialogs.savePath);
  for (const char* name : {"RPV", "RTH", "RSK", "RFT", "LTH", "LSK", "LFT"}) {
    const Statement* built = Find(saved, "HYBRID_SEGMENT", "NAME", name);
    ASSERT_NE(built, nullptr) << name;
    EXPECT_EQ(built->text, Find(shipped, "HYBRID_SEGMENT", "NAME", name)->text) << name;
  }
}

// Model > Apply Model Template on the Models tab: the Segments page lists the template's segments
// and "Build Model Results" holds their build at once; another tab takes the builder's windows
// away and the Models tab brings them back.
TEST_F(ModelBuilderWindowsTest, AnAppliedTemplateShowsItsSegmentsAtOnce) {
  const std::vector<Statement> shipped = ReadTemplate((kSamples / "lower_body.mdh").string());
  std::vector<std::string> names = {"LAB"};
  for (const Statement& statement : shipped)
    if (statement.command == "HYBRID_SEGMENT") names.push_back(statement.Item("NAME"));
  StartWithTheLowerBodyModel();
  ASSERT_FALSE(HasFatalFailure());
  const auto listed = [&] {
    std::vector<std::string> rows;
    QTableWidget* list = Bar().SegmentsPage()->List();
    for (int r = 0; r < list->rowCount(); ++r) rows.push_back(list->item(r, 0)->text().toStdString());
    return rows;
  };
  ASSERT_TRUE(Bar().isVisible());
  EXPECT_TRUE(Bar().SegmentsPage()->isVisible());
  EXPECT_EQ(listed(), names);
  frame->Action(ID_VIEW_BUILD_MODEL_RESULTS)->trigger();
  CProcessingResultsModelessDlg* results = frame->BuildModelResults();
  ASSERT_TRUE(results->isVisible());
  std::string text;
  for (const CProcessingLogEntry& entry : results->Messages().Entries()) text += entry.text + "\n";
  for (const std::string& name : names)
    if (name != "LAB") EXPECT_NE(text.find(name), std::string::npos) << name << " is not in the results:\n" << text;
  results->hide();

  // Every page, the item pages opened from the lists among them, shows whole at the bar's width.
  ASSERT_NE(Bar().SegmentsPage()->ShowCalibrationPage("RTH"), nullptr);
  ASSERT_FALSE(Bar().LandmarksPage()->List()->rowCount() == 0);
  Bar().LandmarksPage()->List()->selectRow(0);
  ASSERT_NE(Bar().LandmarksPage()->OnModifySelected(), nullptr);
  for (int tab = 0; tab < Bar().TabBar()->count(); ++tab) {
    ClickTab(tab);
    QTabWidget* pages = Bar().Sheet(static_cast<BuilderSheet>(tab))->Tabs();
    for (int page = 0; page < pages->count(); ++page) {
      pages->setCurrentIndex(page);
      QApplication::processEvents();
      EXPECT_EQ(Bar().ScrollArea()->HorizontalBar()->maximum(), 0)
          << pages->tabText(page).toStdString() << " is wider than the bar";
      EXPECT_LE(pages->widget(page)->minimumSizeHint().width(), pages->widget(page)->width())
          << pages->tabText(page).toStdString() << " is squeezed";
    }
  }
  Bar().CloseItemPages();
  ClickTab(0);

  ClickModeTab("Signals and Events");
  EXPECT_FALSE(Bar().isVisible()) << "the builder's bar belongs to the Models tab";
  ClickModeTab("Models");
  EXPECT_TRUE(Bar().isVisible());
  EXPECT_EQ(listed(), names);
}

// The "Model" wizard from its button on the Models tab's tool bar: a saved standing trial and the
// shipped template give the model.
TEST_F(ModelBuilderWindowsTest, TheModelWizardOpensFromTheModelsToolBar) {
  Start({Walking()});
  ClickModeTab("Models");
  QToolBar* bar = frame->ActiveToolBar(6);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible()) << "the wizard's tool bar belongs to the Models tab";
  QWidget* button = bar->widgetForAction(frame->Action(kw::app::kCmdShowStaticModelSheet));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  CModelWizardPropertySheet* wizard = Bar().ModelWizard();
  ASSERT_TRUE(wizard->isVisible());
  CStaticModelMethodPP* method = wizard->MethodPage();
  ASSERT_NE(method, nullptr);
  QTest::mouseClick(method->SavedFileChoice(), Qt::LeftButton);
  ASSERT_TRUE(method->CalibrationFileEdit()->isVisible());
  QTest::keyClicks(method->CalibrationFileEdit(), Q(Standing()));
  QTest::keyClicks(method->TemplateEdit(), Q((kSamples / "lower_body.mdh").string()));
  auto* next = method->findChild<QPushButton*>(Q(Id(2078)));
  ASSERT_NE(next, nullptr);
  // The new model is offered to the open walk in "Assign Models to Motion Data": left as it is.
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle().toStdString(), "Assign Models to Motion Data");
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  QTest::mouseClick(next, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(wizard->isVisible());
  auto* model = g_pWorkspaceModelList != nullptr ? dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel)
                                                 : nullptr;
  ASSERT_NE(model, nullptr) << "the wizard made no model";
  EXPECT_EQ(model->GetName(), Standing());
  EXPECT_NE(model->FindBodySegment("RSK"), nullptr) << "the template's segments";
  ClickModeTab("Workspace");
  EXPECT_FALSE(bar->isVisible());
}

namespace {

// The item of the Model > Create (Add Static Calibration File) > Legacy Models menu.
QAction* LegacyModelsItem(CMainFrame& frame, int id) {
  const auto submenu = [](QMenu* menu, const QString& text) -> QMenu* {
    for (QAction* action : menu->actions())
      if (action->menu() != nullptr && action->text().remove('&').startsWith(text)) return action->menu();
    return nullptr;
  };
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->menu() == nullptr || top->text() != "&Model") continue;
    QMenu* create = submenu(top->menu(), "Create");
    QMenu* legacy = create != nullptr ? submenu(create, "Legacy Models") : nullptr;
    if (legacy == nullptr) return nullptr;
    for (QAction* item : legacy->actions())
      if (item == frame.Action(id)) return item;
  }
  return nullptr;
}

// Answers the model-name dialog (235) or the calibration-file dialog (237) the next action opens,
// then leaves the new model unassigned in "Assign Models to Motion Data".
void AnswerModelDialogs(const std::string& name, const std::string& trial) {
  OnNextModal([name, trial](QWidget* modal) {
    if (auto* calibration = dynamic_cast<CEnterModelNameAndCalibration*>(modal)) {
      calibration->choosePath = [trial](const std::string&) { return trial; };
      calibration->findChild<QPushButton*>(Q(Id(1227)))->click();  // Browse
    } else if (auto* edit = modal->findChild<QLineEdit*>(Q(Id(1224)))) {
      edit->setText(Q(name));
    }
    if (auto* ok = modal->findChild<QPushButton*>(Q(Id(1)))) ok->click();
    OnNextModal([](QWidget* next) {
      if (auto* dialog = qobject_cast<QDialog*>(next)) dialog->reject();
    });
  });
}


IWorkspaceLinkModel* ModelOfKind(LinkModelKind kind) {
  for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(g_pWorkspaceFileList->objectList))
    if (model->Kind() == kind) return model;
  return nullptr;
}

}  // namespace

// Each classic model has its item in Legacy Models, and the item makes the model.
TEST_F(ModelBuilderWindowsTest, TheLegacyModelsMenuMakesEachClassicModel) {
  Start({Walking()});
  ClickModeTab("Models");
  struct Creator {
    int id;
    LinkModelKind kind;
    bool fromTrial;
  };
  const Creator creators[] = {{kw::app::kCmdCreate6DofModel, LinkModelKind::KSX, true},
                              {kw::app::kCmdCreate2DModel, LinkModelKind::K2D, true},
                              {kw::app::kCmdCreateKinArmModel, LinkModelKind::KinArm, false},
                              {kw::app::kCmdCreateJumpModel, LinkModelKind::Jump, false},
                              {kw::app::kCmdCreateBalanceModel, LinkModelKind::Balance, false},
                              {kw::app::kCmdCreateArmModel, LinkModelKind::Arm, false}};
  int made = 0;
  for (const Creator& creator : creators) {
    SCOPED_TRACE(kw::workspace::LinkModelKindName(creator.kind));
    QAction* item = LegacyModelsItem(*frame, creator.id);
    ASSERT_NE(item, nullptr) << "no Legacy Models item";
    ASSERT_TRUE(item->isEnabled());
    // The calibrated models take the standing trial; a second one would clash with the first.
    if (creator.fromTrial && made > 0) frame->Action(kw::app::kCmdCloseModel)->trigger();
    AnswerModelDialogs("model " + std::to_string(++made), Standing());
    item->trigger();
    QApplication::processEvents();
    IWorkspaceLinkModel* model = ModelOfKind(creator.kind);
    ASSERT_NE(model, nullptr) << "the item made no model";
    EXPECT_EQ(g_pWorkspaceModelList->currentModel, model);
    EXPECT_EQ(model->GetName(), creator.fromTrial ? Standing() : "model " + std::to_string(made));
  }
}

// On the Models tab the bar on screen is the shown model's alone: a hybrid made while a classic
// model's segment bar is up hides it, and a balance model made while the hybrid's bar is up hides
// that (the balance model has no bar of its own); choosing the hybrid again shows its bar alone.
TEST_F(ModelBuilderWindowsTest, OnlyTheShownModelsBarIsOnScreen) {
  Start({Walking()});
  ClickModeTab("Models");
  QWidget* segmentBar = frame->Bar(CMainFrame::kSegmentBar);
  ASSERT_NE(segmentBar, nullptr);
  AnswerModelDialogs("", Standing());
  LegacyModelsItem(*frame, kw::app::kCmdCreate6DofModel)->trigger();
  QApplication::processEvents();
  ASSERT_NE(ModelOfKind(LinkModelKind::KSX), nullptr);
  ASSERT_TRUE(segmentBar->isVisible());
  ASSERT_FALSE(Bar().isVisible());

  // The hybrid on a copy of the standing trial (the trial is the other model's calibration file).
  const std::string copy = settings.folder.File("hybrid_standing.c3d");
  fs::copy_file(Standing(), copy);
  dialogs.openFiles = {copy};
  OnNextModal([](QWidget* next) {
    if (auto* dialog = qobject_cast<QDialog*>(next)) dialog->reject();  // "Assign Models to Motion Data"
  });
  frame->Action(kw::app::kCmdCreateHybridModel)->trigger();
  QApplication::processEvents();
  IWorkspaceLinkModel* hybrid = ModelOfKind(LinkModelKind::Hybrid);
  ASSERT_NE(hybrid, nullptr);
  ASSERT_EQ(g_pWorkspaceModelList->currentModel, hybrid);
  EXPECT_TRUE(Bar().isVisible());
  EXPECT_FALSE(segmentBar->isVisible()) << "the six-degree-of-freedom model's bar beside the hybrid's";

  AnswerModelDialogs("balance", Standing());
  LegacyModelsItem(*frame, kw::app::kCmdCreateBalanceModel)->trigger();
  QApplication::processEvents();
  ASSERT_NE(ModelOfKind(LinkModelKind::Balance), nullptr);
  ASSERT_EQ(g_pWorkspaceModelList->currentModel, ModelOfKind(LinkModelKind::Balance));
  EXPECT_FALSE(Bar().isVisible()) << "the hybrid model's bar beside the balance model";
  EXPECT_FALSE(segmentBar->isVisible());
}

// The six-degree-of-freedom model's segment bar on the Models tab: Add names a segment in the
// new-segment dialog, and Build Model asks for the radius of an end that has one marker.
TEST_F(ModelBuilderWindowsTest, TheClassicSegmentBarAsksForTheNewSegmentAndItsRadius) {
  Start({Walking()});
  ClickModeTab("Models");
  AnswerModelDialogs("", Standing());
  LegacyModelsItem(*frame, kw::app::kCmdCreate6DofModel)->trigger();
  auto* model = dynamic_cast<LinkModelWithStaticBase*>(ModelOfKind(LinkModelKind::KSX));
  ASSERT_NE(model, nullptr);
  auto* bar = dynamic_cast<kw::models::classic::builder::CSegmentDialogBar*>(frame->Bar(CMainFrame::kSegmentBar));
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible()) << "the segment bar of the classic model";
  EXPECT_FALSE(Bar().isVisible());

  // Add: "Create a New Segment" (132) takes the typed code, and the subject's mass is asked for
  // (212) before the segment is made.
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName().toStdString(), kw::controls::DialogName(132));
    auto* name = modal->findChild<QComboBox*>(Q(Id(1007)));
    if (name != nullptr) name->setEditText("rth");
    OnNextModalNamed(kw::controls::DialogName(212), [](QWidget* mass) {
      if (auto* edit = mass->findChild<QLineEdit*>(Q(Id(1012)))) edit->setText("52");
      if (auto* edit = mass->findChild<QLineEdit*>(Q(Id(1014)))) edit->setText("1.75");
      if (auto* ok = mass->findChild<QPushButton*>(Q(Id(1)))) ok->click();
    });
    if (auto* ok = modal->findChild<QPushButton*>(Q(Id(1009)))) ok->click();
  });
  auto* add = bar->findChild<QPushButton*>(Q(Id(1060)));
  ASSERT_NE(add, nullptr);
  QTest::mouseClick(add, Qt::LeftButton);
  CSegment* thigh = dynamic_cast<CSegment*>(model->FindSegment("RTH"));
  ASSERT_NE(thigh, nullptr) << "Add made no segment";
  ASSERT_EQ(bar->CurrentSegment(), model->FindSegmentIndex("RTH"));
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 52.0);

  // Three end markers and three tracking markers; the proximal end has one marker, so Build Model
  // asks for its radius (151).
  const auto pick = [&](int end, const char* label) {
    CTargetsComboBox* picker = bar->EndPicker(end);
    const int index = picker->findText(label);
    ASSERT_GE(index, 0) << label;
    picker->setCurrentIndex(index);
    emit picker->activated(index);
  };
  pick(CSegment::kLateralDistal, "R_KNEE_LAT");
  pick(CSegment::kMedialDistal, "R_KNEE_MED");
  pick(CSegment::kLateralProximal, "R_ASIS");
  for (const char* marker : {"R_THIGH_1", "R_THIGH_2", "R_THIGH_3"})
    bar->TrackingList()->findItems(marker, Qt::MatchFixedString).front()->setSelected(true);
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName().toStdString(), kw::controls::DialogName(151));
    if (auto* radius = modal->findChild<QLineEdit*>(Q(Id(1075)))) radius->setText("0.08");
    if (auto* ok = modal->findChild<QPushButton*>(Q(Id(1)))) ok->click();
  });
  QTest::mouseClick(bar->findChild<QPushButton*>(Q(Id(1083))), Qt::LeftButton);
  EXPECT_FLOAT_EQ(thigh->modelFileProximalRadius, 0.08f);
  EXPECT_EQ(bar->ProximalRadius()->text().trimmed(), "0.0800");
  // The distal end with one marker instead: its radius (209).
  pick(CSegment::kMedialProximal, "L_ASIS");
  pick(CSegment::kLateralDistal, "None");
  bar->DistalRadius()->clear();
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName().toStdString(), kw::controls::DialogName(209));
    if (auto* radius = modal->findChild<QLineEdit*>(Q(Id(1078)))) radius->setText("0.05");
    if (auto* ok = modal->findChild<QPushButton*>(Q(Id(1)))) ok->click();
  });
  QTest::mouseClick(bar->findChild<QPushButton*>(Q(Id(1083))), Qt::LeftButton);
  EXPECT_FLOAT_EQ(thigh->modelFileDistalRadius, 0.05f);
}

// The conventional gait model's marker bar: "Segment Properties" opens the segment properties
// dialog (211).
TEST_F(ModelBuilderWindowsTest, TheGaitModelsBarOpensTheSegmentProperties) {
  Start({Walking()});
  const std::string script = settings.folder.File("gait_model.kss");
  std::ofstream(script, std::ios::binary) << "Create_HH_Derived_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\n";
  session->Adapter().RunScriptFileInWorkshop(script);
  ASSERT_NE(ModelOfKind(LinkModelKind::VCM), nullptr);
  ClickModeTab("Models");
  kw::modelbuilder::ui::CModelVCMAssignTgtsDlgBar* gait = kw::modelbuilder::ui::ConventionalGaitBar();
  ASSERT_NE(gait, nullptr);
  ASSERT_TRUE(gait->isVisible());
  auto* properties = gait->findChild<QPushButton*>(Q(Id(1051)));
  ASSERT_NE(properties, nullptr);
  ASSERT_TRUE(properties->isEnabled());
  std::string opened;
  OnNextModal([&opened](QWidget* modal) {
    opened = modal->objectName().toStdString();
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  QTest::mouseClick(properties, Qt::LeftButton);
  EXPECT_EQ(opened, kw::controls::DialogName(211));
}

// The IK Constraints page's "New Linkage" asks in "Create Linkage" (471); the name's blanks become
// underscores.
TEST_F(ModelBuilderWindowsTest, ANewLinkageIsNamedInTheCreateLinkageDialog) {
  Start({Standing(), Walking()});
  ClickModeTab("Models");
  CreateModelOnTheStandingTrial(*frame, dialogs);
  auto* model = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel);
  ASSERT_NE(model, nullptr);
  QTabWidget* pages = Bar().Sheet(BuilderSheet::Segments)->Tabs();
  pages->setCurrentWidget(Bar().ConstraintsPage());
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName().toStdString(), kw::controls::DialogName(471));
    if (auto* edit = modal->findChild<QLineEdit*>(Q(Id(1035)))) edit->setText("right leg");
    if (auto* ok = modal->findChild<QPushButton*>(Q(Id(1)))) ok->click();
  });
  ClickButton(*Bar().ConstraintsPage(), 5259);
  ASSERT_EQ(model->ikLinks.size(), 1u);
  EXPECT_EQ(model->ikLinks.front()->name, "right_leg");
}

// A template that leaves a metric's value to the user brings the Subject Data / Metrics tab to the
// front once it is applied on the Models tab.
TEST_F(ModelBuilderWindowsTest, ATemplateLeavingAMetricToEnterShowsTheSubjectData) {
  Start({Standing(), Walking()});
  ClickModeTab("Models");
  CreateModelOnTheStandingTrial(*frame, dialogs);
  ASSERT_NE(g_pWorkspaceModelList->currentModel, nullptr);
  const std::string path = settings.folder.File("leg_length.mdh");
  std::ofstream(path, std::ios::binary) << "Set_Model_Metric\n/METRIC_NAME=Leg_Length\n/METRIC_VALUE=\n;\n";
  dialogs.openFiles = {path};
  frame->Action(kw::app::kCmdApplyModelTemplate)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Bar().TabBar()->currentIndex(), static_cast<int>(BuilderSheet::SubjectData));
  EXPECT_TRUE(Bar().SubjectDataPage()->isVisible());
}

// Escape pressed on a page of the Models tab, as a user presses it to leave a box, hides none of
// the builder's pages (Segments, Landmarks, Subject Data): each stays shown with its controls.
TEST_F(ModelBuilderWindowsTest, EscapeInTheModelsTabLeavesThePagesShown) {
  StartWithTheLowerBodyModel();
  ASSERT_FALSE(HasFatalFailure());
  for (const BuilderSheet sheet : {BuilderSheet::Segments, BuilderSheet::Landmarks, BuilderSheet::SubjectData}) {
    ClickTab(static_cast<int>(sheet));
    QWidget* page = Bar().Sheet(sheet)->Tabs()->currentWidget();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    QWidget* focused = nullptr;
    for (QWidget* child : page->findChildren<QWidget*>())
      if (child->isVisible() && child->focusPolicy() != Qt::NoFocus && child->isEnabled()) {
        focused = child;
        break;
      }
    ASSERT_NE(focused, nullptr);
    focused->setFocus();
    KeyClick(focused, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(Bar().Sheet(sheet)->isVisible()) << static_cast<int>(sheet);
    EXPECT_TRUE(page->isVisible()) << static_cast<int>(sheet);
    EXPECT_TRUE(focused->isVisible()) << static_cast<int>(sheet);
  }
}

// Model > Save Model Template of the hybrid model offers each kind of file the model is saved as:
// its template (.mdh) and its definition in the classic model file (.mod, .bsp); the definition
// chosen in that dialog is what is written.
TEST_F(ModelBuilderWindowsTest, SaveModelTemplateOffersEveryKindTheModelIsSavedAs) {
  StartWithTheLowerBodyModel();
  ASSERT_FALSE(HasFatalFailure());
  dialogs.askTheUser = true;
  const std::string saved = settings.folder.File("lower_body.mod");
  QStringList filters;
  OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return;
    filters = dialog->nameFilters();
    for (const QString& filter : filters)
      if (filter.contains("*.mod")) dialog->selectNameFilter(filter);
    dialog->selectFile(QString::fromStdString(saved));
    static_cast<QDialog*>(dialog)->accept();
  });
  frame->Action(kw::app::kCmdSaveModelTemplate)->trigger();
  QApplication::processEvents();
  const auto offered = [&](const char* pattern) {
    return std::any_of(filters.begin(), filters.end(), [&](const QString& f) { return f.contains(pattern); });
  };
  EXPECT_TRUE(offered("*.mdh")) << filters.join("; ").toStdString();
  EXPECT_TRUE(offered("*.mod")) << filters.join("; ").toStdString();
  EXPECT_TRUE(offered("*.bsp")) << filters.join("; ").toStdString();
  std::ifstream in(saved, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty()) << saved << " was not written";
  // A definition, its segments in their section, not a template's statements.
  EXPECT_NE(text.find("Segment Info"), std::string::npos) << text.substr(0, 400);
  EXPECT_EQ(text.find("HYBRID_SEGMENT"), std::string::npos) << text.substr(0, 400);
}
