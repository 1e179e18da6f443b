// The pattern dialogs and the two event windows over a small workspace: the quick view of a
// picked or stored pattern, ".tps" files written and read back, the tolerance as a number, the
// Create Event window and the Edit Events window with its step buttons.
#include "dialogs/event_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/pattern_picker.h"
#include "controls/mini_graph.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "dialog_test_support.h"
#include "dialogs/pattern_dialogs.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"
#include "workspace/workspace_fixture.h"

namespace {

constexpr const char* kPatternTrial = "/lab/pattern.c3d";

class EventWindowsTest : public ::testing::Test {
 protected:
  EventWindowsTest() {
    g_pDataTable = new CDataTable;  // the object list deletes it
    ZIdCapDataFile* file = workspace.Add(kPatternTrial);
    file->m_FrameCount = 100;
    file->m_PointRate = 100.0f;
    workspace.files->SetSelection(kPatternTrial, false);
    auto* heel = new CRow(kPatternTrial, "RHEE", "", SignalTypes::TARGET, 0);
    heel->componentsStored = 5;
    heel->componentsUsed = 3;
    for (int f = 1; f <= 100; ++f)
      for (int c = 0; c < 5; ++c) heel->samples.push_back(c == 0 ? static_cast<float>(f) : 0.0f);
    EXPECT_TRUE(g_pDataTable->AddSignal(heel));
    kw::events::FindOrAddEventLabel(kPatternTrial, "RHS")->samples = {0.49f};  // frame 50
    folder = std::filesystem::temp_directory_path() / "kw_event_windows_test";
    std::filesystem::create_directories(folder);
  }
  ~EventWindowsTest() override {
    std::filesystem::remove_all(folder);
    kw::events::SetEventEditorState(nullptr);
  }
  static kw::controls::MiniGraphWidget* QuickView(QDialog& d) {
    return d.findChild<kw::controls::MiniGraphWidget*>("IDD_158");
  }
  static void Mouse(QWidget* button, QEvent::Type type) {
    QMouseEvent event(type, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &event);
  }

  WorkspaceFixture workspace;
  kw::platform::ScriptedUserInterface ui;
  kw::pipeline::ScriptedPipelineInteraction interaction;
  std::filesystem::path folder;
};

}  // namespace

TEST_F(EventWindowsTest, PatternSignalPreviewSaveAndReadBack) {
  TPRSignalDialogValues values;
  values.patternFile = kPatternTrial;
  values.patternType = SignalTypes::TARGET;
  values.patternSignal = "RHEE";
  values.patternFolder = "ORIGINAL";
  values.patternEventName = "RHS";
  values.radius = 10;
  values.tolerance = 5.0f;
  const std::string saved = (folder / "heel.tps").string();
  interaction.saveAnswers.push_back(saved);
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditTPRSignal(values, nullptr)); }, [&](QDialog& d) {
    kw::controls::MiniGraphWidget* view = QuickView(d);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->graphs.firstFrame, 40);
    EXPECT_EQ(view->graphs.lastFrame, 60);
    EXPECT_TRUE(Control<QPushButton>(d, "IDC_1047")->isVisible());
    Click(d, "IDC_1047");
    // The rotate choice: no preview.
    auto* file = Control<QComboBox>(d, "IDC_1434");
    EXPECT_EQ(file->itemText(0), "Rotate Through Active Files");
    file->setCurrentIndex(0);
    emit file->activated(0);
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(Control<QPushButton>(d, "IDC_1047")->isVisible());
    Control<QLineEdit>(d, "IDC_1431")->setText("0");
    Click(d, "IDC_1");
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(ui.boxes.back().text, std::string("Error! Tolerance % holds \"0\", which is below 1; nothing was changed."));
    Control<QLineEdit>(d, "IDC_1431")->setText("12.5");
    Click(d, "IDC_1");
  });
  EXPECT_FLOAT_EQ(values.tolerance, 12.5f);
  EXPECT_EQ(values.patternFile, "Rotate Through Active Files");
  EXPECT_EQ(std::filesystem::file_size(saved), 12u + 420u);
  std::unique_ptr<CRow> pattern = ReadTargetPatternFile(saved);
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->componentsStored, 5);
  EXPECT_EQ(pattern->samples.size(), 21u * 5u);
  EXPECT_EQ(pattern->samples[0], 40.0f);

  // The file dialog reads it at once and previews frames 1..21.
  TPRFileDialogValues file;
  file.fileName = saved;
  file.tolerance = 20.0f;
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditTPRFile(file, nullptr)); }, [&](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_276");
    kw::controls::MiniGraphWidget* view = QuickView(d);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->graphs.lastFrame, 21);
    EXPECT_TRUE(Control<QLineEdit>(d, "IDC_1438")->isReadOnly());
    Click(d, "IDC_1");
  });
  // A damaged file says why and keeps the dialog open.
  {
    std::ofstream out(folder / "bad.tps", std::ios::binary);
    out << std::string("\x05\0\0\0\x03\0\0\0\xff\xff\xff\x7f", 12);
  }
  file.fileName = (folder / "bad.tps").string();
  WithDialog([&] { EXPECT_FALSE(kw::dialogs::EditTPRFile(file, nullptr)); }, [&](QDialog& d) {
    EXPECT_NE(ui.boxes.back().text.find("cannot be read"), std::string::npos);
    EXPECT_FALSE(QuickView(d)->isVisible());
    Click(d, "IDC_2");
  });
}

TEST_F(EventWindowsTest, SavePatternDialogPicksAndPreviews) {
  SaveTPRSignalDialogValues values;
  values.radius = 10;
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditSaveTPRSignal(values, nullptr)); }, [&](QDialog& d) {
    EXPECT_FALSE(QuickView(d)->isVisible());  // nothing picked yet
    auto pick = [&d](const char* name, const char* item) {
      auto* combo = Control<QComboBox>(d, name);
      const int index = combo->findText(item);
      ASSERT_GE(index, 0) << name << " " << item;
      combo->setCurrentIndex(index);
      emit combo->activated(index);
    };
    pick("IDC_1434", kPatternTrial);
    pick("IDC_1435", "TARGET");
    pick("IDC_1432", "RHEE");
    pick("IDC_1436", "ORIGINAL");
    pick("IDC_1433", "RHS");
    EXPECT_TRUE(QuickView(d)->isVisible());
    Control<QLineEdit>(d, "IDC_1422")->setText("60");  // frames -10..110: outside the signal is missing
    EXPECT_EQ(QuickView(d)->graphs.firstFrame, -10);
    Control<QLineEdit>(d, "IDC_1447")->setText("/lab/p.tps");
    Click(d, "IDC_1");
  });
  EXPECT_EQ(values.patternFile, kPatternTrial);
  EXPECT_EQ(values.patternType, SignalTypes::TARGET);
  EXPECT_EQ(values.patternEventName, "RHS");
  EXPECT_EQ(values.radius, 60);
  EXPECT_EQ(values.fileName, "/lab/p.tps");
  kw::events::PatternPicker picker(g_pDataTable, false);
  picker.patternFile = kPatternTrial;
  picker.patternType = SignalTypes::TARGET;
  picker.patternSignal = "RHEE";
  picker.patternFolder = "ORIGINAL";
  picker.patternEvent = "RHS";
  picker.radius = 60;
  picker.Open({kPatternTrial});
  std::unique_ptr<CRow> row = ReadTargetPatternBytes(picker.PatternBytes());
  ASSERT_TRUE(row);
  EXPECT_EQ(row->samples.front(), -999999.0f);
}

TEST_F(EventWindowsTest, CreateEventWindowCreatesAndUndoes) {
  const std::string ini = (folder / "names.ini").string();
  {
    std::ofstream out(ini);
    out << "[EventNames]\nEvent1=LHS\nEvent2=RTO\n";
  }
  kw::dialogs::CreateEventWindow window(nullptr, ini);
  window.currentFrameText = [] { return std::string("51"); };
  auto* names = Control<QListWidget>(window, "IDC_2185");
  ASSERT_EQ(names->count(), 3);  // LHS, RTO, then the workspace's RHS
  EXPECT_EQ(names->item(2)->text(), "RHS");
  EXPECT_FALSE(Control<QPushButton>(window, "IDC_1033")->isEnabled());
  names->setCurrentRow(0);
  EXPECT_EQ(Text(window, "IDC_1421"), "LHS");
  Click(window, "IDC_2187");
  const CRow* lhs = kw::events::FindEventLabel(kPatternTrial, "LHS");
  ASSERT_NE(lhs, nullptr);
  EXPECT_EQ(kw::events::EventTimes(*lhs), std::vector<float>{0.5f});
  EXPECT_EQ(Text(window, "IDC_1421"), "RTO");  // advanced
  EXPECT_TRUE(Control<QPushButton>(window, "IDC_1033")->isEnabled());
  Click(window, "IDC_1033");
  EXPECT_EQ(kw::events::FindEventLabel(kPatternTrial, "LHS"), nullptr);
  EXPECT_FALSE(Control<QPushButton>(window, "IDC_1033")->isEnabled());
  Control<QLineEdit>(window, "IDC_1421")->setText("");
  Click(window, "IDC_2187");
  EXPECT_EQ(ui.boxes.back().text.rfind("Error! ", 0), 0u);  // then message 103 of the catalogue
}

TEST_F(EventWindowsTest, EditEventsWindowStepsDeletesAndUndoes) {
  kw::dialogs::AllEventsWindow window;
  kw::events::FindOrAddEventLabel(kPatternTrial, "RHS")->samples = {0.49f, 0.80f};
  window.ShowFromMenu(3);
  ASSERT_TRUE(window.isVisible());
  auto* list = Control<QListWidget>(window, "IDC_1058");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text().toStdString(), "              RHS\t        50\t   0.490");
  list->setCurrentRow(0);
  // A press steps and arms the repeat; the release stops it without a step of its own.
  QWidget* forward = Control<QPushButton>(window, "IDC_1039");
  auto* step = static_cast<kw::dialogs::EventStepButton*>(forward);
  Mouse(forward, QEvent::MouseButtonPress);
  EXPECT_TRUE(step->Timer().isActive());
  EXPECT_EQ(step->Timer().interval(), 150);
  Mouse(forward, QEvent::MouseButtonRelease);
  EXPECT_FALSE(step->Timer().isActive());
  EXPECT_EQ(list->item(0)->text().toStdString(), "*             RHS\t        51\t   0.500");
  // The second click of a double click arrives as no press: its release steps.
  Mouse(forward, QEvent::MouseButtonDblClick);
  Mouse(forward, QEvent::MouseButtonRelease);
  EXPECT_EQ(list->item(0)->text().split(QChar(0x09))[1].trimmed().toStdString(), "52");
  Click(window, "IDC_1030");
  EXPECT_EQ(list->count(), 1);
  Click(window, "IDC_1064");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text().toStdString(), "              RHS\t        50\t   0.490");
  // Closing with pending edits asks; Yes commits.
  list->setCurrentRow(1);
  Click(window, "IDC_1030");
  ui.boxAnswers.push_back(kw::platform::IDYES);
  Click(window, "IDC_1065");
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(ui.boxes.back().text, "Save modifications to event labels?");
  const CRow* rhs = kw::events::FindEventLabel(kPatternTrial, "RHS");
  ASSERT_NE(rhs, nullptr);
  EXPECT_EQ(rhs->history.back().name, "Delete_Event");

  // Without event labels the window stays hidden with the warning.
  DeleteEventLabel(*kw::events::FindEventLabel(kPatternTrial, "RHS"));
  window.ShowFromMenu(3);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(ui.boxes.back().text, "\tWarning! There are no event labels to edit!");
}
