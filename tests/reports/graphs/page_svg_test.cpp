#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/scratch_folder.h"
#include "graph_fixture.h"
#include "core/settings.h"
#include "reports/balloon_item.h"
#include "reports/graphs/page_svg.h"
#include "reports/image_item.h"

using kw::reports::CInteractiveGraphView;

namespace {

// An item with a fixed body.
class BodyItem : public CInteractiveGraphViewItem {
 public:
  void Draw(kw::reports::ReportSurface&, bool, int32_t) override {}
  void WriteSvg(std::vector<std::string>& lines) override { lines.insert(lines.end(), body.begin(), body.end()); }
  std::vector<std::string> body = {"<rect/>"};
};

std::string Join(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += text;
  return all;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const char kPrologue[] =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" "
    "\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\"";
const char kLetterLandscape[] =
    "<svg width=\"26.7cm\" height=\"20.3cm\" viewBox=\"0 0 15120 11520\" xmlns=\"http://www.w3.org/2000/svg\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";

class PageSvgTest : public GraphTest {
 protected:
  PageSvgTest() {
    g_pObjList = objects.get();
    view.InitializeAsGraphView();
    view.omitFooterOnFirstPage = false;
  }
  BodyItem& AddBody(int32_t column, int32_t row, int32_t page = 1) {
    auto item = std::make_unique<BodyItem>();
    item->page = page;
    item->column = column;
    item->row = row;
    BodyItem& added = *item;
    objects->Add(std::move(item));
    return added;
  }
  Graph2D& AddGraph(int32_t column) {
    auto item = std::make_unique<Graph2D>();
    item->kind = kModeReport;
    item->page = 1;
    item->column = column;
    item->rect = {0, 0, 4000, -3000};
    Graph2D& added = *item;
    objects->Add(std::move(item));
    return added;
  }
  CInteractiveGraphView view;
};

TEST_F(PageSvgTest, PageDocument) {
  BodyItem& item = AddBody(1, 0);
  view.pageTitles = {"", "Gait <&> \"left\""};
  view.zoomPercent = 50;
  const std::string thick = Join(kw::reports::BuildPageSvg(view, false));
  EXPECT_EQ(view.zoomPercent, 50);  // restored
  const std::string entities =
      "[<!ENTITY axis \"stroke:#000000;stroke-width:30\"> <!ENTITY lines \"stroke-width:30\"> "
      "<!ENTITY bold-lines \"stroke-width:72\">]>\n";
  ASSERT_EQ(thick.rfind(std::string(kPrologue) + entities + kLetterLandscape + "<defs><g id=\"item_2-1\"><rect/></g></defs>", 0),
            0u)
      << thick;
  view.PrepareLayoutAtZoom(100);
  const CRect rect = view.GetItemRect(item, view.pageItemCounts[1]);
  const std::string use = "<use xlink:href=\"#item_2-1\" x=\"" + std::to_string(std::abs(rect.left)) + "\" y=\"" +
                          std::to_string(std::abs(rect.top)) + "\" />";
  EXPECT_NE(thick.find("text-anchor=\"middle\">Gait &lt;&amp;&gt; &quot;left&quot;</text>"), std::string::npos);
  EXPECT_NE(thick.find("text-anchor=\"end\">page 1</text>"), std::string::npos);
  EXPECT_EQ(thick.substr(thick.size() - use.size() - 6), use + "</svg>");

  // Thin lines are as wide as the printed page draws them at its size: a pixel of 96 an inch.
  const std::string thin = Join(kw::reports::BuildPageSvg(view, true));
  EXPECT_NE(thin.find("stroke-width:15\"> <!ENTITY lines \"stroke-width:15\"> <!ENTITY bold-lines \"stroke-width:48\""),
            std::string::npos);

  // Zero margins put the tag line at x 0, written as a number.
  view.pageMargins = {};
  const std::string zero = Join(kw::reports::BuildPageSvg(view, false));
  EXPECT_EQ(zero.find("<text x=\"\""), std::string::npos);
  EXPECT_NE(zero.find("<text x=\"0\" y="), std::string::npos) << zero;

  ScratchFolder scratch;
  const std::string path = scratch.File("page.svg");
  ASSERT_TRUE(kw::reports::ExportPageAsSvg(view, path, false));
  EXPECT_EQ(std::system(("xmllint --noout " + path + " 2>/dev/null").c_str()), 0) << "well-formed with the escaped title";
  EXPECT_FALSE(kw::reports::ExportPageAsSvg(view, scratch.File("missing/page.svg"), false));
}

TEST_F(PageSvgTest, PagesWithoutItems) {
  // No accepted item at all: the empty page document (the file is written).
  const std::string empty = Join(kw::reports::BuildPageSvg(view, false));
  EXPECT_EQ(empty.substr(empty.find("<svg")), std::string(kLetterLandscape) + "<defs></defs></svg>");
  // Items elsewhere only: empty definitions and no page texts.
  AddBody(0, 0, 2);
  const std::string page1 = Join(kw::reports::BuildPageSvg(view, false));
  EXPECT_NE(page1.find("<defs></defs></svg>"), std::string::npos);
  EXPECT_EQ(page1.find("<text"), std::string::npos);
}

TEST_F(PageSvgTest, SelectionFilesAndNames) {
  struct Case {
    const char* path;
    int32_t k;
    const char* name;
  } cases[] = {{"/out/graph.svg", 0, "/out/graph.svg"},
               {"/out/graph.svg", 2, "/out/graph2.svg"},
               {"/home/a.b/g.svg", 1, "/home/a.b/g1.svg"},
               {"/home/a.b/g", 1, "/home/a.b/g1.svg"},
               {"graph", 3, "graph3.svg"},
               {"D:\\out.x\\graph.svg", 1, "D:\\out.x\\graph1.svg"}};
  for (const Case& c : cases) EXPECT_EQ(kw::reports::SelectionSvgName(c.path, c.k), c.name) << c.path;

  BodyItem& text = AddBody(0, 0);
  Graph2D& first = AddGraph(1);
  Graph2D& second = AddGraph(2);
  second.title = "second";
  view.selection = {&text, &first, &second};
  ScratchFolder scratch;
  const std::string path = scratch.File("graph.svg");
  ASSERT_TRUE(kw::reports::ExportSelectionAsSvg(view, path));
  EXPECT_FALSE(std::ifstream(path).good());  // position 0 is the text item
  const std::string one = Read(scratch.File("graph1.svg"));
  EXPECT_EQ(one.rfind(std::string(kPrologue) +
                          "[<!ENTITY axis \"stroke:#000000;stroke-width:15\"> <!ENTITY lines \"stroke-width:15\"> "
                          "<!ENTITY bold-lines \"stroke-width:48\">]>\n<svg width=\"7.1cm\" height=\"5.3cm\" "
                          "viewBox=\"0 0 4000 3000\" ",
                      0),
            0u);
  EXPECT_EQ(one.substr(one.size() - 6), "</svg>");
  EXPECT_NE(Read(scratch.File("graph2.svg")).find(">second</text>"), std::string::npos);
  EXPECT_NE(kw::reports::SelectionSvgText(view).find(">second</text>"), std::string::npos);
  EXPECT_FALSE(kw::reports::ExportSelectionAsSvg(view, scratch.File("missing/graph.svg")));
  // The selection's files are one export: the last one a folder, the first is not replaced either.
  std::filesystem::remove(scratch.File("graph2.svg"));
  std::filesystem::create_directories(scratch.File("graph2.svg"));
  std::ofstream(scratch.File("graph1.svg"), std::ios::binary) << "the old file";
  std::string failed;
  EXPECT_FALSE(kw::reports::ExportSelectionAsSvg(view, path, &failed));
  EXPECT_EQ(failed, scratch.File("graph2.svg"));
  EXPECT_EQ(Read(scratch.File("graph1.svg")), "the old file");
  // A numbered file a symbolic link to a file of another's: not written through, nor the others.
  std::filesystem::remove_all(scratch.File("graph2.svg"));
  std::ofstream(scratch.File("theirs.txt"), std::ios::binary) << "their work";
  std::filesystem::create_symlink(scratch.File("theirs.txt"), scratch.File("graph2.svg"));
  const kw::core::SafeWriteResult linked = kw::reports::ExportSelectionAsSvg(view, path, &failed);
  EXPECT_FALSE(linked);
  EXPECT_EQ(failed, scratch.File("graph2.svg"));
  EXPECT_NE(linked.reason.find("it is a symbolic link to " + scratch.File("theirs.txt")), std::string::npos) << linked.reason;
  EXPECT_EQ(Read(scratch.File("theirs.txt")), "their work");
  EXPECT_EQ(Read(scratch.File("graph1.svg")), "the old file");
  view.selection = {&text};
  EXPECT_TRUE(kw::reports::ExportSelectionAsSvg(view, scratch.File("missing/graph.svg")));
  EXPECT_EQ(kw::reports::SelectionSvgText(view), "");
}

// A selection named through a symbolic link to a page in another folder: the graph named is
// written into the file the link names and its numbered companions beside that file, named from
// its name; nothing appears beside the link.
TEST_F(PageSvgTest, ASelectionNamedThroughALinkIsWrittenBesideTheFileTheLinkNames) {
  Graph2D& first = AddGraph(1);
  Graph2D& second = AddGraph(2);
  second.title = "second";
  view.selection = {&first, &second};
  ScratchFolder scratch;
  std::filesystem::create_directories(scratch.File("session 1,5"));
  std::filesystem::create_directories(scratch.File("share"));
  std::ofstream(scratch.File("share/page.svg"), std::ios::binary) << "the old page";
  const std::string link = scratch.File("session 1,5/graph.svg");
  std::filesystem::create_symlink(scratch.File("share/page.svg"), link);
  ASSERT_TRUE(kw::reports::ExportSelectionAsSvg(view, link));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Read(scratch.File("share/page.svg")).substr(0, 5), "<?xml");
  EXPECT_NE(Read(scratch.File("share/page1.svg")).find(">second</text>"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.File("session 1,5")),
                          std::filesystem::directory_iterator()),
            1);
}

// Each item of a cell is a group of its own, placed once; balloons and pictures write what they
// draw (the picture embedded as PNG); the laboratory line stands under the title of a page without
// a laboratory item.
TEST_F(PageSvgTest, EveryItemIsItsOwnGroupAndWritesWhatItDraws) {
  ScratchFolder scratch;
  kw::core::SetSettingsFilePath(scratch.File("settings.ini"));
  WriteProfileStdString("RegInfo", "RegUser", "Dr. Ada");
  WriteProfileStdString("RegInfo", "LabAddress1", "12 Gait Street");
  AddBody(0, 0);
  auto balloon = std::make_unique<CBalloonReportItem>();
  balloon->page = 1;
  balloon->balloonText = "Heel & toe";
  balloon->xPercent = 10;
  balloon->yPercent = 20;
  objects->Add(std::move(balloon));
  auto image = std::make_unique<CBitmapReportItem>();
  image->page = 1;
  image->bitmap = kw::reports::ReportImage{2, 1, {0xFFFF0000u, 0xFF0000FFu}};
  objects->Add(std::move(image));
  g_ApplicationMode = kModeReport;
  view.RecalcPageLayout();

  const std::string page = Join(kw::reports::BuildPageSvg(view, false));
  for (const char* id : {"item_1-1", "item_1-1_2", "item_1-1_3"}) {
    const std::string group = std::string("<g id=\"") + id + "\">";
    EXPECT_EQ(page.find(group), page.rfind(group)) << id;
    EXPECT_NE(page.find(group), std::string::npos) << id;
    EXPECT_NE(page.find(std::string("xlink:href=\"#") + id + "\""), std::string::npos) << id;
  }
  EXPECT_NE(page.find(">Heel &amp; toe</text>"), std::string::npos) << page;
  EXPECT_NE(page.find("xlink:href=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
  EXPECT_NE(page.find(">Dr. Ada, 12 Gait Street</text>"), std::string::npos);
  const std::string path = scratch.File("page.svg");
  ASSERT_TRUE(kw::reports::ExportPageAsSvg(view, path, false));
  EXPECT_EQ(std::system(("xmllint --noout " + path + " 2>/dev/null").c_str()), 0);

  // A page with a laboratory item shows the particulars there only.
  class LaboratoryItem : public BodyItem {
   public:
    bool ShowsLaboratoryInformation() const override { return true; }
  };
  auto laboratory = std::make_unique<LaboratoryItem>();
  laboratory->page = 1;
  laboratory->column = 1;
  objects->Add(std::move(laboratory));
  view.RecalcPageLayout();
  EXPECT_EQ(Join(kw::reports::BuildPageSvg(view, false)).find("Gait Street"), std::string::npos);
  kw::core::SetSettingsFilePath("");
}

// The ids the items' bodies define are unique in the page's document: each is scoped by its item's
// group and numbered when its body defines it again, and the body's references follow; the texts
// between tags are left as written. The selected graph's own document numbers its repeats.
TEST_F(PageSvgTest, EveryIdIsDefinedOnceAndReferencesFollow) {
  const std::vector<std::string> body = {
      "<pattern id=\"Horizontal\"  x=\"0\"><line x1=\"0\" /></pattern>", "<g fill=\"URL(#Horizontal)\" stroke-width=\"0\" >",
      "</g>", "<line id=\"x-axis\" x1=\"0\" />", "<text x=\"1\">see url(#Horizontal) id=x</text>",
      "<path id=\"Line\" d=\"M 1 2 \" />", "<path id=\"Line\" d=\"M 3 4 \" /><use xlink:href=\"#Line\" />"};
  AddBody(0, 0).body = body;
  AddBody(1, 0).body = body;
  g_ApplicationMode = kModeReport;
  view.RecalcPageLayout();
  const std::string page = Join(kw::reports::BuildPageSvg(view, false));
  for (const char* scope : {"item_1-1", "item_2-1"}) {
    const std::string s = scope;
    for (const std::string& id : {s + "-Horizontal", s + "-x-axis", s + "-Line", s + "-Line-2"}) {
      const std::string definition = " id=\"" + id + "\"";
      EXPECT_NE(page.find(definition), std::string::npos) << id;
      EXPECT_EQ(page.find(definition), page.rfind(definition)) << id;
    }
    EXPECT_NE(page.find("fill=\"URL(#" + s + "-Horizontal)\""), std::string::npos) << page;
    EXPECT_NE(page.find("xlink:href=\"#" + s + "-Line-2\""), std::string::npos) << page;
  }
  EXPECT_EQ(page.find(" id=\"Line\""), std::string::npos);
  EXPECT_NE(page.find(">see url(#Horizontal) id=x</text>"), std::string::npos);

  // A graph of two curves alone.
  File("/data/walk.c3d", 10);
  Time("/data/walk.c3d", 10, 100.0f);
  for (const char* name : {"EMG1", "EMG2"}) {
    Row("/data/walk.c3d", name, SignalTypes::ANALOG, 1, Ramp(10, 0.0f, 1.0f), 100.0f);
    Curve("/data/walk.c3d", name, SignalTypes::ANALOG, 10);
  }
  const std::string alone = Join(kw::reports::BuildGraphSvg(graph));
  EXPECT_EQ(alone.find(" id=\"Line\""), alone.rfind(" id=\"Line\""));
  EXPECT_NE(alone.find(" id=\"Line-2\""), std::string::npos) << alone;
}

}  // namespace
