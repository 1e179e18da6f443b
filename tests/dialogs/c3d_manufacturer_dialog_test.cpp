/*
 * Drives the manufacturer dialog through its Qt controls, found by object name, the way a user
 * picks, types and clicks. Tests of the outcome run it with RunModal and read the getters after it
 * has closed; the others call InitDialog themselves and inspect the controls of a dialog that is
 * never shown. The fixture puts its own text catalogue in the global pointer before a test body
 * creates a dialog. A fake selection stands in for the files whose current parameters the dialog
 * can fetch.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/text_catalogue.h"
#include "dialog_test_support.h"
#include "dialogs/c3d_dialog_sources.h"
#include "dialogs/c3d_manufacturer_dialog.h"

namespace {

const char* const kVicon = "Vicon Motion Systems Limited";

// Hands out a copy of files, so a test can change the list between two clicks, and counts the
// calls. The dialog holds a plain pointer to it; the tests declare it before the dialog so that it
// is destroyed after it.
class FakeSelection : public IManufacturerSelection {
 public:
  std::vector<C3DManufacturerTexts> SelectedC3DManufacturers() override {
    ++reads;
    return files;
  }
  std::vector<C3DManufacturerTexts> files;
  int reads = 0;
};

// Qt emits activated for a user's choice but not for setCurrentIndex, so it is emitted by hand.
// The index is set first, so a slot that reads the combo finds the new entry.
void Pick(QComboBox& combo, int index) {
  combo.setCurrentIndex(index);
  emit combo.activated(index);
}

// Asks for the control's own hidden state, because isVisible would be false for all children of a
// dialog that has not been shown.
bool Shown(QWidget& dialog, const char* name) { return !Control<QWidget>(dialog, name)->isHidden(); }

// The dialog reads the installed message catalogue; each test installs its own.
class C3DManufacturerDialog : public ::testing::Test {
 protected:
  // The initializer saves the old pointer before the body replaces it. The destructor puts it back
  // before the catalogue member is destroyed, so the global does not point to a dead object
  // between tests.
  C3DManufacturerDialog() : previous_(g_pTextCatalogue) { g_pTextCatalogue = &catalogue; }
  ~C3DManufacturerDialog() override { g_pTextCatalogue = previous_; }
  CTextCatalogue catalogue;

 private:
  CTextCatalogue* previous_;
};

TEST_F(C3DManufacturerDialog, TemplateNamesAndTexts) {
  CC3DManufacturerDlg dialog;
  dialog.InitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_436");
  EXPECT_EQ(dialog.windowTitle(), "Identify the Manufacturer of This C3D File");
  // Pairs each label's object name with the catalogue id of its text.
  const std::pair<const char*, int> labels[] = {{"IDC_2232", 22000}, {"IDC_2233", 22001}, {"IDC_2234", 22002},
                                                {"IDC_2231", 22003}, {"IDC_2235", 22004}, {"IDC_2230", 22005},
                                                {"IDC_2237", 22007}, {"IDC_2229", 22009}};
  for (const auto& [name, id] : labels) {
    const std::string expected = catalogue.GetText(id);
    // Checked first because a missing text on both sides would compare as equal.
    EXPECT_FALSE(expected.empty()) << id;
    EXPECT_EQ(Control<QLabel>(dialog, name)->text().toStdString(), expected) << name;
  }
  EXPECT_EQ(Control<QPushButton>(dialog, "IDC_2236")->text(), "Get Current Parameters");
  EXPECT_EQ(Control<QPushButton>(dialog, "IDC_1")->text(), "OK");
  EXPECT_TRUE(Control<QPushButton>(dialog, "IDC_1")->isDefault());
  EXPECT_EQ(Control<QPushButton>(dialog, "IDC_2")->text(), "Cancel");
  for (const char* name : {"IDC_1028", "IDC_1029", "IDC_1031", "IDC_1030"})
    EXPECT_TRUE(Control<QComboBox>(dialog, name)->isEditable()) << name;

  // Empty company: the explanations and the manufacturer row only.
  for (const char* name : {"IDC_2232", "IDC_2233", "IDC_2234", "IDC_2235", "IDC_1028"}) EXPECT_TRUE(Shown(dialog, name));
  for (const char* name : {"IDC_2231", "IDC_2230", "IDC_1029", "IDC_2237", "IDC_1031", "IDC_2229", "IDC_1030"})
    EXPECT_FALSE(Shown(dialog, name)) << name;
  EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1028")->count(), 4);
}

TEST_F(C3DManufacturerDialog, OkWaitsForAKnownSoftware) {
  CC3DManufacturerDlg dialog;
  // The company has two products and no software is set, so the dialog opens waiting for a choice
  // and marks the software title with asterisks.
  dialog.SetCompany(kVicon);
  dialog.SetVersions({"1", "2"});
  const int result = RunModal(dialog, [](QDialog& d) {
    EXPECT_EQ(Control<QLabel>(d, "IDC_2230")->text(), "**Software**");
    // click() runs the slot before it returns, so the next line already sees whether the dialog
    // closed.
    Control<QPushButton>(d, "IDC_1")->click();
    EXPECT_TRUE(d.isVisible());  // refused without a message
    Pick(*Control<QComboBox>(d, "IDC_1029"), 0);
    EXPECT_EQ(Control<QComboBox>(d, "IDC_1029")->currentText(), "Vicon WorkStation");
    Control<QPushButton>(d, "IDC_1")->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.GetCompany(), kVicon);
  EXPECT_EQ(dialog.GetSoftware(), "Vicon WorkStation");
  EXPECT_EQ(dialog.GetVersionLabel(), "");
  // The version texts come back as they were set, although no version was chosen.
  EXPECT_EQ(dialog.GetVersions(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(C3DManufacturerDialog, ChoosingAManufacturerFillsTheSoftware) {
  CC3DManufacturerDlg dialog;
  const int result = RunModal(dialog, [](QDialog& d) {
    // Index 1 is Codamotion, whose single product is filled in by the choice itself, so OK needs
    // no further pick.
    Pick(*Control<QComboBox>(d, "IDC_1028"), 1);
    EXPECT_TRUE(Shown(d, "IDC_1029"));
    EXPECT_EQ(Control<QComboBox>(d, "IDC_1029")->currentText(), "Codamotion");
    EXPECT_FALSE(Shown(d, "IDC_1031"));
    Control<QPushButton>(d, "IDC_1")->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.GetCompany(), "Codamotion");
  EXPECT_EQ(dialog.GetSoftware(), "Codamotion");
}

TEST_F(C3DManufacturerDialog, TypedTextsAreReadOnOk) {
  CC3DManufacturerDlg dialog;
  dialog.SetCompany("BREVANT");
  dialog.SetSoftware("Kestrova");
  const int result = RunModal(dialog, [](QDialog& d) {
    auto* company = Control<QComboBox>(d, "IDC_1028");
    auto* label = Control<QComboBox>(d, "IDC_1031");
    // setEditText does not emit activated, so no list choice is reported; the typed company is
    // judged when OK is clicked.
    company->setEditText("Acme Motion");
    Control<QPushButton>(d, "IDC_1")->click();
    EXPECT_TRUE(d.isVisible());
    company->setEditText("brevant");
    label->setEditText("2.xx");  // another letter case than the table's
    Control<QPushButton>(d, "IDC_1")->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  // Company and label come back in the letter case typed, not in the table's spelling, although
  // they were matched without regard to case.
  EXPECT_EQ(dialog.GetCompany(), "brevant");
  EXPECT_EQ(dialog.GetVersionLabel(), "2.xx");
}

TEST_F(C3DManufacturerDialog, CurrentParametersOfTheLastC3DFileDecide) {
  FakeSelection selection;
  // The two entries differ in all three texts, so the checks below show that the second one is
  // used whole and not mixed with the first.
  selection.files = {{"Codamotion", "Codamotion", ""}, {"BREVANT", "Kestrova", "3.XX"}};
  CC3DManufacturerDlg dialog;
  dialog.selection = &selection;
  dialog.InitDialog();
  Control<QPushButton>(dialog, "IDC_2236")->click();
  // One read for one click; opening the dialog did not read the selection.
  EXPECT_EQ(selection.reads, 1);
  EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1028")->currentText(), "BREVANT");
  EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1029")->currentText(), "Kestrova");
  EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1031")->currentText(), "3.XX");
  EXPECT_TRUE(Shown(dialog, "IDC_1031"));

  // A selection without C3D files leaves the dialog as it was.
  selection.files.clear();
  Control<QPushButton>(dialog, "IDC_2236")->click();
  EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1031")->currentText(), "3.XX");
}

TEST_F(C3DManufacturerDialog, CancelKeepsTheTextsAsSet) {
  FakeSelection selection;
  selection.files = {{kVicon, "Vicon Nexus", "2.0"}};
  CC3DManufacturerDlg dialog;
  dialog.selection = &selection;
  dialog.SetCompany("Codamotion");
  dialog.SetSoftware("Codamotion");
  const int result = RunModal(dialog, [](QDialog& d) {
    Control<QPushButton>(d, "IDC_2236")->click();
    // The fetched parameters have reached the controls, but the getters checked at the end still
    // give what was set before.
    EXPECT_EQ(Control<QComboBox>(d, "IDC_1028")->currentText().toStdString(), kVicon);
    Control<QComboBox>(d, "IDC_1028")->setEditText("Acme Motion");
    Control<QPushButton>(d, "IDC_1")->click();  // refused: the texts are not taken
    Control<QPushButton>(d, "IDC_2")->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(dialog.GetCompany(), "Codamotion");
  EXPECT_EQ(dialog.GetSoftware(), "Codamotion");
  EXPECT_EQ(dialog.GetVersionLabel(), "");
  EXPECT_EQ(selection.files.front().company, kVicon);  // the selected files are only read
}

}  // namespace
