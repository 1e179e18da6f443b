/*
 * Three script commands change a report's page options, its page titles and the file tags in its
 * elements. Each Execute stops with false when ParametersAccepted refuses the parameters. The
 * first two work on g_pReportView when there is one and otherwise fall back to g_pReport; the
 * third hands its work to a search engine object, page by page. Set_Report_Options depends on its
 * order: orientation and paper are stored first, because the margins are then judged against the
 * page size they give, and the page is recomputed last.
 */
#include "commands/reports/report_options_commands.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "commands/reports/report_command_support.h"
#include "core/processing_log.h"
#include "core/program_messages.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/text_fold.h"
#include "pipeline/interaction.h"
#include "reports/items/report_options.h"
#include "reports/items/report_search_replace.h"
#include "reports/page_view.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/report_section.h"

using kw::data::EqualsNoCase;
using kw::reports::CInteractiveGraphView;

namespace {

// Compared exactly with the parameter text, so an empty value is not "keep": it counts as given,
// and an empty tag line or laboratory entry overwrites the old one.
constexpr const char* kKeep = "-";

// The laboratory parameters in the order of the "RegInfo" keys they write (LabName1 has none).
struct LabParameter {
  // The name under which the constructor registers the parameter and Execute reads it back.
  const char* parameter;
  const char* key;
};
// The constructor and Execute both loop over this table, so a new row adds the script parameter
// and its storage together.
constexpr LabParameter kLabParameters[] = {
    {"COLLECTOR", "RegUser"},        {"FACILITY_LINE_2", "LabName2"}, {"ADDRESS_LINE_1", "LabAddress1"},
    {"ADDRESS_LINE_2", "LabAddress2"}, {"ADDRESS_LINE_3", "LabAddress3"}, {"PHONE", "LabPhone1"},
    {"FAX", "LabPhone2"},            {"NOTES_LINE_1", "LabMisc1"},    {"NOTES_LINE_2", "LabMisc2"},
    {"NOTES_LINE_3", "LabMisc3"},    {"LOGO", "LogoPath"}};
// Execute pairs these by index with its array of margin fields, so the order top, bottom, left,
// right must stay the same in both; index 2, for example, reads MARGIN_LEFT into margins.left.
constexpr const char* kMarginParameters[] = {"MARGIN_TOP", "MARGIN_BOTTOM", "MARGIN_LEFT", "MARGIN_RIGHT"};

// Turns the paper name into the code kept in paperKind, which PaperPageSize takes. Case is ignored
// but blanks are not trimmed here. An unknown name gives -1, which the caller must test for before
// storing it.
int32_t PaperKindOf(const std::string& text) {
  if (EqualsNoCase(text, "LETTER")) return 0;
  if (EqualsNoCase(text, "LEGAL")) return 1;
  if (EqualsNoCase(text, "A4")) return 2;
  return -1;
}

}  // namespace

// ============================== Set_Report_Options ==============================

CCommandReportOptions::CCommandReportOptions() {
  SetNames({"Set_Report_Options"});
  Description = std::string("\tPAGE_LAYOUT= PORTRAIT or LANDSCAPE") + "\tSee Report Options popup dlg for option values.  " +
                "Remove '-' to clear, or set option to new value.";
  // The default here is LANDSCAPE and not "-", so a command left at its defaults turns the report
  // to landscape; "-" has to be written to keep the orientation.
  AddParameter("PAGE_LAYOUT", PARAM_TEXT, "LANDSCAPE", true);
  AddParameter("PAPER_SIZE", PARAM_TEXT, kKeep, true);
  for (const LabParameter& lab : kLabParameters) AddParameter(lab.parameter, PARAM_TEXT, kKeep, true);
  for (const char* margin : kMarginParameters) {
    AddParameter(margin, PARAM_TEXT, kKeep, true);
    DescribeNumber(margin, kw::pipeline::RealNumber().OrWords(kKeep));  // inches, or "-" to keep the margin
  }
  AddParameter("PAGE_NUMBER_POSITION", PARAM_TEXT, kKeep, true);
  AddParameter("PAGE_NUMBER_ALIGNMENT", PARAM_TEXT, kKeep, true);
  AddParameter("PAGE_TAG_LINE_2", PARAM_TEXT, kKeep, false);
  AddParameter("PAGE_TAG_LINE_3", PARAM_TEXT, kKeep, false);
  AddParameter("PAGE_TAG_LINE_4", PARAM_TEXT, kKeep, false);
}

// An unknown option value is logged and skipped while the remaining options are still applied.
// Orientation, paper and margins need a report view; page numbers and tag lines need only a
// report, and the laboratory entries need neither.
bool CCommandReportOptions::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  CInteractiveGraphView* view = g_pReportView;
  // May still be null when neither global is set, so each later use of report tests it first.
  CReport* report = view != nullptr ? view : g_pReport;
  auto given = [&](const char* name) { return GetValue(name) != kKeep; };

  // The orientation of the report's pages.
  const std::string layout = GetValue("PAGE_LAYOUT");
  // Three states are needed: true for portrait, false for landscape, and no value when the
  // orientation is to stay as it is.
  std::optional<bool> portrait;
  if (EqualsNoCase(layout, "PORTRAIT")) {
    portrait = true;
  } else if (EqualsNoCase(layout, "LANDSCAPE")) {
    portrait = false;
  } else if (layout != kKeep) {
    log.AddString("\tWarning! Unknown value for PAGE_LAYOUT, use PORTRAIT or LANDSCAPE; the orientation is left as it is.",
                  LOG_WARNING);
  }
  // The logged line is read back from the view, so it shows the orientation in force even when
  // PAGE_LAYOUT was "-" or unknown.
  if (view != nullptr) {
    if (portrait) view->SetModePortrait(kModeReport, *portrait);
    log.AddString(view->IsModePortrait(kModeReport) ? "\tPAGE_LAYOUT= PORTRAIT" : "\tPAGE_LAYOUT= LANDSCAPE",
                  LOG_INFORMATION);
  }
  log.AddString("\tCommand completed successfully", LOG_INFORMATION);

  // These go to the profile and not into the report object, which is why no view or report is
  // needed.
  for (const LabParameter& lab : kLabParameters) {
    if (given(lab.parameter)) WriteProfileStdString(kw::reports::items::kLabSection, lab.key, GetValue(lab.parameter));
  }

  bool pageGiven = portrait.has_value();
  if (given("PAPER_SIZE")) {
    const int32_t paper = PaperKindOf(GetValue("PAPER_SIZE"));
    if (paper < 0) {
      log.AddString("ERROR: Unkown option for PAPER_SIZE, use LETTER, LEGAL or A4\n", LOG_PLAIN);
    } else if (view != nullptr) {
      view->paperKind = paper;
      pageGiven = true;
    }
  }
  if (view != nullptr) {
    // The margins are edited in a copy, starting from the present ones, so a side left at "-"
    // keeps its value and a refused set leaves the view untouched.
    CInteractiveGraphView::Margins margins = view->reportMargins;
    int32_t* sides[] = {&margins.top, &margins.bottom, &margins.left, &margins.right};
    bool marginsGiven = false;
    for (size_t i = 0; i < 4; ++i) {
      if (!given(kMarginParameters[i])) continue;
      *sides[i] = kw::reports::items::InchesToUnits(GetRealValue(kMarginParameters[i]));
      marginsGiven = true;
    }
    // Margins that leave no room on the page would draw its items turned inside out: refused.
    const kw::reports::PagePoint page = kw::reports::PaperPageSize(view->paperKind, !view->IsModePortrait(kModeReport));
    // Margins and page sizes are in units of 1440 to the inch: 720 units are logged as "0.50 in".
    auto inches = [](int32_t units) { return FormatStdString("%.2f in", units / 1440.0); };
    bool room = true;
    // Margins that exactly fill the width are refused too: on a page 12240 units wide, 6000 left
    // and 6240 right leave nothing. The test runs only if this command gave a margin, and it
    // counts the sides that were kept as well.
    if (marginsGiven && margins.left + margins.right >= page.x) {
      log.AddMessageArgs(kw::messages::kMarginsLeaveNoRoom, inches(margins.left) + " left and " + inches(margins.right) + " right",
                         inches(page.x) + " wide");
      room = false;
    }
    // Tested apart from the width, so that one run can report both directions.
    if (marginsGiven && margins.top + margins.bottom >= page.y) {
      log.AddMessageArgs(kw::messages::kMarginsLeaveNoRoom, inches(margins.top) + " top and " + inches(margins.bottom) + " bottom",
                         inches(page.y) + " high");
      room = false;
    }
    // All four sides are taken together or not at all; one bad direction also holds back the good
    // one.
    if (marginsGiven && room) {
      view->reportMargins = margins;
      pageGiven = true;
    }
  }
  // The margin block above is skipped without a view, so this loop only finds out whether a margin
  // was asked for, to decide on the warning below.
  for (size_t i = 0; i < 4 && view == nullptr; ++i) pageGiven = pageGiven || given(kMarginParameters[i]);
  if (view == nullptr && pageGiven)
    log.AddString("\tWarning! There is no report view: the paper, orientation and margins were not set.", LOG_WARNING);

  if (given("PAGE_NUMBER_POSITION")) {
    const std::string text = TrimmedBlanks(GetValue("PAGE_NUMBER_POSITION"));
    // Stored as 1 for the bottom and 0 for the top. The text is checked even without a report, so
    // a wrong word is still logged.
    if (EqualsNoCase(text, "BOTTOM") || EqualsNoCase(text, "TOP")) {
      if (report != nullptr) report->pageNumberPosition = EqualsNoCase(text, "BOTTOM") ? 1 : 0;
    } else {
      log.AddString("ERROR: Unknown option for PAGE_NUMBER_POSITION, use TOP or BOTTOM\n", LOG_PLAIN);
    }
  }
  if (given("PAGE_NUMBER_ALIGNMENT")) {
    const std::string text = TrimmedBlanks(GetValue("PAGE_NUMBER_ALIGNMENT"));
    // Stays -1 when no word matches; the stored codes are 0 for right, 1 for centre and 2 for
    // left.
    int32_t alignment = -1;
    if (EqualsNoCase(text, "RIGHT")) alignment = 0;
    if (EqualsNoCase(text, "CENTER")) alignment = 1;
    if (EqualsNoCase(text, "LEFT")) alignment = 2;
    if (alignment < 0) {
      log.AddString("ERROR: Unknown option for PAGE_NUMBER_ALIGNMENT, use RIGHT, CENTER or LEFT\n", LOG_PLAIN);
    } else if (report != nullptr) {
      report->pageNumberAlignment = alignment;
    }
  }
  if (report != nullptr) {
    if (given("PAGE_TAG_LINE_2")) report->pageTagLine2 = GetValue("PAGE_TAG_LINE_2");
    if (given("PAGE_TAG_LINE_3")) report->pageTagLine3 = GetValue("PAGE_TAG_LINE_3");
    if (given("PAGE_TAG_LINE_4")) report->pageTagLine4 = GetValue("PAGE_TAG_LINE_4");
  }

  // The page of the report mode from the paper, orientation and margins now set.
  if (view != nullptr) {
    // Runs whenever there is a view, even if each page option was "-", and must follow the changes
    // to orientation, paper and margins above.
    view->ApplyReportPaper();
    const kw::reports::PagePoint size = kw::reports::PaperPageSize(view->paperKind, !view->IsModePortrait(kModeReport));
    const CInteractiveGraphView::Margins& m = view->reportMargins;
    bool rebuild = true;
    if (kw::reports::items::PrintBoundsExceeded(view->paperKind, view->IsModePortrait(kModeReport), size.x, size.y,
                                                {m.top, m.bottom, m.left, m.right})) {
      // No answer counts as consent, but leaves a warning in the log. An answer of false skips
      // only the rebuild below; the paper and margins already stored stay.
      const std::optional<bool> answer =
          kw::pipeline::PipelineInteraction().AskOkCancel(kw::reports::items::kPrintBoundsQuestion);
      if (!answer) {
        log.AddString("\tWarning! Print boundries exceed usable page area using the current Paper Size and Margins "
                      "settings. Unpredicatable printing may result.",
                      LOG_WARNING);
      }
      rebuild = answer.value_or(true);
    }
    // The page image is rebuilt only while the view is in report mode; in another mode the new
    // settings are just stored.
    if (rebuild && CInteractiveGraphView::Mode() == kModeReport) view->RebuildPageImage();
  }
  kw::commands::reports::ReportChanged();
  return true;
}

// ============================== Set_Report_Page_Title ==============================

CCommandReportPageTitle::CCommandReportPageTitle() {
  SetNames({"Set_Report_Page_Title"});
  Description = "Set the Title of a Report Page.";
  // Held as text with an empty default, so that Execute can tell a missing page number from a
  // given one.
  AddParameter("PAGE_NUMBER", PARAM_TEXT, "", true);
  AddParameter("PAGE_TITLE", PARAM_TEXT, "", true);
  DescribeNumber("PAGE_NUMBER", kw::pipeline::WholeNumber().AtLeast(1));
}

// The checks come before the first change, so a refused call leaves the titles as they were.
bool CCommandReportPageTitle::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  if (GetValue("PAGE_NUMBER").empty()) {
    log.AddString("\tError! Processing aborted because Page_Number was not specified", LOG_INFORMATION);
    return false;
  }
  const int32_t page = GetIntValue("PAGE_NUMBER");
  log.AddString(FormatStdString("\tPage_Number = %d", page), LOG_INFORMATION);
  // The upper bound also limits how far the title list below can be grown: page 1000 needs 1001
  // entries.
  if (page < 1 || page > kHighestTitledPage) {
    log.AddString(FormatStdString("\tError! PAGE_NUMBER must be a page from 1 to %d.", kHighestTitledPage), LOG_ERROR);
    return false;
  }
  const std::string title = GetValue("PAGE_TITLE");
  log.AddString("\tPage_Title = " + title, LOG_INFORMATION);
  CReport* report = g_pReportView != nullptr ? g_pReportView : g_pReport;
  if (report == nullptr) {
    log.AddString("\tError! Set_Report_Page_Title: there is no report to title.", LOG_ERROR);
    return false;
  }
  // Titles are indexed by the page number itself, and this command never writes entry 0. Titling
  // page 3 in an empty list grows it to four entries and fills the last. The list is never
  // shortened, so titles of later pages survive.
  if (report->pageTitles.size() < static_cast<size_t>(page) + 1) report->pageTitles.resize(static_cast<size_t>(page) + 1);
  report->pageTitles[static_cast<size_t>(page)] = title;
  log.AddString("\tCommand completed successfully", LOG_INFORMATION);
  kw::commands::reports::RefreshReportItemList();
  kw::commands::reports::ReportChanged();
  return true;
}

// ============================== Search_and_Replace_Tags ==============================

CCommandReportSearchReplaceTag::CCommandReportSearchReplaceTag() {
  SetNames({"Search_and_Replace_Tags"});
  Description =
      "Search and Replace file tags in the report elements.\n A PAGE_NUMBER of '0' will search and replace on all pages.";
  AddParameter("PAGE_NUMBER", PARAM_INT, "0", false);
  AddParameter("FIND_TAG", PARAM_TEXT, "", false);
  AddParameter("REPLACE_WITH_TAG", PARAM_TEXT, "", false);
  DescribeNumber("PAGE_NUMBER", kw::pipeline::WholeNumber().List().AtLeast(0));  // 0: every page
}

// The tag pair is registered once and the same engine is then run for each listed page. An empty
// page list changes nothing and still returns true.
bool CCommandReportSearchReplaceTag::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  std::vector<int> pages;
  GetIntListValue("PAGE_NUMBER", pages);
  kw::reports::items::CReportItemSearchReplace engine;
  std::string message;
  if (!engine.AddTagPair(GetValue("FIND_TAG"), GetValue("REPLACE_WITH_TAG"), message)) {
    log.AddString("\tError! Search_and_Replace_Tags: FIND_TAG and REPLACE_WITH_TAG must both be given.", LOG_ERROR);
    return false;
  }
  for (int page : pages) {
    if (page < 0) continue;
    // Both fields are set on each pass because the engine is reused.
    engine.pageNumber = page;
    engine.entireReport = page == 0;
    engine.ApplyReplacements();
    // Page 0 has covered the whole report, so the rest of the list is dropped: for 2, 0 and 5,
    // page 2 is searched, then the entire report, and 5 is not visited separately.
    if (page == 0) break;
  }
  return true;
}
