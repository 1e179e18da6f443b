/*
 * Builds SVG documents as ordered lists of text pieces and hands them to the safe-write helper.
 * The page and single-graph builders share the same head, then let each item write its own body
 * and rename the ids in it. A page collects the bodies as definitions first and places them
 * afterwards with use elements, laid out at zoom 100 and put back on return. Files are prepared
 * first and committed second, which lets a selection of several graphs be replaced as one. One
 * naming function numbers a selection's files, and the export, the planned list and the search for
 * stale files all go through it.
 */
#include "reports/graphs/page_svg.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "core/safe_write.h"
#include "core/strings.h"
#include "core/xml_writer.h"
#include "numerics/interpolation.h"
#include "reports/graphs/graph2d.h"
#include "reports/log_scroll.h"
#include "reports/report_item.h"
#include "reports/svg_surface.h"

namespace kw::reports {

namespace {

// Checked against two things: the view's Mode(), for the page title and footer, and a graph's
// kind, in AsReportGraph.
constexpr int32_t kReportMode = 3;


// Texts 1 to 3 of every document: declaration and document type up to its internal subset.
void AppendPrologue(std::vector<std::string>& texts) {
  // The document type is left open here. LineEntities supplies the bracketed subset and the
  // closing ">", so its text has to follow directly.
  texts.push_back("<?xml version=\"1.0\"?>\n");
  texts.push_back("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.0//EN\" ");
  texts.push_back("\"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\"");
}

// The stroke widths of the graphs' axes, lines and bold lines. Thin lines are as wide as the
// printed page draws them at its own size: its hairlines (one device pixel) take one pixel of the
// 96 a page inch is shown with, 15 units, and its bold lines, curves and means, up to 48 units;
// thick lines are about twice that.
std::string LineEntities(bool thinLines) {
  const int32_t lines = thinLines ? 15 : 30;
  const int32_t bold = thinLines ? 48 : 72;
  return FormatStdString("[<!ENTITY axis \"stroke:#000000;stroke-width:%d\"> <!ENTITY lines \"stroke-width:%d\"> "
                         "<!ENTITY bold-lines \"stroke-width:%d\">]>\n",
                         lines, lines, bold);
}

// The document's size is the page's: its units are 1/1440 inch, as printed.
std::string SvgElement(int32_t w, int32_t h) {
  // Centimetres give the printed size while the viewBox keeps page units: a width of 12240 units
  // is 8.5 inches, written as "21.6cm" with a viewBox width of 12240.
  const double centimetresPerUnit = 2.54 / kPrinterUnitsPerInch;
  return FormatStdString("<svg width=\"%.1fcm\" height=\"%.1fcm\" viewBox=\"0 0 %d %d\" ", w * centimetresPerUnit,
                         h * centimetresPerUnit, w, h) +
         "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";
}

// The sign tells which side of x the text lies on: negative starts at x, positive ends at x, zero
// is centred on it.
const char* AnchorName(int32_t horizontal) {
  if (horizontal < 0) return "start";
  if (horizontal > 0) return "end";
  return "middle";
}

// Restores the zoom and layout of the view on every way out.
class ZoomRestorer {
 public:
  // Takes the zoom at construction, so it must be created before the layout is changed. It keeps a
  // reference, so the view has to outlive it.
  explicit ZoomRestorer(CInteractiveGraphView& view) : view_(view), zoom_(view.zoomPercent) {}
  ~ZoomRestorer() { view_.PrepareLayoutAtZoom(zoom_); }
  // Not copyable: a second copy would lay the view out again when it is destroyed.
  ZoomRestorer(const ZoomRestorer&) = delete;
  ZoomRestorer& operator=(const ZoomRestorer&) = delete;

 private:
  CInteractiveGraphView& view_;
  int32_t zoom_;
};

// The page's own texts, measured as they print: the title with the laboratory line under it, the
// page number and the tag line, each at its baseline. The view takes the heights of the header
// and the footer for the item rectangles.
std::string PageTexts(CInteractiveGraphView& view, int32_t page) {
  const int32_t mode = CInteractiveGraphView::Mode();
  std::unique_ptr<ReportSurface> measure = MakeMeasuringSurface();
  const char* format = "<text x=\"%d\" y=\"%d\" font-size=\"%d\" text-anchor=\"%s\">%s</text>";
  std::string texts;
  if (view.showPageTitles && mode == kReportMode) {
    // Drawn on the measuring surface for its effect on the view and not for output; the texts
    // below come from the measured header.
    view.DrawPageTitle(*measure, page, 1);
    const PageHeader header = view.MeasurePageHeader(*measure, page);
    const int32_t centre = (view.pageRect.right - view.pageRect.left) / 2;
    // Tops and font heights may be negative, SVG's y grows downwards, hence the absolute values.
    // SVG places text by its baseline: a top of -300 with an ascent of 200 gives y = 500.
    texts += FormatStdString(format, centre, std::abs(header.title.top) + header.title.metrics.ascent,
                             std::abs(header.title.font.height), "middle", ToXmlString(header.title.text).c_str());
    if (!header.laboratory.text.empty()) {
      texts += FormatStdString(format, centre, std::abs(header.laboratory.top) + header.laboratory.metrics.ascent,
                               std::abs(header.laboratory.font.height), "middle",
                               ToXmlString(header.laboratory.text).c_str());
    }
  } else {
    // Without a title the height left from an earlier layout would still count in the item
    // rectangles.
    view.titleLineHeight = 0;
  }
  if (mode == kReportMode && !(page == 1 && view.omitFooterOnFirstPage)) {
    view.DrawPageFooter(*measure, 1, page);
    // The footer font is 1/54 of the page height: 15840 units give 293.33, rounded to 293. The
    // signed value goes to the font, the absolute one into the SVG attribute.
    const int32_t height = RoundHalfAwayD((view.pageRect.bottom - view.pageRect.top) / 54.0);
    const int32_t size = std::abs(height);
    // The font must be set before the metrics are read, as the ascent is that of the footer font.
    measure->SetFont(view.footerFont.WithHeight(height));
    const int32_t ascent = measure->Metrics().ascent;
    const FooterPlacement at = view.GetFooterPlacement();
    // A positive vertical alignment means y is the top of the text, so the ascent is added to
    // reach the baseline; otherwise y is used as the baseline itself.
    auto baseline = [ascent](const FooterText& text) {
      return std::abs(text.at.y) + (text.vertical > 0 ? ascent : 0);
    };
    if (view.showPageNumbers) {
      texts += FormatStdString(format, at.pageNumber.at.x, baseline(at.pageNumber), size,
                               AnchorName(at.pageNumber.horizontal), ToXmlString(view.FormatPageNumber(page)).c_str());
    }
    texts += FormatStdString(format, at.tagLine.at.x, baseline(at.tagLine), size, AnchorName(at.tagLine.horizontal),
                             ToXmlString(view.FormatPageTagLine()).c_str());
  }
  return texts;
}

// Inside an element's tag: texts between tags hold no raw '<' or '>'.
bool InTag(const std::string& text, size_t at) {
  // Looks back from the position for the nearest bracket: "<" means a tag is still open, ">" or
  // none means it is not. The tag has to open within the same text to be recognised.
  const size_t mark = text.find_last_of("<>", at);
  return mark != std::string::npos && text[mark] == '<';
}

// Only the text is lowered, so the word must be given in lower case. A text that ends before the
// word does is no match.
bool StartsWithNoCase(const std::string& text, size_t at, const char* word) {
  for (size_t i = 0; word[i] != '\0'; ++i)
    if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  return true;
}

// The ids an item's body defines (its texts from first on) made unique in the document: each takes
// the scope (the item's group id) in front, and a number when it is defined again; the body's own
// references (url(#...) and href="#...") follow the latest definition of their id.
void ScopeIds(std::vector<std::string>& texts, size_t first, const std::string& scope, std::set<std::string>& used) {
  // Old to new names for this item alone, while the used set is shared by the whole document. That
  // keeps one item's references from reaching another item's ids.
  std::map<std::string, std::string> renamed;
  auto unique = [&](const std::string& id) {
    const std::string base = scope.empty() ? id : scope + "-" + id;
    std::string chosen = base;
    // With scope "item_1-1", the id "clip" becomes "item_1-1-clip", and a second definition
    // "item_1-1-clip-2". The count goes up until a free name is found.
    for (int32_t n = 2; used.count(chosen) > 0; ++n) chosen = base + "-" + std::to_string(n);
    used.insert(chosen);
    return chosen;
  };
  for (size_t t = first; t < texts.size(); ++t) {
    std::string& text = texts[t];
    // The leading space keeps out attributes whose names merely end in "id", such as "xml:id". The
    // search resumes just after that space, which the replacement does not move.
    for (size_t at = text.find(" id=\""); at != std::string::npos; at = text.find(" id=\"", at + 1)) {
      const size_t begin = at + 5;
      const size_t end = text.find('"', begin);
      if (end == std::string::npos || !InTag(text, at)) continue;
      const std::string id = text.substr(begin, end - begin);
      const std::string chosen = unique(id);
      renamed[id] = chosen;
      text.replace(begin, end - begin, chosen);
    }
    // Runs after the ids of this text are renamed, so a reference may stand before its definition
    // within one text. A reference to an id not met so far stays unchanged.
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
      const bool url = at >= 4 && StartsWithNoCase(text, at - 4, "url(");
      // Also matches "xlink:href", since only the six characters before the "#" are compared. The
      // lower bounds on the position keep the subtraction from wrapping below zero.
      const bool href = at >= 6 && text.compare(at - 6, 6, "href=\"") == 0;
      if ((!url && !href) || !InTag(text, at)) continue;
      const size_t end = text.find_first_of(url ? ")" : "\"", at + 1);
      if (end == std::string::npos) continue;
      const auto found = renamed.find(text.substr(at + 1, end - at - 1));
      if (found != renamed.end()) text.replace(at + 1, end - at - 1, found->second);
    }
  }
}

}  // namespace

// A null item gives null, as dynamic_cast passes null through; so does a graph of another kind.
// Callers use this one test to decide which selected items count.
Graph2D* AsReportGraph(CInteractiveGraphViewItem* item) {
  auto* graph = dynamic_cast<Graph2D*>(item);
  return graph != nullptr && graph->kind == kReportMode ? graph : nullptr;
}

std::vector<std::string> BuildPageSvg(CInteractiveGraphView& view, bool thinLines) {
  // Declared before the layout call below, so it holds the caller's zoom and restores it even when
  // an exception leaves the function.
  ZoomRestorer restore(view);
  view.PrepareLayoutAtZoom(100);
  std::vector<std::string> texts;
  AppendPrologue(texts);
  texts.push_back(LineEntities(thinLines));
  texts.push_back(SvgElement(std::abs(view.pageWidth), std::abs(view.pageHeight)));
  view.ApplyZoomToLayout(view.zoomPercent);
  // Is -1 when the view has no pages; the current page is then left alone and the item count below
  // is 0. With three pages, a current page of 5 becomes 2, and this change stays in the view after
  // the return.
  const int32_t last = static_cast<int32_t>(view.pageItemCounts.size()) - 1;
  if (last >= 0 && view.currentPage > last) {
    view.currentPage = last;
    view.selectionStale = true;
  }
  const int32_t page = view.currentPage;
  const int32_t count =
      page >= 0 && page <= last ? view.pageItemCounts[static_cast<size_t>(page)] : 0;
  texts.push_back("<defs>");
  // Gathered apart because the use elements and page texts go after the closing defs tag, while
  // the bodies go before it.
  std::string placement;
  bool first = true;
  // Items that share a first cell each get a group of their own: the first keeps the cell's name.
  std::map<std::string, int32_t> named;
  std::set<std::string> used;
  for (CInteractiveGraphViewItem* item : view.AcceptedItems()) {
    if (item->page != page) continue;
    // The page texts wait for the first item on the page, so a page without items has none. They
    // must precede GetItemRect, which depends on the header and footer heights they set in the
    // view.
    if (first) {
      first = false;
      placement += PageTexts(view, page);
    }
    // A free-floating item keeps its own rectangle. The others get theirs from the layout, and it
    // is stored in the item before its body is written.
    const CRect rect = item->IsFreeFloating() ? item->rect : view.GetItemRect(*item, count);
    if (!item->IsFreeFloating()) item->rect = rect;
    // Cells are numbered from 1: column 0, row 2 gives "item_1-3", and a second item in that cell
    // "item_1-3_2".
    std::string id = FormatStdString("item_%d-%d", item->column + 1, item->row + 1);
    const int32_t seen = ++named[id];
    if (seen > 1) id += FormatStdString("_%d", seen);
    texts.push_back("<g id=\"" + id + "\">");
    // Reserved before the body's ids are renamed, so none of them can take the group's name.
    used.insert(id);
    // An exported page shows no selection.
    item->SetSelectionState(false, 0, 0, 0);
    // Marks where this item's texts begin, so that ScopeIds leaves earlier bodies, already
    // renamed, untouched.
    const size_t body = texts.size();
    item->WriteSvg(texts);
    ScopeIds(texts, body, id, used);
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
  texts.push_back(LineEntities(true));  // the graph as the page prints it
  // Differences of absolute values, so the size is right for negative coordinates too: a top of
  // -300 and a bottom of -2700 give 2400.
  const int32_t w = std::abs(graph.rect.right) - std::abs(graph.rect.left);
  const int32_t h = std::abs(graph.rect.bottom) - std::abs(graph.rect.top);
  texts.push_back(SvgElement(w, h));
  const size_t body = texts.size();
  graph.WriteSvg(texts);
  // With an empty scope the ids keep their names, and only a repeated one gets a number.
  std::set<std::string> used;
  ScopeIds(texts, body, "", used);
  texts.push_back("</svg>");
  return texts;
}

// beside: the file named, when path is written beside it (a selection's numbered graphs).
kw::core::PreparedWrite PrepareSvgTexts(const std::string& path, const std::vector<std::string>& texts,
                                        const std::string& beside = {}) {
  const auto write = [&texts](const std::string& temporary) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = true;
    // After the first short write the remaining texts are skipped, but the file is still closed
    // below. fclose comes first in that test because buffered data may fail only then, and the
    // handle must be released either way.
    for (const std::string& text : texts) ok = ok && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
  };
  return beside.empty() ? kw::core::PrepareSafeWrite(path, write) : kw::core::PrepareSafeWriteBeside(beside, path, write);
}

kw::core::SafeWriteResult WriteSvgTexts(const std::string& path, const std::vector<std::string>& texts) {
  kw::core::PreparedWrite prepared = PrepareSvgTexts(path, texts);
  return prepared ? prepared.Commit() : prepared.Result();
}

kw::core::SafeWriteResult ExportPageAsSvg(CInteractiveGraphView& view, const std::string& path, bool thinLines) {
  return WriteSvgTexts(path, BuildPageSvg(view, thinLines));
}

// "plot.svg" gives "plot.svg" for 0 and "plot2.svg" for 2. A dot in a directory does not count:
// "/a.b/plot" gives "/a.b/plot2.svg".
std::string SelectionSvgName(const std::string& path, int32_t k) {
  if (k == 0) return path;
  const size_t separator = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  const bool inName = dot != std::string::npos && (separator == std::string::npos || dot > separator);
  return FormatStdString("%s%d.svg", (inName ? path.substr(0, dot) : path).c_str(), k);
}

kw::core::SafeWriteResult ExportSelectionAsSvg(CInteractiveGraphView& view, const std::string& path,
                                               std::string* failedPath) {
  // The selected graphs are one export: every file is written, or none.
  const std::vector<CInteractiveGraphViewItem*> selection = view.selection;
  std::vector<kw::core::PreparedWrite> prepared;
  std::vector<std::string> names;
  // k is the position in the whole selection, so skipped items leave gaps: a selection of another
  // item and then a report graph writes only the file numbered 1.
  for (size_t k = 0; k < selection.size(); ++k) {
    Graph2D* graph = AsReportGraph(selection[k]);
    if (graph == nullptr) continue;
    names.push_back(SelectionSvgName(path, static_cast<int32_t>(k)));
    prepared.push_back(PrepareSvgTexts(names.back(), BuildGraphSvg(*graph), names.back() != path ? path : std::string()));
    // Returning here leaves the files prepared so far uncommitted, so no graph of the selection is
    // replaced.
    if (!prepared.back()) {
      if (failedPath != nullptr) *failedPath = prepared.back().RequestedPath();
      return prepared.back().Result();
    }
  }
  // Pointers are taken only once the vector is complete, since growing it could move its elements.
  std::vector<kw::core::PreparedWrite*> writes;
  for (kw::core::PreparedWrite& write : prepared) writes.push_back(&write);
  const kw::core::SafeWriteResult committed = kw::core::CommitTogether(writes);
  // A failure of the joint commit is reported under the first file's name, whichever file caused
  // it.
  if (!committed && failedPath != nullptr && !names.empty()) *failedPath = names.front();
  return committed;
}

std::vector<std::string> SelectionSvgFiles(const std::vector<CInteractiveGraphViewItem*>& selection,
                                           const std::string& path) {
  std::vector<std::string> files;
  for (size_t k = 0; k < selection.size(); ++k) {
    if (AsReportGraph(selection[k]) == nullptr) continue;
    const std::string name = SelectionSvgName(path, static_cast<int32_t>(k));
    files.push_back(name == path ? name : kw::core::WrittenBesidePath(path, name));
  }
  return files;
}

std::vector<kw::core::PlannedFile> SelectionSvgPlannedFiles(const std::vector<CInteractiveGraphViewItem*>& selection,
                                                            const std::string& path) {
  std::vector<kw::core::PlannedFile> files;
  for (std::string& file : SelectionSvgFiles(selection, path)) {
    // Compared before the name is moved out. The file at path itself gets an empty second field, a
    // numbered one gets path.
    const bool named = file == path;
    files.push_back({std::move(file), named ? std::string() : path});
  }
  return files;
}

std::vector<std::string> StaleSelectionSvgFiles(const std::vector<CInteractiveGraphViewItem*>& selection,
                                                const std::string& path) {
  const std::vector<std::string> written = SelectionSvgFiles(selection, path);
  std::vector<std::string> stale;
  if (written.empty()) return stale;  // no export: nothing of it to tell apart
  for (size_t k = 0;; ++k) {
    const std::string name = SelectionSvgName(path, static_cast<int32_t>(k));
    const std::string placed = k == 0 ? name : kw::core::WrittenBesidePath(path, name);
    struct stat found {};
    // lstat looks at the name itself, so a symbolic link counts as present even when its target
    // does not exist.
    const bool there = ::lstat(placed.c_str(), &found) == 0;
    // Gaps within the selection's positions do not end the search, later ones do. With two items
    // selected and files 2 and 3 present, both are found; 4 is missing, so 5 is not looked at.
    if (!there && k + 1 >= selection.size()) break;
    if (there && std::find(written.begin(), written.end(), placed) == written.end()) stale.push_back(placed);
    // Stops before k no longer fits the 32-bit number that SelectionSvgName takes.
    if (k >= static_cast<size_t>(INT32_MAX)) break;
  }
  return stale;
}

std::string StaleSelectionSvgWarning(const std::vector<std::string>& stale, const std::vector<std::string>& written) {
  if (stale.empty()) return {};
  // Joins with commas and a final "and": "a", "a and b", "a, b and c".
  const auto list = [](const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
      text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
  };
  const bool one = stale.size() == 1;
  return "Warning! " + list(stale) + (one ? " is" : " are") + " of an earlier export, not of this one, which wrote " +
         list(written) + (one ? "; it was left as it is." : "; they were left as they are.");
}

std::string SelectionSvgText(CInteractiveGraphView& view) {
  std::string text;
  for (CInteractiveGraphViewItem* item : view.selection) {
    if (Graph2D* graph = AsReportGraph(item)) {
      // Cleared for each report graph, so the last one in the selection is what remains; other
      // items leave the text as it is.
      text.clear();
      for (const std::string& part : BuildGraphSvg(*graph)) text += part;
    }
  }
  return text;
}

}  // namespace kw::reports
