// The program's style reads the standard images only when one is drawn: the main window is built
// without reading any, and each image drawn is the base style's own.
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <memory>

#include "app/kestrova_application.h"
#include "app/style_icons.h"

namespace {

// The application's style, counting the images it is asked for.
class CountingStyle : public QProxyStyle {
 public:
  explicit CountingStyle(QStyle* base) : QProxyStyle(base) {}
  QIcon standardIcon(StandardPixmap image, const QStyleOption* option, const QWidget* widget) const override {
    ++read;
    return QProxyStyle::standardIcon(image, option, widget);
  }
  mutable int read = 0;
};

// The application's style a counting one, the program's style then installed over it as the window
// program installs it; a plain style back after.
class LazyIconStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    counting_ = new CountingStyle(QStyleFactory::create("Fusion"));
    QApplication::setStyle(counting_);
    kw::app::InstallLazyIconStyle();
    lazy_ = QApplication::style();
  }
  void TearDown() override { QApplication::setStyle(QStyleFactory::create("Fusion")); }
  CountingStyle* counting_ = nullptr;
  QStyle* lazy_ = nullptr;
};

TEST_F(LazyIconStyleTest, TheMainWindowIsBuiltWithoutReadingAnImage) {
  std::unique_ptr<QMainWindow> frame(kw::app::CreateMainWindow());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(counting_->read, 0);
  // Installing again keeps the one lazy style.
  kw::app::InstallLazyIconStyle();
  EXPECT_EQ(QApplication::style(), lazy_);
}

TEST_F(LazyIconStyleTest, EachImageDrawnIsTheBaseStylesOwn) {
  QStyle* fusion = QStyleFactory::create("Fusion");
  for (int image = QStyle::SP_TitleBarMenuButton; image <= static_cast<int>(QStyle::SP_RestoreDefaultsButton); ++image) {
    const auto pixmap = static_cast<QStyle::StandardPixmap>(image);
    const QIcon lazy = QApplication::style()->standardIcon(pixmap);
    const int before = counting_->read;
    const QIcon base = fusion->standardIcon(pixmap);
    for (const int size : {16, 32}) {
      SCOPED_TRACE("image " + std::to_string(image) + " at " + std::to_string(size));
      EXPECT_EQ(lazy.pixmap(size).toImage(), base.pixmap(size).toImage());
    }
    EXPECT_EQ(counting_->read, before + 1) << "image " << image << " is read once, when first drawn";
  }
  delete fusion;
}

}  // namespace
