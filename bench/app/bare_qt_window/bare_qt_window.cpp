// The anchor of the start-up benchmarks: a bare Qt main window of 1280 x 1024, shown, in a program
// that links Qt Widgets alone. It runs until it is killed.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(1280, 1024);
  window.show();
  return QApplication::exec();
}
