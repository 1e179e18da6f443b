// The image item: a picture in a cell of the report page grid, fitted into the item's rectangle
// with its aspect kept, with an optional caption above or below it. A workspace stores the
// picture's pixels (a packed bitmap), so its images show without their files; a report template
// stores the file path and loads the picture again when it is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reports/report_image.h"
#include "reports/report_item.h"
#include "reports/report_table.h"

class RecordIo;

class CBitmapReportItem : public CReportItem, public CInteractiveGraphViewItem, public CFontItem {
  KW_DECLARE_DYNCREATE(CBitmapReportItem);

 public:
  CBitmapReportItem() = default;

  // --- CReportItem ---
  void RefreshData() override {}
  bool SerializeRaw(CRawStream& stream) override;
  void Serialize(CArchive& ar) override;
  void SerializeTemplateRaw(CRawStream& stream) override;
  void SerializeTemplate(CArchive& ar) override;
  void SerializeRecords(RecordIo& io, bool templateFlavour);

  // Loads imageFile into image (empty when it cannot be read), drops the stored bitmap and draws
  // from the file from now on. True; outcome tells how the read went.
  bool LoadImageFromFile(kw::reports::PictureLoad* outcome = nullptr);

  // --- Page item ---
  void AppendListRows(std::vector<ListRow>& rows) override;
  void CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) override;
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;

  // The picture drawn and stored: image when imageFromFile, else bitmap; null when none.
  const kw::reports::ReportImage* Picture() const;

  std::string imageFile;
  std::string caption;
  // The picture rebuilt from the pixels a workspace stored (none when none were stored).
  std::optional<kw::reports::ReportImage> bitmap;
  // The picture loaded from imageFile (empty when it could not be read).
  std::optional<kw::reports::ReportImage> image;
  bool imageFromFile = false;

 private:
  void ReadPicture(RecordIo& io, int32_t version, int32_t legacyCount, bool templateFlavour);
  bool invalidBitmapReported_ = false;
};
