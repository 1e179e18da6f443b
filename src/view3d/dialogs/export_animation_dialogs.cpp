/*
 * Checks what the user entered in two export dialogs and hands the work to the installed animation
 * view. The video dialog is filled by Initialize and run by Run; its Export turns the boxes into a
 * recording request, and accepting means that recording has started. The image dialog needs no
 * filling and writes its picture directly in Export. A bad entry brings a message and leaves the
 * dialog open for another try. Both ask for paths through a replaceable chooseFile, where an empty
 * string means cancelled.
 */
#include "view3d/dialogs/export_animation_dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "controls/save_file_prompt.h"
#include "core/message_boxes.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/output_paths.h"
#include "view3d/scene/animation_export.h"
#include "workspace/animation_view.h"

namespace {

QString ExportName(int id) { return QString::fromStdString(kw::controls::ControlName(id)); }

void TellExport(const std::string& text) {
  ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
}

QPushButton* ExportButton(QDialog* dialog, int id, const char* text) {
  auto* button = new QPushButton(text, dialog);
  button->setObjectName(ExportName(id));
  return button;
}

// The Export (default) and Cancel buttons at the right of a grid row; Export runs the dialog's Export.
template <typename Dialog>
void AddExportButtons(Dialog* dialog, QGridLayout* grid, int row, int columns) {
  // Works for any dialog type with a public Export(), which is called on the concrete type because
  // QDialog has no such method.
  auto* buttons = new QHBoxLayout;
  QPushButton* exportButton = ExportButton(dialog, 1083, "Export");
  // Being the default, it is also pressed by Enter in one of the dialog's boxes.
  exportButton->setDefault(true);
  QPushButton* cancel = ExportButton(dialog, kw::controls::kIdCancel, "Cancel");
  buttons->addStretch();
  buttons->addWidget(exportButton);
  buttons->addWidget(cancel);
  // Spans the whole row: two columns in the video dialog, three in the image dialog with its
  // Browse button.
  grid->addLayout(buttons, row, 0, 1, columns);
  QObject::connect(exportButton, &QPushButton::clicked, dialog, [dialog] { dialog->Export(); });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

}  // namespace

// ============================== AVI ==============================

CExportAviFile::CExportAviFile(ZIdCapDataFile* file, QWidget* parent) : QDialog(parent), file_(file) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(218)));
  setWindowTitle("Export AVI File");
  auto* grid = new QGridLayout(this);
  // A box with its id and label in a row of the grid.
  auto labelled = [this, grid](auto* box, int id, const char* label, int row) {
    box->setObjectName(ExportName(id));
    auto* text = new QLabel(label, this);
    text->setBuddy(box);
    grid->addWidget(text, row, 0);
    grid->addWidget(box, row, 1);
    return box;
  };
  auto edit = [this, labelled](int id, const char* label, int row) {
    auto* box = new QLineEdit(this);
    kw::controls::InstallNumberField(box, label, kw::pipeline::WholeNumber().EmptyRefused());
    return labelled(box, id, label, row);
  };
  start_ = edit(1076, "Start Frame", 0);
  end_ = edit(1075, "End Frame", 1);
  auto combo = [this, labelled](int id, const char* label, int row) {
    auto* box = new QComboBox(this);
    box->setEditable(true);
    // Enter must not add the typed text to the list: Export reads the output size by its position,
    // which has to stay as Initialize filled it.
    box->setInsertPolicy(QComboBox::NoInsert);
    return labelled(box, id, label, row);
  };
  rates_ = combo(1028, "Frame Rate (fps)", 2);
  // The number check sits on the combo box's inner line edit, which exists only because combo()
  // made the box editable first.
  kw::controls::InstallNumberField(rates_->lineEdit(), "Frame Rate (fps)", kw::pipeline::RealNumber().InDouble().EmptyRefused());
  sizes_ = combo(1906, "Output Size", 3);
  AddExportButtons(this, grid, 4, 2);
  chooseFile = [this] {
    // A name without an extension is given ".avi" before it is asked about.
    return kw::controls::PromptSaveFile(this, kw::controls::PromptOf(kw::controls::SaveDialog::aviExport)).toStdString();
  };
}

// Must run before Export, which relies on the lists and on outputWidth and outputHeight set here.
// The lists are cleared first, so a second call does not double their entries.
bool CExportAviFile::Initialize() {
  if (file_ == nullptr) {
    TellExport("There must be one active file animating in order to export animation to AVI.");
    return false;
  }
  // Frames are counted from 1 with both ends included, so the preset covers the whole file: 1 to
  // 500 for 500 frames.
  start_->setText("1");
  end_->setText(QString::number(file_->PointFrames()));
  const kw::view3d::FrameRateChoices rates = kw::view3d::FrameRateChoicesFor(file_->GetPointRate());
  rates_->clear();
  for (const std::string& entry : rates.entries) rates_->addItem(QString::fromStdString(entry));
  rates_->setCurrentIndex(rates.selected);
  sizes_->clear();
  for (const auto& size : kw::view3d::kVideoSizes) sizes_->addItem(size.text);
  // Writes the view's size straight into the output members, where it stays unless Export finds
  // one of the fixed sizes chosen.
  kw::workspace::AnimationView().WindowSize(outputWidth, outputHeight);
  sizes_->addItem(QString("%1 x %2 (Window Size)").arg(outputWidth).arg(outputHeight));
  // Export takes indexes 0 to 7 as the fixed sizes, so this preselects the last of them, not the
  // window size behind them. A change in the number of sizes must be made here and there.
  sizes_->setCurrentIndex(7);
  return true;
}

// exec() is skipped when Initialize refuses, so no empty dialog appears after its message.
bool CExportAviFile::Run() { return Initialize() && exec() == QDialog::Accepted; }

void CExportAviFile::Export() {
  kw::workspace::IAnimationView& view = kw::workspace::AnimationView();
  // Does nothing, without a message, when a recording is already armed, so a second one cannot be
  // started over it.
  if (file_ == nullptr || view.RecordingArmed()) return;
  // Comes before the values are read, so the range checks below work on numbers and not on
  // leftover text.
  if (!kw::controls::NumberFieldsTaken({start_, end_, rates_->lineEdit()}, "nothing was exported")) return;
  const int32_t frames = file_->PointFrames();
  const int32_t start = kw::controls::WholeFieldValue(start_);
  if (start < 1 || start > frames) {
    TellExport("Invalid start frame.");
    return;
  }
  const int32_t end = kw::controls::WholeFieldValue(end_);
  // An end equal to the start passes and asks for a single frame; with 500 frames, 501 is refused.
  if (end < start || end > frames) {
    TellExport("Invalid end frame.");
    return;
  }
  int32_t step = 1;
  std::string error;
  // A rate above the point rate would give no frame step: refused like a bad frame.
  if (!kw::view3d::FrameStepFor(file_->GetPointRate(), kw::controls::NumberFieldValue(rates_->lineEdit()), step,
                                error)) {
    TellExport(error);
    return;
  }
  // From here each way out calls accept() or reject(), because a hidden dialog offers no second
  // try; the checks above simply return and leave it open.
  hide();
  const std::string path = chooseFile ? chooseFile() : std::string();
  if (path.empty()) {
    reject();
    return;
  }
  const int index = sizes_->currentIndex();
  // Index 2 takes the size of kVideoSizes[2]. The window entry, index 8, or no selection (-1)
  // keeps the size Initialize read, even if the window has been resized since.
  if (index >= 0 && index < 8) {
    outputWidth = kw::view3d::kVideoSizes[index].width;
    outputHeight = kw::view3d::kVideoSizes[index].height;
  }
  const kw::workspace::VideoRecordingRequest request{file_->GetFileName(), path, start, end, step, outputWidth,
                                                     outputHeight};
  // The request carries the typed frame numbers unchanged, still counted from 1; the file's frame
  // count goes along separately.
  if (!kw::workspace::StartAnimationRecording(request, frames, error)) {
    TellExport("The video " + path + " cannot be recorded: " + error);
    reject();
    return;
  }
  accept();
}

// ============================== image ==============================

CExportOpenglToBmp::CExportOpenglToBmp(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(219)));
  setWindowTitle("Export BMP File");
  auto* grid = new QGridLayout(this);
  name_ = new QLineEdit(this);
  name_->setObjectName(ExportName(1130));
  auto* label = new QLabel("Image File Name", this);
  label->setBuddy(name_);
  grid->addWidget(label, 0, 0);
  grid->addWidget(name_, 0, 1);
  QPushButton* browse = ExportButton(this, 1129, "Browse");
  grid->addWidget(browse, 0, 2);
  AddExportButtons(this, grid, 1, 3);
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  chooseFile = [this] {
    return QFileDialog::getOpenFileName(this, "Open", QString(),
                                        "Portable Network Graphic File (*.png);;Bitmap File (*.bmp);;JPEG File "
                                        "(*.jpg);;GIF File (*.gif);;All Files (*)")
        .toStdString();
  };
}

// Only fills in the name; nothing is written before Export, and a cancelled choice keeps the name
// already there.
void CExportOpenglToBmp::Browse() {
  const std::string path = chooseFile ? chooseFile() : std::string();
  if (!path.empty()) name_->setText(QString::fromStdString(path));
}

void CExportOpenglToBmp::Export() {
  const std::string path = name_->text().toStdString();
  if (path.empty()) {
    TellExport("No file name given for BMP export.");
    return;
  }
  kw::workspace::IAnimationView& view = kw::workspace::AnimationView();
  // The picture is the view's window: a hidden view has none worth writing.
  if (!view.OnScreen()) {
    TellExport("The 3D view is not on the screen; show it (choose a mode with the 3D view) to export its image.");
    return;
  }
  int32_t width = 0, height = 0;
  view.WindowSize(width, height);
  std::string error;
  // The image never replaces a file the workspace has open.
  const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
  // The guard is a named local so that it lasts through this call; an unnamed temporary would be
  // gone before the image is written. A failure leaves the dialog open with its name, ready for
  // another try.
  if (!view.CaptureImage(path, width, height, written, error)) {
    ShowMessageBox("The image " + path + " could not be written: " + error, nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONERROR);
    return;
  }
  accept();
}
