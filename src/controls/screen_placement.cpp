/*
 * Finds the screen of the window beside, or the primary one, takes that window's frame widths off
 * the available area, then sizes, centres and clamps the new window in what is left.
 */
#include "controls/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kw::controls {

void PlaceWithinScreen(QWidget& window, const QWidget* beside) {
  const QWidget* anchor = beside != nullptr ? beside->window() : nullptr;
  QScreen* screen = anchor != nullptr && anchor->screen() != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The frame a window manager puts round the window: as round the window it belongs to.
  QMargins frame;
  if (anchor != nullptr && anchor->isVisible()) {
    const QRect inner = anchor->geometry(), outer = anchor->frameGeometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  }
  const QRect room = screen->availableGeometry().marginsRemoved(frame);
  // The minimum size is applied last, so it wins over a smaller room; the std::max calls below
  // then keep the left and top edges in view.
  QRect placed(QPoint(0, 0), window.size().boundedTo(room.size()).expandedTo(window.minimumSize()));
  placed.moveCenter(anchor != nullptr && anchor->isVisible() ? anchor->geometry().center() : room.center());
  // QRect's right() is left + width - 1, hence the + 1: a room from 0 to 1919 and a width of 800
  // allow a left edge up to 1120.
  placed.moveLeft(std::max(room.left(), std::min(placed.left(), room.right() - placed.width() + 1)));
  placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() - placed.height() + 1)));
  window.setGeometry(placed);
}

}  // namespace kw::controls
