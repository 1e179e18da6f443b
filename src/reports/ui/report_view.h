// The 2D graph and report view (CView2d): a scroll area that shows the report page model's current
// page through a page image at 1000 units per inch, lays the signal-graph panes out over its whole
// client area in the event-processing mode, lets the calibration tester's range be dragged, edits
// item layouts, and previews the report's printing.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/graph_drop_target.h"
#include "core/safe_write.h"
#include "reports/graphs/graph_panes.h"
#include "reports/graphs/view_interaction.h"
#include "reports/log_scroll.h"
#include "reports/page_view.h"

class QMenu;
class ReportGraph2D;

namespace kw::reports::ui {

class CView2d : public QAbstractScrollArea, public IReportViewWindow {
  Q_OBJECT
 public:
  explicit CView2d(QWidget* parent = nullptr);
  ~CView2d() override;

  CInteractiveGraphView& Model() { return model_; }
  // The current page drawn into the page image, as a paint shows it.
  const QImage& RenderPage();

  // --- What the document asks of the view ---
  void SetPage(int32_t page);
  // A zoom chosen for the page: the view keeps it (and no longer fits the page to the window).
  void SetZoom(int32_t percent);
  // A mode's own page and zoom as the mode is entered; a fitted report page stays fitted.
  void ShowPageAt(int32_t page, int32_t percent);
  // The zoom at which the whole report page shows in the window without scrolling (30 to 100).
  int32_t FittingZoom() const;
  // Until a zoom is chosen, the report page is fitted to the window whenever it is shown or the
  // window changes size; told the zoom each time it changes.
  bool FitsPage() const { return fitting_; }
  std::function<void(int32_t percent)> zoomFitted;
  void SetGraphMode(bool on);
  void RecomputeLayout();
  void LayoutPage(int32_t page);
  void OnModeSwitched(int32_t mode);
  // The print preview of the pages the view shows.
  void PrintPreview();

  // Items may be selected and moved with the mouse.
  bool layoutEditing = false;

  // --- Working with the report: selection, axis drags, data cursor, tooltips, menu ---
  graphs::ReportViewInteraction& Interaction() { return interaction_; }
  GraphDropTarget& DropTarget() { return dropTarget_; }
  // The right-button menu for the current state (null in the mode that shows none); each action
  // carries its command id as objectName.
  std::unique_ptr<QMenu> BuildContextMenu();
  // Runs a command of the menu.
  void RunMenuCommand(int id);
  // The tooltip text at a viewport position.
  QString TooltipAt(const QPoint& position);
  // Where the menu's file exports are written: a save-file chooser (title, filter, default
  // suffix, the files an export under the chosen name writes (kw::controls::SaveFilePrompt's
  // writes, null: the chosen one); empty when cancelled). The default is the platform's save dialog.
  using Writes = std::function<std::vector<kw::core::PlannedFile>(const std::string& chosen)>;
  using SaveFileChooser = std::function<QString(const QString& title, const QString& filter, const QString& suffix,
                                                const Writes& writes)>;
  static SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser);

  // --- IReportViewWindow ---
  PagePoint ClientSizeInUnits() const override;
  PagePoint ClientSizeInPixels() const override;
  PagePoint WindowCornerInUnits() const override;
  void SetScrollSizes(int32_t width, int32_t height) override;
  void RecreatePageBuffer(int32_t width, int32_t height) override;
  void Invalidate() override;
  void RedrawNow() override;

  // The page point under a viewport position.
  PagePoint LogicalPoint(const QPoint& position) const;
  // The report line graph of the current page under a viewport position; null when none.
  ReportGraph2D* ReportGraphAt(const QPoint& position) const;
  // The Add / Modify Graph dialog on the graph (null: a new graph on the current page); the page
  // is laid out again when the report changed, and a refusal is shown.
  void OpenGraphDialog(ReportGraph2D* graph);
  // The open "Graph Format" dialog (null when none is open).
  class CInteractiveGraphFormatDialog* FormatDialog() const;
  // How the "Report Options" sheet runs (modally by default); tests drive it.
  static std::function<void(class CReportOptionsSheet&)>& RunReportOptions();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  static graphs::PointerModifiers Modifiers(Qt::KeyboardModifiers modifiers);
  void UpdateScrollBars();
  // Fits the report page to the window while no zoom was chosen.
  void FitPage();
  // The selection may have changed: the open format dialog shows it.
  void SelectionChanged();
  double DpiX() const;
  double DpiY() const;

  CInteractiveGraphView model_;
  TesterRangeSelection tester_;
  QImage page_;
  LogScrollSizes scroll_{};
  CInteractiveGraphViewItem* dragItem_ = nullptr;
  int32_t dragHit_ = -1;
  graphs::ReportViewInteraction interaction_{model_};
  GraphDropTarget dropTarget_;
  QPointer<class CInteractiveGraphFormatDialog> formatDialog_;
  QPoint menuPoint_;  // where the right-button menu was asked for
  bool fitting_ = true;
};

// Installs what the report engine needs of the platform: the print layer (interactive), the
// printer dialog, the page exporter, the text measuring of SVG pages and the decoder of picture
// files. Idempotent; RemoveReportServices takes them out.
void InstallReportServices();
void RemoveReportServices();

}  // namespace kw::reports::ui
