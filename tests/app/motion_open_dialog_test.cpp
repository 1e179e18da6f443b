// The open dialog of File > Open and File_Open lists the file kinds of its mask.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QStringList>

#include <memory>
#include <string>

#include "app/document_adapter.h"
#include "importers/dispatcher.h"
#include "support/shell_test_support.h"
#include "workspace/document/kestrova_doc.h"

namespace {

// Opens the motion-file dialog once for each of two masks, reads its name filters from a modal
// hook, cancels it, and compares them with the filter string built for the same mask.
class MotionOpenDialogTest : public ShellTest {
 protected:
  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
};

TEST_F(MotionOpenDialogTest, FiltersFollowTheMask) {
  for (const uint32_t mask : {kw::importers::kOpenKinds, kw::importers::kOpenAllKinds}) {
    QStringList shown;
    // Set before ChooseMotionFiles so that the hook is waiting when the dialog comes up; it fills
    // shown by reference.
    OnNextModal([&shown](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      // Another kind of modal leaves shown empty, which fails the checks below.
      if (dialog == nullptr) return;
      shown = dialog->nameFilters();
      dialog->reject();
    });
    const std::vector<std::string> chosen = session->Document().Dialogs().ChooseMotionFiles("Open", static_cast<int32_t>(mask), "");
    EXPECT_TRUE(chosen.empty());
    // Qt joins name filters with ";;", so the split gives one entry per filter and the comparison
    // covers their order too.
    const QStringList expected =
        QString::fromStdString(kw::importers::MotionDialogFilter(mask)).split(";;");
    EXPECT_EQ(shown, expected) << std::hex << mask;
    // MRI Data among them for both masks.
    EXPECT_EQ(shown.size(), mask == kw::importers::kOpenKinds ? 11 : 13) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("MRI Data (*.dat)")) << shown.join(" | ").toStdString();
  }
}

}  // namespace
