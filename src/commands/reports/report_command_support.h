// What the report commands share: the refresh of a page after an item was added or changed, and
// the notice to the document and the report-item list that the report changed.
#pragma once

#include <cstdint>

namespace kw::commands::reports {

// Grows the report's lists to page + 1 entries (the page titles only when growTitles), counts the
// page's grid items into its entry and lays the page out.
void RefreshReportPage(int32_t page, bool growTitles);
// The document updates all its views and is marked modified.
void ReportChanged();
// The report-item list window, while it lives, collects the items again and refills.
void RefreshReportItemList();

}  // namespace kw::commands::reports
