// A report with a line graph (with annotations), a metric table and a temporal-distance table
// kept in workspace files of both flavours and in a report template; balloons, a picture and
// graph annotations placed by the report commands kept likewise.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "commands/reports/graph_annotation_command.h"
#include "commands/reports/image_item_command.h"
#include "commands/reports/text_commands.h"
#include "core/processing_log.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "platform/image_decoder.h"
#include "platform/scripted_user_interface.h"
#include "reports/balloon_item.h"
#include "reports/graphs/report_graph.h"
#include "reports/graphs/stagger_graph.h"
#include "reports/items/info_items.h"
#include "reports/items/metric_table.h"
#include "reports/items/report_item_classes.h"
#include "reports/items/temporal_distance_item.h"
#include "reports/recording_surface.h"
#include "reports/image_item.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/report_section.h"
#include "workspace/object_list.h"
#include "workspace/object_records.h"
#include "workspace/record_test_support.h"
#include "workspace/workspace_history.h"

namespace {

// Fills the global object list with report items, saves them to .kwo and .kwz workspace files or
// .rgt templates, clears the workspace, reads the file back and looks the items up by class.
// Clearing between save and read makes a later lookup proof that the reader rebuilt the item.
// Values past a limit are saved successfully and refused on reading, so those tests assert a good
// save, a failed read and, in several, the text of the message boxes. The tests share g_pObjList,
// g_pReport and g_ApplicationMode through the fixture. A lookup yields the first item whose
// dynamic type fits, or null, so order in the list matters once two items match.
template <class T>
T* Find() {
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    if (auto* item = dynamic_cast<T*>(g_pObjList->GetAt(i))) return item;
  }
  return nullptr;
}

// The first document of the process replaces the message catalogue an earlier fixture made, which
// nothing else would free.
struct FirstDocumentCatalogue {
  // Runs as a member initialiser, before the fixture's constructor body makes the document, so the
  // global pointer still holds the earlier catalogue at this point.
  FirstDocumentCatalogue() {
    // Static, so the flag lasts for the whole process: the first fixture takes ownership of the
    // catalogue, and later ones leave the pointer alone with an empty kept.
    static bool made = false;
    if (!made) kept.reset(g_pTextCatalogue);
    made = true;
  }
  std::unique_ptr<CTextCatalogue> kept;
};

// Gives a test its own scratch folder, scripted user interface and document in report mode. The
// process globals it changes are put back in the destructor, so one test's mode and page sizes
// don't reach the next.
class ReportItemsWorkspaceTest : public ::testing::Test {
 protected:
  ReportItemsWorkspaceTest() {
    kw::reports::items::LinkAllReportItemClasses();
    // Set before the document is made, so settings used from its construction onward belong to the
    // scratch folder.
    kw::core::SetSettingsFilePath(scratch.File("settings.ini"));
    savedMode = g_ApplicationMode;
    g_ApplicationMode = kModeReport;
    document = std::make_unique<CKestrovaDoc>();
    // The report's pages belong to the process, not the workspace: tests that change them leave
    // them as they found them, whatever order the tests run in.
    savedPageRects = g_pReport->modePageRects;
  }
  ~ReportItemsWorkspaceTest() override {
    // The report is reached through a global that may be null by now, in which case there are no
    // page rectangles to restore.
    if (g_pReport != nullptr) g_pReport->modePageRects = savedPageRects;
    // Reset by hand because members are destroyed only after this body ends. The document thus
    // goes while report mode and the scratch settings path are still in force.
    document.reset();
    g_ApplicationMode = savedMode;
    kw::core::SetSettingsFilePath("");
  }
  // Adds one graph, one table and one temporal-distance item, with the values Check looks for.
  // Change the two together. The graph goes in first, which a test that looks it up after adding
  // another graph relies on.
  void AddItems() {
    auto graph = std::make_unique<ReportGraph2D>();
    graph->page = 1;
    graph->title = "Knee";
    GraphTrace t;
    t.x.signalName = "TIME";
    t.x.signalType = SignalTypes::FRAME_NUMBERS;
    t.y.signalName = "R_HEEL";
    t.y.signalType = SignalTypes::TARGET;
    GraphEventEntry local;
    local.style = 3;
    local.text = "RTO";
    // This annotation belongs to one curve template, while the one below belongs to the graph
    // itself. They are kept in separate lists, and Check counts both, so a reader that merged them
    // or dropped one would be noticed.
    t.annotations.push_back(local);
    graph->templates.push_back(t);
    GraphEventEntry global;
    global.style = 2;
    global.text = "12.5,3";
    global.averageOnly = true;
    graph->annotations.push_back(global);
    g_pObjList->Add(std::move(graph));
    auto table = std::make_unique<CTextItem>();
    table->page = 1;
    table->column = 1;
    table->title = "Metrics";
    table->SetColumnCount(2);
    ReportCellContent label;
    label.label = "Speed";
    // Only the first of the two columns gets a cell. The second stays empty, so the exported text
    // also shows whether the column count was kept.
    table->AddCell(1, 1, 0, 0, label);
    table->SetBorders(2, 1, true, false, false, true);
    g_pObjList->Add(std::move(table));
    auto gait = std::make_unique<CTemporalDistanceReportItem>();
    gait->page = 2;
    gait->rightHeelStrikeLabel = "RHS";
    gait->tableFormat = true;
    gait->treadmillDirectionText = "UNIT_VECTOR(1.0, 0.0, 0.0)";
    g_pObjList->Add(std::move(gait));
  }
  // Compares the list with what AddItems put there. A failed ASSERT returns from this method only,
  // so the calling test goes on and a single broken read can show up as several failures.
  void Check() {
    auto* graph = Find<ReportGraph2D>();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->title, "Knee");
    ASSERT_EQ(graph->templates.size(), 1u);
    EXPECT_EQ(graph->templates[0].annotations.size(), 1u);
    ASSERT_EQ(graph->annotations.size(), 1u);
    EXPECT_TRUE(graph->annotations[0].averageOnly);
    auto* table = Find<CTextItem>();
    ASSERT_NE(table, nullptr);
    // Each of the two columns ends in a tab, and the row in a carriage return and line feed:
    // "Speed", tab, an empty second column, tab, line end.
    EXPECT_EQ(table->ExportTableText(), "Speed\t\t\r\n");
    auto* gait = Find<CTemporalDistanceReportItem>();
    ASSERT_NE(gait, nullptr);
    EXPECT_EQ(gait->rightHeelStrikeLabel, "RHS");
    EXPECT_TRUE(gait->tableFormat);
    EXPECT_EQ(gait->treadmillDirectionText, "UNIT_VECTOR(1.0, 0.0, 0.0)");
    EXPECT_EQ(gait->page, 2);
  }

  // Members are built in this order and destroyed in reverse. The folder therefore outlives the
  // document whose files it holds, and the catalogue is taken over before the constructor body
  // makes a document.
  ScratchFolder scratch;
  // Collects the message boxes in ui.boxes, from which the tests take the reason for a refused
  // file.
  kw::platform::ScriptedUserInterface ui;
  FirstDocumentCatalogue catalogue;
  std::unique_ptr<CKestrovaDoc> document;
  int32_t savedMode = 0;
  std::vector<ReportPageRect> savedPageRects;
};

// The passes are chained: the .kwz file is saved from the items read back from .kwo, and the
// template from those read back from .kwz. A loss in one pass therefore carries into the later
// ones.
TEST_F(ReportItemsWorkspaceTest, RoundTripInBothFlavoursAndATemplate) {
  AddItems();
  // KESTROVA_WRITE_SEEDS names a folder that receives the files and object blocks written (fuzz seeds).
  const char* seeds = std::getenv("KESTROVA_WRITE_SEEDS");
  // Does nothing when the variable is unset, so an ordinary run writes only to the scratch folder.
  const auto keep = [&](const std::string& path, const std::string& name) {
    if (seeds != nullptr)
      std::filesystem::copy_file(path, std::string(seeds) + "/" + name, std::filesystem::copy_options::overwrite_existing);
  };
  if (seeds != nullptr) {
    // The history and object blocks the workspace-record target reads, behind its flavour byte.
    for (Flavour flavour : {Flavour::archive, Flavour::raw}) {
      CWorkspaceHistory history;
      bool renamed = false;
      // The callback gets the general record interface and finds the flavour by casting, because
      // the archive and raw forms are written by different methods. In both, the history goes
      // first and the objects follow.
      const std::string block = WriteBlock(flavour, [&](RecordIo& io) {
        if (auto* archive = dynamic_cast<ArchiveRecordIo*>(&io)) {
          history.Serialize(archive->Archive());
          g_pObjList->SerializeObjects(archive->Archive(), renamed);
        } else if (auto* raw = dynamic_cast<RawRecordIo*>(&io)) {
          history.SerializeRaw(raw->Stream());
          g_pObjList->SerializeObjectsRaw(raw->Stream(), renamed);
        }
      });
      // The cast to char makes the stream write the flavour as a single byte, 1 for raw or 0 for
      // archive. As an int it would come out as a digit character.
      std::ofstream(std::string(seeds) + "/report_graphs_tables_" + FlavourName(flavour) + ".bin", std::ios::binary)
          << static_cast<char>(flavour == Flavour::raw ? 1 : 0) << block;
    }
  }
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    const std::string path = scratch.File(std::string("report") + extension);
    ASSERT_TRUE(document->SaveWorkspaceFile(path));
    document->ClearWorkspace();
    // Shows that clearing really emptied the list. Without it, Check could pass on the items still
    // there from before the save.
    EXPECT_EQ(Find<ReportGraph2D>(), nullptr);
    ASSERT_TRUE(document->OnOpenDocument(path)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
    Check();
  }
  const std::string rgt = scratch.File("report.rgt");
  ASSERT_TRUE(document->SaveReportTemplate(rgt));
  keep(rgt, "report_graphs_tables_archive.rgt");
  document->ClearWorkspace();
  ASSERT_TRUE(document->ReadReportTemplate(rgt, 0, false)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
  Check();
  // The same template from its bytes.
  std::ifstream in(rgt, std::ios::binary);
  // Stream buffer iterators copy the bytes without skipping white space, which binary data needs.
  // The extra parentheses round the first argument stop the line being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  document->ClearWorkspace();
  ASSERT_TRUE(document->ReadReportTemplateBytes(rgt, bytes, 0, false)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
  Check();
  // Five bytes are only the beginning of the template, so the read has to report failure and not
  // accept a partial report.
  EXPECT_FALSE(document->ReadReportTemplateBytes(rgt, bytes.substr(0, 5), 0, false));
  if (seeds != nullptr) {
    // Workspace seeds small enough to fuzz: the items without the frame numbers of an empty workspace.
    g_pDataTable->DeleteTypeInFile("GLOBAL", SignalTypes::FRAME_NUMBERS);
    for (const char* extension : {".kwo", ".kwz"}) {
      const std::string path = scratch.File(std::string("seed") + extension);
      ASSERT_TRUE(document->SaveWorkspaceFile(path));
      keep(path, std::string("report_graphs_tables") + extension);
    }
  }
}

// A template appended after the report's pages moves each item's page past them without
// overflowing (found by fuzzing templates); a stored page that high is past the largest page the
// report lays out, so the template is refused naming it and the report keeps its pages.
TEST_F(ReportItemsWorkspaceTest, AppendedTemplatePagesNeverOverflow) {
  AddItems();
  auto stagger = std::make_unique<CStaggerGraph2D>();
  // With three pages already in the report, adding 3 to 2147483647 doesn't fit in 32 bits. The
  // graph below, at 2147483646, would overflow in the same way.
  stagger->page = INT32_MAX;
  g_pObjList->Add(std::move(stagger));
  // The lookup returns the graph from AddItems, which stands ahead of the staggered graph in the
  // list.
  Find<ReportGraph2D>()->page = INT32_MAX - 1;
  const std::string rgt = scratch.File("high_pages.rgt");
  ASSERT_TRUE(document->SaveReportTemplate(rgt));
  std::ifstream in(rgt, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  document->ClearWorkspace();
  // Both vectors have an entry at index 0 that stands for no page, so four entries describe three
  // pages, numbered from 1.
  g_pReport->pageItemCounts = {0, 1, 1, 1};
  g_pReport->pageTitles = {"", "a", "b", "c"};
  // Emptied so that the last box examined below can only come from this read.
  ui.boxes.clear();
  EXPECT_FALSE(document->ReadReportTemplateBytes(rgt, bytes, 3, true));
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_NE(ui.boxes.back().text.find("past the largest page, 1000"), std::string::npos) << ui.boxes.back().text;
  // The refusal must leave neither the item nor changed page titles behind, so the report is as it
  // was before the call.
  EXPECT_EQ(Find<CStaggerGraph2D>(), nullptr);
  EXPECT_EQ(g_pReport->pageTitles, (std::vector<std::string>{"", "a", "b", "c"}));
}

// A curve's frames from a damaged record stay where the reader's sums cannot overflow: a stored
// first frame of INT32_MIN with no last frame gave INT32_MIN - 1 (found by fuzzing workspaces).
TEST_F(ReportItemsWorkspaceTest, StoredCurveFramesStayWithinReach) {
  auto graph = std::make_unique<ReportGraph2D>();
  graph->page = 1;
  GraphTemplate curve;
  curve.y.signalName = "R_HEEL";
  curve.y.signalType = SignalTypes::TARGET;
  curve.firstFrame = INT32_MIN;
  curve.lastFrame = 0;
  // push_back stores a copy, so the same variable can be altered below for the second curve
  // without touching this one.
  graph->traces.push_back(curve);
  curve.firstFrame = 11;
  // lastFrame is still 0 from the first curve, yet 30 is expected after reading. That is
  // firstFrame + frameCount - 1 = 11 + 20 - 1, so the range read back follows the count.
  curve.frameCount = 20;
  graph->traces.push_back(curve);
  g_pObjList->Add(std::move(graph));
  const std::string path = scratch.File("frames.kwo");
  ASSERT_TRUE(document->SaveWorkspaceFile(path));
  document->ClearWorkspace();
  ASSERT_TRUE(document->OnOpenDocument(path)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
  auto* read = Find<ReportGraph2D>();
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->traces.size(), 2u);
  // The exact replacement value is left open. The test asks only that it lie above -1073741824,
  // which leaves plenty of room for subtracting, and that the last frame be one less, which is how
  // an empty range looks.
  EXPECT_GT(read->traces[0].firstFrame, INT32_MIN / 2);
  EXPECT_EQ(read->traces[0].lastFrame, read->traces[0].firstFrame - 1);
  // An ordinary range is read as it was written.
  EXPECT_EQ(read->traces[1].firstFrame, 11);
  EXPECT_EQ(read->traces[1].lastFrame, 30);
}

// Covers a staggered graph with a curve, and subject and laboratory items. As in the first round
// trip, each save starts from what the previous read produced.
TEST_F(ReportItemsWorkspaceTest, StaggeredGraphAndInformationItemsRoundTrip) {
  auto stagger = std::make_unique<CStaggerGraph2D>();
  stagger->page = 1;
  stagger->title = "Cascade";
  GraphTemplate curve;
  curve.x.fileName = curve.y.fileName = "/t/walk.c3d";
  curve.x.signalName = "TIME";
  curve.x.signalType = SignalTypes::FRAME_NUMBERS;
  curve.y.signalName = "R_HEEL";
  curve.y.signalType = SignalTypes::TARGET;
  curve.frameCount = 10;
  curve.filesToGraph = "WALK";
  stagger->traces.push_back(curve);
  // The test fills only traces, while check expects one entry in templates as well. That entry
  // comes from the graph's own code and carries the filesToGraph text of the curve.
  stagger->RefreshData();
  g_pObjList->Add(std::move(stagger));
  auto subject = std::make_unique<CSubjectInfoItem>();
  subject->page = 2;
  subject->lastName = "Cole";
  subject->heightMetres = 1.7f;
  g_pObjList->Add(std::move(subject));
  auto lab = std::make_unique<CLaboratoryInfoItem>();
  lab->page = 2;
  lab->column = 1;
  g_pObjList->Add(std::move(lab));
  // withCurves is true after a workspace file and false after a template, where the number of
  // curves isn't examined. The curve templates and the other two items are expected in both cases.
  auto check = [](bool withCurves) {
    auto* graph = Find<CStaggerGraph2D>();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->title, "Cascade");
    ASSERT_EQ(graph->templates.size(), 1u);
    EXPECT_EQ(graph->templates[0].filesToGraph, "WALK");
    if (withCurves) {
      ASSERT_EQ(graph->traces.size(), 1u);
      EXPECT_EQ(graph->traces[0].y.fileName, "/t/walk.c3d");
    }
    auto* subject = Find<CSubjectInfoItem>();
    ASSERT_NE(subject, nullptr);
    // Only the last name was set, so the form shows it with its comma and two blanks where the
    // remaining name parts are empty.
    EXPECT_EQ(subject->FormTexts()[0], "Name : Cole,  ");
    EXPECT_EQ(subject->page, 2);
    auto* lab = Find<CLaboratoryInfoItem>();
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->column, 1);
  };
  // KESTROVA_WRITE_SEEDS names a folder that receives the files written (fuzz seeds).
  const char* seeds = std::getenv("KESTROVA_WRITE_SEEDS");
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    const std::string path = scratch.File(std::string("items") + extension);
    ASSERT_TRUE(document->SaveWorkspaceFile(path));
    if (seeds != nullptr)
      std::filesystem::copy_file(path, std::string(seeds) + "/report_items2" + extension,
                                 std::filesystem::copy_options::overwrite_existing);
    document->ClearWorkspace();
    ASSERT_TRUE(document->OnOpenDocument(path)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
    check(true);
  }
  const std::string rgt = scratch.File("items.rgt");
  ASSERT_TRUE(document->SaveReportTemplate(rgt));
  if (seeds != nullptr)
    std::filesystem::copy_file(rgt, std::string(seeds) + "/report_items2_archive.rgt",
                               std::filesystem::copy_options::overwrite_existing);
  document->ClearWorkspace();
  ASSERT_TRUE(document->ReadReportTemplate(rgt, 0, false)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
  check(false);
}

// What the report commands place: a balloon, a picture (kept in the file as its pixels) and graph
// annotations of both scopes.
TEST_F(ReportItemsWorkspaceTest, CommandPlacedItemsRoundTrip) {
  // Pictures whose bytes begin with "PICT" decode to 2 x 1 blue pixels.
  auto previous = kw::platform::SetImageDecoder([](const std::string& bytes, uint64_t) -> std::optional<kw::platform::DecodedImage> {
    // Other bytes yield no image, so a picture that appears later must have come from data
    // beginning with this marker or from stored pixels.
    if (bytes.rfind("PICT", 0) != 0) return std::nullopt;
    return kw::platform::DecodedImage{2, 1, {0xFF0000FFu, 0xFF0000FFu}};
  });
  const std::string picture = scratch.File("logo.png");
  // The temporary stream is closed at the end of the statement, so the bytes are on disk before
  // the command opens the file.
  std::ofstream(picture, std::ios::binary) << "PICT";
  auto graph = std::make_unique<ReportGraph2D>();
  graph->kind = kModeReport;
  graph->page = 1;
  GraphTrace t;
  t.drawOrder = 0;
  t.y.signalName = "R_HEEL";
  t.y.signalType = SignalTypes::TARGET;
  graph->templates.push_back(t);
  graph->traces.push_back(t);
  g_pObjList->Add(std::move(graph));

  CProcessingLog log;
  // Sets the named values on a temporary command and executes it at once. A failure prints the
  // last log entry and lets the test continue, so the cause appears ahead of any missing item.
  auto run = [&](CCommandBase&& command, const std::vector<std::pair<const char*, std::string>>& values) {
    for (const auto& [name, value] : values) command.SetValue(name, value);
    EXPECT_TRUE(command.Execute(log, false)) << (log.entries.empty() ? "" : log.entries.back().text);
  };
  run(CCommandReportMakeBalloonText(), {{"ANNOTATION_NAME", "Note"}, {"PAGE_NUMBER", "2"}, {"X_POS", "37.6"},
                                        {"Y_POS", "10"}, {"BALLOON_TEXT", "Left stance"}, {"FONT_COLOR", "Blue"}});
  run(CCommandReportAddBitmap(), {{"IMAGE_FILE", picture}, {"PAGE_NUMBER", "1"}, {"COLUMN_NUMBER", "2"},
                                  {"ROW_NUMBER", "1"}});
  for (const char* scope : {"TRUE", "FALSE"}) {
    // Page, column, row and draw order point at the curve set up above. TRUE is run first with RHS
    // and FALSE second with LHS, and the order and scope of the marks in check depend on this.
    run(CCommandReportAddGraphAnnotation(), {{"PAGE_NUMBER", "1"}, {"COLUMN_NUMBER", "1"}, {"ROW_NUMBER", "1"},
                                             {"DRAW_ORDER", "1"}, {"ANNOTATION_EVENT", scope[0] == 'T' ? "RHS" : "LHS"},
                                             {"ANNOTATION_COLOR", "Green"}, {"ANNOTATION_GLOBAL", scope}});
  }
  // Used once straight after the commands and again after each read, so it must hold only what is
  // true of both placed and stored items.
  auto check = [&] {
    auto* balloon = Find<CBalloonReportItem>();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->annotationName, "Note");
    EXPECT_EQ(balloon->balloonText, "Left stance");
    EXPECT_FLOAT_EQ(balloon->xPercent, 37.6f);
    EXPECT_EQ(balloon->page, 2);
    auto* image = Find<CBitmapReportItem>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageFile, picture);
    // The command counts columns from 1 and the item from 0, so COLUMN_NUMBER "2" becomes column
    // 1. The page number isn't shifted: PAGE_NUMBER "2" stays page 2.
    EXPECT_EQ(image->column, 1);
    const kw::reports::ReportImage* shown = image->Picture();
    ASSERT_TRUE(shown != nullptr && !shown->Empty());
    // The mask drops the top byte, so only the colour is compared: 0xFF0000FF becomes 0x0000FF,
    // which is blue.
    EXPECT_EQ(shown->At(0, 0) & 0xFFFFFFu, 0x0000FFu);
    auto* read = Find<ReportGraph2D>();
    ASSERT_NE(read, nullptr);
    ASSERT_FALSE(read->templates.empty());
    const std::vector<GraphEventEntry>& marks = read->templates[0].annotations;
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].text, "RHS");
    EXPECT_EQ(marks[0].scope, 0);  // for every graph at the place
    EXPECT_EQ(marks[0].colour, kw::reports::graphs::AnnotationColorFromName("Green"));
    EXPECT_EQ(marks[1].text, "LHS");
    // Scope 1 comes from ANNOTATION_GLOBAL "FALSE", while the "TRUE" mark has scope 0, so the
    // number runs opposite to what the flag might suggest.
    EXPECT_EQ(marks[1].scope, 1);
  };
  // Checked before any file is written, which separates a command that placed the wrong thing from
  // a file that lost it.
  check();
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    const std::string path = scratch.File(std::string("placed") + extension);
    ASSERT_TRUE(document->SaveWorkspaceFile(path));
    document->ClearWorkspace();
    EXPECT_EQ(Find<CBalloonReportItem>(), nullptr);
    ASSERT_TRUE(document->OnOpenDocument(path)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
    check();
  }
  // Without this the decoder above would stay installed and later tests would have real pictures
  // turned away.
  kw::platform::SetImageDecoder(previous);
}

}  // namespace

namespace {

// A font size a stored item holds is read within the sizes a font can draw: a code from -4 to -1
// or up to 1000 points. A file holding another (a hostile one) is refused whole, in each flavour and
// for each item that keeps a font, and the largest sizes are kept.
TEST_F(ReportItemsWorkspaceTest, StoredFontSizesPastTheLargestAreRefused) {
  // kind selects the item: 0 a balloon, 1 a picture, 2 a graph, 3 a table. The table keeps the
  // size in the font of a cell and the other three in the item itself. sizeOf uses the same
  // numbering.
  const auto add = [](int kind, int32_t size) {
    if (kind == 0) {
      auto balloon = std::make_unique<CBalloonReportItem>();
      balloon->page = 1;
      balloon->balloonText = "Note";
      balloon->size = size;
      g_pObjList->Add(std::move(balloon));
    } else if (kind == 1) {
      auto image = std::make_unique<CBitmapReportItem>();
      image->page = 1;
      image->caption = "Logo";
      image->size = size;
      g_pObjList->Add(std::move(image));
    } else if (kind == 2) {
      auto graph = std::make_unique<ReportGraph2D>();
      graph->page = 1;
      graph->title = "Knee";
      graph->size = size;
      g_pObjList->Add(std::move(graph));
    } else {
      auto table = std::make_unique<CTextItem>();
      table->page = 1;
      table->SetColumnCount(1);
      ReportCellContent label;
      label.label = "Speed";
      label.font.size = size;
      table->AddCell(1, 1, 0, 0, label);
      g_pObjList->Add(std::move(table));
    }
  };
  // Returns the font size of the item read back, or an empty optional when there is no such item
  // or, for a table, no cell to take it from.
  const auto sizeOf = [](int kind) -> std::optional<int32_t> {
    if (kind == 0) return Find<CBalloonReportItem>() ? std::optional(Find<CBalloonReportItem>()->size) : std::nullopt;
    if (kind == 1) return Find<CBitmapReportItem>() ? std::optional(Find<CBitmapReportItem>()->size) : std::nullopt;
    if (kind == 2) return Find<ReportGraph2D>() ? std::optional(Find<ReportGraph2D>()->size) : std::nullopt;
    CTextItem* table = Find<CTextItem>();
    if (table == nullptr || table->cells.areas.empty()) return std::nullopt;
    // Areas are held through a base type, so the cast picks out the kind that has a cell format
    // and gives null for another.
    const auto* cells = dynamic_cast<const CKSXReportTableCells*>(table->cells.areas[0].get());
    return cells != nullptr ? std::optional(cells->format.font.size) : std::nullopt;
  };
  for (int kind = 0; kind < 4; ++kind) {
    // 1000 and -4 are the outermost sizes accepted, and 1001 and -5 the first beyond them. The two
    // int limits show that the range check itself copes with extreme values.
    for (const int32_t size : {1000, -4, 1001, -5, INT32_MAX, INT32_MIN}) {
      const bool kept = size == 1000 || size == -4;
      for (const char* extension : {".kwo", ".kwz", ".rgt"}) {
        SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(size) + extension);
        document->ClearWorkspace();
        add(kind, size);
        const std::string path = scratch.File(std::string("fonts") + extension);
        // The second character tells the formats apart: 'r' in ".rgt", 'k' in both workspace
        // extensions.
        const bool rgt = extension[1] == 'r';
        // Saving has to succeed even for sizes out of range, otherwise the failed read below would
        // say nothing about the reader.
        ASSERT_TRUE(rgt ? document->SaveReportTemplate(path) : document->SaveWorkspaceFile(path));
        document->ClearWorkspace();
        const bool read = rgt ? document->ReadReportTemplate(path, 0, false) : document->OnOpenDocument(path);
        EXPECT_EQ(read, kept);
        if (kept) EXPECT_EQ(sizeOf(kind), std::optional<int32_t>(size));
        // An empty optional differs from any size, so this holds when the item is absent. It fails
        // only if the refused size reached the list.
        if (!kept) EXPECT_NE(sizeOf(kind), std::optional<int32_t>(size));
      }
    }
  }
}

}  // namespace

namespace {

// The page sizes and a balloon's place a stored report holds are read within what a page can
// draw: a page coordinate past a million units, or a place that is no number or past 1000 % of
// the page, refuses the file in each flavour; the largest are kept and drawn.
TEST_F(ReportItemsWorkspaceTest, StoredPageSizesAndPlacesPastTheLargestAreRefused) {
  const float inf = std::numeric_limits<float>::infinity();
  // Each refused row has a single value out of range and an ordinary one beside it. With corner
  // INT32_MIN the place is 50 %, and with place 1e30 the corner is -11520, so the refusal can be
  // put down to one check.
  const struct {
    int32_t corner;
    float place;
    bool kept;
  } cases[] = {{-1000000, 1000.0f, true}, {1000000, 0.5f, true},  {INT32_MIN, 50.0f, false},
               {1000001, 50.0f, false},   {-11520, 1e30f, false}, {-11520, inf, false}};
  for (const auto& c : cases) {
    for (const char* extension : {".kwo", ".kwz"}) {
      SCOPED_TRACE(std::to_string(c.corner) + " " + std::to_string(c.place) + extension);
      document->ClearWorkspace();
      auto balloon = std::make_unique<CBalloonReportItem>();
      balloon->page = 1;
      balloon->balloonText = "Note";
      balloon->xPercent = c.place;
      g_pObjList->Add(std::move(balloon));
      // The vector may be too short to hold an entry for report items, so it is grown before being
      // indexed.
      if (g_pReport->modePageRects.size() <= kReportItemKind) g_pReport->modePageRects.resize(kReportItemKind + 1);
      g_pReport->modePageRects[kReportItemKind] = {0, 0, 15120, c.corner};
      const std::string path = scratch.File(std::string("pages") + extension);
      ASSERT_TRUE(document->SaveWorkspaceFile(path));
      document->ClearWorkspace();
      const bool opened = document->OnOpenDocument(path);
      EXPECT_EQ(opened, c.kept);
      if (!opened) continue;
      EXPECT_EQ(g_pReport->modePageRects[kReportItemKind].bottom, c.corner);
      CBalloonReportItem* read = Find<CBalloonReportItem>();
      ASSERT_NE(read, nullptr);
      // Exact comparison is right here: 1000 and 0.5 have exact float forms, and storing them
      // should change no bit.
      EXPECT_EQ(read->xPercent, c.place);
      kw::reports::RecordingSurface surface;
      // Nothing is asserted about the drawing. The call shows that the layout sums complete with
      // the largest accepted place and page side.
      read->Draw(surface, false, 1000);
    }
  }
}

}  // namespace

namespace {

// A stored value a reader refuses is named in the refusal, with the item, the value and the limit,
// in each flavour and a template; never as a file that ends early.
TEST_F(ReportItemsWorkspaceTest, RefusedStoredValuesSayWhichValueAndItsLimit) {
  const float inf = std::numeric_limits<float>::infinity();
  // One row per refused value. add puts it in place after the workspace has been cleared, said
  // lists fragments that must all appear in the message boxes, and inTemplate is false for rows
  // tried with workspace files only.
  const struct {
    const char* what;
    std::function<void()> add;
    std::vector<std::string> said;
    bool inTemplate;
  } cases[] = {
      {"balloon font",
       [] {
         auto balloon = std::make_unique<CBalloonReportItem>();
         balloon->annotationName = "Note";
         balloon->size = 1001;
         g_pObjList->Add(std::move(balloon));
       },
       {"font size 1001", "balloon \"Note\"", "1000 points"}, true},
      {"balloon down",
       [inf] {
         auto balloon = std::make_unique<CBalloonReportItem>();
         balloon->annotationName = "Far";
         balloon->yPercent = inf;
         g_pObjList->Add(std::move(balloon));
       },
       {"place down", "\"Far\"", "inf %", "1000 %"}, true},
      {"picture font",
       [] {
         auto image = std::make_unique<CBitmapReportItem>();
         image->size = -5;
         g_pObjList->Add(std::move(image));
       },
       {"font size -5", "picture"}, true},
      {"graph font",
       [] {
         auto graph = std::make_unique<ReportGraph2D>();
         graph->size = INT32_MAX;
         g_pObjList->Add(std::move(graph));
       },
       {"font size 2147483647", "graph"}, true},
      {"table font",
       [] {
         auto table = std::make_unique<CTextItem>();
         table->SetColumnCount(1);
         ReportCellContent label;
         label.label = "Speed";
         label.font.size = 5000;
         table->AddCell(1, 1, 0, 0, label);
         g_pObjList->Add(std::move(table));
       },
       {"font size 5000", "table"}, true},
      {"graph X ticks",
       [] {
         auto graph = std::make_unique<ReportGraph2D>();
         // 1 << 30 is 1073741824, the number expected in the message.
         graph->xTics = 1 << 30;
         g_pObjList->Add(std::move(graph));
       },
       {"X tick marks of a graph, 1073741824", "1000"}, true},
      {"stagger graph Y ticks",
       [] {
         auto graph = std::make_unique<CStaggerGraph2D>();
         // 16777221 is an odd number above 2^24, which a float can't hold exactly. The message
         // must show it digit for digit, so the value can't pass through a float on its way there.
         graph->yTics = 16777221;
         g_pObjList->Add(std::move(graph));
       },
       {"Y tick marks of a graph, 16777221", "1000"}, false},
      {"graph Y grid lines",
       [] {
         auto graph = std::make_unique<ReportGraph2D>();
         graph->yGridLines = 70000;
         g_pObjList->Add(std::move(graph));
       },
       {"Y grid lines of a graph, 70000", "1000"}, true},
      {"balloon rectangle",
       [] {
         auto balloon = std::make_unique<CBalloonReportItem>();
         balloon->annotationName = "Low";
         // The second and fourth sides are both far past the limit of 10000000. The message is
         // expected to name the second, -2106720456.
         balloon->rect = {0, -2106720456, 3000, -2106722000};
         g_pObjList->Add(std::move(balloon));
       },
       {"has a side at -2106720456 units", "10000000"}, true},
      {"table rectangle",
       [] {
         auto table = std::make_unique<CTextItem>();
         table->SetColumnCount(1);
         table->rect = {0, 0, 20000000, -500};
         g_pObjList->Add(std::move(table));
       },
       {"has a side at 20000000 units", "10000000"}, false},
      {"page side",
       [] {
         if (g_pReport->modePageRects.size() <= kReportItemKind) g_pReport->modePageRects.resize(kReportItemKind + 1);
         // One unit past the largest page side, 1000000.
         g_pReport->modePageRects[kReportItemKind] = {0, 0, 15120, 1000001};
       },
       {"page size", "1000001 units", "1000000"}, false},
  };
  for (const auto& c : cases) {
    for (const char* extension : {".kwo", ".kwz", ".rgt"}) {
      const bool rgt = extension[1] == 'r';
      if (rgt && !c.inTemplate) continue;
      SCOPED_TRACE(std::string(c.what) + extension);
      document->ClearWorkspace();
      // Must follow the clearing, which would otherwise take the item away again, and come before
      // the save.
      c.add();
      const std::string path = scratch.File(std::string("refused") + extension);
      ASSERT_TRUE(rgt ? document->SaveReportTemplate(path) : document->SaveWorkspaceFile(path));
      document->ClearWorkspace();
      ui.boxes.clear();
      EXPECT_FALSE(rgt ? document->ReadReportTemplate(path, 0, false) : document->OnOpenDocument(path));
      std::string shown;
      // All boxes are joined because the fragments needn't be in the same one. The path is looked
      // for too, so the user can tell which file was refused.
      for (const auto& box : ui.boxes) shown += box.text + "\n";
      EXPECT_NE(shown.find(path), std::string::npos) << shown;
      for (const std::string& part : c.said) EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
      // A message about the file ending early would hide the real cause, so neither wording may
      // appear.
      EXPECT_EQ(shown.find("End of File"), std::string::npos) << shown;
      EXPECT_EQ(shown.find("past EOF"), std::string::npos) << shown;
    }
  }
}

// A stored page count past 16 bits and past what the bytes left hold is refused with the count.
TEST_F(ReportItemsWorkspaceTest, StoredPageCountPastTheBytesLeftIsNamed) {
  document->ClearWorkspace();
  // Three entries, counting the one at index 0, give the stored count of 3 that is searched for
  // below.
  g_pReport->pageTitles = {"", "a", "b"};
  g_pReport->pageItemCounts = {0, 0, 0};
  const std::string path = scratch.File("count.kwo");
  ASSERT_TRUE(document->SaveWorkspaceFile(path));
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    // The empty braces stand for the end-of-stream iterator. The enclosing block closes the file
    // before it is opened again for writing.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The page count record: tag 20000712, type 9, value 3.
  std::string record(10, '\0');
  const int32_t tag = 20000712;
  const int16_t type = 9;
  int32_t value = 3;
  // The record is packed without padding: the tag in bytes 0 to 3, the type in 4 and 5, the value
  // in 6 to 9. Copying from integers gives the machine's own byte order.
  std::memcpy(record.data(), &tag, 4);
  std::memcpy(record.data() + 4, &type, 2);
  std::memcpy(record.data() + 6, &value, 4);
  // Looks for all ten bytes, not just the tag, so that the match has the expected type and value
  // as well.
  const size_t at = bytes.find(record);
  ASSERT_NE(at, std::string::npos);
  value = 70000;
  // Only the four value bytes change and the file keeps its length. It now claims 70000 pages,
  // more than 65535 and more than the remaining bytes could describe.
  std::memcpy(bytes.data() + at + 6, &value, 4);
  {
    // The inner block ends the stream's life, so everything is flushed before the document reads
    // the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  document->ClearWorkspace();
  ui.boxes.clear();
  EXPECT_FALSE(document->OnOpenDocument(path));
  std::string shown;
  for (const auto& box : ui.boxes) shown += box.text + "\n";
  EXPECT_NE(shown.find("count of pages, 70000"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("End of File"), std::string::npos) << shown;
}

}  // namespace

namespace {

// Every report item kind of the registry keeps a cell place up to the largest and is refused past
// it, naming it, in each flavour and a template: a stored span near the int limit overflowed the
// page layout.
TEST_F(ReportItemsWorkspaceTest, StoredCellPlacesPastTheLargestAreRefusedForEveryKind) {
  // Gives the report page an ordinary size, so that a refusal below comes from the item's place
  // and not from the page sides.
  if (g_pReport->modePageRects.size() <= kReportItemKind) g_pReport->modePageRects.resize(kReportItemKind + 1);
  g_pReport->modePageRects[kReportItemKind] = {0, 0, 15120, -11520};
  int kinds = 0;
  for (int32_t code = 0; code < 64; ++code) {
    // Probes codes 0 to 63 and skips those that aren't report items or have no class registered,
    // so a kind within that range is covered without being listed here.
    if (!kw::workspace::IsReportItemClassCode(code) || kw::workspace::ItemClass(code) == nullptr) continue;
    ++kinds;
    for (const int32_t span : {CInteractiveGraphViewItem::kLargestCellPlace, INT32_MAX, -1}) {
      for (const char* extension : {".kwo", ".kwz", ".rgt"}) {
        SCOPED_TRACE(std::to_string(code) + " " + std::to_string(span) + extension);
        document->ClearWorkspace();
        // The unique_ptr owns the new object until the cast has been checked, so a failed ASSERT
        // frees it. After release, only the raw pointer holds it until the list takes ownership at
        // Add.
        std::unique_ptr<CObject> object(kw::workspace::ItemClass(code)->CreateObject());
        auto* item = dynamic_cast<KWObject*>(object.get());
        auto* placed = dynamic_cast<CInteractiveGraphViewItem*>(item);
        ASSERT_NE(placed, nullptr);
        (void)object.release();
        // -1: a span it keeps on a page past the largest.
        placed->page = span == -1 ? CInteractiveGraphViewItem::kLargestPage + 1 : 1;
        placed->columnSpan = span;
        // Read now, while the item is sure to exist: the list takes it over next and the workspace
        // is cleared after the save.
        const bool floating = placed->IsFreeFloating();
        g_pObjList->Add(std::unique_ptr<KWObject>(item));
        const std::string path = scratch.File(std::string("cells") + extension);
        const bool rgt = extension[1] == 'r';
        ASSERT_TRUE(rgt ? document->SaveReportTemplate(path) : document->SaveWorkspaceFile(path));
        document->ClearWorkspace();
        ui.boxes.clear();
        const bool read = rgt ? document->ReadReportTemplate(path, 0, false) : document->OnOpenDocument(path);
        std::string shown;
        for (const auto& box : ui.boxes) shown += box.text + "\n";
        // A free-floating item isn't held to the cell limit, so INT32_MAX is accepted for it and
        // refused for the others. The page limit applies to both, which is why the -1 case is
        // refused even when floating.
        if ((floating && span != -1) || span == CInteractiveGraphViewItem::kLargestCellPlace) {
          EXPECT_TRUE(read) << shown;
          continue;
        }
        EXPECT_FALSE(read);
        EXPECT_NE(shown.find(span == -1 ? "past the largest page, 1000" : "past the largest cell place, 1000"),
                  std::string::npos)
            << shown;
      }
    }
  }
  // Guards the loop itself. If the class lookup found nothing, every code would be skipped and the
  // test would pass unseen. A kind added to or removed from the registry within the range also
  // shows up here.
  EXPECT_EQ(kinds, 8);
}

}  // namespace
