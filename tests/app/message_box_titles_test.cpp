// The program's message boxes, shown by the Qt user interface, carry the program's name.
#include <gtest/gtest.h>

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
