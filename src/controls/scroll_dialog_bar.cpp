/*
 * Puts one contents widget in a resizable scroll area and ties the scroll steps to the viewport's
 * size, in the constructor and again after each resize.
 */
#include "controls/scroll_dialog_bar.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

CScrollDialogBar::CScrollDialogBar(QWidget* parent) : QScrollArea(parent) {
  contents_ = new QWidget;
  contents_->setObjectName("contents");
  setWidget(contents_);
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  verticalScrollBar()->setObjectName("vertical_scroll_bar");
  horizontalScrollBar()->setObjectName("horizontal_scroll_bar");
  SetSteps();
}

int CScrollDialogBar::ContentsWidth() const {
  const QSize needed = contents_->sizeHint().expandedTo(contents_->minimumSizeHint());
  // The vertical bar's width is counted even while that bar is hidden, so the contents still fit
  // across once it appears.
  return needed.width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

// The width that shows the contents whole; the height is the main window's to give.
QSize CScrollDialogBar::sizeHint() const {
  return {std::max(defaultWidth_, ContentsWidth()), QScrollArea::sizeHint().height()};
}

void CScrollDialogBar::resizeEvent(QResizeEvent* event) {
  // The base class updates the scroll bars here, page steps included, so the bar's own steps are
  // set afterwards.
  QScrollArea::resizeEvent(event);
  SetSteps();
}

void CScrollDialogBar::SetSteps() {
  const QSize visible = viewport()->size();
  // A viewport 300 high gives steps of 30 and 300; std::max keeps the line step at 1 below 10
  // pixels.
  verticalScrollBar()->setSingleStep(std::max(1, visible.height() / 10));
  verticalScrollBar()->setPageStep(std::max(1, visible.height()));
  horizontalScrollBar()->setSingleStep(std::max(1, visible.width() / 10));
  horizontalScrollBar()->setPageStep(std::max(1, visible.width()));
}
