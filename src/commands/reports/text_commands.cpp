/*
 * Gives script commands a shared set of font parameters and builds Make_Text_Annotation on top of
 * them. The base class converts in both directions between parameter texts and its font member.
 * The annotation command checks its parameters, loads the font, then finds a balloon by name in
 * the workspace's object list or adds one, and writes all settings to it. Its dialog path takes
 * the same parameters out as a value structure and writes the edited values back.
 */
#include "commands/reports/text_commands.h"

#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/reports/report_command_support.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "pipeline/command_catalogue.h"
#include "reports/balloon_item.h"
#include "reports/items/font_colour_names.h"
#include "workspace/document/document_globals.h"
#include "workspace/object_list.h"

using kw::reports::items::FontAlignmentFromText;
using kw::reports::items::FontColorFromName;
using kw::reports::items::FontColorToName;
using kw::reports::items::IsFontColorText;
using kw::reports::items::FontSizeFromText;
using kw::reports::items::FontSizeTooLargeLine;
using kw::reports::items::ReadFontSize;
using kw::reports::items::FontSizeParameterText;

CCommandWithFontBase::CCommandWithFontBase() {
  AddAliasedParameter({"FONT_NAME"}, "Arial", PARAM_TEXT, false);
  // FONT_SIZE and TEXT_SIZE are two names of one parameter, so a value set through either is read
  // through both.
  AddAliasedParameter({"FONT_SIZE", "TEXT_SIZE"}, "NORMAL", PARAM_TEXT, true);
  AddAliasedParameter({"FONT_BOLD"}, "FALSE", PARAM_SWITCH, true);
  AddAliasedParameter({"FONT_ITALIC"}, "FALSE", PARAM_SWITCH, true);
  AddAliasedParameter({"FONT_UNDERLINE"}, "FALSE", PARAM_SWITCH, true);
  AddAliasedParameter({"FONT_COLOR"}, "BLACK", PARAM_TEXT, true);
  AddAliasedParameter({"ALIGN_TOP"}, "TRUE", PARAM_SWITCH, true);
  AddAliasedParameter({"ALIGNMENT"}, "LEFT", PARAM_SWITCH, true);
}

namespace {
// A colour that is neither a name nor six hex digits would draw black without a word.
bool FontColourAccepted(CCommandProperties& p, CProcessingLog& log) {
  if (IsFontColorText(p.GetValue("FONT_COLOR"))) return true;
  log.AddText("\tError! Didn't recognize the FONT_COLOR!", LOG_ERROR);
  return false;
}
}  // namespace

// Runs each check even after a failure, so that one attempt logs all the font errors. The
// converted values land in a throwaway variable; ReadFontSettings converts them again when they
// are needed.
bool CCommandWithFontBase::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = true;
  int32_t unused = 0;
  if (!FontAlignmentFromText(p.GetValue("ALIGNMENT"), unused)) {
    log.AddText("\tError! - Alignment must be LEFT, RIGHT or CENTER!", LOG_ERROR);
    ok = false;
  }
  const kw::reports::items::FontSizeReading size = ReadFontSize(p.GetValue("FONT_SIZE"), unused);
  // A size that is too large gets a line of its own that quotes the value; the general message
  // covers the other refused readings.
  if (size == kw::reports::items::FontSizeReading::kTooLarge) {
    log.AddString(FontSizeTooLargeLine("FONT_SIZE", p.GetValue("FONT_SIZE")), LOG_ERROR);
    ok = false;
  } else if (size != kw::reports::items::FontSizeReading::kSize) {
    log.AddText("\tError! - Font size must be SMALL, NORMAL, LARGE or non zero font size!", LOG_ERROR);
    ok = false;
  }
  // The colour check stands left of && on purpose: with ok first, an earlier error would skip it
  // and its message would be lost.
  return FontColourAccepted(p, log) && ok;
}

// Copies the font parameters into the font member. It reports no errors itself, and it must run
// before font is used, as Execute and DialogValues do.
void CCommandWithFontBase::ReadFontSettings() {
  font.faceName = GetValue("FONT_NAME");
  const std::string size = GetValue("FONT_SIZE");
  FontSizeFromText(size, font.size);  // a size the check refused leaves the size as it is
  font.bold = GetBoolValue("FONT_BOLD");
  font.italic = GetBoolValue("FONT_ITALIC");
  font.underline = GetBoolValue("FONT_UNDERLINE");
  font.color = FontColorFromName(GetValue("FONT_COLOR"));
  font.alignTop = GetBoolValue("ALIGN_TOP");
  const std::string alignment = GetValue("ALIGNMENT");
  FontAlignmentFromText(alignment, font.alignment);
}

// The reverse of ReadFontSettings, but it works from the description passed in and leaves the font
// member alone. ALIGNMENT is written as its number, not as a word such as LEFT.
void CCommandWithFontBase::WriteFontSettings(const CFontItem& description) {
  SetValue("FONT_NAME", description.faceName);
  SetValue("FONT_SIZE", FontSizeParameterText(description.size));
  kw::events::SetParameterBool(*this, "FONT_BOLD", description.bold);
  kw::events::SetParameterBool(*this, "FONT_ITALIC", description.italic);
  kw::events::SetParameterBool(*this, "FONT_UNDERLINE", description.underline);
  kw::events::SetParameterBool(*this, "ALIGN_TOP", description.alignTop);
  kw::events::SetParameterInt(*this, "ALIGNMENT", description.alignment);
  SetValue("FONT_COLOR", FontColorToName(description.color));
}

// ============================== Make_Text_Annotation ==============================

CCommandReportMakeBalloonText::CCommandReportMakeBalloonText() {
  SetNames({"Make_Text_Annotation"});
  Description = "Create a new Text Annotation and insert into the report.";
  AddParameter("ANNOTATION_NAME", PARAM_TEXT, "", false);
  AddParameter("PAGE_NUMBER", PARAM_INT, "1", false);
  AddParameter("X_POS", PARAM_TEXT, "1", false);
  AddParameter("Y_POS", PARAM_TEXT, "1", false);
  AddParameter("BALLOON_TEXT", PARAM_TEXT, "", false);
  // An alias of FONT_SIZE: it merges into that parameter.
  AddParameter("TEXT_SIZE", PARAM_TEXT, "NORMAL", true);
  AddParameter("DRAW_BOX", PARAM_SWITCH, "TRUE", true);
  DescribeNumbers({"PAGE_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestPage));
  DescribeNumbers({"ENTITY_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumbers({"COLUMN_NUMBER", "ROW_NUMBER", "COLUMN_SPAN", "ROW_SPAN"},
                  kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestCellPlace));
  DescribeNumbers({"X_POS", "Y_POS"}, PlaceRule());
  // CheckParameters accepts places up to 100, so the largest percentage a balloon allows must not
  // be below that; lowering it stops the build here.
  static_assert(100 <= CBalloonReportItem::kLargestPercent, "a placed balloon is kept by the reader");
}

// Failures are collected, not returned at once, so a script with several wrong values gets a
// message for each.
bool CCommandReportMakeBalloonText::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = true;
  auto fail = [&](const char* message) {
    log.AddText(message, LOG_ERROR);
    ok = false;
  };
  if (p.GetValue("ANNOTATION_NAME").empty()) fail("\tError! ANNOTATION_NAME is a required parameter!");
  if (p.GetIntValue("PAGE_NUMBER") < 1) fail("\tError! PAGE_NUMBER must be greater than zero!");
  // Both ends of the range are accepted: 1 and 100 pass, while 0.5 and 100.5 are refused. The same
  // holds for Y_POS.
  const double x = p.GetRealValue("X_POS");
  if (x < 1 || x > 100) fail("\tError! X_POS must be greater than zero and less than 100!");
  const double y = p.GetRealValue("Y_POS");
  if (y < 1 || y > 100) fail("\tError! Y_POS must be greater than zero and less than 100!");
  if (p.GetValue("BALLOON_TEXT").empty()) fail("\tError! BALOON_TEXT must be entered!");
  // The size names in capitals, a size in points, or a size code as the balloon dialog writes it
  // (-4 for its HUGE).
  const std::string size = p.GetValue("TEXT_SIZE");
  // Receives the size as a number. A negative code is accepted only if the text itself was typed
  // as that number: "-4" read as -4 passes, but another text that reads as a negative code is
  // refused unless it is one of the three names below.
  int32_t code = 0;
  // These names match in capitals only and skip the checks on the reading.
  const bool named = size == "SMALL" || size == "NORMAL" || size == "LARGE";
  const kw::reports::items::FontSizeReading reading = ReadFontSize(size, code);
  if (!named && reading == kw::reports::items::FontSizeReading::kTooLarge) {
    log.AddString(FontSizeTooLargeLine("TEXT_SIZE", size), LOG_ERROR);
    ok = false;
  } else if (!named && (reading != kw::reports::items::FontSizeReading::kSize ||
                        (code < 0 && kw::core::TypedWholeNumber(size) != code))) {
    fail("\tError! TEXT_SIZE must be one of: SMALL, NORMAL or LARGE");
  }
  return FontColourAccepted(p, log) && ok;
}

// Running it again with the same annotation name updates the existing balloon instead of adding a
// second. It returns true on each path, so an error shows in the log and not in the result.
bool CCommandReportMakeBalloonText::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string name = GetValue("ANNOTATION_NAME");
  const int32_t page = GetIntValue("PAGE_NUMBER");
  const auto x = static_cast<float>(GetDoubleValue("X_POS"));
  const auto y = static_cast<float>(GetDoubleValue("Y_POS"));
  const std::string text = GetValue("BALLOON_TEXT");
  const bool box = GetBoolValue("DRAW_BOX");
  // Must come before the font member is copied into the balloon further down.
  ReadFontSettings();
  CBalloonReportItem* balloon = nullptr;
  if (g_pObjList != nullptr) {
    // The list holds other kinds of objects as well, which the cast turns into null and the loop
    // passes over. The search stops at the first balloon whose name matches, ignoring case.
    for (int32_t i = 0; i < g_pObjList->GetSize() && balloon == nullptr; ++i) {
      auto* candidate = dynamic_cast<CBalloonReportItem*>(g_pObjList->GetAt(i));
      if (candidate != nullptr && CompareNoCase(candidate->annotationName, name) == 0) balloon = candidate;
    }
  }
  if (balloon == nullptr) {
    if (g_pObjList == nullptr) {
      log.AddText("\tError! Make_Text_Annotation: there is no workspace to hold the balloon.", LOG_ERROR);
      return true;
    }
    auto made = std::make_unique<CBalloonReportItem>();
    made->annotationName = name;
    // Whole-number forms of the place, set only when the balloon is created; 12.5 becomes 13.
    made->legacyXPercent = static_cast<int32_t>(std::lround(x));
    made->legacyYPercent = static_cast<int32_t>(std::lround(y));
    // The plain pointer is taken before the move, because made is empty once the list owns the
    // balloon.
    balloon = made.get();
    g_pObjList->Add(std::move(made));
  }
  // From here on a found balloon and a new one are treated alike, so each of these settings is
  // overwritten on an update.
  balloon->xPercent = x;
  balloon->yPercent = y;
  balloon->page = page;
  balloon->balloonText = text;
  balloon->drawBox = box;
  // The cast limits the assignment to the font part of the balloon; its name, place and text are
  // not touched.
  static_cast<CFontItem&>(*balloon) = font;
  kw::commands::reports::RefreshReportPage(page, true);
  kw::commands::reports::ReportChanged();
  return true;
}

// The place is passed both as text and as numbers. The text keeps the way it was written, such as
// "12.50", and is what ApplyDialogValues stores again. The font member is refreshed from the
// parameters on the way.
BalloonTextValues CCommandReportMakeBalloonText::DialogValues() {
  ReadFontSettings();
  BalloonTextValues v;
  v.font = font;
  v.page = GetIntValue("PAGE_NUMBER");
  v.text = GetValue("BALLOON_TEXT");
  v.identifier = GetValue("ANNOTATION_NAME");
  v.drawBox = GetBoolValue("DRAW_BOX");
  v.xText = GetValue("X_POS");
  v.yText = GetValue("Y_POS");
  v.xPercent = static_cast<float>(GetDoubleValue("X_POS"));
  v.yPercent = static_cast<float>(GetDoubleValue("Y_POS"));
  return v;
}

// Sets the font member and the parameters together so that they agree. The place is taken from
// xText and yText; xPercent and yPercent are not read here.
void CCommandReportMakeBalloonText::ApplyDialogValues(const BalloonTextValues& v) {
  font = v.font;
  WriteFontSettings(v.font);
  kw::events::SetParameterInt(*this, "PAGE_NUMBER", v.page);
  SetValue("X_POS", v.xText);
  SetValue("Y_POS", v.yText);
  SetValue("BALLOON_TEXT", v.text);
  SetValue("ANNOTATION_NAME", v.identifier);
  kw::events::SetParameterBool(*this, "DRAW_BOX", v.drawBox);
  // Comes last, after each parameter has its new value.
  RefreshScriptText();
}

// Hands the dialog helper the present values and a callback that writes edited ones back to the
// command; the result is the helper's own.
bool CCommandReportMakeBalloonText::EditParameters() {
  return kw::events::EditThroughDialog<BalloonTextValues, CCommandReportMakeBalloonText>(
      *this, DialogValues(), [](CCommandReportMakeBalloonText& c, const BalloonTextValues& v) { c.ApplyDialogValues(v); });
}
