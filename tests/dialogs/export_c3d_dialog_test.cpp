#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "dialog_test_support.h"
#include "dialogs/export_c3d_dialog.h"

namespace {

using Texts = std::vector<std::string>;

class FakeFiles : public IExportFileSource {
 public:
  std::vector<std::string> ListedFileNames() override {
    std::vector<std::string> names;
    for (const ExportSourceFile& file : files) names.push_back(file.listedName);
    return names;
  }
  std::optional<ExportSourceFile> ListedFile(int index) override {
    if (index < 0 || index >= static_cast<int>(files.size())) return std::nullopt;
    return files[static_cast<std::size_t>(index)];
  }
  int InitialFileIndex() override { return initial; }
  std::vector<ExportSourceFile> files;
  int initial = -1;
};

ExportSourceFile File(const std::string& name, int processor, int eventCount) {
  ExportSourceFile file;
  file.listedName = name;
  file.fullPath = "/trials/" + name;
  file.processorType = processor;
  file.pointRate = 100.0f;
  ExportEventSignal events{"HS", {}};
  for (int i = 0; i < eventCount; ++i) events.times.push_back(1.0f + static_cast<float>(i));
  file.events = {events};
  return file;
}

class ExportC3DFileDialogTest : public ::testing::Test {
 protected:
  ExportC3DFileDialogTest() {
    source.files = {File("walk.c3d", 1, 3), File("run.c3d", 3, 20), File("jump.c3d", 2, 0)};
  }
  static QComboBox& FileCombo(QWidget& d) { return *Control<QComboBox>(d, "IDC_1028"); }
  static QTreeWidget& Events(QWidget& d) { return *Control<QTreeWidget>(d, "IDC_1091"); }
  static QString Endian(QWidget& d) { return Control<QComboBox>(d, "IDC_1089")->currentText(); }
  static int SelectedEvents(QWidget& d) { return static_cast<int>(Events(d).selectedItems().size()); }

  FakeFiles source;
};

TEST_F(ExportC3DFileDialogTest, TemplateNamesAndStart) {
  CExportC3DFileDlg dialog(source);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_203");
  EXPECT_EQ(dialog.windowTitle(), "Export C3D File");
  const std::pair<const char*, const char*> checks[] = {
      {"IDC_2165", "Export Original First Frame"},
      {"IDC_2162", "Export All Landmarks as Targets"},
      {"IDC_2163", "Export Digitizing Landmarks as Targets"},
      {"IDC_2164", "Export Functional Joint Landmarks as Targets"},
      {"IDC_2150", "Export Unnamed and Empty Targets (e.g. no Reliable Frames)"},
      {"IDC_1086", "Processed Data"},
      {"IDC_1087", "4 Character Labels"},
      {"IDC_1090", "Truncate Parameters Section"},
      {"IDC_1630", "Export Old 4/18 Character Event Labels in Header"}};
  for (const auto& [name, text] : checks) {
    QCheckBox* box = Control<QCheckBox>(dialog, name);
    EXPECT_EQ(box->text(), text) << name;
    EXPECT_FALSE(box->isChecked()) << name;
  }
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_1761")->text(), "Export Start Frame");
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_1764")->text(), "End Frame");
  EXPECT_EQ(Control<QPushButton>(dialog, "IDC_1084")->text(), "Browse");
  EXPECT_EQ(Control<QPushButton>(dialog, "IDC_1083")->text(), "Export");
  EXPECT_TRUE(Control<QPushButton>(dialog, "IDC_1083")->isDefault());
  EXPECT_EQ(Control<QPushButton>(dialog, "IDC_1036")->text(), "Cancel");
  EXPECT_TRUE(Control<QLineEdit>(dialog, "IDC_1762")->isHidden());
  Control<QLineEdit>(dialog, "IDC_1085");
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>("IDC_STATIC")) labels << label->text();
  EXPECT_EQ(labels, (QStringList{"File to Export", "New File Name",
                                 "Select Old 4/18 Character Event Labels In Header to Export", "Endian"}));

  QComboBox* endian = Control<QComboBox>(dialog, "IDC_1089");
  ASSERT_EQ(endian->count(), 3);
  EXPECT_EQ(endian->itemText(0), "PC");
  EXPECT_EQ(endian->itemText(1), "VAX");
  EXPECT_EQ(endian->itemText(2), "SGI");
  EXPECT_EQ(Endian(dialog), "PC");
  EXPECT_EQ(FileCombo(dialog).count(), 3);
  EXPECT_EQ(FileCombo(dialog).currentIndex(), -1);
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_1763")->text(), "1");
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_1765")->text(), "EOF");
}

// Every text of the dialog fits its control, and the dialog starts on the active file with its
// events listed.
TEST_F(ExportC3DFileDialogTest, TextsFitAndTheActiveFileIsChosen) {
  source.initial = 1;
  CExportC3DFileDlg dialog(source);
  dialog.OnInitDialog();
  for (QLabel* label : dialog.findChildren<QLabel*>())
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << button->text().toStdString();
  EXPECT_EQ(FileCombo(dialog).currentIndex(), 1);
  EXPECT_EQ(Events(dialog).topLevelItemCount(), 20);
  EXPECT_EQ(Endian(dialog), "SGI");
}

TEST_F(ExportC3DFileDialogTest, ChoosingAFileSetsTheEndianAndListsItsEvents) {
  CExportC3DFileDlg dialog(source);
  dialog.OnInitDialog();
  FileCombo(dialog).setCurrentIndex(1);  // SGI, 20 events
  EXPECT_EQ(Endian(dialog), "SGI");
  EXPECT_EQ(Events(dialog).topLevelItemCount(), 20);
  EXPECT_EQ(SelectedEvents(dialog), 0);

  FileCombo(dialog).setCurrentIndex(0);  // PC, 3 events
  EXPECT_EQ(Endian(dialog), "PC");
  ASSERT_EQ(Events(dialog).topLevelItemCount(), 3);
  EXPECT_EQ(SelectedEvents(dialog), 3);
  const QTreeWidgetItem* first = Events(dialog).topLevelItem(0);
  EXPECT_EQ(first->text(0), "HS");
  EXPECT_EQ(first->text(1), "101");  // 1.0 s at 100 Hz
  EXPECT_EQ(first->text(2), "1.000000");

  FileCombo(dialog).setCurrentIndex(2);  // VAX, no events
  EXPECT_EQ(Endian(dialog), "VAX");
  EXPECT_EQ(Events(dialog).topLevelItemCount(), 0);
}

TEST_F(ExportC3DFileDialogTest, BrowsePutsTheChosenPathIntoTheEdit) {
  CExportC3DFileDlg dialog(source);
  std::vector<SaveFileRequest> requests;
  std::optional<std::string> answer = "/out/new.c3d";
  dialog.fileDialog = [&](const SaveFileRequest& request) {
    requests.push_back(request);
    return answer;
  };
  dialog.OnInitDialog();
  Control<QPushButton>(dialog, "IDC_1084")->click();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].defaultExtension, "c3d");
  EXPECT_EQ(requests[0].filter, "C3D File (*.c3d)|*.c3d|SMT File (*.smt)|*.smt|All Files (*.*)|*.*||");
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_1085")->text(), "/out/new.c3d");
  answer.reset();  // cancelled
  Control<QPushButton>(dialog, "IDC_1084")->click();
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_1085")->text(), "/out/new.c3d");
}

TEST_F(ExportC3DFileDialogTest, ExportFillsTheOptions) {
  CExportC3DFileDlg dialog(source);
  dialog.fileDialog = [](const SaveFileRequest&) { return std::optional<std::string>("/out/run.c3d"); };
  const int result = RunModal(dialog, [&](QDialog& d) {
    Control<QPushButton>(d, "IDC_1083")->click();  // no file chosen yet: nothing happens
    EXPECT_TRUE(d.isVisible());
    FileCombo(d).setCurrentIndex(1);
    Events(d).topLevelItem(4)->setSelected(true);
    Events(d).topLevelItem(2)->setSelected(true);
    Control<QPushButton>(d, "IDC_1084")->click();
    Control<QCheckBox>(d, "IDC_1630")->setChecked(true);
    Control<QCheckBox>(d, "IDC_2150")->setChecked(true);
    Control<QCheckBox>(d, "IDC_1087")->setChecked(true);
    Control<QLineEdit>(d, "IDC_1763")->setText("5");
    Control<QPushButton>(d, "IDC_1083")->click();
  });
  ASSERT_EQ(result, QDialog::Accepted);
  const C3DExportOptions& o = dialog.options;
  EXPECT_EQ(o.sourceFileName, "/trials/run.c3d");
  EXPECT_EQ(o.newFileName, "/out/run.c3d");
  EXPECT_EQ(o.processorType, 3);
  EXPECT_FALSE(o.keepProcessorType);
  EXPECT_TRUE(o.exportOldEventLabels);
  EXPECT_TRUE(o.exportJunkTargets);
  EXPECT_TRUE(o.truncatePointLabels);
  EXPECT_FALSE(o.exportProcessedData || o.useOriginalStartFrame || o.exportAllLandmarks);
  EXPECT_EQ(o.eventLabels, (Texts{"HS\t301\t3.000000", "HS\t501\t5.000000"}));  // list order
  EXPECT_EQ(o.startFrame, "5");
  EXPECT_EQ(o.endFrame, "EOF");
}

TEST_F(ExportC3DFileDialogTest, TheChosenEntryDecidesAmongFilesOfOneShortName) {
  source.files = {File("walk.c3d", 1, 3), File("walk.c3d", 3, 1)};
  source.files[0].fullPath = "/monday/walk.c3d";
  source.files[1].fullPath = "/tuesday/walk.c3d";
  CExportC3DFileDlg dialog(source);
  dialog.OnInitDialog();
  FileCombo(dialog).setCurrentIndex(1);
  EXPECT_EQ(Endian(dialog), "SGI");
  EXPECT_EQ(Events(dialog).topLevelItemCount(), 1);
  dialog.OnExport();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.options.sourceFileName, "/tuesday/walk.c3d");
}

TEST_F(ExportC3DFileDialogTest, CancelLeavesTheOptionsAsConstructed) {
  CExportC3DFileDlg dialog(source);
  dialog.fileDialog = [](const SaveFileRequest&) { return std::optional<std::string>("/out/x.c3d"); };
  const int result = RunModal(dialog, [&](QDialog& d) {
    FileCombo(d).setCurrentIndex(0);
    Control<QPushButton>(d, "IDC_1084")->click();
    Control<QCheckBox>(d, "IDC_1086")->setChecked(true);
    Control<QComboBox>(d, "IDC_1089")->setCurrentIndex(1);
    Control<QLineEdit>(d, "IDC_1765")->setText("50");
    Control<QPushButton>(d, "IDC_1036")->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  const C3DExportOptions& o = dialog.options;
  EXPECT_EQ(o.sourceFileName, "");
  EXPECT_EQ(o.newFileName, "");
  EXPECT_FALSE(o.exportProcessedData);
  EXPECT_TRUE(o.keepProcessorType);
  EXPECT_EQ(o.processorType, 1);
  EXPECT_EQ(o.startFrame, "1");
  EXPECT_EQ(o.endFrame, "EOF");
  EXPECT_TRUE(o.eventLabels.empty());
  EXPECT_EQ(source.files.size(), 3u);  // the source is only read
}

}  // namespace
