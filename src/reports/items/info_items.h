// The laboratory and subject information items of a report page. The laboratory item prints the
// laboratory's particulars from the "RegInfo" settings, read again at every draw, with the logo;
// only its place is stored. The subject item prints a form of subject particulars stored in the
// item itself; values not given print as underscores.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reports/laboratory_information.h"
#include "reports/report_item.h"

class RecordIo;

class CLaboratoryInfoItem : public CReportItem,
                            public CInteractiveGraphViewItem,
                            public kw::reports::LaboratoryInformation {
  KW_DECLARE_DYNCREATE(CLaboratoryInfoItem);

 public:
  // Kind 3 with the settings read.
  CLaboratoryInfoItem();
  void LoadSettings();

  void RefreshData() override {}
  bool SerializeRaw(CRawStream& stream) override;
  void Serialize(CArchive& ar) override;
  void SerializeTemplateRaw(CRawStream& stream) override;
  void SerializeTemplate(CArchive& ar) override;
  void SerializeRecords(RecordIo& io);

  void AppendListRows(std::vector<ListRow>& rows) override;
  void CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) override;
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;
  // The text block: the collector line, then each particular that is set; lines counts those.
  std::string BuildText(int32_t& lines) const;

  // The page draws the particulars itself: the page needs no laboratory line.
  bool ShowsLaboratoryInformation() const override { return true; }
};

class CSubjectInfoItem : public CReportItem, public CInteractiveGraphViewItem {
  KW_DECLARE_DYNCREATE(CSubjectInfoItem);

 public:
  CSubjectInfoItem() { kind = 3; }

  void RefreshData() override {}
  bool SerializeRaw(CRawStream& stream) override;
  void Serialize(CArchive& ar) override;
  void SerializeTemplateRaw(CRawStream& stream) override;
  void SerializeTemplate(CArchive& ar) override;
  void SerializeRecords(RecordIo& io);

  void AppendListRows(std::vector<ListRow>& rows) override;
  void CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) override;
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;
  // The texts of the form's lines, in drawing order (name, subject id, height, weight, sex,
  // birth date, test date).
  std::vector<std::string> FormTexts() const;

  std::string title;
  std::string firstName;
  std::string middleInitial;
  std::string lastName;
  std::string subjectId;
  int32_t birthMonth = 0;
  int32_t birthDay = 0;
  int32_t birthYear = 0;
  int32_t testMonth = 0;
  int32_t testDay = 0;
  int32_t testYear = 0;
  bool male = false;
  bool female = false;
  float heightMetres = 0.0f;
  float weightKilograms = 0.0f;
  std::string diagnosis;
  std::string testConditions;
};

namespace kw::reports::items {
// Links both classes to their kind codes.
void LinkInfoItemClasses();
}  // namespace kw::reports::items
