/*
 * Builds three modal dialogs in code and hands the choices of two of them back through public
 * fields that the caller reads after exec(). Object names carry the numeric control ids, and the
 * first dialog finds its default button again by such a name. Those two also override exec() to
 * set up their state before each showing, so one object can be shown repeatedly. The file
 * selection keeps its list rows in step with two parallel vectors, and accept() turns selected
 * rows into results by index.
 */
#include "app/workspace_choice_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/dialog_buttons.h"
#include "controls/qt_text.h"

namespace {

// The object name must stay IDC_ plus the id, because CFilesAlreadyOpen::exec finds its default
// button by the name IDC_1363.
QRadioButton* Radio(QWidget* parent, int id, const char* text) {
  auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
  radio->setObjectName(QStringLiteral("IDC_%1").arg(id));
  return radio;
}

}  // namespace

CFilesAlreadyOpen::CFilesAlreadyOpen(QWidget* parent) : QDialog(parent) {
  setObjectName("IDD_260");
  setWindowTitle("Files Already Open...");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      "There is already a file open in the Kestrova workspace.\n\nHow would you like to handle the new file(s):", this));
  auto* close = Radio(this, 1361, "Close all open files before loading the new files. \n(Unsaved information will be lost)");
  auto* mergeFiles = Radio(this, 1362,
                           "Merge currently open workspace with the new files to create a new workspace (Current "
                           "workspace becomes Untitled)");
  auto* insertFiles = Radio(this, 1363, "Insert new files into your currently open workspace");
  for (QRadioButton* r : {close, mergeFiles, insertFiles}) layout->addWidget(r);
  layout->addLayout(kw::controls::OkCancelRow(this));
  // The handlers listen to clicked, which setChecked does not emit, so exec() has to set the flags
  // itself when it preselects a button.
  connect(close, &QRadioButton::clicked, this, [this] { Choose(true, false, false); });
  connect(mergeFiles, &QRadioButton::clicked, this, [this] { Choose(false, true, false); });
  connect(insertFiles, &QRadioButton::clicked, this, [this] { Choose(false, false, true); });
}

void CFilesAlreadyOpen::Choose(bool close, bool mergeFiles, bool insertFiles) {
  closeFirst = close;
  merge = mergeFiles;
  insert = insertFiles;
}

// Starts each showing at insert, whatever was chosen last time. Cancelling leaves the flags at the
// last click, so they count only when the dialog was accepted.
int CFilesAlreadyOpen::exec() {
  Choose(false, false, true);
  findChild<QRadioButton*>("IDC_1363")->setChecked(true);
  return QDialog::exec();
}

CSelectFilesFromWorkspaceDlg::CSelectFilesFromWorkspaceDlg(std::vector<kw::app::WorkspaceFileChoice> files,
                                                           bool longFileNames, QWidget* parent)
    : QDialog(parent), files_(std::move(files)), longFileNames_(longFileNames) {
  setObjectName("IDD_423");
  setWindowTitle("Select Motion Files from Current Workspace (KWO)");
  list_ = new QListWidget(this);
  list_->setObjectName("IDC_2155");
  list_->setSelectionMode(QAbstractItemView::MultiSelection);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(kw::controls::OkCancelRow(this));
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

int CSelectFilesFromWorkspaceDlg::exec() {
  list_->clear();
  listedNames.clear();
  listedFiles.clear();
  // Skipped files get no row, so row i matches listedNames[i] and listedFiles[i], not files_[i].
  // The row may show the short name, but the full name is what is recorded.
  for (const auto& file : files_) {
    if (file.indexedFromLibrary) continue;
    if (motionFilesOnly && file.isCalibration) continue;
    list_->addItem(Q(longFileNames_ ? file.fullName : file.shortName));
    listedNames.push_back(file.fullName);
    listedFiles.push_back(file.file);
  }
  return QDialog::exec();
}

void CSelectFilesFromWorkspaceDlg::accept() {
  if (list_->selectedItems().isEmpty()) return;
  chosenNames.clear();
  chosenFiles.clear();
  // Results follow list order, not click order: with rows 0 and 2 selected, entries 0 and 2 of the
  // listed vectors are copied.
  for (int i = 0; i < list_->count() && i < static_cast<int>(listedNames.size()); ++i) {
    if (!list_->item(i)->isSelected()) continue;
    chosenNames.push_back(listedNames[static_cast<size_t>(i)]);
    chosenFiles.push_back(listedFiles[static_cast<size_t>(i)]);
  }
  QDialog::accept();
}

CDlgAboutOGL::CDlgAboutOGL(const kw::app::OpenGLStrings& strings, QWidget* parent) : QDialog(parent) {
  setObjectName("IDD_99");
  setWindowTitle("About OpenGL");
  auto* layout = new QGridLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName("IDC_2200");
  layout->addWidget(picture, 0, 0, 4, 1);
  const std::pair<const char*, const std::string*> rows[] = {
      {"Vender:", &strings.vendor},
      {"Renderer:", &strings.renderer},
      {"GL Version:", &strings.version},
      {"GLU Version:", &strings.gluVersion}};
  for (int i = 0; i < 4; ++i) {
    layout->addWidget(new QLabel(rows[i].first, this), i, 1);
    auto* value = new QLabel(Q(*rows[i].second), this);
    // Names the value labels IDC_2201 to IDC_2204 from top to bottom.
    value->setObjectName(QStringLiteral("IDC_%1").arg(2201 + i));
    layout->addWidget(value, i, 2);
  }
  auto* close = new QPushButton("OK", this);
  close->setObjectName("IDC_1");
  // OK goes through reject() as well, so the button and Escape both end the dialog with 0.
  connect(close, &QPushButton::clicked, this, &CDlgAboutOGL::reject);
  layout->addWidget(close, 4, 2);
}

void CDlgAboutOGL::reject() { done(0); }
