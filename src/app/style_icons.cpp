/*
 * Wraps the style's standard images in icons that hold a callback until pixels are needed.
 * LazyStyleIcon does this for one widget, LazyIconStyle for requests made to the style itself;
 * both rely on DeferredIconEngine, which runs the callback on the first paint, pixmap or
 * availableSizes call and keeps the result.
 */
#include "app/style_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

namespace kw::app {
namespace {

// An image read when first drawn, by `load`. Measured before it is read at the size asked for.
class DeferredIconEngine : public QIconEngine {
 public:
  explicit DeferredIconEngine(std::function<QIcon()> load) : load_(std::move(load)) {}
  // A copy made before the first load reads the image again for itself; a later one carries it
  // along.
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().pixmap(size, mode, state);
  }
  // Loading here would defeat the delay, since layouts ask for sizes before anything is drawn.
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return loaded_ ? icon_.actualSize(size, mode, state) : size;
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Loaded().availableSizes(mode, state);
  }

 private:
  const QIcon& Loaded() {
    if (!loaded_) {
      icon_ = load_();
      loaded_ = true;
    }
    return icon_;
  }
  std::function<QIcon()> load_;
  bool loaded_ = false;
  QIcon icon_;
};

}  // namespace

QIcon LazyIconStyle::standardIcon(StandardPixmap image, const QStyleOption* option, const QWidget* widget) const {
  // The image the base style gives for the widget and the option's direction and palette.
  std::optional<QStyleOption> asked;
  // The caller's option may be gone by the first draw, so its QStyleOption part is copied; fields
  // of a derived option are not kept.
  if (option != nullptr) asked = *option;
  return QIcon(new DeferredIconEngine(
      [base = QPointer<const QStyle>(baseStyle()), image, asked, widget = QPointer<const QWidget>(widget)] {
        const QStyle* style = base != nullptr ? base.data() : QApplication::style();
        return style->standardIcon(image, asked ? &*asked : nullptr, widget.data());
      }));
}

// The new style takes ownership of the old one. Without the test, a second call would stack
// another deferring layer.
void InstallLazyIconStyle() {
  if (dynamic_cast<const LazyIconStyle*>(QApplication::style()) == nullptr)
    QApplication::setStyle(new LazyIconStyle(QApplication::style()));
}

QIcon LazyStyleIcon(const QWidget* widget, QStyle::StandardPixmap image) {
  return QIcon(new DeferredIconEngine([widget = QPointer<const QWidget>(widget), image] {
    return (widget != nullptr ? widget->style() : QApplication::style())->standardIcon(image);
  }));
}

}  // namespace kw::app
