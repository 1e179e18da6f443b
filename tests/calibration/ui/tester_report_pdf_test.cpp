// The tester's report pages rendered by the program's painter surface into a PDF, read back with
// pdftotext.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "calibration/tester_evaluation.h"
#include "calibration/tester_report.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_layout.h"
#include "data/data_table.h"
#include "data/row.h"
#include "reports/ui/qt_report_surface.h"
#include "support/command_output.h"

namespace {

// Draws both report pages into one PDF and searches the extracted text. The checks prove that a
// text is present, not where it stands on the page.
TEST(TesterReportPdf, PagesShowTheirHeaderLinesDatesAndPlatform) {
  ScratchFolder folder;
  kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
  CDataTable table;
  C3DFile trial;
  trial.SetFileName("/data/rod_trial.c3d");
  trial.m_pDataTable = &table;
  trial.m_FrameCount = 100;
  trial.m_AnalogSamplesPerFrame = 10;
  trial.CreateParameterSection(4, c3d::kIntel);
  trial.CreateGroup("KESTROVA", "Kestrova parameters");
  trial.SetCollectionDate(2019, 7, 23);
  auto* tested = new CRow(trial.GetFileName(), "QV_FPTested", kw::calibration::kQuorvinFolder, SignalTypes::METRIC, 1);
  tested->componentsStored = tested->componentsUsed = 1;
  tested->samples = {1, -1};
  table.AddSignal(tested);

  kw::calibration::QuorvinReportContext context;
  context.trial = &trial;
  // The report's date comes from the context and not from the clock, so the expected 18 - December
  // - 2026 holds on any day. The 2019 date is the trial's collection date.
  context.year = 2026;
  context.month = 12;
  context.day = 18;
  const std::string pdf = folder.File("report.pdf");
  {
    // The inner block ends the painter and then the writer, in reverse order of declaration, so
    // the PDF is complete before it is copied or read.
    QPdfWriter writer(QString::fromStdString(pdf));
    // The pages are laid out over 11.25 by 14.7 inches.
    writer.setPageSize(QPageSize(QSizeF(11.5, 15.0), QPageSize::Inch));
    // Without margins the whole 11.5 by 15 inches can be drawn on: 3450 by 4500 dots at 300 dpi,
    // against 3375 by 4410 for the layout.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    QPainter painter(&writer);
    kw::reports::ui::QtReportSurface surface(painter, 1000.0, 300.0, 300.0);
    kw::calibration::DrawQuorvinPage1(surface, 100, context);
    // The same painter goes on to a second page. Without this call the graph page would be drawn
    // over the first one.
    writer.newPage();
    kw::calibration::DrawQuorvinGraphPage(surface, 100);
  }
  // The variable holds a target path for a copy that outlives the scratch folder. Overwriting is
  // asked for because copy_file otherwise fails on a second run with the same path.
  if (const char* keep = std::getenv("KESTROVA_KEEP_REPORT_PDF")) std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);
  // The dash sends the text to standard output, and -layout keeps words of one printed line
  // together, which the date searches need. A missing tool leaves the text empty, and the test is
  // then skipped.
  const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  if (text.empty()) GTEST_SKIP() << "pdftotext is not available";
  EXPECT_NE(text.find("Laboratory Calibration Test Report"), std::string::npos) << text;
  EXPECT_NE(text.find("23 - July - 2019"), std::string::npos) << text;
  EXPECT_NE(text.find("18 - December - 2026"), std::string::npos) << text;
  EXPECT_NE(text.find("FP1"), std::string::npos) << text;
  EXPECT_NE(text.find("Summary of Differences"), std::string::npos) << text;
  EXPECT_NE(text.find("Quorvin Report : Selected Output Signals"), std::string::npos) << text;
  kw::core::SetSettingsFilePath("");
}

}  // namespace
