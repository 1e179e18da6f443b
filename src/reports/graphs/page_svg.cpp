#include "reports/graphs/page_svg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/safe_write.h"
#include "core/strings.h"
#include "core/xml_writer.h"
#include "numerics/interpolation.h"
#include "reports/graphs/graph2d.h"
#include "reports/report_item.h"

namespace kw::reports {

namespace {

constexpr int32_t kReportMode = 3;


// Texts 1 to 3 of every document: declaration and document type up to its internal subset.
void AppendPrologue(std::vector<std::string>& texts) {
  texts.push_back("<?xml version=\"1.0\"?>\n");
  texts.push_back("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" ");
  texts.push_back("\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\"");
}

std::string SvgElement(int32_t w, int32_t h) {
  return FormatStdString("<svg width=\"%.1fcm\" height=\"%.1fcm\" viewBox=\"0 0 %d %d\" ", (w / 100) * 0.3, (h / 100) * 0.3, w, h) +
         "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";
}

const char* AnchorName(int32_t horizontal) {
  if (horizontal < 0) return "start";
  if (horizontal > 0) return "end";
  return "middle";
}

// Restores the zoom and layout of the view on every way out.
class ZoomRestorer {
 public:
  explicit ZoomRestorer(CInteractiveGraphView& view) : view_(view), zoom_(view.zoomPercent) {}
  ~ZoomRestorer() { view_.PrepareLayoutAtZoom(zoom_); }
  ZoomRestorer(const ZoomRestorer&) = delete;
  ZoomRestorer& operator=(const ZoomRestorer&) = delete;

 private:
  CInteractiveGraphView& view_;
  int32_t zoom_;
};

}  // namespace

Graph2D* AsReportGraph(CInteractiveGraphViewItem* item) {
  auto* graph = dynamic_cast<Graph2D*>(item);
  return graph != nullptr && graph->kind == kReportMode ? graph : nullptr;
}

std::vector<std::string> BuildPageSvg(CInteractiveGraphView& view, bool thinLines) {
  ZoomRestorer restore(view);
  view.PrepareLayoutAtZoom(100);
  std::vector<std::string> texts;
  AppendPrologue(texts);
  texts.push_back(FormatStdString("[<!ENTITY axis \"stroke:#000000;stroke-width:%d\"> <!ENTITY lines \"stroke-width:%d\"> "
                      "<!ENTITY bold-lines \"stroke-width:%d\">]>\n",
                      thinLines ? 1 : 5, thinLines ? 1 : 5, thinLines ? 3 : 15));
  texts.push_back(SvgElement(std::abs(view.pageWidth), std::abs(view.pageHeight)));
  view.ApplyZoomToLayout(view.zoomPercent);
  const int32_t last = static_cast<int32_t>(view.pageItemCounts.size()) - 1;
  if (last >= 0 && view.currentPage > last) {
    view.currentPage = last;
    view.selectionStale = true;
  }
  const int32_t page = view.currentPage;
  const int32_t count =
      page >= 0 && page <= last ? view.pageItemCounts[static_cast<size_t>(page)] : 0;
  texts.push_back("<defs>");
  std::string placement;
  bool first = true;
  for (CInteractiveGraphViewItem* item : view.AcceptedItems()) {
    if (item->page != page) continue;
    if (first) {
      first = false;
      const int32_t mode = CInteractiveGraphView::Mode();
      if (view.showPageTitles && mode == kReportMode) {
        const std::string title =
            static_cast<size_t>(page) < view.pageTitles.size() ? view.pageTitles[static_cast<size_t>(page)] : "";
        placement += FormatStdString("<text x=\"%.0d\" y=\"%.0d\" font-size=\"%d\" text-anchor=\"middle\">%s</text>",
                         (view.pageRect.right - view.pageRect.left) / 2, std::abs(view.marginRect.top),
                         std::abs(RoundHalfAwayD((view.pageRect.bottom - view.pageRect.top) / 36.0)),
                         ToXmlString(title).c_str());
      } else {
        view.titleLineHeight = 0;
      }
      if (mode == kReportMode && !(page == 1 && view.omitFooterOnFirstPage)) {
        const int32_t size = std::abs(RoundHalfAwayD((view.pageRect.bottom - view.pageRect.top) / 54.0));
        const FooterPlacement at = view.GetFooterPlacement();
        const char* format = "<text x=\"%.0d\" y=\"%.0d\" font-size=\"%d\" text-anchor=\"%s\">%s</text>";
        if (view.showPageNumbers) {
          placement += FormatStdString(format, at.pageNumber.at.x, std::abs(at.pageNumber.at.y), size,
                           AnchorName(at.pageNumber.horizontal), ToXmlString(view.FormatPageNumber(page)).c_str());
        }
        placement += FormatStdString(format, at.tagLine.at.x, std::abs(at.tagLine.at.y), size, AnchorName(at.tagLine.horizontal),
                         ToXmlString(view.FormatPageTagLine()).c_str());
      }
    }
    const CRect rect = item->IsFreeFloating() ? item->rect : view.GetItemRect(*item, count);
    if (!item->IsFreeFloating()) item->rect = rect;
    const std::string id = FormatStdString("item_%d-%d", item->column + 1, item->row + 1);
    texts.push_back("<g id=\"" + id + "\">");
    item->WriteSvg(texts);
    texts.push_back("</g>");
    placement += FormatStdString("<use xlink:href=\"#%s\" x=\"%d\" y=\"%d\" />", id.c_str(), std::abs(rect.left), std::abs(rect.top));
  }
  texts.push_back("</defs>");
  texts.push_back(std::move(placement));
  texts.push_back("</svg>");
  return texts;
}

std::vector<std::string> BuildGraphSvg(Graph2D& graph) {
  std::vector<std::string> texts;
  AppendPrologue(texts);
  texts.push_back("[<!ENTITY axis \"stroke:#000000;stroke-width:5\"> <!ENTITY lines \"stroke-width:5\"> "
                  "<!ENTITY bold-lines \"stroke-width:10\">]>\n");
  const int32_t w = std::abs(graph.rect.right) - std::abs(graph.rect.left);
  const int32_t h = std::abs(graph.rect.bottom) - std::abs(graph.rect.top);
  texts.push_back(SvgElement(w, h));
  graph.WriteSvg(texts);
  texts.push_back("</svg>");
  return texts;
}

bool WriteSvgTexts(const std::string& path, const std::vector<std::string>& texts) {
  return static_cast<bool>(kw::core::SafeWriteFile(path, [&texts](const std::string& temporary) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = true;
    for (const std::string& text : texts) ok = ok && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
  }));
}

bool ExportPageAsSvg(CInteractiveGraphView& view, const std::string& path, bool thinLines) {
  return WriteSvgTexts(path, BuildPageSvg(view, thinLines));
}

std::string SelectionSvgName(const std::string& path, int32_t k) {
  if (k == 0) return path;
  const size_t separator = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  const bool inName = dot != std::string::npos && (separator == std::string::npos || dot > separator);
  return FormatStdString("%s%d.svg", (inName ? path.substr(0, dot) : path).c_str(), k);
}

bool ExportSelectionAsSvg(CInteractiveGraphView& view, const std::string& path) {
  const std::vector<CInteractiveGraphViewItem*> selection = view.selection;
  for (size_t k = 0; k < selection.size(); ++k) {
    Graph2D* graph = AsReportGraph(selection[k]);
    if (graph == nullptr) continue;
    if (!WriteSvgTexts(SelectionSvgName(path, static_cast<int32_t>(k)), BuildGraphSvg(*graph))) return false;
  }
  return true;
}

std::string SelectionSvgText(CInteractiveGraphView& view) {
  std::string text;
  for (CInteractiveGraphViewItem* item : view.selection) {
    if (Graph2D* graph = AsReportGraph(item)) {
      text.clear();
      for (const std::string& part : BuildGraphSvg(*graph)) text += part;
    }
  }
  return text;
}

}  // namespace kw::reports
