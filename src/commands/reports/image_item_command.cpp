/*
 * Places a picture in the report's page grid, or changes the image item already found there.
 * Execute checks the parameters, turns the place from counting from 1 to counting from 0, finds or
 * makes the item, loads the picture and then refreshes the page. The dialog path uses the same
 * conversion in both directions, through DialogValues and ApplyDialogValues. New items belong to
 * the workspace's object list, g_pObjList.
 */
#include "commands/reports/image_item_command.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/reports/report_command_support.h"
#include "core/processing_log.h"
#include "platform/file_access.h"
#include "reports/image_item.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/object_list.h"

namespace {
// Execute reads its values by position in this list, rows before columns, so the order here and
// the indexes there must change together.
constexpr const char* kImagePlaceNames[] = {"PAGE_NUMBER", "ROW_NUMBER", "COLUMN_NUMBER", "ROW_SPAN", "COLUMN_SPAN"};
}  // namespace

CCommandReportAddBitmap::CCommandReportAddBitmap() {
  SetNames({"Make_Image_Item"});
  Description = "Add/Modify a report image (.png, .jpg, .gif, .bmp) item.";
  AddParameter("IMAGE_FILE", PARAM_TEXT, "", true);
  AddParameter("PAGE_NUMBER", PARAM_INT, "1", false);
  AddParameter("COLUMN_NUMBER", PARAM_INT, "1", false);
  AddParameter("ROW_NUMBER", PARAM_INT, "1", false);
  AddParameter("COLUMN_SPAN", PARAM_INT, "1", true);
  AddParameter("ROW_SPAN", PARAM_INT, "1", true);
  DescribeNumbers({"PAGE_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestPage));
  DescribeNumbers({"ENTITY_NUMBER"}, kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumbers({"COLUMN_NUMBER", "ROW_NUMBER", "COLUMN_SPAN", "ROW_SPAN"},
                  kw::pipeline::WholeNumber().AtLeast(1).AtMost(CInteractiveGraphViewItem::kLargestCellPlace));
}

// A missing file name ends the check at once; bad places are collected, so each one is logged.
bool CCommandReportAddBitmap::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  if (p.GetValue("IMAGE_FILE").empty()) {
    log.AddMessage(24098);
    return false;
  }
  bool ok = true;
  for (const char* name : kImagePlaceNames) {
    if (p.GetIntValue(name) <= 0) {
      log.AddMessageArg(24040, name);
      ok = false;
    }
  }
  return ok;
}

bool CCommandReportAddBitmap::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string file = GetValue("IMAGE_FILE");
  log.AddMessageArg(24097, file);
  int32_t values[5] = {};
  for (size_t i = 0; i < 5; ++i) {
    values[i] = GetIntValue(kImagePlaceNames[i]);
    log.AddMessageArgs(24100, kImagePlaceNames[i], GetValue(kImagePlaceNames[i]));
  }
  const int32_t page = values[0];
  // The items store places from 0 and spans as extents: ROW_NUMBER 2 with ROW_SPAN 3 gives row 1
  // and extent 2. The page keeps its count from 1.
  const int32_t row = values[1] - 1;
  const int32_t column = values[2] - 1;
  const int32_t rowExtent = values[3] - 1;
  const int32_t columnExtent = values[4] - 1;
  CInteractiveGraphViewItem* found = kw::reports::FindReportItemAt(page, column, row, columnExtent, rowExtent);
  // The cast gives null both for an empty place and for an item of another kind; only found tells
  // them apart. Another kind of item is left untouched.
  auto* image = dynamic_cast<CBitmapReportItem*>(found);
  if (found != nullptr && image == nullptr) {
    log.AddText("\tWarning! No changes made because report location specified is not an image report item.",
                LOG_WARNING);
    return false;
  }
  if (image == nullptr) {
    if (g_pObjList == nullptr) {
      log.AddText("\tError! Make_Image_Item: there is no workspace to hold the image.", LOG_ERROR);
      return false;
    }
    auto made = std::make_unique<CBitmapReportItem>();
    // The plain pointer is taken before ownership moves to the list, and is used below to fill the
    // item in.
    image = made.get();
    g_pObjList->Add(std::move(made));
  }
  image->page = page;
  image->column = column;
  image->row = row;
  image->columnSpan = columnExtent;
  image->rowSpan = rowExtent;
  image->imageFile = file;
  // The outcome only chooses the message. The item keeps its place and file name even when no
  // picture could be loaded, and the command still returns true.
  kw::reports::PictureLoad outcome = kw::reports::PictureLoad::kLoaded;
  image->LoadImageFromFile(&outcome);
  kw::commands::reports::RefreshReportPage(page, false);
  kw::commands::reports::ReportChanged();
  if (outcome == kw::reports::PictureLoad::kNotFound) {
    log.AddString("\tWarning! Image file " + file + " was not found; the item shows no picture.", LOG_WARNING);
  } else if (outcome == kw::reports::PictureLoad::kUnreadable) {
    // A file that is there but no file to read says what it is.
    const std::string why = kw::platform::WhyFileUnreadable(file);
    log.AddString("\tWarning! Image file " + file + " cannot be loaded" + (why.empty() ? "" : ": it " + why) +
                      "; the item shows no picture.",
                  LOG_WARNING);
  } else {
    log.AddMessage(24058);
  }
  return true;
}

// The inverse of ApplyDialogValues: COLUMN_NUMBER 2 with COLUMN_SPAN 3 shows as column 1 and
// extent 2, and is written back as 2 and 3.
ImageItemValues CCommandReportAddBitmap::DialogValues() const {
  ImageItemValues v;
  v.imageFile = GetValue("IMAGE_FILE");
  v.page = GetIntValue("PAGE_NUMBER");
  v.column = GetIntValue("COLUMN_NUMBER") - 1;
  v.row = GetIntValue("ROW_NUMBER") - 1;
  v.columnExtent = GetIntValue("COLUMN_SPAN") - 1;
  v.rowExtent = GetIntValue("ROW_SPAN") - 1;
  return v;
}

void CCommandReportAddBitmap::ApplyDialogValues(const ImageItemValues& v) {
  SetValue("IMAGE_FILE", v.imageFile);
  kw::events::SetParameterInt(*this, "PAGE_NUMBER", v.page);
  kw::events::SetParameterInt(*this, "COLUMN_NUMBER", v.column + 1);
  kw::events::SetParameterInt(*this, "ROW_NUMBER", v.row + 1);
  kw::events::SetParameterInt(*this, "COLUMN_SPAN", v.columnExtent + 1);
  kw::events::SetParameterInt(*this, "ROW_SPAN", v.rowExtent + 1);
  // Comes last, so that the script text is rebuilt from the complete set of new values.
  RefreshScriptText();
}

bool CCommandReportAddBitmap::EditParameters() {
  return kw::events::EditThroughDialog<ImageItemValues, CCommandReportAddBitmap>(
      *this, DialogValues(), [](CCommandReportAddBitmap& c, const ImageItemValues& v) { c.ApplyDialogValues(v); });
}
