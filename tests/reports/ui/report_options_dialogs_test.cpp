// The report view's option dialogs offscreen: the Report Options sheet sets what Set_Report_Options
// sets from the same values, Cancel puts the view and "RegInfo" back, Defaults and the printable
// area question; the page-number dialog keeps what a list leaves unchosen; the Graph Format dialog
// applies limits, refuses equal ones and saves its defaults; the legend dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/reports/report_options_commands.h"
#include "core/settings.h"
#include "pipeline/pipeline_fixture.h"
#include "reports/graphs/report_graph.h"
#include "reports/report_fixture.h"
#include "reports/ui/report_options_dialogs.h"
#include "reports/ui/report_view.h"
#include "support/modal_dialog_driver.h"
#include "support/shown_labels.h"

using kw::reports::ui::CReportOptionsSheet;
using kw::reports::ui::CView2d;
using kw::test::Click;
using kw::test::Find;

namespace {

// What the sheet and the command may change.
struct OptionFields {
  int32_t paper;
  bool portrait;
  int32_t width;
  int32_t height;
  std::array<int32_t, 4> margins;
  std::array<int32_t, 4> reportMargins;
  int32_t numberPosition;
  int32_t numberAlignment;
  std::string tag3;
  std::string collector;
  bool operator==(const OptionFields&) const = default;
};

OptionFields FieldsOf(const kw::reports::CInteractiveGraphView& v) {
  return {v.paperKind,
          v.IsModePortrait(kModeReport),
          v.pageWidth,
          v.pageHeight,
          {v.pageMargins.top, v.pageMargins.bottom, v.pageMargins.left, v.pageMargins.right},
          {v.reportMargins.top, v.reportMargins.bottom, v.reportMargins.left, v.reportMargins.right},
          v.pageNumberPosition,
          v.pageNumberAlignment,
          v.pageTagLine3,
          GetProfileStdString("RegInfo", "RegUser")};
}

class ReportOptionsDialogsTest : public PipelineTest {
 protected:
  ReportOptionsDialogsTest() { g_pObjList = &objects; }
  ~ReportOptionsDialogsTest() override { objects.DeleteAll(); }

  std::unique_ptr<CView2d> NewView() {
    auto view = std::make_unique<CView2d>();
    view->resize(800, 600);
    view->Model().pageItemCounts = {0, 0};
    return view;
  }
  static void Type(QWidget& page, const char* name, const char* text) { Find<QLineEdit>(page, name)->setText(text); }
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  ReportGlobals globals{kModeReport};
  CObjList objects;
};

TEST_F(ReportOptionsDialogsTest, SheetSetsWhatTheCommandSetsFromTheSameValues) {
  OptionFields viaCommand{};
  {
    std::unique_ptr<CView2d> view = NewView();
    CCommandReportOptions command;
    for (auto [name, value] : {std::pair{"PAGE_LAYOUT", "PORTRAIT"}, {"PAPER_SIZE", "A4"}, {"MARGIN_TOP", "0.5"},
                               {"MARGIN_BOTTOM", "0.75"}, {"MARGIN_LEFT", "1"}, {"MARGIN_RIGHT", "0.25"},
                               {"PAGE_NUMBER_POSITION", "BOTTOM"}, {"PAGE_NUMBER_ALIGNMENT", "CENTER"},
                               {"COLLECTOR", "A. Walker"}, {"PAGE_TAG_LINE_3", "Subject 26"}}) {
      command.SetValue(name, value);
    }
    ASSERT_TRUE(command.Execute(log, false));
    viaCommand = FieldsOf(view->Model());
  }
  WriteProfileStdString("RegInfo", "RegUser", "");

  std::unique_ptr<CView2d> view = NewView();
  CReportOptionsSheet sheet(view->Model(), view.get());
  sheet.runPageNumbers = [](kw::reports::ui::CPageNoFormat& numbers) {
    Find<QComboBox>(numbers, "IDC_1088")->setCurrentIndex(1);  // Bottom
    Find<QComboBox>(numbers, "IDC_1089")->setCurrentIndex(1);  // Center
    numbers.OnOK();
  };
  const int answer = kw::test::RunModal(sheet, [&] {
    Type(sheet, "IDC_1085", "A. Walker");
    sheet.Tabs()->setCurrentIndex(CReportOptionsSheet::kLayout);
    QWidget& layout = *sheet.Tabs()->widget(CReportOptionsSheet::kLayout);
    Choose(Find<QComboBox>(layout, "IDC_1082"), 2);  // A4
    Find<QRadioButton>(layout, "IDC_1085")->click();  // portrait
    EXPECT_EQ(Find<QLineEdit>(layout, "IDC_1064")->text(), "8.2");
    Type(layout, "IDC_1066", "0.5");
    Type(layout, "IDC_1067", "0.75");
    Type(layout, "IDC_1068", "1.0");
    Type(layout, "IDC_1069", "0.25");
    Click(layout, "IDC_1080");
    sheet.Tabs()->setCurrentIndex(CReportOptionsSheet::kPrinting);
    Type(*sheet.Tabs()->widget(CReportOptionsSheet::kPrinting), "IDC_1083", "Subject 26");
    Click(sheet, "IDOK");
  });
  ASSERT_EQ(answer, QDialog::Accepted);
  EXPECT_EQ(FieldsOf(view->Model()), viaCommand);
  EXPECT_TRUE(viaCommand.portrait);
  EXPECT_EQ(viaCommand.paper, 2);
  EXPECT_EQ(viaCommand.reportMargins, (std::array<int32_t, 4>{720, 1080, 1440, 360}));
  EXPECT_EQ(viaCommand.numberPosition, 1);
  EXPECT_EQ(viaCommand.numberAlignment, 1);
}

TEST_F(ReportOptionsDialogsTest, CancelPutsTheViewAndTheLaboratoryBack) {
  WriteProfileStdString("RegInfo", "LabPhone1", "555");
  std::unique_ptr<CView2d> view = NewView();
  const OptionFields before = FieldsOf(view->Model());
  CReportOptionsSheet sheet(view->Model(), view.get());
  kw::test::RunModal(sheet, [&] {
    Type(sheet, "IDC_1091", "777");  // phone
    Type(sheet, "IDC_1085", "Someone");
    sheet.Tabs()->setCurrentIndex(CReportOptionsSheet::kLayout);  // the laboratory page is saved
    EXPECT_EQ(GetProfileStdString("RegInfo", "LabPhone1"), "777");
    QWidget& layout = *sheet.Tabs()->widget(CReportOptionsSheet::kLayout);
    Choose(Find<QComboBox>(layout, "IDC_1082"), 1);  // Legal
    Type(layout, "IDC_1068", "1.5");
    sheet.Tabs()->setCurrentIndex(CReportOptionsSheet::kPrinting);
    EXPECT_NE(FieldsOf(view->Model()), before);
    Click(sheet, "IDCANCEL");
  });
  EXPECT_EQ(FieldsOf(view->Model()), before);
  EXPECT_EQ(GetProfileStdString("RegInfo", "LabPhone1"), "555");
}

TEST_F(ReportOptionsDialogsTest, DefaultsAndThePrintableAreaQuestion) {
  std::unique_ptr<CView2d> view = NewView();
  view->Model().SetModePortrait(kModeReport, true);
  view->Model().paperKind = 1;
  CReportOptionsSheet sheet(view->Model(), view.get());
  kw::test::RunModal(sheet, [&] {
    sheet.Tabs()->setCurrentIndex(CReportOptionsSheet::kLayout);
    QWidget& layout = *sheet.Tabs()->widget(CReportOptionsSheet::kLayout);
    Click(layout, "IDC_1071");
    EXPECT_EQ(Find<QComboBox>(layout, "IDC_1082")->currentText(), "Letter");
    EXPECT_TRUE(Find<QRadioButton>(layout, "IDC_1086")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(layout, "IDC_1066")->text(), "0.25");
    EXPECT_FALSE(view->Model().IsModePortrait(kModeReport));  // the orientation is applied too

    // Margins that leave no room: asked; Cancel stays on the page.
    Type(layout, "IDC_1068", "6");
    Type(layout, "IDC_1069", "5");
    ui.boxAnswers.push_back(kw::platform::IDCANCEL);
    sheet.Tabs()->setCurrentIndex(CReportOptionsSheet::kPrinting);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), CReportOptionsSheet::kLayout);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, kw::reports::items::kPrintBoundsQuestion);
    ui.boxAnswers.push_back(kw::platform::IDOK);
    Click(sheet, "IDOK");
  });
  const auto& m = view->Model();
  EXPECT_EQ(m.pageWidth, 15120);
  EXPECT_EQ(m.pageHeight, 11520);
  EXPECT_EQ(m.reportMargins.left, 8640);
  EXPECT_EQ(m.reportMargins.top, 360);
}

// A page side past what a stored report keeps (some 700 inches) is refused naming it, the page
// keeping its size, so a saved workspace always opens again; the largest side is taken.
TEST_F(ReportOptionsDialogsTest, PageSidesPastWhatAStoredReportKeepsAreRefused) {
  std::unique_ptr<CView2d> view = NewView();
  CReportOptionsSheet sheet(view->Model(), view.get());
  const int32_t width = view->Model().pageWidth;
  kw::test::RunModal(sheet, [&] {
    sheet.Tabs()->setCurrentIndex(CReportOptionsSheet::kLayout);
    QWidget& layout = *sheet.Tabs()->widget(CReportOptionsSheet::kLayout);
    for (const char* side : {"1000", "1e30", "-1000"}) {
      SCOPED_TRACE(side);
      ui.boxes.clear();
      Type(layout, "IDC_1064", side);
      sheet.Tabs()->setCurrentIndex(CReportOptionsSheet::kPrinting);
      EXPECT_EQ(sheet.Tabs()->currentIndex(), CReportOptionsSheet::kLayout);
      ASSERT_FALSE(ui.boxes.empty());
      EXPECT_NE(ui.boxes[0].text.find("Error! The page width \"" + std::string(side) + "\""), std::string::npos)
          << ui.boxes[0].text;
      EXPECT_EQ(view->Model().pageWidth, width);
    }
    Type(layout, "IDC_1064", "694.9");
    ui.boxAnswers.push_back(kw::platform::IDOK);  // past the paper: asked, and kept
    Click(sheet, "IDOK");
  });
  EXPECT_EQ(view->Model().pageWidth, 999936);
}

TEST_F(ReportOptionsDialogsTest, PageNumberListsWithoutSelectionKeepTheirValue) {
  std::unique_ptr<CView2d> view = NewView();
  view->Model().pageNumberPosition = 1;
  view->Model().pageNumberAlignment = 2;
  kw::reports::ui::CPageNoFormat numbers(view->Model(), view.get());
  kw::test::RunModal(numbers, [&] {
    EXPECT_EQ(Find<QComboBox>(numbers, "IDC_1089")->currentText(), "Left");
    Find<QComboBox>(numbers, "IDC_1089")->setCurrentIndex(-1);
    Find<QComboBox>(numbers, "IDC_1088")->setCurrentIndex(0);
    Find<QCheckBox>(numbers, "IDC_1091")->setChecked(true);
    Click(numbers, "IDOK");
  });
  EXPECT_EQ(view->Model().pageNumberPosition, 0);
  EXPECT_EQ(view->Model().pageNumberAlignment, 2);
}

TEST_F(ReportOptionsDialogsTest, GraphFormatAppliesLimitsRefusesEqualOnesAndSavesItsDefaults) {
  std::unique_ptr<CView2d> view = NewView();
  auto owned = std::make_unique<ReportGraph2D>();
  ReportGraph2D& graph = *owned;
  graph.page = 1;
  graph.xScaleKind = 3;  // normalised
  objects.Add(std::move(owned));
  view->Model().selection = {&graph};
  view->RunMenuCommand(32782);  // Format Graph: the modeless dialog
  kw::reports::ui::CInteractiveGraphFormatDialog* format = view->FormatDialog();
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->section, "ReportGraphFormat");

  Type(*format, "IDC_1064", "5");
  Type(*format, "IDC_1063", "5");
  Click(*format, "IDOK");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "The minimum and the maximum of an axis must differ.");
  EXPECT_NE(graph.yMax, 5.0f);  // nothing changed
  // A limit or a count that is no plain decimal number is named; nothing changes.
  const struct {
    const char* control;
    const char* text;
    const char* line;
  } odd[] = {{"IDC_1064", "6,5", "Error! Y minimum holds \"6,5\", which is not a number (decimals"},
             {"IDC_1064", "1e39", "Error! Y minimum holds \"1e39\", which is not a number within a float's range"},
             {"IDC_1074", "0x10", "Error! X grid lines holds \"0x10\", which is not a number"}};
  for (const auto& o : odd) {
    SCOPED_TRACE(o.text);
    Type(*format, "IDC_1064", "50");
    Type(*format, "IDC_1063", "-10");
    Type(*format, o.control, o.text);
    ui.boxes.clear();
    Click(*format, "IDOK");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind(o.line, 0), 0u) << ui.boxes[0].text;
    EXPECT_NE(graph.yMax, 50.0f);
  }
  Type(*format, "IDC_1074", "");
  ui.boxes.clear();

  Type(*format, "IDC_1064", "-10");
  Type(*format, "IDC_1063", "50");
  Type(*format, "IDC_1065", "0");  // 0 and 0 on a normalised axis: 0 to 100
  Type(*format, "IDC_1066", "0");
  Type(*format, "IDC_1074", "4");
  Find<QCheckBox>(*format, "IDC_1182")->setChecked(true);
  Click(*format, "IDOK");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FLOAT_EQ(graph.yMin, -10.0f);
  EXPECT_FLOAT_EQ(graph.yMax, 50.0f);
  EXPECT_FLOAT_EQ(graph.xMax, 100.0f);
  EXPECT_EQ(graph.xGridLines, 4);
  EXPECT_EQ(GetProfileStdString("ReportGraphFormat", "XGridLines"), "4");

  // The legend dialog: Cancel leaves the graph, OK writes the place and the flags.
  format->runLegend = [](kw::reports::ui::CInteractiveGraphLegendFormatDlg& legend) {
    Find<QCheckBox>(legend, "IDC_1830")->setChecked(true);
    legend.reject();
  };
  Click(*format, "IDC_1822");
  EXPECT_FALSE(graph.legendUseTagName);
  format->runLegend = [](kw::reports::ui::CInteractiveGraphLegendFormatDlg& legend) {
    Find<QCheckBox>(legend, "IDC_1830")->setChecked(true);
    Find<QRadioButton>(legend, "IDC_1028")->setChecked(true);
    legend.OnOK();
  };
  Click(*format, "IDC_1822");
  EXPECT_TRUE(graph.legendUseTagName);
  EXPECT_TRUE(graph.legendLowerRight);
  EXPECT_FALSE(graph.legendUpperLeft);

  Find<QCheckBox>(*format, "IDC_1073")->setChecked(true);
  Click(*format, "IDCANCEL");  // Close gives the check states back to the view
  EXPECT_TRUE(view->Model().graphFormatFlags[2]);
}

// A count saved as the default is the count the graph was given: every form the field takes
// ("1e1", "+10", " 10 ", "10.0") is saved as the number it read, so that the next graph, which
// reads the setting by its leading digits, gets the same count. Each of the four counts in turn.
TEST_F(ReportOptionsDialogsTest, GraphFormatSavesTheCountItApplied) {
  std::unique_ptr<CView2d> view = NewView();
  auto owned = std::make_unique<ReportGraph2D>();
  ReportGraph2D& graph = *owned;
  graph.page = 1;
  objects.Add(std::move(owned));
  view->Model().selection = {&graph};
  view->RunMenuCommand(32782);
  kw::reports::ui::CInteractiveGraphFormatDialog* format = view->FormatDialog();
  ASSERT_NE(format, nullptr);
  Find<QCheckBox>(*format, "IDC_1081")->setChecked(false);
  Find<QCheckBox>(*format, "IDC_1082")->setChecked(false);
  Find<QCheckBox>(*format, "IDC_1073")->setChecked(true);  // grid shown: its counts are read back too
  Find<QCheckBox>(*format, "IDC_1182")->setChecked(true);
  const struct {
    const char* control;
    const char* key;
    int32_t ReportGraph2D::*count;
  } counts[] = {{"IDC_1074", "XGridLines", &ReportGraph2D::xGridLines},
                {"IDC_1069", "YGridLines", &ReportGraph2D::yGridLines},
                {"IDC_1068", "XTics", &ReportGraph2D::xTics},
                {"IDC_1067", "YTics", &ReportGraph2D::yTics}};
  for (const auto& c : counts) {
    for (const char* typed : {"1e1", "1E1", "+10", " 10 ", "10.0", "0.1e2"}) {
      SCOPED_TRACE(std::string(c.control) + " \"" + typed + "\"");
      for (const auto& other : counts) Type(*format, other.control, "3");
      Type(*format, c.control, typed);
      ui.boxes.clear();
      Click(*format, "IDOK");
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_EQ(graph.*c.count, 10);
      EXPECT_EQ(GetProfileStdString("ReportGraphFormat", c.key), "10");
      const ReportGraph2D next;
      EXPECT_EQ(next.*c.count, 10);
      for (const auto& other : counts)
        if (other.count != c.count) EXPECT_EQ(next.*other.count, 3);
    }
  }
  // An empty count stays empty in the settings: the graph gets none, a new graph its default.
  Type(*format, "IDC_1068", "");
  Click(*format, "IDOK");
  EXPECT_EQ(graph.xTics, 0);
  EXPECT_EQ(GetProfileStdString("ReportGraphFormat", "XTics"), "");
  EXPECT_EQ(ReportGraph2D().xTics, 5);
}

}  // namespace

// Each label of the report view's option dialogs that marks a shortcut letter goes to the control
// it names (its letter underlined, no "&" drawn): the Report Options sheet's three pages, the Page
// Numbers dialog its Page Number Format button opens, and the Graph Format dialog, each opened from
// the view's menu.
TEST_F(ReportOptionsDialogsTest, LabelsGoToTheControlsTheyNameAndShowNoAmpersand) {
  std::unique_ptr<CView2d> view = NewView();
  auto owned = std::make_unique<ReportGraph2D>();
  owned->page = 1;
  view->Model().selection = {owned.get()};
  objects.Add(std::move(owned));
  std::vector<std::string> shown;
  std::map<std::string, std::string> buddies;  // "dialog: label" -> the name of the label's control
  const auto record = [&](const QWidget& dialog) {
    for (const std::string& text : kw::test::LabelsShowingAmpersand(dialog)) shown.push_back(text);
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->buddy() != nullptr && label->text().contains('&'))
        buddies[dialog.objectName().toStdString() + ": " + label->text().toStdString()] = label->buddy()->objectName().toStdString();
    }
  };
  const auto previous = CView2d::RunReportOptions();
  CView2d::RunReportOptions() = [&](CReportOptionsSheet& sheet) {
    record(sheet);
    sheet.runPageNumbers = [&](kw::reports::ui::CPageNoFormat& numbers) { record(numbers); };
    Click(sheet, "IDC_1080");
  };
  view->RunMenuCommand(32804);  // Report Options
  CView2d::RunReportOptions() = previous;
  view->RunMenuCommand(32782);  // Format Graph
  ASSERT_NE(view->FormatDialog(), nullptr);
  record(*view->FormatDialog());
  EXPECT_EQ(shown, std::vector<std::string>{});
  const std::map<std::string, std::string> expected = {
      {"ReportOptions: &Collector:", "IDC_1085"}, {"ReportOptions: &Facility:", "IDC_1086"},
      {"ReportOptions: &Address:", "IDC_1087"},   {"ReportOptions: &Phone:", "IDC_1091"},
      {"ReportOptions: &Fax:", "IDC_1092"},       {"ReportOptions: &Notes:", "IDC_1093"},
      {"ReportOptions: &Height:", "IDC_1065"},    {"ReportOptions: &Width:", "IDC_1064"},
      {"ReportOptions: &Top:", "IDC_1066"},       {"ReportOptions: &Bottom:", "IDC_1067"},
      {"ReportOptions: &Left:", "IDC_1068"},      {"ReportOptions: &Right:", "IDC_1069"},
      {"ReportOptions: Page Tag &Line:", "IDC_1081"},
      {"IDD_143: &Position", "IDC_1088"},         {"IDD_143: &Alignment", "IDC_1089"},
      {"IDD_143: &Format", "IDC_1090"},
      {"IDD_142: &X Min", "IDC_1065"},            {"IDD_142: X Ma&x", "IDC_1066"},
      {"IDD_142: Y Mi&n", "IDC_1064"},            {"IDD_142: Y &Max", "IDC_1063"},
      {"IDD_142: X G&ridlines", "IDC_1074"},      {"IDD_142: Y Gri&dlines", "IDC_1069"},
      {"IDD_142: X Ti&cs", "IDC_1068"},           {"IDD_142: Y T&ics", "IDC_1067"},
  };
  EXPECT_EQ(buddies, expected);
}
