// The report section of a workspace file and of a report template: the page counts and titles,
// the page tag line, the page-number options and the per-mode page rectangles. The report view
// derives from CReport; the document creates a stand-alone one while there is no view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/persistent_object.h"

class CArchive;
class CRawStream;
class KWObject;
class RecordIo;

// The largest page coordinate, in page units: some 700 inches. A larger one overflows the measures
// of the items drawn on the page; the reader refuses it, and what sets a page size holds it to it.
inline constexpr int32_t kLargestReportPageUnits = 1000000;
constexpr bool HoldsReportPageUnits(double units) {
  return units >= -kLargestReportPageUnits && units <= kLargestReportPageUnits;
}

struct ReportPageRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const ReportPageRect&) const = default;
};

class CReport : public KWSerializeObject {
 public:
  CReport() = default;
  virtual ~CReport() = default;

  void Serialize(CArchive& ar);
  void SerializeRaw(CRawStream& stream);
  void SerializeRecords(RecordIo& io);

  // Empties the lists the workspace clearing resets (the page lists back to their placeholder).
  void ClearItemReferences();

  std::vector<int32_t> pageItemCounts;
  std::vector<std::string> pageTitles;
  std::string pageTagLine2;
  std::string pageTagLine3;
  std::string pageTagLine4;
  bool omitFooterOnFirstPage = false;
  bool showPageNumbers = false;
  int32_t pageNumberPosition = 0;
  int32_t pageNumberAlignment = 0;
  int32_t pageNumberFormat = 0;
  std::string reportTexts[4];
  std::vector<ReportPageRect> modePageRects;
  std::vector<bool> modeLandscape;
  std::vector<bool> modePortrait;
};

// Whether an object of the workspace list is a report page item, which a read of a report section
// with pages removes before the new items arrive. The report library installs the rule (items of
// the report kind); until then every report item of the object records is one.
using ReportPageItemRule = bool (*)(const KWObject& object);
void SetReportPageItemRule(ReportPageItemRule rule);

// The current report (null until the document or the report view creates one).
extern CReport* g_pReport;
// The highest page number of the existing report items while a template is appended, else 0.
extern int32_t g_reportPageOffset;
// A page read from a template moved past the existing pages (g_reportPageOffset); a stored page
// too high to move stays at the highest page.
int32_t OffsetReportPage(int32_t page);
