// The text balloon: a free-floating text on a report page, placed at a position in percent of the
// page, optionally in a white box with an outline and a grey shadow. Drawn after every other item
// of its page; it takes no grid cell and no hit test.
#pragma once

#include <cstdint>
#include <string>

#include "reports/report_item.h"
#include "reports/report_table.h"

class RecordIo;

class CBalloonReportItem : public CReportItem, public CInteractiveGraphViewItem, public CFontItem {
  KW_DECLARE_DYNCREATE(CBalloonReportItem);

 public:
  CBalloonReportItem() = default;

  // --- CReportItem ---
  void RefreshData() override {}
  bool SerializeRaw(CRawStream& stream) override;
  void Serialize(CArchive& ar) override;
  void SerializeTemplateRaw(CRawStream& stream) override;
  void SerializeTemplate(CArchive& ar) override;
  // Both flavours, workspace and template alike (the page offset is added when reading).
  void SerializeRecords(RecordIo& io);

  // --- Page item ---
  void AppendListRows(std::vector<ListRow>& rows) override;
  void CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) override;
  // CloneToPage with the given date stamp in the copy's name.
  void CloneToPageStamped(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage,
                          const std::string& stamp) const;
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;
  bool IsFreeFloating() const override { return true; }

  // The text's rectangle when drawn at the zoom (before the box is added).
  CRect TextRectangle(kw::reports::ReportSurface& surface, int32_t zoomPercent) const;

  std::string annotationName;
  std::string balloonText;
  int32_t legacyXPercent = 1;
  int32_t legacyYPercent = 1;
  bool drawBox = true;
  float xPercent = 0.0f;
  float yPercent = 0.0f;

  // The largest place of a balloon, in percent of the page: ten pages across. A larger one
  // overflows the measures of the text it draws, and the reader refuses it. (A negative place is
  // not kept either: the reader takes the whole legacy percent for it.)
  static constexpr float kLargestPercent = 1000.0f;
};

namespace kw::reports {
// The year, the two-digit month and day, then hour, minute and second without zero padding.
std::string FormatDateStamp(int year, int month, int day, int hour, int minute, int second);
// The date stamp of the current local time.
std::string CurrentDateStamp();
}  // namespace kw::reports
