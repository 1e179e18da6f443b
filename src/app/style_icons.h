// The style's standard images on the program's buttons and tabs, read from the style's files (or
// the desktop's icon theme) only when first drawn: a window that is built but not yet shown, or
// a bar that stays hidden, reads none.
#pragma once

#include <QIcon>
#include <QStyle>

class QWidget;

namespace kw::app {

// The image of widget's style (the application's when widget is null or gone). Measured before it
// is read at the size asked for: the style's images come at the sizes of buttons and tabs.
QIcon LazyStyleIcon(const QWidget* widget, QStyle::StandardPixmap image);

}  // namespace kw::app
