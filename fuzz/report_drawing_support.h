// The drawing of what a report reader accepted, as the window and the exports draw it: every page
// of the report onto a small image through the Qt surface (offscreen platform) and as the page's
// SVG document.
#pragma once

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "commands/reports/print_report_command.h"
#include "reports/graphs/page_svg.h"
#include "reports/log_scroll.h"
#include "reports/page_view.h"
#include "reports/ui/page_export.h"
#include "workspace/document/kestrova_doc.h"

namespace fuzzing {

// The one application of the process, on the offscreen platform.
inline void StartOffscreenApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static const std::unique_ptr<QGuiApplication> application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
}

// The report's page view, made once after the document (the report is the view while it lives,
// as in the program).
inline kw::reports::CInteractiveGraphView& ReportView() {
  static kw::reports::CInteractiveGraphView view;
  return view;
}

// Every page drawn, in the report mode, at a resolution that keeps the image small: the page's larger side at about
// 64 pixels, at least one pixel an inch.
inline void DrawEveryPage(kw::reports::CInteractiveGraphView& view) {
  // The report's pages show in the report mode, as the exports draw them.
  const kw::commands::reports::PageModeScope shown(kModeReport);
  const int32_t pages = static_cast<int32_t>(view.pageItemCounts.size());
  for (int32_t page = 1; page < pages; ++page) {
    view.currentPage = page;
    view.selectionStale = true;
    const double side = std::max({1.0, std::abs(static_cast<double>(view.pageWidth)),
                                  std::abs(static_cast<double>(view.pageHeight))});
    const double dpi = std::max(1.0, 64.0 * kw::reports::kScreenUnitsPerInch / side);
    (void)kw::reports::ui::RenderPageToImage(view, dpi);
    (void)kw::reports::BuildPageSvg(view, false);
  }
}

}  // namespace fuzzing
