// The style's standard images on the program's buttons and tabs, read from the style's files (or
// the desktop's icon theme) only when first drawn: a window that is built but not yet shown, or
// a bar that stays hidden, reads none.
#pragma once

#include <QIcon>
#include <QProxyStyle>
#include <QStyle>

class QWidget;

namespace kw::app {

// The image of widget's style (the application's when widget is null or gone). Measured before it
// is read at the size asked for: the style's images come at the sizes of buttons and tabs.
QIcon LazyStyleIcon(const QWidget* widget, QStyle::StandardPixmap image);

// The application's style with every standard image read only when first drawn, the ones Qt's own
// widgets ask for too (the extension buttons of menu bars and toolbars, a dock window's buttons):
// building the main window reads no image file and loads no image plug-in. Everything else is the
// base style's.
class LazyIconStyle : public QProxyStyle {
 public:
  explicit LazyIconStyle(QStyle* base) : QProxyStyle(base) {}
  QIcon standardIcon(StandardPixmap image, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Makes the application's style a LazyIconStyle over the style it has (once).
void InstallLazyIconStyle();

}  // namespace kw::app
