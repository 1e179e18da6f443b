#include <QMainWindow>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

#include "app/kestrova_application.h"

TEST(MainWindow, StartsShowsAndQuitsCleanly) {
  std::unique_ptr<QMainWindow> window(kw::app::CreateMainWindow());
  EXPECT_EQ(window->objectName(), "IDR_MAINFRAME");
  EXPECT_EQ(window->windowTitle(), "Kestrova");
  window->show();
  QTimer::singleShot(0, window.get(), &QMainWindow::close);
  QTimer::singleShot(0, qApp, &QApplication::quit);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(window->isVisible());
}
