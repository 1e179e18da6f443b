// The program's message boxes, shown by the Qt user interface, carry the program's name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "support/shell_test_support.h"
#include "core/message_boxes.h"
#include "platform_qt/qt_user_interface.h"

namespace {

// Shows a box through show and returns its window title, answering it with its first button.
std::string TitleOfBox(const std::function<void()>& show) {
  std::string title;
  OnNextModal([&](QWidget* modal) {
    title = modal->windowTitle().toStdString();
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->buttons().front()->click();
  });
  show();
  return title;
}

}  // namespace

TEST(MessageBoxTitles, CatalogueAndPlainBoxesAreTitledKestrova) {
  ScratchSettings settings;
  kw::platform::QtUserInterface qt;
  kw::platform::IUserInterface* previous = kw::platform::SetUserInterface(&qt);
  EXPECT_EQ(TitleOfBox([] { ShowMessageBox("Something to say", nullptr, 0, kw::platform::MB_OK); }), "Kestrova");
  EXPECT_EQ(TitleOfBox([] {
              kw::platform::MessageBoxRequest request;  // a box asked for without a caption
              request.text = "No caption given";
              kw::platform::UserInterface().ShowMessageBox(request);
            }),
            "Kestrova");
  kw::platform::MessageBoxRequest own;
  own.text = "x";
  own.caption = "XML Parsing error";
  EXPECT_EQ(TitleOfBox([&] { kw::platform::UserInterface().ShowMessageBox(own); }), "XML Parsing error");
  kw::platform::SetUserInterface(previous);
}

// A box that only tells is shown beside the window and holds no caller: the call returns at once
// with OK, the box stays up, titled and worded as asked, until it is closed.
TEST(MessageBoxTitles, ABoxThatOnlyTellsHoldsNoCaller) {
  ScratchSettings settings;
  kw::platform::QtUserInterface qt;
  kw::platform::IUserInterface* previous = kw::platform::SetUserInterface(&qt);
  EXPECT_EQ(ShowMessageBox("Info! C3D file walk.c3d: its POINT:LABELS give R_ASIS twice", nullptr, 0,
                           kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION | kw::platform::MB_NOWAIT),
            kw::platform::IDOK);
  const auto shownBox = [] {
    QMessageBox* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) shown = box;
    return shown;
  };
  // Shown once the events already waiting (a window being opened) are handled.
  EXPECT_EQ(shownBox(), nullptr);
  QCoreApplication::processEvents();
  QMessageBox* shown = shownBox();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text().toStdString(), "Info! C3D file walk.c3d: its POINT:LABELS give R_ASIS twice");
  EXPECT_EQ(shown->windowTitle().toStdString(), "Kestrova");
  EXPECT_FALSE(shown->isModal());
  shown->close();
  kw::platform::SetUserInterface(previous);
}
