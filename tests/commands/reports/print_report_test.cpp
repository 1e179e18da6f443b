/*
 * Runs Print_Report from script text with a fake printer and a scripted printer dialog, and checks
 * which choice reaches the printer and what is logged. The fixture installs the printer behind a
 * global pointer and takes it out again; the view, where a test has one, is found by the command
 * merely because it exists. The fake records mode and page size during the call, since the command
 * restores the view and the mode when it is done.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/reports/print_report_command.h"
#include "commands/reports/report_commands_registered.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/scripted_interaction.h"
#include "reports/page_view.h"
#include "reports/report_fixture.h"
#include "reports/report_printing.h"
#include "workspace/workspace_fixture.h"

using kw::reports::ReportPrintChoice;

namespace {

// Gives page 1 something to print; its drawing does not matter because the fake printer never
// draws.
class Item : public CInteractiveGraphViewItem {
 public:
  void Draw(kw::reports::ReportSurface&, bool, int32_t) override {}
};

class FakePrinter : public kw::reports::IReportPrinter {
 public:
  bool MayAsk() const override { return mayAsk; }
  bool HasPrinter() const override { return hasPrinter; }
  // A non-empty failure text makes the print fail with that text as its error; an empty one means
  // success.
  bool PrintPages(kw::reports::CInteractiveGraphView& view, const ReportPrintChoice& choice, std::string& error) override {
    choices.push_back(choice);
    modes.push_back(g_ApplicationMode);
    pageSizes.push_back({view.pageWidth, view.pageHeight});
    error = failure;
    return failure.empty();
  }
  std::vector<ReportPrintChoice> choices;
  std::vector<int32_t> modes;
  std::vector<kw::reports::PagePoint> pageSizes;
  std::string failure;
  bool mayAsk = true;
  bool hasPrinter = true;
};

class PrintReportTest : public PipelineTest {
 protected:
  PrintReportTest() : globals(kModeEventProcessing) {
    g_pObjList = &objects;
    auto item = std::make_unique<Item>();
    item->page = 1;
    objects.Add(std::move(item));
    previous = kw::reports::SetReportPrinter(&printer);
    EXPECT_TRUE(kReportCommandsRegistered);
  }
  // The printer is a member, so the global pointer must be put back before it goes.
  ~PrintReportTest() override {
    kw::reports::SetReportPrinter(previous);
    objects.DeleteAll();
  }
  ReportGlobals globals;
  CObjList objects;
  FakePrinter printer;
  kw::reports::IReportPrinter* previous = nullptr;
};

TEST_F(PrintReportTest, NoReportViewFails) {
  // No view object exists in this test, and that alone brings the error.
  RunText("Print_Report\n;\n");
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_TRUE(Logged("\tError! Print_Report: there is no report view to print."));
}

TEST_F(PrintReportTest, OwnSettingsForOnePrintThenRestored) {
  kw::reports::CInteractiveGraphView view;
  // The script's own settings must win over this flag: with USE_SYSTEM_PRINTER_DEFAULTS=FALSE the
  // dialog stays away although the view asks for it.
  view.showPrintDialog = true;
  kw::pipeline::ScriptedCommandDialog<ReportPrintChoice> dialog;
  RunText("Print_Report\n/USE_SYSTEM_PRINTER_DEFAULTS=FALSE\n/SHOW_PRINTER_PROMPT=FALSE\n/PAPER_SIZE=a4\n"
          "/PORTRAIT=TRUE\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  ASSERT_EQ(printer.choices.size(), 1u);
  EXPECT_TRUE(dialog.shown.empty());
  EXPECT_EQ(printer.choices[0].paperKind, 2);  // the paper name ignores letter case
  EXPECT_FALSE(printer.choices[0].landscape);
  EXPECT_EQ(printer.modes[0], kModeReport);
  // Taller than wide, as PORTRAIT=TRUE asks; read during the print, before the view's own settings
  // return.
  EXPECT_EQ(printer.pageSizes[0], (kw::reports::PagePoint{11088, 15984}));
  // Afterwards the view and the mode are as before.
  EXPECT_EQ(g_ApplicationMode, kModeEventProcessing);
  EXPECT_TRUE(view.showPrintDialog);
  EXPECT_EQ(view.paperKind, 0);
  // Report mode is set by hand because the restored mode is event processing, and the orientation
  // is asked for as in a report.
  g_ApplicationMode = kModeReport;
  EXPECT_TRUE(view.IsLandscape());
}

TEST_F(PrintReportTest, SystemDefaultsKeepTheViewsPromptAndAnUnansweredPromptCancels) {
  kw::reports::CInteractiveGraphView view;
  kw::pipeline::ScriptedCommandDialog<ReportPrintChoice> dialog;
  // USE_SYSTEM_PRINTER_DEFAULTS is left out, so SHOW_PRINTER_PROMPT=FALSE has no effect.
  RunText("Print_Report\n/SHOW_PRINTER_PROMPT=FALSE\n;\n");
  ASSERT_EQ(dialog.shown.size(), 1u);  // the view's own flag asks for the dialog
  EXPECT_TRUE(printer.choices.empty());
  EXPECT_TRUE(Logged("\tError! The printer dialog was not answered; nothing was printed."));
  dialog.Accept([](ReportPrintChoice& choice) { choice.copies = 2; });
  RunText("Print_Report\n;\n");
  ASSERT_EQ(printer.choices.size(), 1u);
  EXPECT_EQ(printer.choices[0].copies, 2);
  EXPECT_EQ(printer.choices[0].paperKind, 0);
  EXPECT_EQ(CCommandPrintFile::PaperCode("Legal"), 1);
  // An unknown paper name gives 0, the same code the view has by default.
  EXPECT_EQ(CCommandPrintFile::PaperCode("tabloid"), 0);
}

TEST_F(PrintReportTest, AFailedPrintLeavesAnError) {
  kw::reports::CInteractiveGraphView view;
  view.showPrintDialog = false;
  printer.failure = "the printer is out of paper.";
  RunText("Print_Report\n;\n");
  EXPECT_TRUE(Logged("\tError! The report could not be printed: the printer is out of paper."));
  // From here there is no printer object at all, which is a different error from a print that
  // failed.
  kw::reports::SetReportPrinter(nullptr);
  RunText("Print_Report\n;\n");
  EXPECT_TRUE(Logged("\tError! No printer is available."));
}

// Where nothing may ask (a batch run) the job goes to a PDF file named after the active trial,
// beside it, without the dialog; where no printer is installed the dialog starts on that file.
TEST_F(PrintReportTest, UnattendedOrPrinterlessJobsGoToAPdfBesideTheTrial) {
  WorkspaceFixture workspace;
  ZIdCapDataFile* walk = workspace.Add("/lab/trials/walk.c3d");
  // The active file gives the PDF its folder and name: walk.c3d becomes walk.pdf.
  workspace.files->SetActiveFile(walk);
  kw::reports::CInteractiveGraphView view;
  kw::pipeline::ScriptedCommandDialog<ReportPrintChoice> dialog;
  printer.mayAsk = false;
  RunText("Print_Report\n;\n");
  EXPECT_TRUE(dialog.shown.empty());
  ASSERT_EQ(printer.choices.size(), 1u);
  EXPECT_EQ(printer.choices[0].outputFile, "/lab/trials/walk.pdf");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tPrinted page 1 of the report to /lab/trials/walk.pdf"));

  printer.mayAsk = true;
  printer.hasPrinter = false;
  std::string offered;
  // Captures the file name the dialog starts with, before any answer could change it.
  dialog.Accept([&offered](ReportPrintChoice& choice) { offered = choice.outputFile; });
  RunText("Print_Report\n;\n");
  EXPECT_EQ(offered, "/lab/trials/walk.pdf");
  ASSERT_EQ(printer.choices.size(), 2u);

  // A printer takes the job: nothing is said; without a trial the file is report.pdf here.
  printer.hasPrinter = true;
  dialog.Accept([](ReportPrintChoice&) {});
  // The log already holds a "Printed" line from the unattended run, so only entries from this
  // index on are searched.
  const size_t lines = log.entries.size();
  RunText("Print_Report\n;\n");
  EXPECT_TRUE(printer.choices.back().outputFile.empty());
  for (size_t i = lines; i < log.entries.size(); ++i) EXPECT_EQ(log.entries[i].text.find("Printed"), std::string::npos);
  // With no active trial the default is report.pdf in the current directory.
  workspace.files->SetActiveFile(nullptr);
  EXPECT_EQ(std::filesystem::path(kw::reports::DefaultPrintFile()),
            std::filesystem::current_path() / "report.pdf");
}

}  // namespace
