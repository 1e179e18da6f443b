/*
 * Moves the upper rows of a dialog's grid into a scroll area that asks for the form's full size
 * but no more than the screen can give. ScrollGridRows builds the form and the area; the area's
 * size hint then decides how large the dialog opens.
 */
#include "controls/form_scroll_area.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <vector>

CFormScrollArea::CFormScrollArea(QWidget* form, QSize reserve, QWidget* parent)
    : QScrollArea(parent), reserve_(reserve) {
  setObjectName("FormScrollArea");
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setWidget(form);
}

QSize CFormScrollArea::sizeHint() const {
  const QWidget* form = widget();
  QSize wanted = form != nullptr ? form->sizeHint().expandedTo(form->minimumSizeHint()) : QSize(0, 0);
  wanted += QSize(2 * frameWidth(), 2 * frameWidth());
  const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  // With no screen to measure against, the size stays unbounded.
  if (shown == nullptr) return wanted;
  // The floor of 100 by 100 keeps a large reserve from leaving no room, or a negative one.
  const QSize room = (shown->availableGeometry().size() - reserve_).expandedTo(QSize(100, 100));
  // A scroll bar takes room from the other direction.
  if (wanted.height() > room.height()) wanted.rwidth() += verticalScrollBar()->sizeHint().width();
  // Runs after the height test because the vertical bar may have widened the form. With room for
  // 800 x 600, a form of 795 x 700 and a bar 16 wide needs 811, so the horizontal bar is counted
  // too.
  if (wanted.width() > room.width()) wanted.rheight() += horizontalScrollBar()->sizeHint().height();
  return wanted.boundedTo(room);
}

CFormScrollArea* ScrollGridRows(QWidget& dialog, QGridLayout& grid, int firstKeptRow) {
  struct Cell {
    QLayoutItem* item;
    int row, column, rows, columns;
  };
  std::vector<Cell> moved;
  // Goes backwards because takeAt shifts the indexes of the items behind it. The second loop reads
  // the collection in reverse and so restores the former order.
  for (int i = grid.count() - 1; i >= 0; --i) {
    int row = 0, column = 0, rows = 0, columns = 0;
    grid.getItemPosition(i, &row, &column, &rows, &columns);
    // The starting row decides, so an item that begins above the kept rows moves whole even if it
    // spans into them.
    if (row >= firstKeptRow) continue;
    moved.push_back({grid.takeAt(i), row, column, rows, columns});
  }
  auto* form = new QWidget;
  form->setObjectName("Form");
  auto* formGrid = new QGridLayout(form);
  formGrid->setContentsMargins(0, 0, 0, 0);
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    QLayoutItem* item = it->item;
    if (QWidget* widget = item->widget()) {
      formGrid->addWidget(widget, it->row, it->column, it->rows, it->columns, item->alignment());
      // addWidget made a new layout item; the one taken from the old grid is owned here and only
      // wraps the widget.
      delete item;
    } else if (QLayout* layout = item->layout()) {
      // Qt refuses to add a layout that still has a parent, so it is detached first.
      layout->setParent(nullptr);
      formGrid->addLayout(layout, it->row, it->column, it->rows, it->columns, item->alignment());
    } else {
      formGrid->addItem(item, it->row, it->column, it->rows, it->columns, item->alignment());
    }
  }
  const int margins = grid.contentsMargins().left() + grid.contentsMargins().right();
  // The kept rows, the margins and a window frame with its title bar.
  const QSize reserve(margins + 32, 120);
  auto* area = new CFormScrollArea(form, reserve, &dialog);
  grid.addWidget(area, 0, 0, 1, std::max(grid.columnCount(), 1));
  return area;
}
