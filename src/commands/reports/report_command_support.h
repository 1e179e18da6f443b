// What the report commands share: the line graph at a place, the refresh of a page after an item
// was added or changed, and the notice to the document and the report-item list that the report
// changed.
#pragma once

#include <cstdint>

class CProcessingLog;
class ReportGraph2D;

namespace kw::commands::reports {

// The line graph standing at the place (page, column and row from 1; the spans as extra cells);
// null, with the reason logged, when nothing stands there or the item is not a line graph.
ReportGraph2D* LineGraphAt(int32_t page, int32_t column, int32_t row, int32_t columnExtent, int32_t rowExtent,
                           CProcessingLog& log);

// Grows the report's lists to page + 1 entries (the page titles only when growTitles), counts the
// page's grid items into its entry and lays the page out.
void RefreshReportPage(int32_t page, bool growTitles);
// The document updates all its views and is marked modified.
void ReportChanged();
// The report-item list window, while it lives, collects the items again and refills.
void RefreshReportItemList();

}  // namespace kw::commands::reports
