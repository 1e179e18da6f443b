// Links every report item class to its kind code: the base items, the line graph and the items of
// this library. The program, the workspace readers' fuzz targets and tests call it once.
#pragma once

namespace kw::reports::items {
void LinkAllReportItemClasses();
}
