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

// An image of the base style, read when first drawn; the widget and the option's direction and
// palette are those it was asked for with.
class BaseStyleIconEngine : public QIconEngine {
 public:
  BaseStyleIconEngine(const QStyle* base, QStyle::StandardPixmap image, const QStyleOption* option, const QWidget* widget)
      : base_(base), widget_(widget), image_(image) {
    if (option != nullptr) option_ = *option;
    hasOption_ = option != nullptr;
  }
  QIconEngine* clone() const override { return new BaseStyleIconEngine(*this); }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return loaded_ ? icon_.actualSize(size, mode, state) : size;
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Loaded().availableSizes(mode, state);
  }

 private:
  const QIcon& Loaded() {
    if (!loaded_) {
      const QStyle* style = base_ != nullptr ? base_.data() : QApplication::style();
      icon_ = style->standardIcon(image_, hasOption_ ? &option_ : nullptr, widget_.data());
      loaded_ = true;
    }
    return icon_;
  }
  QPointer<const QStyle> base_;
  QPointer<const QWidget> widget_;
  QStyle::StandardPixmap image_;
  QStyleOption option_;
  bool hasOption_ = false;
  bool loaded_ = false;
  QIcon icon_;
};

}  // namespace

QIcon LazyIconStyle::standardIcon(StandardPixmap image, const QStyleOption* option, const QWidget* widget) const {
  return QIcon(new BaseStyleIconEngine(baseStyle(), image, option, widget));
}

void InstallLazyIconStyle() {
  if (dynamic_cast<const LazyIconStyle*>(QApplication::style()) == nullptr)
    QApplication::setStyle(new LazyIconStyle(QApplication::style()));
}

QIcon LazyStyleIcon(const QWidget* widget, QStyle::StandardPixmap image) {
  return QIcon(new StyleIconEngine(widget, image));
}

}  // namespace kw::app
