// The data tree's windows offscreen: a click opens the Data View sheet whose mini graph paints into
// an image, a parameter click fills the viewer, the graph location dialog, printing that ends.
#include "datatree/ui/data_views_ui.h"

#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "commands/data_management/data_management_fixture.h"
#include "controls/resizable_bases.h"
#include "datatree/ui/data_tree_bar.h"
#include "platform/scripted_user_interface.h"
#include "support/command_output.h"

namespace {

using namespace kw::datatree::ui;

// LKNE has five frames of three components, D2 two frames of two, so row and component counts in
// the tests can be told apart. The file is selected before the tree is refreshed.
class DataViewsUiTest : public DataManagementTest {
 protected:
  DataViewsUiTest() {
    AddRow(kA, "LKNE", SignalTypes::TARGET, {{1, 2, 3}, {2, 3, 4}, {3, 1, 2}, {4, 0, 1}, {5, 2, 2}});
    AddRow(kA, "D2", SignalTypes::DERIVED, {{1, 2}, {2, 3}}, 0, true);
    workspace.files->SetSelection(kA, false);
    bar.RefreshDataTree();
  }
  int32_t Node(const std::vector<std::string>& path) const {
    // Node is const but Tree() is reached through a non-const bar, hence the cast; the search just
    // reads the model.
    auto& model = const_cast<CDataTreeDlg&>(bar).Tree().model;
    for (size_t i = 0; i < model.Nodes().size(); ++i)
      if (model.PathTexts(static_cast<int32_t>(i)) == path) return static_cast<int32_t>(i);
    return -1;
  }
  kw::platform::ScriptedUserInterface boxes;
  CDataTreeDlg bar;
};

TEST_F(DataViewsUiTest, AClickShowsTheDataViewWithValuesAndAMiniGraph) {
  // The second argument stands for Ctrl: without it a click opens the Data View, with it the
  // signal is graphed.
  bar.ClickNode(Node({"LKNE", "ORIGINAL", "TARGET"}), false, false);
  ASSERT_TRUE(bar.DataViewSheet()->isVisible());
  QTableWidget* values = bar.DataValuesPage()->Table();
  EXPECT_EQ(values->rowCount(), 5);
  EXPECT_EQ(values->horizontalHeaderItem(2)->text(), "X ");
  EXPECT_EQ(values->item(0, 2)->text(), "1.000000");
  // Five frames give six text lines, one more than the table has rows.
  EXPECT_EQ(bar.DataValuesPage()->BuildTextLines().size(), 6u);

  CMiniGraphsPP* page = bar.MiniGraphPage();
  EXPECT_EQ(page->Graph().signalName, "LKNE");
  EXPECT_EQ(page->Graph().lastFrame, 5);
  page->resize(300, 200);
  QImage image(page->Area()->size(), QImage::Format_RGB32);
  // The white fill makes any dark pixel something the graph painted. The floor of 50 proves that
  // there is a drawing without fixing its exact look, which may vary with fonts and style.
  image.fill(Qt::white);
  page->Area()->render(&image);
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 50);
  bar.DataViewSheet()->hide();

  // Ctrl graphs the signal, and its item shows it.
  bar.ClickNode(Node({"LKNE", "ORIGINAL", "TARGET"}), true, false);
  EXPECT_EQ(bar.ItemOf(Node({"LKNE", "ORIGINAL", "TARGET"}))->data(0, kImageRole).toInt(),
            kw::datatree::kImageGraphed);
  // LKNE has three components, and graphing it brings the count to 3.
  EXPECT_EQ(bar.Tree().model.graphCount, 3);
  bar.ClearGraphSelection();
}

TEST_F(DataViewsUiTest, MenusAndTheGraphLocationDialog) {
  std::unique_ptr<QMenu> menu = bar.BuildContextMenu(Node({"D2", "PROCESSED", "DERIVED"}));
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->findChild<QAction*>("ID_33247"), nullptr);  // menu 478: components 1 and 2
  // A type node has no context menu, so callers must expect a null pointer.
  EXPECT_EQ(bar.BuildContextMenu(Node({"TARGET"})), nullptr);

  CSelectGraphLocation two(2);
  // The dialog is not shown here, so isVisible would be false for both buttons; isHidden tells
  // which one was hidden explicitly.
  EXPECT_FALSE(two.findChild<QRadioButton*>("IDC_1026")->isHidden());
  EXPECT_TRUE(two.findChild<QRadioButton*>("IDC_1052")->isHidden());
  EXPECT_EQ(two.chosen, -1);
  two.findChild<QRadioButton*>("IDC_1026")->click();
  EXPECT_EQ(two.chosen, 1);
  // This button takes back a choice already made: chosen goes from 1 to -1, the same value as
  // before any choice.
  two.findChild<QPushButton*>("IDC_1036")->click();
  EXPECT_EQ(two.chosen, -1);
}

TEST_F(DataViewsUiTest, PrintingKeepsColumnsAndEndsEvenWhenAPageHoldsLittle) {
  // Whitespace is dropped before comparing, since pdftotext lays tabs out as spaces and narrow
  // pages break lines in new places. The unsigned char parameter matters: isspace is undefined for
  // negative values other than EOF.
  auto squeezed = [](std::string s) {
    std::erase_if(s, [](unsigned char c) { return std::isspace(c); });
    return s;
  };
  // A page that holds the whole table, one that holds a word or two, one that holds nothing.
  const struct {
    QSizeF millimetres;
    int lines;
    bool onePage;
    bool allText;
  } pages[] = {{{210, 297}, 40, true, true}, {{20, 10}, 12, false, true}, {{2, 1}, 1, false, false}};
  const std::string pdf = (std::filesystem::temp_directory_path() / "kestrova_tree_print.pdf").string();
  for (const auto& page : pages) {
    SCOPED_TRACE(page.millimetres.width());
    std::string text;
    for (int i = 0; i < page.lines; ++i) text += "Frame\t" + std::to_string(i) + "\t1.000000\t2.000000\n";
    {
      // The printer lives in its own block, so it is destroyed before pdfinfo reads the file.
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      printer.setPageSize(QPageSize(page.millimetres, QPageSize::Millimeter));
      // With no margins the page sizes above are the printable area itself, which matters for a
      // page 2 mm wide.
      printer.setPageMargins(QMarginsF(0, 0, 0, 0));
      EXPECT_TRUE(PrintTextPages(printer, text));
    }
    const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    if (info.empty()) GTEST_SKIP() << "pdfinfo is not installed";
    // The newline in the pattern keeps a count such as 12 from passing as 1. The two small pages
    // must therefore spread over several sheets.
    EXPECT_EQ(info.find("Pages:           1\n") != std::string::npos, page.onePage) << info;
    // On the smallest page just the return value and the page count are checked, not the text.
    if (!page.allText) continue;
    const std::string printed = CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    EXPECT_EQ(squeezed(printed), squeezed(text));
    // Each table line stays one printed line.
    if (page.onePage) {
      std::istringstream lines(printed);
      std::string line;
      int count = 0;
      // Blank lines are skipped and count grows with each line that has text, so order is checked
      // as well: the first must squeeze to "Frame01.0000002.000000". A row broken in two would
      // fail here.
      while (std::getline(lines, line))
        if (!squeezed(line).empty())
          EXPECT_EQ(squeezed(line), "Frame" + std::to_string(count++) + "1.0000002.000000") << printed;
      EXPECT_EQ(count, page.lines);
    }
  }
  std::filesystem::remove(pdf);
}

}  // namespace
