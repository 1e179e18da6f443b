// The report item classes that workspaces and report templates create by class name. A static
// library leaves out what nothing refers to, so the program and the readers' fuzz targets call
// LinkReportItemClasses once; the classes then register under their names. It also installs the
// rule by which a report section with pages replaces the report kind's items (not the panes of
// other modes).
#pragma once

namespace kw::reports {
void LinkReportItemClasses();
}  // namespace kw::reports
