// The report commands that place and remove items and set the report's options, on hand-made
// report items: what each check refuses and returns, balloons found by their identifier, graph
// annotations replacing their stale entry, image items moved and reloaded, deletion without the
// item-list window, page titles and tags, and the report options on the view and "RegInfo".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands/reports/report_commands_registered.h"
#include "core/settings.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/image_decoder.h"
#include "reports/balloon_item.h"
#include "reports/graphs/report_graph.h"
#include "reports/image_item.h"
#include "reports/items/report_options.h"
#include "reports/page_view.h"
#include "reports/report_fixture.h"

namespace {

// Runs report commands from their text form against a report built in memory, then reads the
// outcome from the item list, the view and the log. Execute is used where the command's return
// value matters, RunText where only its effects do. Both leave their traces in the same objects,
// view and log for the length of a test, so steps within a test build on each other, and a test
// clears the log or the list where an earlier run could satisfy a later check. Commands count
// columns and rows from 1 and spans as a number of cells; the stored items count places from 0 and
// keep the cells beyond the first.
class ReportItemCommandsTest : public PipelineTest {
 protected:
  ReportItemCommandsTest() {
    // Execute looks commands up by name, so their registration is checked before any test body
    // runs.
    EXPECT_TRUE(kReportCommandsRegistered);
    // The commands reach the report through this global, so it must point at this test's own list
    // for their work to show in objects.
    g_pObjList = &objects;
    // Pictures whose bytes begin with "PICT" decode to 2 x 1 red pixels.
    previousDecoder_ = kw::platform::SetImageDecoder(
        [](const std::string& bytes, uint64_t) -> std::optional<kw::platform::DecodedImage> {
          // With a start position of 0, rfind can only match at the very beginning, so this is a
          // prefix test. "PICT one" decodes, "not a picture" does not.
          if (bytes.rfind("PICT", 0) != 0) return std::nullopt;
          // The pixel count has to agree with the size: 2 x 1 needs exactly two values.
          return kw::platform::DecodedImage{2, 1, {0xFFFF0000u, 0xFFFF0000u}};
        });
  }
  ~ReportItemCommandsTest() override {
    kw::platform::SetImageDecoder(previousDecoder_);
    objects.DeleteAll();
  }

  // A command of the catalogue with the parameters of "/NAME=value" lines, executed directly.
  bool Execute(const std::string& name, const std::string& parameters) {
    // The catalogue's prototype is only copied from. A fresh instance per call keeps the
    // parameters of one run from leaking into the next.
    const CCommandBase* prototype = catalogue.FindPrototype(name);
    EXPECT_NE(prototype, nullptr) << name;
    // EXPECT_NE records the failure but carries on, and an ASSERT cannot be used in a function
    // that returns a value, so the null case leaves by hand.
    if (prototype == nullptr) return false;
    std::unique_ptr<CCommandBase> command = prototype->CreateInstance();
    // Each parameter line must bring its own line end, since only the closing ";" is added here.
    // Empty parameters give the name followed directly by ";".
    std::string text = name + "\n" + parameters + ";\n";
    ParseCommandText(text, *command);
    return command->Execute(log, false);
  }

  // Places an item of type T straight into the list, past the commands and their checks. The page
  // counts from 1, but column and row count from 0 and the extents are the cells beyond the first:
  // Add(1, 1, 0) is what a command calls column 2, row 1, one cell wide.
  template <class T>
  T& Add(int32_t page, int32_t column, int32_t row, int32_t columnExtent = 0, int32_t rowExtent = 0) {
    auto item = std::make_unique<T>();
    item->kind = kModeReport;
    item->page = page;
    item->column = column;
    item->row = row;
    item->columnSpan = columnExtent;
    item->rowSpan = rowExtent;
    // Taken before the move, which leaves item null. The object itself does not move when its
    // pointer does, so the reference holds until the list deletes the item.
    T& added = *item;
    objects.Add(std::move(item));
    return added;
  }
  // A line graph with one template per label (no data behind them).
  ReportGraph2D& AddGraph(int32_t page, int32_t column, int32_t row, std::vector<std::string> tags = {""},
                          int32_t columnExtent = 0) {
    ReportGraph2D& graph = Add<ReportGraph2D>(page, column, row, columnExtent);
    for (const std::string& tag : tags) {
      GraphTrace t;
      // The stored order starts at 0 while the DRAW_ORDER parameter starts at 1: DRAW_ORDER=1
      // finds the template stored with 0.
      t.drawOrder = static_cast<int32_t>(graph.templates.size());
      t.filesToGraph = tag;
      t.y.signalName = "R_HEEL";
      graph.templates.push_back(t);
      // Each template gets a curve with the same draw order, so a test can see whether a command
      // changed the curve along with its template.
      graph.traces.push_back(t);
    }
    return graph;
  }
  // Picks the items of type T, or derived from it, in list order, so an index into the result
  // follows the order of placing. The list still owns them: a pointer dangles once a command
  // deletes its item, which is why the tests call this again after deletions.
  template <class T>
  std::vector<T*> Items() const {
    std::vector<T*> out;
    for (int32_t i = 0; i < objects.GetSize(); ++i) {
      if (auto* item = dynamic_cast<T*>(objects.GetAt(i))) out.push_back(item);
    }
    return out;
  }
  // Binary mode keeps the bytes as given. The stream is a temporary that is closed at the end of
  // its statement, so the file is complete before the path is returned.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = scratch.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Declared ahead of the view and the list, so it is constructed before them and destroyed after
  // them.
  ReportGlobals globals{kModeReport};
  kw::reports::CInteractiveGraphView view;
  CObjList objects;

 private:
  // The decoder that was in place before this test, held for the destructor.
  kw::platform::ImageDecoder previousDecoder_;
};

TEST_F(ReportItemCommandsTest, ChecksRefuseWithTheirMessagesAndReturnValues) {
  // The two cells serve the wrong-kind cases: a graph in column 1 and an image in column 2.
  // Make_Image_Item without a place meets the graph, Modify_Line_Graph with COLUMN_NUMBER=2 meets
  // the image, and page 2 holds nothing.
  AddGraph(1, 0, 0);
  Add<CBitmapReportItem>(1, 1, 0);
  // One refused run. The result is what Execute returns, which is not the same as success: the
  // annotation, page deletion and options commands return true even when they refuse, while the
  // image and title commands return false.
  struct Case {
    const char* command;
    const char* parameters;
    bool result;
    // Each of these must be logged; further messages are not noticed. Several in one row show that
    // the checks go on after the first failure, as with the seven of the first row.
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"Make_Text_Annotation", "/PAGE_NUMBER=0\n/X_POS=0.5\n/Y_POS=101\n/TEXT_SIZE=big\n/FONT_COLOR=#GGHHII\n", true,
       {"\tError! ANNOTATION_NAME is a required parameter!", "\tError! PAGE_NUMBER must be greater than zero!",
        "\tError! X_POS must be greater than zero and less than 100!",
        "\tError! Y_POS must be greater than zero and less than 100!", "\tError! BALOON_TEXT must be entered!",
        "\tError! TEXT_SIZE must be one of: SMALL, NORMAL or LARGE", "\tError! Didn't recognize the FONT_COLOR!"}},
      {"Add_Graph_Annotation",
       "/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/DRAW_ORDER=0\n/ANNOTATION_STYLE=Wavy\n"
       "/ANNOTATION_COLOR=Orange\n/ANNOTATION_SIZE=Tiny\n",
       true,
       {"\tError! Parameter DRAW_ORDER should be greater than 0!", "\tError! ANNOTATION_EVENT is a required parameter!",
        "\tError! ANNOTATION_STYLE has an unknown style!", "\tError! ANNOTATION_COLOR has an unknown color!",
        "\tError! ANNOTATION_SIZE has an unknown size!"}},
      {"Make_Image_Item", "/PAGE_NUMBER=0\n", false, {"\tError! Processing aborted because Image_File is empty"}},
      {"Make_Image_Item", "/IMAGE_FILE=a.png\n/COLUMN_SPAN=0\n", false,
       {"\tWarning! Signal COLUMN_SPAN must be greater than zero"}},
      {"Make_Image_Item", "/IMAGE_FILE=a.png\n", false,
       {"\tWarning! No changes made because report location specified is not an image report item."}},
      {"Modify_Line_Graph", "/ROW_SPAN=0\n/X_AXIS_SCALE=\n/Y_AXIS_SCALE=Log\n", false,
       {"\tWarning! Signal ROW_SPAN must be greater than zero", "\tError! Unknown value for X_AXIS_SCALE!",
        "\tError! Unknown value for Y_AXIS_SCALE!"}},
      {"Modify_Line_Graph", "/PAGE_NUMBER=2\n", false,
       {"\tError! Processing Aborted because the line graph item does not exist."}},
      {"Modify_Line_Graph", "/COLUMN_NUMBER=2\n", false,
       {"\tWarning! No changes made because report Graph specified is not a line graph."}},
      {"Modify_Report_Graph_Entities", "/ROW_NUMBER=0\n/X_DATA_TYPE_OLD=TARGET\n", false,
       {"\tWarning! Signal ROW_NUMBER must be greater than zero"}},
      {"Modify_Report_Graph_Entities", "/COLUMN_NUMBER=2\n", false,
       {"\tWarning! No changes made because report Graph specified is not a line graph."}},
      {"Delete_Report_Item", "/DELETE_ALL=FALSE\n/INSTANCE_NUMBER=\n", false,
       {"\tError! No pages were specified", "\tError! No columns were specified", "\tError! No rows were specified",
        "\tError! No instances were specified"}},
      {"Delete_Report_Item", "/PAGE_NUMBER=1+2\n/COLUMN_NUMBER=1+2+3\n/ROW_NUMBER=1\n", false,
       {"\tError! Command aborted because the size of the parameters is inconsistent"}},
      {"Delete_Report_Item", "/PAGE_NUMBER=3\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n", false,
       {"\tWarning! Could not locate Report Item at Page 3 Column 1 Row 1"}},
      {"Delete_Report_Page", "/PAGE_NUMBER=0\n", true, {"\tInfo! Command aborted because a page number <- was specified"}},
      {"Delete_Report_Page", "", true, {"\tInfo! Command aborted because no page numbers were specified"}},
      {"Interactive_Graph_Signals", "/SIGNAL_TYPES=TARGET\n/GRAPH_INDEX=-1\n", true,
       {"\tError! GRAPH_INDEX should be greater than 0!"}},
      {"Interactive_Remove_Graph_Signals", "/SELECTED_INDEX=0\n", true, {"\tError! SELECTED_INDEX must be greater than ZERO"}},
      {"Interactive_Remove_Graph_Signals", "/SELECTED_INDEX=1\n", true,
       {"\tError! Interactive_Remove_Graph_Signals: there is no data tree whose graphs it could change."}},
      {"Set_Report_Page_Title", "/PAGE_TITLE=Gait\n", false,
       {"\tError! Processing aborted because Page_Number was not specified"}},
      {"Set_Report_Page_Title", "/PAGE_NUMBER=1001\n", false, {"\tError! PAGE_NUMBER must be a page from 1 to 1000."}},
      {"Set_Report_Page_Title", "/PAGE_NUMBER=-2\n", false, {"\tError! PAGE_NUMBER must be a page from 1 to 1000."}},
      {"Search_and_Replace_Tags", "/FIND_TAG=WALK\n", false,
       {"\tError! Search_and_Replace_Tags: FIND_TAG and REPLACE_WITH_TAG must both be given."}},
      {"Set_Report_Options", "/PAPER_SIZE=A5\n/PAGE_NUMBER_POSITION=middle\n/PAGE_NUMBER_ALIGNMENT=justified\n"
       "/PAGE_LAYOUT=sideways\n",
       true,
       {"ERROR: Unkown option for PAPER_SIZE, use LETTER, LEGAL or A4\n",
        "ERROR: Unknown option for PAGE_NUMBER_POSITION, use TOP or BOTTOM\n",
        "ERROR: Unknown option for PAGE_NUMBER_ALIGNMENT, use RIGHT, CENTER or LEFT\n",
        "\tWarning! Unknown value for PAGE_LAYOUT, use PORTRAIT or LANDSCAPE; the orientation is left as it is."}},
  };
  for (const Case& c : cases) {
    // Several rows share a message, so without this a row could pass on what an earlier one
    // logged.
    log.entries.clear();
    EXPECT_EQ(Execute(c.command, c.parameters), c.result) << c.command << " " << c.parameters;
    for (const std::string& message : c.messages) EXPECT_TRUE(Logged(message)) << c.command << ": " << message;
  }
  // Nothing was added, changed or deleted by the refused runs.
  EXPECT_EQ(objects.GetSize(), 2);
  // The graph is the only one in the list, and its first template is where an accepted annotation
  // would have gone.
  EXPECT_TRUE(Items<ReportGraph2D>()[0]->templates[0].annotations.empty());
  // The values the view had before the options row. A4 would have set the paper kind to 2.
  EXPECT_EQ(view.paperKind, 0);
  EXPECT_EQ(view.pageNumberPosition, 1);
}

TEST_F(ReportItemCommandsTest, BalloonsAreFoundByTheirIdentifier) {
  const std::string first =
      "/ANNOTATION_NAME=Note\n/PAGE_NUMBER=4\n/X_POS=37.5\n/Y_POS=10\n/BALLOON_TEXT=Left stance\n"
      "/FONT_COLOR=#FF8000\n/ALIGNMENT=CENTER\n/TEXT_SIZE=SMALL\n/FONT_BOLD=TRUE\n";
  // The size names are the capitals' own: a lower-case one is refused.
  RunText("Make_Text_Annotation\n/ANNOTATION_NAME=Note\n/X_POS=5\n/Y_POS=5\n/BALLOON_TEXT=x\n/TEXT_SIZE=small\n;\n");
  EXPECT_TRUE(Logged("\tError! TEXT_SIZE must be one of: SMALL, NORMAL or LARGE"));
  EXPECT_TRUE(Items<CBalloonReportItem>().empty());
  RunText("Make_Text_Annotation\n" + first + ";\n");
  // An ASSERT, because the next line indexes the result. On failure it shows the last log entry,
  // which is likely to hold the reason.
  ASSERT_EQ(Items<CBalloonReportItem>().size(), 1u) << (log.entries.empty() ? "" : log.entries.back().text);
  // Held across the following commands on purpose: a matching identifier must change this very
  // object, not put a new one in its place.
  CBalloonReportItem& balloon = *Items<CBalloonReportItem>()[0];
  EXPECT_FLOAT_EQ(balloon.xPercent, 37.5f);
  // The whole-number copy of the position, 37.5 rounded up. It is set when the balloon is made.
  EXPECT_EQ(balloon.legacyXPercent, 38);
  EXPECT_EQ(balloon.page, 4);
  EXPECT_EQ(balloon.alignment, 1);  // CENTER reads as centre
  // Named sizes are stored as negative numbers, SMALL as -1, which leaves the positive ones for
  // sizes in points.
  EXPECT_EQ(balloon.size, -1);
  // Two hex digits per channel, red first: FF is 255, 80 is 128, 00 is 0.
  EXPECT_EQ(balloon.color, kw::reports::Rgb(255, 128, 0));
  EXPECT_TRUE(balloon.bold);
  EXPECT_GE(view.pageTitles.size(), 5u);  // a page beyond the last grows the titles

  // The same identifier in another case changes that balloon; the integer copy stays.
  RunText("Make_Text_Annotation\n/ANNOTATION_NAME=NOTE\n/PAGE_NUMBER=2\n/X_POS=60\n/Y_POS=20\n"
          "/BALLOON_TEXT=Right stance\n/DRAW_BOX=FALSE\n/TEXT_SIZE=-4\n/ALIGNMENT=2\n;\n");
  ASSERT_EQ(Items<CBalloonReportItem>().size(), 1u);
  EXPECT_EQ(balloon.balloonText, "Right stance");
  EXPECT_EQ(balloon.page, 2);
  EXPECT_FLOAT_EQ(balloon.xPercent, 60.0f);
  EXPECT_EQ(balloon.legacyXPercent, 38);
  EXPECT_FALSE(balloon.drawBox);
  EXPECT_EQ(balloon.size, -4);  // the dialog's HUGE passes the check
  EXPECT_EQ(balloon.alignment, 2);
  // A new identifier adds a second balloon. The position also shows that 100 itself is accepted.
  RunText("Make_Text_Annotation\n/ANNOTATION_NAME=Other\n/X_POS=100\n/Y_POS=1\n/BALLOON_TEXT=x\n;\n");
  EXPECT_EQ(Items<CBalloonReportItem>().size(), 2u);
}

// A size in points is bounded: a page-sized text is the most a report draws, and a larger one
// overflows the text measures. The size drawn is the size checked.
TEST_F(ReportItemCommandsTest, TextSizesInPointsAreBounded) {
  // A size as typed and the size the balloon must then store.
  struct Case {
    std::string size;
    int32_t drawn;  // 0: refused
  };
  // The refused sizes come first because they expect an empty list; from "1e3" on there is a
  // balloon, and the shared name keeps it at one. The accepted forms show how the text is read: an
  // exponent counts, spaces around the number and a leading plus are allowed, and what follows the
  // number is passed over, so "1000pt" is 1000.
  const std::vector<Case> cases = {
      {"1e9", 0}, {"2147483647", 0}, {"1001", 0}, {"1e3", 1000}, {"1000pt", 1000}, {" 72 ", 72}, {"+12", 12}};
  for (const Case& c : cases) {
    log.entries.clear();
    RunText("Make_Text_Annotation\n/ANNOTATION_NAME=Big\n/X_POS=5\n/Y_POS=5\n/BALLOON_TEXT=x\n/TEXT_SIZE=" + c.size +
            "\n;\n");
    if (c.drawn == 0) {
      // The message quotes the text as it was typed, "1e9" and not the number it stands for.
      EXPECT_TRUE(Logged("\tError! TEXT_SIZE holds \"" + c.size + "\", which is above 1000 points; the command was not run."))
          << c.size;
      EXPECT_TRUE(Items<CBalloonReportItem>().empty()) << c.size;
    } else {
      ASSERT_EQ(Items<CBalloonReportItem>().size(), 1u) << c.size;
      EXPECT_EQ(Items<CBalloonReportItem>()[0]->size, c.drawn) << c.size;
    }
  }
}

// A page or cell place past what a stored item keeps is refused by the placing commands, naming
// it; the largest is placed. (A page near the int limit had the report lay out every page up to it.)
TEST_F(ReportItemCommandsTest, CellPlacesAreBoundedByWhatAStoredItemKeeps) {
  // Each row puts one parameter at its value and leaves the other four at 1, so a refusal can only
  // come from the one named. The values sit on both sides of the limit, 1000 and 1001, and near
  // the largest int.
  const struct {
    const char* parameter;
    const char* value;
    bool placed;
  } cases[] = {{"COLUMN_SPAN", "1000", true}, {"COLUMN_NUMBER", "1001", false}, {"ROW_NUMBER", "1001", false},
               {"COLUMN_SPAN", "2147483647", false}, {"ROW_SPAN", "1001", false}, {"PAGE_NUMBER", "2000000000", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + "=" + c.value);
    // Each row expects its own count of items, so the one placed by the first row must be gone
    // before the next.
    objects.DeleteAll();
    log.entries.clear();
    std::string text = "Make_Image_Item\n/IMAGE_FILE=none.png\n";
    // The names are compared as strings; comparing the two char pointers would test addresses
    // instead of text.
    for (const char* name : {"PAGE_NUMBER", "COLUMN_NUMBER", "ROW_NUMBER", "COLUMN_SPAN", "ROW_SPAN"})
      text += std::string("/") + name + "=" + (name == std::string(c.parameter) ? c.value : "1") + "\n";
    RunText(text + ";\n");
    // The picture file does not exist, which does not stop the placing: the item is added without
    // a picture.
    ASSERT_EQ(Items<CBitmapReportItem>().size(), c.placed ? 1u : 0u);
    // A span of 1000 cells is stored as the 999 beyond the first.
    if (c.placed) EXPECT_EQ(Items<CBitmapReportItem>()[0]->columnSpan, 999);
    // Parameter and value must stand in the same log entry, since either alone could come from
    // another line. The comparison below works both ways: the accepted row must log no such error.
    bool named = false;
    for (const auto& entry : log.entries)
      named = named || (entry.text.find(std::string("Error! ") + c.parameter) != std::string::npos &&
                        entry.text.find(c.value) != std::string::npos);
    EXPECT_EQ(named, !c.placed);
  }
}

TEST_F(ReportItemCommandsTest, GraphAnnotationsReplaceTheirStaleEntry) {
  ReportGraph2D& graph = AddGraph(1, 1, 0, {"", ""}, 1);  // column 2, spanning column 3
  // Every run but the last addresses the graph by this, its first cell.
  const std::string place = "Add_Graph_Annotation\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n";
  RunText(place + "/DRAW_ORDER=1\n/ANNOTATION_EVENT=RHS\n/ANNOTATION_STYLE=ticks\n/ANNOTATION_COLOR=purple\n;\n");
  EXPECT_TRUE(Logged("\tANNOTATION_STYLE\t\t=\tTICKS"));
  EXPECT_TRUE(Logged("\tANNOTATION_COLOR\t\t=\tPurple"));
  EXPECT_TRUE(Logged("\tDRAW_ORDER\t\t\t=\t1"));
  ASSERT_EQ(graph.templates[0].annotations.size(), 1u);
  // Good only until the next command: adding or replacing entries can move the elements of the
  // vector.
  const GraphEventEntry& entry = graph.templates[0].annotations[0];
  EXPECT_EQ(entry.style, 1);
  EXPECT_EQ(entry.colour, kw::reports::Rgb(128, 0, 128));
  EXPECT_EQ(entry.scope, 1);  // not global
  EXPECT_EQ(entry.size, "Normal");
  EXPECT_TRUE(graph.templates[1].annotations.empty());

  // A further run on the same graph, with the number of entries and the first entry's colour
  // expected after it.
  struct Step {
    std::string parameters;
    size_t entries;
    int32_t firstColour;
  };
  // The steps run in order on the entries left before them. "rhs" matches the stored RHS and
  // leaves one entry; Blue then takes the place of Purple, still one. LHS is another event and
  // goes behind it, making two with the first still blue. DRAW_ORDER=3 finds nothing in a graph of
  // two templates.
  const Step steps[] = {
      {"/DRAW_ORDER=1\n/ANNOTATION_EVENT=rhs\n/ANNOTATION_STYLE=TICKS\n/ANNOTATION_COLOR=Purple\n", 1,
       kw::reports::Rgb(128, 0, 128)},  // the same again
      {"/DRAW_ORDER=1\n/ANNOTATION_EVENT=RHS\n/ANNOTATION_COLOR=Blue\n", 1, kw::reports::Rgb(0, 0, 255)},
      {"/DRAW_ORDER=1\n/ANNOTATION_EVENT=LHS\n/ANNOTATION_STYLE=Up Arrow\n", 2, kw::reports::Rgb(0, 0, 255)},
      {"/DRAW_ORDER=3\n/ANNOTATION_EVENT=LTO\n", 2, kw::reports::Rgb(0, 0, 255)},  // no such template
  };
  for (const Step& s : steps) {
    RunText(place + s.parameters + ";\n");
    ASSERT_EQ(graph.templates[0].annotations.size(), s.entries) << s.parameters;
    EXPECT_EQ(graph.templates[0].annotations[0].colour, s.firstColour) << s.parameters;
  }
  // The template's curve carries the same entries, so the graph shows them without a rebuild.
  ASSERT_EQ(graph.traces[0].annotations.size(), 2u);
  EXPECT_EQ(graph.traces[0].annotations[0].colour, kw::reports::Rgb(0, 0, 255));
  EXPECT_TRUE(graph.traces[1].annotations.empty());
  // Only the graph's first cell finds it.
  RunText("Add_Graph_Annotation\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=3\n/ROW_NUMBER=1\n/DRAW_ORDER=2\n"
          "/ANNOTATION_EVENT=RHS\n;\n");
  // The second template is the target because it has no entries yet, so an annotation placed
  // through column 3, which the graph does cover, would show.
  EXPECT_TRUE(graph.templates[1].annotations.empty());
}

TEST_F(ReportItemCommandsTest, ImageItemsAreMovedAndReloaded) {
  // The stub decoder goes by the first bytes, not the file name: the first file can be decoded,
  // the second can be read but not decoded.
  const std::string photo = WriteFile("photo.png", "PICT one");
  const std::string junk = WriteFile("junk.png", "not a picture");
  const std::string command = "Make_Image_Item\n/PAGE_NUMBER=1\n/ROW_NUMBER=1\n";
  RunText(command + "/IMAGE_FILE=" + photo + "\n/COLUMN_NUMBER=1\n/COLUMN_SPAN=2\n;\n");
  ASSERT_EQ(Items<CBitmapReportItem>().size(), 1u);
  // The later runs must change this same item; the reference is read again after each kind of
  // failure to load.
  CBitmapReportItem& item = *Items<CBitmapReportItem>()[0];
  // COLUMN_SPAN=2 is stored as one cell beyond the first, so the item covers columns 1 and 2.
  EXPECT_EQ(item.columnSpan, 1);
  ASSERT_NE(item.Picture(), nullptr);
  EXPECT_TRUE(Logged("\t*** Processing Completed Successfully."));
  // The view's counts are indexed by page number, and placing the item brings them up to date.
  EXPECT_EQ(view.pageItemCounts.at(1), 1);

  // Column 2 overlaps the item: it moves there, one column wide, with a picture that cannot be read.
  log.entries.clear();
  RunText(command + "/IMAGE_FILE=" + junk + "\n/COLUMN_NUMBER=2\n;\n");
  ASSERT_EQ(Items<CBitmapReportItem>().size(), 1u);
  EXPECT_EQ(item.column, 1);
  // The run gave no COLUMN_SPAN, which means one cell; the earlier width is not kept.
  EXPECT_EQ(item.columnSpan, 0);
  // No picture at all and an empty one both count as showing nothing. What must not remain is the
  // picture loaded before.
  EXPECT_TRUE(item.Picture() == nullptr || item.Picture()->Empty());
  EXPECT_TRUE(Logged("\tWarning! Image file " + junk + " cannot be loaded; the item shows no picture."));
  // The first run did log this line, so the check depends on the log having been cleared.
  EXPECT_FALSE(Logged("\t*** Processing Completed Successfully."));
  const std::string missing = scratch.File("missing.png");
  RunText(command + "/IMAGE_FILE=" + missing + "\n/COLUMN_NUMBER=2\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Image file " + missing + " was not found; the item shows no picture."));
  // A FIFO is there, and says what it is.
  const std::string fifo = scratch.File("waits.png");
  // Opening a FIFO for reading normally waits for a writer, and there is none here: a command that
  // simply opened the file would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  RunText(command + "/IMAGE_FILE=" + fifo + "\n/COLUMN_NUMBER=2\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Image file " + fifo +
                     " cannot be loaded: it is not a regular file (a FIFO); the item shows no picture."));
  EXPECT_EQ(Items<CBitmapReportItem>().size(), 1u);
}

TEST_F(ReportItemCommandsTest, DeletionWorksOnTheReportItself) {
  AddGraph(1, 0, 0);
  AddGraph(1, 1, 0, {"A", "B"});
  AddGraph(2, 0, 0);
  // The title marks this graph, so it can be recognised after its page number has changed.
  AddGraph(3, 0, 0).title = "third";
  // Titles and counts are indexed by page number, and slot 0 belongs to no page.
  view.pageTitles = {"", "one", "two", "three"};
  view.pageItemCounts = {0, 2, 1, 1};

  // Instance 2 of the graph in column 2 is its template "B". With DELETE_ALL=FALSE only that
  // template goes.
  EXPECT_TRUE(Execute("Delete_Report_Item", "/PAGE_NUMBER=1\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/DELETE_ALL=FALSE\n"
                                            "/INSTANCE_NUMBER=2\n"));
  EXPECT_TRUE(Logged("\tDeleted Report Item at Page 1 Column 2 Row 1"));
  ASSERT_EQ(Items<ReportGraph2D>().size(), 4u);  // the graph keeps its first template
  // The second graph in list order is the one in column 2.
  EXPECT_EQ(Items<ReportGraph2D>()[1]->templates.size(), 1u);
  // Lists are joined with "+", and a single value goes with each entry of a longer list: page 1
  // and row 1 serve both columns. Without an instance number the graphs go whole.
  EXPECT_TRUE(Execute("Delete_Report_Item", "/PAGE_NUMBER=1\n/COLUMN_NUMBER=1+2\n/ROW_NUMBER=1\n"));
  // Page 1 is now empty but still a page: the graph on page 2 keeps its number, which the next
  // command relies on.
  EXPECT_EQ(Items<ReportGraph2D>().size(), 2u);

  // Pages 1 and 2 as numbered when the command starts: the third page is left, now page 1.
  EXPECT_TRUE(Execute("Delete_Report_Page", "/PAGE_NUMBER=1+2\n"));
  ASSERT_EQ(Items<ReportGraph2D>().size(), 1u);
  // Renumbering between the two deletions would lose this graph: with page 1 gone, the third page
  // would be page 2 when its turn came.
  EXPECT_EQ(Items<ReportGraph2D>()[0]->title, "third");
  EXPECT_EQ(Items<ReportGraph2D>()[0]->page, 1);
  // The titles move with their pages: slot 0 stays, "one" and "two" go, and "three" becomes the
  // title of page 1.
  EXPECT_EQ(view.pageTitles, (std::vector<std::string>{"", "three"}));
}

TEST_F(ReportItemCommandsTest, PageTitlesAndFileTags) {
  // Even an empty title makes room for its page: page 3 needs the slots 0 to 3.
  EXPECT_TRUE(Execute("Set_Report_Page_Title", "/PAGE_NUMBER=3\n/PAGE_TITLE=\n"));
  EXPECT_EQ(view.pageTitles.size(), 4u);
  EXPECT_TRUE(Execute("Set_Report_Page_Title", "/PAGE_NUMBER=2\n/PAGE_TITLE=Walking trials\n"));
  EXPECT_EQ(view.pageTitles[2], "Walking trials");
  EXPECT_TRUE(Logged("\tPage_Title = Walking trials"));

  // Pointers are kept because a replacement changes the graphs in place, and adding more items
  // does not move those already in the list.
  ReportGraph2D* graphs[] = {&AddGraph(1, 0, 0, {"Walk"}), &AddGraph(2, 0, 0, {"Walk"}), &AddGraph(5, 0, 0, {"Walk"}),
                             &AddGraph(6, 0, 0, {""})};
  // Joins the first template's label of each graph, closing each with ";", so a graph without a
  // label shows as nothing before its ";".
  auto tags = [&] {
    std::string out;
    for (ReportGraph2D* g : graphs) out += g->templates[0].filesToGraph + ";";
    return out;
  };
  EXPECT_TRUE(Execute("Search_and_Replace_Tags", "/PAGE_NUMBER=2+5\n/FIND_TAG=Walk\n/REPLACE_WITH_TAG=Run\n"));
  // Page 1 carries the same label but was not named, so it keeps it.
  EXPECT_EQ(tags(), "Walk;Run;Run;;");
  EXPECT_TRUE(Execute("Search_and_Replace_Tags", "/PAGE_NUMBER=-1\n/FIND_TAG=Walk\n/REPLACE_WITH_TAG=Run\n"));
  // Page 1 still has a "Walk" to replace, so the unchanged result shows that -1 reaches no page.
  EXPECT_EQ(tags(), "Walk;Run;Run;;");
  EXPECT_TRUE(Execute("Search_and_Replace_Tags", "/PAGE_NUMBER=0\n/FIND_TAG=ALL_FILES\n/REPLACE_WITH_TAG=Run\n"));
  // Page 0 reaches graphs without naming their pages, and ALL_FILES finds the empty label: only
  // the graph on page 6 changes, while "Walk" on page 1 does not match.
  EXPECT_EQ(tags(), "Walk;Run;Run;Run;");
}

TEST_F(ReportItemCommandsTest, ReportOptionsSetTheViewAndTheLaboratory) {
  // Both notes start with a value so that a parameter given empty can be told from one left out:
  // NOTES_LINE_2 is given empty and clears its entry, the third line is not given and keeps its
  // own.
  WriteProfileStdString("RegInfo", "LabMisc2", "old note");
  WriteProfileStdString("RegInfo", "LabMisc3", "kept");
  // The words are in lower case and one has spaces around it, so this also shows that the options
  // are matched regardless of case and trimmed.
  const std::string options =
      "/PAGE_LAYOUT=portrait\n/PAPER_SIZE=a4\n/MARGIN_LEFT=0.5\n/MARGIN_RIGHT=0.25\n/MARGIN_TOP=0.015625\n"
      "/PAGE_NUMBER_POSITION= bottom \n/PAGE_NUMBER_ALIGNMENT=center\n/COLLECTOR=A. Walker\n/NOTES_LINE_2=\n"
      "/PAGE_TAG_LINE_3=Subject 26\n";
  EXPECT_TRUE(Execute("Set_Report_Options", options));
  EXPECT_TRUE(Logged("\tPAGE_LAYOUT= PORTRAIT"));
  EXPECT_TRUE(view.IsPortrait());
  EXPECT_EQ(view.paperKind, 2);
  // Sizes and margins are in 1440ths of an inch: this is 7.7 in wide, and a margin of 0.5 in is
  // 720.
  EXPECT_EQ(view.pageWidth, 11088);
  EXPECT_EQ(view.pageHeight, 15984);
  EXPECT_EQ(view.pageMargins.left, 720);
  EXPECT_EQ(view.pageMargins.right, 360);
  EXPECT_EQ(view.pageMargins.top, 23);  // 22.5 rounds away from zero
  // MARGIN_BOTTOM was not given, so the view's own value stands.
  EXPECT_EQ(view.pageMargins.bottom, 360);
  EXPECT_EQ(view.pageNumberPosition, 1);
  EXPECT_EQ(view.pageNumberAlignment, 1);
  EXPECT_EQ(view.pageTagLine3, "Subject 26");
  EXPECT_EQ(GetProfileStdString("RegInfo", "RegUser"), "A. Walker");
  EXPECT_EQ(GetProfileStdString("RegInfo", "LabMisc2"), "");
  EXPECT_EQ(GetProfileStdString("RegInfo", "LabMisc3"), "kept");

  // "-" leaves the orientation; LETTER landscape is 15120 by 11520.
  EXPECT_TRUE(Execute("Set_Report_Options", "/PAGE_LAYOUT=-\n"));
  EXPECT_TRUE(view.IsPortrait());
  EXPECT_TRUE(Execute("Set_Report_Options", "/PAPER_SIZE=LETTER\n"));
  // Leaving PAGE_LAYOUT out is not the same as "-": without it the page turns to landscape.
  EXPECT_FALSE(view.IsPortrait());
  EXPECT_EQ(view.pageWidth, 15120);
  EXPECT_EQ(view.pageHeight, 11520);

  // Margins that leave no room on the page are refused: the page keeps its margins.
  EXPECT_TRUE(Execute("Set_Report_Options", "/MARGIN_LEFT=6\n/MARGIN_RIGHT=5\n"));
  // 6 + 5 is 11 in on a page of 15120 / 1440 = 10.5 in.
  EXPECT_TRUE(Logged("\tError! Set_Report_Options: margins of 6.00 in left and 5.00 in right leave no room on a page "
                     "10.50 in wide; the margins were not changed."));
  EXPECT_TRUE(Execute("Set_Report_Options", "/MARGIN_TOP=7.9\n"));
  // The bottom margin was not given, so the check takes the one in force: 7.9 + 0.25 is 8.15 in on
  // a page 8 in high.
  EXPECT_TRUE(Logged("\tError! Set_Report_Options: margins of 7.90 in top and 0.25 in bottom leave no room on a page "
                     "8.00 in high; the margins were not changed."));
  // Neither refused run left a part of its margins behind.
  EXPECT_EQ(view.pageMargins.left, 720);
  EXPECT_EQ(view.pageMargins.right, 360);
  EXPECT_EQ(view.pageMargins.top, 23);
  // Refused margins end the matter before the question about the printable area is put.
  EXPECT_TRUE(interaction.okCancelQuestions.empty());

  // Margins beyond the paper's printable area: asked, and without a user a warning.
  EXPECT_TRUE(Execute("Set_Report_Options", "/MARGIN_TOP=-1\n"));
  EXPECT_TRUE(Logged("\tWarning! Print boundries exceed usable page area using the current Paper Size and Margins "
                     "settings. Unpredicatable printing may result."));
  // The answer has to be queued before the run that asks for it. The run before had none waiting,
  // which stands for having no user.
  interaction.okCancelAnswers.push_back(false);
  EXPECT_TRUE(Execute("Set_Report_Options", "/MARGIN_LEFT=-1\n"));
  // One question from each of the two runs with a negative margin, so index 1 is the one that was
  // answered.
  ASSERT_EQ(interaction.okCancelQuestions.size(), 2u);
  EXPECT_EQ(interaction.okCancelQuestions[1], kw::reports::items::kPrintBoundsQuestion);
}

}  // namespace
