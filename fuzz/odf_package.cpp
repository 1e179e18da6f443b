// Opens arbitrary bytes as an OpenDocument package, reads every entry, merges metric values into
// a table and curves into a chart, and commits to memory: a committed package must open again,
// with "mimetype" still first where it was first.
#include "exporters/odf_package.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/xml_node.h"
#include "data/signal_selection.h"
#include "exporters/metric_tables.h"
#include "exporters/odt_chart.h"
#include "exporters/odt_merge.h"

namespace {

std::vector<GraphLineSpec> FuzzSeries() {
  GraphLineSpec line;
  line.owners = "GLOBAL";
  line.seriesName = "Line_1";
  line.legend = "a & <b>";
  std::vector<float> x(101), y(101);
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<float>(i);
    y[i] = i == 50 ? -999999.0f : static_cast<float>(i) * 0.5f - 10.0f;
  }
  line.xInstances = {x};
  line.yInstances = {y};
  return {line};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kw::exporters;
  OdfPackage package;
  if (!package.OpenBytes(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  const std::vector<std::string> names = package.EntryNames();
  const bool mimetypeFirst = !names.empty() && names.front() == "mimetype";
  for (const std::string& name : names) {
    std::string bytes;
    package.ReadEntry(name, bytes, std::size_t{1} << 20);
  }

  std::string error;
  CExportTableCell cell;
  cell.row = "1";
  cell.column = "-1";
  cell.values = {1.5f, -999999.0f};
  const std::vector<CExportTableCell> cells = {cell};
  MergeIntoOdtPackageTable(package, "fuzz", "Results",
                           [&cells](XmlNode& table) { return FillOdtMetricCells(cells, table); }, error);
  std::vector<GraphLineSpec> series = FuzzSeries();
  MergeOdtChartIntoPackage(package, "fuzz", "Knee", series, error);

  std::string committed;
  if (!package.CommitToBytes(committed)) return 0;
  OdfPackage again;
  if (!again.OpenBytes(committed)) __builtin_trap();
  if (mimetypeFirst) {
    const std::vector<std::string> after = again.EntryNames();
    if (after.empty() || after.front() != "mimetype") __builtin_trap();
  }
  return 0;
}
