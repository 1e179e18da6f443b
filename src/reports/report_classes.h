// The report item classes that workspaces and report templates create by class name. A static
// library leaves out what nothing refers to, so the program and the readers' fuzz targets call
// LinkReportItemClasses once; the classes then register under their names.
#pragma once

namespace kw::reports {
void LinkReportItemClasses();
}  // namespace kw::reports
