// Every number field a dialog applies itself, offscreen through the dialog: a hostile text typed
// into the field and OK (Apply, Done, Export, Save or Enter) pressed gives one box naming the
// field and the text, the field selected, and nothing changed. The fields are the ones the dialogs
// install (controls/number_fields.h), so a field installed later is walked too.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/camera_view_dialog.h"
#include "app/dialog_bars.h"
#include "app/frame_document.h"
#include "controls/number_fields.h"
#include "core/settings.h"
#include "data/motionfile/motion_file.h"
#include "dialogs/one_force_platform_dialog.h"
#include "dialogs/segment_assignment_dialogs.h"
#include "pipeline/pipeline_fixture.h"
#include "realtime/realtime_engine.h"
#include "realtime/ui/realtime_model_sheet.h"
#include "reports/graphs/report_graph.h"
#include "reports/ui/graph_dialog.h"
#include "reports/ui/report_options_dialogs.h"
#include "reports/ui/report_view.h"
#include "support/modal_dialog_driver.h"
#include "view3d/dialogs/drawing_sizes_dialog.h"
#include "view3d/dialogs/export_animation_dialogs.h"
#include "view3d/dialogs/view_option_pages.h"
#include "view3d/scene/camera.h"
#include "view3d/scene/view_options.h"
#include "workspace/animation_view.h"
#include "workspace/object_list.h"
#include "workspace/document/document_globals.h"

namespace {

using kw::realtime::CRealTimeEngine;
using kw::realtime::ui::CRT_Digitizing_Pointer_PP;
using kw::realtime::ui::CRT_Functional_Joints_PP;
using kw::realtime::ui::CRTModelBuilderPropertySheet;
using kw::test::Click;
using kw::test::Find;

// An animation view that records the recordings asked of it.
class RecordingView : public kw::workspace::IAnimationView {
 public:
  RecordingView() { kw::workspace::SetAnimationView(this); }
  ~RecordingView() override { kw::workspace::SetAnimationView(nullptr); }
  bool Exists() const override { return true; }
  void WindowSize(int32_t& w, int32_t& h) const override { w = 500, h = 400; }
  bool OnScreen() const override { return true; }
  bool ArmRecording(const kw::workspace::VideoRecordingRequest&, std::string&) override { return ++armed, true; }
  bool RecordingArmed() const override { return false; }
  bool CaptureImage(const std::string&, int32_t, int32_t, std::string&, std::string&) override { return false; }
  int armed = 0;
};

// The active file's frames the animation bar shows and moves.
class FramesDocument : public kw::app::IFrameDocument {
 public:
  bool OnOpenDocument(const std::string&) override { return true; }
  std::vector<std::string> SelectedFileNames() const override { return {}; }
  std::optional<kw::app::AnimationFrames> ActiveFileFrames() const override { return frames; }
  void SetActiveFileFrames(const kw::app::AnimationFrames& f) override { frames = f; }
  std::optional<kw::app::AnimationFrames> frames = kw::app::AnimationFrames{0, 0, 0, 300};
};

// A dialog as the user has it: the window, what pressing its OK does, and a text of everything
// the dialog may change. fields: number fields that must be installed in it (by object name).
struct Opened {
  std::unique_ptr<QWidget> window;
  std::function<void(QLineEdit*)> apply;
  std::function<std::string()> state;
  std::vector<const char*> fields;
  // Fields that replace a number above their range while it is typed (by the largest they take).
  std::set<std::string> clamped = {};
  // Brings the field's page in front before it is typed into (for a sheet of pages).
  std::function<void(QLineEdit*)> reveal = {};
};

class TypedNumberFieldsTest : public PipelineTest {
 public:
  TypedNumberFieldsTest() {
    g_pObjList = &objects;
    kw::core::SetSettingsApplicationPresent(true);
    file.m_FileName = "/t/walk.c3d";
    file.m_FrameCount = 300;
    file.m_PointRate = 100;
    g_pView3dCamera = &camera;
  }
  ~TypedNumberFieldsTest() override {
    g_pView3dCamera = nullptr;
    objects.DeleteAll();
  }

  Opened GraphDialog() {
    auto dialog = std::make_unique<kw::reports::ui::CEdit2DGraph>();
    auto* d = dialog.get();
    Find<QCheckBox>(*d, "IDC_1685")->setChecked(true);
    Find<QLineEdit>(*d, "IDC_1746")->setText("0");
    Find<QLineEdit>(*d, "IDC_1747")->setText("1");
    return {std::move(dialog), [d](QLineEdit*) { Click(*d, "IDC_1071"); },
            [d] { return std::to_string(static_cast<QDialog*>(d)->result()) + " " + std::to_string(d->isVisible()); },
            {"IDC_1746", "IDC_1747"}};
  }

  Opened GraphFormat() {
    auto owned = std::make_unique<ReportGraph2D>();
    graph = owned.get();
    graph->page = 1;
    graph->xScaleKind = 1;
    objects.Add(std::move(owned));
    view = std::make_unique<kw::reports::ui::CView2d>();
    view->Model().pageItemCounts = {0, 0};
    view->Model().selection = {graph};
    auto dialog = std::make_unique<kw::reports::ui::CInteractiveGraphFormatDialog>(view->Model());
    auto* d = dialog.get();
    d->LoadFromSelection();
    Find<QCheckBox>(*d, "IDC_1081")->setChecked(true);
    Find<QCheckBox>(*d, "IDC_1082")->setChecked(true);
    Find<QLineEdit>(*d, "IDC_1063")->setText("50");
    Find<QLineEdit>(*d, "IDC_1064")->setText("-10");
    Find<QLineEdit>(*d, "IDC_1066")->setText("100");
    Find<QLineEdit>(*d, "IDC_1065")->setText("0");
    ReportGraph2D* g = graph;
    return {std::move(dialog), [d](QLineEdit*) { Click(*d, "IDOK"); },
            [g] {
              return std::to_string(g->yMax) + " " + std::to_string(g->yMin) + " " + std::to_string(g->xMax) + " " +
                     std::to_string(g->xMin) + " " + std::to_string(g->xGridLines) + " " +
                     std::to_string(g->yGridLines) + " " + std::to_string(g->xTics) + " " + std::to_string(g->yTics);
            },
            {"IDC_1063", "IDC_1064", "IDC_1065", "IDC_1066", "IDC_1067", "IDC_1068", "IDC_1069", "IDC_1074"}};
  }

  Opened AviExport() {
    auto dialog = std::make_unique<CExportAviFile>(&file);
    auto* d = dialog.get();
    EXPECT_TRUE(d->Initialize());
    d->chooseFile = [this] {
      ++filesAsked;
      return std::string();
    };
    return {std::move(dialog), [d](QLineEdit*) { Click(*d, "IDC_1083"); },
            [this, d] {
              return std::to_string(filesAsked) + " " + std::to_string(recording.armed) + " " +
                     std::to_string(d->result());
            },
            {"IDC_1076", "IDC_1075"}};
  }

  Opened Camera() {
    camera.centre = {1, 2, 3};
    camera.zoom = 4;
    auto dialog = std::make_unique<CSetSegmentPerspectiveDlg>();
    auto* d = dialog.get();
    d->RefreshControls();
    return {std::move(dialog), [d](QLineEdit*) { Click(*d, "IDC_1334"); },
            [this] {
              return std::to_string(camera.centre[0]) + " " + std::to_string(camera.centre[1]) + " " +
                     std::to_string(camera.centre[2]) + " " + std::to_string(camera.zoom) + " " +
                     std::to_string(camera.pan) + " " + std::to_string(camera.tilt);
            },
            {"IDC_1328", "IDC_1329", "IDC_1330", "IDC_1331", "IDC_1332", "IDC_1333"}};
  }

  Opened TrailFrames() {
    options = std::make_unique<CViewOptions>();
    auto page = std::make_unique<CProperties3DAnimationOptionsPP>(*options, sensitivity);
    return {std::move(page), [](QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Return); },
            [this] {
              return std::to_string(options->TrailFramesBehind()) + " " + std::to_string(options->TrailFramesAhead());
            },
            {"IDC_1561", "IDC_1036"}};
  }

  Opened AnimationBar() {
    auto bar = std::make_unique<CAnimationControlDlgBar>();
    bar->SetDocument(&frames);
    bar->ResetForActiveFile();
    bar->resize(900, bar->height());
    return {std::move(bar), [](QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Return); },
            [this] {
              const kw::app::AnimationFrames& f = *frames.frames;
              return std::to_string(f.first) + " " + std::to_string(f.current) + " " + std::to_string(f.last);
            },
            {"IDC_1076", "IDC_1075", "IDC_1074"},
            {"IDC_1075"}};
  }

  // A custom entry of the force assignment list, modified: its frames are stored as typed.
  Opened CustomAssignment() {
    SegmentForceDialogValues values;
    values.wholeFrames = true;
    values.startFrame = "5";
    values.endFrame = "20";
    auto dialog = std::make_unique<CAddCustomForceAndCOPDlg>(values);
    auto* d = dialog.get();
    return {std::move(dialog), [d](QLineEdit*) { Click(*d, "IDC_1"); },
            [d] { return std::to_string(d->result()) + " " + std::to_string(d->isVisible()); },
            {"IDC_1076", "IDC_1075"}};
  }

  // One force platform: the number of the platform the window edits.
  Opened OnePlatform() {
    OneForcePlatformDialogValues values;
    values.selectedPlatform = 0;
    values.record.type = 2;
    auto dialog = std::make_unique<CCommandModifyOneForcePlatformDlg>(values);
    auto* d = dialog.get();
    return {std::move(dialog), [d](QLineEdit*) { Click(*d, "IDC_1"); },
            [d] { return std::to_string(d->result()) + " " + std::to_string(d->isVisible()); },
            {"IDC_1544"}};
  }

  // The live model pages: the frames to collect and to average (a box and its button).
  Opened LivePages() {
    auto sheet = std::make_unique<CRTModelBuilderPropertySheet>(&engine);
    CRT_Functional_Joints_PP* joints = sheet->FunctionalJointsPage();
    CRT_Digitizing_Pointer_PP* pointer = sheet->PointerPage();
    QTabWidget* tabs = sheet->Tabs();
    return {std::move(sheet),
            [joints, pointer](QLineEdit* edit) {
              // Digitize is enabled by a model with points; the frames are read before anything else.
              pointer->DigitizeButton()->setEnabled(true);
              (edit == joints->FramesToCollect() ? joints->StartButton() : pointer->DigitizeButton())->click();
            },
            [joints, pointer] {
              return std::to_string(joints->Rules().framesToCollect) + " " + std::to_string(joints->Rules().collecting) +
                     " " + std::to_string(pointer->Rules().framesToAverage);
            },
            {"IDC_2113", "IDC_2123"},
            {},
            [tabs, joints, pointer](QLineEdit* edit) {
              tabs->setCurrentWidget(edit == joints->FramesToCollect() ? static_cast<QWidget*>(joints) : pointer);
            }};
  }

  // Settings > Modify Scale of the 3D Graphics Objects: each size is applied as it is typed, and
  // OK reads them all.
  Opened DrawingSizesDialog() {
    auto dialog = std::make_unique<CSetTargetSizeDlg>(drawingSizes);
    auto* d = dialog.get();
    d->ShowDialog();
    return {std::move(dialog), [d](QLineEdit*) { Click(*d, "IDC_1"); },
            [this, d] {
              std::string shown;
              for (float size : drawingSizes.values) shown += std::to_string(size) + " ";
              return shown + std::to_string(d->isVisible());
            },
            {"IDC_1160", "IDC_1162", "IDC_1164", "IDC_1166", "IDC_1168", "IDC_1170"}};
  }

  CObjList objects;
  DrawingSizes drawingSizes = DrawingSizes::Load();
  CRealTimeEngine engine;
  FramesDocument frames;
  ReportGraph2D* graph = nullptr;
  std::unique_ptr<kw::reports::ui::CView2d> view;
  ZIdCapDataFile file;
  RecordingView recording;
  int filesAsked = 0;
  CView3dCamera camera;
  std::unique_ptr<CViewOptions> options;
  float sensitivity = 0.5f;
};

// What the user types: a decimal comma, a cut or trailing letter, C hexadecimal, the IEEE words,
// a number no field holds, nothing at all; for a whole number also a fraction and one past 32 bits.
const char* const kHostile[] = {"1,5", "12a", "0x10", "nan", "inf", "1e999", "", " 2 3"};
const char* const kHostileWhole[] = {"1.5", "99999999999"};

TEST_F(TypedNumberFieldsTest, EveryFieldAppliedByItsDialogRefusesWhatIsNoNumber) {
  const struct {
    const char* dialog;
    Opened (TypedNumberFieldsTest::*open)();
  } dialogs[] = {{"Add / Modify Graph", &TypedNumberFieldsTest::GraphDialog},
                 {"Graph Format", &TypedNumberFieldsTest::GraphFormat},
                 {"Export AVI File", &TypedNumberFieldsTest::AviExport},
                 {"Camera Perspective", &TypedNumberFieldsTest::Camera},
                 {"3D Animation Options", &TypedNumberFieldsTest::TrailFrames},
                 {"3D Animation Control", &TypedNumberFieldsTest::AnimationBar},
                 {"Real-time model building", &TypedNumberFieldsTest::LivePages},
                 {"Add/Modify Segment Assignment to Force", &TypedNumberFieldsTest::CustomAssignment},
                 {"Modify One Force Platform", &TypedNumberFieldsTest::OnePlatform},
                 {"Set the Size of the Displayed Objects", &TypedNumberFieldsTest::DrawingSizesDialog}};
  int rows = 0, failedRows = 0;
  for (const auto& entry : dialogs) {
    SCOPED_TRACE(entry.dialog);
    Opened opened = (this->*entry.open)();
    opened.window->show();
    std::vector<QLineEdit*> fields = kw::controls::InstalledNumberFields(opened.window.get());
    const std::set<QLineEdit*> installed(fields.begin(), fields.end());
    for (const char* name : opened.fields) {
      auto* edit = Find<QLineEdit>(*opened.window, name);
      ASSERT_NE(edit, nullptr) << name;
      EXPECT_TRUE(installed.count(edit)) << name << " reads no rule";
      if (!installed.count(edit)) fields.push_back(edit);
    }
    for (QLineEdit* edit : fields) {
      const std::string label = kw::controls::NumberFieldLabel(edit);
      const kw::pipeline::NumberRule rule = kw::controls::NumberFieldRule(edit);
      std::vector<std::string> variants(std::begin(kHostile), std::end(kHostile));
      if (rule.empty == kw::pipeline::NumberRule::Empty::kAllowed) variants.erase(variants.begin() + 6);
      if (rule.kind != kw::pipeline::NumberRule::Kind::kReal) variants.insert(variants.end(), std::begin(kHostileWhole), std::end(kHostileWhole));
      if (opened.reveal) opened.reveal(edit);
      const QString kept = edit->text();
      for (const std::string& text : variants) {
        SCOPED_TRACE(edit->objectName().toStdString() + " \"" + text + "\"");
        ++rows;
        const std::string before = opened.state();  // a field applied at each change is caught too
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromStdString(text));
        if (opened.clamped.count(edit->objectName().toStdString()) && (text == "1e999" || text == "99999999999")) {
          EXPECT_EQ(kw::controls::NumberFieldRefusal(edit), "") << edit->text().toStdString();
          continue;
        }
        const bool typed = edit->text().toStdString() == text;
        EXPECT_TRUE(typed) << "the field shows \"" << edit->text().toStdString() << "\"";
        ui.boxes.clear();
        opened.apply(edit);
        const bool unchanged = opened.state() == before;
        EXPECT_TRUE(unchanged) << opened.state() << " was " << before;
        const std::string trimmed = TrimmedBlanks(text);
        const std::string named = trimmed.empty() ? "Error! " + label + " is empty, and a number is needed;"
                                                  : "Error! " + label + " holds \"" + trimmed + "\", ";
        const bool refused = ui.boxes.size() == 1 && ui.boxes[0].text.rfind(named, 0) == 0;
        EXPECT_TRUE(refused) << (ui.boxes.empty() ? std::string("no box") : ui.boxes[0].text);
        // An editable list's edit takes the focus through its list.
        const QWidget* focus = opened.window->focusWidget();
        const bool selected = (focus == edit || (qobject_cast<const QComboBox*>(focus) && focus == edit->parentWidget())) &&
                              edit->selectedText() == edit->text();
        EXPECT_TRUE(selected);
        if (!(typed && unchanged && refused && selected)) ++failedRows;
      }
      edit->setText(kept);
    }
  }
  std::printf("typed number fields: %d rows, %d failed\n", rows, failedRows);
}

// The fields still take what they always took: a plain decimal number, blanks around it.
TEST_F(TypedNumberFieldsTest, APlainNumberIsApplied) {
  Opened format = GraphFormat();
  Find<QLineEdit>(*format.window, "IDC_1063")->setText(" 62.5 ");
  Find<QLineEdit>(*format.window, "IDC_1074")->setText("4");
  Find<QLineEdit>(*format.window, "IDC_1067")->setText("");
  format.apply(nullptr);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FLOAT_EQ(graph->yMax, 62.5f);
  EXPECT_EQ(graph->xGridLines, 4);
  EXPECT_EQ(graph->yTics, 0);

  Opened trail = TrailFrames();
  auto* behind = Find<QLineEdit>(*trail.window, "IDC_1561");
  behind->setText("250");
  EXPECT_EQ(options->TrailFramesBehind(), 250);

  Opened cam = Camera();
  Find<QLineEdit>(*cam.window, "IDC_1331")->setText("2.5");
  cam.apply(nullptr);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FLOAT_EQ(camera.zoom, 2.5f);
}

// The live pages collect and average as many frames as a page takes, 100000 at most: a larger count
// is refused with the field named, not cut to the largest; the largest, written any way, is taken.
TEST_F(TypedNumberFieldsTest, TheLivePagesRefuseACountPastTheLargestTheyCollect) {
  Opened pages = LivePages();
  pages.window->show();
  for (const char* name : {"IDC_2113", "IDC_2123"}) {
    auto* edit = Find<QLineEdit>(*pages.window, name);
    ASSERT_NE(edit, nullptr);
    pages.reveal(edit);
    for (const char* text : {"100001", "1e6", "2147483647"}) {
      SCOPED_TRACE(std::string(name) + " \"" + text + "\"");
      const std::string before = pages.state();
      edit->setText(text);
      ui.boxes.clear();
      pages.apply(edit);
      EXPECT_EQ(pages.state(), before);
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text.rfind("Error! " + kw::controls::NumberFieldLabel(edit) + " holds \"" + text + "\", ", 0), 0u)
          << ui.boxes[0].text;
    }
    edit->setText("1e5");
    EXPECT_EQ(kw::controls::NumberFieldRefusal(edit), "");
    EXPECT_EQ(kw::controls::WholeFieldValue(edit), 100000);
  }
}

}  // namespace
