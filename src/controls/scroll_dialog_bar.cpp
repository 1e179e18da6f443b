#include "controls/scroll_dialog_bar.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace kw::controls {

bool ScrollDialogBarState::OnScroll(int code, int position, bool doScroll) {
  const int w = host_.Width();
  const int h = host_.Height();
  long long x = host_.HorizontalPosition();
  switch (code & 0xFF) {
    case kLineUp: x -= w / 10; break;
    case kLineDown: x += w / 10; break;
    case kPageUp: x -= w; break;
    case kPageDown: x += w; break;
    case kThumbTrack: x = position; break;
    case kTop: x = 0; break;
    case kBottom: x = INT_MAX; break;
    default: break;
  }
  long long y = verticalOrigin;
  const int vertical = (code >> 8) & 0xFF;
  if (vertical < 8) {
    switch (vertical) {
      case kLineUp: y -= h / 10; break;
      case kLineDown: y += h / 10; break;
      case kPageUp: y -= h; break;
      case kPageDown: y += h; break;
      case kThumbTrack: {
        const int limit = host_.VerticalLimit();
        y = position == 0 || limit <= 0 ? 0 : static_cast<long long>(h) * position / limit;
        break;
      }
      case kTop: y = 0; break;
      case kBottom: y = INT_MAX; break;
      default: break;
    }
  }
  const auto clampInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  const bool moved = OnScrollBy(clampInt(x - horizontalOrigin), clampInt(y - verticalOrigin), doScroll);
  if (moved && doScroll) host_.UpdateNow();
  return moved;
}

bool ScrollDialogBarState::OnScrollBy(int dx, int dy, bool doScroll) {
  if (dx == 0 && dy == 0) return true;
  if (!host_.VerticalEnabled()) dy = 0;
  if (!host_.HorizontalEnabled()) dx = 0;
  const int h = host_.Height();
  const int x = static_cast<int>(std::clamp<long long>(static_cast<long long>(horizontalOrigin) + dx, 0,
                                                       std::max(host_.HorizontalLimit(), 0)));
  const int y = static_cast<int>(std::clamp<long long>(static_cast<long long>(verticalOrigin) + dy, 0, std::max(h, 0)));
  const int position = h > 0 ? static_cast<int>(static_cast<double>(y) / h * (host_.VerticalLimit() - 1)) : 0;
  if (x == horizontalOrigin && position == verticalPosition) return false;
  if (doScroll) {
    host_.ScrollContents(horizontalOrigin - x, verticalOrigin - y);
    if (x != horizontalOrigin) host_.SetHorizontalPosition(x);
    if (position != verticalPosition) host_.SetVerticalPosition(position);
    verticalPosition = position;
    verticalOrigin = y;
    horizontalOrigin = x;
  }
  return true;
}

}  // namespace kw::controls

using namespace kw::controls;

CScrollDialogBar::CScrollDialogBar(QWidget* parent) : QWidget(parent) {
  contents_ = new QWidget(this);
  contents_->setObjectName("contents");
  vertical_ = new QScrollBar(Qt::Vertical, this);
  vertical_->setObjectName("vertical_scroll_bar");
  horizontal_ = new QScrollBar(Qt::Horizontal, this);
  horizontal_->setObjectName("horizontal_scroll_bar");
  connect(vertical_, &QScrollBar::actionTriggered, this, &CScrollDialogBar::OnVerticalAction);
}

void CScrollDialogBar::OnVerticalAction(int action) {
  int code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = kLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = kLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = kPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = kPageDown; break;
    case QAbstractSlider::SliderMove: code = kThumbTrack; break;
    case QAbstractSlider::SliderToMinimum: code = kTop; break;
    case QAbstractSlider::SliderToMaximum: code = kBottom; break;
    default: return;
  }
  OnScroll(code << 8 | kNoScroll, vertical_->sliderPosition(), true);
  // The position is ours, not the one the slider computed for its action.
  vertical_->setSliderPosition(state_.verticalPosition);
  update();
}

void CScrollDialogBar::resizeEvent(QResizeEvent* event) {
  const int thickness = vertical_->sizeHint().width();
  vertical_->setGeometry(width() - thickness, 0, thickness, height() - thickness);
  horizontal_->setGeometry(0, height() - thickness, width() - thickness, thickness);
  contents_->setGeometry(0, 0, width() - thickness, height() - thickness);
  QWidget::resizeEvent(event);
}

int CScrollDialogBar::HorizontalPosition() { return horizontal_->value(); }
int CScrollDialogBar::HorizontalLimit() { return horizontal_->maximum(); }
int CScrollDialogBar::VerticalLimit() { return vertical_->maximum(); }
bool CScrollDialogBar::VerticalEnabled() { return vertical_->isEnabled(); }
bool CScrollDialogBar::HorizontalEnabled() { return horizontal_->isEnabled(); }
void CScrollDialogBar::ScrollContents(int dx, int dy) {
  for (QWidget* child : contents_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->move(child->pos() + QPoint(dx, dy));
}
void CScrollDialogBar::SetHorizontalPosition(int position) {
  const QSignalBlocker block(horizontal_);
  horizontal_->setValue(position);
}
void CScrollDialogBar::SetVerticalPosition(int position) {
  const QSignalBlocker block(vertical_);
  vertical_->setValue(position);
}
