#include "app/style_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace kw::app {
namespace {

class StyleIconEngine : public QIconEngine {
 public:
  StyleIconEngine(const QWidget* widget, QStyle::StandardPixmap image) : widget_(widget), image_(image) {}
  QIconEngine* clone() const override { return new StyleIconEngine(*this); }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return loaded_.isNull() ? size : loaded_.actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Loaded().availableSizes(mode, state);
  }

 private:
  const QIcon& Loaded() {
    if (loaded_.isNull()) loaded_ = (widget_ != nullptr ? widget_->style() : QApplication::style())->standardIcon(image_);
    return loaded_;
  }
  QPointer<const QWidget> widget_;
  QStyle::StandardPixmap image_;
  QIcon loaded_;
};

}  // namespace

QIcon LazyStyleIcon(const QWidget* widget, QStyle::StandardPixmap image) {
  return QIcon(new StyleIconEngine(widget, image));
}

}  // namespace kw::app
